// A test scenario in a process of its own: option variables and once-only conversions live for
// a deliverable's life, so a scenario that changes them must not see another's.
#ifndef ZINTARO_TESTS_SUPPORT_FRESH_PROCESS_H
#define ZINTARO_TESTS_SUPPORT_FRESH_PROCESS_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace test_support {

// The scenario returns an empty text or what went wrong.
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
