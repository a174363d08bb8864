// The stand-in's resampling for writers that lower the sample rate: every frame of the input
// comes out at the new rate, in the writer's form, whatever the block size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "writer_road/resampled_input.h"

namespace {

using namespace zhost;

// A tone of full scale +-0.5 in every channel, as floats of full scale +-1.0.
class tone_input : public pcm_input {
 public:
  tone_input(uint32_t rate, uint32_t channels, uint64_t frames, double hz)
      : rate_(rate), channels_(channels), frames_(frames), hz_(hz) {}
  pcm_layout layout() const override { return {channels_, 32, true, 1}; }
  uint32_t sample_rate() const override { return rate_; }
  uint64_t total_frames() const override { return frames_; }
  std::span<uint8_t> read(const pcm_layout& target, std::size_t max_frames) override {
    EXPECT_TRUE(target.is_float && target.scale_bits == 1) << "the resampler reads unit floats";
    const uint64_t count = std::min<uint64_t>(max_frames, frames_ - next_);
    samples_.resize(count * channels_);
    for (uint64_t i = 0; i < count; ++i)
      for (uint32_t c = 0; c < channels_; ++c)
        samples_[i * channels_ + c] = static_cast<float>(0.5 * std::sin(2 * M_PI * hz_ * (next_ + i) / rate_));
    next_ += count;
    return {reinterpret_cast<uint8_t*>(samples_.data()), samples_.size() * sizeof(float)};
  }

 private:
  uint32_t rate_, channels_;
  uint64_t frames_, next_ = 0;
  double hz_;
  std::vector<float> samples_;
};

// All of the resampled input in the target form, as doubles of full scale +-1.0.
std::vector<double> read_all(pcm_input& input, const pcm_layout& target, std::size_t block) {
  std::vector<double> out;
  for (;;) {
    const std::span<uint8_t> bytes = input.read(target, block);
    if (bytes.empty()) return out;
    EXPECT_LE(bytes.size(), block * target.frame_bytes());
    for (std::size_t at = 0; at < bytes.size(); at += target.bits / 8) {
      if (target.is_float) {
        float value;
        std::memcpy(&value, bytes.data() + at, sizeof value);
        out.push_back(std::ldexp(value, -(static_cast<int>(target.scale_bits) - 1)));
      } else {
        int16_t value;
        std::memcpy(&value, bytes.data() + at, sizeof value);
        out.push_back(value / 32768.0);
      }
    }
  }
}

TEST(ResampledInput, EveryFrameArrivesAtTheNewRateInTheWritersForm) {
  const struct {
    uint32_t from, to, channels;
    pcm_layout target;
    std::size_t block;
  } cases[] = {
      {96000, 48000, 2, {2, 32, true, 16}, 576},
      {96000, 48000, 6, {6, 32, true, 1}, 4096},
      {88200, 44100, 1, {1, 16, false, 1}, 1000},
      {96000, 44100, 2, {2, 16, false, 1}, 576},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << ", block " << c.block);
    const uint64_t frames = c.from / 2 + 17;
    tone_input tone(c.from, c.channels, frames, 1000.0);
    const auto resampled = resample_for_writer(tone, c.to, c.target);
    ASSERT_NE(resampled, nullptr);
    EXPECT_EQ(resampled->sample_rate(), c.to);
    const uint64_t expected = static_cast<uint64_t>(std::llround(static_cast<double>(frames) * c.to / c.from));
    EXPECT_EQ(resampled->total_frames(), expected);

    const std::vector<double> out = read_all(*resampled, c.target, c.block);
    ASSERT_EQ(out.size(), expected * c.channels);
    // Away from the edges the tone is the input's, sample for sample at the new rate.
    double worst = 0;
    for (uint64_t i = 200; i + 200 < expected; ++i) {
      const double want = 0.5 * std::sin(2 * M_PI * 1000.0 * static_cast<double>(i) / c.to);
      for (uint32_t ch = 0; ch < c.channels; ++ch) worst = std::max(worst, std::abs(out[i * c.channels + ch] - want));
    }
    EXPECT_LT(worst, 1e-3);
  }
}

TEST(ResampledInput, OtherIntegerWidthsAreRefused) {
  tone_input tone(96000, 2, 1000, 1000.0);
  EXPECT_EQ(resample_for_writer(tone, 48000, {2, 24, false, 1}), nullptr);
}

}  // namespace
