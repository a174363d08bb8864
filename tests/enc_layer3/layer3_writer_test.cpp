// The LAME writer driven directly through its table against an in-memory player; the files it
// makes are checked by reading their frames and by mpg123.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "boundary/plugin_entry.h"
#include "enc_layer3/layer3_test_support.h"
#include "enc_layer3/mp3_frames.h"
#include "layer3_options.h"
#include "layer3_writer.h"
#include "writer/writer_table_test.h"

namespace zintaro::layer3 {
namespace {

using test::memory_host;

// Fixture for the tests below. The base class supplies `fixture.output`, which `open()` and the
// table's functions share, and `host`, the in-memory player that records files, messages and call
// counts. A test that changes `host` or the fields of `fixture.output` must do so before `open()`,
// since opening reads them and may rewrite the rate and channel count.
class Layer3Writer : public test::writer_table_test<output_table> {
 protected:
  void SetUp() override {
    writer_table_test::SetUp();
    // Cleared after the base set-up, which would otherwise have the last word. With the tag option
    // set, opening turns on ID3 switches that outlast the file, and tests later in the same
    // process would get tags they don't expect.
    fixture.output.writer_options = 0;
  }
  // Takes the block length in sample frames and turns it into bytes with the channel count that
  // stands after `open()`, which may have lowered it. 576 stereo frames make 576 * 2 * 4 = 4608
  // bytes.
  void write(const std::vector<float>& samples, std::size_t block_frames) {
    write_blocks(samples.data(), samples.size() * sizeof(float), block_frames * fixture.output.channels * sizeof(float));
  }
  // One whole file from `samples` in blocks of `block_frames`; its bytes.
  std::vector<uint8_t> encode(const std::vector<float>& samples, std::size_t block_frames) {
    // A new player state for each file, so that two encodes in one test can't mix their SONG.MP3
    // or their counters.
    host = &memory_host::reset();
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and can't stand in
    // a function that returns one.
    EXPECT_EQ(open(), 0);
    write(samples, block_frames);
    output_table.out_close(&fixture.output);
    // Read only after the close, which still writes the flush output and the tag frame.
    return host->file("SONG.MP3");
  }
  // mpg123 runs as a separate program and can't see the in-memory file, so the bytes go to disk
  // first. A name used twice is overwritten.
  std::string on_disk(const std::vector<uint8_t>& bytes, const std::string& name) {
    EXPECT_TRUE(test::write_file(name, bytes));
    return name;
  }
};

TEST_F(Layer3Writer, EachFailedOpenShowsItsOneLineAndLeavesNothingOpen) {
  const struct {
    const char* name;
    bool no_entry;
    std::string source;
    bool refuse_open;
    uint8_t channels;
    int32_t channel_mode;
    const char* line;
  } cases[] = {
      {"no entry", true, "C:\\A\\SONG.WAV", false, 2, -1, "lameenc: no aui->pei!"},
      {"player makes no file", false, "C:\\A\\SONG.WAV", true, 2, -1, "LAMEenc error: cannot open output file!"},
      {"bare source with the output's name", false, "SONG.MP3", false, 2, -1, "LAMEenc error: cannot open output file!"},
      {"same name in other case", false, "song.mp3", false, 2, -1, "LAMEenc error: cannot open output file!"},
      {"name longer than its buffer", false, "C:\\A\\" + std::string(297, 'N') + ".WAV", false, 2, -1,
       "LAMEenc error: cannot open output file!"},
      {"channel mode the library refuses", false, "C:\\A\\SONG.WAV", false, 2, 7,
       "LAMEenc error: invalid channelmode! (valid:0-3)"},
      {"no channels", false, "C:\\A\\SONG.WAV", false, 0, -1,
       "LAMEenc error: invalid parameters (bitrate or chanmode)!"},
  };
  // The long name comes to 5 + 297 + 4 = 306 characters, which is what the size test of 300
  // further down picks out.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prepare_open(c.source, c.no_entry, c.refuse_open);
    fixture.output.channels = c.channels;
    lame_m = c.channel_mode;

    // Non-fatal on purpose: a fatal assertion would leave the test before `lame_m` is set back.
    // The variable is global, so a 7 left in it would make later opens fail too.
    EXPECT_NE(open(), 0);
    lame_m = -1;
    EXPECT_EQ(fixture.output.module_data, nullptr);
    EXPECT_EQ(host->messages, std::vector<std::string>{c.line});
    EXPECT_TRUE(host->files.empty()) << "no file is left behind";
    // These sources and settings are refused before the player is asked for a file at all, so not
    // even an attempted open is recorded.
    if (c.source == "SONG.MP3" || c.source.size() > 300 || c.channel_mode == 7 || c.channels == 0) {
      EXPECT_TRUE(host->opened_names.empty());
    }
    output_table.out_close(&fixture.output);  // safe after the failed open
  }
}

TEST_F(Layer3Writer, OpenCapsChannelsAndRateAndAsksForFloatsOfFullScale32768) {
  EXPECT_EQ(output_table.out_buffer_bytes(&fixture.output), 4608u) << "while closed";
  const struct {
    uint32_t rate;
    uint8_t channels;
    uint32_t rate_after;
    uint8_t channels_after;
    uint32_t block_bytes;
  } cases[] = {{96000, 6, 48000, 2, 4608}, {44100, 1, 44100, 1, 2304}, {48000, 3, 48000, 2, 4608}, {8000, 2, 8000, 2, 4608}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << int{c.channels} << " channels");
    // Both fields are set again for every row because the previous open overwrote them: after the
    // first row they hold 48000 and 2, not 96000 and 6.
    fixture.output.sample_rate = c.rate;
    fixture.output.channels = c.channels;
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(fixture.output.sample_rate, c.rate_after);
    EXPECT_EQ(fixture.output.channels, c.channels_after);
    EXPECT_EQ(fixture.output.sample_format, 3u);
    EXPECT_EQ(fixture.output.bits_per_sample, 16u);
    // 576 frames of 4-byte floats in the capped channel count: 2304 bytes for mono, 4608 for
    // stereo, also where 3 or 6 channels came in.
    EXPECT_EQ(output_table.out_buffer_bytes(&fixture.output), c.block_bytes);
    output_table.out_close(&fixture.output);
  }
  EXPECT_TRUE(host->messages.empty());
}

