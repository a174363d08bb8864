// The mixer functions through the loaded plug-in, driven as the player drives them: the
// descriptor, the measured gain of a sine in every band against the gain curve, bit-exact flat
// settings, saturation, and the start-up skip, init and value rules.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <vector>

#include "tone_plugin.h"

namespace {

using tone_test::player_mixer;
using tone_test::tone_plugin;

// The equaliser's delay in frames. The start-up skip removes output frames without shortening this
// delay, so input frame t - D is found at output frame t minus the frames dropped.
constexpr int32_t D = 12286;

class ToneMixer : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the descriptor
  // and tables without checking them.
  void SetUp() override { ASSERT_TRUE(plugin.loaded()) << "fx_tone.so did not load with three mixer tables"; }
  tone_plugin plugin;
};

TEST_F(ToneMixer, DescriptorListsTrebleBassLoudness) {
  EXPECT_EQ(plugin.descriptor->interface_version, 0x150u);
  const char* names[] = {"MxToneHigh", "MxToneBass", "MxToneLoud"};
  for (int i = 0; i < 3; ++i) {
    const module_entry& entry = *plugin.descriptor->module_list[i];
    EXPECT_EQ(entry.module_type, 0x810u);
    EXPECT_EQ(entry.type_version, 0x154u);
    EXPECT_STREQ(entry.module_name, names[i]);
  }
  // The module list ends with a null pointer after its three entries.
  EXPECT_EQ(plugin.descriptor->module_list[3], nullptr);
  struct expected_table {
    const mixer_module_table* table;
    const char *id, *short_id;
    int32_t flags, min, max, centre, step;
    bool processes, has_is_active;
  };
  // Only the bass table has init and process functions: it filters for both controls, while treble
  // and loudness just change values.
  const expected_table tables[] = {
      {plugin.bass, "MIX_TONE_BASS", "mxtb", 0x30, 0, 100, 50, 3, true, true},
      {plugin.treble, "MIX_TONE_TREBLE", "mxtt", 0x30, 0, 100, 50, 3, false, true},
      {plugin.loudness, "MIX_TONE_LOUDNESS", "mxtl", 0x08, 0, 1, 0, 0, false, false},
  };
  for (const expected_table& e : tables) {
    EXPECT_STREQ(e.table->mixer_id, e.id);
    EXPECT_STREQ(e.table->mixer_short_id, e.short_id);
    EXPECT_EQ(e.table->reserved_08, nullptr);
    EXPECT_EQ(e.table->mixer_flags, e.flags);
    EXPECT_EQ(e.table->min_value, e.min);
    EXPECT_EQ(e.table->max_value, e.max);
    EXPECT_EQ(e.table->centre_value, e.centre);
    EXPECT_EQ(e.table->step_value, e.step);
    EXPECT_EQ(e.table->mixer_init != nullptr, e.processes) << e.id;
    EXPECT_EQ(e.table->mixer_process_int != nullptr, e.processes) << e.id;
    EXPECT_EQ(e.table->mixer_process_float != nullptr, e.processes) << e.id;
    EXPECT_EQ(e.table->mixer_is_active != nullptr, e.has_is_active) << e.id;
    EXPECT_NE(e.table->mixer_set_value, nullptr);
  }
}

// The gain curve as the design states it.
double curve_gain(int setting) { return setting <= 50 ? setting / 50.0 : std::pow(10.0, (setting - 50) / 50.0 * 0.6); }

// Bass drives bands 0 and 1, treble fades in over bands 8 to 10. Integer division truncates
// towards zero: treble 0 gives 50 - 12 = 38, 25 and 0; treble 53 gives 50, 51 and 53.
std::vector<int> band_settings(int bass, int treble) {
  return {bass, bass, 50, 50, 50, 50, 50, 50, 50 + (treble - 50) / 4, 50 + (treble - 50) / 2, treble};
}

