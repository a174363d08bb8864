// The Opus module's slots called as the player calls them: identification headers as a table,
// the channel maps and texts, the header packets skipped after the open and a restart, and the
// packets that libopus refuses. Audio packets come from libopus's own encoder.
#include <gtest/gtest.h>
#include <opus/opus.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "rfc6716_module.h"

namespace {

using bytes = std::vector<uint8_t>;

// An identification header: magic, version, channels, pre-skip 312, 48 kHz, gain 0, family,
// then the family's own fields.
bytes opus_head(uint8_t version, uint8_t channels, uint8_t family, const bytes& tail = {}) {
  // Multi-byte fields are little-endian: 0x38 0x01 is 0x0138, or 312, and 0x80 0xBB 0 0 is 0xBB80,
  // or 48000. The family is byte 18, so a header without a tail is 19 bytes long and a family 1
  // tail starts at byte 19 with the stream count, the coupled count and the mapping.
  bytes head = {'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', version, channels, 0x38, 0x01, 0x80, 0xBB, 0, 0, 0, 0, family};
  for (uint8_t byte : tail) head.push_back(byte);
  return head;
}

// Takes a copy, so the caller's header stays whole. An n above the size would pad with zeros
// instead of cutting.
bytes first_bytes(bytes all, size_t n) {
  all.resize(n);
  return all;
}

// Owns all the memory that the two records point to, so it must outlive each module call. An
// opened player must not be copied: the copy's records would still point into the first one's
// buffers, and both destructors would close the same state.
struct opus_player {
  audio_record audio{};
  stream_record stream{};
  // A copy of the caller's header, because codec_private points into it after open's argument,
  // often a temporary, is gone.
  bytes head;
  // Room for the longest Opus packet, 120 ms or 5760 samples at 48 kHz, in eight channels.
  std::vector<float> pcm = std::vector<float>(5760 * 8);
  bool opened = false;

