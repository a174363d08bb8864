// After a seek the warm-up frames fill the decoder's whole history, the synthesis filter
// included: the first frame delivered equals the same frame of a decode that ran through it.
#include <gtest/gtest.h>

#include <vector>

#include "core_lame.h"
#include "core_module_driver.h"

namespace {

using core_test::module_driver;

// Byte offsets of the MPEG-1 layer III frames of a file that starts with a frame.
std::vector<size_t> frame_offsets(const std::vector<uint8_t>& b) {
  static const int kbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  std::vector<size_t> offsets;
  for (size_t at = 0; at + 4 <= b.size() && b[at] == 0xFF && (b[at + 1] & 0xFE) == 0xFA;) {
    offsets.push_back(at);
    at += 144000 * kbps[b[at + 2] >> 4] / 44100 + ((b[at + 2] >> 1) & 1);
  }
  return offsets;
}

// Frames delivered after a seek to `offset`, at most `count` of them.
std::vector<std::vector<float>> frames_after_seek(const std::vector<uint8_t>& file, size_t offset, size_t count) {
  module_driver d(file);
  std::vector<std::vector<float>> frames;
  if (d.open() != MODULE_OK || d.first_frame() != MODULE_OK) return frames;
  mpegaudio_clear(&d.audio, 0);
  d.position = offset;
  for (int calls = 0; calls < 100 && frames.size() < count; ++calls) {
    if (d.decode_call() != MODULE_OK) break;
    if (d.audio.pcm_count) frames.emplace_back(d.pcm.begin(), d.pcm.begin() + d.audio.pcm_count);
  }
  return frames;
}

TEST(MpegSeek, FirstFrameAfterWarmUpMatchesAContinuousDecode) {
  // Without the reservoir, two warm-up frames rebuild the filterbank overlap exactly.
  const std::vector<uint8_t> file = core_test::lame_file("nores", 44100, 2, "-b 128 -m j --nores");
  if (file.empty()) GTEST_SKIP() << "lame is not available";
  const std::vector<size_t> offsets = frame_offsets(file);
  ASSERT_GT(offsets.size(), 40u);
  const auto through = frames_after_seek(file, offsets[5], 30);
  const auto seeked = frames_after_seek(file, offsets[25], 3);
  ASSERT_EQ(through.size(), 30u);
  ASSERT_EQ(seeked.size(), 3u);
  for (size_t i = 0; i < seeked.size(); ++i) EXPECT_EQ(seeked[i], through[20 + i]) << i;
  mpegaudio_deinit();
}

}  // namespace
