// The loader, as the player loads a plug-in: entry found by name and called, descriptor
// walked, modules found by type, name, codec and extension; and zhost info over it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "boundary/writer.h"
#include "loader/descriptor_text.h"
#include "loader/plugin_folder.h"
#include "services/service_table.h"

namespace {

using namespace zhost;

// Loads two prepared plug-ins, one sound and one with a faulty descriptor, and checks what the
// loader makes of them. The first group of tests works in this process: it walks the module list,
// looks modules up, calls the entry a second time and resolves names in a folder. The ZhostInfo
// tests instead start the zhost program through run() and judge its text and exit status. Plug-in
// state outlives a single call, so a test that swaps the services puts the usual ones back.
const std::string test_plugin = std::string(ZINTARO_TEST_PLUGIN_DIR) + "/host_test_plugin.so";
const std::string broken_plugin = std::string(ZINTARO_TEST_PLUGIN_DIR) + "/host_broken_plugin.so";

// A failed load is recorded here but does not stop the test, and the result is then null. Callers
// therefore assert on it before using it.
std::unique_ptr<plugin_library> load(const std::string& path) {
  std::string error;
  auto library = plugin_library::load(path, &error);
  EXPECT_TRUE(library) << error;
  return library;
}

TEST(Loader, WalksEveryModuleInListOrder) {
  auto library = load(test_plugin);
  ASSERT_TRUE(library);
  EXPECT_TRUE(library->problems().empty());
  EXPECT_EQ(library->descriptor()->interface_version, 0x150u);
  // The null stands for the option table, which is valid without a name; a named one is reported
  // as a problem in the broken plug-in's test.
  const char* expected[] = {"TestDecoder", "TestInfile", "TOUT", nullptr, "TestMixerA", "TestMixerB"};
  ASSERT_EQ(library->modules().size(), 6u);
  for (unsigned i = 0; i < 6; ++i) {
    const module_entry* entry = library->modules()[i].entry;
    EXPECT_TRUE(library->modules()[i].usable);
    if (expected[i])
      EXPECT_STREQ(entry->module_name, expected[i]);
    else
      EXPECT_EQ(entry->module_name, nullptr);
  }
}

TEST(Loader, FindsModulesByTypeNameCodecAndExtension) {
  auto library = load(test_plugin);
  ASSERT_TRUE(library);
  // Without a name the first module of the type in list order wins, here TestMixerA before
  // TestMixerB.
  EXPECT_STREQ(library->find(MODULE_TYPE_MIXER)->entry->module_name, "TestMixerA");
  EXPECT_STREQ(library->find(MODULE_TYPE_MIXER, "TestMixerB")->entry->module_name, "TestMixerB");
  // A name that matches nothing gives null; the search does not fall back to the first mixer.
  EXPECT_EQ(library->find(MODULE_TYPE_MIXER, "TestMixerC"), nullptr);
  EXPECT_EQ(library->find(MODULE_TYPE_DISPLAY), nullptr);
  EXPECT_NE(library->find_decoder(0x1F001), nullptr);
  EXPECT_NE(library->find_decoder(0x55), nullptr);
  EXPECT_EQ(library->find_decoder(0x50), nullptr);
  // The plug-in lists this extension as ZT1, so the lookup must ignore case.
  EXPECT_NE(library->find_infile("zt1"), nullptr);
  EXPECT_EQ(library->find_infile("MOD"), nullptr);
}

TEST(Loader, SecondEntryCallKeepsDescriptorAndReplacesServicesAndRuntimeCopy) {
  auto library = load(test_plugin);
  ASSERT_TRUE(library);
  const module_descriptor* first = library->descriptor();
  auto* output = static_cast<const output_module_table*>(library->find(MODULE_TYPE_OUTPUT)->entry->module_table);

  {
    message_capture capture;  // the first table's host_message ends here
    // out_help prints the plug-in's own copy of the runtime block as hex digits, which makes the
    // copy visible from outside.
    output->out_help();
    ASSERT_EQ(capture.lines().size(), 1u);
    std::string expected = "runtime ";
    char hex[3];
    for (int i = 0; i < HOST_RUNTIME_BLOCK_BYTES; ++i) {
      std::snprintf(hex, sizeof hex, "%02X", host_runtime_block()[i]);
      expected += hex;
    }
    EXPECT_EQ(capture.lines()[0], expected);
  }

  // Static because the lambda below must convert to a plain function pointer. It can have no
  // captures, and a static variable can be used without one.
  static std::vector<std::string> second_lines;
  host_service_table second = make_host_services();
  second.host_message = [](const char* line) { second_lines.push_back(line); };
  unsigned char block[HOST_RUNTIME_BLOCK_BYTES];
  // Each byte holds its own index, so a complete copy prints as 000102 and so on, and ends in 40,
  // hex for 64.
  for (int i = 0; i < HOST_RUNTIME_BLOCK_BYTES; ++i) block[i] = static_cast<unsigned char>(i);

  // Listens on the first table's host_message. It must stay empty, which shows that the plug-in
  // now calls the second table in place of the first, not both.
  message_capture first_table_lines;
  EXPECT_EQ(library->enter(&second, block), first);
  output->out_help();
  EXPECT_TRUE(first_table_lines.lines().empty());
  ASSERT_EQ(second_lines.size(), 1u);
  EXPECT_EQ(second_lines[0].substr(0, 14), "runtime 000102");
  EXPECT_EQ(second_lines[0].substr(second_lines[0].size() - 2), "40");
  // The second table is a local variable, so a plug-in that kept its address would be left with a
  // dangling pointer after this test.
  library->enter(host_services(), host_runtime_block());  // leave the plug-in as it was
}

TEST(Loader, ReportsBrokenDescriptorAndKeepsSoundModules) {
  auto library = load(broken_plugin);
  ASSERT_TRUE(library);
  const auto& problems = library->problems();
  // Searches for a part of the text, so these checks hold whatever else a problem line says.
  auto mentions = [&](const std::string& words) {
    for (const auto& problem : problems)
      if (problem.find(words) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(mentions("interface version 0x149"));
  EXPECT_TRUE(mentions("module 0: version 0x160 does not go with type 0x600"));
  EXPECT_TRUE(mentions("module 1: unknown type 0x999"));
  EXPECT_TRUE(mentions("module 2: an option table has a name"));
  ASSERT_EQ(library->modules().size(), 4u);  // the list ends at the first null
  EXPECT_FALSE(library->modules()[0].usable);
  EXPECT_FALSE(library->modules()[1].usable);
  // Module 0 also has the decoder type but is unusable. The search must pass over it and reach the
  // sound entry at index 3.
  EXPECT_STREQ(library->find(MODULE_TYPE_DECODER)->entry->module_name, "SoundDecoder");
}

TEST(Loader, MissingFileOrEntryIsAnError) {
  std::string error;
  EXPECT_FALSE(plugin_library::load("/nonexistent/none.so", &error));
  EXPECT_NE(error.find("cannot load"), std::string::npos);
}

TEST(Loader, PluginNamesResolveInTheFolder) {
  // A bare name gets the folder and, if missing, the .so suffix. A name that contains a slash is
  // taken as a path and stays as it is.
  EXPECT_EQ(resolve_plugin_path("host_test_plugin", ZINTARO_TEST_PLUGIN_DIR), test_plugin);
  EXPECT_EQ(resolve_plugin_path("host_test_plugin.so", ZINTARO_TEST_PLUGIN_DIR), test_plugin);
  EXPECT_EQ(resolve_plugin_path("./x/y.so", ZINTARO_TEST_PLUGIN_DIR), "./x/y.so");
  plugin_folder folder(ZINTARO_TEST_PLUGIN_DIR);
  auto match = folder.find_module(MODULE_TYPE_OUTPUT, "TOUT");
  ASSERT_TRUE(match);
  // Options belong to the module they follow in the list: TOUT is module 2 and the unnamed option
  // table is module 3.
  const option_row* rows = plugin_folder::options_after(match);
  ASSERT_NE(rows, nullptr);
  EXPECT_STREQ(rows[0].name, "t_switch");
  EXPECT_TRUE(folder.find_decoder(0x1F002));  // from the broken plug-in's sound entry
}

// Returns standard output; error output is included where the command redirects it with 2>&1. The
// status is the exit code, or -1 when the shell did not exit normally, for example after a signal.
std::string run(const std::string& command, int* status) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  char chunk[4096];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
  const int code = pclose(pipe);
  *status = WIFEXITED(code) ? WEXITSTATUS(code) : -1;
  return output;
}

TEST(ZhostInfo, PrintsDescriptorWithoutPointers) {
  int status;
  const std::string text =
      run(std::string(ZINTARO_ZHOST) + " info --plugins " ZINTARO_TEST_PLUGIN_DIR " host_test_plugin", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(text.find("module 0: decoder \"TestDecoder\" (type 0x600, version 0x154)"), std::string::npos) << text;
  EXPECT_NE(text.find("  codec 0x55 \"MP3\"\n  codec 0x1F001 \"TST\""), std::string::npos) << text;
  EXPECT_NE(text.find("  extensions: TST ZT1"), std::string::npos) << text;
  EXPECT_NE(text.find("module 3: options (no name)"), std::string::npos) << text;
  EXPECT_NE(text.find("-t_text 0x140: text argument into variable (now \"default\")"), std::string::npos) << text;
  EXPECT_NE(text.find("-t_or_float 0xB04: variable |= 4 (now 16), float argument into extra (now 0)"),
            std::string::npos)
      << text;
  // On 64-bit Linux shared libraries are usually mapped at addresses that begin with 0x7f, so a
  // printed pointer would show up here.
  EXPECT_EQ(text.find("0x7f"), std::string::npos);  // no addresses
}

TEST(ZhostInfo, ExitStatusTellsFailureAndUsage) {
  int status;
  // Status 1 covers both a plug-in with descriptor problems and one that cannot be loaded. Status
  // 2, below, is for wrong usage: two plug-in names or an unknown option.
  run(std::string(ZINTARO_ZHOST) + " info " + broken_plugin + " >/dev/null 2>&1", &status);
  EXPECT_EQ(status, 1);
  run(std::string(ZINTARO_ZHOST) + " info /nonexistent.so 2>/dev/null", &status);
  EXPECT_EQ(status, 1);
  // Without a PLUGIN, every plug-in of the folder, an unsound one among them.
  const std::string folder = run(std::string(ZINTARO_ZHOST) + " info --plugins " ZINTARO_TEST_PLUGIN_DIR " 2>&1", &status);
  // One unsound plug-in makes the whole run fail, yet the sound ones are still listed, as the next
  // check shows.
  EXPECT_EQ(status, 1);
  EXPECT_NE(folder.find("host_test_plugin\n  decoder TestDecoder: 0x55 MP3 (.mp3), 0x1F001 TST\n"), std::string::npos)
      << folder;
  EXPECT_NE(folder.find("host_broken_plugin\n  decoder SoundDecoder: 0x1F002 BRK\n  problem: "), std::string::npos);
  run(std::string(ZINTARO_ZHOST) + " info a b 2>/dev/null", &status);
  EXPECT_EQ(status, 2);
  run(std::string(ZINTARO_ZHOST) + " info --bogus x 2>/dev/null", &status);
  EXPECT_EQ(status, 2);
  const std::string help = run(std::string(ZINTARO_ZHOST) + " info --help", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(help.find("usage: zhost info"), std::string::npos);
}

}  // namespace
