// The infile road of the stand-in: the player's file callbacks over real files, and one file
// through an infile module in the player's calling order, checked with a scripted module that
// records what it is handed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "decode_road/infile_files.h"
#include "decode_road/infile_stream.h"
#include "support/shell_files.h"

namespace {

namespace fs = std::filesystem;
using namespace zhost;

// Checks the player's file callbacks and the infile driver against a real file of ten digits. One
// group of tests calls the callback table directly. The other runs infile_stream over a scripted
// module, whose functions open that file through the same callbacks, act on the settings in the
// global scripted and record there what they were handed. Because that global outlives a test, a
// test sets it afresh before each new stream.
class InfileRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's directory.
    directory = fs::temp_directory_path() / ("zhost_infile_" + std::to_string(::getpid()));
    fs::create_directories(directory);
    path = (directory / "song.xyz").string();
    // Each byte is the digit of its own offset, so the text a read returns shows where it began:
    // "789" can only come from offset 7.
    test_support::write_file(path, {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'});
  }
  void TearDown() override { fs::remove_all(directory); }
  fs::path directory;
  std::string path;
};

TEST_F(InfileRoad, CallbacksOpenReadSeekMeasureAndCloseARealFile) {
  const filecb_table& files = *infile_callbacks();
  infile_file file;
  std::string dos = path;
  // The callback is handed a path with backslashes and still has to reach the real file.
  std::replace(dos.begin(), dos.end(), '/', '\\');
  ASSERT_NE(files.filecb_open(handle_of(file), dos.c_str(), FILECB_OPEN_MODE, 0), 0);
  // filecb_open answers 0 for a failure. The refused second open must leave the first one working
  // and uncounted, as the reads below and opens == 1 show.
  EXPECT_EQ(files.filecb_open(handle_of(file), dos.c_str(), FILECB_OPEN_MODE, 0), 0) << "already open";
  EXPECT_EQ(files.filecb_length(handle_of(file)), 10);
  char bytes[16] = {};
  EXPECT_EQ(files.filecb_read(handle_of(file), bytes, 4), 4);
  EXPECT_EQ(std::string(bytes, 4), "0123");
  // The last argument, 0, measures from the start of the file. The read before left the position
  // at 4, so a relative seek would land at 11, past the end, and not at 7 with 3 bytes left.
  EXPECT_EQ(files.filecb_seek(handle_of(file), 7, 0), 0);
  EXPECT_EQ(files.filecb_read(handle_of(file), bytes, 16), 3) << "a short read at the end";
  EXPECT_EQ(std::string(bytes, 3), "789");
  EXPECT_EQ(files.filecb_read(handle_of(file), bytes, 16), 0);
  EXPECT_LT(files.filecb_seek(handle_of(file), -1, 0), 0);
  files.filecb_close(handle_of(file));
  EXPECT_FALSE(file.is_open());
  EXPECT_EQ(file.opens, 1u);
  EXPECT_EQ(file.closes, 1u);
  // A closed handle may still be passed in: the read gives 0, as at the end of a file, and the
  // length gives -1, so it can't be mistaken for an empty file.
  EXPECT_EQ(files.filecb_read(handle_of(file), bytes, 4), 0) << "closed";
  EXPECT_EQ(files.filecb_length(handle_of(file)), -1);

  infile_file missing;
  EXPECT_EQ(files.filecb_open(handle_of(missing), (path + ".none").c_str(), FILECB_OPEN_MODE, 0), 0);
  EXPECT_EQ(files.filecb_open(handle_of(missing), "", FILECB_OPEN_MODE, 0), 0);
}

TEST_F(InfileRoad, UnusedCallbackSlotsTrap) {
  const filecb_table& files = *infile_callbacks();
  for (const void* slot : {files.reserved_0c, files.reserved_14}) {
    ASSERT_NE(slot, nullptr);
    // The death test makes the call in a child process, so the trap ends that child and not the
    // test run, and the pattern is matched against what the child wrote to stderr.
    EXPECT_DEATH(reinterpret_cast<void (*)()>(const_cast<void*>(slot))(), "never offers");
  }
}

// What the scripted module saw and what it is told to do.
struct script {
  // Returned only after the file is open and info is filled in, so a refusal set here still leaves
  // a handle for in_close to deal with.
  int32_t open_result = MODULE_OK;
  bool close_file = true;
  bool overrun = false;  // write one byte past pcm_block
  // Blocks in_read still gives before it reports no data. A test that finds it unchanged knows
  // that in_read was not called.
  int reads_left = 2;
  // seen
  bool callback_set = false, links_set = false, state_null = false;
  uint32_t pcm_block = 0;
  std::string name;
  int opens = 0, closes = 0, applies = 0;
  // -99 stands for "in_seek was never called"; the tests ask for no such position.
  int32_t seek_frame = -99, seek_total = -99;
} scripted;

int32_t scripted_open(const filecb_table* files, filecb_handle handle, const char* name, infile_info* info, uint32_t) {
  ++scripted.opens;
  // The links, the null module_data and the block size are recorded before the module writes
  // anything, so they show what the driver prepared.
  scripted.callback_set = info->tag_callback != nullptr;
  scripted.links_set = info->audio != nullptr && info->stream != nullptr;
  scripted.state_null = info->module_data == nullptr;
  scripted.pcm_block = info->audio->pcm_block;
  scripted.name = name;
  if (files->filecb_open(handle, name, FILECB_OPEN_MODE, 0) == 0) return MODULE_ERR_OPEN;
  info->file_size = files->filecb_length(handle);
  // The only length in time the module gives; in_seek later sees it as total_frames.
  info->play_time_ms = 5000;
  info->format_text = "TEST";
  info->audio->sample_rate = 8000;
  info->audio->channels = info->audio->out_channels = 1;
  info->audio->bits_per_sample = 16;
  return scripted.open_result;
}
void scripted_close(const filecb_table* files, filecb_handle handle, infile_info*) {
  ++scripted.closes;
  if (scripted.close_file) files->filecb_close(handle);
}
int32_t scripted_read(const filecb_table*, filecb_handle, infile_info* info) {
  // This path leaves pcm_count alone, so the 0 bytes expected at the end depend on the driver not
  // counting the previous block again.
  if (scripted.reads_left-- <= 0) return MODULE_ERR_NO_DATA;
  const uint32_t bytes = info->audio->pcm_block + (scripted.overrun ? 1 : 0);
  std::memset(info->audio->pcm_buffer, 0x11, bytes);
  // Counts 16-bit samples: a block of 64 bytes gives 32. The count stays 32 in an overrun too, so
  // only the 65th byte written can give the overrun away.
  info->audio->pcm_count = info->audio->pcm_block / 2;
  return MODULE_OK;
}
int32_t scripted_seek(const filecb_table*, filecb_handle, infile_info* info, int32_t frame) {
  scripted.seek_frame = frame;
  scripted.seek_total = info->total_frames;
  return frame;
}
void scripted_apply(const filecb_table*, filecb_handle, infile_info*) { ++scripted.applies; }
int32_t scripted_tags(const void*, void* context, infile_info* info) {
  int32_t length = -1;
  // The title travels through the callback alone; the return value says nothing about it.
  info->tag_callback(context, TITLE_TAG_CODE, "A Title", &length);
  return 0;
}

const infile_module_table scripted_table = {
    0, nullptr, nullptr, scripted_open, scripted_close, scripted_read, scripted_seek, scripted_apply, scripted_tags,
    nullptr, nullptr, {"XYZ", nullptr},
};

TEST_F(InfileRoad, StreamFollowsThePlayersCallingOrder) {
  scripted = script{};
  {
    // The inner scope ends the stream's life before the checks on opens and closes, since no
    // close() is called here and the destructor has to do it.
    infile_stream stream(scripted_table, path, 64);
    ASSERT_EQ(stream.open(), MODULE_OK);
    EXPECT_TRUE(scripted.callback_set);
    EXPECT_TRUE(scripted.links_set);
    EXPECT_TRUE(scripted.state_null);
    EXPECT_EQ(scripted.pcm_block, 64u);
    EXPECT_EQ(scripted.name.find('/'), std::string::npos) << "the module gets the DOS name: " << scripted.name;
    EXPECT_FALSE(stream.hands_stream());
    EXPECT_EQ(stream.title(), "A Title");
    ASSERT_TRUE(stream.seek_ms(1234));
    EXPECT_EQ(scripted.seek_frame, 1234);
    EXPECT_EQ(scripted.seek_total, 5000) << "total_frames is the play time in ms";
    EXPECT_EQ(scripted.applies, 1);
    infile_step step = stream.read();
    EXPECT_EQ(step.result, MODULE_OK);
    // 32 samples of 2 bytes on one channel make the 64 bytes. The script gives two such blocks, so
    // the third read is the end.
    EXPECT_EQ(step.bytes, 64u);
    stream.read();
    step = stream.read();
    EXPECT_TRUE(step.end);
    EXPECT_EQ(step.bytes, 0u);
  }
  EXPECT_EQ(scripted.opens, 1);
  EXPECT_EQ(scripted.closes, 1) << "the destructor closes once";
}

TEST_F(InfileRoad, CloseFollowsEveryOpenAndFaultsAreCaught) {
  scripted = script{};
  scripted.open_result = MODULE_ERR_REJECTED;
  scripted.close_file = false;
  infile_stream refused(scripted_table, path, 64);
  // The module refuses with the file already open, so in_close is still owed although open()
  // failed.
  EXPECT_EQ(refused.open(), MODULE_ERR_REJECTED);
  EXPECT_TRUE(refused.read().end) << "no in_read after a failed open";
  EXPECT_FALSE(refused.title());
  EXPECT_FALSE(refused.seek_ms(10));
  // The untouched counter and the -99 below prove that read() and seek_ms() were answered without
  // entering the module.
  EXPECT_EQ(scripted.reads_left, 2);
  EXPECT_EQ(scripted.seek_frame, -99);
  refused.close();
  // A second close() must do nothing, or in_close would run twice on the same handle.
  refused.close();
  EXPECT_EQ(scripted.closes, 1);
  ASSERT_EQ(refused.faults().size(), 1u);
  EXPECT_EQ(refused.faults()[0], "in_close left the file open");

  scripted = script{};
  scripted.overrun = true;
  infile_stream overrun(scripted_table, path, 64);
  ASSERT_EQ(overrun.open(), MODULE_OK);
  overrun.read();
  ASSERT_EQ(overrun.faults().size(), 1u);
  EXPECT_EQ(overrun.faults()[0], "the module wrote past pcm_buffer");
}

}  // namespace
