// The WAVP writer driven through its table against an in-memory player; what it wrote is
// checked by wvunpack.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "boundary/plugin_entry.h"
#include "enc_hybrid/hybrid_test_support.h"
#include "formats/wav_reader.h"
#include "hybrid_options.h"
#include "hybrid_samples.h"
#include "hybrid_state.h"
#include "hybrid_writer.h"
#include "writer/writer_table_test.h"

namespace zintaro::hybrid {
namespace {

using test::memory_host;

// The failed-open cases compare the player's whole message list with this, so wording and
// punctuation both count.
constexpr const char* CANNOT_OPEN = "wavpack error: cannot open output file!";

// Aperiodic stereo-ish noise with some tone in it, as little-endian integers of `bytes` bytes
// (unsigned for one byte) or as floats of full scale 1.0 when `bytes` is 0.
std::vector<uint8_t> signal(std::size_t frames, uint32_t channels, int bytes) {
  std::vector<uint8_t> out;
  // A fixed seed gives the same bytes on each run. The recurrence relies on unsigned arithmetic
  // wrapping at 32 bits.
  uint32_t seed = 12345;
  for (std::size_t i = 0; i < frames * channels; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // The sine adds at most 0.5 and the noise at most 0.3 either way, so values stay within 0.8 of
    // zero and no width clips. The index counts samples, not frames, so the channels of one frame
    // get different values.
    const double value = 0.5 * std::sin(0.001 * static_cast<double>(i * i % 100003)) +
                         0.3 * (static_cast<double>(seed >> 8) / 8388608.0 - 1.0);
    if (bytes == 0) {
      const float f = static_cast<float>(value);
      uint32_t word;
      std::memcpy(&word, &f, 4);
      test::put_le(out, word, 4);
    } else {
      // For two bytes full is 32768, so a value of 0.5 becomes 16383.5 and is cut to 16383. The
      // 64-bit type leaves room for the shift by 31 that four bytes need.
      const int64_t full = int64_t{1} << (8 * bytes - 1);
      const auto v = static_cast<int64_t>(value * static_cast<double>(full - 1));
      // One-byte samples are centred on 128: v lies within -101 to 101, so 27 to 229 is stored.
      // Wider negative values wrap to two's complement and put_le keeps the low bytes, so -2 in
      // two bytes is FE FF.
      test::put_le(out, static_cast<uint32_t>(bytes == 1 ? v + 128 : v), bytes);
    }
  }
  return out;
}

class HybridWriter : public test::writer_table_test<output_table> {
 protected:
  // Skipping returns at once, before the base set-up and the folder. The 16-bit stereo description
  // made last is what tests that never describe a format themselves rely on.
  void SetUp() override {
    if (!test::tool_available("wvunpack")) GTEST_SKIP() << "wvunpack not installed";
    writer_table_test::SetUp();
    dir = test::test_folder("writer");
    describe_integers(16, 2);
  }
  void describe_integers(uint8_t bits, uint8_t channels) {
    fixture.output.sample_format = SAMPLE_FORMAT_INTEGER;
    fixture.output.bits_per_sample = bits;
    fixture.output.bytes_per_sample = static_cast<uint8_t>(bits / 8);
    fixture.output.channels = channels;
  }
  // The block size is in bytes, so callers multiply frames by the frame size: 4096 * 4 is 4096
  // frames of 16-bit stereo.
  void write(const std::vector<uint8_t>& pcm, std::size_t block_bytes) { write_blocks(pcm.data(), pcm.size(), block_bytes); }
  // Valid only between a successful open and out_close, because the close sets module_data back to
  // null.
  const hybrid_writer_state& state() const { return *static_cast<hybrid_writer_state*>(fixture.output.module_data); }
  // The file the writer made, on disk for the tools.
  test::fs::path song() {
    // Each call uses the same path, so a test that loops must finish its checks on one file before
    // it makes the next.
    const test::fs::path path = dir / "SONG.WV";
    EXPECT_TRUE(test::write_file(path, host->file("SONG.WV")));
    return path;
  }
  // The decoded samples' bytes.
  std::vector<uint8_t> decoded_data(const test::fs::path& file) {
    std::string error;
    // A file that does not parse is recorded as a failure and yields no bytes, so the optional is
    // never read when empty and the caller's comparison fails as well.
    const auto audio = zhost::parse_wav(test::wv_decode(file), &error);
    EXPECT_TRUE(audio.has_value()) << error;
    return audio ? audio->data : std::vector<uint8_t>{};
  }

