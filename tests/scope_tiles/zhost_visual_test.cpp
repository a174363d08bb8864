// zhost visual end to end: the dump of a "TILES1" run checked frame by frame against the tiles
// invariants, the live drawing (into a file here) and its terminal restore, Ctrl-C, and the
// command's errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/shell_files.h"
#include "tiles_watch.h"

namespace {

namespace fs = std::filesystem;
using test_support::quoted;
using test_support::read_file;
using test_support::run_command;

// Every test drives zhost as a shell command and judges it by exit status, printed text and the
// files it leaves. The process id in the directory name keeps test processes that run in parallel
// out of each other's files.
class ZhostVisual : public ::testing::Test {
 protected:
  void SetUp() override {
    directory = fs::temp_directory_path() / ("zhost_visual_" + std::to_string(::getpid()));
    fs::create_directories(directory);
  }
  void TearDown() override { fs::remove_all(directory); }

  std::string path(const std::string& name) const { return (directory / name).string(); }
  // Only builds the command text. The arguments go in unquoted, so a caller can append a
  // redirection as well as options, but must quote its own paths.
  static std::string zhost(const std::string& arguments) {
    return quoted(ZINTARO_ZHOST) + " visual --plugins " + quoted(ZINTARO_PLUGIN_DIR) + " " + arguments;
  }

  fs::path directory;
};

TEST_F(ZhostVisual, DumpKeepsTheTilesInvariantsInEveryFrame) {
  for (const auto& [columns, rows] : {std::pair{80u, 25u}, {132u, 60u}}) {
    const std::string size = std::to_string(columns) + "x" + std::to_string(rows);
    SCOPED_TRACE(size);
    const test_support::command_result result =
        run_command(zhost("scope_tiles --size " + size + " --frames 200 --dump " + quoted(path("tiles.dump"))));
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("\"TILES1\" showed 200 frames at 20 per second on a " + size + " screen"),
              std::string::npos)
        << result.output;

    // The dump is bare frames back to back, two bytes a cell: 80x25 gives 4000 bytes a frame and
    // 800000 in all. The size check has to stop the test, because the loop below reads at offsets
    // worked out from it.
    const std::vector<uint8_t> dump = read_file(path("tiles.dump"));
    const size_t cells = size_t{columns} * rows;
    ASSERT_EQ(dump.size(), 200 * cells * 2);
    std::vector<uint16_t> drawn(cells);
    // Gives each cell a value of its own, so cell 81 is 0x8051. This holds while the index stays
    // below 0x8000; the larger screen has 7920 cells.
    for (uint32_t i = 0; i < cells; ++i) drawn[i] = static_cast<uint16_t>(0x8000 | i);
    tiles_test::tiles_watch watch(columns, rows, drawn);
    // One watch sees the frames in order and adds up the moves. Stopping at the first failure
    // keeps one bad frame from being reported again for those after it.
    for (size_t frame = 0; frame < 200 && !watch.failed(); ++frame)
      watch.check_frame(tiles_test::cell_words(dump.data() + frame * cells * 2, cells));
    // A picture that stood still could keep the invariants too, so the run must also show more
    // than five moves.
    EXPECT_GT(watch.moves().vertical + watch.moves().horizontal, 5u);
  }
}

TEST_F(ZhostVisual, LiveDrawingRestoresTheTerminal) {
  const test_support::command_result result = run_command("{ " + zhost("scope_tiles --frames 3 > " + quoted(path("live.txt"))) + "; }");
  ASSERT_EQ(result.status, 0) << result.output;
  const std::vector<uint8_t> bytes = read_file(path("live.txt"));
  const std::string live(bytes.begin(), bytes.end());
  // rfind from position 0 can match only at the very start, so nothing may be written before these
  // sequences.
  EXPECT_EQ(live.rfind("\x1b[?1049h\x1b[?25l", 0), 0u);  // alternate screen, cursor hidden
  EXPECT_NE(live.find("Zintaro"), std::string::npos);
  EXPECT_NE(live.find("\x1b[0;97;44m"), std::string::npos);  // the title: white on blue
  EXPECT_NE(live.find("\xe2\x96\x88"), std::string::npos);   // a full block of the level bars
  // Colours are reset, the cursor shown and the alternate screen left, in that order. These must
  // be the last bytes, since later output would land on the user's normal screen.
  const std::string restore = "\x1b[0m\x1b[?25h\x1b[?1049l";
  EXPECT_EQ(live.substr(live.size() - restore.size()), restore);
}

TEST_F(ZhostVisual, InterruptStopsTheRunAndRestoresTheTerminal) {
  // The signal goes once the terminal is taken (its first bytes are out), so the handler is in place.
  const std::string out = quoted(path("live.txt"));
  // Without --frames the test relies on the signal to end the run. The loop waits up to 10 seconds
  // (200 times 0.05) for the file to have content. A shell without job control starts background
  // commands with SIGINT ignored, so zhost must install its own handler, or the wait would not
  // return.
  const test_support::command_result result = run_command(
      "{ " + zhost("scope_tiles > " + out) + " & pid=$!; for i in $(seq 200); do [ -s " + out +
      " ] && break; sleep 0.05; done; sleep 0.2; kill -INT $pid; wait $pid; }");
  // The group's status is that of the wait, hence zhost's own: 0 means it ended normally, where
  // death by the signal would give 130.
  EXPECT_EQ(result.status, 0) << result.output;
  const std::vector<uint8_t> bytes = read_file(path("live.txt"));
  const std::string live(bytes.begin(), bytes.end());
  EXPECT_NE(live.find("\x1b[?1049l"), std::string::npos);
  EXPECT_NE(result.output.find("\"TILES1\" showed"), std::string::npos) << result.output;
}

TEST_F(ZhostVisual, ErrorsAreReported) {
  // Status 2 goes with a command line that zhost rejects, 1 with a plug-in that cannot do what was
  // asked. "0x25" is zero columns by 25 rows, not a hexadecimal number, and 7x25 passes the option
  // check but is refused by the module.
  const struct {
    const char* arguments;
    int status;
    const char* says;
  } cases[] = {
      {"scope_tiles --dump x.dump", 2, "--dump needs --frames N"},
      {"scope_tiles --size 80 --frames 1", 2, "--size must be COLSxROWS"},
      {"scope_tiles --size 0x25 --frames 1", 2, "--size columns must be"},
      {"scope_tiles --size 80x256 --frames 1", 2, "--size rows must be"},
      {"scope_tiles --speed 3", 2, "unknown option --speed"},
      {"scope_tiles --size 7x25 --frames 1 --dump small.dump", 1, "display_start of \"TILES1\" returned 0 for a 7x25"},
      {"enc_lossless --frames 1", 1, "has no display module"},
      {"no_such_plugin --frames 1", 1, "cannot load"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    // Running inside the scratch directory keeps the relative dump names of the cases from leaving
    // files elsewhere.
    const test_support::command_result result = run_command("cd " + quoted(directory.string()) + " && " + zhost(c.arguments));
    EXPECT_EQ(result.status, c.status) << result.output;
    EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
  }
}

}  // namespace