  int32_t open(const bytes& header, uint32_t channels, uint32_t out_channels = 0) {
    head = header;
    audio.channels = channels;
    audio.out_channels = out_channels;
    audio.pcm_block = 5760;
    audio.pcm_buffer = pcm.data();
    // An empty header becomes a null pointer with size 0, which is how the tests open a stream
    // without set-up data.
    stream.codec_private = head.empty() ? nullptr : head.data();
    stream.codec_private_size = static_cast<uint32_t>(head.size());
    // Set before the call, so the destructor also closes after a refused open, when module_data is
    // already null.
    opened = true;
    return rfc6716_table.dec_open(&audio, &stream);
  }
  // The packet is taken by value to get writable bytes that live through the call. stream.buffer
  // dangles once this returns, and the next decode sets it again.
  int32_t decode(bytes packet) {
    stream.buffer = packet.data();
    stream.buffer_fill = stream.buffer_size = static_cast<uint32_t>(packet.size());
    stream.bytes_used = 0;
    // A value that no test expects, so a count of 0 or 1920 afterwards must have been written by
    // the module.
    audio.pcm_count = 12345;
    const int32_t result = rfc6716_table.dec_decode(&audio, &stream);
    // The whole packet counts as used whatever the result: decoded, skipped as a header or
    // refused.
    EXPECT_EQ(stream.bytes_used, packet.size());
    return result;
  }
  ~opus_player() {
    if (opened) rfc6716_table.dec_close(&audio);
  }
};

// 20 ms packets of a stereo tone from libopus's encoder.
std::vector<bytes> stereo_packets(int count) {
  int error = 0;
  OpusEncoder* encoder = opus_encoder_create(48000, 2, OPUS_APPLICATION_AUDIO, &error);
  std::vector<bytes> packets;
  std::vector<float> frame(960 * 2);
  for (int p = 0; p < count; ++p) {
    for (int i = 0; i < 960; ++i) {
      // Time runs on across packets, so packet 1 starts at 960 / 48000 = 0.02 s and the tones have
      // no jump at the seams.
      const double t = (p * 960 + i) / 48000.0;
      frame[2 * i] = static_cast<float>(0.4 * std::sin(2 * M_PI * 440 * t));
      frame[2 * i + 1] = static_cast<float>(0.4 * std::sin(2 * M_PI * 1000 * t));
    }
    bytes packet(1500);
    const int size = opus_encode_float(encoder, frame.data(), 960, packet.data(), static_cast<opus_int32>(packet.size()));
    // opus_encode_float returns a negative code on failure, which as a size_t would be huge.
    // Clamped to 0 it gives an empty packet, which the module refuses, so the test that uses it
    // fails.
    packet.resize(static_cast<size_t>(std::max(size, 0)));
    packets.push_back(packet);
  }
  opus_encoder_destroy(encoder);
  return packets;
}

TEST(OpusModule, TableAsThePlayerFindsIt) {
  EXPECT_EQ(rfc6716_module_entry.module_type, MODULE_TYPE_DECODER);
  EXPECT_STREQ(rfc6716_module_entry.module_name, "DecRfc6716");
  EXPECT_EQ(rfc6716_table.dec_first_frame, nullptr);
  EXPECT_EQ(rfc6716_table.dec_deinit, nullptr);
  EXPECT_EQ(rfc6716_table.max_frame_bytes, 0u);
  EXPECT_EQ(rfc6716_table.max_frame_samples, 5760u);
  EXPECT_EQ(rfc6716_table.codec_list[0].codec_id, 0x18003u);
  EXPECT_STREQ(rfc6716_table.codec_list[0].codec_name, "OPU");
  EXPECT_EQ(rfc6716_table.codec_list[1].codec_id, 0u);
}

// preset_channels is what audio.channels holds before the open, and channels is what the open must
// leave there. A refused row's channels value is not looked at.
struct head_case {
  const char* name;
  bytes head;
  uint32_t preset_channels;
  int32_t result;
  uint32_t channels;  // after a successful open
};

// The accepted rows show that the header's channel count replaces the preset, upwards and
// downwards. In the six-channel row, 4 streams of which 2 are coupled give 4 + 2 = 6 decoded
// channels, so mapping values 0 to 5 are all in range.
const head_case head_cases[] = {
    {"short", {'O', 'p', 'u', 's', 'H', 'e'}, 2, MODULE_ERR_REJECTED, 0},
    {"wrong_magic", {'O', 'p', 'u', 's', 'T', 'a', 'g', 's', 1, 2, 0, 0}, 2, MODULE_ERR_REJECTED, 0},
    {"version_0x0F", opus_head(0x0F, 2, 0), 2, MODULE_OK, 2},
    {"version_0x10", opus_head(0x10, 2, 0), 2, MODULE_ERR_REJECTED, 0},
    {"family0_three_channels", opus_head(1, 3, 0), 3, MODULE_ERR_REJECTED, 0},
    {"coupled_above_streams", opus_head(1, 2, 1, {1, 2, 0, 1}), 2, MODULE_ERR_REJECTED, 0},
    // Cut after two of six mapping bytes: the rest read as 0, channels from stream 0.
    {"truncated_family1_as_zeros", opus_head(1, 6, 1, {4, 2, 0, 4}), 6, MODULE_OK, 6},
    {"truncated_before_the_family", first_bytes(opus_head(1, 2, 0), 12), 2, MODULE_OK, 2},
    {"count_0", opus_head(1, 0, 0), 0, MODULE_ERR_REJECTED, 0},
    {"count_9", opus_head(1, 9, 1, {9, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}), 8, MODULE_ERR_REJECTED, 0},
    {"stereo_family0_under_mono_preset", opus_head(1, 2, 0), 1, MODULE_OK, 2},
    {"mono_header_under_stereo_preset", opus_head(1, 1, 0), 2, MODULE_OK, 1},
    {"family1_six_channels_under_stereo_preset", opus_head(1, 6, 1, {4, 2, 0, 4, 1, 2, 3, 5}), 2, MODULE_OK, 6},
};

class OpusHeaders : public ::testing::TestWithParam<head_case> {};

TEST_P(OpusHeaders, AcceptedOrRefused) {
  const head_case& c = GetParam();
  opus_player player;
  ASSERT_EQ(player.open(c.head, c.preset_channels), c.result);
  if (c.result != MODULE_OK) {
    EXPECT_EQ(player.audio.module_data, nullptr) << "a refused open releases its state at once";
    return;
  }
  EXPECT_EQ(player.audio.channels, c.channels);
  // The open was given out_channels 0, so the module itself has to raise it to at least the
  // stream's count.
  EXPECT_GE(player.audio.out_channels, c.channels);
  EXPECT_EQ(player.audio.sample_rate, 48000u);
  EXPECT_EQ(player.audio.bits_per_sample, 1u);
  EXPECT_TRUE(player.audio.decoder_flags & DECODER_FLAG_OPEN);
}

// The case names become test names, so they must be unique and keep to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, OpusHeaders, ::testing::ValuesIn(head_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A stereo packet decoded under a mono-preset stereo header writes and counts both channels.
TEST(OpusModule, CountsWhatTheDecoderWrites) {
  opus_player player;
  ASSERT_EQ(player.open(opus_head(1, 2, 0), 1), MODULE_OK);
  const std::vector<bytes> packets = stereo_packets(3);
  EXPECT_EQ(player.decode(opus_head(1, 2, 0)), MODULE_ERR_NO_OUTPUT);
  EXPECT_EQ(player.decode({'O', 'p', 'u', 's', 'T', 'a', 'g', 's'}), MODULE_ERR_NO_OUTPUT);
  ASSERT_EQ(player.decode(packets[0]), MODULE_OK);
  // Counting by the mono preset would give 960 here.
  EXPECT_EQ(player.audio.pcm_count, 1920u);  // 960 samples of two channels
}

struct map_case {
  uint32_t out_channels;
  uint32_t clamped;
  std::vector<uint8_t> map;  // empty: none
  const char* text;          // null: none
};

// The stream stays stereo in all rows; only the requested output count changes, so map and text
// follow out_channels and not the decoded channels. A request for 12 is cut to 8 and gets the map
// for 8.
TEST(OpusModule, ChannelMapsAndTexts) {
  const map_case cases[] = {
      {2, 2, {}, nullptr},
      {5, 5, {0, 2, 1, 3, 4}, "5.0 chan"},
      {6, 6, {0, 2, 1, 3, 4, 5}, "5.1 chan"},
      {7, 7, {0, 2, 1, 7, 8, 6, 5}, "6.1 chan"},
      {12, 8, {0, 2, 1, 7, 8, 3, 4, 5}, "7.1 chan"},
  };
  for (const map_case& c : cases) {
    SCOPED_TRACE(c.out_channels);
    opus_player player;
    ASSERT_EQ(player.open({}, 2, c.out_channels), MODULE_OK);
    EXPECT_EQ(player.audio.out_channels, c.clamped);
    if (c.map.empty()) {
      EXPECT_EQ(player.audio.channel_map, nullptr);
    } else {
      ASSERT_NE(player.audio.channel_map, nullptr);
      // The map carries no length of its own; each non-empty row lists exactly as many entries as
      // its clamped count.
      EXPECT_EQ(bytes(player.audio.channel_map, player.audio.channel_map + c.map.size()), c.map);
    }
    if (c.text == nullptr) EXPECT_EQ(player.audio.channel_text, nullptr);
    else EXPECT_STREQ(player.audio.channel_text, c.text);
  }
}

// Without set-up data a stereo stream is one coupled stream; the headers are skipped after the
// open and after a restart clear, and only then.
TEST(OpusModule, HeaderPacketsAfterOpenAndRestart) {
  const std::vector<bytes> packets = stereo_packets(12);
  struct clear_case {
    uint32_t flags;
    int skipped;
  };
  // The last case shows that the restart flag brings the skipping back even when combined with
  // reset, which alone does not.
  for (const clear_case c : {clear_case{DEC_CLEAR_RESTART, 2}, clear_case{0, 0}, clear_case{DEC_CLEAR_RESET, 0},
                             clear_case{DEC_CLEAR_RESTART | DEC_CLEAR_RESET, 2}}) {
    SCOPED_TRACE(c.flags);
    opus_player player;
    ASSERT_EQ(player.open({}, 2), MODULE_OK);
    size_t next = 0;
    // These are audio packets, yet they are dropped: the module skips by count and does not look
    // for header magic.
    EXPECT_EQ(player.decode(packets[next++]), MODULE_ERR_NO_OUTPUT);
    EXPECT_EQ(player.decode(packets[next++]), MODULE_ERR_NO_OUTPUT);
    EXPECT_EQ(player.decode(packets[next++]), MODULE_OK);
    EXPECT_EQ(player.audio.pcm_count, 1920u);
    rfc6716_table.dec_clear(&player.audio, c.flags);
    for (int i = 0; i < c.skipped; ++i) {
      EXPECT_EQ(player.decode(packets[next++]), MODULE_ERR_NO_OUTPUT);
      EXPECT_EQ(player.audio.pcm_count, 0u);
    }
    // After three packets next is 3, so a case with two skips decodes packets[5] and one without
    // decodes packets[3].
    EXPECT_EQ(player.decode(packets[next++]), MODULE_OK);
    EXPECT_EQ(player.audio.pcm_count, 1920u);
  }
}

TEST(OpusModule, EmptyAndCorruptPacketsLoseTheStream) {
  const std::vector<bytes> packets = stereo_packets(4);
  opus_player player;
  ASSERT_EQ(player.open({}, 2), MODULE_OK);
  // An empty packet is not one of the two headers.
  EXPECT_EQ(player.decode({}), MODULE_ERR_STREAM);
  EXPECT_EQ(player.audio.pcm_count, 0u);
  // Both skips are still due, so the empty packet before them used up neither.
  EXPECT_EQ(player.decode(packets[0]), MODULE_ERR_NO_OUTPUT);
  EXPECT_EQ(player.decode(packets[1]), MODULE_ERR_NO_OUTPUT);
  EXPECT_EQ(player.decode({}), MODULE_ERR_STREAM);
  EXPECT_EQ(player.audio.pcm_count, 0u);
  EXPECT_EQ(player.decode({0x03}), MODULE_ERR_STREAM);  // code 3 without its frame count
  EXPECT_EQ(player.audio.pcm_count, 0u);
  // The errors leave the decoder open and usable, and the next good packet decodes without a
  // clear.
  EXPECT_EQ(player.decode(packets[2]), MODULE_OK);
}

// The player's pcm_block bounds the samples per channel: a 20 ms packet needs 960 of them.
TEST(OpusModule, PcmBlockTooSmallForThePacket) {
  const std::vector<bytes> packets = stereo_packets(3);
  opus_player player;
  ASSERT_EQ(player.open({}, 2), MODULE_OK);
  // Changed after the open, which saw 5760, so the refusal below shows that the limit is read at
  // decode time.
  player.audio.pcm_block = 400;  // 800 per channel with two channels
  // The first two packets are dropped as headers and never reach the size check, so only the third
  // one tests it.
  player.decode(packets[0]);
  player.decode(packets[1]);
  EXPECT_EQ(player.decode(packets[2]), MODULE_ERR_STREAM);
  EXPECT_EQ(player.audio.pcm_count, 0u);
}

// The destructor of opus_player relies on this after a refused open.
TEST(OpusModule, CloseIsSafeWithoutState) {
  audio_record audio{};
  rfc6716_table.dec_close(&audio);
  EXPECT_EQ(audio.module_data, nullptr);
}

}  // namespace
