// The offsets themselves are checked at compile time (layout_checks.h, 32-bit build); these
// tests pin what the 64-bit build must keep: the service table indexed by pointer-sized word.
#include <gtest/gtest.h>

#include <cstddef>

#include "boundary/layout_checks.h"

namespace {

TEST(BoundaryLayout, ServiceTableSlotsKeepTheirWordIndex) {
  constexpr std::size_t word = sizeof(void*);
  EXPECT_EQ(offsetof(host_service_table, host_file_open), 42 * word);
  EXPECT_EQ(offsetof(host_service_table, host_file_tell), 47 * word);
  EXPECT_EQ(offsetof(host_service_table, host_message), 94 * word);
  EXPECT_EQ(offsetof(host_service_table, host_display_hook), 112 * word);
}

TEST(BoundaryLayout, RecordsOfFixedSizeOn32Bit) {
  if (sizeof(void*) != 4) GTEST_SKIP() << "sizes are fixed for the 32-bit build";
  EXPECT_EQ(sizeof(module_entry), 20u);
  EXPECT_EQ(sizeof(option_row), 20u);
  EXPECT_EQ(sizeof(codec_entry), 8u);
  EXPECT_EQ(sizeof(output_module_table), 72u);
  EXPECT_EQ(sizeof(mixer_module_table), 52u);
  EXPECT_EQ(sizeof(display_module_table), 24u);
}

}  // namespace
