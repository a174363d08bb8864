// Edge cases of the module glue as the player meets them: leading ID3v2 tags fed in small
// blocks, the search limit, warm-up after a seek, pass-through, two interleaved streams, and the
// bit rate reported from a VBR header.
#include <gtest/gtest.h>

#include <cstring>

#include "harness/decode_file.h"
#include "harness/mpeg_frames.h"
#include "harness/peer_tools.h"
#include "harness/plugin_player.h"

namespace {

using namespace mpeg_test;

// One encoded test file. The offsets in frames index into bytes, counted from the start of the
// file, so a leading tag is included in them. When the encoder failed, all three members are
// empty.
struct encoded {
  std::string path;
  std::vector<uint8_t> bytes;
  std::vector<frame_info> frames;
};

// Synthesises a WAV, encodes it and then lists the frames that follow any leading ID3v2 tag. The
// arguments go to the encoder unchanged, so a caller decides there whether lame writes a tag
// frame, which then counts as frames[0].
encoded make_stream(const std::string& name, const std::string& args, uint32_t rate = 44100, double seconds = 1.5,
                    bool layer2 = false) {
  encoded e;
  const std::string dir = work_dir("edge_" + name);
  signal_spec spec;
  spec.sample_rate = rate;
  // With the defaults this is 44100 x 1.5 = 66150 sample frames.
  spec.frames = static_cast<uint32_t>(rate * seconds);
  const std::string wav = make_wav(dir + "/source.wav", spec);
  e.path = layer2 ? twolame_encode(wav, dir + "/stream.mp2", args) : lame_encode(wav, dir + "/stream.mp3", args);
  // A failed encode returns early with no bytes and no frames, so a caller's check on the path or
  // the frame count stops the test.
  if (e.path.empty()) return e;
  e.bytes = read_file(e.path);
  e.frames = walk_frames(e.bytes, id3v2_total_size(e.bytes));
  return e;
}

// Builds an ID3v2.4 tag of exactly total_bytes, its 10-byte header included. total_bytes must be
// at least 103, because bytes 100 to 102 are written below.
std::vector<uint8_t> id3v2_tag(uint32_t total_bytes) {
  // The size field leaves out the header and holds 7 bits per byte. For a 2048-byte tag it is 2038
  // = 15 x 128 + 118, stored as 0, 0, 0x0F, 0x76.
  const uint32_t size = total_bytes - 10;
  std::vector<uint8_t> tag(total_bytes, 0);
  const uint8_t header[10] = {'I', 'D', '3', 4, 0, 0, static_cast<uint8_t>((size >> 21) & 0x7F),
                              static_cast<uint8_t>((size >> 14) & 0x7F), static_cast<uint8_t>((size >> 7) & 0x7F),
                              static_cast<uint8_t>(size & 0x7F)};
  std::memcpy(tag.data(), header, sizeof header);
  // Frame-like bytes inside the tag must not be taken for audio.
  tag[100] = 0xFF;
  // Together with the next byte this reads as MPEG-1 Layer III without CRC, 128 kbit/s at 44100
  // Hz. That is the format of the real stream behind the tag, so the format alone does not give
  // the decoy away.
  tag[101] = 0xFB;
  tag[102] = 0x90;
  return tag;
}

// dir_of is the path of an existing file, not a directory: the new file is placed beside it.
std::string save(const std::string& dir_of, const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = std::filesystem::path(dir_of).parent_path().string() + "/" + name;
  write_file(path, bytes);
  return path;
}

TEST(Id3v2Tags, SmallBlocksAndConsecutiveTagsGiveTheUntaggedSamples) {
  REQUIRE_TOOL("lame");
  const encoded e = make_stream("id3", "-t -b 128");
  ASSERT_GT(e.frames.size(), 10u);
  const decoded_file plain = decode_file(e.path);
  ASSERT_TRUE(plain.ok) << plain.via;
  ASSERT_FALSE(plain.samples.empty());

  // Two tags back to back, 2048 + 300 = 2348 bytes, so the end of one tag must lead to another tag
  // check and not straight to the frame search.
  std::vector<uint8_t> tagged = id3v2_tag(2048);
  const std::vector<uint8_t> second = id3v2_tag(300);
  tagged.insert(tagged.end(), second.begin(), second.end());
  tagged.insert(tagged.end(), e.bytes.begin(), e.bytes.end());
  const std::string path = save(e.path, "tagged.mp3", tagged);
  // Blocks of 7 bytes split even the 10-byte tag header. Blocks of 1000 put the end of the first
  // tag and the whole second tag in the third block. A block of 4096 holds both tags and the first
  // audio.
  for (size_t block : {7, 1000, 4096}) {
    const decoded_file d = decode_file(path, decode_options{1, block, false, -1});
    ASSERT_TRUE(d.ok) << d.via << " block " << block;
    EXPECT_TRUE(d.samples == plain.samples) << "block " << block;
  }
}

TEST(Id3v2Tags, TheFirstFrameWaitsWhileATagIsSkipped) {
  REQUIRE_PLUGIN();
  REQUIRE_TOOL("lame");
  const encoded e = make_stream("id3_calls", "-t -b 128");
  std::vector<uint8_t> tagged = id3v2_tag(2048);
  tagged.insert(tagged.end(), e.bytes.begin(), e.bytes.end());
  player_options o;
  o.block_bytes = 1000;
  player_stream p(o);
  ASSERT_EQ(p.open(), 0);
  auto& table = p.table();
  size_t offset = 0;
  int32_t results[3];
  // The module is called by hand here, so that each call's result shows. The first two blocks lie
  // wholly inside the 2048-byte tag; the third holds its last 48 bytes and 952 bytes of audio.
  for (int call = 0; call < 3; ++call) {
    p.stream().buffer = tagged.data() + offset;
    p.stream().buffer_fill = 1000;
    // Cleared before the call because offset grows by this value, and the next block starts where
    // this call stopped reading.
    p.stream().bytes_used = 0;
    results[call] = table.dec_first_frame(&p.audio(), &p.stream());
    offset += p.stream().bytes_used;
  }
  EXPECT_EQ(results[0], MODULE_ERR_NO_DATA);
  EXPECT_EQ(results[1], MODULE_ERR_NO_DATA);
  EXPECT_EQ(offset, 3000u) << "the third call took its block, skipped the rest of the tag and searched on";
  // The tag's size ends in byte 9, the one left out here, so the length to skip is not known yet
  // and the module has to ask for more data.
  const std::vector<uint8_t> only_tag_start(tagged.begin(), tagged.begin() + 9);  // fewer than 10 bytes
  player_stream q;
  ASSERT_EQ(q.open(), 0);
  EXPECT_EQ(q.first_frame(only_tag_start), MODULE_ERR_NO_DATA);
}

TEST(FrameSearch, GivesUpAfter14336BytesWithoutAHeader) {
  REQUIRE_PLUGIN();
  // The two lengths lie on either side of the limit: 15000 is 664 bytes past it and 14000 is 336
  // bytes short. Below the limit the answer is a request for more data, not an error.
  for (const auto& [bytes, expected] : {std::pair{15000u, MODULE_ERR_STREAM}, std::pair{14000u, MODULE_ERR_NO_DATA}}) {
    player_options o;
    o.block_bytes = 0;  // all at once
    player_stream p(o);
    ASSERT_EQ(p.open(), 0);
    // Zeros contain no 0xFF, so no position can pass for a frame sync.
    const std::vector<uint8_t> zeros(bytes, 0);
    EXPECT_EQ(p.first_frame(zeros), expected) << bytes << " zero bytes";
  }
}

// silent_frames includes the frame that is only verified, so output starts at frame k +
// silent_frames, where k is the frame the seek lands on.
struct seek_case {
  const char* args;
  size_t silent_frames;  // frames found after the seek before output starts
};

TEST(Seeking, OutputResumesAfterVerificationAndWarmUp) {
  REQUIRE_PLUGIN();
  REQUIRE_TOOL("lame");
  // 128 kbit/s: the first frame found is verified, the second warms up; at 96 kbit/s or less
  // one more is silent. No reservoir, no tag: every frame stands alone.
  for (const seek_case& c : {seek_case{"-t --nores -b 128", 2}, seek_case{"-t --nores -b 96", 3}}) {
    const encoded e = make_stream(std::string("seek") + c.args[13], c.args);
    ASSERT_GT(e.frames.size(), 20u);
    player_stream whole;
    whole.open();
    const std::vector<float> full = whole.play(e.bytes);
    // There is no tag frame to drop and no trimming, so each frame gives 1152 samples in two
    // channels. The index arithmetic below depends on this.
    ASSERT_EQ(full.size(), e.frames.size() * 1152 * 2);
    const size_t k = 10;
    player_stream p;
    p.open();
    ASSERT_EQ(p.first_frame(e.bytes), 0);
    // The seek lands exactly on the header of frame 10, so that is the frame the search verifies.
    p.seek(e.bytes, e.frames[k].offset, 0);
    std::vector<float> out;
    p.decode_to_end(&out);
    // At 128 kbit/s this is (10 + 2) x 2304 = 27648, and at 96 kbit/s (10 + 3) x 2304 = 29952.
    const size_t from = (k + c.silent_frames) * 1152 * 2;
    ASSERT_EQ(out.size(), full.size() - from) << c.args;
    // Warm-up frames are decoded but not synthesised, so the first output frame still meets the
    // synthesis history from before the seek; from the next frame on the samples are exact.
    const long frame = 1152 * 2;
    // This form of std::equal does not check the end of full; the size check above ensures that
    // enough samples are there.
    EXPECT_TRUE(std::equal(out.begin() + frame, out.end(), full.begin() + static_cast<long>(from) + frame)) << c.args;
  }
}

TEST(Seeking, ThroughTheStandInFromAMillisecondPosition) {
  REQUIRE_TOOL("lame");
  const encoded e = make_stream("seek_ms", "-t --nores -b 128");
  const decoded_file full = decode_file(e.path);
  const decoded_file sought = decode_file(e.path, decode_options{1, 0, false, 500});
  ASSERT_TRUE(full.ok && sought.ok) << sought.via;
  // 500 ms at 128 kbit/s is byte 8000: the search takes the next frame, verifies it, warms up
  // with the one after, and outputs from the third.
  size_t k = 0;
  while (k < e.frames.size() && e.frames[k].offset < 8000) ++k;
  // Frames average about 418 bytes here, so frame 19 starts near byte 7941 and frame 20 is the
  // first at or after 8000. Output then starts at frame 22, sample 22 x 2304 = 50688.
  const size_t from = (k + 2) * 1152 * 2;
  ASSERT_EQ(sought.samples.size(), full.samples.size() - from);
  const long frame = 1152 * 2;  // the first output frame meets stale synthesis history (above)
  EXPECT_TRUE(std::equal(sought.samples.begin() + frame, sought.samples.end(),
                         full.samples.begin() + static_cast<long>(from) + frame));
}

TEST(PassThrough, DeliversEveryFrameUnchanged) {
  REQUIRE_PLUGIN();
  REQUIRE_TOOL("lame");
  REQUIRE_TOOL("twolame");
  for (const encoded& e : {make_stream("pass_mp3", "-V 2"), make_stream("pass_mp2", "-b 160", 48000, 1.0, true)}) {
    ASSERT_GT(e.frames.size(), 5u);
    player_options o;
    o.codec_id = codec_for(e.path);
    o.passthrough = true;
    player_stream p(o);
    ASSERT_EQ(p.open(), 0);
    // The flag is checked right after open, before the module has been given any data.
    EXPECT_TRUE(p.audio().decoder_flags & DECODER_FLAG_PASSTHROUGH);
    ASSERT_EQ(p.first_frame(e.bytes), 0);
    // first_frame has already read into the stream. Restarting behind any leading tag makes the
    // first frame part of the delivery again.
    p.restart(e.bytes, id3v2_total_size(e.bytes));
    std::vector<std::vector<uint8_t>> frames;
    p.decode_to_end(nullptr, &frames);
    // The VBR file's first frame carries the Xing header instead of music. It is counted too, so
    // pass-through must hand it on.
    ASSERT_EQ(frames.size(), e.frames.size()) << e.path;
    for (size_t i = 0; i < frames.size(); ++i) {
      const auto begin = e.bytes.begin() + static_cast<long>(e.frames[i].offset);
      // With both end iterators given, a frame of the wrong length fails as well as one with wrong
      // bytes.
      ASSERT_TRUE(std::equal(frames[i].begin(), frames[i].end(), begin, begin + static_cast<long>(e.frames[i].length)))
          << "frame " << i << " of " << e.path;
    }
    // The stand-in writes the same bytes.
    const decoded_file z = decode_file(e.path, decode_options{1, 0, true, -1});
    ASSERT_TRUE(z.ok) << z.via;
    // The expected output is one unbroken run from the first frame's header to the last frame's
    // end, without a leading tag or anything after the last frame.
    const size_t start = e.frames.front().offset, end = e.frames.back().offset + e.frames.back().length;
    EXPECT_TRUE(z.raw == std::vector<uint8_t>(e.bytes.begin() + static_cast<long>(start), e.bytes.begin() + static_cast<long>(end)));
  }
}

TEST(Interleaving, TwoStreamsDecodedCallByCallMatchTheirSoloDecodes) {
  REQUIRE_PLUGIN();
  REQUIRE_TOOL("lame");
  REQUIRE_TOOL("twolame");
  const encoded a = make_stream("inter_mp3", "-V 2 -m j");
  const encoded b = make_stream("inter_mp2", "-b 64 -m j", 24000, 1.0, true);
  ASSERT_FALSE(a.path.empty() || b.path.empty());
  // The solo decodes come first and use their own player objects, so they give a reference to
  // compare the alternating calls with.
  player_stream solo_a, solo_b(player_options{0x50});
  solo_a.open();
  solo_b.open();
  const std::vector<float> expect_a = solo_a.play(a.bytes), expect_b = solo_b.play(b.bytes);

  player_stream pa, pb(player_options{0x50});
  ASSERT_EQ(pa.open(), 0);
  ASSERT_EQ(pb.open(), 0);
  ASSERT_EQ(pa.first_frame(a.bytes), 0);
  ASSERT_EQ(pb.first_frame(b.bytes), 0);
  pa.restart(a.bytes, 0);
  pb.restart(b.bytes, 0);
  std::vector<float> out_a, out_b;
  // The guard bounds the loop: if a stream does not reach its expected length, the comparisons
  // below fail instead of the test hanging.
  for (int guard = 0; guard < 100000; ++guard) {
    // MODULE_ERR_NO_DATA alone does not count as the end; the expected number of samples must also
    // be there. The step stands on the left of &&, so both streams are called on every pass, even
    // when one has finished.
    const bool a_done = pa.decode_step(&out_a) == MODULE_ERR_NO_DATA && out_a.size() >= expect_a.size();
    const bool b_done = pb.decode_step(&out_b) == MODULE_ERR_NO_DATA && out_b.size() >= expect_b.size();
    if (a_done && b_done) break;
  }
  EXPECT_TRUE(out_a == expect_a);
  EXPECT_TRUE(out_b == expect_b);

  // The stand-in decodes INPUT -o OUT pairs one after the other, each as it decodes alone.
  if (zhost_ready()) {
    const std::string oa = a.path + ".pair.wav", ob = b.path + ".pair.wav";
    ASSERT_EQ(run_command(quoted(zhost_path()) + " decode " + quoted(a.path) + " -o " + quoted(oa) + " " +
                          quoted(b.path) + " -o " + quoted(ob)),
              0);
    auto wa = read_wav(oa), wb = read_wav(ob);
    ASSERT_TRUE(wa && wb);
    // The WAV samples are scaled to full scale 1.0 and the plug-in's to 32768. Multiplying by a
    // power of two does not round, so the exact comparison still holds.
    for (float& x : wa->samples) x *= 32768.0f;
    for (float& x : wb->samples) x *= 32768.0f;
    EXPECT_TRUE(wa->samples == expect_a);
    EXPECT_TRUE(wb->samples == expect_b);
  }
}

TEST(Layer2Channels, OneChannelModesGiveTheFirstChannel) {
  // Layer II has no mono mix: channel modes 0 and 2 both give the first channel of mode 1.
  REQUIRE_TOOL("twolame");
  // Joint stereo and dual channel. In joint stereo the upper subbands can share one set of samples
  // between the channels, so a one-channel decode must still read them correctly.
  for (const char* args : {"-b 192 -m j", "-b 160 -m d"}) {
    const encoded e = make_stream(std::string("l2_modes_") + args[9], args, 48000, 1.0, true);
    const decoded_file all = decode_file(e.path);
    ASSERT_TRUE(all.ok) << all.via;
    ASSERT_EQ(all.channels, 2u);
    std::vector<float> first;
    // The samples are interleaved, so the even indices are the first channel.
    for (size_t i = 0; i < all.samples.size(); i += 2) first.push_back(all.samples[i]);
    for (int mode : {0, 2}) {
      const decoded_file one = decode_file(e.path, decode_options{mode, 0, false, -1});
      ASSERT_TRUE(one.ok) << one.via;
      EXPECT_EQ(one.channels, 1u);
      EXPECT_TRUE(one.samples == first) << args << ", channel mode " << mode;
    }
  }
}

TEST(VbrHeader, BitRateFromTheCountsOrTheFrame) {
  REQUIRE_PLUGIN();
  REQUIRE_TOOL("lame");
  encoded vbr = make_stream("xing", "-V 2");
  ASSERT_GT(vbr.frames.size(), 3u);
  const size_t tag = vbr.frames[0].offset + vbr_tag_offset(vbr.frames[0]);
  ASSERT_EQ(std::memcmp(&vbr.bytes[tag], "Xing", 4), 0);
  // The flags are a big-endian word at tag + 4, so their low bits are in byte 7. With both bits
  // set, the frame count is at tag + 8 and the byte count at tag + 12, where the next lines
  // overwrite them.
  ASSERT_EQ(vbr.bytes[tag + 7] & 3, 3) << "frame and byte counts present";
  const uint8_t counts[8] = {0, 0, 0x03, 0xE8, 0x00, 0x07, 0xA1, 0x20};  // 1000 frames, 500000 bytes
  // The made-up counts give 153 kbit/s, which is not a rate a Layer III frame header can state, so
  // the reported value can only come from these counts.
  std::memcpy(&vbr.bytes[tag + 8], counts, 8);
  player_stream p;
  p.open();
  ASSERT_EQ(p.first_frame(vbr.bytes), 0);
  // 1000 x 1152 / 44100 = 26.12245 s; (500000 / 26.12245 x 8 + 500) / 1000 = 153.6
  EXPECT_EQ(p.audio().bitrate_kbps, 153u);

  // Without -t, lame starts a constant-rate file with a frame that holds an Info header in the
  // place of Xing.
  const encoded cbr = make_stream("info", "-b 128");
  player_stream q;
  q.open();
  ASSERT_EQ(q.first_frame(cbr.bytes), 0);
  EXPECT_EQ(q.audio().bitrate_kbps, 128u) << "an Info header reports the frame's own rate";
}

}  // namespace
