// Real files through the stand-in's writer road and the plug-in loaded as the player loads it,
// checked by independent tools: mpg123 (gapless length), ffprobe (tags, rates) and the frames
// read back from the file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "enc_layer3/layer3_test_support.h"
#include "enc_layer3/mp3_frames.h"
#include "writer/convert_folder.h"

namespace zintaro::test {
namespace {

namespace fs = std::filesystem;

class Layer3RoundTrip : public convert_folder_test {
 protected:
  void make_wav(const std::string& name, const std::string& sox_format, double seconds) {
    convert_folder_test::make_wav(name, sox_format, seconds, "sine 300-3000 sine 660 pinknoise vol 0.7");
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  std::vector<uint8_t> file(const std::string& name) const { return read_file(path(name)); }
  // "key=value" lines of ffprobe's report, by key.
  std::map<std::string, std::string> probe(const std::string& name, const std::string& entries) {
    const auto probed = in_dir("ffprobe -v error -show_entries " + entries + " -of default=nw=1 " + name);
    EXPECT_EQ(probed.status, 0) << probed.output;
    std::map<std::string, std::string> values;
    std::size_t at = 0;
    while (at < probed.output.size()) {
      const std::size_t end = probed.output.find('\n', at);
      const std::string line = probed.output.substr(at, end - at);
      if (const std::size_t equals = line.find('='); equals != std::string::npos)
        values[line.substr(0, equals)] = line.substr(equals + 1);
      at = end == std::string::npos ? probed.output.size() : end + 1;
    }
    return values;
  }

};

TEST_F(Layer3RoundTrip, EveryModeDecodesGaplesslyToTheInputsLengthWithAValidTagFrame) {
  const struct {
    const char* sox_format;
    const char* options;
    const char* kind;
    uint32_t constant_kbps;  // every frame's bitrate, 0: it varies
    uint32_t mean_kbps;      // the audio frames' mean within 15 %, 0: not checked
    bool mono;
  } cases[] = {
      {"-r 44100 -c 2 -b 16", "-lame_b 192", "Info", 192, 0, false},
      {"-r 44100 -c 2 -b 16", "-lame_v", "Xing", 0, 0, false},
      {"-r 44100 -c 2 -b 16", "-lame_abr 192", "Xing", 0, 192, false},
      {"-r 48000 -c 2 -b 24", "-lame_v -lame_q 2 -lame_m 3", "Xing", 0, 0, true},
      {"-r 22050 -c 1 -b 16", "-lame_b 64", "Info", 64, 0, true},
      {"-r 8000 -c 2 -b 16", "-lame_b 32 -lame_q 9", "Info", 32, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sox_format) + " " + c.options);
    fs::remove(dir / "IN.MP3");
    make_wav("IN.WAV", c.sox_format, 2.5);
    const auto run = convert(std::string("IN.WAV --writer LAME --no-tags ") + c.options);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<uint8_t> mp3 = file("IN.MP3");
    const mp3_layout layout = read_mp3_layout(mp3);
    ASSERT_GT(layout.frames.size(), 20u);
    EXPECT_EQ(layout.id3v2, 0u);
    EXPECT_FALSE(layout.id3v1);
    EXPECT_EQ(layout.end, mp3.size()) << "nothing but frames";

    const info_frame info = read_info_frame(mp3, layout.frames[0]);
    EXPECT_EQ(info.kind, c.kind);
    EXPECT_EQ(info.frames, layout.frames.size() - 1) << "the audio frames";
    EXPECT_EQ(info.bytes, mp3.size()) << "the stream's bytes, tag frame included";
    EXPECT_EQ(info.encoder.substr(0, 8), "LAME3.10");
    EXPECT_EQ(info.stored_crc, info.computed_crc) << "LAME tag CRC-16";

    double kbps_sum = 0;
    for (std::size_t i = 1; i < layout.frames.size(); ++i) {
      const mp3_frame& frame = layout.frames[i];
      if (c.constant_kbps != 0) {
        EXPECT_EQ(frame.bitrate_kbps, c.constant_kbps) << "frame " << i;
      }
      EXPECT_EQ(frame.mono, c.mono) << "frame " << i;
      kbps_sum += frame.bitrate_kbps;
    }
    if (c.constant_kbps != 0) {
      EXPECT_EQ(layout.frames[0].bitrate_kbps, c.constant_kbps);
    }
    if (c.mean_kbps != 0) {
      EXPECT_NEAR(kbps_sum / (layout.frames.size() - 1), c.mean_kbps, 0.15 * c.mean_kbps);
    }
    // mpg123 trims the tag's delay and padding: exactly the input's samples come back.
    EXPECT_EQ(mpg123_gapless_frames(path("IN.MP3"), c.mono ? 1 : 2), sample_frames("IN.WAV"));
  }
}

// The library resamples inputs below 8 kHz up to 8 kHz (a 2 Hz input to 4000 times its samples):
// at every rate it takes, the file holds the whole input as the lame tool encodes it.
TEST_F(Layer3RoundTrip, LowInputRatesEncodeTheWholeInputAsTheLameToolDoes) {
  const struct {
    uint32_t rate;
    bool input_length;  // mpg123 plays the input's 30 s (at the lowest rates the library's
                        // resampler itself runs about 1 % long, the tool's file too)
  } cases[] = {{2, false}, {100, true}, {150, true}, {200, true}, {8000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz");
    make_wav("LOW.WAV", "-r " + std::to_string(c.rate) + " -c 2 -b 16", 30.0);
    const auto run = convert("LOW.WAV --writer LAME --no-tags");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("LAMEenc"), std::string::npos) << run.output;
    ASSERT_EQ(in_dir("lame --quiet LOW.WAV PEER.MP3").status, 0);

    const long frames = mpg123_gapless_frames(path("LOW.MP3"), 2);
    EXPECT_NEAR(frames, mpg123_gapless_frames(path("PEER.MP3"), 2), 2);
    if (c.input_length) {
      EXPECT_NEAR(frames, 30 * 8000, 8) << "30 s at the library's 8 kHz";
    }
    // The tool's signal (the same samples where the library computes alike; the 32-bit library
    // rounds a little differently from the 64-bit tool).
    const std::string raw = "-t raw -r 8000 -e signed -b 16 -c 2 ";
    const double residual = rms_amplitude("-m -v 1 " + raw + "PEER.MP3.pcm -v -1 " + raw + "LOW.MP3.pcm");
    EXPECT_GE(residual, 0.0);
    EXPECT_LT(residual, 0.05 * rms_amplitude(raw + "PEER.MP3.pcm")) << residual;
  }
}

// NaN, infinities and values far beyond full scale abort the library if they reach it: the
// writer hands it silence for NaN and full scale for the rest, and the file plays through.
TEST_F(Layer3RoundTrip, FloatInputWithNanInfinityAndHugeValuesEncodesAndPlays) {
  ASSERT_EQ(in_dir("sox -n -r 44100 -c 2 -b 32 -e floating-point CLEAN.WAV synth 2 sine 300-3000 sine 660 vol 0.5").status, 0);
  std::vector<uint8_t> wav = file("CLEAN.WAV");
  const std::string bytes(wav.begin(), wav.end());
  const std::size_t data = bytes.find("data");
  ASSERT_NE(data, std::string::npos);
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity(), 1e10f, -1e10f, std::numeric_limits<float>::max()};
  for (std::size_t i = 0; i < std::size(bad); ++i) {
    // Spread over both channels and the whole signal, after the header's 8 bytes.
    const std::size_t at = data + 8 + (1000 + i * 13001) * sizeof(float);
    ASSERT_LT(at + sizeof(float), wav.size());
    std::memcpy(wav.data() + at, &bad[i], sizeof(float));
  }
  ASSERT_TRUE(write_file(path("BAD.WAV"), wav));

