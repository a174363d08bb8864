// zhost on Ogg files: streams it has no decoder for, files that are no Ogg at all, damaged pages,
// truncated and bit-flipped files (which must decode without a sanitizer report), seeks by
// granule position, two streams at once, convert through a disk writer, chained links and pages
// of streams that never began.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "support/ogg_fixtures.h"

namespace {

using namespace ogg_fixtures;

bool has_line(const decoded& d, const std::string& text) { return d.output.find(text) != std::string::npos; }

class OggRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"sox", "opusenc", "speexenc"})
      if (!test_support::tool_available(tool)) GTEST_SKIP() << tool << " is not installed";
    dir = work_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Short pages (at most 100 ms each) so that a seek has pages to choose from.
    ASSERT_FALSE(sox_wav(dir + "/stereo.wav", 48000, 2, 2, "sine 200-2000 sine 900 vol 0.5").empty());
    ASSERT_TRUE(encode("opusenc --quiet --max-delay 100", "", dir + "/stereo.wav", dir + "/music.opus"));
    ASSERT_FALSE(sox_wav(dir + "/voice.wav", 16000, 1, 4, "sine 300-3000 vol 0.5").empty());
    ASSERT_TRUE(encode("speexenc -w", "", dir + "/voice.wav", dir + "/voice.spx"));
  }
  std::string dir;
};

TEST_F(OggRoad, StreamsWithoutADecoder) {
  // Ogg Vorbis: a well-formed Ogg stream that no decoder plug-in takes.
  if (test_support::tool_available("oggenc")) {
    ASSERT_EQ(run_command("oggenc -Q -o " + test_support::quoted(dir + "/music.ogg") + " " + test_support::quoted(dir + "/stereo.wav")).status, 0);
    const decoded vorbis = zhost_decode(dir + "/music.ogg", dir + "/vorbis.wav");
    EXPECT_EQ(vorbis.status, 1);
    EXPECT_TRUE(has_line(vorbis, "no decoder for this stream")) << vorbis.output;
  }
  const std::string material = std::string(ZINTARO_SHARED_DIR) + "/material/music/sectoid-escape-from-chaosland.ogg";
  if (std::filesystem::exists(material)) {
    const decoded vorbis = zhost_decode(material, dir + "/material.wav");
    EXPECT_EQ(vorbis.status, 1);
    EXPECT_TRUE(has_line(vorbis, "no decoder for this stream")) << vorbis.output;
  }
  // A WAV file named .opus holds no Ogg page at all.
  std::filesystem::copy_file(dir + "/voice.wav", dir + "/not_ogg.opus");
  const decoded plain = zhost_decode(dir + "/not_ogg.opus", dir + "/plain.wav");
  EXPECT_EQ(plain.status, 1);
  EXPECT_TRUE(has_line(plain, "no Ogg stream in the file")) << plain.output;
}

// A byte changed inside a page breaks its checksum: the page is dropped with a clear line, the
// rest still decodes, and the run reports the failure.
TEST_F(OggRoad, DamagedPageIsToldAndSkipped) {
  std::vector<uint8_t> bytes = test_support::read_file(dir + "/music.opus");
  const decoded whole = zhost_decode(dir + "/music.opus", dir + "/whole.wav");
  ASSERT_EQ(whole.status, 0) << whole.output;
  bytes[bytes.size() / 2] ^= 0x40;
  ASSERT_TRUE(test_support::write_file(dir + "/damaged.opus", bytes));
  const decoded damaged = zhost_decode(dir + "/damaged.opus", dir + "/damaged.wav");
  EXPECT_EQ(damaged.status, 1);
  EXPECT_TRUE(has_line(damaged, "damaged Ogg data skipped")) << damaged.output;
  EXPECT_GT(damaged.samples.size(), whole.samples.size() / 2);
  EXPECT_LT(damaged.samples.size(), whole.samples.size());

  bytes = test_support::read_file(dir + "/voice.spx");
  bytes.resize(bytes.size() - 10);
  ASSERT_TRUE(test_support::write_file(dir + "/cut.spx", bytes));
  const decoded cut = zhost_decode(dir + "/cut.spx", dir + "/cut.wav");
  EXPECT_EQ(cut.status, 1);
  EXPECT_TRUE(has_line(cut, "the file ends inside an Ogg page")) << cut.output;
}

// Truncated and bit-flipped files of both kinds: zhost ends with status 0 or 1, never a crash
// or (in the sanitizer tree) a sanitizer report.
TEST_F(OggRoad, TruncatedAndBitFlippedFilesDecodeSafely) {
  std::mt19937 random(14);
  for (const char* name : {"music.opus", "voice.spx"}) {
    const std::vector<uint8_t> original = test_support::read_file(dir + "/" + name);
    const std::string extension = std::filesystem::path(name).extension().string();
    for (int round = 0; round < 8; ++round) {
      std::vector<uint8_t> bytes = original;
      if (round < 3) {
        bytes.resize(bytes.size() * (round + 1) / 4);
      } else {
        // Flipped bits with the page checksums made right again would need an Ogg writer; flips
        // in the first pages hit the headers, the others the packets the checksum lets through.
        for (int flip = 0; flip < 4 * round; ++flip) bytes[random() % bytes.size()] ^= 1u << (random() % 8);
      }
      const std::string file = dir + "/broken" + std::to_string(round) + extension;
      ASSERT_TRUE(test_support::write_file(file, bytes));
      const decoded d = zhost_decode(file, dir + "/broken.wav");
      EXPECT_TRUE(d.status == 0 || d.status == 1) << name << " round " << round << ": " << d.output;
    }
  }
}

