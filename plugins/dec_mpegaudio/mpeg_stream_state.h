// Private state of one stream of the "DecMpegAudio" module, hung from audio_record.module_data.
#pragma once

#include <cstdint>

#include "boundary/decoder.h"
#include "common/byte_buffer.h"
#include "mpeg_frame_decoder.h"

// mpeg_flags
constexpr uint8_t MPEG_FIRST_DECODE = 0x01;     // no frame synced by dec_decode since open
constexpr uint8_t MPEG_INPUT_DRY = 0x02;        // a decode call found no complete frame
constexpr uint8_t MPEG_HAVE_XING = 0x04;
constexpr uint8_t MPEG_HAVE_INFO = 0x08;
constexpr uint8_t MPEG_FRAME_BYTES_SET = 0x10;  // frame_bytes enlarged for the end trimming

// lame_flags
constexpr uint32_t NOGAP_FOLLOWS = 0x40;    // another file continues this one
constexpr uint32_t NOGAP_CONTINUES = 0x80;  // this file continues the previous one

constexpr uint32_t input_buffer_size = 8960;    // the input buffer holds twice this
constexpr uint32_t frame_search_limit = 14336;  // bytes skipped before a search gives up

struct mpeg_stream_state {
  uint8_t mpeg_flags;
  byte_buffer* input;        // a window over input_store (input_store.h)
  mpeg_frame_decoder* decoder;
  uint32_t frame_length;     // frame at which the last search stopped; 0 when none pending
  uint32_t frame_samples;    // pcm_count of one decoded frame
  uint32_t resync_mark;      // 2 once the search skipped a byte
  uint32_t frame_counter;    // decode calls that reached the frame search
  uint32_t sync_count;       // frames found in a row
  uint32_t sync_needed;      // frames in a row needed before one is accepted
  uint32_t good_frames;      // frames decoded in a row without error
  uint32_t warmup_frames;    // good_frames needed before a frame is output
  uint32_t lame_flags;       // encoding-flags byte of the LAME tag
  uint32_t instance_id;
  int32_t encoder_delay;     // -1 for none
  int32_t encoder_padding;   // -1 for none
  uint32_t skip_frames;
  uint32_t start_trim;
  uint32_t padding_frames;
  uint32_t end_trim;
  int32_t xing_frames;
  int32_t xing_bytes;
  uint32_t id3_bytes_left;   // bytes of a leading ID3v2 tag still to skip
  uint8_t* input_store;      // the allocation the input's window slides over
};

// The state of an open stream.
inline mpeg_stream_state& state_of(audio_record* audio) { return *static_cast<mpeg_stream_state*>(audio->module_data); }

// Frame searches (frame_search.cpp).
enum class search_mode { first_frame, decode };
int32_t find_frame_header(mpeg_stream_state& state);
int32_t sync_frames(mpeg_stream_state& state, search_mode mode);

// Output channels (one in the first-channel and mono-mix modes, else `channels`) and block size
// into the player's record, the frame decoder and its output stage.
void set_output_layout(mpeg_stream_state& state, audio_record& audio, uint32_t channels, uint32_t pcm_block);

// Parameters of the frame at which the search stopped, into the player's records.
void report_stream_info(mpeg_stream_state& state, audio_record& audio, stream_record& stream);

// Size of an ID3v2 tag (header and footer included) at `bytes` (10 readable), 0 when none.
uint32_t id3v2_tag_size(const uint8_t* bytes);
uint32_t syncsafe_value(const uint8_t* size_bytes);

// Samples per frame that the VBR bit rate assumes for a sampling rate.
uint32_t frame_samples_for_rate(uint32_t rate);

// VBR header (vbr_header.cpp).
int32_t parse_vbr_header(mpeg_stream_state& state, stream_record& stream);
// Bit rate from the header's counts; leaves bitrate_kbps alone when a count is missing.
void apply_vbr_bitrate(mpeg_stream_state& state, audio_record& audio);

// Gapless trimming (gapless_trim.cpp).
void gapless_frames_from_tag(mpeg_stream_state& state, uint32_t pcm_block, uint32_t output_channels);
void gapless_enlarge_frame_bytes(mpeg_stream_state& state, stream_record& stream);
// True while decoding should wait for frame_bytes to be buffered (the end-trimming look-ahead).
bool gapless_lookahead_wait(const mpeg_stream_state& state, const stream_record& stream, bool took_input);
void gapless_trim_output(mpeg_stream_state& state, audio_record& audio);

// Carry-over between gapless files (carry_over.cpp).
uint32_t nogap_take_instance_id();
void nogap_alloc();
void nogap_save(mpeg_stream_state& state);
void nogap_restore(mpeg_stream_state& state);
void nogap_free();
