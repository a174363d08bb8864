// Hostile modules through zhost decode, loaded the way the player loads them: a cut S3M header
// under valgrind, whose loader reads past the module's bytes into the zeros behind them; files
// whose 32-bit lengths would carry libmodplug's loaders outside the image, refused with the
// module's message; and their sound twins, which still load.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hostile_fixtures.h"
#include "support/shell_files.h"

namespace {

namespace fs = std::filesystem;
using test_support::command_result;
using test_support::quoted;
using test_support::run_command;
using tracker_fixtures::bytes;

class TrackerHostile : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(ZINTARO_PLUGIN_DIR) / "src_tracker.so")) GTEST_SKIP() << "src_tracker is not built";
    directory = fs::temp_directory_path() / ("src_tracker_hostile_" + std::to_string(::getpid()));
    fs::create_directories(directory);
  }
  void TearDown() override { fs::remove_all(directory); }

  std::string write(const std::string& name, const bytes& file) const {
    const std::string path = (directory / name).string();
    EXPECT_TRUE(test_support::write_file(path, file));
    return path;
  }
  // zhost decode of `input` into a WAV, behind `runner` (empty, or valgrind and its options).
  command_result decode(const std::string& input, const std::string& runner = "") const {
    return run_command(runner + " " + quoted(ZINTARO_ZHOST) + " decode --plugins " + quoted(ZINTARO_PLUGIN_DIR) + " " +
                       quoted(input) + " -o " + quoted((directory / "out.wav").string()));
  }

  fs::path directory;
};

// Empty when valgrind can check this build's zhost; otherwise why not.
std::string valgrind_unusable() {
  if (ZINTARO_SANITIZED) return "valgrind cannot run the sanitizer build";
  if (!test_support::tool_available("valgrind")) return "valgrind is not installed";
  const command_result probe = run_command("valgrind -q " + quoted(ZINTARO_ZHOST) + " info --plugins " +
                                           quoted(ZINTARO_PLUGIN_DIR) + " src_tracker");
  if (probe.status != 0) return "valgrind cannot run this build's zhost (a 32-bit one needs the i386 C library's debug symbols)";
  return "";
}

TEST_F(TrackerHostile, ACutS3mHeaderIsReadWithoutAByteOutsideTheImage) {
  const std::string why = valgrind_unusable();
  if (!why.empty()) GTEST_SKIP() << why;
  const command_result r = decode(write("cut.s3m", tracker_fixtures::s3m_cut_header()), "valgrind -q --error-exitcode=99");
  EXPECT_TRUE(r.status == 0 || r.status == 1) << r.output;
  EXPECT_EQ(r.output.find("Invalid read"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("MOD->S3M"), std::string::npos) << r.output;
}

struct hostile_case {
  const char* name;
  bytes (*make)();
};

// Each of these makes libmodplug read far outside the module (the MT2, AMS, second patch and
// package ones crash the 64-bit stand-in when handed to the library), allocate and walk memory
// by a size that the file does not hold (the third patch), or index past the library's channel
// tables (the last patch).
const hostile_case refused[] = {
    {"wrapping-pack.ams", [] { return tracker_fixtures::ams_module(0x00F00000, 0xFFFFFFFF); }},
    {"wrapping-sample.mt2", [] { return tracker_fixtures::mt2_module(tracker_fixtures::mt2_wrapping_length()); }},
    {"cut-header.pat", [] { return tracker_fixtures::gf1_patch({500}, 300); }},
    {"negative-seek.pat", [] { return tracker_fixtures::gf1_patch({0x7FFFFF00, 500}); }},
    {"wave-past-the-end.pat", [] { return tracker_fixtures::gf1_patch({0xC0000000}); }},  // 6 GiB allocated
    {"65-waves.pat", [] { return tracker_fixtures::gf1_patch(std::vector<uint32_t>(65, 16)); }},  // a channel each
    {"far-names.umx", [] { return tracker_fixtures::unreal_package(0x7FFFFFF0); }},
    {"midi-named.mod", tracker_fixtures::midi_file},  // the library tells the kind by content
};

TEST_F(TrackerHostile, FilesWhoseLengthsLeadTheLoaderOutsideTheImageAreRefused) {
  for (const hostile_case& c : refused) {
    SCOPED_TRACE(c.name);
    const command_result r = decode(write(c.name, c.make()));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("in_open returned -10: the module refuses the file"), std::string::npos) << r.output;
  }
}

struct sound_case {
  const char* name;
  bytes (*make)();
  const char* format_text;
};

const sound_case loaded[] = {
    {"packed.ams", [] { return tracker_fixtures::ams_module(1000, 200); }, "MOD->AMS"},
    {"sample.mt2", [] { return tracker_fixtures::mt2_module(1000); }, "MOD->MT2"},
    {"two-waves.pat", [] { return tracker_fixtures::gf1_patch({500, 700}); }, "MOD->???"},
    {"64-waves.pat", [] { return tracker_fixtures::gf1_patch(std::vector<uint32_t>(64, 16)); }, "MOD->???"},
};

TEST_F(TrackerHostile, TheirSoundTwinsStillLoad) {
  for (const sound_case& c : loaded) {
    SCOPED_TRACE(c.name);
    const command_result r = decode(write(c.name, c.make()));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(std::string(c.format_text) + ", 44100 Hz, 2 channels, 16 bits"), std::string::npos) << r.output;
  }
}

}  // namespace
