// Gapless playback through the plug-in: the encoder delay and padding of a byte-patched LAME
// tag are trimmed exactly, together with the layer III decoder's own delay of 529 samples,
// whatever block size the player feeds and whatever follows the last frame, and the carry-over
// joins two halves of one encoding into exactly the samples of the whole.
#include <gtest/gtest.h>

#include <ostream>

#include "harness/decode_file.h"
#include "harness/mpeg_frames.h"
#include "harness/peer_tools.h"
#include "harness/plugin_player.h"

namespace {

using namespace mpeg_test;

constexpr uint8_t nogap_follows = 0x40, nogap_continues = 0x80;
constexpr int decoder_delay = 529;  // layer III: output lags input by 528 + 1 samples

// Samples per channel that the decoder cuts for a tag's delay and padding (0: nothing).
int start_cut(int delay) { return delay > 0 ? delay + decoder_delay : 0; }
int end_cut(int padding) { return padding > decoder_delay ? padding - decoder_delay : 0; }

struct lame_file {
  std::vector<uint8_t> bytes;
  std::vector<frame_info> frames;  // frames[0] is the Info frame
  lame_tag_fields tag;
  uint32_t channels = 2;
  uint32_t source_frames = 0;
  std::string dir;  // where its files are
};

// `lame --nores` (no reservoir: frames decode on their own) of a chirp of `seconds`.
lame_file encode(const std::string& name, uint32_t rate, double seconds, const std::string& args = "--nores -b 128") {
  lame_file f;
  if (!tool_available("lame")) return f;
  const std::string dir = work_dir("gapless_" + name);
  f.dir = dir;
  signal_spec spec;
  spec.sample_rate = rate;
  spec.frames = static_cast<uint32_t>(rate * seconds);
  f.source_frames = spec.frames;
  const std::string mp3 = lame_encode(make_wav(dir + "/source.wav", spec), dir + "/stream.mp3", args);
  if (mp3.empty()) return f;
  f.bytes = read_file(mp3);
  f.frames = walk_frames(f.bytes, 0);
  if (f.frames.empty()) return f;
  if (auto t = find_lame_tag(f.bytes, f.frames[0])) f.tag = *t;
  return f;
}

std::vector<uint8_t> with_tag(const lame_file& f, int delay, int padding, uint8_t set_flags = 0) {
  std::vector<uint8_t> b = f.bytes;
  patch_delay_padding(b, f.tag, delay, padding);
  b[f.tag.flags_offset] = static_cast<uint8_t>((b[f.tag.flags_offset] & 0x3F) | set_flags);
  return b;
}

// The Info frame followed by audio frames [first, last) of the file.
std::vector<uint8_t> cut(const std::vector<uint8_t>& tagged, const lame_file& f, size_t first, size_t last) {
  std::vector<uint8_t> out(tagged.begin(), tagged.begin() + static_cast<long>(f.frames[0].length));
  const size_t from = f.frames[first].offset;
  const size_t to = last < f.frames.size() ? f.frames[last].offset : f.bytes.size();
  out.insert(out.end(), tagged.begin() + static_cast<long>(from), tagged.begin() + static_cast<long>(to));
  return out;
}

std::vector<float> play(const std::vector<uint8_t>& bytes, size_t block = 4096) {
  player_options o;
  o.block_bytes = block;
  player_stream p(o);
  p.open();
  return p.play(bytes);
}

#define REQUIRE_LAME_FILE(f)                                                       \
  do {                                                                             \
    REQUIRE_PLUGIN();                                                              \
    REQUIRE_TOOL("lame");                                                          \
    ASSERT_GT((f).frames.size(), 4u);                                              \
    ASSERT_TRUE((f).tag.is_info) << "no Info frame with a LAME tag";               \
  } while (0)

struct trim_case {
  int delay, padding;
  int trimmed_delay, trimmed_padding;  // what the decoder must cut: delay + 529, padding - 529
                                       // (values above 3000 are not trimmed)
};
void PrintTo(const trim_case& c, std::ostream* os) { *os << "delay " << c.delay << " padding " << c.padding; }

class TagTrimming : public ::testing::TestWithParam<trim_case> {
 protected:
  static void SetUpTestSuite() { file = new lame_file(encode("tag_cases", 44100, 1.5)); }
  static void TearDownTestSuite() { delete file; }
  static lame_file* file;
};
lame_file* TagTrimming::file = nullptr;

TEST_P(TagTrimming, CutsExactlyTheTagsDelayAndPadding) {
  const lame_file& f = *file;
  REQUIRE_LAME_FILE(f);
  const trim_case& c = GetParam();
  const size_t ch = f.channels;
  // Every audio frame, nothing trimmed: the header frame is still not decoded.
  const std::vector<float> full = play(with_tag(f, 0, 0));
  ASSERT_EQ(full.size(), (f.frames.size() - 1) * 1152 * ch);
  const std::vector<float> out = play(with_tag(f, c.delay, c.padding));
  const size_t cut_front = static_cast<size_t>(c.trimmed_delay) * ch;
  const size_t cut_back = static_cast<size_t>(c.trimmed_padding) * ch;
  ASSERT_EQ(out.size(), full.size() - cut_front - cut_back);
  // A delay of whole frames skips them undecoded, so the first two frames decoded lack history
  // that the full decode has; from the third decoded frame on the samples are the same.
  const size_t partial = c.trimmed_delay % 1152;
  const size_t exact_from = c.trimmed_delay >= 1152 ? ((1152 - partial) % 1152 + 1152) * ch : 0;
  for (size_t i = exact_from; i < out.size(); ++i) ASSERT_EQ(out[i], full[cut_front + i]) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, TagTrimming,
                         ::testing::Values(trim_case{576, 1000, 1105, 471},   // last frame shortened
                                           trim_case{576, 2029, 1105, 1500},  // last frame dropped, one before shortened
                                           trim_case{576, 1681, 1105, 1152},  // padding of exactly one frame
                                           trim_case{623, 0, 1152, 0},        // frames 1 and 2 not output
                                           trim_case{1700, 2900, 2229, 2371}, // both ends over a frame boundary
                                           trim_case{3001, 3001, 0, 0},       // out of range: no trimming
                                           trim_case{1, 529, 530, 0},         // padding within the decoder delay
                                           trim_case{1, 1, 530, 0}));

TEST(GaplessTrimming, AudioThatFitsInOneFrameComesOutAtItsExactLength) {
  // 40 samples: after lame's 576 samples of delay and the decoder's 529 they all lie in the
  // first audio frame, which the decoder trims at both ends.
  const lame_file f = encode("one_frame", 44100, 40.0 / 44100);
  REQUIRE_PLUGIN();
  REQUIRE_TOOL("lame");
  ASSERT_EQ(f.source_frames, 40u);
  ASSERT_TRUE(f.tag.is_info);
  ASSERT_EQ(f.tag.delay, 576);
  ASSERT_GE(f.tag.padding, 1152 - 576 - 40 + decoder_delay);
  const std::vector<float> full = play(with_tag(f, 0, 0));
  const std::vector<float> out = play(f.bytes);
  ASSERT_EQ(out.size(), 40u * 2) << "the end trimming must not re-extend a start-trimmed frame";
  for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], full[(576 + decoder_delay) * 2 + i]);
}

