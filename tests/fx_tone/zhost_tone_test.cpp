// The tone controls through zhost, on real music: zhost decode and zhost convert with --bass,
// --treble and --loudness against the same input played flat, band by band as sox measures it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "support/shell_files.h"
#include "support/test_material.h"

namespace {

namespace fs = std::filesystem;
using test_support::quoted;
using test_support::run_command;

class ZhostTone : public ::testing::Test {
 protected:
  // Makes a quiet copy of the music for the tests to play. At a volume of 0.2, a gain of +12 dB
  // (about 3.98 times) brings a full-scale peak to roughly 0.8, still below clipping.
  void SetUp() override {
    SKIP_WITHOUT_MATERIAL("material/music");
    music = fs::path(test_support::material_path("material/music")) / "sonicpi-loop_amen_full.flac";
    directory = fs::temp_directory_path() / ("zhost_tone_" + std::to_string(::getpid()));
    fs::create_directories(directory);
    // Quiet enough that +12 dB in a band does not clip the 16-bit output.
    ASSERT_EQ(run_command("sox " + quoted(music.string()) + " " + path("in.wav") + " vol 0.2").status, 0);
  }
  void TearDown() override {
    // TearDown also runs after a skip in SetUp, when the directory may not have been set yet.
    if (!directory.empty()) fs::remove_all(directory);
  }
  // The result is already quoted for the shell, so callers join it into a command as it is;
  // quoting it again would break the name.
  std::string path(const std::string& name) const { return quoted((directory / name).string()); }

  static std::string zhost(const std::string& words) { return std::string(ZINTARO_ZHOST) + " " + words; }

  // RMS of FILE from sample `skip` on, in the band LO-HI Hz (transitions 10 Hz wide, so that
  // the low bands stay apart).
  static double band_rms(const std::string& file, int skip, int lo, int hi) {
    // The stat effect prints its figures on stderr, so the search below needs run_command to
    // capture that stream as well.
    const auto result = run_command("sox " + file + " -n trim " + std::to_string(skip) + "s sinc -t 10 " +
                                    std::to_string(lo) + "-" + std::to_string(hi) + " stat");
    EXPECT_EQ(result.status, 0) << result.output;
    const size_t at = result.output.find("RMS     amplitude:");
    // The label is 18 characters long, and stod skips the blanks after it. Without the label the
    // RMS is 0, which makes the ratio in expect_band_gain zero, infinite or NaN, and its check
    // fails.
    return at == std::string::npos ? 0 : std::stod(result.output.substr(at + 18));
  }

  // Dividing by the flat file's level in the same band cancels the music's own spectrum and leaves
  // the tone control's gain. A ratio of 2 is about 6.02 dB; the tolerance of 0.5 dB is about 6
  // percent in amplitude.
  static void expect_band_gain(const std::string& mixed, const std::string& flat, int lo, int hi, double db) {
    const double ratio = band_rms(mixed, 0, lo, hi) / band_rms(flat, 0, lo, hi);
    EXPECT_NEAR(20 * std::log10(ratio), db, 0.5) << lo << "-" << hi << " Hz";
  }

