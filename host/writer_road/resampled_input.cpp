/*
 * Wraps another pcm_input and delivers its sound at a different rate. Each read pulls float frames
 * from the source, pushes them through one libsoxr stream and collects the output in pending_,
 * from which the requested number of frames is cut and converted to the target's form. Because the
 * stream and pending_ carry over between reads, the sound continues without a seam at block
 * borders. Once the source runs dry, the stream is drained until it yields nothing more.
 */
#include "writer_road/resampled_input.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/wav_reader.h"

namespace zhost {

namespace {

// Spare output room in frames for every libsoxr call, and the whole room while draining, when
// there is no input to size it by.
constexpr std::size_t FLUSH_FRAMES = 4096;

struct soxr_closer {
  void operator()(soxr_t resampler) const { soxr_delete(resampler); }
};

class resampled_input : public pcm_input {
 public:
  resampled_input(pcm_input& source, uint32_t rate) : source_(source), rate_(rate) {
    const pcm_layout layout = source.layout();
    unit_.channels = layout.channels;
    unit_.bits = 32;
    unit_.is_float = true;
    unit_.scale_bits = 1;
    soxr_error_t error = nullptr;
    // Interleaved 32-bit floats on both sides, matching the unit_ form that the source is asked
    // for.
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    resampler_.reset(soxr_create(source.sample_rate(), rate, layout.channels, &error, &io, &quality, nullptr));
    if (error != nullptr || !resampler_)
      throw std::runtime_error(std::string("libsoxr cannot resample: ") + soxr_strerror(error));
    block_.sample_rate = rate;
    block_.channels = layout.channels;
    block_.bits_per_sample = 32;
    block_.is_float = true;
  }

  pcm_layout layout() const override { return source_.layout(); }
  uint32_t sample_rate() const override { return rate_; }
  // Scaled by the rate ratio and rounded: 1000 frames from 44100 to 48000 Hz become 1088. An
  // unknown length of 0 stays 0.
  uint64_t total_frames() const override {
    const double frames = static_cast<double>(source_.total_frames()) * rate_ / source_.sample_rate();
    return static_cast<uint64_t>(std::llround(frames));
  }

  std::span<uint8_t> read(const pcm_layout& target, std::size_t max_frames) override {
    const std::size_t channels = unit_.channels;
    // libsoxr holds frames back, so one source read may not yield enough; the loop goes on until
    // the request is covered or the stream is drained.
    while (pending_.size() / channels < max_frames && !ended_) {
      // For 1000 frames from 48000 to 44100 Hz this asks for 1088 + 1 = 1089. The extra one makes
      // up for the rounding down and keeps the request above zero.
      const std::size_t wanted = max_frames * source_.sample_rate() / rate_ + 1;
      const std::span<uint8_t> input = source_.read(unit_, wanted);
      const std::size_t frames = input.size() / unit_.frame_bytes();
      // An empty read becomes a null input, which starts the drain. The source is read again on
      // each further draining turn, so it must go on returning nothing after its end.
      resample(frames != 0 ? reinterpret_cast<const float*>(input.data()) : nullptr, frames);
    }
    const std::size_t frames = std::min(max_frames, pending_.size() / channels);
    const std::size_t count = frames * channels;
    block_.data.assign(reinterpret_cast<const uint8_t*>(pending_.data()),
                       reinterpret_cast<const uint8_t*>(pending_.data() + count));
    // Frames beyond the request stay at the front for the next read.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
    if (target.is_float) {
      wav_samples_float(block_, 0, count, target.scale_bits, floats_);
      return {reinterpret_cast<uint8_t*>(floats_.data()), floats_.size() * sizeof(float)};
    }
    // Integers come out as 16-bit whatever target.bits says; resample_for_writer turns other
    // widths away beforehand.
    wav_samples_int16(block_, 0, count, ints_);
    return {reinterpret_cast<uint8_t*>(ints_.data()), ints_.size() * sizeof(int16_t)};
  }

 private:
  // Resamples `frames` frames into pending_; null input drains what the resampler holds.
  void resample(const float* input, std::size_t frames) {
    const std::size_t channels = unit_.channels;
    std::size_t taken = 0;
    for (;;) {
      // 1000 frames from 48000 to 44100 Hz get room for 918 + 4096 = 5014 frames.
      const std::size_t room = (frames - taken) * rate_ / source_.sample_rate() + FLUSH_FRAMES;
      const std::size_t at = pending_.size();
      // Grown to the full room first, because libsoxr writes straight into the vector; cut back
      // below to what it made.
      pending_.resize(at + room * channels);
      std::size_t used = 0, made = 0;
      const float* from = input != nullptr ? input + taken * channels : nullptr;
      const soxr_error_t error =
          soxr_process(resampler_.get(), from, frames - taken, &used, pending_.data() + at, room, &made);
      if (error != nullptr) throw std::runtime_error(std::string("libsoxr: ") + error);
      pending_.resize(at + made * channels);
      // libsoxr may take only part of the input, so the loop offers the rest again.
      taken += used;
      if (input == nullptr) {
        // Only a drain call that makes nothing marks the end; until then read() keeps calling.
        if (made == 0) ended_ = true;
        return;
      }
      if (taken >= frames) return;
    }
  }

  pcm_input& source_;
  uint32_t rate_;
  pcm_layout unit_;
  std::unique_ptr<soxr, soxr_closer> resampler_;
  std::vector<float> pending_;  // resampled frames not delivered yet
  bool ended_ = false;
  wav_audio block_;             // the frames being delivered, for the sample conversions
  std::vector<float> floats_;
  std::vector<int16_t> ints_;
};

}  // namespace

std::unique_ptr<pcm_input> resample_for_writer(pcm_input& source, uint32_t rate, const pcm_layout& target) {
  // Checked before a resampler is built, since read() has only a float and a 16-bit path.
  if (!target.is_float && target.bits != 16) {
    std::fprintf(stderr, "zhost convert: the writer asked for %u Hz in %u-bit integers; zhost resamples to floats and 16-bit integers only\n",
                 rate, target.bits);
    return nullptr;
  }
  std::fprintf(stderr, "zhost convert: the writer asked for %u Hz; resampling from %u Hz (libsoxr, high quality)\n", rate,
               source.sample_rate());
  return std::make_unique<resampled_input>(source, rate);
}

}  // namespace zhost
