// The infile module over a file layer of the test's own: open limits, refills, seeks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "coherent_module.h"

namespace {

// A file held in memory behind the player's file functions, counting what the module calls.
struct virtual_file {
  bool exists = true;
  std::vector<uint8_t> bytes;
  size_t position = 0;
  int opens = 0, closes = 0, reads = 0;
  // A negative value makes the seek fail: the call is still recorded in seeks, but position stays
  // where it was.
  int32_t seek_result = 0;
  int32_t read_claims_more = 0;  // a file layer that reports more bytes than it was asked for
  std::vector<int32_t> seeks;
};

// The handle is the address of the virtual_file itself, so each test passes the same object to the
// module that it later inspects.
virtual_file& file_of(filecb_handle handle) { return *static_cast<virtual_file*>(handle); }

// The entries are matched by position: open, close, read, an empty slot, seek, an empty slot,
// size. The lambdas capture nothing, which lets them convert to plain function pointers; their
// state is reached through the handle.
const filecb_table files = {
    [](filecb_handle h, const char*, uint32_t mode, uint32_t zero) -> int32_t {
      EXPECT_EQ(mode, FILECB_OPEN_MODE);
      EXPECT_EQ(zero, 0u);
      ++file_of(h).opens;
      return file_of(h).exists ? 1 : 0;
    },
    [](filecb_handle h) -> int32_t { return ++file_of(h).closes, 0; },
    [](filecb_handle h, void* buffer, uint32_t count) -> int32_t {
      virtual_file& f = file_of(h);
      ++f.reads;
      // The subtraction is unsigned and relies on position never passing the end, which the clamp
      // in the seek function keeps. At the end of the file take is 0.
      const size_t take = std::min<size_t>(count, f.bytes.size() - f.position);
      std::memcpy(buffer, f.bytes.data() + f.position, take);
      f.position += take;
      // The surplus is added after the copy, so the buffer receives just the bytes that exist
      // while the module is told of more.
      return static_cast<int32_t>(take) + f.read_claims_more;
    },
    nullptr,
    [](filecb_handle h, int32_t position, int32_t origin) -> int32_t {
      EXPECT_EQ(origin, 0);
      virtual_file& f = file_of(h);
      f.seeks.push_back(position);
      if (f.seek_result >= 0) f.position = std::min<size_t>(size_t(position), f.bytes.size());
      return f.seek_result;
    },
    nullptr,
    [](filecb_handle h) -> int32_t { return static_cast<int32_t>(file_of(h).bytes.size()); },
};

struct opened_file {
  virtual_file file;
  stream_record stream{};
  infile_info info{};
  // Smaller than the 2500-byte files below, so those need three fills: 1000, 1000 and 500 bytes.
  std::vector<uint8_t> buffer = std::vector<uint8_t>(1000);
  int32_t result;

