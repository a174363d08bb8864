// The tags of MP3 files that the peer tools tag: lame's ID3v2.3 (Latin-1, or UTF-16 for text
// Latin-1 lacks) with its ID3v1 copy, ffmpeg's ID3v2.4 in UTF-8 and ID3v2.3 in UTF-16, and an
// ID3v1 tag alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "formats/id3_tags.h"
#include "support/shell_files.h"

namespace {

namespace fs = std::filesystem;
using test_support::quoted;
using test_support::run_command;

// Has lame and ffmpeg write tagged MP3 files from one short tone, then reads each file back
// through id3_tags_of and compares all seven texts with what the command line asked for. Expected
// texts are UTF-8 whatever encoding the tag uses, which is why this title is spelled as UTF-8
// bytes. The cases run one after another and reuse a single output path.
const std::string czech = "\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88";  // Žluťoučký kůň

TEST(Id3Tags, TheTextsThatPeerToolsWrite) {
  for (const char* tool : {"lame", "ffmpeg", "sox"})
    if (!test_support::tool_available(tool)) GTEST_SKIP() << tool << " not installed";
  const fs::path dir = fs::temp_directory_path() / ("zhost_id3_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string wav = (dir / "in.wav").string();
  ASSERT_EQ(run_command("sox -n -r 44100 -c 1 -b 16 " + quoted(wav) + " synth 0.2 sine 440").status, 0);
  // The spaces at both ends let the options be joined to the rest of a command without running
  // into it.
  const std::string lame_tags = " --tt " + quoted(czech) + " --ta 'Art' --tl 'Alb' --ty 1999 --tc 'Com' --tn 3 ";
  const std::string ffmpeg_tags = " -metadata title=" + quoted(czech) + " -metadata artist=Art -metadata track=3 ";
  const struct {
    const char* name;
    std::string command;  // writes OUT
    // Filled by position: title, artist, album, year, comment, genre, track. A genre given as 17
    // is expected back as the digits "17", not as a genre name.
    zhost::writer_tags expected;
  } cases[] = {
      {"lame, UTF-16 title", "lame --quiet" + lame_tags + quoted(wav) + " OUT",
       {czech, "Art", "Alb", "1999", "Com", std::nullopt, "3"}},
      {"lame, Latin-1", "lame --quiet --tt 'Caf\xC3\xA9' --tg Rock " + quoted(wav) + " OUT",
       {"Caf\xC3\xA9", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "Rock", std::nullopt}},
      {"ffmpeg ID3v2.4, UTF-8", "ffmpeg -v error -i " + quoted(wav) + ffmpeg_tags + "-id3v2_version 4 -f mp3 OUT",
       {czech, "Art", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "3"}},
      {"ffmpeg ID3v2.3, UTF-16", "ffmpeg -v error -i " + quoted(wav) + ffmpeg_tags + "-id3v2_version 3 -f mp3 OUT",
       {czech, "Art", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "3"}},
      {"ID3v1 alone", "lame --quiet --id3v1-only --tt 'Old' --tc 'Note' --tn 4 --tg 17 " + quoted(wav) + " OUT",
       {"Old", std::nullopt, std::nullopt, std::nullopt, "Note", "17", "4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = (dir / "out.mp3").string();
    // With the old file gone, a tool that writes nothing can't pass on the previous case's tags,
    // and ffmpeg doesn't stop at a file that already exists.
    fs::remove(out);
    std::string command = c.command;
    // Searching from the end finds the placeholder, which closes each command, even if the
    // temporary path before it happens to contain OUT.
    command.replace(command.rfind("OUT"), 3, quoted(out));
    const auto made = run_command(command);
    ASSERT_EQ(made.status, 0) << made.output;
    const zhost::writer_tags tags = zhost::id3_tags_of(test_support::read_file(out));
    // The comparison keeps a missing text apart from an empty one. ID3v1 has a fixed place for the
    // artist even when none was given, and that blank must come back as nullopt.
    EXPECT_EQ(tags.title, c.expected.title);
    EXPECT_EQ(tags.artist, c.expected.artist);
    EXPECT_EQ(tags.album, c.expected.album);
    EXPECT_EQ(tags.year, c.expected.year);
    EXPECT_EQ(tags.comment, c.expected.comment);
    EXPECT_EQ(tags.genre, c.expected.genre);
    EXPECT_EQ(tags.track, c.expected.track);
  }
  fs::remove_all(dir);
}

}  // namespace
