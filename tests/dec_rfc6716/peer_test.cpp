// Files that opusenc makes from sox signals and from the speech recording, decoded by zhost
// through the loaded plug-in, against opusdec --float (the same libopus): the stand-in drops the
// header's pre-skip, ends at the last page's granule position and applies the output gain, so
// both give the same length at lag 0, every sample within 1e-6, each channel carrying its own
// tone in its WAV place, 1 to 8 channels; a header asking for -12 dB is decoded at that level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>

#include "rfc6716_module.h"
#include "support/ogg_fixtures.h"
#include "support/test_material.h"

namespace {

using namespace ogg_fixtures;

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
  if (c.channels > 2) {
    EXPECT_EQ(ours.channel_mask, peer.channel_mask) << "the WAV's speakers";
  }
  ASSERT_EQ(ours.samples.size(), peer.samples.size());
  EXPECT_LE(max_difference(ours.samples, 0, peer.samples, 0), tolerance);

  for (uint32_t ch = 0; ch < c.tones.size(); ++ch)
    EXPECT_EQ(dominant(ours.samples, c.channels, ch, c.tones, 48000), c.tones[ch]) << "channel " << ch;
}

INSTANTIATE_TEST_SUITE_P(Encoded, OpusPeer, ::testing::ValuesIn(opus_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The Ogg page CRC (polynomial 0x04C11DB7, no reflection, no final XOR) over a whole page.
uint32_t ogg_crc(const uint8_t* page, size_t size) {
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) {
    crc ^= uint32_t{page[i]} << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// The output gain of the OpusHead (bytes 16-17 of the first page's packet, Q7.8 dB), with the
// page's CRC made anew.
void set_output_gain(std::vector<uint8_t>& file, int16_t gain_q8) {
  const size_t segments = file.at(26);
  size_t page_size = 27 + segments;
  for (size_t i = 0; i < segments; ++i) page_size += file.at(27 + i);
  uint8_t* head = file.data() + 27 + segments;
  ASSERT_EQ(std::memcmp(head, "OpusHead", 8), 0);
  head[16] = static_cast<uint8_t>(gain_q8);
  head[17] = static_cast<uint8_t>(static_cast<uint16_t>(gain_q8) >> 8);
  std::memset(file.data() + 22, 0, 4);
  const uint32_t crc = ogg_crc(file.data(), page_size);
  for (int i = 0; i < 4; ++i) file[22 + i] = static_cast<uint8_t>(crc >> (8 * i));
}

TEST(OpusGain, AHeaderAskingForMinus12DbIsDecodedAtThatLevel) {
  REQUIRE_OGG_TOOL("opusenc");
  REQUIRE_OGG_TOOL("opusdec");
  REQUIRE_OGG_TOOL("sox");
  const std::string dir = work_dir("opus_gain");
  ASSERT_FALSE(sox_wav(dir + "/in.wav", 48000, 2, 1, "sine 300-3000 sine 500 vol 0.5").empty());
  ASSERT_TRUE(encode("opusenc --quiet", "", dir + "/in.wav", dir + "/plain.opus"));
  std::vector<uint8_t> file = test_support::read_file(dir + "/plain.opus");
  set_output_gain(file, -12 * 256);
  ASSERT_TRUE(test_support::write_file(dir + "/quiet.opus", file));

  const decoded plain = zhost_decode(dir + "/plain.opus", dir + "/plain.wav");
  const decoded ours = zhost_decode(dir + "/quiet.opus", dir + "/ours.wav");
  ASSERT_EQ(ours.status, 0) << ours.output;
  ASSERT_NO_FATAL_FAILURE(expect_as_opusdec(ours, dir + "/quiet.opus", dir + "/peer.wav", tolerance));
  ASSERT_EQ(plain.samples.size(), ours.samples.size());
  const double factor = std::pow(10.0, -12.0 / 20);
  double worst = 0;
  for (size_t i = 0; i < ours.samples.size(); ++i)
    worst = std::max(worst, std::fabs(ours.samples[i] - plain.samples[i] * factor));
  EXPECT_LE(worst, tolerance);
}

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
