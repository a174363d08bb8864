/*
 * Carries compressed frames from a decoder module to a writer without making PCM of them.
 * open_compressed_input finds the decoder by the path's codec and builds a compressed_input, which
 * opens the stream with the passthrough setting and refuses a module that does not confirm it.
 * store_compressed_frames then pulls one frame at a time through read_compressed and writes it,
 * until an empty span marks the end.
 */
#include "writer_road/writer_passthrough.h"

#include <cstdio>
#include <stdexcept>

#include "decode_road/decode_run.h"
#include "decode_road/decoder_stream.h"
#include "services/file_bytes.h"

namespace zhost {

namespace {

class compressed_input : public pcm_input {
 public:
  compressed_input(const std::string& path, const module_match& decoder, uint32_t codec, std::vector<uint8_t> bytes)
      : path_(path), stream_(*decoder.table<decoder_module_table>(), std::move(bytes), settings_for(codec),
                             decoder.library) {
    // The flags tested next are the module's answer to this open, so the open must come first.
    if (const int32_t opened = stream_.open(); opened != MODULE_OK)
      throw std::runtime_error(path + ": dec_open returned " + std::to_string(opened));
    // The module answers the player's request in its flags.
    if ((stream_.audio().decoder_flags & DECODER_FLAG_PASSTHROUGH) == 0)
      throw std::runtime_error(path + ": the decoder module does not pass its frames through");
    if (const int32_t found = stream_.first_frame(); found != MODULE_OK)
      throw std::runtime_error(path + ": no decodable frame (dec_first_frame " + std::to_string(found) + ")");
    stream_.restart();
  }

  pcm_layout layout() const override {
    pcm_layout layout;
    layout.channels = stream_.output_channels();
    layout.bits = 32;
    layout.is_float = true;
    return layout;
  }
  uint32_t sample_rate() const override { return stream_.audio().sample_rate; }
  // No length is given ahead, so the entry's play time comes out as 0.
  uint64_t total_frames() const override { return 0; }
  // A PCM reader sees an input that has already ended; the frames leave through read_compressed()
  // instead.
  std::span<uint8_t> read(const pcm_layout&, std::size_t) override { return {}; }

  // Steps without bytes are skipped, since an empty span would be taken for the end. The span
  // points at the step's own data, so use it before the next call.
  std::span<const uint8_t> read_compressed() override {
    for (;;) {
      const decode_step step = stream_.decode();
      const bool usable = step.result == MODULE_OK || step.result == MODULE_ERR_NO_DATA ||
                          step.result == MODULE_ERR_NO_OUTPUT || step.result == MODULE_ERR_STREAM;
      if (!usable) throw std::runtime_error(path_ + ": dec_decode returned " + std::to_string(step.result));
      if (step.count != 0) return {static_cast<const uint8_t*>(step.data), step.count};
      if (step.end) return {};
    }
  }

  ~compressed_input() override {
    stream_.close();
    for (const std::string& fault : stream_.faults())
      std::fprintf(stderr, "zhost convert: decoder fault: %s\n", fault.c_str());
  }

 private:
  // Static because it runs in the constructor's initialiser list, before stream_ exists.
  static decoder_settings settings_for(uint32_t codec) {
    decoder_settings settings;
    settings.codec_id = codec;
    settings.passthrough = true;  // decoder_options bit 0x01 at dec_open
    return settings;
  }

  std::string path_;
  decoder_stream stream_;
};

}  // namespace

std::unique_ptr<pcm_input> open_compressed_input(const std::string& path, plugin_folder& folder) {
  // Codec and module are checked before the file is read, so an unsuitable path fails without
  // loading it.
  const uint32_t codec = codec_for_path(path);
  if (codec == 0) throw std::runtime_error(path + ": --passthrough needs a compressed input such as an MP3 file");
  const module_match decoder = folder.find_decoder(codec);
  if (!decoder) throw std::runtime_error(path + ": no decoder module for its codec in " + folder.directory());
  std::vector<uint8_t> bytes;
  if (!read_file_bytes(path, bytes)) throw std::runtime_error("cannot read " + path);
  return std::make_unique<compressed_input>(path, decoder, codec, std::move(bytes));
}

int store_compressed_frames(const output_module_table& writer, aui& output, pcm_input& input) {
  // The writer is already open when its status is tested, so this way out has to close it as well.
  if ((output.writer_status & WRITER_STATUS_PASSTHROUGH) == 0) {
    std::fprintf(stderr, "zhost convert: the writer does not store a compressed stream (--passthrough)\n");
    writer.out_close(&output);
    return 1;
  }
  for (std::span<const uint8_t> frame = input.read_compressed(); !frame.empty(); frame = input.read_compressed())
    writer.out_write(&output, frame.data(), static_cast<uint32_t>(frame.size()));
  writer.out_close(&output);
  return 0;
}

}  // namespace zhost
