// zhost decode end to end: a stream in the fake decoder's codec, named .mp3 so that the
// scripted decoder (which lists 0x55) is the one chosen, decoded by the zhost executable; the
// WAV it writes is read back by sox.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/fake_stream.h"

namespace {

namespace fs = std::filesystem;

// The status is the command's exit code, or -1 when the shell did not exit normally, for example
// when a signal ended it.
struct run_result {
  int status;
  std::string output;
  std::vector<std::string> errors;  // stderr, one entry per line
};

class ZhostDecode : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test processes that run side by side out of each other's folders.
    directory = fs::temp_directory_path() / ("zhost_decode_" + std::to_string(::getpid()));
    fs::create_directories(directory);
    // The tag takes 23 bytes, a 10-byte header and 13 more, which the pass-through test skips. The
    // first 'A' frame decodes to 3 stereo frames of 1/128 and the last to 2 of -2/128; the 'W'
    // frame between them adds no samples.
    fake::add_id3v2(stream, 13);
    fake::add_frame(stream, 'A', 2, 3, 1);
    fake::add_frame(stream, 'W', 2, 0, 0);
    fake::add_frame(stream, 'A', 2, 2, -2);
    write(path("in.mp3"), stream);
  }
  void TearDown() override { fs::remove_all(directory); }

  std::string path(const std::string& name) const { return (directory / name).string(); }

  static void write(const std::string& file, const std::vector<uint8_t>& bytes) {
    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // a command is started on it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<uint8_t> read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Standard error goes to a file and only standard output comes through the pipe, so binary
  // samples in the output are never mixed with messages. Every call overwrites stderr.txt.
  run_result shell(const std::string& command) const {
    const std::string errors = path("stderr.txt");
    run_result result;
    FILE* pipe = popen((command + " 2>" + errors).c_str(), "r");
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) result.output.append(chunk, got);
    // pclose waits for the command to end, so stderr.txt is complete when it is read below.
    const int code = pclose(pipe);
    result.status = WIFEXITED(code) ? WEXITSTATUS(code) : -1;
    std::ifstream lines(errors);
    for (std::string line; std::getline(lines, line);) result.errors.push_back(line);
    return result;
  }

  run_result zhost(const std::string& arguments) const {
    // The plug-in folder is joined to the text around it by the compiler, so the macro must be a
    // string literal.
    return shell(std::string(ZINTARO_ZHOST) + " decode --plugins " ZINTARO_TEST_PLUGIN_DIR " " + arguments);
  }

  // What sox reads from a WAV: the samples as floats.
  std::vector<float> sox_samples(const std::string& wav) const {
    const run_result result = shell("sox " + wav + " -t f32 -");
    // A fatal assertion cannot be used in a function that returns a value, so a failed sox run is
    // recorded and the samples read so far are still returned.
    EXPECT_EQ(result.status, 0);
    std::vector<float> samples(result.output.size() / 4);
    std::memcpy(samples.data(), result.output.data(), samples.size() * 4);
    return samples;
  }

  static std::vector<float> floats(const std::vector<uint8_t>& bytes) {
    // The division rounds down, so up to three bytes at the end that do not fill a float are
    // ignored.
    std::vector<float> samples(bytes.size() / 4);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
    return samples;
  }

  static bool has_line(const run_result& result, const std::string& start) {
    for (const auto& line : result.errors)
      if (line.rfind(start, 0) == 0) return true;
    return false;
  }

  fs::path directory;
  std::vector<uint8_t> stream;
  // Samples are interleaved: six values are 3 stereo frames of 1/128, and four are 2 stereo frames
  // of -1/64.
  const std::vector<float> expected = {1 / 128.0f, 1 / 128.0f, 1 / 128.0f, 1 / 128.0f, 1 / 128.0f, 1 / 128.0f,
                                       -1 / 64.0f, -1 / 64.0f, -1 / 64.0f, -1 / 64.0f};
};

TEST_F(ZhostDecode, WritesAFloatWavThatSoxReads) {
  const run_result result = zhost(path("in.mp3") + " -o " + path("out.wav"));
  ASSERT_EQ(result.status, 0);
  EXPECT_EQ(sox_samples(path("out.wav")), expected);
  EXPECT_EQ(shell("soxi -r " + path("out.wav")).output, "8000\n");
  EXPECT_EQ(shell("soxi -c " + path("out.wav")).output, "2\n");
  EXPECT_EQ(shell("soxi -e " + path("out.wav")).output, "Floating Point PCM\n");
  // The plug-in's messages arrive on stderr one line each, in calling order, dec_deinit last.
  ASSERT_FALSE(result.errors.empty());
  // The assertion above has to be fatal, because front and back must not be called on an empty
  // list.
  EXPECT_EQ(result.errors.front().rfind("dec_open", 0), 0u);
  EXPECT_TRUE(has_line(result, "dec_clear #1 flags=2"));
  EXPECT_EQ(result.errors.back(), "dec_deinit");
}

