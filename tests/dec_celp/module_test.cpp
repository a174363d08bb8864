// The Speex module's slots on packets of files that speexenc makes: header refusals as a table,
// frames per packet and the one bytes_used per packet, extra header packets, the decoder
// replaced at a restart, and a decode call before any header.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "celp_module.h"
#include "decode_road/decoder_stream.h"
#include "support/ogg_fixtures.h"

namespace {

using namespace ogg_fixtures;
using bytes = std::vector<uint8_t>;
using zhost::input_packet;

// Offsets of the header's 32-bit fields.
constexpr size_t at_version_id = 28, at_mode = 40, at_bitstream = 44, at_channels = 48, at_extra = 68;

void put32(bytes& packet, size_t at, int32_t value) {
  for (int i = 0; i < 4; ++i) packet[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

struct speex_player {
  audio_record audio{};
  stream_record stream{};
  std::vector<float> pcm = std::vector<float>(2000 * 2);

  speex_player() {
    audio.pcm_buffer = pcm.data();
    EXPECT_EQ(celp_table.dec_open(&audio, &stream), MODULE_OK);
  }
  ~speex_player() { celp_table.dec_close(&audio); }
  int32_t call(int32_t (*slot)(audio_record*, stream_record*), bytes* packet, uint32_t bytes_used = 0) {
    stream.buffer = packet ? packet->data() : nullptr;
    stream.buffer_fill = stream.buffer_size = packet ? static_cast<uint32_t>(packet->size()) : 0;
    stream.bytes_used = bytes_used;
    audio.pcm_count = 0;
    return slot(&audio, &stream);
  }
  int32_t first_frame(bytes packet) { return call(celp_table.dec_first_frame, &packet); }
};

// A short file of speexenc's, as packets; empty when the tools are missing.
std::vector<input_packet> speex_packets(const std::string& name, unsigned rate, unsigned channels,
                                        const std::string& args) {
  if (!test_support::tool_available("speexenc") || !test_support::tool_available("sox")) return {};
  const std::string dir = work_dir("celp_" + name);
  const std::string wav = sox_wav(dir + "/in.wav", rate, channels, 0.5,
                                  channels == 2 ? "sine 300-3000 sine 700" : "sine 300-3000");
  if (wav.empty() || !encode("speexenc", args, wav, dir + "/out.spx")) return {};
  return packets_of(dir + "/out.spx");
}

// The whole stream through the stand-in's packet driver, as zhost plays it.
std::vector<float> play(const std::vector<input_packet>& packets, std::vector<int32_t>* results = nullptr) {
  zhost::decoder_settings settings;
  settings.codec_id = 0x18002;
  settings.advance = zhost::packet_advance::until_taken;
  zhost::decoder_stream stream(celp_table, packets, settings);
  EXPECT_EQ(stream.open(), MODULE_OK);
  EXPECT_EQ(stream.first_frame(), MODULE_OK);
  std::vector<float> out;
  for (int calls = 0; calls < 100000; ++calls) {
    const zhost::decode_step step = stream.decode();
    if (results) results->push_back(step.result);
    const float* samples = static_cast<const float*>(step.data);
    out.insert(out.end(), samples, samples + step.count);
    if (step.end) break;
  }
  EXPECT_TRUE(stream.faults().empty());
  return out;
}

TEST(SpeexModule, TableAsThePlayerFindsIt) {
  EXPECT_STREQ(celp_module_entry.module_name, "DecCelp");
  EXPECT_EQ(celp_table.max_frame_samples, 2000u);
  EXPECT_EQ(celp_table.max_frame_bytes, 0u);
  EXPECT_EQ(celp_table.codec_list[0].codec_id, 0x18002u);
  EXPECT_STREQ(celp_table.codec_list[0].codec_name, "SPX");
  EXPECT_NE(celp_table.dec_first_frame, nullptr);
}

struct header_case {
  const char* name;
  size_t field;  // 0: the packet cut to `value` bytes instead
  int32_t value;
};

const header_case header_cases[] = {
    {"mode_3", at_mode, 3},
    {"mode_minus_1", at_mode, -1},
    {"version_id_2", at_version_id, 2},
    {"bitstream_version_3", at_bitstream, 3},
    {"channels_0", at_channels, 0},
    {"channels_3", at_channels, 3},
    {"extra_headers_minus_1", at_extra, -1},
    {"extra_headers_huge", at_extra, 0x7FFFFFFF},
    {"seven_bytes", 0, 7},
    {"one_byte_short", 0, 79},
    {"empty", 0, 0},
};

class SpeexHeaders : public ::testing::TestWithParam<header_case> {};

// A refused header is taken whole; every further attempt fails until a restart clear.
TEST_P(SpeexHeaders, RefusedUntilARestart) {
  const header_case& c = GetParam();
  const std::vector<input_packet> packets = speex_packets("header", 16000, 1, "-w");
  if (packets.empty()) GTEST_SKIP() << "speexenc or sox is not installed";
  const bytes good = packets.front().bytes;
  ASSERT_EQ(good.size(), 80u);
  bytes bad = good;
  if (c.field) put32(bad, c.field, c.value);
  else bad.resize(static_cast<size_t>(c.value));

  speex_player player;
  EXPECT_EQ(player.call(celp_table.dec_first_frame, &bad), MODULE_ERR_REJECTED);
  EXPECT_EQ(player.stream.bytes_used, bad.size());
  EXPECT_EQ(player.first_frame(good), MODULE_ERR_REJECTED);
  celp_table.dec_clear(&player.audio, DEC_CLEAR_RESTART);
  ASSERT_EQ(player.first_frame(good), MODULE_OK);
  EXPECT_EQ(player.audio.sample_rate, 16000u);
  EXPECT_EQ(player.audio.channels, 1u);
  EXPECT_EQ(player.audio.pcm_block, 320u);
}

INSTANTIATE_TEST_SUITE_P(Table, SpeexHeaders, ::testing::ValuesIn(header_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpeexModule, NullPacketIsNoHeader) {
  speex_player player;
  EXPECT_EQ(player.call(celp_table.dec_first_frame, nullptr), MODULE_ERR_REJECTED);
}

// Wide band stereo with two frames per packet: two calls of 320 x 2 samples each, and only
// the call that starts a packet writes bytes_used.
TEST(SpeexModule, FramesOfAPacketAndOneBytesUsed) {
  std::vector<input_packet> packets = speex_packets("wb_stereo", 16000, 2, "-w --stereo --nframes 2");
  if (packets.empty()) GTEST_SKIP() << "speexenc or sox is not installed";
  ASSERT_GT(packets.size(), 6u);
  speex_player player;
  ASSERT_EQ(player.first_frame(packets[0].bytes), MODULE_OK);
  EXPECT_EQ(player.audio.channels, 2u);
  EXPECT_EQ(player.audio.out_channels, 2u);
  EXPECT_EQ(player.audio.bits_per_sample, 16u);
  EXPECT_EQ(player.call(celp_table.dec_decode, &packets[1].bytes), MODULE_ERR_NO_OUTPUT);  // comments
  for (size_t p = 2; p < 6; ++p) {
    constexpr uint32_t untouched = 0xDEADu;
    ASSERT_EQ(player.call(celp_table.dec_decode, &packets[p].bytes, untouched), MODULE_OK);
    EXPECT_EQ(player.stream.bytes_used, packets[p].bytes.size());
    EXPECT_EQ(player.audio.pcm_count, 640u);
    ASSERT_EQ(player.call(celp_table.dec_decode, &packets[p + 1].bytes, untouched), MODULE_OK);
    EXPECT_EQ(player.stream.bytes_used, untouched) << "the second frame of packet " << p;
    EXPECT_EQ(player.audio.pcm_count, 640u);
  }
}

// Two extra header packets announced and present: the comment and both are skipped, and the
// audio comes out as from the unpatched stream.
TEST(SpeexModule, ExtraHeaderPackets) {
  const std::vector<input_packet> plain = speex_packets("extra", 8000, 1, "-n");
  if (plain.empty()) GTEST_SKIP() << "speexenc or sox is not installed";
  std::vector<input_packet> patched = plain;
  put32(patched[0].bytes, at_extra, 2);
  patched.insert(patched.begin() + 2, 2, input_packet{bytes(17, 0x5A), -1});

  std::vector<int32_t> results;
  const std::vector<float> expected = play(plain);
  const std::vector<float> got = play(patched, &results);
  ASSERT_GE(results.size(), 4u);
  EXPECT_EQ(std::vector<int32_t>(results.begin(), results.begin() + 3),
            std::vector<int32_t>(3, MODULE_ERR_NO_OUTPUT));
  EXPECT_EQ(results[3], MODULE_OK);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(got, expected);
}

// A restart with a header of another mode replaces the decoder (the sanitizer tree sees the
// old one freed); rate and channels stay those of the first header.
TEST(SpeexModule, RestartWithAnotherHeader) {
  const std::vector<input_packet> narrow = speex_packets("restart_nb", 8000, 1, "-n");
  const std::vector<input_packet> wide = speex_packets("restart_wb", 16000, 1, "-w");
  if (narrow.empty() || wide.empty()) GTEST_SKIP() << "speexenc or sox is not installed";
  speex_player player;
  ASSERT_EQ(player.first_frame(narrow[0].bytes), MODULE_OK);
  bytes audio_packet = narrow[2].bytes;
  bytes comments = narrow[1].bytes;
  EXPECT_EQ(player.call(celp_table.dec_decode, &comments), MODULE_ERR_NO_OUTPUT);
  EXPECT_EQ(player.call(celp_table.dec_decode, &audio_packet), MODULE_OK);
  EXPECT_EQ(player.audio.pcm_count, 160u);
  celp_table.dec_clear(&player.audio, DEC_CLEAR_RESTART);
  ASSERT_EQ(player.first_frame(wide[0].bytes), MODULE_OK);
  EXPECT_EQ(player.audio.sample_rate, 8000u);
  EXPECT_EQ(player.audio.pcm_block, 320u);
  comments = wide[1].bytes;
  audio_packet = wide[2].bytes;
  EXPECT_EQ(player.call(celp_table.dec_decode, &comments), MODULE_ERR_NO_OUTPUT);
  EXPECT_EQ(player.call(celp_table.dec_decode, &audio_packet), MODULE_OK);
  EXPECT_EQ(player.audio.pcm_count, 320u);
}

// Before any header there is no decoder: packets are taken and give nothing.
TEST(SpeexModule, DecodeWithoutAHeader) {
  speex_player player;
  bytes packet(40, 0x33);
  EXPECT_EQ(player.call(celp_table.dec_decode, &packet), MODULE_ERR_NO_OUTPUT);  // the comment's place
  EXPECT_EQ(player.call(celp_table.dec_decode, &packet), MODULE_ERR_NO_OUTPUT);
  EXPECT_EQ(player.stream.bytes_used, packet.size());
  EXPECT_EQ(player.audio.pcm_count, 0u);
}

TEST(SpeexModule, ResetClearStartsANewPacket) {
  std::vector<input_packet> packets = speex_packets("reset", 16000, 2, "-w --stereo --nframes 2");
  if (packets.empty()) GTEST_SKIP() << "speexenc or sox is not installed";
  speex_player player;
  ASSERT_EQ(player.first_frame(packets[0].bytes), MODULE_OK);
  EXPECT_EQ(player.call(celp_table.dec_decode, &packets[1].bytes), MODULE_ERR_NO_OUTPUT);
  ASSERT_EQ(player.call(celp_table.dec_decode, &packets[2].bytes), MODULE_OK);  // first of two frames
  celp_table.dec_clear(&player.audio, DEC_CLEAR_RESET);
  ASSERT_EQ(player.call(celp_table.dec_decode, &packets[3].bytes), MODULE_OK);
  EXPECT_EQ(player.stream.bytes_used, packets[3].bytes.size()) << "the next call reads a new packet";
}

}  // namespace
