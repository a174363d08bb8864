// What zhost reports is what it did: an input that gives no audio frame is a failure with one
// line and leaves no file, a failed convert removes what it created, --no-tags writes no text,
// and the seconds it prints are those of the file written.
#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/shell_files.h"
#include "writer/convert_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::quoted;

// An Ogg file rewritten page by page: the header pages (granule position 0) kept as they are,
// the audio pages dropped or moved to another serial number, their checksums made anew.
std::vector<uint8_t> rewritten_ogg(const std::vector<uint8_t>& file, bool keep_audio) {
  std::vector<uint8_t> out;
  for (size_t at = 0; at + 27 <= file.size();) {
    const uint8_t segments = file[at + 26];
    size_t body = 0;
    for (uint8_t i = 0; i < segments; ++i) body += file[at + 27 + i];
    std::vector<uint8_t> page(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at + 27 + segments + body));
    at += page.size();
    ogg_page view{page.data(), 27L + segments, page.data() + 27 + segments, static_cast<long>(body)};
    if (ogg_page_granulepos(&view) != 0) {
      if (!keep_audio) continue;
      page[14] ^= 0x5A;  // another serial number than the identification header's
      ogg_page_checksum_set(&view);
    }
    out.insert(out.end(), page.begin(), page.end());
  }
  return out;
}

class ZhostOutcome : public zintaro::test::convert_folder_test {
 protected:
  void SetUp() override {
    for (const char* plugin : {"dec_mpegaudio.so", "dec_rfc6716.so", "dec_celp.so", "enc_lossless.so", "enc_vorbis.so",
                               "enc_layer3.so", "enc_hybrid.so", "enc_adts.so"})
      if (!fs::exists(fs::path(ZINTARO_PLUGIN_DIR) / plugin)) GTEST_SKIP() << plugin << " not built";
    for (const char* tool : {"sox", "lame", "opusenc", "speexenc", "metaflac", "ffprobe"})
      if (!test_support::tool_available(tool)) GTEST_SKIP() << tool << " not installed";
    convert_folder_test::SetUp();
  }
  // zhost in the test's folder; `shell` runs first in the same subshell (a limit, a trap).
  test_support::command_result zhost(const std::string& arguments, const std::string& shell = "") {
    return in_dir("(" + shell + std::string(ZINTARO_ZHOST) + " --plugins " + ZINTARO_PLUGIN_DIR + " " + arguments + ")");
  }
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) found.insert(entry.path().filename().string());
    return found;
  }
  void write_bytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen((dir / name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
  }
  // The run fails with the line (a line of the output starts with it) and leaves no new file.
  void expect_failure_without_file(const std::string& arguments, const std::string& line, int status = 1,
                                   const std::string& shell = "") {
    SCOPED_TRACE(arguments);
    const std::set<std::string> before = names();
    const auto run = zhost(arguments, shell);
    EXPECT_EQ(run.status, status) << run.output;
    EXPECT_TRUE(run.output.starts_with(line) || run.output.find("\n" + line) != std::string::npos) << run.output;
    EXPECT_EQ(names(), before) << run.output;
  }
};

