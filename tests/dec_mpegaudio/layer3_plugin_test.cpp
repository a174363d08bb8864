// Layer III through the plug-in, loaded and driven the way the player drives it, on files that
// lame makes at test time: every MPEG version against mpg123, and the channel modes "first
// channel only" and "mono mix" against the decoder's own two-channel output.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame_bit_reader.h"
#include "harness/conformance.h"
#include "harness/metrics.h"
#include "harness/mpeg_frames.h"
#include "harness/peer_tools.h"
#include "harness/plugin_player.h"
#include "layer3.h"

namespace {

using mpeg_test::player_options;
using mpeg_test::player_stream;

std::vector<float> play(const std::vector<uint8_t>& file, uint32_t channel_mode, uint32_t* channels = nullptr) {
  player_options options;
  options.channel_mode = channel_mode;
  player_stream stream(options);
  EXPECT_EQ(stream.open(), 0);
  std::vector<float> out = stream.play(file);
  if (channels) *channels = stream.audio().out_channels;
  return out;
}

// Left: a steady chord. Right: another chord with sharp bursts, so the encoder switches the
// right channel to short blocks while the left stays long.
std::vector<float> uneven_signal(uint32_t rate, uint32_t frames) {
  std::vector<float> out(2 * static_cast<size_t>(frames));
  uint32_t noise = 99;
  for (uint32_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    out[2 * i] = static_cast<float>(std::round(8000 * std::sin(2 * M_PI * 330 * t) + 3000 * std::sin(2 * M_PI * 1250 * t)));
    double r = 6000 * std::sin(2 * M_PI * 523 * t);
    noise = noise * 1664525u + 1013904223u;
    if (i % (rate / 5) < rate / 200) r += 20000.0 * (static_cast<int32_t>(noise >> 8) / 8388608.0 - 1.0);
    out[2 * i + 1] = static_cast<float>(std::round(r));
  }
  return out;
}

// Relabels dual-channel frames as joint stereo without mid/side or intensity stereo: the same
// two independent channels, now in a joint-stereo stream.
void relabel_as_joint(std::vector<uint8_t>& file) {
  for (const mpeg_test::frame_info& f : mpeg_test::walk_frames(file, mpeg_test::id3v2_total_size(file)))
    if (f.mode == 2) file[f.offset + 3] = static_cast<uint8_t>((file[f.offset + 3] & 0x0F) | 0x40);
}

// Sets the intensity-stereo bit of every joint-stereo frame's mode extension.
void force_intensity_bit(std::vector<uint8_t>& file) {
  for (const mpeg_test::frame_info& f : mpeg_test::walk_frames(file, mpeg_test::id3v2_total_size(file)))
    if (f.mode == 1) file[f.offset + 3] |= 0x10;
}

// Granules of a two-channel MPEG-1 file whose channels differ in block type, read with the
// decoder's own side-information reader.
int granules_with_uneven_blocks(const std::vector<uint8_t>& file) {
  if (decoder_tables_init() != 1) return 0;
  int uneven = 0;
  for (const mpeg_test::frame_info& f : mpeg_test::walk_frames(file, 0)) {
    if (f.channels != 2 || f.version != 1 || f.offset + f.length > file.size()) continue;
    frame_bits_start(frame_bits, &file[f.offset + 4 + (f.crc ? 2 : 0)], 32);
    frame_bits_read(frame_bits, 9);
    if (layer3_side_info_mpeg1(granule_records, 2, 0, 0) != 0) continue;
    for (int gr = 0; gr < 2; ++gr)
      if (granule_records[gr][0].block_type != granule_records[gr][1].block_type) ++uneven;
  }
  return uneven;
}

class Layer3Plugin : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_PLUGIN();
    REQUIRE_TOOL("lame");
  }
};