// The seek goes to the first packet of the page whose granule position reaches the time (Opus:
// the pre-skip counted in); the output is the whole decode's from that packet on.
TEST_F(OggRoad, SeekByGranulePosition) {
  struct seek_case {
    const char* file;
    uint32_t rate;
    uint32_t channels;
    uint32_t packet_frames;  // samples per channel in each packet
  };
  constexpr size_t header_packets = 2;
  for (const seek_case c : {seek_case{"music.opus", 48000, 2, 960}, seek_case{"voice.spx", 16000, 1, 320}}) {
    SCOPED_TRACE(c.file);
    const decoded whole = zhost_decode(dir + "/" + c.file, dir + "/whole.wav");
    ASSERT_EQ(whole.status, 0) << whole.output;
    const decoded sought = zhost_decode(dir + "/" + c.file, dir + "/sought.wav", "--seek-ms 1500");
    ASSERT_EQ(sought.status, 0) << sought.output;
    const std::vector<zhost::input_packet> packets = packets_of(dir + "/" + c.file);
    ASSERT_GT(packets.size(), header_packets);
    const std::vector<uint8_t>& head = packets.front().bytes;
    const size_t lead = c.rate == 48000 ? size_t(head.at(10) | head.at(11) << 8) : 0;  // the Opus pre-skip
    const int64_t target = 1500 * c.rate / 1000 + int64_t(lead);
    size_t page_start = header_packets;
    for (size_t i = header_packets; i < packets.size(); ++i) {
      if (packets[i].granule < 0) continue;
      if (packets[i].granule >= target) break;
      page_start = i + 1;
    }
    ASSERT_GT(page_start, header_packets);
    const size_t skipped = ((page_start - header_packets) * c.packet_frames - lead) * c.channels;
    ASSERT_LT(skipped, whole.samples.size());
    EXPECT_EQ(sought.samples.size(), whole.samples.size() - skipped);
    // The decoder history differs for a moment after the seek; later the two agree.
    const size_t settled = 20000 * c.channels;
    ASSERT_GT(sought.samples.size(), settled);
    EXPECT_LE(max_difference(sought.samples, settled, whole.samples, skipped + settled), 1e-3);
  }
}

TEST_F(OggRoad, TwoStreamsAtOnceAsEachAlone) {
  const decoded opus = zhost_decode(dir + "/music.opus", dir + "/a.wav");
  const decoded speex = zhost_decode(dir + "/voice.spx", dir + "/b.wav");
  ASSERT_EQ(opus.status, 0);
  ASSERT_EQ(speex.status, 0);
  const decoded both = zhost_decode(dir + "/music.opus", dir + "/a2.wav", test_support::quoted(dir + "/voice.spx") + " -o " + test_support::quoted(dir + "/b2.wav"));
  ASSERT_EQ(both.status, 0) << both.output;
  EXPECT_EQ(read_wav(dir + "/a2.wav").samples, opus.samples);
  EXPECT_EQ(read_wav(dir + "/b2.wav").samples, speex.samples);
}

// convert plays the Ogg file into the FLAC writer; flac decodes what it wrote to our samples.
TEST_F(OggRoad, ConvertThroughADiskWriter) {
  if (!std::filesystem::exists(std::string(ZINTARO_PLUGIN_DIR) + "/enc_lossless.so")) GTEST_SKIP() << "enc_lossless is not built";
  if (!test_support::tool_available("flac")) GTEST_SKIP() << "flac is not installed";
  const decoded ours = zhost_decode(dir + "/voice.spx", dir + "/ours.wav");
  ASSERT_EQ(ours.status, 0);
  const auto run = run_command("cd " + test_support::quoted(dir) + " && " + ZINTARO_ZHOST + " convert --plugins " +
                               test_support::quoted(ZINTARO_PLUGIN_DIR) + " voice.spx --writer FLAC");
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_EQ(run_command("flac -s -d -o " + test_support::quoted(dir + "/back.wav") + " " + test_support::quoted(dir + "/voice.FLA")).status, 0);
  const decoded back = read_wav(dir + "/back.wav");
  EXPECT_EQ(back.rate, 16000u);
  ASSERT_EQ(back.samples.size(), ours.samples.size());
  EXPECT_LE(max_difference(back.samples, 0, ours.samples, 0), 1.0 / 32768);
}

