// The equaliser and analyser as the player sets them on an open stream of the plug-in.
#include <gtest/gtest.h>

#include <algorithm>

#include "harness/peer_tools.h"
#include "harness/plugin_player.h"

namespace {

using namespace mpeg_test;

std::vector<uint8_t> stream_bytes(const std::string& name) {
  const std::string dir = work_dir("eq_" + name);
  signal_spec spec;
  spec.frames = 44100;
  const std::string mp3 = lame_encode(make_wav(dir + "/source.wav", spec), dir + "/s.mp3", "-t -b 128");
  return mp3.empty() ? std::vector<uint8_t>{} : read_file(mp3);
}

// Opens, first-frames and restarts a stream; the caller then decodes it.
void start(player_stream& p, const std::vector<uint8_t>& bytes) {
  ASSERT_EQ(p.open(), 0);
  ASSERT_EQ(p.first_frame(bytes), 0);
  p.restart(bytes, 0);
}

TEST(EqualizerThroughThePlugin, ZeroGainSilencesAfterTheFilterStartsAndTheDesignIsShared) {
  REQUIRE_PLUGIN();
  REQUIRE_TOOL("lame");
  const std::vector<uint8_t> bytes = stream_bytes("shared");
  ASSERT_FALSE(bytes.empty());
  const uint32_t hz[] = {1000};
  const float zero[] = {0.0f}, unity[] = {1.0f};

  player_stream a, b;
  start(a, bytes);
  start(b, bytes);
  std::vector<int32_t> levels(40, -7);  // the player's array; entries from 32 up are not subbands
  std::fill(levels.begin(), levels.begin() + 32, 0);
  a.table().dec_set_equalizer(&a.audio(), 1, hz, zero);
  a.table().dec_set_analyzer(&a.audio(), 40, levels.data());
  std::vector<float> out_a;
  for (int i = 0; i < 8; ++i) a.decode_step(&out_a);
  // Two halves pass the low subbands unfiltered while the history fills, and the synthesis
  // keeps 16 slots of them: from the third frame on every sample is 0.
  ASSERT_GE(out_a.size(), 8u * 2304);
  EXPECT_TRUE(std::any_of(out_a.begin(), out_a.begin() + 2304, [](float x) { return x != 0; }));
  EXPECT_TRUE(std::all_of(out_a.begin() + 2 * 2304, out_a.end(), [](float x) { return x == 0; }));
  for (size_t k = 32; k < levels.size(); ++k) EXPECT_EQ(levels[k], -7) << "level " << k;
  // The analyser sees the equalised samples: silence halves every level once per half-frame.
  EXPECT_TRUE(std::all_of(levels.begin(), levels.begin() + 32, [](int32_t l) { return l >= 0 && l < 1000; }));

  // Another stream's design replaces the one design that every equalising stream uses.
  b.table().dec_set_equalizer(&b.audio(), 1, hz, unity);
  std::vector<float> more_a;
  for (int i = 0; i < 4; ++i) a.decode_step(&more_a);
  EXPECT_TRUE(std::any_of(more_a.begin(), more_a.end(), [](float x) { return x != 0; }));

  // Switched off: the stream decodes as if it had never been on (history and counters reset).
  player_stream plain, toggled;
  start(plain, bytes);
  start(toggled, bytes);
  toggled.table().dec_set_equalizer(&toggled.audio(), 1, hz, zero);
  toggled.table().dec_set_equalizer(&toggled.audio(), 0, hz, zero);
  std::vector<float> expect, got;
  plain.decode_to_end(&expect);
  toggled.decode_to_end(&got);
  EXPECT_TRUE(expect == got);
}

}  // namespace
