// "BLACK" loaded the way the player loads it: every start sets display_control to 0 before the
// player's display hook runs and returns 1; frames and close leave the record as it was; a
// second init replaces the kept record; the hook called is the one of the last entry call.
// And zhost visual over it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "boundary/display.h"
#include "loader/plugin_library.h"
#include "services/service_table.h"
#include "support/shell_files.h"

namespace {

using namespace zhost;

// What the hook saw: display_control of the watched record at each call.
const display_info* watched = nullptr;
// One entry per call of the first table's hook. It is file-scope because the hook is a lambda
// without captures, and SetUp clears it because it outlives each fixture.
std::vector<uint32_t> seen_by_hook;
unsigned second_table_calls = 0;

host_service_table recording_services() {
  host_service_table table = make_host_services();
  // A call with no record watched is logged as 0xFFFFFFFF, so it still counts and cannot pass for
  // a cleared word.
  table.host_display_hook = [] { seen_by_hook.push_back(watched ? watched->display_control : 0xFFFFFFFF); };
  return table;
}

class DarkPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    seen_by_hook.clear();
    watched = nullptr;
    std::string error;
    library = plugin_library::load(ZINTARO_PLUGIN_DIR "/scope_dark.so", &error, &services);
    // A fatal failure here leaves SetUp before library is dereferenced, and GoogleTest then skips
    // the test body.
    ASSERT_TRUE(library) << error;
    table = static_cast<const display_module_table*>(library->find(MODULE_TYPE_DISPLAY)->entry->module_table);
  }

  // Declared before library, so it is built first and destroyed last: the table whose address load
  // receives outlives the library.
  host_service_table services = recording_services();
  std::unique_ptr<plugin_library> library;
  const display_module_table* table = nullptr;
};

TEST_F(DarkPlugin, DescriptorOffersTheDisplayModule) {
  EXPECT_TRUE(library->problems().empty());
  // Must stop the test on failure, since modules()[0] is read next.
  ASSERT_EQ(library->modules().size(), 1u);
  const module_entry& entry = *library->modules()[0].entry;
  EXPECT_EQ(entry.module_type, 0x340u);
  EXPECT_EQ(entry.type_version, 0x153u);
  EXPECT_STREQ(entry.module_name, "BLACK");
  EXPECT_TRUE(table->display_init && table->display_close && table->display_start && table->display_stop &&
              table->display_frame);
  EXPECT_EQ(table->display_rate, 20u);
}

TEST_F(DarkPlugin, EveryStartClearsTheControlWordBeforeTheHook) {
  display_info info{};
  watched = &info;
  void* handle = table->display_init(&info);
  ASSERT_NE(handle, nullptr);
  for (uint32_t control : {0x12345678u, 0u, 1u, 0xFFFFFFFFu}) {
    // Set anew before each start, so a start that clears only the first time is caught; the starts
    // follow one another with no stop between.
    info.display_control = control;
    EXPECT_EQ(table->display_start(handle), 1);
    EXPECT_EQ(info.display_control, 0u);
  }
  // Checks order as well as count: a hook run before the clearing would have logged 0x12345678, 0,
  // 1, 0xFFFFFFFF, which the check after each start cannot notice.
  EXPECT_EQ(seen_by_hook, (std::vector<uint32_t>{0, 0, 0, 0}));
  table->display_stop(handle);
  table->display_close(handle);
  // info is about to go out of scope, and the hook must not read through a stale pointer.
  watched = nullptr;
}

TEST_F(DarkPlugin, FrameStopAndCloseLeaveTheRecordAsItWas) {
  display_info info{};
  // A nonzero pattern in every byte makes a stray zeroing of any field visible.
  std::memset(&info, 0x5A, sizeof info);
  void* handle = table->display_init(&info);
  EXPECT_EQ(table->display_start(handle), 1);
  // Set after start has done its own clearing, so another clearing by frame, stop or close would
  // show in the comparison.
  info.display_control = 7;
  display_info before;
  // Copied bytewise because memcmp below also compares padding, which plain assignment need not
  // preserve.
  std::memcpy(&before, &info, sizeof info);
  table->display_frame(handle);
  table->display_stop(handle);
  table->display_frame(handle);
  table->display_close(handle);
  EXPECT_EQ(std::memcmp(&before, &info, sizeof info), 0);
}

TEST_F(DarkPlugin, SecondInitReplacesTheKeptRecord) {
  display_info first{}, second{};
  // Both words start at 9, so the one that turns 0 tells which record start used.
  first.display_control = second.display_control = 9;
  void* handle = table->display_init(&first);
  EXPECT_EQ(table->display_init(&second), handle);  // one instance per deliverable
  EXPECT_EQ(table->display_start(handle), 1);
  EXPECT_EQ(first.display_control, 9u);
  EXPECT_EQ(second.display_control, 0u);
  table->display_close(handle);
}

TEST_F(DarkPlugin, HookOfTheLastEntryCallRuns) {
  host_service_table other = make_host_services();
  other.host_display_hook = [] { ++second_table_calls; };
  EXPECT_EQ(library->enter(&other, host_runtime_block()), library->descriptor());
  display_info info{};
  void* handle = table->display_init(&info);
  EXPECT_EQ(table->display_start(handle), 1);
  EXPECT_EQ(second_table_calls, 1u);
  // The hook given at load logs here, so an empty list shows that it was replaced and not called
  // alongside the new one.
  EXPECT_TRUE(seen_by_hook.empty());
  table->display_close(handle);
}

// zhost visual: one hook call, the control word 0, and the player's screen untouched.
TEST(DarkZhost, RunShowsThePlayersScreenAsItIs) {
  const std::string dump = ::testing::TempDir() + "black.dump";
  const test_support::command_result result =
      test_support::run_command(test_support::quoted(ZINTARO_ZHOST) + " visual --plugins " +
                                test_support::quoted(ZINTARO_PLUGIN_DIR) + " scope_dark --size 40x10 --frames 3 --dump " +
                                test_support::quoted(dump));
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("\"BLACK\" showed 3 frames at 20 per second on a 40x10 screen; display hook calls 1, "
                               "display_control 0x00000000"),
            std::string::npos)
      << result.output;
  const std::vector<uint8_t> bytes = test_support::read_file(dump);
  // 3 frames of 40 x 10 cells at 2 bytes each make 2400 bytes; the loop below indexes on the
  // strength of this.
  ASSERT_EQ(bytes.size(), 3u * 400 * 2);
  for (size_t i = 0; i < bytes.size() / 2; ++i) {
    const unsigned cell = i % 400;
    // Low byte first, and the cell number restarts with each frame: i = 657 is cell 257 of the
    // second frame, bytes 0x01 0x81, word 0x8101.
    ASSERT_EQ(bytes[2 * i] | bytes[2 * i + 1] << 8, 0x8000 | cell) << i;
  }
  std::remove(dump.c_str());
}

}  // namespace
