// The driver with the real MPEG decoder plug-in, on files lame makes here: what the player
// does around the module (the tag skip before the restart, the input block size, two streams
// at once) must not change a single sample.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "decode_road/decoder_stream.h"
#include "host/fake_stream.h"
#include "loader/plugin_library.h"

namespace {

namespace fs = std::filesystem;
using namespace zhost;

// Decodes one generated MP3 in several ways and demands exactly equal floats each time. SetUp
// loads the plug-in and has sox and lame make the file; make() then brings a stream to the point
// where decoding starts, and step() takes one decode call from it. decode() repeats step() to the
// end for a single stream, while the test itself alternates step() between two.
class RealDecoder : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string plugin = std::string(ZINTARO_PLUGIN_DIR) + "/dec_mpegaudio.so";
    if (!fs::exists(plugin)) GTEST_SKIP() << "dec_mpegaudio is not built";
    std::string error;
    library = plugin_library::load(plugin, &error);
    ASSERT_TRUE(library) << error;
    table = library->find_decoder(0x55);
    ASSERT_NE(table, nullptr);
    directory = fs::temp_directory_path() / ("zhost_real_" + std::to_string(::getpid()));
    fs::create_directories(directory);
    const std::string wav = (directory / "in.wav").string(), mp3 = (directory / "in.mp3").string();
    // Two sine sources for two channels give left and right different signals, so swapped or
    // merged channels would change the samples.
    const std::string make = "sox -D -n -r 44100 -c 2 -b 16 " + wav + " synth 1.5 sine 300-3000 sine 440 vol 0.7 && " +
                             "lame --quiet -V 4 " + wav + " " + mp3;
    ASSERT_EQ(std::system(make.c_str()), 0);
    std::ifstream in(mp3, std::ios::binary);
    plain.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void TearDown() override {
    // TearDown also runs after a skip or a failed load, when directory has not been set yet.
    if (!directory.empty()) fs::remove_all(directory);
  }

  std::unique_ptr<decoder_stream> make(const std::vector<uint8_t>& bytes, uint32_t block) {
    decoder_settings settings;
    settings.codec_id = 0x55;
    settings.block_bytes = block;
    auto stream = std::make_unique<decoder_stream>(*table, bytes, settings, library.get());
    EXPECT_EQ(stream->open(), MODULE_OK);
    EXPECT_EQ(stream->first_frame(), MODULE_OK);
    // The search for the first frame has consumed input; without the restart decoding would not
    // begin at the start of the audio.
    stream->restart();
    return stream;
  }

  static void step(decoder_stream& stream, std::vector<float>& out) {
    std::vector<float> part;
    stream.unit_samples(stream.decode(), part);
    out.insert(out.end(), part.begin(), part.end());
  }

  std::vector<float> decode(const std::vector<uint8_t>& bytes, uint32_t block) {
    auto stream = make(bytes, block);
    std::vector<float> out;
    while (!stream->finished()) step(*stream, out);
    EXPECT_TRUE(stream->faults().empty());
    return out;
  }

  // Streams use the plug-in through table and this pointer. They are local to a test, so they are
  // gone before the fixture unloads it.
  std::unique_ptr<plugin_library> library;
  const decoder_module_table* table = nullptr;
  fs::path directory;
  std::vector<uint8_t> plain;
};

TEST_F(RealDecoder, TagsBlocksAndInterleavingChangeNoSample) {
  const std::vector<float> reference = decode(plain, 4096);
  // 1.5 s at 44100 Hz is 66150 samples for each of 2 channels, 132300 floats in all. Encoder delay
  // or padding left in would make it longer.
  ASSERT_EQ(reference.size(), 2u * 66150u);  // the gapless length of 1.5 s

  std::vector<uint8_t> tagged;
  fake::add_id3v2(tagged, 2038);  // a 2048-byte tag, then a second one
  fake::add_id3v2(tagged, 100);
  tagged.insert(tagged.end(), plain.begin(), plain.end());
  // The tags take 2048 and 110 bytes, so audio starts at byte 2158: the first two blocks of 1000
  // hold nothing but tag, and the third holds the end of both tags and the first audio.
  EXPECT_EQ(decode(tagged, 1000), reference);
  EXPECT_EQ(decode(plain, 100), reference);
  EXPECT_EQ(decode(plain, static_cast<uint32_t>(plain.size())), reference);

  auto first = make(plain, 700);
  // Different block sizes and a tagged copy keep the two streams out of step, so state shared
  // between them would show up as a changed sample.
  auto second = make(tagged, 333);
  std::vector<float> a, b;
  while (!first->finished() || !second->finished()) {
    if (!first->finished()) step(*first, a);
    if (!second->finished()) step(*second, b);
  }
  EXPECT_EQ(a, reference);
  EXPECT_EQ(b, reference);
}

}  // namespace
