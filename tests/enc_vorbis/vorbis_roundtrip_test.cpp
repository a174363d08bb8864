// Real files through the stand-in's writer road and the plug-in loaded as the player loads it,
// checked by the independent Vorbis tools. Ogg files are never compared byte for byte: the
// stream serial number varies.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "enc_vorbis/vorbis_test_support.h"
#include "support/test_material.h"
#include "writer/convert_folder.h"

namespace zintaro::test {
namespace {

namespace fs = std::filesystem;

class VorbisRoundTrip : public convert_folder_test {
 protected:
  // ogginfo must accept the file; gives its report.
  std::string accepted_report(const std::string& name) {
    const auto info = in_dir("ogginfo " + name);
    EXPECT_EQ(info.status, 0) << info.output;
    EXPECT_EQ(info.output.find("WARNING"), std::string::npos) << info.output;
    return info.output;
  }
  std::vector<std::string> comments(const std::string& name) {
    const auto listed = in_dir("vorbiscomment -l -R " + name);
    EXPECT_EQ(listed.status, 0) << listed.output;
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < listed.output.size()) {
      const std::size_t end = listed.output.find('\n', at);
      lines.push_back(listed.output.substr(at, end - at));
      at = end == std::string::npos ? listed.output.size() : end + 1;
    }
    return lines;
  }
};

// A "Label: 123.4 kb/s" figure of an ogginfo report; -1 when absent.
double report_figure(const std::string& report, const std::string& label) {
  // The 2 skips the colon and the blank: for "Nominal bitrate" the number starts 17 characters
  // after the match. strtod stops at the unit.
  const std::size_t at = report.find(label + ": ");
  return at == std::string::npos ? -1 : std::strtod(report.c_str() + at + label.size() + 2, nullptr);
}

TEST_F(VorbisRoundTrip, EveryInputFormatComesBackWithItsLengthAndItsSignal) {
  const struct {
    const char* sox_format;
    double seconds;
    const char* options;  // 128 kbit/s has no set-up for 22.05 kHz mono
  } cases[] = {
      {"-r 44100 -c 2 -b 16 -e signed-integer", 3.0, ""},
      {"-r 22050 -c 1 -b 8 -e unsigned-integer", 1.2345, "-oggv_br 48"},
      {"-r 48000 -c 2 -b 24 -e signed-integer", 2.5, ""},
      {"-r 32000 -c 2 -b 32 -e signed-integer", 2.0, "-oggv_enq 0.3"},
      {"-r 44100 -c 2 -b 32 -e floating-point", 2.25, "-oggv_enq 0.6 -oggv_ccp"},
      // Four channels (each channel's place is checked tone by tone in the channel-order test).
      {"-r 44100 -c 4 -b 16 -e signed-integer", 1.5, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sox_format);
    // The last case's output is removed, so a conversion that wrote nothing cannot be checked
    // against an old file.
    fs::remove(dir / "IN.OGG");
    make_wav("IN.WAV", c.sox_format, c.seconds);
    const auto run = convert(std::string("IN.WAV --writer OGGV ") + c.options);
    ASSERT_EQ(run.status, 0) << run.output;
    accepted_report("IN.OGG");
    const auto decoded = in_dir("oggdec -Q -o OUT.WAV IN.OGG");
    ASSERT_EQ(decoded.status, 0) << decoded.output;
    // The coding is lossy but the length must be exact: 3 seconds at 44100 Hz have to come back as
    // 132300 frames, with no padding from the last block.
    EXPECT_EQ(sample_frames("OUT.WAV"), sample_frames("IN.WAV"));
    // The decoded signal is the input's up to coding noise: a wrong scale, sign or offset in
    // the conversion to the writer's floats leaves a residual as large as the signal.
    const double residual = rms_amplitude("-m -v 1 IN.WAV -v -1 OUT.WAV");
    // Mixing with volumes 1 and -1 subtracts the output from the input. A measurement that failed
    // gives -1, which would pass the upper limit, so it is ruled out first.
    EXPECT_GE(residual, 0.0);
    EXPECT_LT(residual, 0.2 * rms_amplitude("IN.WAV"));
  }
}

// The WAV order in, the Vorbis order in the file: ffmpeg, which puts a Vorbis stream's channels
// on the speakers its mapping names and hands them back in the WAV order, finds every tone in
// the channel it came from.
TEST_F(VorbisRoundTrip, EveryChannelOfThreeToEightComesBackOnItsOwnSpeaker) {
  const double tones[] = {300, 500, 700, 60, 1100, 1300, 1700, 2100};
  const struct {
    unsigned channels;
    const char* options;  // the default 128 kbit/s has no set-up for 5, 7 and 8 channels
    const char* layout;   // ffprobe's name for the stream's speakers
  } cases[] = {{3, "", "3.0"}, {4, "", "quad"}, {5, "-oggv_enq 0.5", "5.0"}, {6, "", "5.1"},
               {7, "-oggv_enq 0.5", "6.1"}, {8, "-oggv_enq 0.5", "7.1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels");
    std::string synth;
    for (unsigned i = 0; i < c.channels; ++i) synth += " sine " + std::to_string(static_cast<int>(tones[i]));
    make_wav("TONES.WAV", "-r 44100 -b 16 -c " + std::to_string(c.channels), 2.0, synth + " vol 0.5");
    const auto run = convert(std::string("TONES.WAV --writer OGGV ") + c.options);
    ASSERT_EQ(run.status, 0) << run.output;
    const auto probed = in_dir("ffprobe -v error -show_entries stream=channel_layout -of csv=p=0 TONES.OGG");
    EXPECT_EQ(probed.output, std::string(c.layout) + "\n");
    ASSERT_EQ(in_dir("ffmpeg -v error -y -i TONES.OGG OUT.WAV").status, 0);
    for (unsigned i = 0; i < c.channels; ++i) {
      const auto measured = in_dir("sox OUT.WAV -n remix " + std::to_string(i + 1) + " stat");
      const std::size_t at = measured.output.find("Rough   frequency:");
      ASSERT_NE(at, std::string::npos) << measured.output;
      EXPECT_NEAR(std::strtod(measured.output.c_str() + at + 18, nullptr), tones[i], 0.02 * tones[i]) << "channel " << i;
    }
  }
}

TEST_F(VorbisRoundTrip, MpegInputPlaysThroughTheDecoderPlugInIntoTheWriter) {
  if (!fs::exists(fs::path(ZINTARO_PLUGIN_DIR) / "dec_mpegaudio.so")) GTEST_SKIP() << "no dec_mpegaudio plug-in";
  make_wav("IN.WAV", "-r 44100 -c 2 -b 16", 3.0);
  const auto encoded = in_dir("lame --quiet -b 160 IN.WAV SONG.MP3");
  ASSERT_EQ(encoded.status, 0) << encoded.output;
  // No decoder is named on the command line; the MP3 file is given just as a WAV file would be.
  const auto run = convert("SONG.MP3 --writer OGGV --title T");
  ASSERT_EQ(run.status, 0) << run.output;
  accepted_report("SONG.OGG");
  ASSERT_EQ(in_dir("oggdec -Q -o OUT.WAV SONG.OGG").status, 0);
  // The decoder trims the encoder's delay and padding, so the length is the original's.
  EXPECT_EQ(sample_frames("OUT.WAV"), sample_frames("IN.WAV"));
}

TEST_F(VorbisRoundTrip, TagsBecomeCommentsInTheirOrderConvertedFromTheChosenPage) {
  make_wav("SONG.WAV", "-r 44100 -c 2 -b 16", 1.0);
  // zhost hands the writer its UTF-8 texts in the page the writer reads them in, so what the
  // writer turns back into UTF-8 is the text typed, through ISO-8859-2 (0xA9 0xE1 ...) or CP1250
  // (0x8A 0xE1 ...) alike; the euro sign is in CP1250 but not in ISO-8859-2.
  const std::string utf8_artist = "\xC5\xA0\xC3\xA1rka Dvo\xC5\x99\xC3\xA1k";
  const std::string encoder = "ENCODER=OggVorbis output plugin v1.54.3 for Zintaro by Dravon";
  const std::string all_tags = " --title 'Ti\xC4\x8D' --album Alb --year 1999 --comment Com --genre Rock --track 7";
  const struct {
    const char* name;
    std::string arguments;
    std::vector<std::string> expected;
    bool lossy = false;  // zhost warns that the page lacks a character of the title
  } cases[] = {
      {"default page ISO-8859-2",
       "--artist '" + utf8_artist + "'" + all_tags,
       {"ARTIST=" + utf8_artist, "TITLE=Ti\xC4\x8D", "ALBUM=Alb", "DATE=1999", "GENRE=Rock", "COMMENT=Com",
        "TRACKNUM=7", encoder}},
      {"CP1250 named", "-oggv_tecp CP1250 --artist '" + utf8_artist + "' --title 'x\xE2\x82\xAC'",
       {"ARTIST=" + utf8_artist, "TITLE=x\xE2\x82\xAC", encoder}},
      {"a character ISO-8859-2 lacks", "--title 'x\xE2\x82\xAC'", {"TITLE=x?", encoder}, true},
      {"no conversion passes the UTF-8 bytes", "-oggv_tn8 --artist '" + utf8_artist + "'", {"ARTIST=" + utf8_artist, encoder}},
      {"conversion on again by naming a page", "-oggv_tn8 -oggv_tecp iso-8859-2 --artist '" + utf8_artist + "'",
       {"ARTIST=" + utf8_artist, encoder}},
      {"title only", "--title T", {"TITLE=T", encoder}},
      {"tags off", "--no-tags", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = convert("SONG.WAV --writer OGGV " + c.arguments);
    ASSERT_EQ(run.status, 0) << run.output;
    accepted_report("SONG.OGG");
    EXPECT_EQ(comments("SONG.OGG"), c.expected);
    EXPECT_EQ(run.output.find("zhost: the title has characters that ISO-8859-2 lacks; they are written as '?'") !=
                  std::string::npos,
              c.lossy)
        << run.output;
  }
}

TEST_F(VorbisRoundTrip, NominalBitrateIsCarriedAndTheAverageLiesNearIt) {
  // A fixed ten seconds of real music.
  SKIP_WITHOUT_MATERIAL("material/music");
  const auto made = in_dir("oggdec -Q -o FULL.WAV " + test_support::quoted(test_support::material_path("material/music")) +
                           "/sectoid-escape-from-chaosland.ogg && sox FULL.WAV -b 16 MUSIC.WAV trim 60 10");
  ASSERT_EQ(made.status, 0) << made.output;
  const struct {
    const char* options;
    double nominal_kbps;
  } cases[] = {{"", 128}, {"-oggv_br 192", 192}, {"-oggv_br 96 -oggv_ccp", 96}, {"-oggv_br 160 -oggv_cbr", 160}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    const auto run = convert(std::string("MUSIC.WAV --writer OGGV ") + c.options);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string report = accepted_report("MUSIC.OGG");
    EXPECT_DOUBLE_EQ(report_figure(report, "Nominal bitrate"), c.nominal_kbps);
    const double average = report_figure(report, "Average bitrate");
    EXPECT_NEAR(average, c.nominal_kbps, 0.25 * c.nominal_kbps) << report;
  }
}

TEST_F(VorbisRoundTrip, LowpassOptionCutsTheHighBand) {
  ASSERT_EQ(in_dir("sox -n -r 44100 -c 2 -b 16 NOISE.WAV synth 4 whitenoise vol 0.5").status, 0);
  // White noise has energy over the whole band, and "sinc 9k" is a high-pass, so the figure is
  // what survives above roughly 9 kHz. Each call overwrites the files of the one before.
  const auto high_band_rms = [this](const std::string& options) {
    const auto run = convert("NOISE.WAV --writer OGGV -oggv_enq 0.5 " + options);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(in_dir("oggdec -Q -o DECODED.WAV NOISE.OGG").status, 0);
    return rms_amplitude("DECODED.WAV", "sinc 9k");
  };
  const double library_default = high_band_rms("");
  const double cut_at_6khz = high_band_rms("-oggv_lpf 6");
  // The comparison means something only if the high band is there without the option, so a floor
  // is set first.
  EXPECT_GT(library_default, 0.1);
  // Guards against the -1 of a failed measurement, which would pass the next check.
  EXPECT_GE(cut_at_6khz, 0.0);
  EXPECT_LT(cut_at_6khz, library_default / 10);
}

TEST_F(VorbisRoundTrip, SourceWithTheOutputsOwnNameIsNeverOverwritten) {
  // The name ends in .OGG, so -t wav is needed to make sox write WAV data into it.
  make_wav("SONG.OGG", "-t wav -r 44100 -c 2 -b 16", 1.0);
  const auto before = read_file((dir / "SONG.OGG").string());
  // Three spellings of one file: comparing the source name with the output name as text would
  // catch only the first.
  for (const std::string& source : {std::string("SONG.OGG"), std::string("./SONG.OGG"), (dir / "SONG.OGG").string()}) {
    SCOPED_TRACE(source);
    const auto run = convert("'" + source + "' --writer OGGV");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("oggenc error: cannot open output file!"), std::string::npos) << run.output;
    // The error line alone would not show that the source survived; an open that truncates before
    // it fails would be caught here.
    EXPECT_EQ(read_file((dir / "SONG.OGG").string()), before);
  }
}

TEST_F(VorbisRoundTrip, OutputThatCannotBeCreatedGivesTheOpenLine) {
  make_wav("SONG.WAV", "-r 44100 -c 2 -b 16", 0.5);
  // A folder with the output's name makes the open fail whatever rights the user has, which a
  // read-only file would not do for root.
  fs::create_directory(dir / "SONG.OGG");
  const auto run = convert("SONG.WAV --writer OGGV");
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find("oggenc error: cannot open output file!"), std::string::npos) << run.output;
}