  const auto run = convert("BAD.WAV --writer LAME --no-tags");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(mpg123_gapless_frames(path("BAD.MP3"), 2), 2 * 44100);
  // Apart from a click at each bad sample, what plays is the clean signal as the tool encodes it
  // (from 16 bits: the tool reads float WAVs at twice their level).
  ASSERT_EQ(in_dir("sox CLEAN.WAV -b 16 CLEAN16.WAV && lame --quiet CLEAN16.WAV PEER.MP3 && "
                   "mpg123 -q -w OUT.WAV BAD.MP3 && mpg123 -q -w REF.WAV PEER.MP3").status, 0);
  const double residual = rms_amplitude("-m -v 1 REF.WAV -v -1 OUT.WAV");
  EXPECT_GE(residual, 0.0);
  EXPECT_LT(residual, 0.05 * rms_amplitude("REF.WAV")) << residual;
}

TEST_F(Layer3RoundTrip, ChannelModeTheLibraryRefusesWritesNoFile) {
  make_wav("IN.WAV", "-r 44100 -c 2 -b 16", 0.5);
  const auto run = convert("IN.WAV --writer LAME -lame_m 7");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("LAMEenc error: invalid channelmode! (valid:0-3)"), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(dir / "IN.MP3"));
}

TEST_F(Layer3RoundTrip, TagsFollowTheSwitchesAndThePlayersRequest) {
  make_wav("SONG.WAV", "-r 44100 -c 2 -b 16", 1.0);
  const std::string tags = " --title Tit --artist Art --album Alb --year 1999 --genre Rock --track 7 --comment Com";
  const struct {
    const char* name;
    std::string arguments;
    bool id3v2;
    bool id3v1;
  } cases[] = {
      {"ID3v2 switch", "-lame_id3v2" + tags, true, false},
      {"ID3v1 switch", "-lame_id3v1" + tags, false, true},
      {"the player's request turns both on", tags, true, true},
      {"a switch stands without the request", "-lame_id3v2 --no-tags" + tags, true, false},
      {"no request, no switch", "--no-tags" + tags, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = convert("SONG.WAV --writer LAME " + c.arguments);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<uint8_t> mp3 = file("SONG.MP3");
    const mp3_layout layout = read_mp3_layout(mp3);
    EXPECT_EQ(layout.id3v2 != 0, c.id3v2);
    EXPECT_EQ(layout.id3v1, c.id3v1);
    ASSERT_FALSE(layout.frames.empty());
    EXPECT_EQ(read_info_frame(mp3, layout.frames[0]).kind, "Info") << "the tag frame right after the ID3v2 tag";
    EXPECT_EQ(layout.end, mp3.size() - (c.id3v1 ? 128 : 0));
    EXPECT_EQ(mpg123_gapless_frames(path("SONG.MP3"), 2), 44100);

    if (c.id3v2) {
      auto found = probe("SONG.MP3", "format_tags");
      for (const auto& [key, value] : std::map<std::string, std::string>{
               {"TAG:title", "Tit"}, {"TAG:artist", "Art"}, {"TAG:album", "Alb"}, {"TAG:date", "1999"},
               {"TAG:genre", "Rock"}, {"TAG:track", "7"}, {"TAG:comment", "Com"}})
        EXPECT_EQ(found[key], value) << key;
    }
    if (c.id3v1) {
      const std::string v1(mp3.end() - 128, mp3.end());
      const auto field = [&](std::size_t at, std::size_t size) { return std::string(v1.c_str() + at, ::strnlen(v1.c_str() + at, size)); };
      EXPECT_EQ(field(3, 30), "Tit");
      EXPECT_EQ(field(33, 30), "Art");
      EXPECT_EQ(field(63, 30), "Alb");
      EXPECT_EQ(field(93, 4), "1999");
      EXPECT_EQ(field(97, 28), "Com");
      EXPECT_EQ(v1[126], 7) << "track";
      EXPECT_EQ(v1[127], 17) << "genre Rock";
    }
  }
}

TEST_F(Layer3RoundTrip, SixChannelsAt96kHzBecomeStereoAt48kHzResampledByTheStandIn) {
  make_wav("SIX.WAV", "-r 96000 -c 6 -b 24", 2.0);
  const auto run = convert("SIX.WAV --writer LAME -lame_b 256");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("zhost convert: the writer asked for 48000 Hz; resampling from 96000 Hz"), std::string::npos)
      << run.output;
  const auto stream = probe("SIX.MP3", "stream=sample_rate,channels");
  EXPECT_EQ(stream.at("sample_rate"), "48000");
  EXPECT_EQ(stream.at("channels"), "2");
  EXPECT_EQ(mpg123_gapless_frames(path("SIX.MP3"), 2), 96000);

  // The first two channels, resampled by sox: the decoded file matches up to coding noise, so
  // rate, scale and alignment are right.
  ASSERT_EQ(in_dir("mpg123 -q -w OUT.WAV SIX.MP3 && sox SIX.WAV -b 16 REF.WAV remix 1 2 rate -v 48000").status, 0);
  const double residual = rms_amplitude("-m -v 1 REF.WAV -v -1 OUT.WAV");
  EXPECT_GE(residual, 0.0);
  EXPECT_LT(residual, 0.1 * rms_amplitude("REF.WAV")) << residual;
}

