// WAV input in every sample format the player's parser reads, made by sox and read back by
// sox as the independent reference.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "formats/wav_reader.h"

namespace {

namespace fs = std::filesystem;
using namespace zhost;

// Checks the WAV parser against files that sox generates and against small images built byte by
// byte in memory. run() executes a shell command and returns its standard output; a failing exit
// status is recorded as a test failure but the caller goes on. The sox cases write a file, parse
// it and compare each sample with sox's own float conversion of the same file. wav_bytes() feeds
// the cases on sample width, refused headers and short data, which therefore need no outside
// program.
std::string run(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  char chunk[4096];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
  EXPECT_EQ(pclose(pipe), 0) << command;
  return output;
}

TEST(WavReader, ReadsEverySampleFormatAsSoxDoes) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // files.
  const fs::path directory = fs::temp_directory_path() / ("zhost_wav_" + std::to_string(::getpid()));
  fs::create_directories(directory);
  struct {
    const char* encoding;
    unsigned bits;
    unsigned channels;
  } cases[] = {
      {"unsigned-integer", 8, 2}, {"signed-integer", 16, 1}, {"signed-integer", 24, 2},
      {"signed-integer", 32, 2},  {"floating-point", 32, 2}, {"signed-integer", 16, 6},  // 6 channels: extensible
  };
  for (const auto& c : cases) {
    const std::string name = std::string(c.encoding) + std::to_string(c.bits) + "x" + std::to_string(c.channels);
    SCOPED_TRACE(name);
    const std::string wav = (directory / (name + ".wav")).string();
    // -D turns off dither, so the file holds the plain rounded tone. 0.05 s at 22050 Hz is 1102.5
    // samples, which sox rounds up to the 1103 frames expected below.
    run("sox -D -n -r 22050 -c " + std::to_string(c.channels) + " -b " + std::to_string(c.bits) + " -e " +
        c.encoding + " " + wav + " synth 0.05 sine 300 sine 500 vol 0.9");
    std::string error;
    const auto audio = read_wav_file(wav, &error);
    ASSERT_TRUE(audio) << error;
    EXPECT_EQ(audio->sample_rate, 22050u);
    EXPECT_EQ(audio->channels, c.channels);
    EXPECT_EQ(audio->bits_per_sample, c.bits);
    EXPECT_EQ(audio->is_float, std::string(c.encoding) == "floating-point");
    EXPECT_EQ(audio->frames(), 1103u);

    const std::string reference = run("sox " + wav + " -t f32 -");
    // The f32 output is raw: four bytes per interleaved sample and no header. The size must match
    // before the loop, which reads the reference at i * 4 for each of our samples.
    ASSERT_EQ(reference.size(), audio->samples() * 4);
    // A 32-bit integer has more significant bits than a float can hold, so this case alone gets a
    // tolerance. The narrower integers and the float input must match exactly.
    const bool integer32 = c.bits == 32 && !audio->is_float;
    std::vector<float> ours;
    // The 16 asks for samples scaled to the 16-bit range: a unit value of 0.5 comes out as 16384,
    // hence the factor 32768 in the comparison.
    wav_samples_float(*audio, 0, audio->samples(), 16, ours);
    double worst = 0;
    for (uint64_t i = 0; i < audio->samples(); ++i) {
      float theirs;
      std::memcpy(&theirs, reference.data() + i * 4, 4);
      worst = std::max(worst, std::fabs(static_cast<double>(wav_sample_unit(*audio, i)) - theirs));
      // sox hands 32-bit integers on with less than float precision; the rest it converts exactly.
      EXPECT_NEAR(ours[i], theirs * 32768.0f, integer32 ? 32768 * 1e-7 : 0.0);
    }
    EXPECT_LE(worst, integer32 ? 1e-7 : 0.0);
    std::vector<int16_t> words;
    // Starting at sample 1 instead of 0 shows that the offset is honoured: words[0] must be sample
    // 1. The margin of 1.0 leaves room for the rounding to a whole number.
    wav_samples_int16(*audio, 1, 2, words);
    EXPECT_NEAR(words[0], wav_sample_unit(*audio, 1) * 32768.0, 1.0);
  }
  fs::remove_all(directory);
}

