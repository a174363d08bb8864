// The "FLAC" disk writer loaded the way the player loads it: the shared object, its entry, the
// player's services over real files, and the files checked by the reference tools.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "boundary/plugin_entry.h"
#include "boundary/writer.h"
#include "flac_tools.h"

using namespace flac_test;

namespace {

// The player's side: files live in one temp folder, named after the whole DOS name.
struct fake_player {
  // The plugin gets plain function pointers that carry no object, so the state behind them is
  // static. SetUp points folder at a new directory and clears the two logs, while handle numbers
  // go on counting across tests.
  static inline fs::path folder;
  static inline std::map<host_handle, FILE*> files;
  static inline std::vector<std::string> opened;
  static inline std::vector<std::string> messages;
  static inline host_handle next = 1;

  // DOS separators and the drive colon become underscores: "C:\MUSIC\X.FLA" is stored as
  // "C__MUSIC_X.FLA". Files from different directories keep different names without any
  // subdirectory being created.
  static fs::path local_name(const std::string& name) {
    std::string flat = name;
    for (char& c : flat) {
      if (c == '\\' || c == ':') c = '_';
    }
    return folder / flat;
  }
  static host_handle open(const char* name, uint32_t mode) {
    EXPECT_EQ(mode, OUTPUT_OPEN_MODE);
    // "w+b" empties an existing file and allows reading back. A failed open returns 0, which is
    // why handles start at 1, and only successful opens are recorded in opened.
    FILE* f = std::fopen(local_name(name).c_str(), "w+b");
    if (f == nullptr) return 0;
    opened.emplace_back(name);
    files[next] = f;
    return next++;
  }
  static int32_t write(host_handle h, const void* data, uint32_t count) {
    // at() throws for a handle that was never opened or is already closed, so a write after close
    // fails the test loudly.
    return static_cast<int32_t>(std::fwrite(data, 1, count, files.at(h)));
  }
  static int32_t read(host_handle h, void* data, uint32_t count) {
    return static_cast<int32_t>(std::fread(data, 1, count, files.at(h)));
  }
  static int32_t seek(host_handle h, int32_t offset, int32_t origin) {
    // The result is fseek's, 0 for success, and not the new position; tell reports that.
    return std::fseek(files.at(h), offset, origin == HOST_SEEK_END ? SEEK_END : SEEK_SET);
  }
  static int32_t tell(host_handle h) { return static_cast<int32_t>(std::ftell(files.at(h))); }
  static void close(host_handle h) {
    std::fclose(files.at(h));
    files.erase(h);
  }
  static void message(const char* line) { messages.emplace_back(line); }
};

class PluginWriter : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The plugin is loaded once for the whole suite, so its static data, such as option values and
    // the file counter, lives on from one test to the next.
    handle_ = dlopen(ZINTARO_PLUGIN_DIR "/enc_lossless.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    auto entry = reinterpret_cast<zintaro_entry_fn>(dlsym(handle_, "zintaro_dll_entrypoint"));
    ASSERT_NE(entry, nullptr);
    services_.host_file_open = fake_player::open;
    services_.host_file_read = fake_player::read;
    services_.host_file_write = fake_player::write;
    services_.host_file_close = fake_player::close;
    services_.host_file_seek = fake_player::seek;
    services_.host_file_tell = fake_player::tell;
    services_.host_message = fake_player::message;
    unsigned char runtime[HOST_RUNTIME_BLOCK_BYTES] = {};
    // The service table is filled in completely before the entry receives it.
    descriptor_ = entry(&services_, runtime);
  }
  static void TearDownTestSuite() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  void SetUp() override {
    // A failed assertion in SetUpTestSuite leaves the descriptor null; each test then stops here
    // instead of following a null pointer.
    ASSERT_NE(descriptor_, nullptr);
    dir_ = std::make_unique<temp_dir>("writer");
    fake_player::folder = dir_->path();
    fake_player::opened.clear();
    fake_player::messages.clear();
    std::memset(&output_, 0, sizeof output_);
    std::memset(&entry_, 0, sizeof entry_);
    output_.entry = &entry_;
    output_.sample_rate = 44100;
    output_.channels = 2;
    entry_.source_path = "C:\\MUSIC\\SONG.MP3";
    entry_.play_time_s = 1;
    // The option variables belong to the shared object and keep what an earlier test or the writer
    // itself stored there, so each test starts from level 5, conversion on and no codepage name.
    option<int32_t>("flac_c") = 5;
    option<int32_t>("flac_tn8") = 0;
    option_extra("flac_tcp") = nullptr;
  }

