// zhost convert and decode as a user meets them: failures end with one line naming the file and
// the reason and a non-zero status, nothing is replaced without --force, and an MP3's tags reach
// the FLAC and Ogg Vorbis files as the peer tools read them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/shell_files.h"
#include "writer/convert_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::quoted;

class ZhostUser : public zintaro::test::convert_folder_test {
 protected:
  // A skip returns from SetUp at once, so the checks come first and the base class prepares its
  // folder only when every plug-in and tool is there.
  void SetUp() override {
    for (const char* plugin : {"enc_lossless.so", "enc_vorbis.so", "dec_mpegaudio.so"})
      if (!fs::exists(fs::path(ZINTARO_PLUGIN_DIR) / plugin)) GTEST_SKIP() << plugin << " not built";
    for (const char* tool : {"sox", "lame", "metaflac", "vorbiscomment"})
      if (!test_support::tool_available(tool)) GTEST_SKIP() << tool << " not installed";
    convert_folder_test::SetUp();
  }
  // zhost COMMAND in the test's folder, as a user types it (no --force unless given).
  test_support::command_result zhost(const std::string& arguments) {
    // The arguments are pasted into a shell command as they are, so callers must quote spaces and
    // special characters themselves, as the --title 'Euro ...' call below does.
    return in_dir(std::string(ZINTARO_ZHOST) + " --plugins " + ZINTARO_PLUGIN_DIR + " " + arguments);
  }
  std::string text_of(const std::string& name) {
    const auto bytes = test_support::read_file((dir / name).string());
    return std::string(bytes.begin(), bytes.end());
  }
};

// The cases share one folder and run in table order, so files made by one case are there for the
// next unless they are removed at the end of the loop.
TEST_F(ZhostUser, FailuresHaveTheirStatusAndLineAndLeaveFilesAlone) {
  make_wav("SONG.WAV", "-r 44100 -c 2 -b 16", 1.0);
  make_wav("NINE.WAV", "-r 8000 -c 9 -b 16", 0.2);
  // OUT exists before the cases run and NEW/DEEPER does not, so the output folder rows cover both
  // a folder that is there and one that zhost has to make.
  ASSERT_EQ(in_dir("head -c 3000 /dev/urandom > RANDOM.MP3 && : > EMPTY.MP3 && mkdir OUT").status, 0);
  const struct {
    const char* name;
    std::string setup;  // shell words run first
    std::string arguments;
    int status;
    std::string line;  // a line of the output starts with it
    // Left empty, as in the rows without a sixth value, it switches off the check that a file kept
    // its text.
    std::string unchanged = "";  // a file that must keep the text "precious"
  } cases[] = {
      {"existing output", "echo precious > SONG.FLA", "convert SONG.WAV --writer FLAC", 1,
       "zhost: SONG.FLA exists; --force replaces it", "SONG.FLA"},
      {"existing output replaced", "echo precious > SONG.FLA", "convert SONG.WAV --writer flac --force", 0,
       "SONG.FLA: "},
      {"full disk", "ln -sf /dev/full SONG.FLA", "convert SONG.WAV --writer FLAC --force", 1,
       "zhost: writing SONG.FLA failed: No space left on device"},
      {"full disk, Vorbis", "ln -sf /dev/full SONG.OGG", "convert SONG.WAV --writer OGGV --force", 1,
       "zhost: writing SONG.OGG failed: No space left on device"},
      {"numbered name taken", "echo precious > '00. A - B.FLA'", "convert SONG.WAV --writer FLAC --numbered --artist A --title B",
       1, "zhost: 00. A - B.FLA exists; --force replaces it", "00. A - B.FLA"},
      {"output folder", "", "convert SONG.WAV --writer FLAC --output-dir OUT", 0, "OUT/SONG.FLA: "},
      {"output folder missing, made", "", "convert SONG.WAV --writer FLAC --output-dir NEW/DEEPER", 0,
       "NEW/DEEPER/SONG.FLA: "},
      {"output folder blocked by a file", "echo precious > BLOCK", "convert SONG.WAV --writer FLAC --output-dir BLOCK/IN",
       1, "zhost: cannot create the folder BLOCK/IN: Not a directory", "BLOCK"},
      {"unknown writer", "", "convert SONG.WAV --writer NOPE", 2, "zhost convert: unknown writer 'NOPE'; the writers are "},
      {"random bytes", "", "convert RANDOM.MP3 --writer FLAC", 1, "zhost: no audio found in RANDOM.MP3"},
      {"empty file", "", "decode EMPTY.MP3 -o EMPTY.WAV", 1, "zhost: no audio found in EMPTY.MP3"},
      {"decode onto a full disk", "lame --quiet SONG.WAV SONG.MP3", "decode SONG.MP3 -o /dev/full", 1,
       "zhost: writing /dev/full failed: No space left on device"},
      {"nine channels", "", "convert NINE.WAV --writer FLAC", 0,
       "zhost: FLAC takes at most 8 channels: channels 9 to 9 are dropped"},
      {"the version", "", "--version", 0, "zhost 0.1 (plug-in interface 0x150)"},
      {"a writer's options, any case", "", "help-writer oggv", 0, "OGGV : OGG Vorbis"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.setup.empty()) {
      // A failed setup would make the case's result meaningless, so it ends the whole test and not
      // just this case.
      ASSERT_EQ(in_dir(c.setup).status, 0);
    }
    const auto run = zhost(c.arguments);
    EXPECT_EQ(run.status, c.status) << run.output;
    // The text must stand at the start of the output or straight after a newline, so a match in
    // the middle of a line does not count. The rest of the line is free, which lets rows such as
    // "SONG.FLA: " leave out what follows.
    EXPECT_TRUE(run.output.starts_with(c.line) || run.output.find("\n" + c.line) != std::string::npos) << run.output;
    // The expected text ends in a newline because the setup writes the file with echo.
    if (!c.unchanged.empty()) {
      // Refused before the writer opens: the writer has nothing to say.
      EXPECT_EQ(text_of(c.unchanged), "precious\n");
      EXPECT_EQ(run.output.find("cannot open output file"), std::string::npos) << run.output;
    }
    // This also removes the links to /dev/full, and only the links, so no later case writes
    // through one or finds an output it did not make. NINE.FLA is left in place for the channel
    // check after the loop.
    in_dir("rm -f SONG.FLA SONG.OGG");
  }
  // No output is left for an input without audio.
  EXPECT_FALSE(fs::exists(dir / "RANDOM.FLA"));
  EXPECT_FALSE(fs::exists(dir / "EMPTY.WAV"));
  // The warning in the table only says that a channel was dropped; this reads the count from the
  // FLAC file itself.
  EXPECT_EQ(in_dir("metaflac --show-channels NINE.FLA").output, "8\n");
}

