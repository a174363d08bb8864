// The base of the writers' round-trip tests: each test runs zhost convert in a folder of its own
// and measures the files with sox.
#ifndef ZINTARO_TESTS_WRITER_CONVERT_FOLDER_H
#define ZINTARO_TESTS_WRITER_CONVERT_FOLDER_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/shell_files.h"
#include "writer/test_folder.h"

namespace zintaro::test {

class convert_folder_test : public ::testing::Test {
 protected:
  void SetUp() override { dir = test_folder("roundtrip"); }
  // Runs a shell command inside the test's folder.
  test_support::command_result in_dir(const std::string& command) {
    return test_support::run_command("cd '" + dir.string() + "' && " + command);
  }
  // The tests write the same output again and again: each run replaces the last (--force).
  test_support::command_result convert(const std::string& arguments) {
    return in_dir(std::string(ZINTARO_ZHOST) + " convert --force --plugins " + ZINTARO_PLUGIN_DIR + " " + arguments);
  }
  void make_wav(const std::string& name, const std::string& sox_format, double seconds,
                const std::string& signal = "sine 440 sine 660 pinknoise") {
    const auto made = in_dir("sox -n " + sox_format + " " + name + " synth " + std::to_string(seconds) + " " + signal);
    ASSERT_EQ(made.status, 0) << made.output;
  }
  long sample_frames(const std::string& name) {
    const auto counted = in_dir("soxi -s " + name);
    return counted.status == 0 ? std::stol(counted.output) : -1;
  }
  // RMS amplitude that `sox INPUTS -n EFFECTS stat` reports.
  double rms_amplitude(const std::string& sox_inputs, const std::string& effects = "") {
    const auto measured = in_dir("sox " + sox_inputs + " -n " + effects + " stat");
    const std::size_t at = measured.output.find("RMS     amplitude:");
    return at == std::string::npos ? -1.0 : std::strtod(measured.output.c_str() + at + 18, nullptr);
  }

  std::filesystem::path dir;
};

}  // namespace zintaro::test

#endif
