// libFuzzer target over the stand-in's WAV reader, as the writer road reads a file: the layout
// from the file's first bytes (with the whole file's size, as a stat gives it), then the whole
// file parsed and every sample converted the three ways the roads convert them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/wav_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  std::string error;
  // The writer road reads the first 64 KiB to find the layout.
  const std::vector<uint8_t> head(data, data + (size < 65536 ? size : 65536));
  if (const auto layout = zhost::parse_wav_layout(head, size, &error)) {
    if (layout->data_offset + layout->data_size > size) __builtin_trap();  // beyond the file
    if (layout->data_size % (layout->format.channels * (layout->format.bits_per_sample / 8)) != 0) __builtin_trap();
  }
  const auto audio = zhost::parse_wav(std::move(file), &error);
  if (!audio) return 0;
  const uint64_t samples = audio->samples();
  if (samples * (audio->bits_per_sample / 8) > audio->data.size()) __builtin_trap();
  std::vector<float> floats;
  std::vector<int16_t> integers;
  zhost::wav_samples_float(*audio, 0, samples, 16, floats);
  zhost::wav_samples_int16(*audio, 0, samples, integers);
  for (uint64_t i = 0; i < samples; ++i) (void)zhost::wav_sample_unit(*audio, i);
  return 0;
}
