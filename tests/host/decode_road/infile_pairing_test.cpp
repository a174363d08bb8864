// An infile module that hands a stream, paired with a decoder module the way the player pairs
// them: one stream_record shared by both, in_read refilling it only once the decoder emptied it,
// seeks and restarts through in_seek and dec_clear with the record emptied, the end when both
// give no data. A scripted infile over a real file and a scripted decoder log what they see.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "decode_road/decoder_stream.h"
#include "decode_road/infile_stream.h"
#include "support/shell_files.h"

namespace {

namespace fs = std::filesystem;
using namespace zhost;

constexpr uint32_t scripted_codec = 0xC0DE;

struct script {
  std::vector<std::string> events;
  uint32_t decoder_takes = 0xFFFFFFFF;  // the most bytes one decoder call takes
  bool overfill = false;                // in_read claims one byte more than buffer_size
  uint32_t kbps = 8;                    // 1 byte per ms
} scripted;

int32_t infile_open(const filecb_table* files, filecb_handle handle, const char* name, infile_info* info, uint32_t) {
  if (files->filecb_open(handle, name, FILECB_OPEN_MODE, 0) == 0) return MODULE_ERR_OPEN;
  info->file_size = files->filecb_length(handle);
  info->stream->stream_flags |= 0x03;
  info->stream->codec_id = scripted_codec;
  return MODULE_OK;
}
void infile_close(const filecb_table* files, filecb_handle handle, infile_info*) {
  scripted.events.push_back("in_close");
  files->filecb_close(handle);
}
int32_t infile_read(const filecb_table* files, filecb_handle handle, infile_info* info) {
  stream_record& stream = *info->stream;
  if (stream.buffer_fill != 0) return MODULE_OK;
  const int32_t got = files->filecb_read(handle, stream.buffer, stream.buffer_size);
  if (got <= 0) return MODULE_ERR_NO_DATA;
  stream.buffer_fill = uint32_t(got) + (scripted.overfill ? 1 : 0);
  return MODULE_OK;
}
int32_t infile_seek(const filecb_table* files, filecb_handle handle, infile_info* info, int32_t frame) {
  scripted.events.push_back("in_seek " + std::to_string(frame) + "/" + std::to_string(info->total_frames));
  files->filecb_seek(handle, int32_t(int64_t(info->file_size) * frame / info->total_frames), 0);
  return frame;
}
const infile_module_table infile_table = {
    0, nullptr, nullptr, infile_open, infile_close, infile_read, infile_seek, nullptr, nullptr, nullptr, nullptr,
    {"XYZ", nullptr},
};

// The decoder takes what it is offered (up to decoder_takes) and gives each byte as a sample.
uint32_t take(stream_record* stream) {
  stream->bytes_used = std::min(stream->buffer_fill, scripted.decoder_takes);
  return stream->bytes_used;
}
int32_t decoder_open(audio_record* audio, stream_record* stream) {
  scripted.events.push_back("dec_open flags " + std::to_string(stream->stream_flags) + " codec " +
                            std::to_string(stream->codec_id));
  audio->bits_per_sample = 1;
  audio->channels = audio->out_channels = 1;
  audio->sample_rate = 1000;
  audio->decoder_flags |= DECODER_FLAG_OPEN;
  return MODULE_OK;
}
void decoder_close(audio_record*) { scripted.events.push_back("dec_close"); }
int32_t decoder_first_frame(audio_record* audio, stream_record* stream) {
  take(stream);
  audio->bitrate_kbps = scripted.kbps;
  return MODULE_OK;
}
int32_t decoder_decode(audio_record* audio, stream_record* stream) {
  const uint32_t taken = take(stream);
  auto* out = static_cast<float*>(audio->pcm_buffer);
  for (uint32_t i = 0; i < taken; ++i) out[audio->pcm_count++] = float(stream->buffer[i] - '0');
  return taken ? MODULE_OK : MODULE_ERR_NO_DATA;
}
void decoder_clear(audio_record*, uint32_t flags) { scripted.events.push_back("dec_clear " + std::to_string(flags)); }
const decoder_module_table decoder_table = {
    nullptr, nullptr, nullptr, nullptr, decoder_open, decoder_close, nullptr, decoder_first_frame, decoder_decode,
    decoder_clear, nullptr, nullptr, 0, 64, {{scripted_codec, "TST"}, {0, nullptr}, {0, nullptr}, {0, nullptr}},
};

class InfilePairing : public ::testing::Test {
 protected:
  void SetUp() override {
    scripted = script{};
    directory = fs::temp_directory_path() / ("zhost_pairing_" + std::to_string(::getpid()));
    fs::create_directories(directory);
    path = (directory / "film.xyz").string();
    test_support::write_file(path, {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'});
  }
  void TearDown() override { fs::remove_all(directory); }

  // The infile opened, then its stream through the decoder with a player's buffer of 4 bytes.
  std::unique_ptr<decoder_stream> paired() {
    auto infile = std::make_unique<infile_stream>(infile_table, path);
    EXPECT_EQ(infile->open(), MODULE_OK);
    EXPECT_TRUE(infile->hands_stream());
    decoder_settings settings;
    settings.codec_id = scripted_codec;
    settings.block_bytes = 4;
    auto stream = std::make_unique<decoder_stream>(decoder_table, std::move(infile), settings);
    EXPECT_EQ(stream->open(), MODULE_OK);
    return stream;
  }
  // dec_decode until the end, the samples as the digits they were.
  static std::string decode_to_end(decoder_stream& stream) {
    std::string digits;
    std::vector<float> samples;
    for (decode_step step = stream.decode();; step = stream.decode()) {
      stream.unit_samples(step, samples);
      for (float s : samples) digits += char('0' + int(s));
      if (step.end) return digits;
    }
  }

  fs::path directory;
  std::string path;
};

TEST_F(InfilePairing, TheDecoderReadsTheRecordThatInOpenMarkedAndTheRestartGoesBackToTheStart) {
  for (const uint32_t takes : {4u, 3u}) {  // all of each refill, or a part that is offered again
    SCOPED_TRACE(takes);
    scripted = script{};
    scripted.decoder_takes = takes;
    std::unique_ptr<decoder_stream> stream = paired();
    ASSERT_EQ(stream->first_frame(), MODULE_OK);
    stream->restart();
    EXPECT_EQ(decode_to_end(*stream), "0123456789");
    EXPECT_TRUE(stream->finished());
    stream->close();
    EXPECT_TRUE(stream->faults().empty()) << stream->faults().front();
    EXPECT_EQ(scripted.events, (std::vector<std::string>{"dec_open flags 3 codec 49374", "in_seek 0/10", "dec_clear 2",
                                                         "dec_close", "in_close"}));
  }
}

TEST_F(InfilePairing, ASeekIsInSeekAtThePlayTimeOfTheBitRateThenAPlainClear) {
  std::unique_ptr<decoder_stream> stream = paired();
  ASSERT_EQ(stream->first_frame(), MODULE_OK);
  ASSERT_TRUE(stream->seek_to_ms(6));
  EXPECT_EQ(decode_to_end(*stream), "6789");
  EXPECT_EQ(scripted.events[1], "in_seek 6/10") << "10 bytes at 8 kbit/s play 10 ms";
  EXPECT_EQ(scripted.events[2], "dec_clear 0");

  scripted.kbps = 0;
  std::unique_ptr<decoder_stream> unknown = paired();
  ASSERT_EQ(unknown->first_frame(), MODULE_OK);
  EXPECT_FALSE(unknown->seek_to_ms(6)) << "no bit rate, no play time to scale the position by";
}

TEST_F(InfilePairing, AnInReadBeyondTheBufferIsAFault) {
  scripted.overfill = true;
  std::unique_ptr<decoder_stream> stream = paired();
  ASSERT_EQ(stream->first_frame(), MODULE_OK);
  ASSERT_FALSE(stream->faults().empty());
  EXPECT_EQ(stream->faults()[0], "in_read filled 5 bytes into a buffer of 4");
}

}  // namespace
