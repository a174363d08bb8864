// A scenario run in a process of its own, for state that lives as long as a loaded deliverable
// (a writer's option variables): the scenario returns an empty text or what went wrong.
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
