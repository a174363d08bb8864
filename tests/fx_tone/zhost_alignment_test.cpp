// The tone controls keep every input's length and timing: impulses at known frames, played
// through --loudness and --bass by zhost decode (integer and float WAV input) and by zhost convert
// into three writers with their own block sizes, come out at the same frames, and the output
// holds as many frames as the input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/shell_files.h"
#include "support/writer_peers.h"

namespace {

namespace fs = std::filesystem;
using test_support::quoted;
using test_support::run_command;

constexpr uint32_t rate = 44100;
constexpr size_t frames = 2 * rate + 777;
const std::vector<size_t> impulses{1000, 12286, 30001, 60003, frames - 300};

void put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void put_tag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// A stereo WAV, silent but for an impulse at each of the frames (left up, right down).
std::vector<uint8_t> impulse_wav(bool floats) {
  const uint32_t sample_bytes = floats ? 4 : 2;
  const uint32_t data = static_cast<uint32_t>(frames * 2 * sample_bytes);
  std::vector<uint8_t> wav;
  put_tag(wav, "RIFF");
  put(wav, 36 + data, 4);
  put_tag(wav, "WAVE");
  put_tag(wav, "fmt ");
  put(wav, 16, 4);
  put(wav, floats ? 3 : 1, 2);
  put(wav, 2, 2);
  put(wav, rate, 4);
  put(wav, rate * 2 * sample_bytes, 4);
  put(wav, 2 * sample_bytes, 2);
  put(wav, sample_bytes * 8, 2);
  put_tag(wav, "data");
  put(wav, data, 4);
  const size_t start = wav.size();
  wav.resize(start + data, 0);
  for (const size_t at : impulses) {
    uint8_t* frame = wav.data() + start + at * 2 * sample_bytes;
    if (floats) {
      const float left = 0.5f, right = -0.5f;
      std::memcpy(frame, &left, 4);
      std::memcpy(frame + 4, &right, 4);
    } else {
      const int16_t left = 16000, right = -16000;
      std::memcpy(frame, &left, 2);
      std::memcpy(frame + 2, &right, 2);
    }
  }
  return wav;
}

class ZhostToneAlignment : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::tool_available("sox")) GTEST_SKIP() << "sox is not installed";
    directory = fs::temp_directory_path() / ("zhost_tone_alignment_" + std::to_string(::getpid()));
    fs::create_directories(directory);
    ASSERT_TRUE(test_support::write_file(path("IN16.WAV"), impulse_wav(false)));
    ASSERT_TRUE(test_support::write_file(path("INF.WAV"), impulse_wav(true)));
  }
  void TearDown() override {
    if (!directory.empty()) fs::remove_all(directory);
  }
  std::string path(const std::string& name) const { return (directory / name).string(); }
  test_support::command_result zhost(const std::string& words) const {
    return run_command("cd " + quoted(directory.string()) + " && " + ZINTARO_ZHOST + " " + words + " --plugins " +
                       quoted(ZINTARO_PLUGIN_DIR));
  }

  // The left channel of a file as floats, read by sox.
  static std::vector<float> left_channel(const std::string& file) {
    const auto r = run_command("sox -V1 " + quoted(file) + " -t f32 - remix 1");
    std::vector<float> samples(r.output.size() / 4);
    std::memcpy(samples.data(), r.output.data(), samples.size() * 4);
    return samples;
  }

  // The file holds the input's frames, and its strongest sample near each impulse is at the
  // impulse's frame.
  static void expect_aligned(const std::string& file) {
    const std::vector<float> left = left_channel(file);
    ASSERT_EQ(left.size(), frames) << file;
    for (const size_t at : impulses) {
      size_t peak = at - 200;
      for (size_t i = at - 200; i < std::min(frames, at + 200); ++i)
        if (std::fabs(left[i]) > std::fabs(left[peak])) peak = i;
      EXPECT_EQ(peak, at) << file << ": the impulse at frame " << at;
      EXPECT_GT(std::fabs(left[peak]), 0.2) << file << ": the impulse at frame " << at;
    }
  }

  fs::path directory;
};

TEST_F(ZhostToneAlignment, DecodeKeepsLengthAndTiming) {
  for (const char* controls : {"--loudness", "--bass 80"}) {
    for (const char* input : {"IN16.WAV", "INF.WAV"}) {
      SCOPED_TRACE(std::string(input) + " " + controls);
      const auto r = zhost("decode " + std::string(input) + " -o out.wav " + controls);
      ASSERT_EQ(r.status, 0) << r.output;
      expect_aligned(path("out.wav"));
    }
  }
}

// Each writer gets what zhost decode gives with the same controls: the lossless files hold it
// at the impulses' frames, and the Vorbis file decodes at lag 0 to the same encoder's file of that
// decode (the writer takes floats, which the integer decode rounded to 16 bits, so the encoder's
// choices differ a little).
TEST_F(ZhostToneAlignment, ConvertKeepsLengthAndTimingThroughEachWriter) {
  // The largest difference each writer's file may show: none for the lossless ones.
  const struct {
    const test_support::writer_peer& peer;
    double tolerance;
  } writers[] = {{test_support::flac_peer, 0}, {test_support::wavpack_peer, 0}, {test_support::vorbis_peer, 0.02}};
  for (const auto& [w, tolerance] : writers) {
    if (!w.ready()) continue;
    for (const char* controls : {"--loudness", "--bass 80"}) {
      SCOPED_TRACE(std::string(w.writer) + " " + controls);
      ASSERT_EQ(zhost("decode IN16.WAV -o MIXED.WAV " + std::string(controls)).status, 0);
      const auto mixed = zhost("convert IN16.WAV --force --writer " + std::string(w.writer) + " " + controls);
      ASSERT_EQ(mixed.status, 0) << mixed.output;
      const auto flat = zhost("convert MIXED.WAV --force --writer " + std::string(w.writer));
      ASSERT_EQ(flat.status, 0) << flat.output;
      const std::string back = path("back.wav"), reference = path("reference.wav");
      ASSERT_TRUE(w.decode(path("IN16" + std::string(w.extension)), back));
      ASSERT_TRUE(w.decode(path("MIXED" + std::string(w.extension)), reference));
      if (tolerance == 0) expect_aligned(back);
      const std::vector<float> ours = left_channel(back), same = left_channel(reference);
      ASSERT_EQ(ours.size(), frames);
      ASSERT_EQ(same.size(), frames);
      if (tolerance == 0) {
        EXPECT_EQ(ours, same);
        continue;
      }
      // A lossy file: at lag 0 against the other, and close to it.
      const auto correlation = [&](int lag) {
        double sum = 0;
        for (size_t i = 100; i + 100 < frames; ++i) sum += double(ours[i]) * same[size_t(int64_t(i) + lag)];
        return sum;
      };
      int best = 0;
      for (int lag = -50; lag <= 50; ++lag)
        if (correlation(lag) > correlation(best)) best = lag;
      EXPECT_EQ(best, 0);
      double worst = 0;
      for (size_t i = 0; i < frames; ++i) worst = std::max(worst, double(std::fabs(ours[i] - same[i])));
      EXPECT_LE(worst, tolerance);
    }
  }
}

}  // namespace
