// The DTS plug-in loaded the way the player loads it, through zhost: the infile hands its stream
// to the decoder of codec 0x2001, whose PCM is checked against ffmpeg's own DTS decoder channel
// by channel; pass-through, a seek, damaged files and zhost convert into the FLAC writer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "dts_fixtures.h"
#include "support/writer_peers.h"

namespace {

namespace fs = std::filesystem;
using namespace dts_test;
using test_support::command_result;
using test_support::quoted;
using test_support::run_command;

constexpr size_t frame_samples = 512;  // ffmpeg's encoder writes frames of two 256-sample blocks

// The speaker of each channel of zhost's output: the decoder's channel_map (5.1: C L R SL SR
// LFE) put in the WAV order.
const std::vector<uint8_t> mono_map{CHANNEL_FRONT_LEFT};
const std::vector<uint8_t> stereo_map{CHANNEL_FRONT_LEFT, CHANNEL_FRONT_RIGHT};
const std::vector<uint8_t> surround_map{CHANNEL_FRONT_LEFT, CHANNEL_FRONT_RIGHT, CHANNEL_FRONT_CENTRE,
                                        CHANNEL_LFE,        CHANNEL_SIDE_LEFT,   CHANNEL_SIDE_RIGHT};
const std::vector<uint8_t> quad_map{CHANNEL_FRONT_LEFT, CHANNEL_FRONT_RIGHT, CHANNEL_SIDE_LEFT, CHANNEL_SIDE_RIGHT};

class CoherentZhost : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(ZINTARO_PLUGIN_DIR) / "src_coherent.so")) GTEST_SKIP() << "src_coherent is not built";
    for (const char* tool : {"ffmpeg", "sox"})
      if (!test_support::tool_available(tool)) GTEST_SKIP() << tool << " is not installed";
    directory = fs::temp_directory_path() / ("src_coherent_e2e_" + std::to_string(::getpid()));
    fs::create_directories(directory);
  }
  void TearDown() override {
    if (!directory.empty()) fs::remove_all(directory);
  }

  std::string path(const std::string& name) const { return (directory / name).string(); }
  command_result zhost(const std::string& arguments) const {
    return run_command("cd " + quoted(directory.string()) + " && " + quoted(ZINTARO_ZHOST) + " " + arguments);
  }
  command_result decode(const std::string& input, const std::string& output, const std::string& extra = "") const {
    return zhost("decode --plugins " + quoted(ZINTARO_PLUGIN_DIR) + " " + quoted(input) + " -o " + quoted(output) +
                 " " + extra);
  }
  // A WAV's samples as floats, read by sox.
  static std::vector<float> sox_samples(const std::string& wav) {
    const command_result r = run_command("sox -V1 " + quoted(wav) + " -t f32 -");
    std::vector<float> samples(r.output.size() / 4);
    std::memcpy(samples.data(), r.output.data(), samples.size() * 4);
    return samples;
  }
  static std::string soxi(const std::string& flag, const std::string& wav) {
    return run_command("soxi -V1 " + flag + " " + quoted(wav)).output;
  }

  fs::path directory;
};

TEST_F(CoherentZhost, InfoListsTheInfileAndTheDecoder) {
  const command_result r = zhost("info --plugins " + quoted(ZINTARO_PLUGIN_DIR) + " src_coherent");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("module 0: infile \"SrcCoherent\" (type 0x540, version 0x159)\n  in_flags 0x4050000\n"
                          "  slots: in_open in_close in_read in_seek\n  extensions: DTS\n"
                          "module 1: decoder \"DecCoherent\" (type 0x600, version 0x154)\n"
                          "  max_frame_bytes 32768, max_frame_samples 4096\n"
                          "  slots: dec_open dec_close dec_first_frame dec_decode dec_clear\n"
                          "  codec 0x2001 \"DTS\"\n"),
            std::string::npos)
      << r.output;
}