// Blocks far above the channel buffers' 1728 frames are encoded in pieces: the file is the one
// that the player's own block size gives, and nothing is written past a buffer.
TEST_F(Layer3Writer, BlocksOfAnySizeGiveTheSameFile) {
  // 88323 frames are no multiple of 576: 153 full blocks leave a last one of 195 frames, so the
  // short final block is covered as well.
  const auto samples = test::sweep_samples(2 * 44100 + 123, 2);
  const std::vector<uint8_t> in_player_blocks = encode(samples, 576);
  EXPECT_EQ(encode(samples, samples.size() / 2), in_player_blocks) << "one block of the whole signal";
  // One frame more than the channel buffers hold, the smallest block that has to be split.
  EXPECT_EQ(encode(samples, 1729), in_player_blocks);

  // A trailing partial sample frame is ignored.
  host = &memory_host::reset();
  // 7 bytes are less than one stereo frame of 8, so the extra call below must leave the file
  // identical.
  ASSERT_EQ(open(), 0);
  write(samples, 576);
  output_table.out_write(&fixture.output, samples.data(), 7);
  output_table.out_close(&fixture.output);
  EXPECT_EQ(host->file("SONG.MP3"), in_player_blocks);

  const std::string path = on_disk(in_player_blocks, "any_block_size.mp3");
  EXPECT_EQ(test::mpg123_gapless_frames(path, 2), 2 * 44100 + 123);
}

