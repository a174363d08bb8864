// The standard's conformance streams through the plug-in, against the reference decoder's
// 16-bit output: at most 1 LSB of difference and an RMS difference below 2^-15/sqrt(12) of full
// scale, after converting our samples as the reference does (floor(x + 0.5), clamped).
#include <gtest/gtest.h>

#include <cmath>

#include "harness/conformance.h"
#include "harness/decode_file.h"
#include "harness/metrics.h"

namespace {

using namespace mpeg_test;

// 2^-15/sqrt(12) of full scale, in LSB of the 16-bit scale (full scale 32768 LSB).
const double rms_bound_lsb = 32768.0 * std::pow(2.0, -15) / std::sqrt(12.0);

void expect_within_bound(const std::vector<float>& ours, size_t our_start, const std::vector<float>& reference,
                         size_t ref_start, size_t count, const std::string& what) {
  const difference d = compare(ours, our_start, reference, ref_start, count, true);
  EXPECT_EQ(d.compared, count) << what;
  EXPECT_LE(d.max_abs, 1.0) << what << ": worst at sample " << our_start + d.worst_index;
  EXPECT_LT(d.rms, rms_bound_lsb) << what;
}

class Conformance : public ::testing::TestWithParam<conformance_stream> {};

TEST_P(Conformance, MatchesTheReferenceDecoder) {
  SKIP_WITHOUT_MATERIAL(conformance_folder);
  const conformance_stream& c = GetParam();
  const std::string path = conformance_dir() + "/" + c.name + ".bit";
  // Layer II streams go to the module as the player's parser names them.
  const std::string work = work_dir("conformance_" + c.name);
  const std::string input = work + "/" + c.name + (c.name.rfind("l2-", 0) == 0 ? ".mp2" : ".mp3");
  std::filesystem::copy_file(path, input);
  const decoded_file ours = decode_file(input);
  // Without a frame that decodes, zhost says "no audio found" and exits 1.
  const bool refused = c.fit == reference_fit::no_audio && ours.via == "zhost";
  ASSERT_EQ(ours.ok, !refused) << "decode " << (refused ? "passed" : "failed") << " (" << ours.via << ")";
  const std::vector<float> ref = conformance_reference(c.name);
  const size_t frame = 1152 * (ours.channels ? ours.channels : 1);

  switch (c.fit) {
    case reference_fit::same_length:
      ASSERT_EQ(ours.samples.size(), ref.size());
      // l3-sin1k0db starts inside a stream: its first frame is refused, the second (whose main
      // data lies before the file) is warm-up, and the reference starts at the third, as we do.
      expect_within_bound(ours.samples, 0, ref, 0, ref.size(), c.name);
      break;
    case reference_fit::one_frame_longer:
      ASSERT_EQ(ours.samples.size(), ref.size() + frame);
      expect_within_bound(ours.samples, 0, ref, 0, ref.size(), c.name);
      break;
    case reference_fit::trailing_zeros: {
      ASSERT_EQ(ours.samples.size() + c.trailing_zero_samples, ref.size());
      for (size_t i = ours.samples.size(); i < ref.size(); ++i) ASSERT_EQ(ref[i], 0.0f) << i;
      expect_within_bound(ours.samples, 0, ref, 0, ours.samples.size(), c.name);
      break;
    }
    case reference_fit::per_frame_mode: {
      // Our output keeps the first frame's single channel; the reference holds each frame at its
      // own channel count: compare each of our frames with the first channel of the reference's.
      const std::vector<uint8_t> bytes = read_file(path);
      const std::vector<frame_info> frames = walk_frames(bytes, id3v2_total_size(bytes));
      ASSERT_EQ(ours.channels, 1u);
      std::vector<float> reference_first_channel;
      size_t at = 0;
      for (const frame_info& f : frames) {
        ASSERT_LE(at + 1152 * f.channels, ref.size());
        for (size_t i = 0; i < 1152; ++i) reference_first_channel.push_back(ref[at + i * f.channels]);
        at += 1152 * f.channels;
      }
      ASSERT_EQ(at, ref.size());
      ASSERT_EQ(ours.samples.size(), reference_first_channel.size());
      expect_within_bound(ours.samples, 0, reference_first_channel, 0, reference_first_channel.size(), c.name);
      break;
    }
    case reference_fit::no_audio:
      // Free format is refused; a single audio frame never makes three in a row; the damaged
      // files have empty references. No output and a clean end either way.
      EXPECT_TRUE(ours.samples.empty()) << ours.samples.size() << " samples";
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, Conformance, ::testing::ValuesIn(conformance_streams()),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace
