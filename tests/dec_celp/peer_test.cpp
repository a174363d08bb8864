// Files that speexenc makes from sox signals and from the speech recording, decoded by zhost
// through the loaded plug-in, against speexdec (the same libspeex 1.2.1). speexdec drops the
// decoder's lookahead at the start and writes 16-bit samples, so the two are aligned by search
// and agree within speexdec's rounding: half an LSB for mono; for stereo speexdec rounds the mono
// frame before it widens it, and the widening gains make that up to 2 LSB. The 32-bit build's
// libspeex computes on the x87 while the peer's (a 64-bit program) uses SSE: there the two agree
// within 32 LSB at any sample and 4 LSB RMS (a wrong frame costs thousands).
#include <gtest/gtest.h>

#include <ostream>

#include "support/ogg_fixtures.h"
#include "support/test_material.h"

namespace {

using namespace ogg_fixtures;

struct speex_case {
  const char* name;
  unsigned rate;
  unsigned channels;
  const char* args;
  const char* synth;  // null: the speech recording
  double tolerance_lsb;
};

void PrintTo(const speex_case& c, std::ostream* os) { *os << c.name; }

const speex_case speex_cases[] = {
    {"narrow_mono", 8000, 1, "-n", "sine 200-3000 vol 0.5", 0.5},
    {"wide_stereo_two_frames", 16000, 2, "-w --stereo --nframes 2", "sine 300-3000 sine 700 vol 0.5", 2.0},
    {"ultra_wide_mono", 32000, 1, "-u", "sine 300-9000 vol 0.5", 0.5},
    {"speech_wide", 16000, 1, "-w", nullptr, 0.5},
};

class SpeexPeer : public ::testing::TestWithParam<speex_case> {};

TEST_P(SpeexPeer, MatchesSpeexdec) {
  const speex_case& c = GetParam();
  REQUIRE_OGG_TOOL("speexenc");
  REQUIRE_OGG_TOOL("speexdec");
  REQUIRE_OGG_TOOL("sox");
  const std::string dir = work_dir(std::string("speex_") + c.name);
  if (!c.synth) SKIP_WITHOUT_MATERIAL("material/speech/puredata-voice.wav");
  const std::string wav =
      c.synth ? sox_wav(dir + "/in.wav", c.rate, c.channels, 1.5, c.synth) : speech_wav(dir + "/in.wav", c.rate);
  ASSERT_FALSE(wav.empty());
  ASSERT_TRUE(encode("speexenc", c.args, wav, dir + "/voice.spx"));

  const decoded ours = zhost_decode(dir + "/voice.spx", dir + "/ours.wav");
  ASSERT_EQ(ours.status, 0) << ours.output;
  EXPECT_EQ(ours.rate, c.rate);
  ASSERT_EQ(ours.channels, c.channels);
  const decoded peer = speexdec(dir + "/voice.spx", dir + "/peer.wav");
  ASSERT_EQ(peer.status, 0);
  ASSERT_EQ(peer.channels, c.channels);
  ASSERT_GT(peer.samples.size(), 1000u);

  double best = 1e9;
  size_t best_shift = 0, compared = 0;
  for (size_t frames = 0; frames <= 1000; ++frames) {
    size_t n = 0;
    const double d = max_difference(ours.samples, frames * c.channels, peer.samples, 0, &n);
    if (d < best) best = d, best_shift = frames, compared = n;
  }
  double square_sum = 0;
  for (size_t i = 0; i < compared; ++i) {
    const double d = (ours.samples[best_shift * c.channels + i] - peer.samples[i]) * 32768.0;
    square_sum += d * d;
  }
  const double rms = std::sqrt(square_sum / static_cast<double>(compared));
  constexpr bool same_arithmetic = sizeof(void*) == 8;
  EXPECT_LE(best * 32768, same_arithmetic ? c.tolerance_lsb + 1e-3 : 32.0)
      << "best alignment: our output " << best_shift << " frames ahead";
  EXPECT_LE(rms, same_arithmetic ? 1.0 : 4.0);
  EXPECT_EQ(compared, peer.samples.size()) << "every sample of speexdec's is compared";
  std::printf("[ speex ] %s: speexdec starts %zu frames into ours; difference at most %.3g LSB, %.3g LSB RMS\n",
              c.name, best_shift, best * 32768, rms);
}

INSTANTIATE_TEST_SUITE_P(Encoded, SpeexPeer, ::testing::ValuesIn(speex_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
