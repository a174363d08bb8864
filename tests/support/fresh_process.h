// Option variables live for a deliverable's life, so a test that sets them runs its scenario in
// a process of its own; the scenario returns an empty text or what went wrong.
#ifndef ZINTARO_TESTS_SUPPORT_FRESH_PROCESS_H
#define ZINTARO_TESTS_SUPPORT_FRESH_PROCESS_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace test_support {

template <class Scenario>
void in_fresh_process(Scenario scenario) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::string failure = scenario();
        if (!failure.empty()) std::fputs(failure.c_str(), stderr);
        std::_Exit(failure.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace test_support

#endif