  test::fs::path dir;
};

TEST(HybridSamples, EachWidthBecomesTheSignedSampleTheLibraryTakes) {
  // One-byte input is unsigned and loses an offset of 128, so 0x00 becomes -128. Two and three
  // bytes are sign-extended: 00 00 80 becomes -8388608. Four bytes are taken over bit for bit,
  // whether they hold an integer or a float.
  const struct {
    int width;
    std::vector<uint8_t> bytes;
    std::vector<int32_t> samples;
  } cases[] = {
      {1, {0x00, 0x80, 0xFF, 0x7F}, {-128, 0, 127, -1}},
      {2, {0xFF, 0x7F, 0x00, 0x80, 0xFF, 0xFF}, {32767, -32768, -1}},
      {3, {0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0x01, 0x00, 0x00}, {-8388608, 8388607, 1}},
      {4, {0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x80, 0x3F}, {INT32_MIN, 0x3F800000}},  // 1.0f as it is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    // 99 is in none of the expected lists, so an entry that the conversion leaves out shows up.
    std::vector<int32_t> out(c.samples.size(), 99);
    ASSERT_TRUE(convert_samples(c.bytes.data(), static_cast<uint32_t>(c.samples.size()), c.width, out.data()));
    EXPECT_EQ(out, c.samples);
  }
  // An unsupported width must be refused before anything is stored. That includes 0, which
  // signal() uses to ask for floats but which is no sample width here.
  int32_t untouched = 99;
  const uint8_t five[5] = {};
  EXPECT_FALSE(convert_samples(five, 1, 5, &untouched));
  EXPECT_FALSE(convert_samples(five, 1, 0, &untouched));
  EXPECT_EQ(untouched, 99);
}

// The mask has the lowest bit set for each channel, so 6 channels give 0x3F, except that mono is
// front centre, 0x4. From 32 channels on it stays full; a plain 32-bit shift by such a count would
// be undefined.
TEST_F(HybridWriter, ChannelMaskNamesTheFirstPositionsAndStopsAtThirtyTwo) {
  const struct {
    uint8_t channels;
    uint32_t mask;
  } cases[] = {{1, 0x4}, {2, 0x3}, {3, 0x7}, {6, 0x3F}, {31, 0x7FFFFFFF}, {32, 0xFFFFFFFF}, {40, 0xFFFFFFFF},
               {255, 0xFFFFFFFF}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.channels));
    EXPECT_EQ(channel_mask_for(c.channels), c.mask);
    memory_host::reset();
    describe_integers(16, c.channels);
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(static_cast<uint32_t>(state().config.channel_mask), c.mask);
    // The mask has to be read before this, since closing frees the state it lives in.
    output_table.out_close(&fixture.output);
  }
}

