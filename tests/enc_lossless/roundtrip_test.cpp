// Every level on synthetic inputs, checked by the reference tools: flac -t verifies the frames
// and the stored MD5, flac -d must give back the exact samples.
#include <gtest/gtest.h>

#include <vector>

#include "flac_tools.h"

using namespace flac_test;

namespace {

struct input_case {
  const char* name;
  pcm (*make)();
};

const input_case inputs[] = {
    {"stereo_mixed", [] { return make_mixed(2, 10000); }},
    {"mono_sine", [] { return make_sine(1, 9000, 440.0, 20000.0); }},
    {"stereo_silence", [] { return make_silence(2, 5000); }},
    {"stereo_square", [] { return make_square(2, 7000, 100); }},
    {"stereo_noise", [] { return make_noise(2, 6000, 7u, 32767); }},
    {"three_channels", [] { return make_mixed(3, 6000); }},
    {"six_channels", [] { return make_mixed(6, 5000, 48000); }},
    {"eight_channels_noise", [] { return make_noise(8, 4700, 99u, 32767); }},
    // Streams whose last block is odd or tiny: constant and verbatim frames, the stereo cut at
    // 32 samples, partition orders limited by the length.
    {"stereo_1", [] { return make_mixed(2, 1); }},
    {"stereo_4", [] { return make_mixed(2, 4); }},
    {"stereo_33", [] { return make_mixed(2, 33); }},
    {"stereo_4607", [] { return make_mixed(2, 4607); }},
    {"stereo_5607", [] { return make_mixed(2, 4608 + 999); }},
    {"mono_8k_1237", [] { return make_sine(1, 1237, 1000.0, 30000.0, 8000); }},
};

class RoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(RoundTrip, ReferenceDecoderReturnsTheSamples) {
  if (!tool_available("flac")) GTEST_SKIP() << "flac not installed";
  const int level = GetParam();
  temp_dir dir("roundtrip");
  for (const input_case& c : inputs) {
    SCOPED_TRACE(c.name);
    const pcm input = c.make();
    const fs::path file = dir.file(std::string(c.name) + ".flac");
    encode_options options;
    options.level = level;
    const encode_result result = encode_file(input, file, options);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_LE(result.largest_frame, result.max_frame_size);
    EXPECT_EQ(flac_test_file(file), "");
    std::vector<int16_t> decoded;
    std::string error;
    ASSERT_TRUE(flac_decode_raw(file, decoded, error)) << error;
    EXPECT_TRUE(decoded == input.samples) << "decoded samples differ";
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, RoundTrip, ::testing::Range(1, 13));

}  // namespace
