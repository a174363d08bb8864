// What the writer road reads: PCM from a WAV file, a decoder or a resampler, or the stored
// frames of a compressed file, with the tags the input carries.
#ifndef ZHOST_PCM_INPUT_H
#define ZHOST_PCM_INPUT_H

#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/tag_fields.h"
#include "writer_road/writer_pcm.h"

namespace zhost {

// Where the PCM comes from: a WAV file or a decoder.
class pcm_input {
 public:
  virtual ~pcm_input() = default;
  virtual pcm_layout layout() const = 0;
  virtual uint32_t sample_rate() const = 0;
  virtual uint64_t total_frames() const = 0;  // 0 when not known ahead
  // Up to max_frames frames in the target's sample form, with all of the input's channels, in
  // a buffer of the input's that stays valid until the next call; no frames at the end.
  // Integer targets are 16-bit or the input's own width.
  virtual std::span<uint8_t> read(const pcm_layout& target, std::size_t max_frames) = 0;
  // The next compressed frame as stored, empty at the end; only a pass-through input has them.
  virtual std::span<const uint8_t> read_compressed() { return {}; }
  // The tags the input carries (UTF-8), for those the command line does not give.
  virtual writer_tags tags() const { return {}; }
};

}  // namespace zhost

#endif