struct decode_case {
  const fixture_kind* kind;
  const std::vector<uint8_t>* map;
};

class CoherentDecode : public CoherentZhost, public ::testing::WithParamInterface<decode_case> {};

// zhost restarts the stream after dec_first_frame, and the module then proves the sync with
// the first frame and delivers from the second on.
TEST_P(CoherentDecode, GivesFfmpegsPcmFromTheSecondFrameOnEachChannelWhereFfmpegPutsIt) {
  const decode_case& c = GetParam();
  const std::string input = make_dts(*c.kind, 2.0);
  ASSERT_FALSE(input.empty());
  const command_result r = decode(input, "out.wav");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("DTS-file, a stream for a decoder module\n"), std::string::npos) << r.output;
  EXPECT_EQ(soxi("-c", path("out.wav")), std::to_string(c.map->size()) + "\n");
  EXPECT_EQ(soxi("-r", path("out.wav")), std::to_string(c.kind->rate) + "\n");
  EXPECT_EQ(soxi("-e", path("out.wav")), "Floating Point PCM\n");

  if (c.map->size() > 2) {
    // WAVE_FORMAT_EXTENSIBLE with the mask of L R C LFE SL SR, or L R SL SR.
    const std::vector<uint8_t> header = test_support::read_file(path("out.wav"));
    ASSERT_GT(header.size(), 44u);
    EXPECT_EQ(header[20] | header[21] << 8, 0xFFFE);
    EXPECT_EQ(header[40] | header[41] << 8, c.map->size() == 6 ? 0x60F : 0x603);
  }
  const std::vector<float> ours = sox_samples(path("out.wav"));
  const std::vector<float> reference = reference_pcm(input);
  EXPECT_EQ(ours.size() + frame_samples * c.map->size(), reference.size());
  const agreement a = compare_with_reference(ours, *c.map, reference, frame_samples);
  EXPECT_LT(a.worst, worst_error_limit);
  EXPECT_LT(a.rms, rms_error_limit);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CoherentDecode,
                         ::testing::Values(decode_case{&surround, &surround_map}, decode_case{&quad, &quad_map},
                                           decode_case{&stereo, &stereo_map},
                                           decode_case{&mono, &mono_map}),
                         [](const auto& info) { return std::string(info.param.kind->name); });

TEST_F(CoherentZhost, PassthroughGivesTheFilesBytesFromTheFirstAcceptedFrame) {
  const std::string input = make_dts(surround);
  ASSERT_FALSE(input.empty());
  const std::vector<uint8_t> file = test_support::read_file(input);
  const size_t first = split_frames(file).at(0).size();
  const command_result r = decode(input, "frames.dts", "--passthrough");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(test_support::read_file(path("frames.dts")) == std::vector<uint8_t>(file.begin() + first, file.end()));
}

// The infile seeks to the fraction of the file that the time is of the play time at the
// stream's bit rate; the module finds the next frame there, proves the sync with it (a clear
// without bit 0x04) and delivers from the one after.
TEST_F(CoherentZhost, ASeekDeliversFfmpegsPcmFromTheFramesAfterThatTime) {
  const std::string input = make_dts(stereo, 2.0);
  ASSERT_FALSE(input.empty());
  const command_result r = decode(input, "seek.wav", "--seek-ms 1000");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::vector<float> ours = sox_samples(path("seek.wav"));
  const std::vector<float> reference = reference_pcm(input);
  ASSERT_EQ(ours.size() % (2 * frame_samples), 0u);
  const size_t skipped = (reference.size() - ours.size()) / 2 / frame_samples;
  const double frame_ms = 1000.0 * frame_samples / 48000;
  EXPECT_GE(skipped * frame_ms, 1000.0);
  EXPECT_LE(skipped * frame_ms, 1000.0 + 2 * frame_ms);
  // The history of the frames before the seek settles within the usual span.
  const agreement a = compare_with_reference(ours, stereo_map, reference, skipped * frame_samples);
  EXPECT_LT(a.worst, worst_error_limit);
  EXPECT_LT(a.rms, rms_error_limit);
}