TEST_F(ZhostUser, AnMp3sTagsReachFlacAndVorbisFiles) {
  make_wav("SONG.WAV", "-r 44100 -c 2 -b 16", 1.0);
  // Each accented letter takes two bytes in UTF-8 and has a place in ISO-8859-2, so the title can
  // pass through the writer's page and come back unchanged.
  const std::string czech = "\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88";  // Žluťoučký kůň
  ASSERT_EQ(in_dir("lame --quiet --tt " + quoted(czech) + " --ta 'The Artist' --tl Album --ty 2001 --tc 'A note' "
                   "--tn 5 SONG.WAV SONG.MP3").status, 0);
  ASSERT_EQ(zhost("convert SONG.MP3 --writer FLAC").status, 0);
  const std::string flac = in_dir("metaflac --export-tags-to=- SONG.FLA").output;
  // The whole export is compared, so an extra tag, a lost one or a different order fails the test.
  EXPECT_EQ(flac, "artist=The Artist\ntitle=" + czech + "\nalbum=Album\ndate=2001\ncomment=A note\ntracknumber=5\n");
  ASSERT_EQ(zhost("convert SONG.MP3 --writer OGGV").status, 0);
  const std::string vorbis = in_dir("vorbiscomment -l SONG.OGG").output;
  // Only the beginning is compared, so further comments may follow. The field names differ from
  // the FLAC file's: they are upper case, and the track is TRACKNUM here but tracknumber there.
  EXPECT_TRUE(vorbis.starts_with("ARTIST=The Artist\nTITLE=" + czech + "\nALBUM=Album\nDATE=2001\nCOMMENT=A note\n"
                                 "TRACKNUM=5\n"))
      << vorbis;

  // The command line comes first; a character that ISO-8859-2 lacks is '?' with one warning.
  const auto run = zhost("convert SONG.MP3 --writer FLAC --force --title 'Euro \xE2\x82\xAC'");
  // SONG.FLA is still there from the first conversion, so without --force this run would be
  // refused with status 1.
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("zhost: the title has characters that ISO-8859-2 lacks; they are written as '?'\n"),
            std::string::npos)
      << run.output;
  const std::string replaced = in_dir("metaflac --export-tags-to=- SONG.FLA").output;
  // Both lines are sought as one piece: the artist still comes from the MP3 while the title comes
  // from the command line, with one '?' for the three bytes of the euro sign.
  EXPECT_NE(replaced.find("artist=The Artist\ntitle=Euro ?\n"), std::string::npos) << replaced;
}

TEST_F(ZhostUser, OpusAndSpeexCommentsReachTheFlacFile) {
  // These plug-ins and encoders are checked here and not in SetUp because no other test needs
  // them; without them only this test is skipped.
  for (const char* plugin : {"dec_rfc6716.so", "dec_celp.so"})
    if (!fs::exists(fs::path(ZINTARO_PLUGIN_DIR) / plugin)) GTEST_SKIP() << plugin << " not built";
  for (const char* tool : {"opusenc", "speexenc"})
    if (!test_support::tool_available(tool)) GTEST_SKIP() << tool << " not installed";
  make_wav("SONG.WAV", "-r 16000 -c 1 -b 16", 0.5);
  const std::string czech = "\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88";
  // The Opus file carries a title of its own so that --title Mine below has something to override;
  // the Czech text must not turn up in the FLAC file.
  ASSERT_EQ(in_dir("opusenc --quiet --title " + quoted(czech) + " --artist Art --album Alb --date 2002 "
                   "--comment TRACKNUMBER=6 SONG.WAV SONG.OPUS && speexenc --quiet --title Sp --author Who "
                   "SONG.WAV SONG.SPX").status, 0);
  ASSERT_EQ(zhost("convert SONG.OPUS --writer FLAC --title Mine").status, 0);
  EXPECT_EQ(in_dir("metaflac --export-tags-to=- SONG.FLA").output,
            "artist=Art\ntitle=Mine\nalbum=Alb\ndate=2002\ntracknumber=6\n");
  // The output of the Opus conversion has the same name, hence --force.
  ASSERT_EQ(zhost("convert SONG.SPX --writer FLAC --force").status, 0);
  // The Speex author arrives as the artist. The exact comparison also shows that album, date and
  // track from the replaced file are gone.
  EXPECT_EQ(in_dir("metaflac --export-tags-to=- SONG.FLA").output, "artist=Who\ntitle=Sp\n");
}

}  // namespace
