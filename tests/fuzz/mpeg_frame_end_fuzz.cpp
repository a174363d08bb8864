// libFuzzer target over where the stand-in finds the end of a file's MPEG audio frames, from
// after its leading ID3v2 tags as the decode road asks, and from every start the first input
// byte chooses; and over what it reads from the first frame's header (samples, tag frame).
#include <cstddef>
#include <cstdint>

#include "formats/id3v2.h"
#include "formats/mpeg_frame_end.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const size_t start = zhost::leading_id3v2_bytes(data, size);
  const size_t after = zhost::bytes_after_mpeg_frames(data, size, start);
  if (after > size - start) __builtin_trap();  // the frames lie after the tags
  (void)zhost::is_mpeg_tag_frame(data + start, size - start);
  const uint32_t samples = zhost::mpeg_frame_samples(data + start, size - start);
  if (samples != 0 && samples != 384 && samples != 576 && samples != 1152) __builtin_trap();
  if (size > 0) {
    const size_t chosen = data[0] < size ? data[0] : size;
    if (zhost::bytes_after_mpeg_frames(data, size, chosen) > size - chosen) __builtin_trap();
  }
  return 0;
}
