// Synchronisation, clears and pass-through of the decoder module, and what it frees.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "coherent_private.h"
#include "dts_driver.h"
#include "dts_fixtures.h"

namespace {

using namespace dts_test;

std::vector<uint8_t> stereo_file() {
  const std::string path = make_dts(stereo);
  return path.empty() ? std::vector<uint8_t>{} : test_support::read_file(path);
}

std::vector<float> decode_whole(const std::vector<uint8_t>& file, uint32_t piece = 4096) {
  dts_player player(file, piece);
  EXPECT_EQ(player.first_frame(), MODULE_OK);
  player.decode_all();
  return player.result().pcm;
}

TEST(Sync, GarbageBeforeTheFirstFrameIsSkippedOverSeveralCalls) {
  DTS_REQUIRE_FFMPEG();
  const std::vector<uint8_t> clean = stereo_file();
  ASSERT_FALSE(clean.empty());
  const size_t garbage = 200 * 1024;
  std::vector<uint8_t> file(garbage + clean.size());
  std::mt19937 random(7);
  // Bytes below 0x7F never form a sync word of any of the stream's byte layouts.
  for (size_t i = 0; i < garbage; ++i) file[i] = static_cast<uint8_t>(random() % 0x7F);
  std::copy(clean.begin(), clean.end(), file.begin() + garbage);

  dts_player player(file, 16384);
  ASSERT_EQ(player.first_frame(), MODULE_OK);
  player.decode_all();
  EXPECT_EQ(player.result().pcm, decode_whole(clean));
}

TEST(Sync, RestartClearGivesTheOutputOfAFreshOpen) {
  DTS_REQUIRE_FFMPEG();
  const std::vector<uint8_t> file = stereo_file();
  ASSERT_FALSE(file.empty());
  dts_player player(file);
  ASSERT_EQ(player.first_frame(), MODULE_OK);
  player.decode_all(20);
  player.result().pcm.clear();
  player.clear_and_continue(DEC_CLEAR_RESTART, 0);
  ASSERT_EQ(player.first_frame(), MODULE_OK);
  player.decode_all();
  EXPECT_EQ(player.result().pcm, decode_whole(file));
}

TEST(Sync, PlainClearDropsTheFirstGoodFrameAfterIt) {
  DTS_REQUIRE_FFMPEG();
  const std::vector<uint8_t> file = stereo_file();
  const auto frames = split_frames(file);
  ASSERT_GT(frames.size(), 30u);
  size_t frame_10 = 0;
  for (size_t i = 0; i < 10; ++i) frame_10 += frames[i].size();

  for (const uint8_t flags : {uint8_t{0}, uint8_t{0x04}}) {
    dts_player player(file, 4096, false, flags);
    ASSERT_EQ(player.first_frame(), MODULE_OK);
    player.decode_all(3);
    const size_t before = player.result().counts.size();
    player.clear_and_continue(0, frame_10);
    player.decode_all();
    // Frames 10 to the end remain; the first good one only proves the sync without bit 0x04.
    const size_t expected = frames.size() - 10 - (flags ? 0 : 1);
    EXPECT_EQ(player.result().counts.size() - before, expected) << "stream_flags " << int(flags);
  }
}

TEST(Passthrough, EachCallGivesOneFrameOfTheFileFromTheFirstAcceptedOn) {
  DTS_REQUIRE_FFMPEG();
  const std::vector<uint8_t> file = stereo_file();
  const auto frames = split_frames(file);
  dts_player player(file, 4096, true);
  EXPECT_NE(player.audio().decoder_flags & DECODER_FLAG_PASSTHROUGH, 0);
  ASSERT_EQ(player.first_frame(), MODULE_OK);
  player.decode_all();
  const auto& got = player.result().frames;
  // The first frame only proves the sync; the second, the accepted one, is the first delivered.
  ASSERT_EQ(got.size(), frames.size() - 1);
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i], frames[i + 1]) << "frame " << i + 1;
    EXPECT_EQ(player.result().counts[i], frames[i + 1].size());
  }
}

TEST(StreamInfo, RepeatedInformationFreesOnlyWhatTheModuleAllocated) {
  DTS_REQUIRE_FFMPEG();
  const std::vector<uint8_t> file = stereo_file();
  static uint8_t players_map[9] = {0, 1};
  static const char players_text[] = "player's";
  dts_player player(file);
  player.audio().channel_map = players_map;
  player.audio().channel_text = players_text;
  ASSERT_EQ(player.first_frame(), MODULE_OK);
  const uint8_t* first_map = player.audio().channel_map;
  EXPECT_NE(first_map, players_map);
  // The sanitizer tree sees a double free or a leak if the old map and text are mishandled.
  ASSERT_EQ(coherent_dec_stream_info(&player.audio()), MODULE_OK);
  ASSERT_EQ(coherent_dec_stream_info(&player.audio()), MODULE_OK);
  EXPECT_STREQ(player.audio().channel_text, "2.0 chan");
}

