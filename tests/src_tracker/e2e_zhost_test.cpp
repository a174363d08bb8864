// The tracker-module infile loaded the way the player loads it, through zhost: the descriptor,
// the generated modules and the real ones rendered by zhost decode (checked against ffmpeg's
// own tracker engine), a seek, and zhost convert handing the module's title to the FLAC writer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "direct_render.h"
#include "module_fixtures.h"
#include "support/shell_files.h"
#include "support/test_material.h"

namespace {

namespace fs = std::filesystem;
using test_support::command_result;
using test_support::quoted;
using test_support::run_command;

const fs::path modules_dir = test_support::material_path("material/modules");

class TrackerZhost : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(ZINTARO_PLUGIN_DIR) / "src_tracker.so")) GTEST_SKIP() << "src_tracker is not built";
    if (!test_support::tool_available("sox")) GTEST_SKIP() << "sox is not installed";
    directory = fs::temp_directory_path() / ("src_tracker_e2e_" + std::to_string(::getpid()));
    fs::create_directories(directory);
  }
  void TearDown() override { fs::remove_all(directory); }

  std::string path(const std::string& name) const { return (directory / name).string(); }
  std::string write_fixture(const tracker_fixtures::fixture& f) const {
    const std::string file = path(f.file_name);
    EXPECT_TRUE(test_support::write_file(file, f.make()));
    return file;
  }
  command_result zhost(const std::string& arguments) const {
    return run_command("cd " + quoted(directory.string()) + " && " + quoted(ZINTARO_ZHOST) + " " + arguments);
  }
  command_result decode(const std::string& input, const std::string& output, const std::string& extra = "") const {
    return zhost("decode --plugins " + quoted(ZINTARO_PLUGIN_DIR) + " " + quoted(input) + " -o " + quoted(output) + " " + extra);
  }
  // Interleaved 16-bit samples of a WAV, read by sox.
  static std::vector<int16_t> sox_samples(const std::string& wav) {
    const command_result r = run_command("sox " + quoted(wav) + " -t s16 - 2>/dev/null");
    std::vector<int16_t> samples(r.output.size() / 2);
    std::memcpy(samples.data(), r.output.data(), samples.size() * 2);
    return samples;
  }
  static std::string soxi(const std::string& flag, const std::string& wav) {
    return run_command("soxi " + flag + " " + quoted(wav)).output;
  }

  fs::path directory;
};

// The "NNN ms" that zhost decode prints with the format text.
int reported_play_ms(const std::string& output) {
  const size_t at = output.find(" ms\n");
  if (at == std::string::npos) return -1;
  const size_t start = output.rfind(' ', at - 1);
  return std::stoi(output.substr(start + 1, at - start - 1));
}

// RMS of both channels over one-second windows of 44.1 kHz stereo.
std::vector<double> rms_envelope(const std::vector<int16_t>& samples) {
  const size_t window = 2 * 44100;
  std::vector<double> envelope;
  for (size_t start = 0; start + window <= samples.size(); start += window) {
    double energy = 0;
    for (size_t i = start; i < start + window; ++i) energy += double(samples[i]) * samples[i];
    envelope.push_back(std::sqrt(energy / window));
  }
  return envelope;
}

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
  const size_t n = std::min(a.size(), b.size());
  double ma = 0, mb = 0;
  for (size_t i = 0; i < n; ++i) ma += a[i], mb += b[i];
  ma /= n, mb /= n;
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < n; ++i) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) * (a[i] - ma);
    bb += (b[i] - mb) * (b[i] - mb);
  }
  return ab / std::sqrt(aa * bb);
}

TEST_F(TrackerZhost, InfoListsTheInfileModuleAndItsExtensions) {
  const command_result r = zhost("info --plugins " + quoted(ZINTARO_PLUGIN_DIR) + " src_tracker");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("module 0: infile \"SrcTracker\" (type 0x540, version 0x159)\n  in_flags 0x0\n"
                          "  slots: in_open in_close in_read in_seek in_seek_apply in_get_tags\n"
                          "  extensions: MOD 669 AMF AMS DBM DMF DSM FAR IT J2B MDL MED MT2 MTM OKT PAT PSM "
                          "PTM S3M STM ULT UMX XM\n"),
            std::string::npos)
      << r.output;
}

