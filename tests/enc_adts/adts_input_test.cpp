// What the AAC writer makes of inputs that AAC does not take as they come: rates it has no header
// for, the player's channel order, channel counts it cannot carry, samples that are not music, and
// inputs shorter than the library's look-ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "enc_adts/adts_roundtrip.h"
#include "enc_adts/adts_test_support.h"
#include "formats/wav_writer.h"

namespace zintaro::test {
namespace {

namespace fs = std::filesystem;

class AdtsInput : public AdtsRoundTrip {
 protected:
  // The decoded file as ffmpeg gives it, in the WAV order, into FFMPEG.WAV.
  zhost::wav_audio decoded_by_ffmpeg(const std::string& aac) {
    const auto run = in_dir("ffmpeg -v error -y -i " + aac + " -c:a pcm_f32le FFMPEG.WAV");
    EXPECT_EQ(run.status, 0) << run.output;
    return wav("FFMPEG.WAV");
  }
};

// Amplitude of the `hz` component of a stretch of the signal (one Goertzel bin).
double tone_level(const std::vector<float>& samples, double hz, double rate) {
  const std::size_t first = samples.size() / 4, count = samples.size() / 2;
  const double coefficient = 2 * std::cos(2 * M_PI * hz / rate);
  double s1 = 0, s2 = 0;
  for (std::size_t i = first; i < first + count && i < samples.size(); ++i) {
    const double s0 = samples[i] + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2)) / static_cast<double>(count);
}

// The tone among `tones` that the channel carries loudest.
double loudest_tone(const std::vector<float>& samples, const std::vector<double>& tones, double rate) {
  double loudest = 0, level = -1;
  for (const double tone : tones) {
    const double here = tone_level(samples, tone, rate);
    if (here > level) level = here, loudest = tone;
  }
  return loudest;
}

// A rate that AAC's header cannot name is resampled by the player to the nearest that it can, so
// the file plays at the input's speed.
TEST_F(AdtsInput, RatesAacHasNoHeaderForAreResampledToTheNearest) {
  const struct {
    uint32_t input, aac;
  } cases[] = {{192000, 96000}, {50000, 48000}, {30000, 32000}, {7000, 8000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    make_wav("IN.WAV", "-r " + std::to_string(c.input) + " -c 2 -b 16", "2.3 sine 150-3000 pinknoise vol 0.5");
    const auto run = convert("IN.WAV --writer FAAC");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(probe("IN.AAC", "sample_rate"), std::to_string(c.aac));
    const zhost::wav_audio input = wav("IN.WAV");
    // faad takes rates of 24 kHz and below for the core of an SBR stream and plays them doubled.
    const zhost::wav_audio output = decoded_by_ffmpeg("IN.AAC");
    ASSERT_EQ(output.sample_rate, c.aac);
    const double in_seconds = static_cast<double>(input.frames()) / c.input;
    const double out_seconds = static_cast<double>(output.frames()) / c.aac;
    EXPECT_GE(out_seconds, in_seconds - 1.0 / c.aac);
    EXPECT_LE(out_seconds, in_seconds + static_cast<double>(AAC_FRAME) / c.aac);
  }
}

// One tone per channel in the player's WAV order comes back on the same speaker from both
// decoders: the writer hands libfaac AAC's order (C L R, the surrounds, the LFE).
TEST_F(AdtsInput, EachChannelsToneLandsOnItsOwnSpeaker) {
  if (!test_support::tool_available("ffmpeg")) GTEST_SKIP() << "ffmpeg not installed";
  const std::vector<std::vector<double>> layouts = {
      {300, 500, 700},                  // L R C
      {300, 500, 700, 1100, 1300},      // L R C BL BR
      {300, 500, 700, 60, 1100, 1300},  // L R C LFE SL SR
  };
  for (const auto& tones : layouts) {
    SCOPED_TRACE(tones.size());
    std::string synth = "2";
    for (const double tone : tones) synth += " sine " + std::to_string(static_cast<int>(tone));
    make_wav("TONES.WAV", "-r 48000 -c " + std::to_string(tones.size()) + " -b 16", synth + " vol 0.3");
    const auto run = convert("TONES.WAV --writer FAAC");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(probe("TONES.AAC", "channels"), std::to_string(tones.size()));
    const auto expect_tones = [&](const zhost::wav_audio& output, const std::vector<double>& expected) {
      ASSERT_EQ(output.channels, expected.size());
      for (unsigned channel = 0; channel < output.channels; ++channel)
        EXPECT_EQ(loudest_tone(channel_samples(output, channel), tones, output.sample_rate), expected[channel])
            << "channel " << channel;
    };
    expect_tones(decoded_by_ffmpeg("TONES.AAC"), tones);
    // faad writes 3 and 5 channels as a plain WAV in the stream's own order (C L R, then the
    // surrounds), and 6 with their mask in the WAV order.
    std::vector<double> in_stream_order = tones;
    if (tones.size() != 6)
      std::rotate(in_stream_order.begin(), in_stream_order.begin() + 2, in_stream_order.begin() + 3);
    expect_tones(decoded("TONES.AAC"), in_stream_order);
  }
}

// AAC has no configuration matching 4 (L R BL BR) or 7 channels, and libfaac writes none for 8:
// the open refuses them before it creates the file.
TEST_F(AdtsInput, ChannelCountsAacCannotCarryAreRefusedWithoutAFile) {
  for (const int channels : {4, 7, 8}) {
    SCOPED_TRACE(channels);
    make_wav("WIDE.WAV", "-r 48000 -c " + std::to_string(channels) + " -b 16", "0.5 sine 440");
    const auto run = convert("WIDE.WAV --writer FAAC");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("aacenc error: Cannot encode " + std::to_string(channels) +
                              " channels (1, 2, 3, 5 or 6 only)!"),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(fs::exists(dir / "WIDE.AAC"));
  }
}

// NaN, infinities and values far past full scale in a float WAV reach libfaac as silence and full
// scale, so every frame stays decodable.
TEST_F(AdtsInput, SamplesThatAreNotMusicLeaveEveryFrameDecodable) {
  if (!test_support::tool_available("ffmpeg")) GTEST_SKIP() << "ffmpeg not installed";
  const std::size_t frames = 3 * 44100;
  std::vector<float> samples = sweep_signal(frames, 2, 44100);
  for (float& sample : samples) sample /= 32768.0f;  // a float WAV's full scale is 1.0
  const float bad[] = {NAN, INFINITY, -INFINITY, 1e10f, -1e10f};
  for (std::size_t i = 0; i < std::size(bad); ++i) samples[2 * (10000 + 20000 * i)] = bad[i];
  zhost::audio_file_writer writer;
  ASSERT_TRUE(writer.open((dir / "BAD.WAV").string(), zhost::output_form::float_wav, 44100, 2));
  ASSERT_TRUE(writer.write_samples(samples.data(), samples.size()));
  ASSERT_TRUE(writer.close());

  const auto run = convert("BAD.WAV --writer FAAC");
  ASSERT_EQ(run.status, 0) << run.output;
  const auto checked = in_dir("ffmpeg -v error -i BAD.AAC -f null -");
  EXPECT_EQ(checked.status, 0);
  EXPECT_EQ(checked.output, "") << "ffmpeg reports faults in the stream";
  EXPECT_GE(decoded("BAD.AAC").frames(), frames) << "faad decodes it to the end";
}

// Shorter inputs than the library's look-ahead still come out whole.
TEST_F(AdtsInput, InputsShorterThanTheLookAheadGiveDecodableFiles) {
  for (const long frames : {1L, 1000L, 1025L, 3000L}) {
    SCOPED_TRACE(frames);
    make_wav("SHORT.WAV", "-r 48000 -c 2 -b 16", std::to_string(frames) + "s sine 440 vol 0.5");
    ASSERT_EQ(sample_frames("SHORT.WAV"), frames);
    const auto run = convert("SHORT.WAV --writer FAAC");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_GT(fs::file_size(dir / "SHORT.AAC"), 0u);
    // Too few frames for ffmpeg's probe; faad reads them.
    const auto info = in_dir("faad -i SHORT.AAC");
    EXPECT_NE(info.output.find("ADTS"), std::string::npos) << info.output;
    const zhost::wav_audio output = decoded("SHORT.AAC");
    EXPECT_GE(static_cast<long>(output.frames()), frames);
    EXPECT_LE(static_cast<long>(output.frames()), frames + AAC_FRAME);
  }
}

}  // namespace
}  // namespace zintaro::test
