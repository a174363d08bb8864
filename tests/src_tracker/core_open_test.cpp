// tracker_open and tracker_close over a virtual file: the size limits, every failing stage,
// the format texts and records, the format text that is not the module's, and the title.
#include <gtest/gtest.h>
#include <libmodplug/modplug.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "libmodplug_leak.h"
#include "module_fixtures.h"
#include "support/shell_files.h"
#include "tracker_player.h"

namespace {

using tracker_test::player;

// This file may be absent; the test that uses it checks for it first and otherwise runs on the
// generated fixtures alone.
const std::string real_it = std::string(ZINTARO_SHARED_DIR) + "/material/modules/biniax-common02.it";

TEST(TrackerOpen, SizeLimitsAreCheckedBeforeTheOneRead) {
  // Each limit is tried from both sides: 3 and 16000001 fall just outside and must cause no read,
  // 4 and 16000000 fall just inside and cause one.
  const struct {
    int32_t length;
    unsigned reads;
  } cases[] = {{3, 0}, {16000001, 0}, {4, 1}, {16000000, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    // Bytes that no loader takes, so the sizes that pass the limits are refused by the library.
    player p(std::vector<uint8_t>(c.reads ? static_cast<size_t>(c.length) : 16, 0x55));
    // The reported length is set apart from the bytes held, so the sizes refused before reading
    // need just 16 bytes of memory.
    p.file.length = c.length;
    EXPECT_EQ(p.open(), MODULE_ERR_REJECTED);
    // The size is stored in the record even when the open is refused because of it.
    EXPECT_EQ(p.info.file_size, c.length);
    EXPECT_EQ(p.file.reads, c.reads);
    p.close();
    EXPECT_EQ(p.file.opens, 1u);
    EXPECT_EQ(p.file.closes, 1u);
    EXPECT_EQ(p.info.module_data, nullptr);
  }
}

// The library settings as the module reads them; restored for the tests that follow.
struct settings_change {
  // libmodplug keeps one set of settings for the whole process, so the old values are saved before
  // the change and put back by the destructor, also when an assertion leaves the test early.
  ModPlug_Settings saved;
  explicit settings_change(int channels) {
    ModPlug_GetSettings(&saved);
    ModPlug_Settings changed = saved;
    changed.mChannels = channels;
    ModPlug_SetSettings(&changed);
  }
  ~settings_change() { ModPlug_SetSettings(&saved); }
};

TEST(TrackerOpen, EveryFailingStageRejectsAndTheCloseClosesTheFileOnce) {
  enum stage { open_refused, bad_length, read_nothing, read_failed, library_refuses, bad_settings };
  for (const stage s : {open_refused, bad_length, read_nothing, read_failed, library_refuses, bad_settings}) {
    SCOPED_TRACE(s);
    // Every stage but library_refuses gets a valid module, so the open can fail solely at the
    // stage under test.
    player p(s == library_refuses ? std::vector<uint8_t>(64, 0x55) : tracker_fixtures::mod_file());
    p.file.refuse_open = s == open_refused;
    if (s == bad_length) p.file.length = -1;
    if (s == read_nothing) p.file.read_result = 0;
    if (s == read_failed) p.file.read_result = -5;
    // Declared after the player and filled for one stage alone; it is destroyed at the end of the
    // round, so the next round starts from the saved settings.
    std::optional<settings_change> settings;
    if (s == bad_settings) settings.emplace(9);
    EXPECT_EQ(p.open(), MODULE_ERR_REJECTED);
    if (s == bad_settings) {
      EXPECT_EQ(p.audio.channels, 9u) << "the record holds the value read";
    }
    p.close();
    EXPECT_EQ(p.file.closes, 1u);
    EXPECT_EQ(p.info.module_data, nullptr);
  }
}

TEST(TrackerOpen, AReadClaimingMoreThanAskedLoadsTheFileSize) {
  const std::vector<uint8_t> mod = tracker_fixtures::mod_file();
  player p(mod);
  // The read reports 100 bytes more than the file has. The open must still succeed, with the size
  // taken from the file and not from the report.
  p.file.read_result = static_cast<int32_t>(mod.size()) + 100;
  EXPECT_EQ(p.open(), MODULE_OK);
  EXPECT_STREQ(p.info.format_text, "MOD->MOD");
  p.close();
}

TEST(TrackerOpen, FormatTextsAndRecordsAfterTheOpen) {
  struct input {
    std::string name;
    std::vector<uint8_t> bytes;
    const char* text;
  };
  std::vector<input> inputs;
  for (const auto& f : tracker_fixtures::all_fixtures) inputs.push_back({f.file_name, f.make(), f.format_text});
  if (std::filesystem::exists(real_it)) inputs.push_back({real_it, test_support::read_file(real_it), "MOD->IT "});
  for (const input& in : inputs) {
    SCOPED_TRACE(in.name);
    player p(in.bytes);
    ASSERT_EQ(p.open(), MODULE_OK);
    ASSERT_NE(p.info.format_text, nullptr);
    EXPECT_EQ(std::string(p.info.format_text), in.text);
    EXPECT_EQ(p.audio.channels, 2u);
    EXPECT_EQ(p.audio.out_channels, 2u);
    EXPECT_EQ(p.audio.sample_rate, 44100u);
    EXPECT_EQ(p.audio.bits_per_sample, 16u);
    EXPECT_EQ(p.info.file_size, static_cast<int32_t>(in.bytes.size()));
    // A second load of the same bytes, outside the module, supplies the expected play time, so no
    // fixture needs a length written down.
    ModPlugFile* direct = ModPlug_Load(in.bytes.data(), static_cast<int>(in.bytes.size()));
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(p.info.play_time_ms, ModPlug_GetLength(direct));
    ModPlug_Unload(direct);
    // -1 stands for no seek pending; 0 would be a real target, the start of the module.
    EXPECT_EQ(p.state().pending_seek_ms, -1);
    p.close();
    EXPECT_EQ(p.info.format_text, nullptr);
    EXPECT_EQ(p.info.module_data, nullptr);
    // The file layer counts this close as well, hence 2 below, while the text and the module data
    // are already null.
    p.close();  // finds nothing left to free
    EXPECT_EQ(p.file.closes, 2u);
  }
}

TEST(TrackerOpen, CloseFreesOnlyTheFormatTextItAllocated) {
  // A static text, and a text of the player's from an earlier file, left in the record.
  static const char static_text[] = "earlier";
  // On the heap on purpose: freeing it by mistake would be possible here, whereas the static text
  // must never reach free. The 13 bytes copied next fit in the 16.
  char* players_text = static_cast<char*>(std::malloc(16));
  std::strcpy(players_text, "earlier file");
  for (const char* preset : {static_text, static_cast<const char*>(players_text)}) {
    for (bool loads : {false, true}) {
      SCOPED_TRACE(std::string(preset) + (loads ? ", file loads" : ", library refuses"));
      player p(loads ? tracker_fixtures::s3m_file() : std::vector<uint8_t>(64, 0x55));
      p.info.format_text = preset;
      // The result is left unchecked because both outcomes are wanted: the S3M file loads, the 64
      // filler bytes are refused.
      p.open();
      p.close();
      // This compares addresses, not characters. A successful open replaces the preset with its
      // own text, which the close frees and sets to null; after a refusal the preset pointer must
      // still be there.
      EXPECT_EQ(p.info.format_text, loads ? nullptr : preset);
    }
  }
  // The text is read after all rounds and freed once by the test itself, so a close that had freed
  // it would show up as a use after free or a double free under a memory checker.
  EXPECT_STREQ(players_text, "earlier file");
  std::free(players_text);
}

TEST(TrackerTags, TheTitleGoesToTheCallbackOnlyWhileAModuleIsLoaded) {
  player before(tracker_fixtures::xm_file());
  // get_tags returns 0 in all three situations, so the list of recorded tags is what tells them
  // apart.
  EXPECT_EQ(before.get_tags(&before), 0);
  EXPECT_TRUE(before.tags.empty()) << "no state yet";

  player refused(std::vector<uint8_t>(64, 0x55));
  EXPECT_EQ(refused.open(), MODULE_ERR_REJECTED);
  EXPECT_EQ(refused.get_tags(&refused), 0);
  EXPECT_TRUE(refused.tags.empty()) << "a state without a module";
  refused.close();

  player loaded(tracker_fixtures::xm_file("Tagged Tune"));
  ASSERT_EQ(loaded.open(), MODULE_OK);
  EXPECT_EQ(loaded.get_tags(&loaded), 0);
  ASSERT_EQ(loaded.tags.size(), 1u);
  // The context given to get_tags must come back unchanged in the callback.
  EXPECT_EQ(loaded.tags[0].context, &loaded);
  EXPECT_EQ(loaded.tags[0].code, 0x2003200u);
  EXPECT_EQ(loaded.tags[0].text, "Tagged Tune");
  // The length passed is -1 and not the 11 characters of the title, so a receiver has to rely on
  // the terminating zero.
  EXPECT_EQ(loaded.tags[0].length, -1);
  loaded.close();
}

}  // namespace