TEST_F(TrackerZhost, GeneratedModulesDecodeToA16BitWavWithTheirFormatAndTitle) {
  for (const auto& f : tracker_fixtures::all_fixtures) {
    if (std::string(f.format_text) == "MOD->???") continue;  // ABC is not among the extensions
    SCOPED_TRACE(f.file_name);
    const std::string input = write_fixture(f);
    const command_result r = decode(input, "out.wav");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(std::string(f.format_text) + ", 44100 Hz, 2 channels, 16 bits, 2000 ms\n"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find(std::string("title \"") + f.title + "\"\n"), std::string::npos) << r.output;
    EXPECT_EQ(soxi("-b", path("out.wav")), "16\n");
    EXPECT_EQ(soxi("-r", path("out.wav")), "44100\n");
    const std::vector<int16_t> samples = sox_samples(path("out.wav"));
    EXPECT_NEAR(samples.size() / 2 / 44100.0, 2.0, 0.1);
    // The raw form holds the same samples.
    ASSERT_EQ(decode(input, "out.raw", "--raw").status, 0);
    const std::vector<uint8_t> raw = test_support::read_file(path("out.raw"));
    ASSERT_EQ(raw.size(), samples.size() * 2);
    EXPECT_EQ(std::memcmp(raw.data(), samples.data(), raw.size()), 0);
  }
}

// The infile has no channel mode of its own, so the road applies the player's: 0 the left
// channel, 2 the mean of the two (rounded to 16 bits).
TEST_F(TrackerZhost, ChannelModeTakesTheLeftChannelOrTheMeanOfBoth) {
  const std::string input = write_fixture(tracker_fixtures::all_fixtures[2]);
  ASSERT_EQ(decode(input, "both.wav").status, 0);
  ASSERT_EQ(decode(input, "left.wav", "--channel-mode 0").status, 0);
  ASSERT_EQ(decode(input, "mix.wav", "--channel-mode 2").status, 0);
  EXPECT_EQ(soxi("-c", path("left.wav")), "1\n");
  const std::vector<int16_t> both = sox_samples(path("both.wav")), left = sox_samples(path("left.wav")),
                             mix = sox_samples(path("mix.wav"));
  ASSERT_EQ(left.size() * 2, both.size());
  ASSERT_EQ(mix.size() * 2, both.size());
  for (size_t i = 0; i < left.size(); ++i) {
    ASSERT_EQ(left[i], both[2 * i]) << "frame " << i;
    ASSERT_EQ(mix[i], int16_t(std::nearbyint((both[2 * i] + both[2 * i + 1]) / 2.0))) << "frame " << i;
  }
}

std::vector<int16_t> direct_render(const std::vector<uint8_t>& file, int seek_ms) {
  std::vector<int16_t> samples;
  tracker_fixtures::direct_render(file, seek_ms, [&](const int16_t* block, size_t count) {
    samples.insert(samples.end(), block, block + count);
  });
  return samples;
}

TEST_F(TrackerZhost, TheRoadRendersWhatTheLibraryRendersAlsoAfterASeek) {
  const tracker_fixtures::fixture& xm = tracker_fixtures::all_fixtures[2];
  const std::string input = write_fixture(xm);
  ASSERT_EQ(decode(input, "all.wav").status, 0);
  EXPECT_EQ(sox_samples(path("all.wav")), direct_render(xm.make(), -1));
  // The target reaches ModPlug_Seek as given: total_frames is the play time in ms.
  const command_result r = decode(input, "seek.wav", "--seek-ms 1000");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::vector<int16_t> sought = sox_samples(path("seek.wav"));
  EXPECT_EQ(sought, direct_render(xm.make(), 1000));
  EXPECT_LT(sought.size(), sox_samples(path("all.wav")).size());
  // Past the module's play time there is nothing: a failure with its line, and no file.
  const command_result past = decode(input, "past.wav", "--seek-ms 3600000");
  EXPECT_EQ(past.status, 1);
  EXPECT_NE(past.output.find("zhost: no audio found in " + input + ": nothing after 3600000 ms"), std::string::npos)
      << past.output;
  EXPECT_FALSE(std::filesystem::exists(path("past.wav")));
}

TEST_F(TrackerZhost, FilesTheModuleCannotTakeFailWithAReason) {
  ASSERT_TRUE(test_support::write_file(path("noise.xm"), std::vector<uint8_t>(300, 0x55)));
  command_result r = decode(path("noise.xm"), "out.wav");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("noise.xm: in_open returned -10: the module refuses the file"), std::string::npos) << r.output;
  r = decode(path("missing.mod"), "out.wav");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("missing.mod: in_open returned -10: the file cannot be opened"), std::string::npos) << r.output;
  // The player never writes over a file it reads.
  const std::string input = write_fixture(tracker_fixtures::all_fixtures[0]);
  r = decode(input, input);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(test_support::read_file(input), tracker_fixtures::mod_file());
}

