// The decoder's output pinned to the bit: the conformance streams, the peer-made files and real
// music decode, through the plug-in as the player loads it, to PCM whose hash was recorded from
// this decoder. Speed work on the filterbank, the synthesis or the Huffman kernels must leave
// every sample as it was, in both builds (they run the same x87 arithmetic). A changed hash
// means a changed bit; the tolerance tests elsewhere say whether the new output is still right.
// The files made at test time depend on the peer tools: the hashes hold for lame 3.100 and the
// machine's oggdec and twolame.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "harness/conformance.h"
#include "harness/decode_file.h"
#include "harness/peer_files.h"
#include "harness/peer_tools.h"
#include "support/test_material.h"

namespace {

using namespace mpeg_test;

// FNV-1a over the bits of every sample and the stream's shape; printed as 16 hex digits.
std::string output_hash(const decoded_file& d) {
  uint64_t h = 0xcbf29ce484222325ull;
  auto mix = [&](uint32_t word) {
    for (int b = 0; b < 4; ++b) {
      h ^= (word >> (8 * b)) & 0xFF;
      h *= 0x100000001b3ull;
    }
  };
  mix(d.ok ? 1 : 0);
  mix(d.sample_rate);
  mix(d.channels);
  for (float s : d.samples) {
    uint32_t bits;
    std::memcpy(&bits, &s, sizeof bits);
    mix(bits);
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

// The peer tools whose output the recorded hashes assume.
bool lame_is_the_recorded_version() {
  static const bool same = run_command("lame --version | grep -q 'version 3.100 '") == 0;
  return same;
}

#define REQUIRE_RECORDED_LAME()                                                          \
  do {                                                                                   \
    REQUIRE_TOOL("lame");                                                                \
    if (!lame_is_the_recorded_version()) GTEST_SKIP() << "lame is not version 3.100"; \
  } while (0)

struct hashed {
  const char* name;
  const char* hash;
};

void PrintTo(const hashed& c, std::ostream* os) { *os << c.name; }

const hashed conformance_hashes[] = {
    {"l3-compl", "22ffe8a9565bf951"},
    {"l2-test32", "291afb778ca2d3ea"},
    {"l3-he_44khz", "38df23ca8e24352d"},
    {"l3-si_huff", "142cfee30e7b7958"},
    {"l2-fl16", "cac85d619ca4bfaf"},
    {"l3-sin1k0db", "2b280f991e33e2c7"},
    {"l3-he_mode", "e104025436e9e456"},
    {"l3-he_free", "5467b0da1d106495"},
    {"l3-nonstandard-id3v1", "5467b0da1d106495"},
    {"l3-nonstandard-id3v2", "5467b0da1d106495"},
    {"l3-nonstandard-sideinfo-size", "5467b0da1d106495"},
    {"l3-nonstandard-small", "5467b0da1d106495"},
    {"l3-nonstandard-vbrtag-corrupted", "5467b0da1d106495"},
};

class ConformanceOutput : public ::testing::TestWithParam<hashed> {};

TEST_P(ConformanceOutput, IsTheRecordedOne) {
  SKIP_WITHOUT_MATERIAL(conformance_folder);
  const hashed& c = GetParam();
  const std::string input =
      work_dir("hash_" + std::string(c.name)) + "/" + c.name + (std::strncmp(c.name, "l2-", 3) == 0 ? ".mp2" : ".mp3");
  std::filesystem::copy_file(conformance_dir() + "/" + c.name + ".bit", input);
  EXPECT_EQ(output_hash(decode_file(input)), c.hash);
}

INSTANTIATE_TEST_SUITE_P(Streams, ConformanceOutput, ::testing::ValuesIn(conformance_hashes),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

// Every peer file in all channel modes: the mono mix takes its own filterbank path.
struct peer_hashes {
  const char* name;
  const char* first_channel;  // channel mode 0
  const char* all_channels;   // channel mode 1
  const char* mono_mix;       // channel mode 2
};

void PrintTo(const peer_hashes& c, std::ostream* os) { *os << c.name; }

const peer_hashes peer_file_hashes[] = {
    {"lame_mpeg1_44k_stereo_cbr", "75e94547e5c040f9", "68329bc54b262d63", "37cbb6d9ca05ae8f"},
    {"lame_mpeg1_48k_joint_cbr", "0d7e7f3690035858", "e3d9886d0fc497fc", "b3e1eb7eed5b4b5e"},
    {"lame_mpeg1_32k_mono_crc", "ac6df5c8d61ab60f", "ac6df5c8d61ab60f", "ac6df5c8d61ab60f"},
    {"lame_mpeg1_44k_joint_vbr", "13257cb3aff98aed", "3016c2624cbcc7cd", "2241fde7ad5a25aa"},
    {"lame_mpeg1_44k_dual", "810e83f06afc3dc5", "c247c7fabfdb7bb6", "c235fb62a4383790"},
    {"lame_mpeg1_44k_intensity", "91ad883943d8a77c", "4a400a4444527d8f", "4b0ef53b55c10ec7"},
    {"lame_mpeg2_22k_joint_cbr", "29402ced039de5a2", "31e5eaa8d39f4f51", "8bdbda6b63aee99c"},
    {"lame_mpeg2_24k_mono_vbr", "0739732e3a40fbc5", "0739732e3a40fbc5", "0739732e3a40fbc5"},
    {"lame_mpeg2_16k_stereo_crc", "4a6e189e112b2d85", "02e6c2fdbb86aca0", "7333f49cef58b5c0"},
    {"lame_mpeg25_11k_joint", "df10daa0411d90f7", "f84446f27135d7ed", "56ab4908202e23b4"},
    {"lame_mpeg25_8k_mono_vbr", "26824622ff8216b8", "26824622ff8216b8", "26824622ff8216b8"},
    {"twolame_44k_stereo", "4af1e183db518477", "6cdacb4ea1dfbd65", "4af1e183db518477"},
    {"twolame_48k_joint", "cb2d657a90efb684", "460abc8db7257647", "cb2d657a90efb684"},
    {"twolame_32k_dual", "0a591f10575aa3ff", "c182ad9d2bfd5b11", "0a591f10575aa3ff"},
    {"twolame_44k_mono_crc", "80ec91b8a0614ced", "80ec91b8a0614ced", "80ec91b8a0614ced"},
    {"twolame_24k_joint", "a471bb71a4152643", "23638fc1bfe9db9e", "a471bb71a4152643"},
    {"twolame_16k_mono", "22a38945c1c56f51", "22a38945c1c56f51", "22a38945c1c56f51"},
};

const peer_case& peer_case_named(const std::string& name) {
  for (const peer_case& c : peer_cases)
    if (name == c.name) return c;
  throw std::runtime_error("no peer case " + name);
}

class PeerOutput : public ::testing::TestWithParam<peer_hashes> {};

TEST_P(PeerOutput, IsTheRecordedOneInEveryChannelMode) {
  const peer_hashes& h = GetParam();
  const peer_case& c = peer_case_named(h.name);
  if (peer_is_layer2(c)) REQUIRE_TOOL(c.encoder);
  else REQUIRE_RECORDED_LAME();
  const std::string file = make_peer_file(c, work_dir("hash_" + std::string(c.name)));
  ASSERT_FALSE(file.empty());
  const char* expected[3] = {h.first_channel, h.all_channels, h.mono_mix};
  for (int mode = 0; mode < 3; ++mode) {
    decode_options o;
    o.channel_mode = mode;
    EXPECT_EQ(output_hash(decode_file(file, o)), expected[mode]) << "channel mode " << mode;
  }
}

INSTANTIATE_TEST_SUITE_P(Encoded, PeerOutput, ::testing::ValuesIn(peer_file_hashes),
                         [](const auto& info) { return std::string(info.param.name); });

// Real music from the material folder, cut and encoded by lame: the files the speed of the
// decoder is measured on, and a VBR file decoded as a mono mix.
struct music_case {
  const char* name;
  const char* song;
  int seconds;
  const char* lame_args;
  int channel_mode;
  const char* hash;
};

void PrintTo(const music_case& c, std::ostream* os) { *os << c.name; }

const music_case music_cases[] = {
    {"sectoid_60s_cbr128", "sectoid-escape-from-chaosland.ogg", 60, "-b 128", 1, "54876058482916e5"},
    {"sectoid_60s_cbr320", "sectoid-escape-from-chaosland.ogg", 60, "-b 320", 1, "867cd0177665b5cd"},
    {"jdruid_30s_vbr2_mono_mix", "jdruid-trip-on-the-funny-boat.ogg", 30, "-V 2", 2, "eb29992be6b6678e"},
};

class MusicOutput : public ::testing::TestWithParam<music_case> {};

TEST_P(MusicOutput, IsTheRecordedOne) {
  SKIP_WITHOUT_MATERIAL("material/music");
  REQUIRE_RECORDED_LAME();
  REQUIRE_TOOL("oggdec");
  REQUIRE_TOOL("sox");
  const music_case& c = GetParam();
  const std::string dir = work_dir("hash_" + std::string(c.name));
  const std::string song = test_support::material_path("material/music") + "/" + c.song;
  ASSERT_EQ(run_command("oggdec -Q -o " + quoted(dir + "/full.wav") + " " + quoted(song) + " && sox " +
                        quoted(dir + "/full.wav") + " -b 16 " + quoted(dir + "/cut.wav") + " trim 0 " +
                        std::to_string(c.seconds)),
            0);
  const std::string file = lame_encode(dir + "/cut.wav", dir + "/song.mp3", c.lame_args);
  ASSERT_FALSE(file.empty());
  decode_options o;
  o.channel_mode = c.channel_mode;
  EXPECT_EQ(output_hash(decode_file(file, o)), c.hash);
}

INSTANTIATE_TEST_SUITE_P(Songs, MusicOutput, ::testing::ValuesIn(music_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
