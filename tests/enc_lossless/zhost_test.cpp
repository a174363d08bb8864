// The whole road through the player stand-in: zhost convert plays a WAV or an MP3 file into the
// "FLAC" writer; the reference tools check what it wrote.
#include <gtest/gtest.h>

#include <vector>

#include "flac_tools.h"

using namespace flac_test;

namespace {

class ZhostConvert : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(ZINTARO_ZHOST)) GTEST_SKIP() << "zhost not built";
    if (!fs::exists(fs::path(ZINTARO_PLUGIN_DIR) / "enc_lossless.so")) GTEST_SKIP() << "plug-in not built";
    if (!tool_available("flac") || !tool_available("metaflac")) GTEST_SKIP() << "flac tools not installed";
  }

  // Runs zhost convert in the temp dir, where the writer creates STEM.FLA, each run over the last.
  command_result convert(const fs::path& input, const std::string& extra) {
    return run_command("cd " + quoted(dir.path()) + " && " + quoted(ZINTARO_ZHOST) + " convert --force --plugins " +
                       quoted(ZINTARO_PLUGIN_DIR) + " " + quoted(input) + " --writer FLAC " + extra);
  }

  temp_dir dir{"zhost"};
};

TEST_F(ZhostConvert, WavAtSeveralLevelsWithTags) {
  const pcm input = make_mixed(2, 3 * 4608 + 1234);
  const fs::path wav = dir.file("song.wav");
  write_wav(input, wav);
  for (const char* level : {"1", "5", "12"}) {
    SCOPED_TRACE(level);
    const command_result r = convert(wav, std::string("-flac_c ") + level + " --artist 'A B' --title Tune --track 9");
    ASSERT_EQ(r.status, 0) << r.output;
    const fs::path out = dir.file("song.FLA");
    EXPECT_EQ(flac_test_file(out), "");
    std::vector<int16_t> decoded;
    std::string error;
    ASSERT_TRUE(flac_decode_raw(out, decoded, error)) << error;
    EXPECT_TRUE(decoded == input.samples);
    const std::string list = metaflac_list(out);
    EXPECT_NE(list.find("comment[0]: artist=A B"), std::string::npos) << list;
    EXPECT_NE(list.find("comment[1]: title=Tune"), std::string::npos) << list;
    EXPECT_NE(list.find("comment[2]: tracknumber=9"), std::string::npos) << list;
  }
}

TEST_F(ZhostConvert, NoTagsSwitchAndUnconvertedTags) {
  const pcm input = make_sine(1, 5000, 300.0, 9000.0, 22050);
  const fs::path wav = dir.file("mono.wav");
  write_wav(input, wav);
  EXPECT_EQ(convert(wav, "--no-tags --title X").status, 2);  // a tag text beside --no-tags is a usage error
  ASSERT_EQ(convert(wav, "--no-tags").status, 0);
  EXPECT_NE(metaflac_list(dir.file("mono.FLA")).find("comments: 0"), std::string::npos);
  // With -flac_tn8 the byte 0xE9 is stored as it is; naming a code page turns the conversion
  // back on, and the UTF-8 title reaches the writer as that page's byte.
  ASSERT_EQ(convert(wav, "-flac_tn8 --title \"$(printf '\\351')\"").status, 0);
  const std::vector<uint8_t> bytes = read_file(dir.file("mono.FLA"));
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("title=\xE9"), std::string::npos);
  ASSERT_EQ(convert(wav, "-flac_tcp ISO-8859-1 --title \xC3\xA9").status, 0);
  EXPECT_NE(metaflac_list(dir.file("mono.FLA")).find("title=\xC3\xA9"), std::string::npos);
}

TEST_F(ZhostConvert, Mp3Input) {
  if (!tool_available("lame")) GTEST_SKIP() << "lame not installed";
  if (!fs::exists(fs::path(ZINTARO_PLUGIN_DIR) / "dec_mpegaudio.so")) GTEST_SKIP() << "MPEG decoder not built";
  const fs::path wav = dir.file("source.wav");
  write_wav(make_mixed(2, 44100), wav);
  const fs::path mp3 = dir.file("track.mp3");
  ASSERT_EQ(run_command("lame --quiet -b 128 " + quoted(wav) + " " + quoted(mp3)).status, 0);
  const command_result r = convert(mp3, "-flac_c 8");
  ASSERT_EQ(r.status, 0) << r.output;
  const fs::path out = dir.file("track.FLA");
  EXPECT_EQ(flac_test_file(out), "");
  const std::string list = metaflac_list(out);
  EXPECT_NE(list.find("sample_rate: 44100 Hz"), std::string::npos) << list;
  EXPECT_NE(list.find("channels: 2"), std::string::npos) << list;
  std::vector<int16_t> decoded;
  std::string error;
  ASSERT_TRUE(flac_decode_raw(out, decoded, error)) << error;
  // One second of audio, give or take the decoder's delay and padding.
  EXPECT_GT(decoded.size(), 2u * 40000u);
  EXPECT_LT(decoded.size(), 2u * 48000u);
}

}  // namespace