// The decoder has no channel mode of its own, so the road applies the player's: 0 the front left
// (the first channel in the WAV order), 2 the mean of the stereo mix-down, which is ffmpeg's
// normalised "-ac 2" to integers within half a 16-bit step.
TEST_F(CoherentZhost, ChannelModeTakesTheFrontLeftOrTheMix) {
  const std::string input = make_dts(surround);
  ASSERT_FALSE(input.empty());
  ASSERT_EQ(decode(input, "all.wav").status, 0);
  const std::vector<float> all = sox_samples(path("all.wav"));
  const command_result first_run = decode(input, "first.wav", "--channel-mode 0");
  ASSERT_EQ(first_run.status, 0) << first_run.output;
  EXPECT_EQ(soxi("-c", path("first.wav")), "1\n");
  const std::vector<float> first = sox_samples(path("first.wav"));
  ASSERT_EQ(first.size() * 6, all.size());
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], all[6 * i]) << "frame " << i;

  const command_result mix_run = decode(input, "mix.wav", "--channel-mode 2");
  ASSERT_EQ(mix_run.status, 0) << mix_run.output;
  const std::vector<float> mix = sox_samples(path("mix.wav"));
  const command_result peer = run_command("ffmpeg -v error -i " + quoted(path("all.wav")) + " -ac 2 -f s16le -");
  ASSERT_EQ(peer.status, 0) << peer.output;
  std::vector<int16_t> stereo(peer.output.size() / 2);
  std::memcpy(stereo.data(), peer.output.data(), stereo.size() * 2);
  ASSERT_EQ(stereo.size(), mix.size() * 2);
  double worst = 0;
  for (size_t i = 0; i < mix.size(); ++i)
    worst = std::max(worst, std::fabs(mix[i] - (stereo[2 * i] + stereo[2 * i + 1]) / 2.0 / 32768));
  EXPECT_LE(worst, 1.0 / 32768);
}

// The same stream in 14-bit words (the CD form: each 16-bit word holds 14 bits of the stream,
// sign-extended, little-endian): the file is 16/14 larger, and a seek still lands on the frame
// that the 16-bit file's seek lands on.
std::vector<uint8_t> in_14_bit_words(const std::vector<uint8_t>& stream) {
  std::vector<uint8_t> packed;
  uint32_t bits = 0;
  int held = 0;
  const auto put = [&](uint32_t word) {
    if (word & 0x2000) word |= 0xC000;
    packed.push_back(uint8_t(word));
    packed.push_back(uint8_t(word >> 8));
  };
  for (const uint8_t byte : stream) {
    bits = bits << 8 | byte;
    held += 8;
    if (held >= 14) {
      held -= 14;
      put((bits >> held) & 0x3FFF);
    }
  }
  if (held > 0) put((bits << (14 - held)) & 0x3FFF);
  return packed;
}

TEST_F(CoherentZhost, ASeekInA14BitStreamLandsWhereThe16BitOneDoes) {
  // Frames of 2016 bytes, a multiple of 7, repack into whole 14-bit words.
  const fixture_kind cd_form{"cd_form", "stereo", 48000, "1512k", 2};
  const std::string input = make_dts(cd_form, 3.0);
  ASSERT_FALSE(input.empty());
  ASSERT_TRUE(test_support::write_file(path("words14.dts"), in_14_bit_words(test_support::read_file(input))));
  ASSERT_EQ(decode(path("words14.dts"), "whole14.wav").status, 0);
  ASSERT_EQ(decode(input, "whole16.wav").status, 0);
  EXPECT_EQ(sox_samples(path("whole14.wav")), sox_samples(path("whole16.wav")));
  for (const char* ms : {"1000", "2000"}) {
    SCOPED_TRACE(ms);
    ASSERT_EQ(decode(input, "seek16.wav", std::string("--seek-ms ") + ms).status, 0);
    ASSERT_EQ(decode(path("words14.dts"), "seek14.wav", std::string("--seek-ms ") + ms).status, 0);
    const size_t frames16 = sox_samples(path("seek16.wav")).size() / 2, frames14 = sox_samples(path("seek14.wav")).size() / 2;
    EXPECT_LE(frames14 > frames16 ? frames14 - frames16 : frames16 - frames14, frame_samples);
  }
}

