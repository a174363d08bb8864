// The FAAC writer driven directly through its table against an in-memory player, with the
// library's encoding calls counted on their way to libfaac.
#include <faac.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "adts_config.h"
#include "adts_options.h"
#include "adts_writer.h"
#include "boundary/plugin_entry.h"
#include "enc_adts/adts_test_support.h"
#include "support/fresh_process.h"
#include "writer/writer_table_test.h"

namespace {

// One record per call that passes the wrapper below. The tests read from these how the writer cut
// its samples into calls and in which calls the library gave a frame back.
struct encode_call {
  unsigned samples;
  // The library's return value: above 0 it is the number of bytes written, 0 means the library is
  // still filling its look-ahead. The tests count results above 0 as finished frames.
  int result;
  bool within_full_scale;  // every float handed over finite and within ±32768
};
// Global because the C wrapper has no other way to reach the running test. It outlives a test in
// the same process, so SetUp empties it, and tests that count calls empty it again after the open.
std::vector<encode_call> encode_calls;

}  // namespace

// Every encoding call of the writer passes here first (the test links with
// --wrap=faacEncEncode), then goes on to the library.
extern "C" int __real_faacEncEncode(faacEncHandle encoder, int32_t* input, unsigned int samples,
                                    unsigned char* output, unsigned int output_size);
extern "C" int __wrap_faacEncEncode(faacEncHandle encoder, int32_t* input, unsigned int samples,
                                    unsigned char* output, unsigned int output_size) {
  // The library's prototype says int32_t whatever the input format is. The writer configures
  // FAAC_INPUT_FLOAT, so the same bytes are read here as floats.
  const auto* floats = reinterpret_cast<const float*>(input);
  bool within = true;
  // A draining call passes 0 samples: the loop does not run, the input pointer is not read and the
  // call counts as within range.
  for (unsigned i = 0; i < samples; ++i)
    within = within && std::isfinite(floats[i]) && std::fabs(floats[i]) <= 32768.0f;
  const int result = __real_faacEncEncode(encoder, input, samples, output, output_size);
  // Recorded after the library returns because the result belongs to the record; the range check
  // above has already seen the input as the writer handed it over.
  encode_calls.push_back({samples, result, within});
  return result;
}