  static const output_module_table& table() {
    return *static_cast<const output_module_table*>(descriptor_->module_list[0]->module_table);
  }
  static const option_row* row(const char* name) {
    // The option table has no count; a row with a null name ends it. An unknown name gives a null
    // result, which option and option_extra would dereference, so they must be asked only for
    // names in the table.
    for (auto* r = static_cast<const option_row*>(descriptor_->module_list[1]->module_table); r->name; ++r) {
      if (std::strcmp(r->name, name) == 0) return r;
    }
    return nullptr;
  }
  template <class T>
  static T& option(const char* name) {
    // The table stores an untyped pointer, so T must be the type the plugin gave the variable.
    return *static_cast<T*>(row(name)->variable);
  }
  static const char*& option_extra(const char* name) { return *static_cast<const char**>(row(name)->extra); }

  // Writes the PCM through out_write in pieces of `piece` bytes (0: out_buffer_bytes).
  fs::path write_stream(const pcm& input, uint32_t piece = 0) {
    // The order matters: clear, reopen, any number of writes, then close, which fills in the final
    // total and MD5. The returned path is that of the last file opened, or empty if none was.
    table().out_clear(&output_);
    EXPECT_EQ(table().out_reopen(&output_), 0);
    EXPECT_EQ(output_.sample_format, 1u);
    EXPECT_EQ(output_.bits_per_sample, 16);
    // The buffer size depends on the block size and channels of the open encoder, so it is asked
    // for only after the reopen.
    if (piece == 0) piece = table().out_buffer_bytes(&output_);
    const auto* bytes = reinterpret_cast<const uint8_t*>(input.samples.data());
    const uint32_t total = static_cast<uint32_t>(input.samples.size() * 2);
    // The last piece is cut to the bytes left. With no samples the loop does not run, and the
    // stream is opened and closed with nothing written.
    for (uint32_t at = 0; at < total; at += piece) table().out_write(&output_, bytes + at, std::min(piece, total - at));
    table().out_close(&output_);
    // Close must free the encoder state and clear the pointer, which also lets a second close find
    // nothing to do.
    EXPECT_EQ(output_.module_data, nullptr);
    return fake_player::opened.empty() ? fs::path() : fake_player::local_name(fake_player::opened.back());
  }

  static inline void* handle_ = nullptr;
  static inline host_service_table services_{};
  static inline const module_descriptor* descriptor_ = nullptr;
  std::unique_ptr<temp_dir> dir_;
  aui output_{};
  pei entry_{};
};