// A 16-byte fmt chunk and a data chunk stating `stated` bytes that holds `held`.
std::vector<uint8_t> wav_bytes(uint16_t tag, uint16_t channels, uint16_t block_align, uint16_t bits, uint32_t stated,
                               uint32_t held) {
  std::vector<uint8_t> file = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0};
  // Writes the low byte first, as RIFF requires: 8000 is 0x1F40 and becomes 40 1F 00 00.
  auto put = [&](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  put(tag, 2);
  put(channels, 2);
  put(8000, 4);
  put(8000u * block_align, 4);
  put(block_align, 2);
  put(bits, 2);
  file.insert(file.end(), {'d', 'a', 't', 'a'});
  put(stated, 4);
  file.resize(file.size() + held, 0x11);
  return file;
}

// The container width follows from block_align / channels: 2 / 1 gives 2 bytes, so 12-bit samples
// are reported as 16 bits. With block_align 3 the same 12 bits would sit in 3 bytes where 2
// suffice, and the header is refused.
TEST(WavReader, TakesTheWidthFromBitsPerSampleAndRefusesHeadersThatDisagree) {
  const struct {
    const char* name;
    std::vector<uint8_t> file;
    const char* error;  // "" when it reads
    unsigned bits;
  } cases[] = {
      {"16-bit stereo", wav_bytes(1, 2, 4, 16, 8, 8), "", 16},
      {"12 bits in a 16-bit container", wav_bytes(1, 1, 2, 12, 4, 4), "", 16},
      {"float", wav_bytes(3, 1, 4, 32, 4, 4), "", 32},
      {"bits_per_sample 0", wav_bytes(1, 2, 4, 0, 8, 8), "the header's fields disagree", 0},
      {"block_align 3 for one 12-bit channel", wav_bytes(1, 1, 3, 12, 6, 6), "the header's fields disagree", 0},
      {"40-bit samples", wav_bytes(1, 1, 5, 40, 5, 5), "unsupported", 0},
      {"256 channels", wav_bytes(1, 256, 512, 16, 512, 512), "256 channels; the player takes at most 255", 0},
      {"not RIFF", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a RIFF WAVE file", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto audio = parse_wav(c.file, &error);
    if (*c.error == '\0') {
      ASSERT_TRUE(audio) << error;
      EXPECT_EQ(audio->bits_per_sample, c.bits);
      EXPECT_EQ(audio->warning, "");
    } else {
      EXPECT_FALSE(audio);
      // rfind with position 0 tests for a prefix, so a message may go on with details after the
      // expected words.
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
  }
}

TEST(WavReader, ADataChunkShorterThanStatedIsReadWithAWarning) {
  std::string error;
  // 41 bytes at 4 bytes a frame are 10 whole frames and one odd byte, which is dropped; the stated
  // 400 bytes would be 100 frames.
  auto audio = parse_wav(wav_bytes(1, 2, 4, 16, 400, 41), &error);
  ASSERT_TRUE(audio) << error;
  EXPECT_EQ(audio->frames(), 10u);
  EXPECT_EQ(audio->warning, "the data chunk ends after 10 frames; its header states 100");
  // A streamed file states no length: no warning.
  for (uint32_t stated : {0u, 0xFFFFFFFFu}) {
    audio = parse_wav(wav_bytes(1, 2, 4, 16, stated, 40), &error);
    ASSERT_TRUE(audio) << error;
    EXPECT_EQ(audio->warning, "");
  }
}

TEST(WavReader, LayoutFromTheFirstBytesBoundsTheDataByTheFileSize) {
  // 16-bit stereo whose data chunk states 400 bytes; only its header is at hand.
  std::vector<uint8_t> head = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                               1,   0,   2,   0,   0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0,
                               'd', 'a', 't', 'a', 0x90, 1,   0, 0};
  // The data size is the smaller of what the chunk states and what the file has left after the 44
  // header bytes, cut to whole frames: 203 bytes left give 200. A file that ends at the header
  // still has a layout, with size 0.
  const struct {
    uint64_t file_size;
    uint64_t data_size;
  } cases[] = {{44 + 400, 400}, {44 + 1000, 400}, {44 + 203, 200}, {44, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file_size);
    std::string error;
    const auto layout = parse_wav_layout(head, c.file_size, &error);
    ASSERT_TRUE(layout) << error;
    EXPECT_EQ(layout->data_offset, 44u);
    EXPECT_EQ(layout->data_size, c.data_size);
    EXPECT_EQ(layout->format.channels, 2u);
    EXPECT_EQ(layout->format.bits_per_sample, 16u);
    EXPECT_TRUE(layout->format.data.empty());
  }
}

}  // namespace
