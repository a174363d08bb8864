// Real files through the stand-in's writer road and the plug-in loaded as the player loads it,
// checked by independent tools: faad and ffprobe read the AAC files, faad decodes them, and the
// decoded audio is compared with the input.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "enc_adts/adts_roundtrip.h"

namespace zintaro::test {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::tool_available;

// The lag, up to three frames, at which some decoded channel follows the input's first channel
// best, judged on a stretch from the middle.
long encoder_delay(const zhost::wav_audio& input, const zhost::wav_audio& output) {
  const std::vector<float> first_in = channel_samples(input, 0);
  const std::size_t middle = first_in.size() / 2, stretch = 8192;
  long best = 0;
  double best_value = -2;
  for (unsigned channel = 0; channel < output.channels; ++channel) {
    const std::vector<float> out = channel_samples(output, channel);
    for (long lag = 0; lag <= 3 * AAC_FRAME; ++lag) {
      const double value = correlation(first_in, out, lag, middle, stretch);
      if (value > best_value) best_value = value, best = lag;
    }
  }
  return best;
}

TEST_F(AdtsRoundTrip, EveryChannelLayoutDecodesToTheInputAtItsRate) {
  const struct {
    const char* sox_format;
    unsigned channels;
    const char* rate;
    const char* synth;
  } cases[] = {
      {"-r 32000 -c 1 -b 16 -e signed-integer", 1, "32000", "2.1 sine 150-4000 pinknoise vol 0.6"},
      {"-r 44100 -c 2 -b 16 -e signed-integer", 2, "44100", "2.3 sine 150-4000 sine 3000-200 vol 0.5"},
      {"-r 48000 -c 6 -b 32 -e floating-point", 6, "48000",
       "1.7 sine 150-4000 sine 3000-200 sine 500-900 sine 60-90 sine 700-2500 sine 2500-700 vol 0.4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sox_format);
    make_wav("IN.WAV", c.sox_format, c.synth);
    const auto run = convert("IN.WAV --writer FAAC");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto info = in_dir("faad -i IN.AAC");
    EXPECT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("ADTS"), std::string::npos) << info.output;
    EXPECT_EQ(probe("IN.AAC", "codec_name"), "aac");
    EXPECT_EQ(probe("IN.AAC", "profile"), "LC");
    EXPECT_EQ(probe("IN.AAC", "sample_rate"), c.rate);
    EXPECT_EQ(probe("IN.AAC", "channels"), std::to_string(c.channels));

    const zhost::wav_audio input = wav("IN.WAV");
    const zhost::wav_audio output = decoded("IN.AAC");
    // faad plays mono as two equal channels.
    ASSERT_EQ(output.channels, c.channels == 1 ? 2u : c.channels);
    const long delay = encoder_delay(input, output);
    const long in_frames = static_cast<long>(input.frames());
    const long out_frames = static_cast<long>(output.frames());
    EXPECT_GE(out_frames, in_frames + delay) << "delay " << delay;
    EXPECT_LE(out_frames, in_frames + delay + 3 * AAC_FRAME) << "delay " << delay;
    // Every input channel is found in some decoded channel at that delay: the library takes
    // the channels in its own element order and faad gives them back in the WAV order.
    for (unsigned ch = 0; ch < c.channels; ++ch) {
      const std::vector<float> in = channel_samples(input, ch);
      double best = 0;
      for (unsigned out = 0; out < output.channels; ++out)
        best = std::max(best, correlation(in, channel_samples(output, out), delay));
      EXPECT_GT(best, 0.9) << "channel " << ch;
    }
  }
}

// The faac tool drives Debian's library from the same 16-bit samples; told to allow mid/side
// coding as the writer does (its own default is intensity stereo), it writes the same bytes where
// the plug-in links that library too. The 32-bit plug-in carries libfaac 1.31 built from source:
// there the same settings give about the same size.
TEST_F(AdtsRoundTrip, FilesAreTheFaacToolsOwnForTheSameSettings) {
  if (!tool_available("faac")) GTEST_SKIP() << "faac not installed";
  make_wav("SONG.WAV", "-r 44100 -c 2 -b 16", "2.2 sine 150-4000 pinknoise vol 0.5");
  make_wav("MONO.WAV", "-r 48000 -c 1 -b 16", "1.6 sine 3000-200 brownnoise vol 0.5");
  const struct {
    const char* input;
    const char* writer_options;
    const char* faac_options;
  } cases[] = {
      {"SONG", "", "--joint 1"},
      {"SONG", "-faac_br 128", "--joint 1 -b 128"},
      {"SONG", "-faac_nms", "--joint 0"},
      {"SONG", "-faac_tns -faac_co 0", "--joint 1 --tns -c 22050"},
      {"SONG", "-faac_raw", "--joint 1 -r"},
      {"MONO", "-faac_co 8000 -faac_br 96", "--joint 1 -c 8000 -b 96"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " " + c.writer_options);
    const std::string input = std::string(c.input) + ".WAV";
    const auto peer = in_dir(std::string("faac ") + c.faac_options + " -o PEER.AAC " + input);
    ASSERT_EQ(peer.status, 0) << peer.output;
    const auto run = convert(input + " --writer FAAC " + c.writer_options);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<uint8_t> ours = read_file((dir / (std::string(c.input) + ".AAC")).string());
    const std::vector<uint8_t> peers = read_file((dir / "PEER.AAC").string());
    EXPECT_FALSE(ours.empty());
#if ZINTARO_FAAC_FROM_SOURCE
    EXPECT_NEAR(static_cast<double>(ours.size()) / static_cast<double>(peers.size()), 1.0, 0.1);
#else
    EXPECT_TRUE(ours == peers);
#endif
  }
}

TEST_F(AdtsRoundTrip, RawFramesCarryNoSyncWordAndAboutTheSameBytes) {
  make_wav("SONG.WAV", "-r 44100 -c 2 -b 16", "2 sine 150-4000 pinknoise vol 0.5");
  ASSERT_EQ(convert("SONG.WAV --writer FAAC").status, 0);
  const std::vector<uint8_t> adts = read_file((dir / "SONG.AAC").string());
  const auto run = convert("SONG.WAV --writer FAAC -faac_raw");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::vector<uint8_t> raw = read_file((dir / "SONG.AAC").string());
  ASSERT_GT(adts.size(), 2u);
  ASSERT_GT(raw.size(), 2u);
  EXPECT_EQ(adts[0], 0xFF);
  EXPECT_EQ(adts[1] & 0xF0, 0xF0);
  EXPECT_FALSE(raw[0] == 0xFF && (raw[1] & 0xF0) == 0xF0);
  // The same frames without their headers; the library spends its bit budget either way.
  EXPECT_NEAR(static_cast<double>(raw.size()) / static_cast<double>(adts.size()), 1.0, 0.05);
}

TEST_F(AdtsRoundTrip, AverageBitrateFollowsTheBitrateOption) {
  make_wav("SONG.WAV", "-r 44100 -c 2 -b 16", "4 sine 150-4000 pinknoise vol 0.5");
  const struct {
    const char* options;
    double kbps;
  } cases[] = {{"-faac_br 128", 128}, {"-faac_br 64", 64}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    const auto run = convert(std::string("SONG.WAV --writer FAAC ") + c.options);
    ASSERT_EQ(run.status, 0) << run.output;
    const double bits = 8.0 * static_cast<double>(fs::file_size(dir / "SONG.AAC"));
    EXPECT_NEAR(bits / 4.0 / 1000.0, c.kbps, 0.25 * c.kbps);
  }
}

TEST_F(AdtsRoundTrip, CutOffOptionEmptiesTheBandAboveIt) {
  make_wav("NOISE.WAV", "-r 44100 -c 2 -b 16", "3 whitenoise vol 0.5");
  const auto high_band_rms = [this](const std::string& options) {
    const auto run = convert("NOISE.WAV --writer FAAC -faac_br 192 " + options);
    EXPECT_EQ(run.status, 0) << run.output;
    decoded("NOISE.AAC");
    return rms_amplitude("DECODED.WAV", "sinc 8.5k");
  };
  const double library_default = high_band_rms("");
  const double cut_at_8khz = high_band_rms("-faac_co 8000");
  EXPECT_GT(library_default, 0.05);
  EXPECT_GE(cut_at_8khz, 0.0);
  EXPECT_LT(cut_at_8khz, library_default / 10);
}

TEST_F(AdtsRoundTrip, RefusedObjectTypesLeaveTheEmptyFileBehind) {
  make_wav("SONG.WAV", "-r 44100 -c 2 -b 16", "0.5 sine 440");
  for (const char* object : {"Main", "ltp"}) {
    SCOPED_TRACE(object);
    fs::remove(dir / "SONG.AAC");
    const auto run = convert(std::string("SONG.WAV --writer FAAC -faac_obj ") + object);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("aacenc error: Unsupported output format!"), std::string::npos) << run.output;
    ASSERT_TRUE(fs::exists(dir / "SONG.AAC"));
    EXPECT_EQ(fs::file_size(dir / "SONG.AAC"), 0u);
  }
}

