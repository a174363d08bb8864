// The base of the AAC writer's round trips: sox makes the inputs, zhost converts them through the
// plug-in loaded as the player loads it, and ffprobe, faad and ffmpeg judge the files.
#ifndef ZINTARO_TESTS_ENC_ADTS_ROUNDTRIP_H
#define ZINTARO_TESTS_ENC_ADTS_ROUNDTRIP_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/wav_reader.h"
#include "support/shell_files.h"
#include "writer/convert_folder.h"

namespace zintaro::test {

constexpr long AAC_FRAME = 1024;

class AdtsRoundTrip : public convert_folder_test {
 protected:
  void SetUp() override {
    for (const char* tool : {"sox", "faad", "ffprobe"})
      if (!test_support::tool_available(tool)) GTEST_SKIP() << tool << " not installed";
    convert_folder_test::SetUp();
  }
  void make_wav(const std::string& name, const std::string& sox_format, const std::string& synth) {
    const auto made = in_dir("sox -n " + sox_format + " " + name + " synth " + synth);
    ASSERT_EQ(made.status, 0) << made.output;
  }
  // One ffprobe field of the first stream, or empty.
  std::string probe(const std::string& name, const std::string& field) {
    const auto probed =
        in_dir("ffprobe -v error -select_streams a:0 -show_entries stream=" + field + " -of default=nw=1:nk=1 " + name);
    EXPECT_EQ(probed.status, 0) << probed.output;
    std::string value = probed.output;
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
    return value;
  }
  // The file decoded by faad into DECODED.WAV.
  zhost::wav_audio decoded(const std::string& aac) {
    const auto run = in_dir("faad -q -o DECODED.WAV " + aac);
    EXPECT_EQ(run.status, 0) << run.output;
    return wav("DECODED.WAV");
  }
  zhost::wav_audio wav(const std::string& name) {
    std::string error;
    auto audio = zhost::read_wav_file((dir / name).string(), &error);
    EXPECT_TRUE(audio.has_value()) << error;
    return audio.value_or(zhost::wav_audio{});
  }
};

inline std::vector<float> channel_samples(const zhost::wav_audio& audio, unsigned channel) {
  std::vector<float> out(audio.frames());
  for (uint64_t i = 0; i < audio.frames(); ++i) out[i] = zhost::wav_sample_unit(audio, i * audio.channels + channel);
  return out;
}

// Normalised correlation of input[first + i] with output[first + i + lag], i < count.
inline double correlation(const std::vector<float>& input, const std::vector<float>& output, long lag,
                          std::size_t first = 0, std::size_t count = SIZE_MAX) {
  double xy = 0, xx = 0, yy = 0;
  for (std::size_t i = first; i < input.size() && i - first < count && i + lag < output.size(); ++i) {
    xy += static_cast<double>(input[i]) * output[i + lag];
    xx += static_cast<double>(input[i]) * input[i];
    yy += static_cast<double>(output[i + lag]) * output[i + lag];
  }
  return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
}

}  // namespace zintaro::test

#endif
