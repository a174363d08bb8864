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
// the first block of a stream (or of a stream started again after a seek), and drain() at the
// stream's end. The mixer functions delay the sound by the equaliser's 12286 frames and drop
// whole blocks at the start of each stream (its first 8192 frames); the road hands them blocks
// of its own fixed size, which divides that skip, so that only the delay is dropped: it keeps
// back what comes out during the delay, brings out at the end what the equaliser still holds by
// feeding it silence, and gives back exactly the input's frames, each at its input position.
// The spans returned live until the next call. The mixer functions share one equaliser, so a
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
  // bytes); returns the frames of the stream that are ready, in the same format.
  std::span<uint8_t> process(std::span<const uint8_t> block, uint32_t sample_rate, const pcm_layout& format,
                             bool stream_start);
  // The rest of the stream, up to as many frames as went in.
  std::span<uint8_t> drain();
  const mixer_info& info() const { return info_; }
  // The format of the stream being played.
  const pcm_layout& format() const { return format_; }

  // The equaliser's delay, and the frames of each block the road hands the mixer functions.
  static constexpr uint64_t delay_frames = 12286;
  static constexpr uint32_t block_frames = 4096;

 private:
  mixer_road() = default;
  void start_stream(uint32_t sample_rate, const pcm_layout& format, bool stream_start);
  void run_block(bool draining);
  const mixer_module_table* bass_ = nullptr;
  mixer_info info_{};
  std::vector<float> room_;
  bool started_ = false;
  bool active_ = false;
  pcm_layout format_;
  std::vector<uint8_t> pending_;  // input not yet a whole block
  std::vector<uint8_t> out_;      // what is handed back
  uint64_t fed_frames_ = 0;       // frames handed to the mixer functions in this stream, silence included
  uint64_t input_frames_ = 0;     // frames of the stream's input
};

}  // namespace zhost

#endif