// Chained files: each link plays in turn, the decoder opened anew at its header, under new serial
// numbers as opusdec plays them, and under one serial reused to the same samples (opusdec plays
// that as one stream with a hole, and agrees once its decoder has settled into the second link);
// a link of another channel count ends the output before it.
TEST_F(OggRoad, ChainedLinksPlayOneAfterAnother) {
  if (!test_support::tool_available("opusdec")) GTEST_SKIP() << "opusdec is not installed";
  ASSERT_FALSE(sox_wav(dir + "/second.wav", 48000, 2, 1.5, "sine 900 sine 300-3000 vol 0.5").empty());
  ASSERT_FALSE(sox_wav(dir + "/mono.wav", 48000, 1, 0.5, "sine 440 vol 0.5").empty());
  const auto opus = [&](const std::string& wav, int serial, const std::string& out) {
    return encode("opusenc --quiet --serial " + std::to_string(serial), "", dir + "/" + wav, dir + "/" + out);
  };
  ASSERT_TRUE(opus("stereo.wav", 11, "a.opus"));
  ASSERT_TRUE(opus("second.wav", 22, "b.opus"));
  ASSERT_TRUE(opus("second.wav", 11, "b_same_serial.opus"));
  ASSERT_TRUE(opus("mono.wav", 33, "mono.opus"));
  const auto chain = [&](const std::string& first, const std::string& second, const std::string& out) {
    std::vector<uint8_t> bytes = test_support::read_file(dir + "/" + first);
    const std::vector<uint8_t> more = test_support::read_file(dir + "/" + second);
    bytes.insert(bytes.end(), more.begin(), more.end());
    return test_support::write_file(dir + "/" + out, bytes);
  };
  ASSERT_TRUE(chain("a.opus", "b.opus", "two_serials.opus"));
  ASSERT_TRUE(chain("a.opus", "b_same_serial.opus", "one_serial.opus"));
  ASSERT_TRUE(chain("a.opus", "mono.opus", "other_count.opus"));

  const decoded first = zhost_decode(dir + "/a.opus", dir + "/a.wav");
  const decoded second = zhost_decode(dir + "/b.opus", dir + "/b.wav");
  const decoded two = zhost_decode(dir + "/two_serials.opus", dir + "/two.wav");
  ASSERT_EQ(two.status, 0) << two.output;
  ASSERT_NO_FATAL_FAILURE(expect_as_opusdec(two, dir + "/two_serials.opus", dir + "/peer.wav", 1e-6));
  EXPECT_EQ(two.samples.size(), first.samples.size() + second.samples.size());

  const decoded one = zhost_decode(dir + "/one_serial.opus", dir + "/one.wav");
  ASSERT_EQ(one.status, 0) << one.output;
  EXPECT_EQ(one.samples, two.samples);
  // opusdec goes on with the first link's decoder there, which settles within a third of a second.
  const decoded peer_one = opusdec(dir + "/one_serial.opus", dir + "/peer_one.wav");
  ASSERT_EQ(peer_one.status, 0);
  ASSERT_EQ(one.samples.size(), peer_one.samples.size());
  const size_t settled = first.samples.size() + 48000 / 2 * 2;
  EXPECT_LE(max_difference(one.samples, settled, peer_one.samples, settled), 1e-6);
  EXPECT_LE(max_difference(std::vector<float>(one.samples.begin(), one.samples.begin() + long(first.samples.size())), 0,
                           peer_one.samples, 0),
            1e-6);

  const decoded other = zhost_decode(dir + "/other_count.opus", dir + "/other.wav");
  EXPECT_EQ(other.status, 1);
  EXPECT_TRUE(has_line(other, "link 2 of the Ogg chain has 1 channel at 48000 Hz, the first 2 channels at 48000 Hz: "
                              "the output ends before it")) << other.output;
  EXPECT_EQ(other.samples, first.samples);
}

// Pages of a stream that no beginning page announced (its first page lost) are skipped with a line.
TEST_F(OggRoad, PagesOfAnUnannouncedStreamAreSkippedWithALine) {
  ASSERT_TRUE(encode("opusenc --quiet --serial 7", "", dir + "/voice.wav", dir + "/other.opus"));
  std::vector<uint8_t> bytes = test_support::read_file(dir + "/music.opus");
  std::vector<uint8_t> other = test_support::read_file(dir + "/other.opus");
  // Without its first page (27 header bytes, the segment table and the segments).
  size_t first_page = 27 + other.at(26);
  for (size_t i = 0; i < other.at(26); ++i) first_page += other.at(27 + i);
  bytes.insert(bytes.end(), other.begin() + long(first_page), other.end());
  ASSERT_TRUE(test_support::write_file(dir + "/orphans.opus", bytes));
  const decoded whole = zhost_decode(dir + "/music.opus", dir + "/whole.wav");
  const decoded orphans = zhost_decode(dir + "/orphans.opus", dir + "/orphans.wav");
  EXPECT_EQ(orphans.status, 1);
  EXPECT_TRUE(has_line(orphans, "Ogg pages of a stream that no beginning page announced are skipped")) << orphans.output;
  EXPECT_EQ(orphans.samples, whole.samples);
}

}  // namespace