// Amplitude of the sine of frequency f in x, by least squares over sine and cosine.
double fitted_amplitude(const std::vector<double>& x, double f, double rate) {
  double ss = 0, cc = 0, sc = 0, xs = 0, xc = 0;
  for (size_t t = 0; t < x.size(); ++t) {
    const double s = std::sin(2 * M_PI * f * t / rate), c = std::cos(2 * M_PI * f * t / rate);
    ss += s * s, cc += c * c, sc += s * c, xs += x[t] * s, xc += x[t] * c;
  }
  const double det = ss * cc - sc * sc;
  const double a = (xs * cc - xc * sc) / det, b = (xc * ss - xs * sc) / det;
  return std::hypot(a, b);
}

TEST_F(ToneMixer, SineInEveryBandComesOutWithTheCurvesGain) {
  struct setting {
    int bass, treble;
    bool loudness;  // pressed once from flat instead
  };
  const std::vector<setting> settings = {{0, 0, false},    {25, 25, false},  {53, 53, false}, {75, 75, false},
                                         {100, 100, false}, {0, 100, false}, {100, 0, false}, {50, 50, true}};
  // One sine inside each band, away from the edges; the last band exists below half the rate
  // only at 44100 and 48000 Hz.
  const std::vector<double> tones = {20, 65, 123, 244, 488, 975, 1950, 3900, 6800, 10000, 14000};
  const double amplitude = 0.5;
  for (uint32_t rate : {44100u, 48000u, 22050u}) {
    // At 22050 Hz the 14000 Hz tone would lie above half the rate, so only the first ten are used.
    const size_t bands = rate == 22050 ? 10 : 11;
    for (const setting& s : settings) {
      // Each channel carries the tone of one band, at most 8 per run: eleven bands take a run of 8
      // channels and one of 3.
      for (size_t first = 0; first < bands; first += 8) {
        const uint8_t channels = static_cast<uint8_t>(std::min<size_t>(8, bands - first));
        player_mixer mixer(plugin, rate, channels);
        mixer.start();
        if (s.loudness) {
          plugin.loudness->mixer_set_value(&mixer.info, MIXER_SET_STEP, 1);
        } else {
          plugin.bass->mixer_set_value(&mixer.info, MIXER_SET_ABSOLUTE, s.bass);
          plugin.treble->mixer_set_value(&mixer.info, MIXER_SET_ABSOLUTE, s.treble);
        }
        // The settings are read back from the record, so the loudness case is measured against the
        // 75 and 80 that the press stored.
        const std::vector<int> expected = band_settings(mixer.info.bass, mixer.info.treble);
        const size_t frames = 9 * 4096;
        std::vector<float> signal(frames * channels);
        for (size_t t = 0; t < frames; ++t)
          for (size_t c = 0; c < channels; ++c)
            signal[t * channels + c] = static_cast<float>(amplitude * std::sin(2 * M_PI * tones[first + c] * t / rate));
        const std::vector<float> out = mixer.run(signal, 4096);
        // The skip is 8192 frames, which two blocks of 4096 use up exactly.
        ASSERT_EQ(out.size(), (frames - 8192) * channels) << "two blocks dropped by the start-up skip";
        for (size_t c = 0; c < channels; ++c) {
          std::vector<double> tail;
          // Only the last 8192 frames are fitted. They begin at stream frame 36864 - 8192 = 28672,
          // long after the filter has settled at about 2 * 8191.
          for (size_t t = out.size() / channels - 8192; t < out.size() / channels; ++t) tail.push_back(out[t * channels + c]);
          const double measured = fitted_amplitude(tail, tones[first + c], rate) / amplitude;
          const size_t band = first + c;
          // At 22050 Hz band 9 takes everything above 8372 Hz; the gain of band 10 has no effect.
          const double gain = curve_gain(expected[band]);
          const std::string where = std::to_string(rate) + " Hz, band " + std::to_string(band) + ", bass " +
                                    std::to_string(mixer.info.bass) + " treble " + std::to_string(mixer.info.treble);
          // A gain of 0 has no logarithm, so silence is tested as a level below -80 dB; the added
          // 1e-30 keeps the measured side finite.
          if (gain == 0) {
            EXPECT_LT(20 * std::log10(measured + 1e-30), -80.0) << where;
          } else {
            EXPECT_NEAR(20 * std::log10(measured), 20 * std::log10(gain), 0.05) << where;
          }
        }
      }
    }
  }
}