// At 100 Hz the library resamples each block to 80 times its samples, so the output buffer grows
// with the ratio (1.25 bytes per resampled sample and 7200) and no block comes back refused.
TEST_F(Layer3Writer, OutputBufferFollowsTheLibrarysResampling) {
  const struct {
    uint32_t rate;
    uint32_t buffer_bytes;  // at least; 8352 exactly where nothing is resampled up
    bool exact;
  } cases[] = {{44100, 8352, true}, {8000, 8352, true}, {7999, 8352, false},
               {100, 576 * 80 * 5 / 4 + 7200, false}, {2, 576 * 4000 * 5 / 4 + 7200, false}};
  // At 100 Hz, 576 samples become 46080, and 46080 * 5 / 4 + 7200 asks for at least 64800 bytes.
  // At 2 Hz the same sum gives 2887200.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz");
    host = &memory_host::reset();
    fixture.output.sample_rate = c.rate;
    ASSERT_EQ(open(), 0);
    // The state belongs to the open file, so it is looked at between open and close only.
    const auto* state = static_cast<const layer3_writer_state*>(fixture.output.module_data);
    if (c.exact) {
      EXPECT_EQ(state->mp3_buffer_size, c.buffer_bytes);
    } else {
      EXPECT_GE(state->mp3_buffer_size, c.buffer_bytes);
    }
    EXPECT_EQ(output_table.out_buffer_bytes(&fixture.output), 4608u) << "the player's blocks stay 576 frames";
    // Three seconds would be just 300 frames at 100 Hz, less than one block. The floor of 1000
    // gives a full block of 576 and a rest of 424 at the low rates.
    const uint32_t frames = std::max(3 * c.rate, 1000u);
    write(test::sweep_samples(frames, 2, c.rate), 576);
    output_table.out_close(&fixture.output);
    // `messages[0]` is evaluated only when the expectation fails, and then the list has an entry.
    EXPECT_TRUE(host->messages.empty()) << host->messages[0];
    // The whole input is there, at the library's rate of 8 kHz or more (whose resampler may run
    // a little short or long).
    const double seconds = static_cast<double>(frames) / c.rate;
    // For 100 Hz the input is 1000 / 100 = 10 s, so at least 0.99 * 10 * 8000 = 79200 frames must
    // come back.
    EXPECT_GE(test::mpg123_gapless_frames(on_disk(host->file("SONG.MP3"), "rate.mp3"), 2),
              static_cast<long>(0.99 * seconds * std::max(8000u, c.rate)));
  }
}

// A refused call leaves the library's buffers inconsistent, and the next one overruns them: the
// first refusal is the last library call for the file, told in one line.
TEST_F(Layer3Writer, RefusedLibraryCallStopsTheFileWithOneLine) {
  fixture.output.sample_rate = 100;
  ASSERT_EQ(open(), 0);
  // The buffer of 576 samples at 44.1 kHz, far too small for 100 Hz resampled to 8 kHz.
  static_cast<layer3_writer_state*>(fixture.output.module_data)->mp3_buffer_size = 8352;
  // 400 frames fit in one block, so there is a single encoding call to refuse. It would yield
  // 32000 samples per channel.
  write(test::sweep_samples(400, 2, 100), 576);
  // Taken before the close, so that an equal count afterwards proves that closing wrote nothing.
  // The player's file must still be closed once.
  const int writes_before_close = host->write_calls;
  output_table.out_close(&fixture.output);
  ASSERT_EQ(host->messages.size(), 1u);
  EXPECT_EQ(host->messages[0], "LAMEenc error: encoding failed (library result -1), the rest of the audio is lost!");
  EXPECT_EQ(host->write_calls, writes_before_close) << "no flush and no tag frame";
  EXPECT_EQ(host->seek_calls, 0);
  EXPECT_EQ(host->closes, 1);
}