namespace zintaro::adts {
namespace {

using test::memory_host;
using test_support::in_fresh_process;

// Drives output_table through the shared fixture and adds what the FAAC tests need: an empty call
// log at the start, writing by float counts, and a view of the writer's own state.
class AdtsWriter : public test::writer_table_test<output_table> {
 protected:
  void SetUp() override {
    writer_table_test::SetUp();
    encode_calls.clear();
  }
  // Both sizes count floats over all channels, not frames: a block of 2048 is 1024 stereo frames.
  // write_blocks takes bytes, hence the multiplications.
  void write(const std::vector<float>& samples, std::size_t block_samples) {
    write_blocks(samples.data(), samples.size() * sizeof(float), block_samples * sizeof(float));
  }
  // Valid between a successful open and its close. module_data is null after a failed open and
  // after the close, so values needed from the state must be read before closing.
  const adts_writer_state& state() const { return *static_cast<const adts_writer_state*>(fixture.output.module_data); }
};

TEST_F(AdtsWriter, DescriptorTableAndOptionRows) {
  ASSERT_EQ(descriptor.module_list[0]->module_type, MODULE_TYPE_OUTPUT);
  EXPECT_STREQ(descriptor.module_list[0]->module_name, "FAAC");
  EXPECT_EQ(descriptor.module_list[0]->type_version, MODULE_VERSION_OUTPUT);
  EXPECT_EQ(descriptor.module_list[1]->module_type, MODULE_TYPE_OPTIONS);
  EXPECT_EQ(descriptor.module_list[1]->module_name, nullptr);
  EXPECT_EQ(descriptor.module_list[2], nullptr);
  EXPECT_STREQ(output_table.out_extension, "AAC");
  EXPECT_EQ(output_table.out_flags, 0x55u);
  EXPECT_EQ(output_table.out_clear, output_table.out_clear2);
  EXPECT_NE(output_table.out_buffer_bytes, nullptr);

  // A switch's row carries the opposite of its variable's initial value: faac_raw and faac_nms
  // start at 1 and their rows carry 0, while faac_tns starts at 0 and its row carries 1. Changing
  // one side alone would make the switch do nothing.
  const struct {
    const char* name;
    uint32_t flags;
    int32_t value;
  } rows[] = {{"faac_qq", 0x101, 0},  {"faac_br", 0x101, 0},  {"faac_co", 0x101, 0}, {"faac_raw", 0x000, 0},
              {"faac_obj", 0x140, 0}, {"faac_tns", 0x000, 1}, {"faac_nms", 0x000, 0}};
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_STREQ(option_table[i].name, rows[i].name);
    EXPECT_EQ(option_table[i].flags, rows[i].flags);
    EXPECT_EQ(option_table[i].value, rows[i].value);
    EXPECT_EQ(option_table[i].extra, nullptr);
  }
  // The player's table ends at a row without a name, directly after the seven options.
  EXPECT_EQ(option_table[7].name, nullptr);
  // The initial values: nothing given, ADTS, mid/side allowed, no TNS, the library's cut-off.
  EXPECT_EQ(faac_qq, 0);
  EXPECT_EQ(faac_br, 0);
  // Not given has to be -1 here, because 0 is a real request: it sets the cut-off to half the
  // sample rate.
  EXPECT_EQ(faac_co, -1);
  EXPECT_EQ(faac_raw, 1);
  EXPECT_EQ(faac_obj, nullptr);
  EXPECT_EQ(faac_tns, 0);
  EXPECT_EQ(faac_nms, 1);
}

TEST_F(AdtsWriter, HelpPrintsTheUsageLines) {
  output_table.out_help();
  const std::string dashes(66, '-');
  // The whole list is compared, so order, wording and the split into one message per line all
  // count, the blank line after the title included.
  EXPECT_EQ(host->messages,
            (std::vector<std::string>{dashes, "FAAC : AAC audio encoder output plugin (disk writer) v1.54", "",
                                      "Available options (use in the command line of Zintaro):",
                                      " -faac_qq NUM : quant quality (10-500)", " -faac_br NUM : ABR bitrate (64-170)",
                                      " -faac_co NUM : cut-off frequency (4000-22050)",
                                      " -faac_raw    : write RAW format (useless)",
                                      " -faac_obj OBJ: select object type (LC (default),Main,LTP)",
                                      " -faac_tns    : enable tns coding", " -faac_nms    : no mid/side coding", dashes}));
}

TEST_F(AdtsWriter, BitrateIsScaledOnceAtTheFirstClearAndSplitOverTheChannels) {
  // The scaling happens once in the life of the process and changes a global variable. An earlier
  // test's clear would have used it up, so this scenario needs its own process.
  in_fresh_process([this]() -> std::string {
    faac_br = 128;
    if (output_table.out_clear(&fixture.output) != 1) return "out_clear did not return 1";
    if (faac_br != 128000) return "after the first clear " + std::to_string(faac_br);
    // The player may clear repeatedly. Scaling on this call too would turn 128000 into 128000000.
    output_table.out_clear2(&fixture.output);
    if (faac_br != 128000) return "a second clear scaled again: " + std::to_string(faac_br);
    if (output_table.out_reopen(&fixture.output) != 0) return "open failed";
    // Read before the close, which gives up the state. The option is a total for the stream while
    // the library wants a rate per channel: 128000 over 2 channels is 64000.
    const unsigned long per_channel = state().config->bitRate;
    output_table.out_close(&fixture.output);
    return per_channel == 64000 ? "" : "bitRate " + std::to_string(per_channel);
  });
}

TEST_F(AdtsWriter, AbsurdBitrateSaturatesInsteadOfOverflowing) {
  in_fresh_process([this]() -> std::string {
    // 5000000 times 1000 is 5000000000, past the 2147483647 an int32_t holds. The largest value
    // that still scales exactly is 2147483.
    faac_br = 5000000;
    output_table.out_clear(&fixture.output);
    return faac_br == INT32_MAX ? "" : "faac_br " + std::to_string(faac_br);
  });
}

// What the options and the stream make of the library's live configuration, before the library
// adjusts it.
TEST(AdtsConfiguration, OptionsAndStreamFillTheLiveRecord) {
  // Defaults equal to the option variables' initial values, so a case states only what it changes
  // and the rest behaves as if no option were given.
  struct options {
    int32_t co = -1;
    const char* obj = nullptr;
    int32_t qq = 0, br = 0, raw = 1, tns = 0, nms = 1;
  };
  const auto with = [](auto change) {
    options o;
    change(o);
    return o;
  };
  // The cut-off is limited to half the rate: 30000 at 44100 Hz becomes 22050, and 16000 at 8000 Hz
  // becomes 4000. Unset gives a bandWidth of 0. Object names match in either case and an unknown
  // one falls back to LC; LTP is the one that needs mpegVersion 0, which is MPEG-4 in this
  // library. An lfe of 9 is a marker for "as the library set it".
  const struct {
    const char* name;
    options set;
    uint32_t rate;
    uint8_t channels;
    unsigned band_width, object, mpeg, lfe, tns, midside, output_format;
    unsigned long bitrate, quality;  // 0: left as the library set it
  } cases[] = {
      {"defaults", {}, 44100, 2, 0, 2, 1, 9, 0, 1, 1, 0, 0},
      {"cut-off 0 is half the rate", with([](options& o) { o.co = 0; }), 44100, 2, 22050, 2, 1, 9, 0, 1, 1, 0, 0},
      {"cut-off capped", with([](options& o) { o.co = 30000; }), 44100, 2, 22050, 2, 1, 9, 0, 1, 1, 0, 0},
      {"cut-off kept", with([](options& o) { o.co = 16000; }), 44100, 2, 16000, 2, 1, 9, 0, 1, 1, 0, 0},
      {"cut-off capped at 8 kHz", with([](options& o) { o.co = 16000; }), 8000, 1, 4000, 2, 1, 9, 0, 1, 1, 0, 0},
      {"ltp", with([](options& o) { o.obj = "ltp"; }), 44100, 2, 0, 4, 0, 9, 0, 1, 1, 0, 0},
      {"MAIN", with([](options& o) { o.obj = "MAIN"; }), 44100, 2, 0, 1, 1, 9, 0, 1, 1, 0, 0},
      {"he is LC", with([](options& o) { o.obj = "he"; }), 44100, 2, 0, 2, 1, 9, 0, 1, 1, 0, 0},
      {"LC", with([](options& o) { o.obj = "LC"; }), 44100, 2, 0, 2, 1, 9, 0, 1, 1, 0, 0},
      {"six channels take an LFE", {}, 48000, 6, 0, 2, 1, 1, 0, 1, 1, 0, 0},
      {"switches and numbers", with([](options& o) {
         o.qq = 150;
         // Already in bits per second, since no clear runs in this test to scale it. Split over
         // the case's 3 channels it gives the expected 32000.
         o.br = 96000;
         o.raw = 0;
         o.tns = 1;
         o.nms = 0;
       }),
       44100, 3, 0, 2, 1, 9, 1, 0, 0, 32000, 150},
      {"quality below 1 left alone", with([](options& o) { o.qq = -5; }), 44100, 2, 0, 2, 1, 9, 0, 1, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The option variables are globals, so each case sets them in a process of its own and leaves
    // nothing behind for the next.
    in_fresh_process([&]() -> std::string {
      faac_co = c.set.co;
      faac_obj = c.set.obj;
      faac_qq = c.set.qq;
      faac_br = c.set.br;
      faac_raw = c.set.raw;
      faac_tns = c.set.tns;
      faac_nms = c.set.nms;
      unsigned long input_samples = 0, max_output = 0;
      faacEncHandle encoder = faacEncOpen(c.rate, c.channels, &input_samples, &max_output);
      if (encoder == nullptr) return "no encoder";
      faacEncConfiguration& config = *faacEncGetCurrentConfiguration(encoder);
      // config refers to the encoder's live record, so the library's own values have to be copied
      // before the fill; afterwards there would be nothing left to compare the untouched fields
      // with.
      const unsigned library_lfe = config.useLfe;
      const unsigned long library_bitrate = config.bitRate, library_quality = config.quantqual;
      // Set to something other than the expected value first. Otherwise the check for
      // SHORTCTL_NORMAL could pass on the library's default without the fill writing the field.
      config.shortctl = SHORTCTL_NOSHORT;
      aui output{};
      output.sample_rate = c.rate;
      output.channels = c.channels;
      aac_fill_configuration(config, output);
      std::string wrong;
      // Collects every deviating field into one text instead of stopping at the first, so one run
      // shows all that a change has shifted.
      const auto expect = [&wrong](const char* field, unsigned long got, unsigned long want) {
        if (got != want) wrong += std::string(" ") + field + "=" + std::to_string(got);
      };
      expect("bandWidth", config.bandWidth, c.band_width);
      expect("aacObjectType", config.aacObjectType, c.object);
      expect("mpegVersion", config.mpegVersion, c.mpeg);
      expect("useLfe", config.useLfe, c.lfe == 9 ? library_lfe : c.lfe);
      expect("useTns", config.useTns, c.tns);
      expect("allowMidside", config.allowMidside, c.midside);
      expect("outputFormat", config.outputFormat, c.output_format);
      expect("bitRate", config.bitRate, c.bitrate != 0 ? c.bitrate : library_bitrate);
      expect("quantqual", config.quantqual, c.quality != 0 ? c.quality : library_quality);
      expect("shortctl", static_cast<unsigned long>(config.shortctl), SHORTCTL_NORMAL);
      expect("inputFormat", config.inputFormat, FAAC_INPUT_FLOAT);
      // The record belongs to the encoder and goes with it, so the comparisons come before this.
      faacEncClose(encoder);
      return wrong;
    });
  }
}

TEST_F(AdtsWriter, EachFailedOpenShowsItsOneLine) {
  // created tells how far the open got. A missing entry, a name clash or an unsupported channel
  // count stops it before a file exists. Zero channels pass the count check and fail when the
  // encoder is opened; a zero rate or a refused object type fails later still. By then the file is
  // there, and it stays behind empty.
  const struct {
    const char* name;
    bool no_entry;
    std::string source;
    bool refuse_open;
    uint32_t rate;
    uint8_t channels;
    const char* object;
    const char* line;
    bool created;  // and left empty
  } cases[] = {
      {"no entry", true, "C:\\A\\SONG.WAV", false, 44100, 2, nullptr, "aacenc error: no aui->pei!", false},
      {"player makes no file", false, "C:\\A\\SONG.WAV", true, 44100, 2, nullptr,
       "aacenc error: Cannot open output file!", false},
      {"bare source with the output's name", false, "SONG.AAC", false, 44100, 2, nullptr,
       "aacenc error: Cannot open output file!", false},
      {"same name in other case", false, "song.aac", false, 44100, 2, nullptr, "aacenc error: Cannot open output file!",
       false},
      {"no channels", false, "C:\\A\\SONG.WAV", false, 44100, 0, nullptr, "aacenc error: Cannot initialize encoder!",
       true},
      // Counts that AAC, as the library writes it, cannot carry: refused before the file exists.
      {"four channels", false, "C:\\A\\SONG.WAV", false, 44100, 4, nullptr,
       "aacenc error: Cannot encode 4 channels (1, 2, 3, 5 or 6 only)!", false},
      {"seven channels", false, "C:\\A\\SONG.WAV", false, 48000, 7, nullptr,
       "aacenc error: Cannot encode 7 channels (1, 2, 3, 5 or 6 only)!", false},
      {"eight channels", false, "C:\\A\\SONG.WAV", false, 48000, 8, nullptr,
       "aacenc error: Cannot encode 8 channels (1, 2, 3, 5 or 6 only)!", false},
      {"more channels than the library has", false, "C:\\A\\SONG.WAV", false, 44100, 65, nullptr,
       "aacenc error: Cannot encode 65 channels (1, 2, 3, 5 or 6 only)!", false},
      {"no sample rate", false, "C:\\A\\SONG.WAV", false, 0, 2, nullptr, "aacenc error: Unsupported output format!",
       true},
      {"Main object type", false, "C:\\A\\SONG.WAV", false, 44100, 2, "Main", "aacenc error: Unsupported output format!",
       true},
      {"LTP object type", false, "C:\\A\\SONG.WAV", false, 44100, 2, "LTP", "aacenc error: Unsupported output format!",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prepare_open(c.source, c.no_entry, c.refuse_open);
    fixture.output.sample_rate = c.rate;
    fixture.output.channels = c.channels;
    faac_obj = c.object;

    // EXPECT rather than ASSERT, so that a failure here still reaches the next line. faac_obj is
    // global, and a leftover "Main" would make later opens in this process fail.
    EXPECT_NE(open(), 0);
    faac_obj = nullptr;
    // The null pointer is what lets the close at the end of the loop find nothing to do.
    EXPECT_EQ(fixture.output.module_data, nullptr);
    EXPECT_EQ(host->messages, std::vector<std::string>{c.line});
    // A file that was created must be closed by the failing open itself, exactly once; the later
    // close no longer knows about it.
    EXPECT_EQ(host->closes, c.created ? 1 : 0);
    if (c.created) {
      EXPECT_TRUE(host->file("SONG.AAC").empty());
    } else if (!c.refuse_open) {
      // For these refusals the player must not even be asked for a file. The refuse_open case is
      // left out because there the asking itself is what fails.
      EXPECT_TRUE(host->opened_names.empty());
    }
    output_table.out_close(&fixture.output);  // safe after the failed open
  }
}

// The header can name AAC's rates only; the open asks the player for the nearest.
TEST_F(AdtsWriter, OpenPutsTheNearestAacRateIntoTheAui) {
  // 30000 is 2000 away from 32000 and 6000 from 24000, so it goes up. 46050 lies exactly between
  // 44100 and 48000, as 56000 does between 48000 and 64000: a tie takes the higher rate. Inputs
  // beyond the ends go to 8000 or 96000.
  const struct {
    uint32_t input, aac;
  } cases[] = {{7000, 8000},   {8000, 8000},   {11025, 11025}, {30000, 32000}, {44100, 44100}, {46050, 48000},
               {50000, 48000}, {56000, 64000}, {90000, 88200}, {96000, 96000}, {192000, 96000}, {1, 8000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(aac_nearest_rate(c.input), c.aac);
    // A new player memory for each rate, since every open creates the same SONG.AAC.
    host = &memory_host::reset();
    fixture.output.sample_rate = c.input;
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(fixture.output.sample_rate, c.aac);
    output_table.out_close(&fixture.output);
  }
}

// The player hands WAV order (L R C LFE BL BR); the library takes, for each AAC channel (C L R,
// the surrounds, the LFE), the input channel its map names.
TEST(AdtsConfiguration, ChannelMapTakesTheWavOrderToAacs) {
  // Position n holds the WAV index that feeds AAC channel n. With six channels the centre comes
  // from index 2, left and right from 0 and 1, the surrounds from 4 and 5, and the LFE from 3 goes
  // last. With five there is no LFE, so 3 and 4 are the surrounds. Four is absent because the
  // writer refuses it.
  const struct {
    uint8_t channels;
    std::vector<int> map;
  } cases[] = {{1, {0}}, {2, {0, 1}}, {3, {2, 0, 1}}, {5, {2, 0, 1, 3, 4}}, {6, {2, 0, 1, 4, 5, 3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.channels));
    in_fresh_process([&]() -> std::string {
      unsigned long input_samples = 0, max_output = 0;
      faacEncHandle encoder = faacEncOpen(48000, c.channels, &input_samples, &max_output);
      if (encoder == nullptr) return "no encoder";
      faacEncConfiguration& config = *faacEncGetCurrentConfiguration(encoder);
      aui output{};
      output.sample_rate = 48000;
      output.channels = c.channels;
      aac_fill_configuration(config, output);
      // Copied out before the close, since the map is part of the encoder's record.
      const std::vector<int> map(config.channel_map, config.channel_map + c.channels);
      faacEncClose(encoder);
      return map == c.map ? "" : "map starts " + std::to_string(map[0]);
    });
  }
}

TEST_F(AdtsWriter, BufferBytesAreOneEncoderCallWhileOpen) {
  // Without an open encoder there is no call size to report, and the answer is a fixed 4096, here
  // and again after each close below.
  EXPECT_EQ(output_table.out_buffer_bytes(&fixture.output), 4096u);
  const struct {
    uint8_t channels;
    uint32_t bytes;
  } cases[] = {{1, 4096}, {2, 8192}, {6, 24576}};
  // One call takes 1024 frames of 4-byte floats: 1024 * 4 * 1 is 4096 for mono, 8192 for stereo
  // and 24576 for six channels.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.channels));
    fixture.output.channels = c.channels;
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(fixture.output.sample_format, 3u);
    EXPECT_EQ(fixture.output.bits_per_sample, 16u);
    EXPECT_EQ(output_table.out_buffer_bytes(&fixture.output), c.bytes);
    output_table.out_close(&fixture.output);
    EXPECT_EQ(output_table.out_buffer_bytes(&fixture.output), 4096u);
  }
  EXPECT_TRUE(host->messages.empty());
}

TEST_F(AdtsWriter, EachCallsWorthMakesOneEncoderCallAndTheCloseDrainsTheLibrary) {
  ASSERT_EQ(open(), 0);
  encode_calls.clear();  // the silence that some versions of the library are primed with
  const std::size_t per_call = state().input_samples;
  ASSERT_EQ(per_call, 2048u);
  // 2560 stereo frames are 5120 floats: two full calls of 2048 and a remainder of 1024.
  const std::vector<float> samples = test::sweep_signal(5 * 1024 / 2, 2, 44100);  // 2.5 calls' worth

  write(samples, per_call);
  ASSERT_EQ(encode_calls.size(), 2u);
  for (const auto& call : encode_calls) EXPECT_EQ(call.samples, per_call);
  // The remainder waits in the writer's buffer. Encoding it now would pad a frame in the middle of
  // the stream if more samples followed.
  EXPECT_EQ(state().samples_held, per_call / 2);

  output_table.out_close(&fixture.output);
  // At least the two calls from the writing, the held half and one draining call. How many empty
  // calls follow depends on the library's look-ahead, so the exact number is left open.
  ASSERT_GE(encode_calls.size(), 4u);
  EXPECT_EQ(encode_calls[2].samples, per_call / 2) << "the held half goes first";
  std::size_t given_back = 0;
  for (const auto& call : encode_calls) given_back += call.result > 0;
  // Draining has to stop with the last frame owed: even one further call that returned 0 would be
  // in the log and fail here.
  for (std::size_t i = 3; i < encode_calls.size(); ++i) {
    EXPECT_EQ(encode_calls[i].samples, 0u);
    EXPECT_GT(encode_calls[i].result, 0) << "drained while the library had frames to give";
  }
  EXPECT_EQ(given_back, 4u) << "the three frames handed in, and the one that completes the last";
  EXPECT_FALSE(host->file("SONG.AAC").empty());
  EXPECT_EQ(fixture.output.module_data, nullptr);
  EXPECT_EQ(host->closes, 1);
}

// The library answers its first calls with nothing while it fills its look-ahead, the close's
// empty calls too: a short input still comes out whole.
TEST_F(AdtsWriter, ShortInputsAreDrainedUntilEveryFrameIsOut) {
  // Each length is one frame past a multiple of 1024, so the last call carries a single frame. The
  // rounding below gives 1, 2 and 3 calls with samples.
  for (const std::size_t frames : {std::size_t{1}, std::size_t{1025}, std::size_t{2049}}) {
    SCOPED_TRACE(frames);
    host = &memory_host::reset();
    encode_calls.clear();
    ASSERT_EQ(open(), 0);
    // Drops calls made during the open itself; priming silence would otherwise count as input
    // handed in.
    encode_calls.clear();
    write(test::sweep_signal(frames, 2, 44100), 2048);
    output_table.out_close(&fixture.output);
    const std::vector<uint8_t>& file = host->file("SONG.AAC");
    ASSERT_GT(file.size(), 2u);
    EXPECT_EQ(file[0], 0xFF);
    std::size_t fed = 0, given_back = 0;
    // Calls with 0 samples are the draining ones and do not count as fed, but a frame they return
    // does count as given back.
    for (const auto& call : encode_calls) fed += call.samples > 0, given_back += call.result > 0;
    EXPECT_EQ(fed, (frames + 1023) / 1024);
    EXPECT_EQ(given_back, fed + 1) << "every frame handed in, and the one that completes the last";
  }
}

// NaN, infinities and values far past full scale would corrupt the library's frames.
TEST_F(AdtsWriter, SamplesReachTheLibraryFiniteAndWithinFullScale) {
  std::vector<float> samples = test::sweep_signal(3 * 1024, 2, 44100);
  // Besides the non-finite and huge values there is -32769, one step past the limit, which would
  // slip through a check that only looks for absurd numbers.
  const float bad[] = {NAN, INFINITY, -INFINITY, 1e10f, -1e10f, 40000.0f, -32769.0f};
  // The positions run from 100 to 3100, so the bad values fall into both of the first two calls,
  // all on the left channel since the indices are even.
  for (std::size_t i = 0; i < std::size(bad); ++i) samples[100 + 500 * i] = bad[i];
  ASSERT_EQ(open(), 0);
  write(samples, 2048);
  output_table.out_close(&fixture.output);
  // With an empty log the loop below would pass without having checked anything.
  ASSERT_FALSE(encode_calls.empty());
  for (const auto& call : encode_calls) EXPECT_TRUE(call.within_full_scale);
  EXPECT_FALSE(host->file("SONG.AAC").empty());
}

TEST_F(AdtsWriter, BlockLargerThanTheBufferIsEncodedInAsManyCallsAsItNeeds) {
  // 7468 frames are 14936 floats: seven calls of 2048 take 14336, and the other 600 wait for the
  // close.
  const std::vector<float> samples = test::sweep_signal(7 * 1024 + 300, 2, 44100);
  // Returns the number of calls made while writing and the finished file. EXPECT is used inside
  // because ASSERT cannot return from a lambda that yields a value.
  const auto file_written = [&](std::size_t block_samples) {
    host = &memory_host::reset();
    encode_calls.clear();
    EXPECT_EQ(open(), 0);
    encode_calls.clear();
    write(samples, block_samples);
    // Counted before the close, which adds calls for the held 600 floats and for draining.
    const std::size_t calls = encode_calls.size();
    output_table.out_close(&fixture.output);
    return std::make_pair(calls, host->file("SONG.AAC"));
  };
  const auto [calls_in_call_blocks, in_call_blocks] = file_written(2048);
  const auto [calls_at_once, at_once] = file_written(samples.size());
  EXPECT_EQ(calls_in_call_blocks, 7u);
  EXPECT_EQ(calls_at_once, 7u);
  // Equal bytes show that no sample is lost, repeated or moved where a large block is cut into
  // calls.
  EXPECT_EQ(at_once, in_call_blocks);
  EXPECT_FALSE(at_once.empty());
}

TEST_F(AdtsWriter, ReopenOnAnOpenOutputFinishesTheFirstFile) {
  ASSERT_EQ(open(), 0);
  write(test::sweep_signal(4096, 2, 44100), 2048);
  fixture.set_source("C:\\B\\OTHER.WAV");
  // No close comes first. The reopen itself has to drain the encoder and close the old file before
  // it replaces the state, or the end of SONG.AAC and its handle would be lost.
  ASSERT_EQ(output_table.out_reopen(&fixture.output), 0);
  EXPECT_EQ(host->closes, 1);
  const std::vector<uint8_t>& first = host->file("SONG.AAC");
  ASSERT_GT(first.size(), 2u);
  // 0xFF and the upper four bits of the next byte are the 12-bit ADTS sync word, so the first file
  // begins with a proper frame header.
  EXPECT_EQ(first[0], 0xFF);
  EXPECT_EQ(first[1] & 0xF0, 0xF0);
  output_table.out_close(&fixture.output);
  EXPECT_EQ(host->closes, 2);
  // No samples were handed in, so the close owes no frames and writes none, even where the library
  // was primed with silence during the open.
  EXPECT_TRUE(host->file("OTHER.AAC").empty()) << "nothing was written into the second";
}

}  // namespace
}  // namespace zintaro::adts
