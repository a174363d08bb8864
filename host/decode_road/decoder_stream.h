// One stream through a decoder module, in the player's calling order:
//   open()         presets (codec_id, decoder_options, channel_mode; module_data and
//                  channel_text null) and dec_open
//   first_frame()  dec_first_frame until it returns 0, input offered from the file's first byte
//   restart()      dec_clear(DEC_CLEAR_RESTART), input again from the byte after the leading
//                  ID3v2 tags, or seek_to_byte(): dec_clear(flags), input from that byte
//   decode()       one dec_decode per call with pcm_count zeroed; at the end of the input it
//                  goes on without new input until the module answers MODULE_ERR_NO_DATA
//   close()        dec_close, once per open (also from the destructor)
// Input is offered in blocks: before each call the player's buffer is topped up to
// `block_bytes`; what the module reports in bytes_used is removed from its front. Packet input
// (a container's packets) is offered one whole packet per call instead, and moves on by the
// codec's rule (`packet_advance`); a restart then goes back to the first packet and, where the
// module has dec_first_frame, hands it the header packet again. Infile input (an infile module
// that hands a stream, already opened) shares the player's stream_record with the decoder
// module: in_read before each call refills it only when it is empty, a seek is in_seek,
// dec_clear and the record emptied, a restart the same to frame 0, and close() ends with in_close.
#ifndef ZHOST_DECODER_STREAM_H
#define ZHOST_DECODER_STREAM_H

#include <cstdint>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "boundary/decoder.h"

namespace zhost {

class infile_stream;
class plugin_library;

// One packet of a container as the player's parser hands it over; `granule` is the container's
// position at the packet's end in samples, or -1 where its page gives none.
struct input_packet {
  std::vector<uint8_t> bytes;
  int64_t granule = -1;
};

// When the player moves on to the next packet.
enum class packet_advance {
  every_call,   // each call takes its packet
  until_taken,  // when bytes_used > 0 or the result is MODULE_ERR_NO_OUTPUT; else it is offered
                // again (frames of the previous packet remain); no packet left and a call that
                // gives no samples end the stream
};

struct decoder_settings {
  uint32_t codec_id = 0;
  uint32_t channel_mode = 1;  // all channels: a zero-filled record would mean "first channel only"
  bool passthrough = false;
  uint32_t block_bytes = 4096;
  // Presets the player knows before dec_open (0 or empty: none). With a pcm_block preset the
  // pcm_buffer holds pcm_block samples of out_channels (or channels) and nothing more.
  uint32_t channels = 0;
  uint32_t out_channels = 0;
  uint32_t pcm_block = 0;
  std::vector<uint8_t> codec_private;
  // Packet input only: the rule, and how many leading packets are the stream's headers.
  packet_advance advance = packet_advance::every_call;
  uint32_t header_packets = 0;
};

struct decode_step {
  int32_t result = 0;
  const void* data = nullptr;  // pcm_buffer
  uint32_t count = 0;          // pcm_count: samples of all channels, or bytes in pass-through
  bool end = false;            // the module has nothing more to give from this input
};

class decoder_stream {
 public:
  decoder_stream(const decoder_module_table& table, std::vector<uint8_t> input, decoder_settings settings,
                 plugin_library* owner = nullptr);
  decoder_stream(const decoder_module_table& table, std::vector<input_packet> packets, decoder_settings settings,
                 plugin_library* owner = nullptr);
  decoder_stream(const decoder_module_table& table, std::unique_ptr<infile_stream> infile, decoder_settings settings,
                 plugin_library* owner = nullptr);
  ~decoder_stream();
  decoder_stream(const decoder_stream&) = delete;
  decoder_stream& operator=(const decoder_stream&) = delete;

  int32_t open();
  // 0 when the parameters are known; a failure code; or MODULE_ERR_NO_DATA when the input
  // ended first.
  int32_t first_frame();
  // One dec_first_frame call (for callers that interleave streams).
  int32_t first_frame_call(bool* input_ended);
  // A module without dec_first_frame goes from dec_open straight to dec_decode.
  bool has_first_frame() const { return table_.dec_first_frame != nullptr; }
  void restart();
  void seek_to_byte(uint64_t position, uint32_t flags = 0);
  // The byte the stream's bit rate gives for a time, counted from the stream start.
  bool byte_position_for_ms(uint64_t ms, uint64_t* position) const;
  // dec_clear(0) and input from a time: byte input from the byte its bit rate gives (false
  // when it is unknown); packet input, once the header packets are handed over, from the first
  // packet of the page whose granule position reaches it at the stream's sample rate; infile
  // input from frame MS of total_frames = the play time in ms that the file's size and the
  // stream's bit rate give (false when the bit rate is unknown or in_seek failed).
  bool seek_to_ms(uint64_t ms);
  decode_step decode();
  // dec_set_analyzer / dec_set_equalizer, while the stream is open; false when the table has
  // no such slot. The levels array must outlive the analyser's use of it.
  bool set_analyzer(uint32_t band_count, int32_t* levels);
  bool set_equalizer(uint32_t band_count, const uint32_t* frequencies, const float* gains);
  void close();

  bool finished() const { return finished_; }
  const audio_record& audio() const { return audio_; }
  // The channels of the samples it delivers: out_channels when the module set it.
  uint32_t output_channels() const { return audio_.out_channels ? audio_.out_channels : audio_.channels; }
  audio_record& audio() { return audio_; }
  const stream_record& stream() const { return stream_; }
  uint64_t stream_start() const { return stream_start_; }
  // Faults of the module that the driver caught (writing past pcm_buffer, taking more bytes
  // than offered, no progress).
  const std::vector<std::string>& faults() const { return faults_; }
  // Floats of full scale +-1.0 from the last decode step.
  void unit_samples(const decode_step& step, std::vector<float>& out) const;

 private:
  bool offer_input();
  bool offer_packet();
  bool offer_infile_bytes();
  bool input_exhausted() const;
  bool seek_infile(uint64_t ms, uint32_t flags);
  void take_used_bytes(int32_t result);
  size_t packet_for_granule(int64_t granule) const;
  void grow_buffer_if_stuck(int32_t result, uint32_t used);
  void check_output();

  const decoder_module_table& table_;
  std::vector<uint8_t> input_;
  decoder_settings settings_;
  plugin_library* owner_;
  audio_record audio_{};
  stream_record stream_{};
  std::vector<uint8_t> buffer_;
  uint32_t capacity_;
  uint32_t fill_ = 0;
  uint64_t position_ = 0;
  uint64_t stream_start_ = 0;
  bool packet_input_ = false;
  std::vector<input_packet> packets_;
  size_t next_packet_ = 0;
  size_t loaded_packet_ = SIZE_MAX;  // the packet that buffer_ holds
  bool packet_offered_ = false;      // the last call had a packet
  std::unique_ptr<infile_stream> infile_;
  bool infile_ended_ = false;        // the last in_read gave nothing
  std::vector<float> pcm_;
  size_t pcm_floats_ = 0;  // usable floats before the guard
  bool opened_ = false;
  bool closed_ = false;
  bool finished_ = false;
  unsigned idle_calls_ = 0;
  std::vector<std::string> faults_;
};

}  // namespace zhost

#endif
