// The conformance streams with the reference decoder's 16-bit output, and what each one tests.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "audio_files.h"
#include "support/test_material.h"

namespace mpeg_test {

enum class reference_fit {
  same_length,       // our output and the reference end together
  one_frame_longer,  // the reference lacks the stream's last frame (ours: +1152 samples)
  trailing_zeros,    // the reference ends with zero samples past the stream
  per_frame_mode,    // frames at their own channel count in the reference
  no_audio           // no output, clean result
};

struct conformance_stream {
  std::string name;
  reference_fit fit;
  unsigned trailing_zero_samples = 0;  // for trailing_zeros (all channels together)
};

inline void PrintTo(const conformance_stream& s, std::ostream* os) { *os << s.name; }

inline const std::vector<conformance_stream>& conformance_streams() {
  static const std::vector<conformance_stream> streams = {
      {"l3-compl", reference_fit::same_length},
      {"l2-test32", reference_fit::same_length},
      {"l3-he_44khz", reference_fit::one_frame_longer},
      {"l3-si_huff", reference_fit::one_frame_longer},
      {"l2-fl16", reference_fit::trailing_zeros, 18688},
      {"l3-sin1k0db", reference_fit::same_length},
      {"l3-he_mode", reference_fit::per_frame_mode},
      {"l3-he_free", reference_fit::no_audio},
      {"l3-nonstandard-id3v1", reference_fit::no_audio},
      {"l3-nonstandard-id3v2", reference_fit::no_audio},
      {"l3-nonstandard-sideinfo-size", reference_fit::no_audio},
      {"l3-nonstandard-small", reference_fit::no_audio},
      {"l3-nonstandard-vbrtag-corrupted", reference_fit::no_audio},
  };
  return streams;
}

// Where the streams lie inside the test material folder; tests that read them first
// SKIP_WITHOUT_MATERIAL(conformance_folder).
inline const char* const conformance_folder = "conformance/mpeg-audio";
inline std::string conformance_dir() { return test_support::material_path(conformance_folder); }

inline std::vector<float> conformance_reference(const std::string& name) {
  std::vector<float> out;
  for (int16_t s : read_raw_s16(conformance_dir() + "/" + name + ".pcm")) out.push_back(s);
  return out;
}

}  // namespace mpeg_test
