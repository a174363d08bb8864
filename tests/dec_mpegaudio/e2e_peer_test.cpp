// Files made at test time by lame and twolame, decoded through the plug-in as the player does,
// against mpg123's float decoding of the same file: its gapless output for files with a LAME
// tag, which must also come out at exactly the source's length and line up with the source at
// lag 0, and every frame for files without one. Tolerance: at most 1 LSB of the 16-bit scale at
// any sample and 0.1 LSB RMS (the two decoders differ only in rounding; a wrong table entry, band
// or stereo step costs hundreds of LSB).
#include <gtest/gtest.h>

#include <filesystem>

#include "harness/decode_file.h"
#include "harness/metrics.h"
#include "harness/mpeg_frames.h"
#include "harness/peer_files.h"
#include "harness/peer_tools.h"
#include "support/test_material.h"

namespace {

using namespace mpeg_test;

constexpr double peer_max_lsb = 1.0;
constexpr double peer_rms_lsb = 0.1;

class PeerFiles : public ::testing::TestWithParam<peer_case> {};

TEST_P(PeerFiles, MatchMpg123AndKeepTheSourceLength) {
  const peer_case& c = GetParam();
  REQUIRE_TOOL(c.encoder);
  REQUIRE_TOOL("mpg123");
  const std::string dir = work_dir("peer_" + std::string(c.name));
  const signal_spec spec = peer_signal(c);
  const bool layer2 = peer_is_layer2(c);
  const std::string file = make_peer_file(c, dir);
  ASSERT_FALSE(file.empty());
  const std::vector<uint8_t> bytes = read_file(file);

  const decoded_file ours = decode_file(file);
  ASSERT_TRUE(ours.ok) << ours.via;
  ASSERT_EQ(ours.sample_rate, c.rate);
  ASSERT_EQ(ours.channels, c.channels);
  const auto first = walk_frames(bytes, id3v2_total_size(bytes));
  ASSERT_FALSE(first.empty());
  const bool gapless = find_lame_tag(bytes, first.front()).has_value();
  EXPECT_EQ(gapless, !layer2) << "lame writes a LAME tag, twolame none";
  const std::vector<float> peer = gapless ? mpg123_gapless_decode(file) : mpg123_decode(file);
  ASSERT_FALSE(peer.empty());
  if (gapless) {
    EXPECT_EQ(ours.samples.size(), static_cast<size_t>(spec.frames) * c.channels) << "length after trimming";
    // Sample-aligned with the source (aperiodic: chirps, noise and clicks).
    const std::vector<float> source = channel_of(make_test_signal(spec), c.channels, 0);
    EXPECT_EQ(best_lag(source, channel_of(ours.samples, c.channels, 0), spec.frames / 2, 4096, 1200), 0);
  }
  ASSERT_EQ(ours.samples.size(), peer.size());
  // Compared from the first sample: a delay of a whole frame or more (MPEG-2 and 2.5) must not
  // cost the first output frame its overlap, reservoir or synthesis history.
  const difference d = compare(ours.samples, 0, peer, 0, ours.samples.size(), false);
  EXPECT_LE(d.max_abs, peer_max_lsb) << "worst at sample " << d.worst_index;
  EXPECT_LE(d.rms, peer_rms_lsb);
}

INSTANTIATE_TEST_SUITE_P(Encoded, PeerFiles, ::testing::ValuesIn(peer_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A real MPEG-2 file with intensity stereo, from the Debian material set (fetched at test time).
TEST(PeerMaterial, MachineWarsMatchesMpg123) {
  REQUIRE_TOOL("mpg123");
  // Fetched once beside the build trees (the 32-bit, 64-bit and sanitizer trees share it).
  const std::filesystem::path material = std::filesystem::path(ZINTARO_BUILD_DIR).parent_path() / "debian-material";
  const std::filesystem::path file = material / "files/usr/share/games/asc/music/machine_wars.mp3";
  if (!std::filesystem::exists(file)) {
    SKIP_WITHOUT_MATERIAL("material");
    const std::string script = test_support::material_path("material") + "/fetch-debian-material.sh";
    const int status = run_command("bash " + quoted(script) + " " + quoted(material.string()),
                                   (material.string() + ".fetch.log"));
    if (status != 0 || !std::filesystem::exists(file))
      GTEST_SKIP() << "the Debian material could not be fetched (see " << material.string() << ".fetch.log)";
  }
  const decoded_file ours = decode_file(file.string());
  ASSERT_TRUE(ours.ok) << ours.via;
  const std::vector<float> peer = mpg123_gapless_decode(file.string());
  ASSERT_GT(ours.samples.size(), 0u);
  ASSERT_GE(peer.size(), ours.samples.size());
  const difference d = compare(ours.samples, 0, peer, 0, ours.samples.size(), false);
  EXPECT_LE(d.max_abs, peer_max_lsb) << "worst at sample " << d.worst_index;
  EXPECT_LE(d.rms, peer_rms_lsb);
}

}  // namespace