TEST_F(PluginWriter, DescriptorTablesAndHelp) {
  EXPECT_EQ(descriptor_->interface_version, 0x150u);
  const module_entry& out = *descriptor_->module_list[0];
  EXPECT_EQ(out.module_type, MODULE_TYPE_OUTPUT);
  EXPECT_STREQ(out.module_name, "FLAC");
  EXPECT_EQ(out.type_version, 0x160u);
  const module_entry& options = *descriptor_->module_list[1];
  EXPECT_EQ(options.module_type, MODULE_TYPE_OPTIONS);
  EXPECT_EQ(options.module_name, nullptr);
  EXPECT_EQ(options.type_version, 0x153u);
  EXPECT_EQ(descriptor_->module_list[2], nullptr);
  EXPECT_STREQ(table().out_extension, "FLA");
  EXPECT_EQ(table().out_flags, 0x55u);
  EXPECT_EQ(table().out_clear, table().out_clear2);
  EXPECT_EQ(row("flac_c")->flags, 0x101u);
  EXPECT_EQ(row("flac_tn8")->flags, 0u);
  EXPECT_EQ(row("flac_tn8")->value, 1);
  EXPECT_EQ(row("flac_tcp")->flags, 0x340u);
  // Both options share one variable, the switch for conversion. The codepage name itself goes
  // through the row's extra pointer.
  EXPECT_EQ(row("flac_tcp")->variable, row("flac_tn8")->variable);
  // No encoder is open yet, so this is a fallback of 576 samples x 2 channels x 2 bytes. After a
  // reopen the value follows the real block size.
  EXPECT_EQ(table().out_buffer_bytes(&output_), 2304u);
  EXPECT_EQ(table().out_clear(&output_), 1);

  table().out_help();
  const std::string dashes(78, '-');
  const std::vector<std::string> expected = {
      dashes,
      "FLAC : QUORRIL v0.10 FLAC audio encoder output plugin (disk writer) v1.54.3",
      "",
      "Available options (use in the command line of Zintaro):",
      " -flac_c NUM     : compression ratio (1-12)(def:5)",
      " -flac_tcp NAME  : codepage for utf8 text encoding (def: ISO-8859-2)",
      " -flac_tn8       : disable utf8 text encoding (def: enabled)",
      "",
      "note:",
      "-only 16 bit is supported (8,24 are converted to this)",
      dashes};
  EXPECT_EQ(fake_player::messages, expected);
}

TEST_F(PluginWriter, StreamRoundTripWithTagsMd5AndTotal) {
  if (!tool_available("flac") || !tool_available("metaflac")) GTEST_SKIP() << "flac tools not installed";
  output_.writer_options = WRITER_OPTION_TAGS;
  entry_.artist_text = "AC/DC";
  entry_.title_text = "Z\xA1Z";
  entry_.year_text = "1980";
  entry_.track_text = "3";
  // The last block holds a single sample, so close has to write out a remainder far shorter than a
  // block.
  const pcm input = make_mixed(2, 4608 * 3 + 1);
  const fs::path file = write_stream(input);
  // Without the naming option the source directory is dropped and only the stem is kept.
  EXPECT_EQ(fake_player::opened, std::vector<std::string>{"SONG.FLA"});
  EXPECT_EQ(flac_test_file(file), "");
  std::vector<int16_t> decoded;
  std::string error;
  ASSERT_TRUE(flac_decode_raw(file, decoded, error)) << error;
  EXPECT_TRUE(decoded == input.samples);
  const std::string list = metaflac_list(file);
  // The play time of 1 s would announce 44,100 samples; 3 x 4608 + 1 = 13,825 shows that close
  // replaced the estimate.
  EXPECT_NE(list.find("total samples: 13825"), std::string::npos) << list;
  EXPECT_NE(list.find("comment[0]: artist=AC/DC"), std::string::npos) << list;
  EXPECT_NE(list.find("comment[1]: title=Z\xC4\x84Z"), std::string::npos) << list;
  EXPECT_NE(list.find("comment[2]: date=1980"), std::string::npos) << list;
  EXPECT_NE(list.find("comment[3]: tracknumber=3"), std::string::npos) << list;
  EXPECT_NE(list.find("type: 1 (PADDING)"), std::string::npos) << list;
}

TEST_F(PluginWriter, EveryBlockSizeIsTakenWhole) {
  // Blocks far larger than out_buffer_bytes, and odd pieces, lose no sample.
  if (!tool_available("flac")) GTEST_SKIP() << "flac not installed";
  const pcm input = make_mixed(2, 50000);
  // The 200,000 bytes arrive in one call; then in pieces of five blocks and three stereo samples,
  // so that a remainder is carried over; then 6 bytes at a time, which splits every other stereo
  // sample between two calls.
  for (uint32_t piece : {1000000u, 4u * 4608u * 5u + 12u, 6u}) {
    SCOPED_TRACE(piece);
    const fs::path file = write_stream(input, piece);
    EXPECT_EQ(flac_test_file(file), "");
    std::vector<int16_t> decoded;
    std::string error;
    ASSERT_TRUE(flac_decode_raw(file, decoded, error)) << error;
    EXPECT_TRUE(decoded == input.samples);
  }
}