TEST_F(HybridWriter, FailedOpensReturnNonZeroFreeTheStateAndLeaveNoFileOpen) {
  // The first five cases fail before the player has made a file. The last two fail once it exists,
  // so there one file is made and that same file must be closed again, without a message.
  const struct {
    const char* name;
    bool no_holder;
    bool holder_without_entry;
    std::string source;
    bool refuse_open;
    uint32_t rate;
    uint8_t channels;
    std::vector<std::string> messages;
    std::size_t files_made;
  } cases[] = {
      {"no entry holder", true, false, "C:\\A\\SONG.WAV", false, 44100, 2, {}, 0},
      {"holder without its pei", false, true, "C:\\A\\SONG.WAV", false, 44100, 2, {}, 0},
      {"player makes no file", false, false, "C:\\A\\SONG.WAV", true, 44100, 2, {CANNOT_OPEN}, 0},
      {"bare source with the output's name", false, false, "SONG.WV", false, 44100, 2, {CANNOT_OPEN}, 0},
      {"the same name in other case", false, false, "song.wv", false, 44100, 2, {CANNOT_OPEN}, 0},
      // Refusals of the library's configuration: its pack set-up would never return after them.
      {"sample rate 0", false, false, "C:\\A\\SONG.WAV", false, 0, 2, {}, 1},
      {"no channels", false, false, "C:\\A\\SONG.WAV", false, 44100, 0, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host = &memory_host::reset();
    // A fresh fixture for each case keeps a removed holder or a zero rate from reaching the next
    // one. The table is called directly because open() works on the class's own fixture.
    test::writer_fixture f;
    f.set_source(c.source);
    if (c.no_holder) f.output.holder = nullptr;
    if (c.holder_without_entry) f.holder.entry_pei = nullptr;
    f.output.sample_rate = c.rate;
    f.output.channels = c.channels;
    f.output.sample_format = SAMPLE_FORMAT_INTEGER;
    f.output.bits_per_sample = 16;
    f.output.bytes_per_sample = 2;
    host->refuse_open = c.refuse_open;
    output_table.out_clear(&f.output);
    EXPECT_NE(output_table.out_reopen(&f.output), 0);
    EXPECT_EQ(f.output.module_data, nullptr);
    EXPECT_EQ(host->messages, c.messages);
    EXPECT_EQ(host->files.size(), c.files_made);
    EXPECT_EQ(host->closes, static_cast<int>(c.files_made));
    output_table.out_close(&f.output);  // nothing open: nothing happens
    EXPECT_EQ(host->closes, static_cast<int>(c.files_made));
  }
}

TEST_F(HybridWriter, FirstBlockEndsWithTheDeliveredCountOrKeepsTheUnknownOneWhenReadBackFails) {
  // This is 133077 frames. The blocks written below hold 4099 frames each, so the total is no
  // multiple of the block size and the last delivery is a partial one.
  const std::size_t frames = 3 * 44100 + 777;
  const std::vector<uint8_t> pcm = signal(frames, 2, 2);
  for (const bool reads_fail : {false, true}) {
    SCOPED_TRACE(reads_fail ? "read-back fails" : "read-back works");
    host = &memory_host::reset();
    // Set after the reset, which hands out a new host.
    host->fail_reads = reads_fail;
    ASSERT_EQ(open(), 0);
    write(pcm, 4096 * 4 + 12);
    output_table.out_close(&fixture.output);
    EXPECT_EQ(fixture.output.module_data, nullptr);
    EXPECT_EQ(host->closes, 1);
    const std::vector<uint8_t>& file = host->file("SONG.WV");
    EXPECT_GT(test::block_count(file), 10);
    // The total is known only at the close, where the first block is read back, given the count
    // and rewritten. If the read fails, the block keeps the unknown mark, and the file must still
    // verify and decode to the same bytes.
    EXPECT_EQ(test::first_block_total(file), reads_fail ? 0xFFFFFFFFu : frames);
    const test::fs::path path = song();
    EXPECT_EQ(test::wv_verify_failure(path), "");
    EXPECT_EQ(decoded_data(path), pcm);
  }
}

TEST_F(HybridWriter, WriteThatFailsOrComesBackShortLatchesAndNoLaterBlockReachesTheFile) {
  const std::vector<uint8_t> pcm = signal(3 * 44100, 2, 2);
  const struct {
    const char* name;
    // Counted from zero, so 2 makes the third write fail.
    int failing_call;
    int keeps;  // bytes the failing call takes; -1: one less than asked
    // All write calls including those of the close. 1 means that nothing followed the failing
    // first block; 4 is three blocks, the third one failing, plus the rewrite of the first with
    // its count.
    int writes_after_close;
  } cases[] = {
      {"first block refused", 0, 0, 1},
      {"first block short", 0, -1, 1},  // and never read back or rewritten
      {"third block refused", 2, 0, 4},  // the whole first block still gets its count
      {"third block short", 2, 100, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host = &memory_host::reset();
    host->short_write_call = c.failing_call;
    host->short_write_keeps = c.keeps;
    ASSERT_EQ(open(), 0);
    // The whole signal is still delivered after the failure, about 32 blocks' worth, which is what
    // shows that the error latches.
    write(pcm, 4096 * 4);
    // Taken before the close, which may add the rewrite of the first block. Up to here only the
    // calls through the failing one may have happened.
    const int writes_before_close = host->write_calls;
    output_table.out_close(&fixture.output);
    EXPECT_EQ(writes_before_close, c.failing_call + 1);
    EXPECT_EQ(host->write_calls, c.writes_after_close);
    EXPECT_TRUE(host->messages.empty());
  }
}

TEST_F(HybridWriter, SamplesAreCountedByTheLibrarysWidthInWholeFrames) {
  // The frame size must follow from format and bits, not from the stated byte count. Stereo 24-bit
  // frames are 6 bytes, while the stated 1 byte would make them 2 and triple the count.
  const struct {
    const char* name;
    uint32_t format;
    uint8_t bits;
    uint8_t bytes_per_sample;  // what the aui says
    int width;                 // what the samples are
    std::size_t tail;          // bytes of a frame cut short at the end of every block
  } cases[] = {
      {"float without a byte count", SAMPLE_FORMAT_FLOAT, 16, 0, 0, 0},
      {"24-bit said to be 1 byte", SAMPLE_FORMAT_INTEGER, 24, 1, 3, 0},
      {"16-bit with a torn frame", SAMPLE_FORMAT_INTEGER, 16, 2, 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host = &memory_host::reset();
    // All four fields are set again in each case because opening may change them: a float file
    // comes back with bits_per_sample 1.
    fixture.output.sample_format = c.format;
    fixture.output.bits_per_sample = c.bits;
    fixture.output.bytes_per_sample = c.bytes_per_sample;
    fixture.output.channels = 2;
    ASSERT_EQ(open(), 0);
    if (c.format == SAMPLE_FORMAT_FLOAT) {
      EXPECT_EQ(fixture.output.bits_per_sample, 1) << "floats at full scale 1.0";
    }
    const std::size_t frame = 2 * static_cast<std::size_t>(c.width == 0 ? 4 : c.width);
    // 20000 frames are exactly 20 blocks of 1000, so the slices below never reach past the end of
    // the signal.
    const std::vector<uint8_t> pcm = signal(20000, 2, c.width);
    std::vector<uint8_t> whole;
    for (std::size_t at = 0; at < pcm.size(); at += 1000 * frame) {
      // Each block is its own allocation, so the sanitizer sees any read past its end.
      std::vector<uint8_t> block(pcm.begin() + static_cast<std::ptrdiff_t>(at),
                                 pcm.begin() + static_cast<std::ptrdiff_t>(at + 1000 * frame));
      whole.insert(whole.end(), block.begin(), block.end());
      // The torn bytes are added after the copy into whole, so they are not expected back. A
      // 16-bit block is then 4003 bytes, of which 4000 count; the other 3 must be dropped, not
      // carried into the next block.
      block.resize(block.size() + c.tail, 0xEE);
      output_table.out_write(&fixture.output, block.data(), static_cast<uint32_t>(block.size()));
    }
    output_table.out_close(&fixture.output);
    EXPECT_EQ(test::first_block_total(host->file("SONG.WV")), 20000u);
    const test::fs::path path = song();
    EXPECT_EQ(test::wv_verify_failure(path), "");
    EXPECT_EQ(decoded_data(path), whole);
  }
}

TEST_F(HybridWriter, StoredMd5IsTheMd5OfTheBytesHandedToOutWrite) {
  const struct {
    const char* name;
    uint32_t format;
    uint8_t bits;
    uint8_t channels;
    int width;
  } cases[] = {{"8-bit mono", SAMPLE_FORMAT_INTEGER, 8, 1, 1}, {"float 6 channels", SAMPLE_FORMAT_FLOAT, 1, 6, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host = &memory_host::reset();
    fixture.output.sample_format = c.format;
    fixture.output.bits_per_sample = c.bits;
    fixture.output.bytes_per_sample = static_cast<uint8_t>(c.width == 0 ? 4 : c.width);
    fixture.output.channels = c.channels;
    // The switch as the player stores it, for this process's writer only.
    const int32_t kept_flags = wv_flags;
    wv_flags |= WV_FLAG_MD5;
    ASSERT_EQ(open(), 0);
    // Restored before any sample is written, so the test relies on the writer taking the switch at
    // the open.
    wv_flags = kept_flags;
    const std::vector<uint8_t> pcm = signal(30011, c.channels, c.width);
    write(pcm, 5000 * fixture.output.bytes_per_sample * c.channels);
    output_table.out_close(&fixture.output);
    const test::fs::path path = song();
    EXPECT_EQ(test::wv_verify_failure(path, true), "");
    // The raw bytes go to md5sum without a WAV header. For 8-bit audio these are the unsigned
    // bytes as delivered, not the signed samples that the library packs.
    ASSERT_TRUE(test::write_file(dir / "handed.raw", pcm));
    const std::vector<std::string> info = test::wv_info(path);
    ASSERT_GT(info.size(), 6u);
    EXPECT_EQ(info[6], test::md5_hex(dir / "handed.raw"));
  }
}

}  // namespace
}  // namespace zintaro::hybrid
