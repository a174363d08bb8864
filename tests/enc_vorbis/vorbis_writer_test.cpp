// The OGGV writer driven directly through its table against an in-memory player.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "boundary/plugin_entry.h"
#include "enc_vorbis/ogg_pages.h"
#include "enc_vorbis/vorbis_test_support.h"
#include "vorbis_options.h"
#include "vorbis_writer.h"
#include "writer/writer_table_test.h"

namespace zintaro::vorbis {
namespace {

using test::in_fresh_process;
using test::memory_host;

// Drives the OGGV writer's table from open through write to close. The bytes land in the in-memory
// host, and the tests read the pages back from there. The host also records messages, opened names
// and closes, so a test can check what the player would have seen. The option variables such as
// oggv_br and oggv_enq are process-wide and open may rewrite them, so tests that set or check them
// run in a fresh process.
class VorbisWriter : public test::writer_table_test<output_table> {
 protected:
  void SetUp() override {
    // The threadsafe style starts the test program again for the child instead of continuing from
    // a fork, so SetUp runs there too and the option variables begin at their defaults.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    writer_table_test::SetUp();
    fixture.output.writer_options = WRITER_OPTION_TAGS;
    fixture.entry.title_text = "Title";
  }
  // Sizes go to the table in bytes: 4096 stereo frames make blocks of 4096 * 2 * 4 = 32768 bytes.
  // The sample count must be a multiple of the channel count.
  void write(const std::vector<float>& samples, std::size_t block_frames = 4096) {
    write_blocks(samples.data(), samples.size() * sizeof(float), block_frames * fixture.output.channels * sizeof(float));
  }
  // Looks the file up through host at the time of the call, so it follows a test that puts a new
  // host in place.
  const std::vector<uint8_t>& song() { return host->file("SONG.OGG"); }
};

TEST_F(VorbisWriter, EachFailedOpenShowsItsOneLineAndLeavesNothingOpen) {
  const struct {
    const char* name;
    bool no_entry;
    std::string source;
    bool refuse_open;
    // Counts the host's writes from 0, and -1 matches none. A page takes two writes, header then
    // body, so 0 is the first page's header and 3 is the second page's body, which completes the
    // Vorbis headers.
    int short_write_call;
    const char* line;
    bool created;
  } cases[] = {
      {"no entry", true, "C:\\A\\SONG.WAV", false, -1, "oggenc error: no aui->pei!", false},
      {"player makes no file", false, "C:\\A\\SONG.WAV", true, -1, "oggenc error: cannot open output file!", false},
      {"bare source with the output's name", false, "SONG.OGG", false, -1, "oggenc error: cannot open output file!",
       false},
      {"same name in other case", false, "song.ogg", false, -1, "oggenc error: cannot open output file!", false},
      {"name longer than its buffer", false, "C:\\A\\" + std::string(297, 'N') + ".WAV", false, -1,
       "oggenc error: cannot open output file!", false},
      {"first header write short", false, "C:\\A\\SONG.WAV", false, 0,
       "oggenc error : cannot write Ogg header! (disk error?)", true},
      {"last header page short", false, "C:\\A\\SONG.WAV", false, 3,
       "oggenc error : cannot write Ogg header! (disk error?)", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prepare_open(c.source, c.no_entry, c.refuse_open);
    // Set after prepare_open, so nothing that call does to the host can undo it.
    host->short_write_call = c.short_write_call;

    EXPECT_NE(open(), 0);
    EXPECT_EQ(fixture.output.module_data, nullptr);
    EXPECT_EQ(host->messages, std::vector<std::string>{c.line});
    // A file the player did create must be closed by the failing open itself; where none was
    // created there is no handle to close.
    EXPECT_EQ(host->closes, c.created ? 1 : 0);
    // These names must be refused before the player is asked to open anything. The long one has 5
    // + 297 + 4 = 306 characters, the one row above 300.
    if (c.source == "SONG.OGG" || c.source.size() > 300) {
      EXPECT_TRUE(host->opened_names.empty());
    }
    if (c.created) {
      // Only the cleanup ran: no end-of-stream page went into the file.
      for (const auto& page : test::read_ogg_pages(song())) EXPECT_FALSE(page.end_of_stream());
    }
    output_table.out_close(&fixture.output);  // safe after the failed open
  }
}

TEST_F(VorbisWriter, UnservableSampleRateFailsAtTheModeSetUp) {
  // The name, the entry and the host stay as the fixture made them, so the rate alone causes the
  // failure.
  fixture.output.sample_rate = 1000;
  EXPECT_NE(open(), 0);
  EXPECT_EQ(fixture.output.module_data, nullptr);
  EXPECT_EQ(host->messages,
            std::vector<std::string>{"oggenc error: invalid freq (-of) or bitrate (-oggv_br) or -oggv_ccp required"});
}

TEST_F(VorbisWriter, DefaultOptionsOpenInManagedModeAt128kAndTheValueStays) {
  // The returned text names the first check that failed, and an empty string means success; this
  // carries the result out of the child process.
  in_fresh_process([this]() -> std::string {
    if (open() != 0) return "default open failed";
    if (!host->messages.empty()) return "unexpected message " + host->messages[0];
    if (fixture.output.sample_format != 3 || fixture.output.bits_per_sample != 1) return "input format not asked";
    output_table.out_close(&fixture.output);
    if (test::vorbis_nominal_bitrate(song()) != 128000) return "nominal bitrate not 128000";
    // The second open finds 128000 already in oggv_br. Scaling it by 1000 again would ask for
    // 128000000.
    if (open() != 0) return "second open failed";
    output_table.out_close(&fixture.output);
    if (oggv_br != 128000 || test::vorbis_nominal_bitrate(song()) != 128000) return "bitrate did not stay";
    return {};
  });
}

TEST_F(VorbisWriter, BitrateOptionIsConvertedOnceToBitsPerSecond) {
  in_fresh_process([this]() -> std::string {
    oggv_br = 192;
    // The first pass turns 192 into 192000; the second must recognise that as bit/s and leave it
    // alone.
    for (int file = 0; file < 2; ++file) {
      if (open() != 0) return "open failed";
      output_table.out_close(&fixture.output);
      if (test::vorbis_nominal_bitrate(song()) != 192000) return "nominal bitrate not 192000";
    }
    return oggv_br == 192000 ? "" : "variable not kept in bit/s";
  });
}

// 4295095 kbit/s times 1000 wraps a 32-bit word to about 128 kbit/s; it must be refused instead.
TEST_F(VorbisWriter, AbsurdBitrateIsRefusedRatherThanWrappedToAPlausibleOne) {
  in_fresh_process([this]() -> std::string {
    oggv_br = 4295095;
    if (open() == 0) return "an absurd bitrate opened";
    if (host->messages != std::vector<std::string>{"oggenc error: invalid freq (-of) or bitrate (-oggv_br) or -oggv_ccp required"})
      return "unexpected messages";
    // The product is 4295095000, which would wrap to 127704. It must stop at INT32_MAX instead, a
    // rate the encoder's set-up refuses.
    return oggv_br == INT32_MAX ? "" : "bitrate not saturated";
  });
}

TEST_F(VorbisWriter, QualityBoundsSelectQualityModeAndTheCouplingSwitchIsHonoured) {
  // Nominal bitrates that libvorbisenc 1.3.7 writes for 44.1 kHz stereo: quality mode differs
  // with the coupling; managed mode carries the asked 128000 either way.
  const struct {
    // Both ends of 0.0 to 1.0 belong to quality mode. Values just outside, 1.01 and -0.01, fall
    // back to managed mode and so give 128000.
    float quality;
    bool coupled;
    int32_t nominal;
  } cases[] = {{0.5f, false, 192000}, {0.5f, true, 160000}, {0.0f, false, 96000}, {0.0f, true, 64000},
               {1.0f, true, 499821},  {1.01f, false, 128000}, {-9.0f, true, 128000}, {-0.01f, false, 128000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.quality << (c.coupled ? " coupled" : " uncoupled"));
    in_fresh_process([&]() -> std::string {
      // Set inside the child, so one row's options cannot leak into the next.
      oggv_enq = c.quality;
      oggv_ccp = c.coupled ? 1 : 0;
      if (open() != 0) return "open failed: " + (host->messages.empty() ? std::string() : host->messages[0]);
      write(test::stereo_tones(44100));
      output_table.out_close(&fixture.output);
      const int32_t nominal = test::vorbis_nominal_bitrate(song());
      return nominal == c.nominal ? "" : "nominal " + std::to_string(nominal);
    });
  }
}

// Counts the end pages rather than looking at the last one, so a stream ended twice shows up as 2.
int end_of_stream_pages(const std::vector<test::ogg_page_info>& pages) {
  int count = 0;
  for (const auto& page : pages) count += page.end_of_stream() ? 1 : 0;
  return count;
}

TEST_F(VorbisWriter, StreamEndsOnceWhateverEndsItAndNothingFollowsTheEndPage) {
  const struct {
    const char* name;
    int zero_writes_before_close;
    bool data_after_end;
  } cases[] = {{"close alone", 0, false},
               {"zero-byte write, then close", 1, false},
               {"two zero-byte writes, then close", 2, false},
               {"data after the end", 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new host per row keeps the previous row's pages and closes out of the counts below.
    host = &memory_host::reset();
    ASSERT_EQ(open(), 0);
    write(test::stereo_tones(3 * 44100));
    // A write of zero bytes is the player's end signal. A repeated one, or the close that follows,
    // must not end the stream again.
    for (int i = 0; i < c.zero_writes_before_close; ++i) output_table.out_write(&fixture.output, nullptr, 0);
    if (c.zero_writes_before_close > 0) {
      const auto ended = test::read_ogg_pages(song());
      ASSERT_FALSE(ended.empty());
      EXPECT_TRUE(ended.back().end_of_stream()) << "a zero-byte write writes the last pages at once";
    }
    if (c.data_after_end) write(test::stereo_tones(44100));
    output_table.out_close(&fixture.output);
    EXPECT_EQ(fixture.output.module_data, nullptr);

    const auto pages = test::read_ogg_pages(song());
    ASSERT_GT(pages.size(), 3u);
    EXPECT_EQ(end_of_stream_pages(pages), 1);
    EXPECT_TRUE(pages.back().end_of_stream());
    const auto& last = pages.back();
    // An Ogg page is 27 fixed bytes, a table of one byte per segment, then the body; byte 26 holds
    // the segment count. A last page at 1000 with 5 segments and a 900-byte body must end the file
    // at 1000 + 27 + 5 + 900 = 1932.
    EXPECT_EQ(last.offset + 27 + song()[last.offset + 26] + last.body.size(), song().size()) << "no bytes after it";

    // The row's index in the array gives each case its own file name, eos_once_0.ogg to
    // eos_once_3.ogg.
    const std::string path = std::string("eos_once_") + std::to_string(&c - cases) + ".ogg";
    test::write_file(path, song());
    const auto info = test::run_command("ogginfo " + path);
    EXPECT_EQ(info.status, 0) << info.output;
  }
}

TEST_F(VorbisWriter, ShortWriteLosesOnePageButTheStreamStillEndsOnce) {
  host->short_write_call = 8;  // the header of the fifth page, an audio page, taken as 0 bytes
  // With nothing of the header kept, the body must not be written either, or its bytes would lie
  // between pages and break the framing.
  host->short_write_keeps = 0;
  ASSERT_EQ(open(), 0);
  // Five seconds give enough audio for pages to follow the lost one; without them the gap in the
  // numbering could not be seen.
  write(test::stereo_tones(5 * 44100));
  output_table.out_write(&fixture.output, nullptr, 0);
  output_table.out_close(&fixture.output);

  const auto pages = test::read_ogg_pages(song());
  ASSERT_FALSE(pages.empty());
  const auto& last = pages.back();
  EXPECT_EQ(last.offset + 27 + song()[last.offset + 26] + last.body.size(), song().size()) << "framing intact";
  EXPECT_EQ(end_of_stream_pages(pages), 1);
  EXPECT_TRUE(last.end_of_stream());
  int gaps = 0;
  // Sequence numbers start at 0, so losing the fifth page makes 5 follow 3, which counts as one
  // gap.
  for (std::size_t i = 1; i < pages.size(); ++i) gaps += pages[i].sequence != pages[i - 1].sequence + 1 ? 1 : 0;
  EXPECT_EQ(gaps, 1) << "exactly the one page lost";
  // A short write among the audio pages is passed over silently, unlike one among the headers,
  // which fails the open.
  EXPECT_TRUE(host->messages.empty());
}

TEST_F(VorbisWriter, ReopenOnAnOpenOutputFinishesTheFirstFile) {
  ASSERT_EQ(open(), 0);
  write(test::stereo_tones(44100));
  fixture.set_source("C:\\B\\OTHER.WAV");
  // Called without a close before it, so the reopen itself must write the first file's end page
  // and close it. That close and the final one make the 2 expected below.
  ASSERT_EQ(output_table.out_reopen(&fixture.output), 0);
  const auto first = test::read_ogg_pages(song());
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(first.back().end_of_stream());
  output_table.out_close(&fixture.output);
  EXPECT_TRUE(test::read_ogg_pages(host->file("OTHER.OGG")).back().end_of_stream());
  EXPECT_EQ(host->closes, 2);
}

TEST_F(VorbisWriter, HelpPrintsTheUsageLines) {
  output_table.out_help();
  const std::string dashes(79, '-');
  // Compares the whole list, so order and count matter too; the blank line is a message of its own
  // with empty text.
  EXPECT_EQ(host->messages,
            (std::vector<std::string>{
                dashes, "OGGV : OGG Vorbis v1.1.2 (20050304) encoder output plugin (disk writer) v1.54.3", "",
                "Available options (use in the command line of Zintaro):",
                " -oggv_br NUM  : set bitrate (48-480 at 44.1kHz)(def.:128)",
                " -oggv_enq NUM : set encoding quality instead of bitrate (0.0-1.0)",
                " -oggv_ccp     : use channel coupling (recommended/required for low bitrates)",
                " -oggv_cbr     : use constant bitrate (else VBR)(not recommended)",
                " -oggv_lpf KHZ : set lowpass filter (cut off high sounds)(ie: 16.5)",
                " -oggv_tn8     : disable UTF-8 tag-text encoding (enabled by default)",
                " -oggv_tcp CPNAME : set codepage to UTF-8 (default:ISO-8859-2)(see charmaps.h)", dashes}));
}

}  // namespace
}  // namespace zintaro::vorbis
