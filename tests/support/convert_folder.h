// A folder of its own for each test that runs zhost convert: the writers create their files in
// the current folder, so every command runs inside it.
#ifndef ZINTARO_TESTS_SUPPORT_CONVERT_FOLDER_H
#define ZINTARO_TESTS_SUPPORT_CONVERT_FOLDER_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/shell_files.h"

namespace test_support {

class convert_folder_test : public ::testing::Test {
 protected:
  // roundtrip/SUITE.NAME below the test's working folder, made empty.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::absolute(std::filesystem::path("roundtrip") /
                                    (std::string(info->test_suite_name()) + "." + info->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  // Runs a shell command inside the test's folder.
  command_result in_dir(const std::string& command) { return run_command("cd " + quoted(dir.string()) + " && " + command); }
  // zhost convert with the build's plug-ins, inside the folder.
  command_result convert(const std::string& arguments) {
    return in_dir(std::string(ZINTARO_ZHOST) + " convert --plugins " + ZINTARO_PLUGIN_DIR + " " + arguments);
  }
  // RMS amplitude that `sox INPUTS -n EFFECTS stat` reports; -1 when it reports none.
  double rms_amplitude(const std::string& sox_inputs, const std::string& effects = "") {
    const auto measured = in_dir("sox " + sox_inputs + " -n " + effects + " stat");
    const std::size_t at = measured.output.find("RMS     amplitude:");
    return at == std::string::npos ? -1.0 : std::strtod(measured.output.c_str() + at + 18, nullptr);
  }

  std::filesystem::path dir;
};

}  // namespace test_support

#endif
