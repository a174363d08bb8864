// The shared open steps, reopen order, clear and usage framing, against an in-memory player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boundary/plugin_entry.h"
#include "common/writer_help.h"
#include "common/writer_name.h"
#include "common/writer_open.h"
#include "writer/memory_host.h"

namespace zintaro {
namespace {

const writer_identity identity = {".OGG", "w: no pei", "w: cannot open", "w: headers failed"};

class WriterGlue : public ::testing::Test {
 protected:
  // Installs the services anew for each test, which also undoes the null pointer that the last
  // test leaves behind.
  void SetUp() override {
    host = &test::memory_host::reset();
    plugin::services = test::memory_services();
  }
  test::memory_host* host = nullptr;
  test::writer_fixture fixture;
};

TEST_F(WriterGlue, OutputNameIsTheSourceStemWithTheExtensionAndNoDirectory) {
  // Only the last dot starts the extension, so "TRACK.01" survives, and a dot in a directory name
  // does not count. A drive prefix is removed like a directory. "C:\X\SONG.OGG" is accepted
  // although its stem gives the same file name, because the whole path differs.
  const struct {
    const char* source;
    const char* created;
  } cases[] = {
      {"C:\\MUSIC\\SONG.WAV", "SONG.OGG"}, {"TRACK.01.WAV", "TRACK.01.OGG"}, {"NAME", "NAME.OGG"},
      {"C:NAME.EXT", "NAME.OGG"},          {"\\DIR.X\\FILE", "FILE.OGG"},    {"C:\\X\\SONG.OGG", "SONG.OGG"},
  };
  for (const auto& c : cases) {
    // Drops the names of the previous case; host still points at the same object afterwards.
    test::memory_host::reset();
    fixture.set_source(c.source);
    EXPECT_NE(writer_create_output(&fixture.output, identity), 0) << c.source;
    ASSERT_EQ(host->opened_names, std::vector<std::string>{c.created}) << c.source;
    EXPECT_TRUE(host->messages.empty());
  }
}

// With no directory in the source, the created name would be the source itself. The comparison
// ignores case, and the refusal comes before an open is attempted.
TEST_F(WriterGlue, NameEqualToTheWholeSourcePathIsRefusedWithoutAskingThePlayer) {
  for (const char* source : {"SONG.OGG", "song.ogg", "Song.Ogg"}) {
    test::memory_host::reset();
    fixture.set_source(source);
    EXPECT_EQ(writer_create_output(&fixture.output, identity), 0) << source;
    EXPECT_TRUE(host->opened_names.empty()) << source;
    EXPECT_EQ(host->messages, std::vector<std::string>{"w: cannot open"});
  }
}

TEST_F(WriterGlue, NameThatDoesNotFitItsBufferIsRefusedNeverCut) {
  // 295 characters and ".OGG" fill the 300 bytes with the terminator; one more does not fit.
  const std::string fitting(WRITER_NAME_BYTES - 5, 'A');
  fixture.set_source("C:\\" + fitting + ".WAV");
  EXPECT_NE(writer_create_output(&fixture.output, identity), 0);
  ASSERT_EQ(host->opened_names.size(), 1u);
  EXPECT_EQ(host->opened_names[0], fitting + ".OGG");

  test::memory_host::reset();
  // The extra letter makes 296 + 4 characters and a terminator, 301 bytes for a buffer of 300.
  fixture.set_source("C:\\" + fitting + "B.WAV");
  EXPECT_EQ(writer_create_output(&fixture.output, identity), 0);
  EXPECT_TRUE(host->opened_names.empty());
  EXPECT_EQ(host->messages, std::vector<std::string>{"w: cannot open"});

  writer_name name;
  EXPECT_FALSE(name.assign(std::string(WRITER_NAME_BYTES, 'x').c_str()));
  // A refused name leaves null and not a shortened text, and the object can be assigned again.
  EXPECT_EQ(name.text(), nullptr);
  EXPECT_TRUE(name.assign("ok"));
  EXPECT_STREQ(name.text(), "ok");
}

TEST_F(WriterGlue, PlayerThatMakesNoFileGivesTheCannotOpenLine) {
  host->refuse_open = true;
  // Starts at a value that no open here returns, so the 0 expected below must have been stored by
  // the failing call.
  host_handle handle = 77;
  EXPECT_EQ(writer_open_output(&fixture.output, identity, &handle, nullptr, nullptr), -1);
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(host->messages, std::vector<std::string>{"w: cannot open"});
}

TEST_F(WriterGlue, HeadersRunOnTheStoredHandleAndTheirFailureIsReportedOnce) {
  // Carries the address of the caller's handle into the callback, which copies what is stored
  // there at that moment. This tells a handle stored before the headers run from one stored after
  // them.
  struct probe {
    host_handle* handle;
    host_handle seen;
  } seen{nullptr, 0};
  host_handle handle = 0;
  seen.handle = &handle;
  // Captures nothing, so it converts to a plain function pointer; its data has to come through
  // context.
  const auto failing = [](void* context) -> int32_t {
    auto* p = static_cast<probe*>(context);
    p->seen = *p->handle;
    return -7;
  };
  EXPECT_EQ(writer_open_output(&fixture.output, identity, &handle, failing, &seen), -7);
  // The handle stays set after the header failure, so the caller can still close the file.
  EXPECT_NE(handle, 0);
  EXPECT_EQ(seen.seen, handle);
  EXPECT_EQ(host->messages, std::vector<std::string>{"w: headers failed"});
}

TEST_F(WriterGlue, MissingEntryShowsTheWritersLine) {
  fixture.output.entry = nullptr;
  EXPECT_FALSE(writer_has_entry(&fixture.output, identity));
  EXPECT_EQ(host->messages, std::vector<std::string>{"w: no pei"});
}

// At namespace scope because the recording functions receive only an aui pointer and have no other
// place to log to. Each case has to clear the list and set open_result first.
std::vector<std::string> reopen_calls;
int32_t open_result = 0;
void record_close(aui*) { reopen_calls.push_back("close"); }
void record_cleanup(aui*) { reopen_calls.push_back("cleanup"); }
int32_t record_open(aui*) {
  reopen_calls.push_back("open");
  return open_result;
}

// Any result but 0 counts as failure, the positive 5 as well as -1, and is returned unchanged
// after the cleanup.
TEST_F(WriterGlue, ReopenClosesOpensAndOnFailureRunsTheFailureClose) {
  const struct {
    int32_t open;
    std::vector<std::string> calls;
  } cases[] = {{0, {"close", "open"}}, {-1, {"close", "open", "cleanup"}}, {5, {"close", "open", "cleanup"}}};
  for (const auto& c : cases) {
    reopen_calls.clear();
    open_result = c.open;
    EXPECT_EQ(writer_reopen(&fixture.output, record_close, record_open, record_cleanup), c.open);
    EXPECT_EQ(reopen_calls, c.calls);
  }
}

// The new state must be reachable through module_data as soon as it is created and must start
// zeroed; freeing it also clears the pointer, so no stale address remains.
TEST_F(WriterGlue, StateIsStoredAtOnceAndFreedToNull) {
  struct state {
    int a;
    char b[40];
  };
  state* s = writer_state_create<state>(&fixture.output);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(fixture.output.module_data, s);
  EXPECT_EQ(s->a, 0);
  writer_state_free(&fixture.output);
  EXPECT_EQ(fixture.output.module_data, nullptr);
}

TEST_F(WriterGlue, ClearZeroesOnlyTheClearFields) {
  aui& a = fixture.output;
  a.clear_word_0 = a.clear_word_1 = 0xFFFF;
  a.clear_byte_0 = a.clear_byte_1 = a.clear_byte_2 = 0xFF;
  // Only the address matters: the clear has to leave module_data pointing here.
  int marker = 0;
  a.module_data = &marker;
  EXPECT_EQ(writer_clear(&a), 1);
  // The combined value is 0 only if each of the five fields is 0.
  EXPECT_EQ(a.clear_word_0 | a.clear_word_1 | a.clear_byte_0 | a.clear_byte_1 | a.clear_byte_2, 0);
  EXPECT_EQ(a.module_data, &marker);
  EXPECT_EQ(a.sample_rate, 44100u);
}

TEST_F(WriterGlue, HelpIsFramedByDashLines) {
  // The null pointer ends the list, while the empty string is a real entry and comes out as a
  // blank line.
  const char* const lines[] = {" -x : one", "", "note", nullptr};
  writer_help({66, "T : title", lines});
  const std::string dashes(66, '-');
  EXPECT_EQ(host->messages, (std::vector<std::string>{dashes, "T : title", "",
                                                      "Available options (use in the command line of Zintaro):",
                                                      " -x : one", "", "note", dashes}));
}

// The null services pointer must be noticed before the first host call, giving the same 0 as a
// refused open.
TEST_F(WriterGlue, WithoutServicesNothingOpensAndNothingCrashes) {
  plugin::services = nullptr;
  EXPECT_EQ(writer_create_output(&fixture.output, identity), 0);
}

}  // namespace
}  // namespace zintaro
