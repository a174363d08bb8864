// Damaged real files through the plug-in: bit flips, overwritten bursts and truncations of
// encoder output and conformance streams, with the equaliser and analyser switched on. Nothing may
// crash or touch memory it does not own (the sanitizer tree checks that), no call may report more
// output than a frame holds, and every sample stays a finite number.
#include <gtest/gtest.h>

#include <cmath>

#include "harness/conformance.h"
#include "harness/mpeg_frames.h"
#include "harness/peer_tools.h"
#include "harness/plugin_player.h"

namespace {

using namespace mpeg_test;

// One undamaged input. `codec_id` tells the plug-in which layer to expect: 0x50 for Layer II, 0x55
// for Layer III.
struct source {
  std::string name;
  uint32_t codec_id;
  std::vector<uint8_t> bytes;
};

// Streams that the peer encoders make here.
std::vector<source> encoded_sources() {
  std::vector<source> out;
  const auto add_encoded = [&](const std::string& name, bool layer2, uint32_t rate, uint32_t channels,
                               const std::string& args) {
    if (!tool_available(layer2 ? "twolame" : "lame")) return;
    const std::string dir = work_dir("robust_" + name);
    signal_spec spec;
    spec.sample_rate = rate;
    spec.channels = channels;
    spec.frames = rate;  // one second
    const std::string wav = make_wav(dir + "/source.wav", spec);
    const std::string file = layer2 ? twolame_encode(wav, dir + "/s.mp2", args) : lame_encode(wav, dir + "/s.mp3", args);
    if (!file.empty()) out.push_back({name, layer2 ? 0x50u : 0x55u, read_file(file)});
  };
  add_encoded("mpeg1_joint_vbr", false, 44100, 2, "-V 2 -m j");
  add_encoded("mpeg2_stereo", false, 22050, 2, "-b 64 -m s -p");
  add_encoded("mpeg25_mono", false, 8000, 1, "-b 16 -m m");
  add_encoded("layer2_joint", true, 48000, 2, "-b 128 -m j");
  add_encoded("layer2_lsf_mono", true, 16000, 1, "-b 32 -m m");
  return out;
}

// The first 20000 bytes of some conformance streams (from the test material folder).
std::vector<source> conformance_sources() {
  std::vector<source> out;
  for (const char* name : {"l3-compl", "l3-he_mode", "l2-fl16"}) {
    std::vector<uint8_t> b = read_file(conformance_dir() + "/" + name + ".bit");
    if (b.size() > 20000) b.resize(20000);
    if (!b.empty()) out.push_back({name, name[1] == '2' ? 0x50u : 0x55u, b});
  }
  return out;
}

// One damaged copy, with a label that appears in the trace of a failing check.
struct damage {
  std::string what;
  std::vector<uint8_t> bytes;
};

std::vector<damage> damaged_copies(const std::vector<uint8_t>& original, uint32_t seed) {
  std::vector<damage> out;
  if (original.empty()) return out;  // nothing to damage, and every position below is taken modulo the size
  uint32_t state = seed * 2654435761u + 1;
  const auto next = [&] { return state = state * 1664525u + 1013904223u; };
  for (int rate : {2000, 300, 40}) {  // one flipped bit per `rate` bytes
    std::vector<uint8_t> b = original;
    for (size_t n = b.size() / rate + 1; n > 0; --n) b[next() % b.size()] ^= static_cast<uint8_t>(1u << (next() % 8));
    out.push_back({"flips/" + std::to_string(rate), b});
  }
  {
    std::vector<uint8_t> b = original;  // bursts of random bytes
    for (int burst = 0; burst < 6; ++burst) {
      const size_t at = next() % b.size(), len = 1 + next() % 64;
      for (size_t i = at; i < b.size() && i < at + len; ++i) b[i] = static_cast<uint8_t>(next() >> 24);
    }
    out.push_back({"bursts", b});
  }
  {
    std::vector<uint8_t> b = original;  // headers kept, everything behind them scrambled
    for (const frame_info& f : walk_frames(original, id3v2_total_size(original)))
      for (size_t i = f.offset + 4; i < f.offset + f.length; ++i) b[i] = static_cast<uint8_t>(next() >> 24);
    out.push_back({"scrambled_frames", b});
  }
  for (size_t cut : {original.size() / 3, original.size() / 2 + 7, size_t{10}, size_t{3}})
    out.push_back({"truncated/" + std::to_string(cut), std::vector<uint8_t>(original.begin(), original.begin() + static_cast<long>(cut))});
  return out;
}

// Each source's damaged copies take their seeds from `round` onwards.
void expect_damaged_copies_decode_without_harm(const std::vector<source>& sources, uint32_t round) {
  const uint32_t eq_hz[] = {60, 250, 1000, 4000, 12000, 22050};
  const float eq_gain[] = {2.0f, 0.5f, 1.5f, 0.25f, 3.0f, 1.0f};
  for (const source& s : sources) {
    for (const damage& d : damaged_copies(s.bytes, ++round)) {
      SCOPED_TRACE(s.name + " " + d.what);
      player_options o;
      o.codec_id = s.codec_id;
      o.channel_mode = round % 3;
      o.block_bytes = (round % 2) ? 1000 : 0;
      player_stream p(o);
      ASSERT_EQ(p.open(), 0);
      std::vector<int32_t> levels(40, 0);
      p.table().dec_set_equalizer(&p.audio(), 6, eq_hz, eq_gain);
      p.table().dec_set_analyzer(&p.audio(), 40, levels.data());
      std::vector<float> out;
      if (p.first_frame(d.bytes) == 0) {
        p.restart(d.bytes, id3v2_total_size(d.bytes));
        p.decode_to_end(&out);
      }
      EXPECT_EQ(p.oversized_outputs(), 0u);
      size_t not_finite = 0;
      for (float x : out) not_finite += !std::isfinite(x);
      EXPECT_EQ(not_finite, 0u);
      for (size_t k = 32; k < levels.size(); ++k) EXPECT_EQ(levels[k], 0) << "level " << k << " lies beyond the subbands";
    }
  }
}

TEST(Robustness, DamagedFilesDecodeWithoutHarm) {
  REQUIRE_PLUGIN();
  expect_damaged_copies_decode_without_harm(encoded_sources(), 0);
}

TEST(Robustness, DamagedConformanceStreamsDecodeWithoutHarm) {
  REQUIRE_PLUGIN();
  SKIP_WITHOUT_MATERIAL(conformance_folder);
  expect_damaged_copies_decode_without_harm(conformance_sources(), 5);  // seeds as after the five encoded files
}

}  // namespace