// Feeds the bytes in blocks of the given number of frames, the last one possibly shorter, and
// joins what comes back. process_int takes a count of samples over all channels, hence size /
// width. Dropped blocks add nothing, so the output can be shorter than the input.
std::vector<uint8_t> run_int(player_mixer& mixer, const std::vector<uint8_t>& bytes, uint8_t width, uint32_t block) {
  std::vector<uint8_t> out;
  const size_t step = static_cast<size_t>(block) * mixer.info.channels * width;
  for (size_t at = 0; at < bytes.size(); at += step) {
    const size_t size = std::min(step, bytes.size() - at);
    const std::vector<uint8_t> part = mixer.process_int(bytes.data() + at, static_cast<uint32_t>(size / width), width);
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

TEST_F(ToneMixer, FlatSettingsGiveIntegerInputBackBitForBitDelayed) {
  std::mt19937 random(3);
  for (uint8_t width : {uint8_t{1}, uint8_t{2}}) {
    player_mixer mixer(plugin, 44100, 2);
    mixer.start();
    const size_t frames = 40000;
    std::vector<uint8_t> input(frames * 2 * width);
    // Random bytes cover the full range of both sample widths, so the float round trip must return
    // every value exactly.
    for (uint8_t& b : input) b = static_cast<uint8_t>(random());
    const std::vector<uint8_t> out = run_int(mixer, input, width, 4000);
    // Blocks of 4000 frames: two are dropped by the skip, so the output starts at frame 8000.
    const size_t frame_bytes = 2u * width;
    // After two blocks, 8192 - 8000 = 192 frames of the skip are left. The third block of 4000
    // does not fit into them and passes whole.
    ASSERT_EQ(out.size(), input.size() - 8000 * frame_bytes);
    for (size_t t = D; t < frames; ++t)
      for (size_t b = 0; b < frame_bytes; ++b)
        ASSERT_EQ(out[(t - 8000) * frame_bytes + b], input[(t - D) * frame_bytes + b]) << "width " << int(width) << " frame " << t;
  }
}

// A 40 Hz sine lies in the bass bands, where setting 100 multiplies by 3.98, so the full-scale
// input goes far beyond 16 bits.
TEST_F(ToneMixer, FullScaleBassAt100SaturatesWithoutWrapping) {
  player_mixer mixer(plugin, 44100, 1);
  mixer.start();
  plugin.bass->mixer_set_value(&mixer.info, MIXER_SET_ABSOLUTE, 100);
  const size_t frames = 60000;
  std::vector<uint8_t> input(frames * 2);
  std::vector<int16_t> samples(frames);
  for (size_t t = 0; t < frames; ++t) {
    samples[t] = static_cast<int16_t>(std::lround(32767 * std::sin(2 * M_PI * 40 * t / 44100.0)));
    std::memcpy(&input[2 * t], &samples[t], 2);
  }
  const std::vector<uint8_t> out = run_int(mixer, input, 2, 4096);
  int highest = 0, lowest = 0;
  // Starts at frame 20478, when the delay and the filter's build-up are over.
  for (size_t t = D + 8192; t < frames; ++t) {
    int16_t v;
    std::memcpy(&v, &out[2 * (t - 8192)], 2);
    highest = std::max<int>(highest, v);
    lowest = std::min<int>(lowest, v);
    const int16_t source = samples[t - D];
    // Above 9000 the output should reach at least 9000 * 3.98 = 35820 and be clamped, so a wrong
    // sign means a wrapped value. Near zero crossings a small error could change the sign, so
    // those samples are left out.
    if (std::abs(source) > 9000) {
      ASSERT_EQ(v > 0, source > 0) << "wrapped at frame " << t;
    }
  }
  EXPECT_EQ(highest, 32767);
  // The input never goes below -32767, so -32768 can only come from clamping.
  EXPECT_EQ(lowest, -32768);
}

TEST_F(ToneMixer, StartupSkipDropsBlocksThatFitAndPassesLargerOnesWhole) {
  player_mixer mixer(plugin, 48000, 2);
  mixer.start();
  const std::vector<float> block(2 * 512, 0.25f);
  // The count is in samples, so 1024 is 512 stereo frames, and 16 * 512 = 8192 uses the skip up
  // exactly. The next block must pass whole.
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(mixer.process(block.data(), 1024).empty()) << "block " << i;
  EXPECT_EQ(mixer.process(block.data(), 1024).size(), 1024u);

  // This init sets the skip back to 8192. A block of 10000 frames does not fit, so it passes uncut
  // and takes nothing off the skip; the small block after it is still dropped.
  mixer.init(2);
  const std::vector<float> large(2 * 10000, 0.25f);
  EXPECT_EQ(mixer.process(large.data(), 20000).size(), 20000u);
  EXPECT_TRUE(mixer.process(block.data(), 1024).empty()) << "the skip kept its value";
}

TEST_F(ToneMixer, InitTypesRebuildClearAndDestroy) {
  player_mixer mixer(plugin, 44100, 2);
  // Type 16 destroys the equaliser, type 0 creates it and type 1 announces the format.
  mixer.init(16);
  ASSERT_EQ(mixer.init(0), 1);
  mixer.info.mixer_status = 0xFF;
  EXPECT_EQ(mixer.init(1), 1);
  EXPECT_EQ(mixer.info.mixer_status, 0xDF) << "every init clears bit 0x20 only";
  const std::vector<float> block(2 * 512, 0.25f);
  EXPECT_TRUE(mixer.process(block.data(), 1024).empty());  // skip 8192 -> 7680
  mixer.init(1);                                            // same format: no rebuild
  // The 7680 frames left are 15 blocks of 512. Had the init above reset the skip, the block after
  // these would be dropped too.
  for (int i = 0; i < 15; ++i) mixer.process(block.data(), 1024);
  EXPECT_EQ(mixer.process(block.data(), 1024).size(), 1024u) << "15 more blocks used the skip up";
  mixer.info.sample_rate = 48000;
  mixer.init(1);  // a new rate rebuilds and resets the skip
  EXPECT_TRUE(mixer.process(block.data(), 1024).empty());
  for (uint32_t type : {4u, 32u, 7u, 64u}) EXPECT_EQ(mixer.init(type), 1);

  // Destroy, create, and a format init with the same format: the new equaliser is built, and a
  // flat stream comes back delayed rather than filtered by undefined spectra.
  mixer.init(16);
  ASSERT_EQ(mixer.init(0), 1);
  // The format has not changed since the last init, but the new equaliser has no tables yet, so an
  // unchanged format alone must not suppress the build.
  mixer.init(1);
  std::vector<float> ramp(2 * 30000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(std::sin(0.001 * i));
  const std::vector<float> out = mixer.run(ramp, 4096);
  ASSERT_EQ(out.size(), ramp.size() - 2 * 8192);
  // Only the first channel is compared; the 8192 dropped frames shift the output index as in the
  // tests above.
  for (size_t t = D; t < 30000; ++t) ASSERT_NEAR(out[2 * (t - 8192)], ramp[2 * (t - D)], 1e-5) << t;
}

TEST_F(ToneMixer, BadChannelsOrWidthLeaveTheBlockAsItIs) {
  player_mixer mixer(plugin, 44100, 2);
  mixer.start();
  const std::vector<float> block(64, 0.5f);
  mixer.info.channels = 0;
  // The 32 frames would fit into the start-up skip, so getting the block back shows that the
  // channel check comes before the skip.
  EXPECT_EQ(mixer.process(block.data(), 64), block);
  mixer.info.channels = 2;
  const std::vector<uint8_t> bytes(64 * 4, 0x42);
  for (uint8_t width : {uint8_t{0}, uint8_t{5}}) {
    // 64 floats are 256 bytes, the size of bytes, so the copy and the later comparison cover the
    // whole buffer.
    mixer.room.assign(64, 0.0f);
    std::memcpy(mixer.room.data(), bytes.data(), bytes.size());
    mixer.info.pcm_buffer = mixer.room.data();
    mixer.info.pcm_count = 64;
    mixer.info.bytes_per_sample = width;
    plugin.bass->mixer_process_int(&mixer.info);
    EXPECT_EQ(std::memcmp(mixer.room.data(), bytes.data(), bytes.size()), 0) << int(width);
    // The count must stay as well, because a count of 0 would mean that the skip had dropped the
    // block.
    EXPECT_EQ(mixer.info.pcm_count, 64u);
  }
}

TEST_F(ToneMixer, ValueRules) {
  player_mixer mixer(plugin, 44100, 2);
  mixer.start();
  struct value_case {
    int32_t current, mode, value, expected;
  };
  // A step counts for 3 and stops at the centre when it would cross it: 48 + 3 becomes 50, and 90
  // - 120 stops at 50, but from 50 the same step runs on to 0. Results are held to 0 to 100 even
  // where 3 * INT_MAX would overflow. An unknown mode such as 9 changes nothing.
  const value_case cases[] = {
      {48, MIXER_SET_STEP, 1, 50},          {50, MIXER_SET_STEP, 1, 53},       {90, MIXER_SET_STEP, -40, 50},
      {50, MIXER_SET_STEP, -40, 0},         {52, MIXER_SET_STEP, -1, 50},      {98, MIXER_SET_STEP, 1, 100},
      {60, MIXER_SET_STEP, INT_MAX, 100},   {40, MIXER_SET_STEP, INT_MIN, 0},  {10, MIXER_SET_STEP, INT_MAX, 50},
      {0, MIXER_SET_ABSOLUTE, 130, 100},    {0, MIXER_SET_ABSOLUTE, -5, 0},    {77, MIXER_SET_CENTRE, 0, 50},
      {77, 9, 12, 77},
  };
  for (const value_case& c : cases) {
    mixer.info.bass = mixer.info.treble = c.current;
    // Each control writes its own field only, so treble still holds the starting value when its
    // turn comes.
    plugin.bass->mixer_set_value(&mixer.info, c.mode, c.value);
    EXPECT_EQ(mixer.info.bass, c.expected) << c.current << " mode " << c.mode << " value " << c.value;
    plugin.treble->mixer_set_value(&mixer.info, c.mode, c.value);
    EXPECT_EQ(mixer.info.treble, c.expected) << c.current << " mode " << c.mode << " value " << c.value;
  }

  // Loudness from flat: 75/80, then flat, then 75/80 again; from a user's 60/50 it saves that.
  const auto press = [&] { plugin.loudness->mixer_set_value(&mixer.info, MIXER_SET_STEP, 0); };
  mixer.info.bass = mixer.info.treble = 50;
  // From flat with nothing saved a press gives the preset 75 and 80. From any other setting it
  // saves the pair and goes flat, and the next press from flat brings the pair back.
  const std::pair<int32_t, int32_t> presses[] = {{75, 80}, {50, 50}, {75, 80}};
  for (const auto& [bass, treble] : presses) {
    press();
    EXPECT_EQ(mixer.info.bass, bass);
    EXPECT_EQ(mixer.info.treble, treble);
  }
  mixer.info.bass = 60, mixer.info.treble = 50;
  press();
  EXPECT_EQ(mixer.info.bass, 50);
  EXPECT_EQ(mixer.info.treble, 50);
  plugin.loudness->mixer_set_value(&mixer.info, MIXER_SET_ABSOLUTE, 1);  // only steps act
  EXPECT_EQ(mixer.info.bass, 50);
  press();
  EXPECT_EQ(mixer.info.bass, 60);
  EXPECT_EQ(mixer.info.treble, 50);

  struct active_case {
    int32_t bass, treble, bass_active, treble_active;
  };
  // Bass reports active when either control is off centre, because its table does the filtering
  // for both; treble reports only its own value.
  for (const active_case& c : {active_case{50, 51, 1, 1}, {40, 50, 1, 0}, {50, 50, 0, 0}}) {
    mixer.info.bass = c.bass, mixer.info.treble = c.treble;
    EXPECT_EQ(plugin.bass->mixer_is_active(&mixer.info), c.bass_active);
    EXPECT_EQ(plugin.treble->mixer_is_active(&mixer.info), c.treble_active);
  }

  // Without an equaliser the values stay as they are.
  mixer.init(16);
  mixer.info.bass = mixer.info.treble = 50;
  plugin.bass->mixer_set_value(&mixer.info, MIXER_SET_ABSOLUTE, 90);
  press();
  EXPECT_EQ(mixer.info.bass, 50);
  EXPECT_EQ(mixer.info.treble, 50);
}

}  // namespace
