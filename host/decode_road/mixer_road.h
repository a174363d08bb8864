// zhost's mixer road: what the player does with its mixer functions ("MxToneBass" with the init
// and the two process slots, "MxToneHigh", "MxToneLoud") around the PCM it plays.
//
//   open()      mixer_init type 0 once, then the settings: MIXER_SET_ABSOLUTE on bass and
//               treble, one MIXER_SET_STEP press of loudness
//   process()   per block: mixer_init type 2 at a stream start, type 1 when rate or channels
//               changed since the last block; then, when mixer_is_active says the sound
//               changes, mixer_process_float (floats) or mixer_process_int (integers)
//   destructor  mixer_init type 16
//
// Any road calls process() on each block it plays, with the block's format and whether it is
// the first block of a stream (or of a stream started again after a seek). The block comes back
// at its own length or dropped whole (the start-up skip), delayed by the equaliser; the mixer
// works in a buffer of its own with room for one 32-bit float per sample, as the player's, so
// the span returned lives until the next call. The mixer functions share one equaliser, so a
// road feeds one stream at a time.
#ifndef ZHOST_MIXER_ROAD_H
#define ZHOST_MIXER_ROAD_H

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "boundary/mixer.h"
#include "loader/plugin_folder.h"
#include "writer_road/writer_pcm.h"

namespace zhost {

struct mixer_settings {
  std::optional<int32_t> bass;    // 0 .. 100, centre 50
  std::optional<int32_t> treble;  // 0 .. 100, centre 50
  bool loudness = false;
  bool wanted() const { return bass || treble || loudness; }
};

class mixer_road {
 public:
  // Null with the reason in *error when the folder has no such mixer functions or type 0 fails.
  static std::unique_ptr<mixer_road> open(plugin_folder& folder, const mixer_settings& settings, std::string* error);
  ~mixer_road();
  mixer_road(const mixer_road&) = delete;
  mixer_road& operator=(const mixer_road&) = delete;

  // One block of interleaved samples in `format` (floats at any scale, or integers of 1 to 4
  // bytes); returns what the mixer hands back.
  std::span<uint8_t> process(std::span<const uint8_t> block, uint32_t sample_rate, const pcm_layout& format,
                             bool stream_start);
  const mixer_info& info() const { return info_; }

 private:
  mixer_road() = default;
  const mixer_module_table* bass_ = nullptr;
  mixer_info info_{};
  std::vector<float> room_;
  bool started_ = false;
};

}  // namespace zhost

#endif