  fs::path music, directory;
};

// Above 50 the expected gain is 0.6 * (setting - 50) / 50 as a power of ten: 100 gives 10^0.6, or
// 12 dB, 75 gives 6 dB and 80 gives 7.2 dB. The band from 1000 to 2000 Hz must stay at 0 dB, which
// shows that bass and treble leave the middle alone.
TEST_F(ZhostTone, DecodeOfWavAndMp3TurnsBassAndTrebleUp) {
  // The integer road: the WAV keeps its 16 bits.
  auto result = run_command(zhost("decode " + path("in.wav") + " -o " + path("flat.wav")));
  ASSERT_EQ(result.status, 0) << result.output;
  result = run_command(zhost("decode " + path("in.wav") + " -o " + path("up.wav") + " --bass 100 --treble 100"));
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(run_command("soxi -b " + path("up.wav")).output, "16\n");
  EXPECT_EQ(run_command("soxi -e " + path("up.wav")).output, "Signed Integer PCM\n");
  expect_band_gain(path("up.wav"), path("flat.wav"), 30, 70, 12.0);
  expect_band_gain(path("up.wav"), path("flat.wav"), 1000, 2000, 0.0);
  expect_band_gain(path("up.wav"), path("flat.wav"), 13000, 16000, 12.0);

  // The float road, through the decoder plug-in: loudness from flat is bass 75, treble 80.
  ASSERT_EQ(run_command("lame --quiet -b 256 " + path("in.wav") + " " + path("in.mp3")).status, 0);
  // The flat reference comes from the same MP3, so what the lossy encoder changed is in both files
  // and cancels in the ratio.
  ASSERT_EQ(run_command(zhost("decode " + path("in.mp3") + " -o " + path("flat_mp3.wav"))).status, 0);
  result = run_command(zhost("decode " + path("in.mp3") + " -o " + path("loud.wav") + " --loudness"));
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(run_command("soxi -e " + path("loud.wav")).output, "Floating Point PCM\n");
  expect_band_gain(path("loud.wav"), path("flat_mp3.wav"), 30, 70, 6.0);    // setting 75
  expect_band_gain(path("loud.wav"), path("flat_mp3.wav"), 12500, 15000, 7.2);  // setting 80
}

TEST_F(ZhostTone, ConvertTurnsTrebleDownBeforeTheWriter) {
  if (!fs::exists(fs::path(ZINTARO_PLUGIN_DIR) / "enc_lossless.so")) GTEST_SKIP() << "enc_lossless is not built";
  const std::string in_dir = "cd " + quoted(directory.string()) + " && ";
  // The command runs inside the test's directory and names no output; the result is picked up
  // there as in.FLA.
  auto result = run_command(in_dir + zhost("convert in.wav --writer FLAC --treble 25 --bass 0"));
  ASSERT_EQ(result.status, 0) << result.output;
  ASSERT_EQ(run_command("flac -s -d -o " + path("down.wav") + " " + path("in.FLA")).status, 0);
  // Treble 25: band 9 (8372-11839 Hz) at setting 38, band 10 at 25; bass 0 mutes up to 87 Hz.
  expect_band_gain(path("down.wav"), path("in.wav"), 9000, 11000, 20 * std::log10(38 / 50.0));
  // Below 50 the gain is linear, setting / 50: 25 halves the amplitude (-6.02 dB) and 38 gives
  // 0.76 (about -2.4 dB). FLAC is lossless, so in.wav itself can serve as the flat reference.
  expect_band_gain(path("down.wav"), path("in.wav"), 13000, 16000, 20 * std::log10(25 / 50.0));
  // A muted band has no finite level in dB, so the plain ratio is checked: below 0.05 is more than
  // 26 dB down. Stopping at 60 Hz keeps the measurement clear of the 87 Hz edge.
  EXPECT_LT(band_rms(path("down.wav"), 0, 20, 60) / band_rms(path("in.wav"), 0, 20, 60), 0.05);
}

TEST_F(ZhostTone, TrackerModuleThroughTheInfileRoadTurnsBassUp) {
  SKIP_WITHOUT_MATERIAL("material/modules");
  if (!fs::exists(fs::path(ZINTARO_PLUGIN_DIR) / "src_tracker.so")) GTEST_SKIP() << "src_tracker is not built";
  const std::string module = quoted(test_support::material_path("material/modules/monsterz-music.s3m"));
  ASSERT_EQ(run_command(zhost("decode " + module + " -o " + path("flat.wav"))).status, 0);
  const auto result = run_command(zhost("decode " + module + " -o " + path("bass.wav") + " --bass 90"));
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(run_command("soxi -e " + path("bass.wav")).output, "Signed Integer PCM\n");
  // Setting 90 is 40 steps above flat: 40 / 50 * 0.6 = 0.48, and 10^0.48 is about 3.02 times, or
  // 9.6 dB.
  expect_band_gain(path("bass.wav"), path("flat.wav"), 30, 70, 20 * std::log10(std::pow(10.0, 40 / 50.0 * 0.6)));
}

TEST_F(ZhostTone, BadSettingsAreUsageErrorsAndAMissingMixerIsReported) {
  // Settings 0 and 100 are used by the other tests, so 101 and -1 are the first values outside the
  // range; the other two are a word that is no number and a pair of options that exclude each
  // other.
  for (const std::string words : {"--bass 101", "--treble -1", "--bass x", "--loudness --passthrough"})
    EXPECT_EQ(run_command(zhost("decode " + path("in.wav") + " -o " + path("x.wav") + " " + words)).status, 2) << words;
  // The empty name makes path give the test's own directory, which holds audio but no plug-ins.
  // The setting 60 is valid, so the run ends with status 1, apart from the usage errors' 2.
  const auto result = run_command(zhost("decode --plugins " + path("") + " " + path("in.wav") + " -o " +
                                        path("x.wav") + " --bass 60"));
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.output.find("no mixer function MxToneBass"), std::string::npos) << result.output;
}

}  // namespace