// The writers receive the WAV order that zhost decode writes: each channel of the FLAC and the
// WavPack file is the one of the decoded WAV (checked against ffmpeg above).
TEST_F(CoherentZhost, ConvertHandsTheDecodedStreamToTheWritersInTheWavOrder) {
  const std::string input = make_dts(surround);
  ASSERT_FALSE(input.empty());
  fs::copy_file(input, path("MOVIE.DTS"));
  ASSERT_EQ(decode(path("MOVIE.DTS"), "movie.wav").status, 0);
  const std::vector<float> decoded = sox_samples(path("movie.wav"));
  for (const test_support::writer_peer& w : {test_support::flac_peer, test_support::wavpack_peer}) {
    SCOPED_TRACE(w.writer);
    if (!w.ready()) continue;
    const command_result r = zhost("convert --plugins " + quoted(ZINTARO_PLUGIN_DIR) + " MOVIE.DTS --writer " + w.writer);
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string back = path(std::string(w.writer) + ".wav");
    ASSERT_TRUE(w.decode(path(std::string("MOVIE") + w.extension), back));
    const std::vector<float> written = sox_samples(back);
    ASSERT_EQ(written.size(), decoded.size());
    double worst = 0;
    for (size_t i = 0; i < written.size(); ++i) worst = std::max(worst, double(std::fabs(written[i] - decoded[i])));
    EXPECT_LE(worst, 1.0 / 32768) << "the file holds what zhost decode gives, to 16 bits";
  }
}

// Damaged files run through the sanitizer tree's zhost like any other: nothing may report.
TEST_F(CoherentZhost, DamagedFilesDecodeWithoutASanitizerReport) {
  const std::vector<uint8_t> clean = test_support::read_file(make_dts(surround));
  ASSERT_FALSE(clean.empty());
  std::mt19937 random(5);
  std::vector<std::vector<uint8_t>> damaged;
  damaged.emplace_back(clean.begin(), clean.begin() + clean.size() / 3 + 777);  // cut inside a frame
  damaged.push_back(clean);
  for (int flip = 0; flip < 400; ++flip) damaged.back()[random() % clean.size()] ^= uint8_t(1u << (random() % 8));
  damaged.emplace_back(100000);  // noise, then the stream
  for (uint8_t& b : damaged.back()) b = uint8_t(random());
  damaged.back().insert(damaged.back().end(), clean.begin(), clean.end());
  for (size_t i = 0; i < damaged.size(); ++i) {
    const std::string input = path("damaged" + std::to_string(i) + ".dts");
    ASSERT_TRUE(test_support::write_file(input, damaged[i]));
    for (const char* extra : {"", "--passthrough"}) {
      SCOPED_TRACE(input + " " + extra);
      const command_result r = decode(input, "out.wav", extra);
      EXPECT_TRUE(r.status == 0 || r.status == 1) << r.output;
      EXPECT_EQ(r.output.find("Sanitizer"), std::string::npos) << r.output;
      EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << r.output;
    }
  }
}

TEST_F(CoherentZhost, AFileTooShortForAFrameIsRefusedByTheInfile) {
  const std::string input = path("short.dts");
  ASSERT_TRUE(test_support::write_file(input, std::vector<uint8_t>(15, 0x7F)));
  const command_result r = decode(input, "out.wav");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("in_open returned -10: the module refuses the file"), std::string::npos) << r.output;
}

}  // namespace