TEST_F(TrackerZhost, RealModulesMatchFfmpegsTrackerEngine) {
  SKIP_WITHOUT_MATERIAL("material/modules");
  if (!test_support::tool_available("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
  for (const char* name : {"monsterz-music.s3m", "biniax-common02.it"}) {
    SCOPED_TRACE(name);
    const std::string input = (modules_dir / name).string();
    const command_result r = decode(input, "ours.wav");
    ASSERT_EQ(r.status, 0) << r.output;
    const int play_ms = reported_play_ms(r.output);
    ASSERT_GT(play_ms, 0) << r.output;
    const std::vector<int16_t> ours = sox_samples(path("ours.wav"));

    const command_result peer = run_command("ffmpeg -v error -y -i " + quoted(input) + " -ar 44100 -ac 2 -f s16le " +
                                            quoted(path("peer.raw")));
    ASSERT_EQ(peer.status, 0) << peer.output;
    const std::vector<uint8_t> peer_bytes = test_support::read_file(path("peer.raw"));
    std::vector<int16_t> theirs(peer_bytes.size() / 2);
    std::memcpy(theirs.data(), peer_bytes.data(), theirs.size() * 2);

    // Within a second of the other engine's length; the library's own estimate (whole seconds)
    // falls 1.17 s short of what both engines render for the S3M.
    EXPECT_NEAR(ours.size() / 2 / 44.1, theirs.size() / 2 / 44.1, 1000.0);
    EXPECT_NEAR(ours.size() / 2 / 44.1, play_ms, 1500.0);

    const std::vector<double> a = rms_envelope(ours), b = rms_envelope(theirs);
    ASSERT_GE(std::min(a.size(), b.size()), 10u);
    double loudest = 0;
    for (double level : a) loudest = std::max(loudest, level);
    EXPECT_GT(loudest, 300.0) << "not silent";
    EXPECT_GE(correlation(a, b), 0.9);
  }
}

// Two modules decoded side by side are played one after the other, each to its end: each comes
// out as it does alone (libmodplug keeps one noise-reduction state for the whole process, so two
// renders taking turns would spoil each other).
TEST_F(TrackerZhost, ModulesDecodedSideBySideComeOutAsEachAlone) {
  SKIP_WITHOUT_MATERIAL("material/modules");
  const std::string it = (modules_dir / "biniax-common02.it").string();
  const std::string s3m = (modules_dir / "monsterz-music.s3m").string();
  ASSERT_EQ(decode(it, "it_solo.wav").status, 0);
  ASSERT_EQ(decode(s3m, "s3m_solo.wav").status, 0);
  const command_result both = decode(it, "it_pair.wav", quoted(s3m) + " -o s3m_pair.wav");
  ASSERT_EQ(both.status, 0) << both.output;
  EXPECT_TRUE(test_support::read_file(path("it_pair.wav")) == test_support::read_file(path("it_solo.wav")));
  EXPECT_TRUE(test_support::read_file(path("s3m_pair.wav")) == test_support::read_file(path("s3m_solo.wav")));
}

TEST_F(TrackerZhost, ConvertHandsTheTitleToTheWriter) {
  if (!fs::exists(fs::path(ZINTARO_PLUGIN_DIR) / "enc_lossless.so")) GTEST_SKIP() << "enc_lossless is not built";
  if (!test_support::tool_available("flac") || !test_support::tool_available("metaflac"))
    GTEST_SKIP() << "flac tools are not installed";
  const std::string input = write_fixture(tracker_fixtures::all_fixtures[2]);  // square.xm
  command_result r = zhost("convert --plugins " + quoted(ZINTARO_PLUGIN_DIR) + " " + quoted(input) + " --writer FLAC");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string flac = path("square.FLA");
  EXPECT_EQ(run_command("metaflac --show-tag=TITLE " + quoted(flac)).output, "title=Zintaro XM\n");
  // The samples are those that zhost decode renders.
  ASSERT_EQ(decode(input, "square.wav").status, 0);
  r = run_command("flac -s -d -c --force-raw-format --endian=little --sign=signed " + quoted(flac));
  ASSERT_EQ(r.status, 0);
  const std::vector<int16_t> rendered = sox_samples(path("square.wav"));
  ASSERT_EQ(r.output.size(), rendered.size() * 2);
  EXPECT_EQ(std::memcmp(r.output.data(), rendered.data(), r.output.size()), 0);

  // A title given on the command line wins (--force: over the first file).
  r = zhost("convert --plugins " + quoted(ZINTARO_PLUGIN_DIR) + " " + quoted(input) + " --writer FLAC --force --title Mine");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(run_command("metaflac --show-tag=TITLE " + quoted(flac)).output, "title=Mine\n");
}

}  // namespace