// Files without a tag frame decode from their first frame with nothing trimmed, so the
// decoder's output lines up sample for sample with mpg123's.
TEST_F(Layer3Plugin, EveryVersionMatchesMpg123) {
  REQUIRE_TOOL("mpg123");
  struct version_case {
    const char* name;
    uint32_t rate, channels;
    const char* lame_args;
  };
  const version_case cases[] = {
      {"mpeg1_44k_joint", 44100, 2, "-t -b 128 -m j"}, {"mpeg1_48k_stereo", 48000, 2, "-t -b 192 -m s"},
      {"mpeg1_32k_mono", 32000, 1, "-t -b 64 -m m"},   {"mpeg2_22k_joint", 22050, 2, "-t -b 64 -m j"},
      {"mpeg2_22k_crc", 22050, 2, "-t -b 56 -m j -p"}, {"mpeg2_16k_mono", 16000, 1, "-t -b 32 -m m"},
      {"mpeg25_11k_joint", 11025, 2, "-t -b 32 -m j"}, {"mpeg25_8k_stereo", 8000, 2, "-t -b 16 -m s"},
      {"mpeg1_44k_vbr", 44100, 2, "-t -V 2"},           {"mpeg2_24k_joint", 24000, 2, "-t -b 56 -m j"},
      {"mpeg2_24k_vbr_mono", 24000, 1, "-t -V 4 -m m"},
  };
  const std::string dir = mpeg_test::work_dir("layer3_versions");
  for (const version_case& c : cases) {
    SCOPED_TRACE(c.name);
    mpeg_test::signal_spec spec;
    spec.sample_rate = c.rate;
    spec.channels = c.channels;
    spec.frames = c.rate * 2;
    const std::string wav = mpeg_test::make_wav(dir + "/" + c.name + ".wav", spec);
    const std::string mp3 = mpeg_test::lame_encode(wav, dir + "/" + c.name + ".mp3", c.lame_args);
    ASSERT_FALSE(mp3.empty());
    const std::vector<float> reference = mpeg_test::mpg123_decode(mp3);
    uint32_t channels = 0;
    const std::vector<float> ours = play(mpeg_test::read_file(mp3), 1, &channels);
    EXPECT_EQ(channels, c.channels);
    ASSERT_EQ(ours.size(), reference.size());
    const mpeg_test::difference d = mpeg_test::compare(ours, 0, reference, 0, ours.size(), false);
    // mpg123 decodes in single precision: its own rounding stays far below one 16-bit step.
    EXPECT_LT(d.max_abs, 0.05) << "at " << d.worst_index;
    EXPECT_LT(d.rms, 0.005);
  }
}

// "First channel only" on joint-stereo files, with mid/side and with intensity stereo: the same
// samples as the first channel of the two-channel output, frame after frame.
TEST_F(Layer3Plugin, FirstChannelOnlyEqualsTheFirstChannelOfStereo) {
  const std::string dir = mpeg_test::work_dir("layer3_first_channel");
  mpeg_test::signal_spec spec;
  spec.frames = 44100 * 2;
  const std::string wav = mpeg_test::make_wav(dir + "/in.wav", spec);
  for (const bool intensity : {false, true}) {
    SCOPED_TRACE(intensity ? "intensity" : "mid/side");
    const std::string mp3 = mpeg_test::lame_encode(wav, dir + "/joint.mp3", "-b 96 -m j");
    ASSERT_FALSE(mp3.empty());
    std::vector<uint8_t> file = mpeg_test::read_file(mp3);
    if (intensity) force_intensity_bit(file);
    const std::vector<float> stereo = play(file, 1);
    uint32_t channels = 0;
    const std::vector<float> first = play(file, 0, &channels);
    EXPECT_EQ(channels, 1u);
    const std::vector<float> left = mpeg_test::channel_of(stereo, 2, 0);
    ASSERT_EQ(first.size(), left.size());
    ASSERT_GT(mpeg_test::rms_of(left), 100.0);
    const mpeg_test::difference d = mpeg_test::compare(first, 0, left, 0, left.size(), false);
    EXPECT_EQ(d.max_abs, 0.0) << "at " << d.worst_index;
  }
}

// "Mono mix" on stereo files whose channels switch block types independently (lame does that
// only in dual-channel mode; relabelled as joint stereo the file keeps its channels): within a
// small fraction of a 16-bit step of the mean of the two decoded channels. The only rounding on
// the mix's side is channel 0's spectrum taken at single precision where the block types agree.
TEST_F(Layer3Plugin, MonoMixIsTheMeanOfBothChannels) {
  const std::string dir = mpeg_test::work_dir("layer3_mono_mix");
  const std::string wav = dir + "/uneven.wav";
  ASSERT_TRUE(mpeg_test::write_wav_s16(wav, 44100, 2, uneven_signal(44100, 44100 * 3)));
  const std::string mp3 = mpeg_test::lame_encode(wav, dir + "/uneven.mp3", "-b 160 -m d");
  ASSERT_FALSE(mp3.empty());
  for (const bool joint : {false, true}) {
    SCOPED_TRACE(joint ? "joint stereo" : "dual channel");
    std::vector<uint8_t> file = mpeg_test::read_file(mp3);
    if (joint) relabel_as_joint(file);
    ASSERT_GT(granules_with_uneven_blocks(file), 5) << "the file does not exercise differing block types";
    const std::vector<float> stereo = play(file, 1);
    const std::vector<float> mix = play(file, 2);
    std::vector<float> mean(stereo.size() / 2);
    for (size_t i = 0; i < mean.size(); ++i)
      mean[i] = static_cast<float>((static_cast<double>(stereo[2 * i]) + stereo[2 * i + 1]) / 2);
    ASSERT_EQ(mix.size(), mean.size());
    ASSERT_GT(mpeg_test::rms_of(mean), 100.0);
    const mpeg_test::difference d = mpeg_test::compare(mix, 0, mean, 0, mean.size(), false);
    EXPECT_LT(d.max_abs, 0.02) << "at " << d.worst_index;
  }
}