TEST_F(Layer3Writer, PassThroughStoresTheBlocksByteForByteAndReadsNothingBack) {
  fixture.output.input_flags = INPUT_FLAG_COMPRESSED;
  fixture.output.writer_options = WRITER_OPTION_TAGS;  // tags asked for: still nothing added
  fixture.entry.title_text = "Title";
  std::vector<uint8_t> stream(10000);
  // The shifted term makes each 256-byte stretch differ from the next: byte 0 is 0 and byte 256 is
  // 8. A block stored twice or out of place would therefore show up in the comparison.
  for (std::size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<uint8_t>(i * 7 + (i >> 5));

  // The tag request turns both ID3 switches on for the deliverable's life: a process of its own.
  test::in_fresh_process([&]() -> std::string {
    // Failures come back as text instead of gtest expectations, since those would be recorded in
    // the other process. The empty string at the end means that all checks held.
    if (open() != 0) return "open failed";
    if ((fixture.output.writer_status & WRITER_STATUS_PASSTHROUGH) == 0) return "pass-through not reported";
    // 10000 bytes make 23 blocks of 417 and a last one of 409.
    for (std::size_t at = 0; at < stream.size(); at += 417) {
      const std::size_t count = std::min<std::size_t>(417, stream.size() - at);
      output_table.out_write(&fixture.output, stream.data() + at, static_cast<uint32_t>(count));
    }
    output_table.out_close(&fixture.output);
    if (host->file("SONG.MP3") != stream) return "stored stream differs from the blocks";
    if (host->seek_calls != 0 || host->read_calls != 0) return "the file was read or rewritten at close";
    if (!host->messages.empty()) return "unexpected message " + host->messages[0];
    return {};
  });
}

TEST_F(Layer3Writer, TagFrameGoesOverThePlaceholderAndItsFailuresLeaveAFileThatDecodes) {
  const auto samples = test::sweep_samples(44100, 2);
  const struct {
    const char* name;
    bool short_tag_write;
    bool failing_first_seek;
  } cases[] = {{"whole rewrite", false, false}, {"tag frame written short", true, false}, {"first seek fails", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host = &memory_host::reset();
    ASSERT_EQ(open(), 0);
    write(samples, 576);
    // The close writes the flush output and then the tag frame.
    if (c.short_tag_write) host->short_write_call = host->write_calls + 1;
    // Calls are numbered from 0, so 0 is the first seek. In the same way `write_calls` is the
    // number of the coming flush write and one more is the tag frame.
    if (c.failing_first_seek) host->failing_seek_call = 0;
    output_table.out_close(&fixture.output);
    const std::vector<uint8_t>& file = host->file("SONG.MP3");

    const test::mp3_layout layout = test::read_mp3_layout(file);
    ASSERT_GT(layout.frames.size(), 10u);
    EXPECT_EQ(layout.end, file.size()) << "every byte belongs to a frame";
    const test::info_frame info = test::read_info_frame(file, layout.frames[0]);
    const bool rewritten = !c.short_tag_write && !c.failing_first_seek;
    // A short write still delivers the start of the tag frame with its "Info" text, while a failed
    // seek leaves the placeholder, which has none. The count and CRC are compared only after a
    // whole rewrite.
    EXPECT_EQ(info.kind, rewritten ? "Info" : c.short_tag_write ? "Info" : "");
    if (rewritten) {
      EXPECT_EQ(info.frames, layout.frames.size() - 1);
      EXPECT_EQ(info.stored_crc, info.computed_crc);
    }
    // The row's index keeps the names apart: tag_frame_0.mp3 to tag_frame_2.mp3.
    const long frames = test::mpg123_gapless_frames(on_disk(file, std::string("tag_frame_") + std::to_string(&c - cases) + ".mp3"), 2);
    if (rewritten) {
      EXPECT_EQ(frames, 44100);
    } else {
      EXPECT_GE(frames, 44100) << "without a usable tag the whole stream decodes";
    }
    EXPECT_TRUE(host->messages.empty());
  }
}

TEST_F(Layer3Writer, ReopenOnAnOpenOutputFinishesTheFirstFile) {
  ASSERT_EQ(open(), 0);
  write(test::sweep_samples(44100, 2), 576);
  fixture.set_source("C:\\B\\OTHER.WAV");
  ASSERT_EQ(output_table.out_reopen(&fixture.output), 0);
  output_table.out_close(&fixture.output);
  // One close comes from the reopen, which finishes SONG.MP3, and one from the explicit close of
  // OTHER.MP3. The second file got no audio, yet mpg123 must accept it: 0 frames, not the -1 of a
  // failure.
  EXPECT_EQ(host->closes, 2);
  EXPECT_EQ(test::mpg123_gapless_frames(on_disk(host->file("SONG.MP3"), "reopen_first.mp3"), 2), 44100);
  EXPECT_EQ(test::mpg123_gapless_frames(on_disk(host->file("OTHER.MP3"), "reopen_second.mp3"), 2), 0);
}

// The reporting function takes a `va_list`, as a library callback does, so this wrapper builds one
// from ordinary arguments.
void report(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  mp3_report_to_host(format, arguments);
  va_end(arguments);
}

TEST_F(Layer3Writer, LibraryReportsBecomeOneLineEachCutAt499Characters) {
  report("bitrate %d kbps, %s\n", 192, "joint stereo");
  report("%s", std::string(600, 'x').c_str());
  ASSERT_EQ(host->messages.size(), 2u);
  EXPECT_EQ(host->messages[0], "bitrate 192 kbps, joint stereo\n") << "passed on with its line end";
  EXPECT_EQ(host->messages[1], std::string(499, 'x'));
}

TEST_F(Layer3Writer, HelpPrintsTheUsageLines) {
  output_table.out_help();
  const std::string dashes(78, '-');
  // The whole list is compared, so an added, dropped, reordered or reworded line fails, the empty
  // one included.
  EXPECT_EQ(host->messages,
            (std::vector<std::string>{dashes, "LAME : LAME v3.97 MP3 audio encoder output plugin (disk writer) v1.54.2", "",
                                      "Available options (use in the command line of Zintaro):",
                                      " -lame_b NUM  : set bitrate (32-320)(def.:128)",
                                      " -lame_q NUM  : set encoding quality (0-9)(0:best qual, 9:fastest encoding)",
                                      " -lame_v      : use VBR mode", " -lame_abr    : set average bitrate (VBR)",
                                      " -lame_m NUM  : channelmode (0-3)(stereo,ms,force,mono)",
                                      " -lame_id3v1  : write id3v1 footer", " -lame_id3v2  : write id3v2 header", dashes}));
}

TEST_F(Layer3Writer, DescriptorListsTheOutputModuleAndItsOptionTable) {
  EXPECT_EQ(descriptor.interface_version, ZINTARO_INTERFACE_VERSION);
  const module_entry* output = descriptor.module_list[0];
  // Fatal, because the following lines dereference the entry. The list ends with a null pointer,
  // checked last.
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(output->module_type, MODULE_TYPE_OUTPUT);
  EXPECT_EQ(output->type_version, MODULE_VERSION_OUTPUT);
  EXPECT_STREQ(output->module_name, "LAME");
  EXPECT_EQ(output->module_table, &output_table);
  EXPECT_STREQ(output_table.out_extension, "MP3");
  EXPECT_EQ(output_table.out_flags, 0x55u);
  EXPECT_EQ(output_table.out_clear, output_table.out_clear2);
  EXPECT_NE(output_table.out_buffer_bytes, nullptr);
  ASSERT_NE(descriptor.module_list[1], nullptr);
  EXPECT_EQ(descriptor.module_list[1]->module_type, MODULE_TYPE_OPTIONS);
  EXPECT_EQ(descriptor.module_list[1]->module_table, option_table);
  EXPECT_EQ(descriptor.module_list[2], nullptr);
}

}  // namespace
}  // namespace zintaro::layer3
