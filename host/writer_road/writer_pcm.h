// The PCM forms on the writer road: what a writer asked for in its aui, and the channel
// reduction when a writer lowered the channel count at its open (or the player's channel mode
// asks for one channel).
#ifndef ZHOST_WRITER_PCM_H
#define ZHOST_WRITER_PCM_H

#include <cstddef>
#include <cstdint>
#include <span>

namespace zhost {

struct wav_audio;

struct pcm_layout {
  uint32_t channels = 0;
  uint32_t bits = 0;        // stored width: 8 (unsigned), 16, 24, 32; 32 for floats
  bool is_float = false;
  uint32_t scale_bits = 1;  // floats: full scale 2^(scale_bits - 1)
  uint32_t channel_mask = 0;  // the WAV speakers of the channels; 0: the default for their count
  uint32_t frame_bytes() const { return channels * (bits / 8); }
};

// The samples of a WAV as they are stored.
pcm_layout layout_of(const wav_audio& audio);

// sample_format 3: 32-bit floats, bits_per_sample giving the scale; 1: integers of that width.
pcm_layout writer_layout(uint32_t sample_format, uint32_t bits_per_sample, uint32_t channels);

// How a block loses channels: mixed down (to two channels with the standard coefficients, to
// one as the mean of that stereo mix), or the first channels kept (also for any other count).
enum class channel_reduction { mix_down, first_channels };

// The block's frames of `from` channels (in the WAV order, with the speakers of its mask) as
// `to.channels` channels in place, both in the sample form of `to`. Returns the part of the block
// that holds the result.
std::span<uint8_t> reduce_channels(std::span<uint8_t> block, std::size_t frames, const pcm_layout& from,
                                   const pcm_layout& to, channel_reduction how = channel_reduction::mix_down);

}  // namespace zhost

#endif