// The layer III conformance streams after a restart from their first frame, with the reference's
// rounding: at most one 16-bit step off and an RMS difference below 2^-15 / sqrt(12) of full scale.
// l3-sin1k0db starts inside a stream (its first two frames lack reservoir bytes) and l3-he_mode
// switches channel counts and uses mixed start and stop blocks; its reference holds each frame at
// its own channel count, ours keeps the first frame's single channel.
TEST_F(Layer3Plugin, ConformanceStreamsMeetTheFullAccuracyBound) {
  SKIP_WITHOUT_MATERIAL(mpeg_test::conformance_folder);
  struct stream_case {
    const char* name;
    size_t extra_samples;  // ours beyond the reference: the last frame it lacks
  };
  const stream_case cases[] = {
      {"l3-compl", 0}, {"l3-he_44khz", 1152}, {"l3-si_huff", 1152}, {"l3-sin1k0db", 0}, {"l3-he_mode", 0}};
  const double rms_bound = std::pow(2.0, -15) / std::sqrt(12.0) * 32768;
  for (const stream_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> file = mpeg_test::read_file(mpeg_test::conformance_dir() + "/" + c.name + ".bit");
    ASSERT_FALSE(file.empty());
    const std::vector<float> reference = mpeg_test::conformance_reference(c.name);
    const std::vector<float> ours = play(file, 1);
    std::vector<float> aligned;  // the reference's samples that our output holds, in our layout
    if (std::string(c.name) == "l3-he_mode") {
      size_t at = 0;
      for (const mpeg_test::frame_info& f : mpeg_test::walk_frames(file, mpeg_test::id3v2_total_size(file))) {
        for (size_t i = 0; i < 1152 && at + i * f.channels < reference.size(); ++i)
          aligned.push_back(reference[at + i * f.channels]);
        at += 1152 * static_cast<size_t>(f.channels);
      }
    } else {
      aligned = reference;
    }
    ASSERT_EQ(ours.size(), aligned.size() + c.extra_samples);
    double worst = 0, sum = 0;
    for (size_t i = 0; i < aligned.size(); ++i) {
      const double d = mpeg_test::round_to_s16(ours[i]) - aligned[i];
      worst = std::max(worst, std::fabs(d));
      sum += d * d;
    }
    EXPECT_LE(worst, 1.0);
    EXPECT_LT(std::sqrt(sum / static_cast<double>(aligned.size())), rms_bound);
  }
}

// A stream that turns from two channels to one keeps its two output channels: the single-channel
// frames play on both, as the same frames decoded on their own give them.
TEST_F(Layer3Plugin, SingleChannelFramesInATwoChannelStreamPlayOnBoth) {
  const std::string dir = mpeg_test::work_dir("layer3_mode_change");
  mpeg_test::signal_spec stereo_spec, mono_spec;
  stereo_spec.frames = mono_spec.frames = 44100;
  mono_spec.channels = 1;
  const std::string stereo = mpeg_test::lame_encode(mpeg_test::make_wav(dir + "/s.wav", stereo_spec), dir + "/s.mp3", "-t -b 128 -m s");
  const std::string mono = mpeg_test::lame_encode(mpeg_test::make_wav(dir + "/m.wav", mono_spec), dir + "/m.mp3", "-t -b 128 -m m");
  ASSERT_FALSE(stereo.empty());
  ASSERT_FALSE(mono.empty());
  std::vector<uint8_t> both = mpeg_test::read_file(stereo);
  const std::vector<uint8_t> mono_bytes = mpeg_test::read_file(mono);
  const size_t stereo_frames = mpeg_test::walk_frames(both, 0).size();
  both.insert(both.end(), mono_bytes.begin(), mono_bytes.end());
  uint32_t channels = 0;
  const std::vector<float> out = play(both, 1, &channels);
  ASSERT_EQ(channels, 2u);
  const std::vector<float> alone = play(mono_bytes, 1);
  const size_t first = stereo_frames * 1152;
  ASSERT_EQ(out.size(), 2 * (first + alone.size()));
  // The first mono frame still overlaps the stereo tail; from the second on the frames match.
  for (size_t i = first + 1152; i < first + alone.size(); ++i) {
    ASSERT_EQ(out[2 * i], out[2 * i + 1]) << i;
    ASSERT_NEAR(out[2 * i], alone[i - first], 0.01) << i;
  }
}

}  // namespace