  // stream points into buffer and info points at stream, so a copied object would still refer to
  // the first one. The open runs here, so a test that changes file or info afterwards affects the
  // later calls, not the open.
  explicit opened_file(size_t size, bool exists = true) {
    file.exists = exists;
    file.bytes.resize(size);
    for (size_t i = 0; i < size; ++i) file.bytes[i] = static_cast<uint8_t>(i * 7);
    stream.buffer = buffer.data();
    stream.buffer_size = static_cast<uint32_t>(buffer.size());
    info.stream = &stream;
    result = coherent_src_table.in_open(&files, &file, "C:\\MOVIE.DTS", &info, 0);
  }
  ~opened_file() { coherent_src_table.in_close(&files, &file, &info); }
};

TEST(Infile, OpenMarksTheStreamOrRefusesWhatIsNoDtsFile) {
  {
    opened_file missing(100, false);
    EXPECT_EQ(missing.result, MODULE_ERR_OPEN);
  }
  {
    // One byte below the smallest accepted size, 16, which is opened further down. The zero read
    // count shows the refusal comes from the size alone.
    opened_file tiny(15);
    EXPECT_EQ(tiny.result, MODULE_ERR_REJECTED);
    EXPECT_EQ(tiny.file.reads, 0);
  }
  opened_file good(16);
  ASSERT_EQ(good.result, MODULE_OK);
  EXPECT_EQ(good.info.file_size, 16);
  EXPECT_EQ(good.stream.stream_mode, 1u);
  EXPECT_EQ(good.stream.stream_flags & 0x03, 0x03);
  EXPECT_EQ(good.stream.codec_id, 0x2001u);
  EXPECT_STREQ(good.info.format_text, "DTS-file");
}

TEST(Infile, CloseClosesTheFileOnceWhateverTheOpenGave) {
  for (const auto& [size, exists] : {std::pair{size_t(100), false}, {size_t(15), true}, {size_t(100), true}}) {
    // Built by hand instead of with opened_file, whose destructor would close the file after the
    // count had been checked.
    virtual_file file;
    file.exists = exists;
    file.bytes.resize(size);
    stream_record stream{};
    infile_info info{};
    info.stream = &stream;
    coherent_src_table.in_open(&files, &file, "A.DTS", &info, 0);
    coherent_src_table.in_close(&files, &file, &info);
    EXPECT_EQ(file.closes, 1) << size << (exists ? " bytes" : " bytes, missing");
  }
}

TEST(Infile, ReadsRefillOnlyAnEmptyStream) {
  opened_file f(2500);
  ASSERT_EQ(f.result, MODULE_OK);
  ASSERT_EQ(coherent_src_table.in_read(&files, &f.file, &f.info), MODULE_OK);
  EXPECT_EQ(f.stream.buffer_fill, 1000u);
  // The buffer still holds 1000 unconsumed bytes, so this call succeeds without reaching the file
  // layer.
  EXPECT_EQ(coherent_src_table.in_read(&files, &f.file, &f.info), MODULE_OK);
  EXPECT_EQ(f.file.reads, 1);
  std::vector<uint32_t> fills;
  while (true) {
    // Zeroing the fill plays the consumer that has used up the buffer. The third refill finds no
    // bytes left, and its result ends the loop.
    f.stream.buffer_fill = 0;
    if (coherent_src_table.in_read(&files, &f.file, &f.info) != MODULE_OK) break;
    fills.push_back(f.stream.buffer_fill);
  }
  EXPECT_EQ(fills, (std::vector<uint32_t>{1000, 500}));
}

TEST(Infile, AReadReportedBeyondTheBufferFillsNoMoreThanTheBuffer) {
  opened_file f(2500);
  ASSERT_EQ(f.result, MODULE_OK);
  f.file.read_claims_more = 5000;
  // The file layer copies 1000 bytes and reports 6000; a fill taken from the report would let a
  // consumer run past the buffer.
  ASSERT_EQ(coherent_src_table.in_read(&files, &f.file, &f.info), MODULE_OK);
  EXPECT_EQ(f.stream.buffer_fill, 1000u);
}

TEST(Infile, SeeksGoToTheRoundedFractionOfTheFile) {
  struct seek_case {
    int32_t file_size, total_frames, frame, position;
  };
  const seek_case cases[] = {
      {1000, 3, 1, 333}, {1000, 3, 2, 667}, {1000, 3, 3, 1000}, {1000, 3, 0, 0},
      // The product leaves 32 bits but the fraction does not.
      {2000000000, 2000000000, 1999999999, 1999999999},
  };
  for (const seek_case& c : cases) {
    opened_file f(16);
    // The size in the record is replaced, not the 16 bytes held in memory. The position is
    // recorded before the file layer clamps it, so large targets stay visible in seeks.
    f.info.file_size = c.file_size;
    f.info.total_frames = c.total_frames;
    EXPECT_EQ(coherent_src_table.in_seek(&files, &f.file, &f.info, c.frame), c.frame);
    ASSERT_EQ(f.file.seeks.size(), 1u);
    EXPECT_EQ(f.file.seeks[0], c.position) << c.file_size << " x " << c.frame << " / " << c.total_frames;
  }
  opened_file f(1000);
  f.info.total_frames = 0;  // no scale: nothing moves
  EXPECT_EQ(coherent_src_table.in_seek(&files, &f.file, &f.info, 5), 5);
  f.info.total_frames = 10;
  EXPECT_EQ(coherent_src_table.in_seek(&files, &f.file, &f.info, 50), 50);  // clamped, not wrapped
  // 1000 * 50 / 10 gives 5000. A single entry also proves that the call with total_frames 0 made
  // no seek.
  EXPECT_EQ(f.file.seeks, (std::vector<int32_t>{5000}));
  f.file.seek_result = -1;
  EXPECT_EQ(coherent_src_table.in_seek(&files, &f.file, &f.info, 1), MODULE_ERR_STREAM);
}

}  // namespace