TEST_F(ZhostDecode, OptionsReachTheModule) {
  run_result result = zhost(path("in.mp3") + " -o " + path("raw.f32") + " --raw --block 3");
  ASSERT_EQ(result.status, 0);
  // Blocks of 3 must give the same samples as the default size in the test above, so the block
  // size may not show in the output.
  EXPECT_EQ(floats(read(path("raw.f32"))), expected);

  result = zhost("--channel-mode 0 " + path("in.mp3") + " -o " + path("mono.f32") + " --raw");
  ASSERT_EQ(result.status, 0);
  EXPECT_NE(result.errors.front().find("mode=0"), std::string::npos);
  // One channel is left of the 3 + 2 frames, which makes 5 samples instead of 10.
  EXPECT_EQ(floats(read(path("mono.f32"))).size(), 5u);

  // Pass-through: the frames as they come, from the first frame after the tag.
  result = zhost(path("in.mp3") + " -o " + path("frames.bin") + " --passthrough");
  ASSERT_EQ(result.status, 0);
  EXPECT_NE(result.errors.front().find("options=1"), std::string::npos);
  EXPECT_EQ(read(path("frames.bin")), std::vector<uint8_t>(stream.begin() + 23, stream.end()));

  // A seek: a clear without flags, input from the byte the bit rate gives (8 kbit/s).
  result = zhost(path("in.mp3") + " -o " + path("seek.f32") + " --raw --seek-ms 14");
  ASSERT_EQ(result.status, 0);
  EXPECT_TRUE(has_line(result, "dec_clear #1 flags=0"));
  // At 8 kbit/s a millisecond is one byte, so 14 ms is 14 bytes. That is past the start of the
  // first 'A' frame, whose 6 values are lost, and decoding resumes with the last frame's 4.
  EXPECT_EQ(floats(read(path("seek.f32"))), std::vector<float>(expected.begin() + 6, expected.end()));
}

TEST_F(ZhostDecode, TwoInputsDecodeInterleaved) {
  std::vector<uint8_t> other;
  // Two mono frames of 2 samples at 4/128 give the four values of 1/32 expected below. Channel
  // count and level differ from the first input, so samples that ended up in the wrong file would
  // be noticed.
  fake::add_frame(other, 'A', 1, 2, 4);
  fake::add_frame(other, 'A', 1, 2, 4);
  write(path("other.mp3"), other);
  const run_result result =
      zhost(path("in.mp3") + " -o " + path("a.f32") + " " + path("other.mp3") + " -o " + path("b.f32") + " --raw");
  ASSERT_EQ(result.status, 0);
  EXPECT_EQ(floats(read(path("a.f32"))), expected);
  EXPECT_EQ(floats(read(path("b.f32"))), std::vector<float>(4, 1 / 32.0f));
  // The second open shows that each input gets a decoder instance of its own.
  EXPECT_TRUE(has_line(result, "dec_open #2"));
}

TEST_F(ZhostDecode, FailuresAndUsageErrorsHaveTheirExitStatus) {
  std::vector<uint8_t> broken;
  fake::add_frame(broken, 'A', 1, 1, 1);
  // The 'E' frame makes decoding fail after a good frame, so the status must be 1 even though some
  // audio was already decoded.
  fake::add_frame(broken, 'E', 1, 0, 0);
  write(path("broken.mp3"), broken);
  EXPECT_EQ(zhost(path("broken.mp3") + " -o " + path("b.wav")).status, 1);
  EXPECT_EQ(zhost(path("missing.mp3") + " -o " + path("m.wav")).status, 1);
  // The bytes are those of in.mp3, which decodes; only the extension differs, so the failure comes
  // from the name.
  write(path("in.xyz"), stream);
  EXPECT_EQ(zhost(path("in.xyz") + " -o " + path("x.wav")).status, 1);
  // Never over its own input.
  EXPECT_EQ(zhost(path("in.mp3") + " -o " + path("in.mp3")).status, 1);
  // The status alone would not show whether the input had been truncated before the refusal, so
  // its bytes are compared too.
  EXPECT_EQ(read(path("in.mp3")), stream);

  // Status 2 is for a faulty command line and 1 for a failed run. These names are relative and
  // nothing here creates such files, so a 2 also shows that the arguments are judged before an
  // input that cannot be opened is reported. In the last entry the first input has no -o of its
  // own.
  for (const std::string arguments : {"", "in.mp3", "in.mp3 -o", "-o out.wav", "in.mp3 -o a.wav --channel-mode 3",
                                      "in.mp3 -o a.wav --block 0", "in.mp3 -o a.wav --bogus", "a.mp3 b.mp3 -o b.wav"}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(zhost(arguments).status, 2);
  }
  const run_result help = zhost("--help");
  EXPECT_EQ(help.status, 0);
  // The output field holds standard output only, so this also requires that help is not printed as
  // an error.
  EXPECT_NE(help.output.find("usage: zhost decode"), std::string::npos);
}

}  // namespace