TEST_F(VorbisRoundTrip, OnlyLongInputsShowProgress) {
  const struct {
    double seconds;
    bool progress;
  } cases[] = {{29.0, false}, {31.0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    // Trimming sox's null input gives plain silence of the wanted length; the low rate and single
    // channel keep the long inputs quick to encode. 29 and 31 seconds lie on either side of the
    // limit for showing progress.
    ASSERT_EQ(in_dir("sox -n -r 8000 -c 1 -b 16 QUIET.WAV trim 0 " + std::to_string(c.seconds)).status, 0);
    const auto run = convert("QUIET.WAV --writer OGGV -oggv_enq 0.1");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("zhost convert: 100%") != std::string::npos, c.progress) << run.output;
    // The halfway line is checked as well as the final one, so progress has to appear during the
    // run and not just at its end.
    EXPECT_EQ(run.output.find("zhost convert: 50%") != std::string::npos, c.progress);
  }
}

TEST_F(VorbisRoundTrip, HelpWriterPrintsTheUsage) {
  // help-writer is a command of its own and takes no input file, so this goes through in_dir and
  // not convert.
  const auto run = in_dir(std::string(ZINTARO_ZHOST) + " help-writer OGGV --plugins " + ZINTARO_PLUGIN_DIR);
  ASSERT_EQ(run.status, 0) << run.output;
  // The rule of 79 dashes must stand directly above the title line, so both are searched for as
  // one string.
  EXPECT_NE(run.output.find(std::string(79, '-') + "\nOGGV : OGG Vorbis v1.1.2 (20050304) encoder output plugin"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find(" -oggv_tcp CPNAME : set codepage to UTF-8"), std::string::npos);
}

}  // namespace
}  // namespace zintaro::test