TEST_F(PluginWriter, LevelIsClampedAndChannelsLimited) {
  option<int32_t>("flac_c") = 0;
  output_.channels = 10;
  table().out_clear(&output_);
  ASSERT_EQ(table().out_reopen(&output_), 0);
  // The clamped level and channel count are written back to the option and to the output
  // structure, where the caller can see what is really used.
  EXPECT_EQ(option<int32_t>("flac_c"), 1);
  EXPECT_EQ(output_.channels, 8);
  EXPECT_EQ(table().out_buffer_bytes(&output_), 8u * 1024u * 2u);  // level 1: 24 ms blocks
  table().out_close(&output_);

  option<int32_t>("flac_c") = 40;
  output_.channels = 2;
  ASSERT_EQ(table().out_reopen(&output_), 0);
  EXPECT_EQ(option<int32_t>("flac_c"), 12);
  // Level 12 has blocks of 4608 samples: 4608 x 2 channels x 2 bytes = 18,432.
  EXPECT_EQ(table().out_buffer_bytes(&output_), 18432u);
  table().out_close(&output_);
  table().out_close(&output_);  // closing twice is harmless
}

TEST_F(PluginWriter, NothingWrittenGivesAnEmptyValidStream) {
  if (!tool_available("flac")) GTEST_SKIP() << "flac not installed";
  // 200 s at 44,100 Hz would announce 8,820,000 samples. No frame is ever written, so close has to
  // put the total back to 0.
  entry_.play_time_s = 200;
  const fs::path file = write_stream(pcm{2, 44100, {}});
  const std::string list = metaflac_list(file);
  EXPECT_NE(list.find("total samples: 0"), std::string::npos) << list;
  // The reference tool warns that 0 leaves the count unknown, but accepts the stream (an
  // estimated total without frames it rejects).
  const command_result check = run_command("flac -t -s " + quoted(file));
  EXPECT_EQ(check.status, 0) << check.output;
}

TEST_F(PluginWriter, EstimatedTotalWhileOpen) {
  // Play time x rate in 64 bits: 60,000 s at 44.1 kHz exceeds 2^31 - 1 and is announced as 0
  // (unknown) instead of a wrapped count; 100 s gives 4,410,000.
  struct row {
    uint32_t play_time_s;
    uint32_t expected;
  };
  for (const row& r : {row{60000, 0}, row{100, 4410000}, row{0, 0}}) {
    entry_.play_time_s = r.play_time_s;
    ASSERT_EQ(table().out_reopen(&output_), 0);
    // The header may still be in the stdio buffer, while read_file opens the file separately and
    // sees only what has been flushed.
    for (auto& [handle, file] : fake_player::files) std::fflush(file);
    const std::vector<uint8_t> header = read_file(fake_player::local_name(fake_player::opened.back()));
    ASSERT_GE(header.size(), 26u);
    // The 36-bit total ends STREAMINFO's packed fields, high byte first: its top 4 bits are in
    // byte 21 and the lower 32 in bytes 22 to 25. The values expected here fit in 32 bits.
    const uint32_t total = static_cast<uint32_t>(header[22]) << 24 | static_cast<uint32_t>(header[23]) << 16 |
                           static_cast<uint32_t>(header[24]) << 8 | header[25];
    EXPECT_EQ(total, r.expected) << r.play_time_s;
    table().out_close(&output_);
  }
}

