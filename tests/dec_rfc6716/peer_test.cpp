// Files that opusenc makes from sox signals and from the speech recording, decoded by zhost
// through the loaded plug-in, against opusdec --float (the same libopus): after the 312 samples
// of pre-skip, which neither the module nor the stand-in drops, every sample agrees within
// 1e-6, and each channel carries its own tone in its WAV place, 1 to 8 channels.
#include <gtest/gtest.h>

#include <ostream>

#include "rfc6716_module.h"
#include "support/ogg_fixtures.h"
#include "support/test_material.h"

namespace {

using namespace ogg_fixtures;

constexpr uint32_t pre_skip = 312;
constexpr double tolerance = 1e-6;

struct opus_case {
  const char* name;
  uint32_t channels;
  const char* synth;           // sox synth arguments; null for the speech recording
  std::vector<double> tones;   // each channel's tone, in the WAV order of the input and the output
};

void PrintTo(const opus_case& c, std::ostream* os) { *os << c.name; }

// The stream keeps the Opus order (5.1: L C R BL BR LFE, as the channel map says); the output
// is in the WAV order of the input (L R C LFE BL BR SL SR), as opusdec writes it.
const opus_case opus_cases[] = {
    {"mono_sweep", 1, "sine 200-4000", {}},
    {"stereo_two_tones", 2, "sine 440 sine 1000", {440, 1000}},
    {"three", 3, "sine 300 sine 500 sine 700", {300, 500, 700}},
    {"quad", 4, "sine 300 sine 500 sine 900 sine 1100", {300, 500, 900, 1100}},
    {"five", 5, "sine 300 sine 500 sine 700 sine 900 sine 1100", {300, 500, 700, 900, 1100}},
    {"surround_5_1", 6, "sine 300 sine 500 sine 700 sine 60 sine 900 sine 1100", {300, 500, 700, 60, 900, 1100}},
    {"surround_6_1", 7, "sine 300 sine 500 sine 700 sine 60 sine 900 sine 1300 sine 1500",
     {300, 500, 700, 60, 900, 1300, 1500}},
    {"surround_7_1", 8, "sine 300 sine 500 sine 700 sine 60 sine 900 sine 1100 sine 1300 sine 1500",
     {300, 500, 700, 60, 900, 1100, 1300, 1500}},
    {"speech", 1, nullptr, {}},
};

class OpusPeer : public ::testing::TestWithParam<opus_case> {};

TEST_P(OpusPeer, MatchesOpusdec) {
  const opus_case& c = GetParam();
  REQUIRE_OGG_TOOL("opusenc");
  REQUIRE_OGG_TOOL("opusdec");
  REQUIRE_OGG_TOOL("sox");
  const std::string dir = work_dir(std::string("opus_") + c.name);
  if (!c.synth) SKIP_WITHOUT_MATERIAL("material/speech/puredata-voice.wav");
  const std::string wav = c.synth ? sox_wav(dir + "/in.wav", 48000, c.channels, 1.5, c.synth)
                                  : speech_wav(dir + "/in.wav", 48000);
  ASSERT_FALSE(wav.empty());
  ASSERT_TRUE(encode("opusenc --quiet", "", wav, dir + "/voice.opus"));

  const decoded ours = zhost_decode(dir + "/voice.opus", dir + "/ours.wav");
  ASSERT_EQ(ours.status, 0) << ours.output;
  EXPECT_EQ(ours.rate, 48000u);
  ASSERT_EQ(ours.channels, c.channels);
  const decoded peer = opusdec(dir + "/voice.opus", dir + "/peer.wav");
  ASSERT_EQ(peer.status, 0);
  ASSERT_FALSE(peer.samples.empty());
  if (c.channels > 2) EXPECT_EQ(ours.channel_mask, peer.channel_mask) << "the WAV's speakers";
  // The stand-in keeps the pre-skip and the last packet's padding; opusdec drops both.
  ASSERT_GE(ours.samples.size(), pre_skip * c.channels + peer.samples.size());
  size_t compared = 0;
  EXPECT_LE(max_difference(ours.samples, pre_skip * c.channels, peer.samples, 0, &compared), tolerance);
  EXPECT_EQ(compared, peer.samples.size());

  for (uint32_t ch = 0; ch < c.tones.size(); ++ch)
    EXPECT_EQ(dominant(ours.samples, c.channels, ch, c.tones, 48000), c.tones[ch]) << "channel " << ch;
}

INSTANTIATE_TEST_SUITE_P(Encoded, OpusPeer, ::testing::ValuesIn(opus_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// opusenc's 5.1 header (family 1) read by the module with the player's six output channels.
TEST(OpusSurround, MapAndTextFromTheFileHeader) {
  REQUIRE_OGG_TOOL("opusenc");
  REQUIRE_OGG_TOOL("sox");
  const std::string dir = work_dir("opus_surround_header");
  const std::string wav = sox_wav(dir + "/in.wav", 48000, 6, 0.2, "sine 300 sine 500 sine 700 sine 60 sine 900 sine 1100");
  ASSERT_TRUE(encode("opusenc --quiet", "", wav, dir + "/six.opus"));
  const std::vector<zhost::input_packet> packets = packets_of(dir + "/six.opus");
  ASSERT_FALSE(packets.empty());
  const std::vector<uint8_t>& head = packets.front().bytes;
  ASSERT_GT(head.size(), 18u);
  EXPECT_EQ(head[18], 1) << "mapping family";

  audio_record audio{};
  stream_record stream{};
  audio.channels = audio.out_channels = 6;
  stream.codec_private = head.data();
  stream.codec_private_size = static_cast<uint32_t>(head.size());
  ASSERT_EQ(rfc6716_table.dec_open(&audio, &stream), MODULE_OK);
  ASSERT_NE(audio.channel_map, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(audio.channel_map, audio.channel_map + 6), (std::vector<uint8_t>{0, 2, 1, 3, 4, 5}));
  EXPECT_STREQ(audio.channel_text, "5.1 chan");
  rfc6716_table.dec_close(&audio);
  EXPECT_EQ(audio.module_data, nullptr);
}

}  // namespace