TEST(Failures, ADecoderStateThatIsGoneIsRefusedInsteadOfUsed) {
  DTS_REQUIRE_FFMPEG();
  const std::vector<uint8_t> file = stereo_file();
  dts_player player(file);
  ASSERT_EQ(player.first_frame(), MODULE_OK);
  coherent_dec_private& state = *coherent_state_of(&player.audio());
  // A decoder state that is gone (as after a failed re-initialisation) is refused, never used.
  dca_free(state.decoder);
  state.decoder = nullptr;
  player.audio().pcm_count = 0;
  EXPECT_EQ(coherent_dec_sync(&state, &player.stream()), MODULE_ERR_STREAM);
  EXPECT_EQ(coherent_dec_decode(&player.audio(), &player.stream()), MODULE_ERR_STREAM);
  EXPECT_EQ(player.audio().pcm_count, 0u);
}

// The channel arrangement (AMODE) of a frame header: 6 bits from bit 60.
void set_arrangement(std::vector<uint8_t>& frame, uint32_t arrangement) {
  for (int bit = 0; bit < 6; ++bit) {
    const int at = 60 + bit;
    const uint8_t mask = uint8_t(0x80u >> (at % 8));
    frame[at / 8] = (arrangement >> (5 - bit)) & 1 ? frame[at / 8] | mask : frame[at / 8] & ~mask;
  }
}

TEST(Failures, FramesOfAnArrangementBeyondTheMapsAreBadFrames) {
  DTS_REQUIRE_FFMPEG();
  auto frames = split_frames(stereo_file());
  ASSERT_GT(frames.size(), 80u);
  for (auto& frame : frames) set_arrangement(frame, 10);
  std::vector<uint8_t> all_bad;
  for (const auto& frame : frames) all_bad.insert(all_bad.end(), frame.begin(), frame.end());
  dts_player refused(all_bad, 200000);
  EXPECT_EQ(refused.first_frame(), MODULE_ERR_STREAM) << "64 bad frames in one call";

  // Ten such frames, then the stream as it was: it is found behind them.
  auto clean = split_frames(stereo_file());
  std::vector<uint8_t> file;
  for (size_t i = 0; i < clean.size(); ++i) {
    const auto& frame = i < 10 ? frames[i] : clean[i];
    file.insert(file.end(), frame.begin(), frame.end());
  }
  dts_player player(file);
  ASSERT_EQ(player.first_frame(), MODULE_OK);
  EXPECT_EQ(player.audio().channels, 2u);
  player.decode_all();
  EXPECT_EQ(player.result().counts.size(), clean.size() - 12) << "frame 10 proves the sync, 11 is dropped";
}

// A frame whose header parses but whose audio data does not: dca_block fails, and the call
// leaves pcm_count as it found it, though blocks before the failing one were decoded.
TEST(Failures, ABlockThatFailsLeavesPcmCountAsTheCallFoundIt) {
  DTS_REQUIRE_FFMPEG();
  const auto frames = split_frames(stereo_file());
  ASSERT_GT(frames.size(), 30u);
  size_t failures = 0;
  for (size_t trial = 0; trial < 64 && failures == 0; ++trial) {
    std::vector<uint8_t> file;
    for (size_t i = 0; i < frames.size(); ++i) {
      std::vector<uint8_t> frame = frames[i];
      if (i == 20)
        for (size_t k = 0; k < 4; ++k) frame[(frame.size() / 2 + trial * 13 + k) % frame.size()] ^= 0xFF;
      file.insert(file.end(), frame.begin(), frame.end());
    }
    dts_player player(file);
    player.count_before = 7;
    ASSERT_EQ(player.first_frame(), MODULE_OK);
    player.decode_all();
    for (uint32_t count : player.result().failed_counts) EXPECT_EQ(count, 7u);
    failures += player.result().failed_counts.size();
  }
  EXPECT_GT(failures, 0u) << "no damage made dca_block fail";
}

TEST(Failures, TruncatedAndBitFlippedStreamsDecodeWithoutHarm) {
  DTS_REQUIRE_FFMPEG();
  const std::vector<uint8_t> clean = test_support::read_file(make_dts(surround));
  ASSERT_FALSE(clean.empty());
  std::mt19937 random(11);
  for (int round = 0; round < 12; ++round) {
    std::vector<uint8_t> file(clean.begin(), clean.begin() + clean.size() * (round + 1) / 13);
    for (int flips = 0; flips < 40 * round; ++flips) file[random() % file.size()] ^= uint8_t(1u << (random() % 8));
    for (const bool passthrough : {false, true}) {
      dts_player player(file, 3000, passthrough);
      if (player.first_frame() == MODULE_OK) player.decode_all();
    }
  }
}

}  // namespace
