// The player's channel mode on zhost decode's roads: mode 0 (the first channel) or 2 (a mono
// mix) on PCM of several channels reduces every block to one channel; mode 1 keeps them all.
#ifndef ZHOST_CHANNEL_MODE_H
#define ZHOST_CHANNEL_MODE_H

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "writer_road/writer_pcm.h"

namespace zhost {

class channel_mode_reduction {
 public:
  // The output's channels for PCM of `channels` under `mode`: one when the mode reduces them.
  uint32_t choose(uint32_t mode, uint32_t channels);
  bool reduces() const { return how_.has_value(); }
  // The block as one channel when the mode reduces it (layout then says so), else as it came.
  std::span<const uint8_t> apply(std::span<const uint8_t> block, pcm_layout& layout);

 private:
  std::optional<channel_reduction> how_;
  std::vector<uint8_t> copy_;  // the block, reduced in place
};

}  // namespace zhost

#endif
