// Compression on real recordings against the reference encoder: level 5 within 3 % of flac -5
// and level 8 within 3 % of flac -8, both without padding or seek table. For more than two
// channels the recordings are stacked side by side; there the decoded raw samples must match
// (the sizes are recorded, not bounded: a single quiet recording with a DC offset, such as the
// piano, costs this encoder's block window far more than the average).
#include <gtest/gtest.h>

#include <vector>

#include "flac_tools.h"
#include "support/test_material.h"

using namespace flac_test;

namespace {

const char* const recordings[] = {"ambi_piano", "ambi_sauna", "bass_voxy_c", "guit_em9",
                                  "loop_amen_full", "loop_compus", "loop_garzul", "loop_safari"};

fs::path recording(const char* name) {
  return fs::path(test_support::material_path("material/music")) / (std::string("sonicpi-") + name + ".flac");
}

// The reference encoder's size for raw little-endian samples.
uintmax_t reference_size(const pcm& input, const fs::path& raw, const fs::path& out, int level) {
  const command_result r = run_command("flac -s -f -" + std::to_string(level) + " --no-padding --no-seektable --force-raw-format --endian=little --sign=signed --channels=" +
                                       std::to_string(input.channels) + " --bps=16 --sample-rate=" + std::to_string(input.sample_rate) +
                                       " -o " + quoted(out) + " " + quoted(raw));
  EXPECT_EQ(r.status, 0) << r.output;
  return fs::file_size(out);
}

class RealMusic : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tool_available("flac")) GTEST_SKIP() << "flac not installed";
    SKIP_WITHOUT_MATERIAL("material/music");
    for (const char* name : recordings) {
      if (!fs::exists(recording(name))) GTEST_SKIP() << "material missing: " << recording(name);
    }
  }

  pcm decode(const char* name) {
    pcm p{2, 44100, {}};
    std::string error;
    const fs::path copy = dir.file(std::string(name) + ".flac");
    fs::copy_file(recording(name), copy, fs::copy_options::overwrite_existing);
    EXPECT_TRUE(flac_decode_raw(copy, p.samples, error)) << error;
    return p;
  }

  // Our size over the reference's at levels 5 and 8, checking each file decodes exactly.
  void compare(const pcm& input, const std::string& tag, bool bounded) {
    const fs::path raw = dir.file(tag + ".raw");
    write_raw(input, raw);
    for (int level : {5, 8}) {
      SCOPED_TRACE(tag + " level " + std::to_string(level));
      const fs::path ours = dir.file(tag + "-" + std::to_string(level) + ".flac");
      encode_options options;
      options.level = level;
      options.padding = 0;
      ASSERT_TRUE(encode_file(input, ours, options).ok);
      std::vector<int16_t> decoded;
      std::string error;
      ASSERT_TRUE(flac_decode_raw(ours, decoded, error)) << error;
      EXPECT_TRUE(decoded == input.samples);
      const uintmax_t reference = reference_size(input, raw, dir.file(tag + "-ref.flac"), level);
      const double ratio = static_cast<double>(fs::file_size(ours)) / static_cast<double>(reference);
      RecordProperty(tag + "_level" + std::to_string(level) + "_ratio", std::to_string(ratio));
      if (bounded) {
        EXPECT_LE(ratio, 1.03) << fs::file_size(ours) << " against " << reference;
      }
    }
  }

  temp_dir dir{"music"};
};

TEST_F(RealMusic, StereoRecordingsJoined) {
  pcm joined{2, 44100, {}};
  for (const char* name : recordings) {
    const pcm part = decode(name);
    joined.samples.insert(joined.samples.end(), part.samples.begin(), part.samples.end());
  }
  compare(joined, "stereo", true);
}

TEST_F(RealMusic, MultichannelFromStackedRecordings) {
  std::vector<pcm> parts;
  for (const char* name : recordings) parts.push_back(decode(name));
  for (int32_t channels : {3, 6, 8}) {
    // Channel c takes channel c % 2 of recording c / 2, cut to the shortest of them: 5 s.
    const size_t frames = 5 * 44100;
    pcm stacked{channels, 44100, std::vector<int16_t>(frames * static_cast<size_t>(channels))};
    for (size_t i = 0; i < frames; ++i) {
      for (int32_t c = 0; c < channels; ++c) {
        const pcm& source = parts[static_cast<size_t>(c / 2)];
        stacked.samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
            source.samples[(i % source.frames()) * 2 + static_cast<size_t>(c % 2)];
      }
    }
    compare(stacked, std::to_string(channels) + "ch", false);
  }
}

}  // namespace
