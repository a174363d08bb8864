// The stand-in's services as a plug-in meets them: DOS paths, real files behind the file
// slots, and the refusal to create a file over one being read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "services/file_services.h"
#include "services/path_translation.h"
#include "services/service_table.h"

namespace {

namespace fs = std::filesystem;
using namespace zhost;

// Exercises the host services through the same function table a plug-in receives. The path cases
// convert in both directions. The file tests share a fixture that moves into a temporary
// directory, so that short relative DOS names reach real files, and they cover normal use,
// failures and the protection of the registered input file. The last test covers messages and the
// display hook counter.
TEST(PathTranslation, SlashesTurnBothWays) {
  struct {
    const char* host;
    const char* dos;
  } cases[] = {
      {"/tmp/music/song.mp3", "\\tmp\\music\\song.mp3"},
      {"song.mp3", "song.mp3"},
      {"./a/b", ".\\a\\b"},
      {"", ""},
      {"dir/", "dir\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dos_path_from_host(c.host), c.dos);
    EXPECT_EQ(host_path_from_dos(c.dos), c.host);
  }
}

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    directory = fs::temp_directory_path() / ("zhost_files_" + std::to_string(::getpid()));
    fs::create_directories(directory / "sub");
    // The current directory belongs to the whole process, so the old one is saved here and
    // restored in TearDown before the temporary directory is deleted.
    previous = fs::current_path();
    fs::current_path(directory);
  }
  void TearDown() override {
    // The registration is kept outside the fixture. Left in place, it would carry over into the
    // next test.
    forget_input_files();
    fs::current_path(previous);
    fs::remove_all(directory);
  }
  static void write_file(const fs::path& path, const std::string& content) { std::ofstream(path) << content; }
  static std::string read_file(const fs::path& path) {
    std::ifstream stream(path);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
  }
  const host_service_table& services = *host_services();
  fs::path directory, previous;
};

TEST_F(Files, CreateModeGivesAnEmptyFileThatReadsWritesSeeksAndTells) {
  write_file("sub/OLD.BIN", "previous content");
  const host_handle handle = services.host_file_open("sub\\OLD.BIN", OUTPUT_OPEN_MODE);
  ASSERT_NE(handle, 0);
  EXPECT_EQ(services.host_file_tell(handle), 0);
  EXPECT_EQ(services.host_file_write(handle, "0123456789", 10), 10);
  EXPECT_EQ(services.host_file_seek(handle, 0, HOST_SEEK_END), 0);
  EXPECT_EQ(services.host_file_tell(handle), 10);  // the size, as the MP3 writer measures it
  EXPECT_EQ(services.host_file_seek(handle, 2, HOST_SEEK_SET), 0);
  EXPECT_EQ(services.host_file_write(handle, "ab", 2), 2);
  // Three bytes before the end of 10 is position 7, so the read of 8 bytes gets just the last 3.
  // The zeroed buffer supplies the terminator for the string comparison.
  EXPECT_EQ(services.host_file_seek(handle, -3, HOST_SEEK_END), 0);
  char back[8] = {};
  EXPECT_EQ(services.host_file_read(handle, back, 8), 3);
  EXPECT_STREQ(back, "789");
  // 7 is not one of the seek origins, and the call must fail.
  EXPECT_EQ(services.host_file_seek(handle, 0, 7), -1);
  services.host_file_close(handle);
  // The 16 old bytes are gone because the open emptied the file, and the second write replaced
  // positions 2 and 3.
  EXPECT_EQ(read_file("sub/OLD.BIN"), "01ab456789");
  EXPECT_EQ(open_host_files(), 0u);
}

TEST_F(Files, FailuresGiveHandleZeroAndHarmlessResults) {
  EXPECT_EQ(services.host_file_open("no\\such\\dir\\X.MP3", OUTPUT_OPEN_MODE), 0);
  EXPECT_EQ(services.host_file_open("", OUTPUT_OPEN_MODE), 0);
  EXPECT_EQ(services.host_file_open(nullptr, OUTPUT_OPEN_MODE), 0);
  EXPECT_EQ(services.host_file_open("missing.bin", 0x200), 0);
  char byte;
  // No file was opened as 77. Reads and writes answer 0 bytes, while seek and tell answer -1,
  // because 0 would mean success or the start of a file.
  EXPECT_EQ(services.host_file_read(77, &byte, 1), 0);
  EXPECT_EQ(services.host_file_write(77, "x", 1), 0);
  EXPECT_EQ(services.host_file_seek(77, 0, HOST_SEEK_SET), -1);
  EXPECT_EQ(services.host_file_tell(77), -1);
  services.host_file_close(77);
}

// However the writer names the file, it never truncates the source the player is reading.
TEST_F(Files, CreateRefusesEveryNameOfTheInputFile) {
  write_file("SONG.OGG", "source audio");
  // A hard link is a second name for the same file with no trace of the first in its path, so
  // comparing paths is not enough to recognise it.
  fs::create_hard_link("SONG.OGG", "sub/LINK.OGG");
  ASSERT_TRUE(register_input_file("SONG.OGG"));
  const std::string full = dos_path_from_host((directory / "SONG.OGG").string());
  for (const std::string name : {"SONG.OGG", ".\\SONG.OGG", full.c_str(), "sub\\..\\SONG.OGG", "sub\\LINK.OGG"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(services.host_file_open(name.c_str(), OUTPUT_OPEN_MODE), 0);
  }
  // The refusal must come before the file is opened for writing, or the content would already be
  // gone.
  EXPECT_EQ(read_file("SONG.OGG"), "source audio");
  const host_handle other = services.host_file_open("SONG2.OGG", OUTPUT_OPEN_MODE);  // any other name is fine
  EXPECT_NE(other, 0);
  services.host_file_close(other);
  forget_input_files();
  const host_handle after = services.host_file_open("SONG.OGG", OUTPUT_OPEN_MODE);
  EXPECT_NE(after, 0);
  services.host_file_close(after);
}

TEST(Messages, OneLineEachAndCapturable) {
  message_capture capture;
  host_services()->host_message("first line");
  host_services()->host_message("");
  // An empty message still counts as a line.
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{"first line", ""}));
  // The counter runs on for the whole process, so the test compares the difference and not an
  // absolute value.
  const unsigned before = display_hook_calls();
  host_services()->host_display_hook();
  host_services()->host_display_hook();
  EXPECT_EQ(display_hook_calls(), before + 2);
}

}  // namespace
