// A folder of the running test's own, under the current one: AREA/SUITE.NAME, made empty.
#ifndef ZINTARO_TESTS_WRITER_TEST_FOLDER_H
#define ZINTARO_TESTS_WRITER_TEST_FOLDER_H

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace zintaro::test {

inline std::filesystem::path test_folder(const std::string& area) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path dir = std::filesystem::absolute(
      std::filesystem::path(area) / (std::string(info->test_suite_name()) + "." + info->name()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace zintaro::test

#endif