TEST_F(PluginWriter, OpenFailuresAndTheirMessages) {
  output_.entry = nullptr;
  EXPECT_NE(table().out_reopen(&output_), 0);
  // Each failure gives exactly one message and leaves module_data null, so the caller has nothing
  // to close afterwards.
  EXPECT_EQ(fake_player::messages, std::vector<std::string>{"FLACenc error: no aui->pei!"});
  EXPECT_EQ(output_.module_data, nullptr);

  output_.entry = &entry_;
  fake_player::messages.clear();
  entry_.source_path = "x.fla";  // the output name would be the source itself
  EXPECT_NE(table().out_reopen(&output_), 0);
  EXPECT_EQ(fake_player::messages, std::vector<std::string>{"FLACenc error: cannot open output file!"});
  // The refusal comes before the host's open, which would have emptied the source file. The
  // extensions differ only in case, so the names are compared without regard to it.
  EXPECT_TRUE(fake_player::opened.empty());
  EXPECT_EQ(output_.module_data, nullptr);

  fake_player::messages.clear();
  // The name is good again, so this failure can only come from the encoder set-up.
  entry_.source_path = "SONG.MP3";
  output_.sample_rate = 65535;  // no frame-header code for this rate
  EXPECT_NE(table().out_reopen(&output_), 0);
  EXPECT_EQ(fake_player::messages, std::vector<std::string>{"FLACenc error: cannot initialize encoder!"});
  EXPECT_EQ(output_.module_data, nullptr);
}

TEST_F(PluginWriter, NumberedNames) {
  output_.writer_options = WRITER_OPTION_FLAC_NAMING;
  // Each call opens and closes one stream. The file number and the last directory are kept in the
  // plugin between calls, so the order of the calls below decides the numbers.
  auto open_close = [&](const char* source, const char* artist, const char* title) {
    entry_.source_path = source;
    entry_.artist_text = artist;
    entry_.title_text = title;
    EXPECT_EQ(table().out_reopen(&output_), 0);
    table().out_close(&output_);
  };
  open_close("C:\\MUSIC\\SONG.MP3", "A", "B");
  open_close("C:\\MUSIC\\SONG.MP3", "A", "B");
  open_close("C:\\MUSIC\\SONG.MP3", nullptr, "B");
  // Characters not allowed in DOS names are replaced or dropped: the slash becomes a comma, angle
  // brackets become square ones, and the colon and question mark vanish. With one tag missing, the
  // " - " is left out too.
  open_close("C:\\MUSIC\\SONG.MP3", "AC/DC: <live>?", nullptr);
  // This file gets no number and does not touch the remembered directory: the next one continues
  // with 05 although its source lies elsewhere.
  open_close("C:\\OTHER\\X.MP3", nullptr, nullptr);  // no tags: the plain stem
  open_close("c:\\music\\TWO.MP3", "A", "B");        // the same directory, ignoring case: no reset
  // A new directory starts again at 01.
  open_close("D:\\NEW\\X.MP3", "A", "B");
  const std::vector<std::string> expected = {"C:\\MUSIC\\01. A - B.FLA", "C:\\MUSIC\\02. A - B.FLA",
                                             "C:\\MUSIC\\03. B.FLA",     "C:\\MUSIC\\04. AC,DC [live].FLA",
                                             "X.FLA",                    "c:\\music\\05. A - B.FLA",
                                             "D:\\NEW\\01. A - B.FLA"};
  EXPECT_EQ(fake_player::opened, expected);
}

TEST_F(PluginWriter, OverlongNamesAreRefusedNotCut) {
  const std::string directory = "C:\\" + std::string(290, 'D');
  entry_.source_path = nullptr;
  // source_path is a bare pointer, so this string has to stay alive until the reopen below has
  // returned.
  const std::string source = directory + "\\S.MP3";
  entry_.source_path = source.c_str();
  output_.writer_options = WRITER_OPTION_FLAC_NAMING;
  entry_.title_text = "A title long enough to push the name past its buffer";
  // The directory alone has 293 characters, and the number, title and extension come on top. A
  // shortened name could hit another file, so the open fails and the host is never asked to create
  // anything.
  EXPECT_NE(table().out_reopen(&output_), 0);
  EXPECT_EQ(fake_player::messages, std::vector<std::string>{"FLACenc error: cannot open output file!"});
  EXPECT_TRUE(fake_player::opened.empty());
}

}  // namespace