TEST_F(Layer3RoundTrip, PassThroughStoresTheSourceFramesByteForByte) {
  fs::create_directory(dir / "src");
  make_wav("src/IN.WAV", "-r 44100 -c 2 -b 16", 2.0);
  ASSERT_EQ(in_dir("lame --quiet -b 160 src/IN.WAV src/SONG.MP3").status, 0);
  // Tags asked for and switched on: the stored stream still gains nothing.
  const auto run = convert("src/SONG.MP3 --writer LAME --passthrough -lame_id3v2 --title T");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(file("SONG.MP3"), file("src/SONG.MP3"));

  // The source's own name in the current folder is refused and left as it was.
  const auto same = convert("SONG.MP3 --writer LAME --passthrough");
  EXPECT_EQ(same.status, 1);
  EXPECT_NE(same.output.find("LAMEenc error: cannot open output file!"), std::string::npos) << same.output;
  EXPECT_EQ(file("SONG.MP3"), file("src/SONG.MP3"));

  const auto not_compressed = convert("src/IN.WAV --writer LAME --passthrough");
  EXPECT_EQ(not_compressed.status, 1);
  EXPECT_NE(not_compressed.output.find("--passthrough needs a compressed input"), std::string::npos);
}

TEST_F(Layer3RoundTrip, WriterThatStoresNoCompressedStreamIsRefusedPassThrough) {
  fs::create_directory(dir / "src");
  make_wav("src/IN.WAV", "-r 44100 -c 2 -b 16", 0.5);
  ASSERT_EQ(in_dir("lame --quiet src/IN.WAV src/SONG.MP3").status, 0);
  const auto run = convert("src/SONG.MP3 --writer OGGV --passthrough");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("the writer does not store a compressed stream"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace zintaro::test