TEST(GaplessTrimming, APlayerThatKnowsTheStreamGetsNoTrimming) {
  // stream_flags bit 0x04: the header's counts are read, its LAME tag is not.
  const lame_file f = encode("flag4", 44100, 0.5);
  REQUIRE_LAME_FILE(f);
  const std::vector<float> untrimmed = play(with_tag(f, 0, 0));
  player_stream p;
  ASSERT_EQ(p.open(), 0);
  p.stream().stream_flags = 0x04;
  ASSERT_EQ(p.first_frame(f.bytes), 0);
  p.restart(f.bytes, 0);
  std::vector<float> out;
  p.decode_to_end(&out);
  EXPECT_TRUE(out == untrimmed) << out.size() << " samples, untrimmed " << untrimmed.size();
}

struct block_case {
  const char* name;
  const char* lame_args;
  int delay, padding;           // -1: as lame wrote them
  size_t trailing_bytes = 0;    // data that is not a frame after the last one (a tag, say)
};
void PrintTo(const block_case& c, std::ostream* os) { *os << c.name; }

class BlockSizes : public ::testing::TestWithParam<block_case> {};

TEST_P(BlockSizes, GiveTheSameSamples) {
  const block_case& c = GetParam();
  lame_file f = encode(std::string("blocks_") + c.name, 44100, 1.2, c.lame_args);
  REQUIRE_PLUGIN();
  REQUIRE_TOOL("lame");
  ASSERT_GT(f.frames.size(), 3u);
  ASSERT_GT(f.tag.flags_offset, 0u);
  std::vector<uint8_t> bytes =
      with_tag(f, c.delay < 0 ? f.tag.delay : c.delay, c.padding < 0 ? f.tag.padding : c.padding);
  // Frames decoded minus what the tag's delay and padding cut (the Info frame is not audio).
  const size_t audio_frames = walk_frames(bytes, 0).size() - 1;
  const int delay = c.delay < 0 ? f.tag.delay : c.delay, padding = c.padding < 0 ? f.tag.padding : c.padding;
  const size_t expected = (audio_frames * 1152 - start_cut(delay) - end_cut(padding)) * 2;
  for (size_t i = 0; i < c.trailing_bytes; ++i) bytes.push_back(static_cast<uint8_t>('A' + i % 26));  // never a sync byte
  const std::string path = f.dir + "/patched.mp3";
  ASSERT_TRUE(write_file(path, bytes));
  const decoded_file whole = decode_file(path, decode_options{1, bytes.size(), false, -1});
  ASSERT_TRUE(whole.ok) << whole.via;
  EXPECT_EQ(whole.samples.size(), expected);
  if (c.trailing_bytes) {
    // The last frame keeps its audio, and the stand-in names what follows it in one line.
    EXPECT_TRUE(whole.samples == play(f.bytes));
    if (whole.via == "zhost") {
      const std::vector<uint8_t> text = read_file(path + ".zhost.log");
      const std::string log(text.begin(), text.end());
      EXPECT_NE(log.find(std::to_string(c.trailing_bytes) + " bytes after the last frame are not audio"),
                std::string::npos) << log;
    }
  }
  for (size_t block : {100, 417, 1000, 4096}) {
    const decoded_file part = decode_file(path, decode_options{1, block, false, -1});
    ASSERT_TRUE(part.ok) << part.via;
    ASSERT_EQ(part.samples.size(), whole.samples.size()) << "block " << block;
    EXPECT_TRUE(part.samples == whole.samples) << "block " << block;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, BlockSizes,
                         ::testing::Values(block_case{"cbr", "-b 128", -1, -1},
                                           block_case{"vbr_xing", "-V 0", -1, -1},  // frame lengths vary
                                           block_case{"delay_without_padding", "-b 128", 576, 0},
                                           block_case{"trailing_data", "-b 128", -1, -1, 20000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GaplessCarryOver, TwoHalvesOfOneEncodingGiveTheWholeFile) {
  const lame_file f = encode("carry", 44100, 2.0);
  REQUIRE_LAME_FILE(f);
  ASSERT_EQ(f.tag.delay, 576);
  const size_t split = f.frames.size() / 2;
  const std::vector<float> whole = play(f.bytes);
  ASSERT_EQ(whole.size(), static_cast<size_t>(f.source_frames) * 2);
  // The first half loses the delay and the decoder's 529 samples at its start and nothing at its
  // end: its last 529 samples are still in the filterbank history, which the second half takes
  // over, so that one trims no lag at its start and its padding less the lag at its end.
  const std::vector<uint8_t> first = cut(with_tag(f, 576, 0, nogap_follows), f, 1, split);
  const std::vector<uint8_t> second = cut(with_tag(f, 0, f.tag.padding, nogap_continues), f, split, f.frames.size());

  std::vector<float> joined = play(first);
  const std::vector<float> tail = play(second);
  joined.insert(joined.end(), tail.begin(), tail.end());
  ASSERT_EQ(joined.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) ASSERT_EQ(joined[i], whole[i]) << "sample " << i;

  // Without the carry-over the tail starts from silent history: decoding it again straight after
  // itself (nothing saved for it) shows what "nothing restored" sounds like.
  const std::vector<float> fresh = play(second);
  EXPECT_NE(fresh, tail) << "the join must depend on the carried history";

  // A stream opened in between: nothing is restored.
  play(first);
  {
    player_stream between;
    between.open();
  }
  EXPECT_EQ(play(second), fresh);

  // A continuation at another rate: nothing is restored.
  const lame_file other = encode("carry_48k", 48000, 1.0);
  ASSERT_GT(other.frames.size(), 4u);
  const std::vector<uint8_t> other_tail =
      cut(with_tag(other, 0, other.tag.padding, nogap_continues), other, other.frames.size() / 2, other.frames.size());
  const std::vector<float> other_fresh = play(other_tail);
  play(first);
  EXPECT_EQ(play(other_tail), other_fresh);
}

}  // namespace
