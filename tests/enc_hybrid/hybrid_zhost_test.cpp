// Real files through the stand-in's writer road and the plug-in loaded as the player loads it:
// zhost convert writes SONG.WV, and the independent WavPack tools verify it and decode it back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enc_hybrid/hybrid_test_support.h"
#include "formats/wav_reader.h"
#include "writer/convert_folder.h"

namespace zintaro::test {
namespace {

// Each test makes an input in dir, has zhost convert it and examines the result with wvunpack. The
// output takes the input's stem and the extension WV, so song.wav becomes song.WV.
class HybridConvert : public convert_folder_test {
 protected:
  void SetUp() override {
    // Each skip returns before the base set-up runs, so nothing is prepared when a program or the
    // plug-in is not there.
    if (!fs::exists(ZINTARO_ZHOST)) GTEST_SKIP() << "zhost not built";
    if (!fs::exists(fs::path(ZINTARO_PLUGIN_DIR) / "enc_hybrid.so")) GTEST_SKIP() << "plug-in not built";
    if (!tool_available("wvunpack") || !tool_available("sox")) GTEST_SKIP() << "wvunpack or sox not installed";
    convert_folder_test::SetUp();
  }
  // Up to six different voices, so that no two channels are alike.
  void make_wav(const std::string& name, const std::string& sox_format, int channels, double seconds,
                int rate = 44100) {
    static const char* const voices[] = {"sine 440", "pinknoise", "sine 97", "brownnoise", "square 55", "sine 3000"};
    std::string signal;
    // Builds one sox voice per channel, starting over after the sixth. Two channels give "sine 440
    // pinknoise gain -2", where the gain leaves some headroom.
    for (int c = 0; c < channels; ++c) signal += std::string(voices[c % 6]) + " ";
    // The base method must be named in full, since the one declared here hides it.
    convert_folder_test::make_wav(name, "-r " + std::to_string(rate) + " -c " + std::to_string(channels) + " " + sox_format,
                                  seconds, signal + "gain -2");
  }
  static zhost::wav_audio parsed(const std::vector<uint8_t>& file) {
    std::string error;
    auto audio = zhost::parse_wav(file, &error);
    EXPECT_TRUE(audio.has_value()) << error;
    // A parse failure is recorded, but the caller goes on with an empty result instead of reading
    // an empty optional.
    return audio ? *audio : zhost::wav_audio{};
  }
  // Verified by wvunpack, decoded back to exactly the input's samples, with the delivered count
  // in the first block.
  void expect_exact_round_trip(const std::string& stem) {
    const fs::path wv = dir / (stem + ".WV");
    EXPECT_EQ(wv_verify_failure(wv), "");
    const zhost::wav_audio in = parsed(read_file(dir / (stem + ".wav")));
    // The decoder writes song.out.wav, so the input song.wav beside it is not overwritten.
    const zhost::wav_audio out = parsed(wv_decode(wv));
    EXPECT_EQ(out.channels, in.channels);
    EXPECT_EQ(out.sample_rate, in.sample_rate);
    EXPECT_EQ(out.bits_per_sample, in.bits_per_sample);
    EXPECT_EQ(out.is_float, in.is_float);
    // Compared as a plain truth value so that a mismatch prints one short line and not both sample
    // arrays.
    EXPECT_TRUE(out.data == in.data) << "decoded samples differ";
    EXPECT_EQ(first_block_total(read_file(wv)), in.frames());
  }
};

TEST_F(HybridConvert, EverySampleFormatAndChannelCountComesBackBitExact) {
  const struct {
    const char* sox_format;
    const char* kind;
  } formats[] = {{"-b 8 -e unsigned-integer", "int"},
                 {"-b 16 -e signed-integer", "int"},
                 {"-b 24 -e signed-integer", "int"},
                 {"-b 32 -e signed-integer", "int"},
                 {"-b 32 -e floating-point", "float"}};
  const struct {
    int channels;
    // Compared as text with wvunpack's output, so the lower-case digits and the 0x prefix matter.
    const char* mask;
  } layouts[] = {{1, "0x4"}, {2, "0x3"}, {6, "0x3f"}};
  for (const auto& format : formats) {
    for (const auto& layout : layouts) {
      SCOPED_TRACE(std::string(format.sox_format) + ", " + std::to_string(layout.channels) + " channels");
      make_wav("song.wav", format.sox_format, layout.channels, 1.5);
      const auto run = convert("song.wav --writer WAVP");
      ASSERT_EQ(run.status, 0) << run.output;
      expect_exact_round_trip("song");
      const std::vector<std::string> info = wv_info(dir / "song.WV");
      ASSERT_GT(info.size(), 5u);
      EXPECT_EQ(info[2], format.kind);
      EXPECT_EQ(info[4], layout.mask);
      // At 1.5 seconds the audio must span several blocks, so the total checked in the first block
      // is that of the file and not just of that block.
      EXPECT_GE(block_count(read_file(dir / "song.WV")), 3);
    }
  }
}

TEST_F(HybridConvert, ExtremeIntegerSamplesSurvive) {
  // 8-bit 0x00, 0x80, 0xFF are -128, 0, 127; 24-bit 00 00 80 is -8388608; 16-bit 00 80 is -32768.
  const struct {
    const char* name;
    uint32_t bits;
    // Each pattern must hold whole stereo frames, or the repeated data would end in a torn one.
    // Eight has 3 frames, the other two have 2, so 3000 repeats give 9000 or 6000 frames.
    std::vector<uint8_t> pattern;
  } cases[] = {
      {"eight", 8, {0x00, 0x80, 0xFF, 0x01, 0x7F, 0xFE}},
      {"sixteen", 16, {0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00, 0xFF, 0xFF}},
      {"twentyfour", 24, {0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> data;
    for (int i = 0; i < 3000; ++i) data.insert(data.end(), c.pattern.begin(), c.pattern.end());
    // The file is built byte by byte, not by sox, so the extreme values reach the writer exactly
    // as listed.
    ASSERT_TRUE(write_file(dir / (std::string(c.name) + ".wav"), wav_file(1, c.bits, 2, 22050, data)));
    const auto run = convert(std::string(c.name) + ".wav --writer WAVP");
    ASSERT_EQ(run.status, 0) << run.output;
    expect_exact_round_trip(c.name);
  }
}

TEST_F(HybridConvert, Md5SwitchStoresTheMd5OfTheDeliveredBytes) {
  for (const char* format : {"-b 16 -e signed-integer", "-b 8 -e unsigned-integer", "-b 32 -e floating-point"}) {
    SCOPED_TRACE(format);
    make_wav("song.wav", format, 2, 1.0);
    const auto run = convert("song.wav --writer WAVP -wv_m");
    ASSERT_EQ(run.status, 0) << run.output;
    // With the second argument true, a passing status is not enough: wvunpack must also report
    // that it compared an MD5.
    EXPECT_EQ(wv_verify_failure(dir / "song.WV", true), "");
    // Only the data chunk's bytes are hashed, since the stored MD5 covers the samples as delivered
    // and not the WAV header.
    ASSERT_TRUE(write_file(dir / "delivered.raw", parsed(read_file(dir / "song.wav")).data));
    const std::vector<std::string> info = wv_info(dir / "song.WV");
    ASSERT_GT(info.size(), 6u);
    EXPECT_EQ(info[6], md5_hex(dir / "delivered.raw"));
  }
}

TEST_F(HybridConvert, ModeOptionsGiveLosslessFilesThatVerify) {
  make_wav("song.wav", "-b 16 -e signed-integer", 2, 3.0);
  // High compression is expected to report both the high and the very high bit. The extra level
  // sits in the bits of WV_MODE_XMODE, so level 3 appears as 0x3000 next to the general extra bit.
  const struct {
    const char* options;
    long mode_set;    // bits wvunpack must report
    long mode_clear;  // and bits it must not
  } cases[] = {
      {"-wv_f", WV_MODE_FAST | WV_MODE_LOSSLESS, WV_MODE_HIGH | WV_MODE_HYBRID},
      {"-wv_h", WV_MODE_HIGH | WV_MODE_VERY_HIGH | WV_MODE_LOSSLESS, WV_MODE_FAST},
      {"-wv_x 3", WV_MODE_EXTRA | 0x3000 | WV_MODE_LOSSLESS, WV_MODE_FAST | WV_MODE_HYBRID},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    // Options persist in a loaded writer, so each case is a zhost run of its own.
    const auto run = convert(std::string("song.wav --writer WAVP ") + c.options);
    ASSERT_EQ(run.status, 0) << run.output;
    const fs::path wv = dir / "song.WV";
    EXPECT_EQ(wv_verify_failure(wv), "");
    const long mode = wv_mode(wv);
    EXPECT_EQ(mode & c.mode_set, c.mode_set) << std::hex << mode;
    // This also catches a mode that could not be read: wv_mode then gives -1, which has every bit
    // set and would pass the check above.
    EXPECT_EQ(mode & c.mode_clear, 0) << std::hex << mode;
    expect_exact_round_trip("song");
  }
}

TEST_F(HybridConvert, HybridBitrateGivesALossyFileAtAboutThatRate) {
  // The library's hybrid mode stays above about 2.2 bits per sample, so 128 kbit/s is in reach
  // for stereo at 22.05 kHz (for stereo at 44.1 kHz it gives about 200).
  make_wav("song.wav", "-b 16 -e signed-integer", 2, 3.0, 22050);
  const auto run = convert("song.wav --writer WAVP -wv_b 128");
  ASSERT_EQ(run.status, 0) << run.output;
  const fs::path wv = dir / "song.WV";
  EXPECT_EQ(wv_verify_failure(wv), "");
  const long mode = wv_mode(wv);
  // Both bits are masked but only the hybrid one may remain, so a lossless file fails, and so does
  // an unreadable mode of -1.
  EXPECT_EQ(mode & (WV_MODE_HYBRID | WV_MODE_LOSSLESS), WV_MODE_HYBRID) << std::hex << mode;
  EXPECT_EQ(first_block_total(read_file(wv)), 3u * 22050);
  const double kbps = static_cast<double>(fs::file_size(wv)) * 8 / 3.0 / 1000.0;
  // The rate is taken from the whole file, headers included. At 128 kbit/s, 3 seconds are 48000
  // bytes, and the tolerance admits 102.4 to 153.6 kbit/s, or 38400 to 57600 bytes.
  EXPECT_NEAR(kbps, 128.0, 0.2 * 128.0);
}

TEST_F(HybridConvert, OutputNamedLikeItsSourceIsRefusedWithTheOneLine) {
  make_wav("song.wav", "-b 16 -e signed-integer", 2, 0.5);
  // The output would be song.WV, which differs from this source only in case. The writer must
  // refuse it even where the file system keeps the two names apart.
  fs::rename(dir / "song.wav", dir / "song.wv");
  const std::vector<uint8_t> before = read_file(dir / "song.wv");
  const auto run = convert("song.wv --writer WAVP");
  EXPECT_EQ(run.status, 1);
  // The whole output is compared, so zhost may print nothing besides the writer's message.
  EXPECT_EQ(run.output, "wavpack error: cannot open output file!\n");
  EXPECT_TRUE(read_file(dir / "song.wv") == before);
}

TEST_F(HybridConvert, HelpAndDescriptorAreTheWritersOwn) {
  const std::string dashes(79, '-');
  const auto help = run_command(quoted(ZINTARO_ZHOST) + " help-writer --plugins " + quoted(ZINTARO_PLUGIN_DIR) + " WAVP");
  ASSERT_EQ(help.status, 0) << help.output;
  // The help must match to the character, including the rules of 79 dashes, so any change to an
  // option's text has to be made here too.
  EXPECT_EQ(help.output, dashes + "\n" +
                             "WAVP : WavPack v4.31 encoder output plugin (disk writer) v1.54\n"
                             "\n"
                             "Available options (use in the command line of Zintaro):\n"
                             " -wv_b NUM  : hybrid/lossy encoding (NUM = 2.0-23.9 or 24-9600)\n"
                             " -wv_f      : fastest encoding (worse compression)\n"
                             " -wv_h      : best compression (slower encoding)\n"
                             " -wv_m      : add MD5 checksum\n"
                             " -wv_x NUM  : extra encoding (NUM = 1-6)\n" +
                             dashes + "\n");
  const auto info = run_command(quoted(ZINTARO_ZHOST) + " info " + quoted(std::string(ZINTARO_PLUGIN_DIR) + "/enc_hybrid.so"));
  ASSERT_EQ(info.status, 0) << info.output;
  // Only this stretch is searched for, so the lines around it may vary, but the order of the
  // modules and of the slots is fixed.
  EXPECT_NE(info.output.find("module 0: output \"WAVP\" (type 0x800, version 0x160)\n"
                             "  extension \"WV\", out_flags 0x51\n"
                             "  slots: out_clear out_clear2(=out_clear) out_help out_close out_reopen out_write\n"
                             "module 1: options (no name) (type 0x100, version 0x153)"),
            std::string::npos)
      << info.output;
}

}  // namespace
}  // namespace zintaro::test