TEST_F(AdtsRoundTrip, SourceWithTheOutputsOwnNameIsNeverOverwritten) {
  make_wav("SONG.AAC", "-t wav -r 44100 -c 2 -b 16", "0.5 sine 440");
  const auto before = read_file((dir / "SONG.AAC").string());
  for (const std::string& source : {std::string("SONG.AAC"), (dir / "SONG.AAC").string()}) {
    SCOPED_TRACE(source);
    const auto run = convert("'" + source + "' --writer FAAC");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("aacenc error: Cannot open output file!"), std::string::npos) << run.output;
    EXPECT_EQ(read_file((dir / "SONG.AAC").string()), before);
  }
}

TEST_F(AdtsRoundTrip, OutputThatCannotBeCreatedGivesTheOpenLine) {
  make_wav("SONG.WAV", "-r 44100 -c 2 -b 16", "0.5 sine 440");
  fs::create_directory(dir / "SONG.AAC");
  const auto run = convert("SONG.WAV --writer FAAC");
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find("aacenc error: Cannot open output file!"), std::string::npos) << run.output;
}

TEST_F(AdtsRoundTrip, HelpWriterPrintsTheUsage) {
  const auto run = in_dir(std::string(ZINTARO_ZHOST) + " help-writer FAAC --plugins " + ZINTARO_PLUGIN_DIR);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find(std::string(66, '-') + "\nFAAC : AAC audio encoder output plugin (disk writer) v1.54\n"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find(" -faac_nms    : no mid/side coding"), std::string::npos);
}

}  // namespace
}  // namespace zintaro::test