TEST_F(ZhostOutcome, NoAudioFrameIsAFailureWithOneLineAndNoFile) {
  make_wav("SONG.WAV", "-r 48000 -c 2 -b 16", 1.0);
  make_wav("MONO.WAV", "-r 22050 -c 1 -b 16", 2.0);
  ASSERT_EQ(in_dir("sox -n -r 44100 -c 2 -b 16 EMPTY.WAV trim 0 0 && sox SONG.WAV -r 16000 WIDE.WAV && opusenc --quiet SONG.WAV SONG.OPUS && speexenc -w WIDE.WAV "
                   "SONG.SPX 2> /dev/null && lame --quiet -V 2 MONO.WAV SONG.MP3 && head -c 905 SONG.MP3 > CUT.MP3")
                .status,
            0);
  EXPECT_EQ(sample_frames("EMPTY.WAV"), 0);
  const auto opus = test_support::read_file((dir / "SONG.OPUS").string());
  write_bytes("HEAD.OPUS", rewritten_ogg(opus, false));
  write_bytes("HEAD.SPX", rewritten_ogg(test_support::read_file((dir / "SONG.SPX").string()), false));
  write_bytes("FOREIGN.OPUS", rewritten_ogg(opus, true));

  const struct {
    const char* input;
    const char* options;
  } inputs[] = {
      {"HEAD.OPUS", ""}, {"HEAD.SPX", ""}, {"FOREIGN.OPUS", ""}, {"CUT.MP3", ""}, {"EMPTY.WAV", ""},
      {"SONG.OPUS", " --seek-ms 5000"}, {"SONG.MP3", " --seek-ms 5000"},
  };
  for (const auto& input : inputs) {
    const bool seek = *input.options != '\0';
    const std::string line = std::string("zhost: no audio found in ") + input.input + (seek ? ": nothing after 5000 ms" : "");
    expect_failure_without_file(std::string("decode ") + input.input + " -o OUT.WAV" + input.options, line);
    if (!seek) expect_failure_without_file(std::string("convert ") + input.input + " --writer FLAC", line);
  }
  // The zero-length WAV through every writer, and none makes a file.
  for (const char* writer : {"OGGV", "LAME", "WAVP", "FAAC"})
    expect_failure_without_file(std::string("convert EMPTY.WAV --writer ") + writer, "zhost: no audio found in EMPTY.WAV");
  // Decoding to a device keeps the device.
  EXPECT_EQ(zhost("decode CUT.MP3 -o /dev/null").status, 1);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(ZhostOutcome, AFailedConvertLeavesNothingBehind) {
  make_wav("SONG.WAV", "-r 44100 -c 2 -b 16", 2.0);
  // A sample rate of 4294967295 Hz: the WavPack writer refuses its open without a line.
  auto huge = test_support::read_file((dir / "SONG.WAV").string());
  for (int i = 0; i < 4; ++i) huge[24 + i] = 0xFF;
  write_bytes("HUGE.WAV", huge);
  expect_failure_without_file("convert HUGE.WAV --writer WAVP",
                              "zhost: the writer refused HUGE.WAV: out_reopen returned ");
  // A file-size limit cuts every writer off after its first bytes: the partial file goes.
  for (const char* writer : {"FLAC", "OGGV", "LAME", "WAVP", "FAAC"})
    expect_failure_without_file(std::string("convert SONG.WAV --writer ") + writer, "zhost: writing SONG.", 1,
                                "trap '' XFSZ; ulimit -f 8; ");
}

TEST_F(ZhostOutcome, NoTagsLetsNoTextReachTheWriter) {
  make_wav("SONG.WAV", "-r 44100 -c 2 -b 16", 1.0);
  const std::string czech = "\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD";  // Žluťoučký
  ASSERT_EQ(in_dir("lame --quiet --add-id3v2 --tt " + quoted(czech) + " --ta Art SONG.WAV TAGGED.MP3").status, 0);
  for (const char* option : {"--title", "--artist", "--album", "--year", "--comment", "--genre", "--track"})
    expect_failure_without_file(std::string("convert SONG.WAV --writer LAME --no-tags -lame_id3v2 ") + option + " " +
                                    quoted(czech),
                                std::string("zhost convert: --no-tags writes no tags, so ") + option + " has no place", 2);
  // The input's own tags stay out too; the writer's switch stays allowed.
  auto run = zhost("convert TAGGED.MP3 --writer LAME --no-tags -lame_id3v2 --output-dir OUT");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(in_dir("ffprobe -v error -show_entries format_tags OUT/TAGGED.MP3").output, "[FORMAT]\n[/FORMAT]\n");
  run = zhost("convert TAGGED.MP3 --writer FLAC --no-tags --output-dir OUT");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(in_dir("metaflac --export-tags-to=- OUT/TAGGED.FLA").output, "");
}

TEST_F(ZhostOutcome, TheSecondsPrintedAreThoseWritten) {
  for (const char* plugin : {"fx_tone.so"})
    if (!fs::exists(fs::path(ZINTARO_PLUGIN_DIR) / plugin)) GTEST_SKIP() << plugin << " not built";
  make_wav("SONG.WAV", "-r 48000 -c 2 -b 16", 1.0);
  ASSERT_EQ(in_dir("lame --quiet -b 128 SONG.WAV SONG.MP3").status, 0);
  const auto seconds_printed = [](const std::string& output) {
    const size_t at = output.find(" bytes, ");
    return at == std::string::npos ? std::string() : output.substr(at + 8, output.find(" s of audio") - at - 8);
  };
  const auto tenths = [](double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return std::string(text);
  };
  // The stored frames of a pass-through: every audio frame of the source (the tag frame that
  // leads it holds none), as ffprobe counts them.
  auto run = zhost("convert SONG.MP3 --writer LAME --passthrough --output-dir OUT");
  ASSERT_EQ(run.status, 0) << run.output;
  const double stored = std::atof(in_dir("ffprobe -v error -show_entries format=duration -of csv=p=0 OUT/SONG.MP3").output.c_str());
  EXPECT_GT(stored, 1.0);
  EXPECT_EQ(seconds_printed(run.output), tenths(stored)) << run.output;
  // Through the tone controls, what reached the writer: the frames brought out of the equaliser
  // at the end count too.
  run = zhost("convert SONG.WAV --writer FLAC --bass 80 --output-dir OUT");
  ASSERT_EQ(run.status, 0) << run.output;
  const long written = std::atol(in_dir("metaflac --show-total-samples OUT/SONG.FLA").output.c_str());
  EXPECT_EQ(seconds_printed(run.output), tenths(written / 48000.0)) << run.output;
  // A writer that takes fewer channels than the input has: seconds, not samples of the mix.
  make_wav("SIX.WAV", "-r 48000 -c 6 -b 16", 1.0);
  run = zhost("convert SIX.WAV --writer LAME --output-dir OUT");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(seconds_printed(run.output), "1.0") << run.output;
}

}  // namespace
