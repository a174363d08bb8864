// Per-stream frame decoder: header fields, the double frame buffer that keeps the previous
// frame for the layer III bit reservoir, and pointers to the shared work areas.
#pragma once

#include <cstdint>

#include "decoder_tables.h"
#include "extended.h"

struct overlap_store;
struct synth_stage;
struct layer2_alloc_entry;

// Frame buffer: headroom for reservoir bytes, two halves, spare bytes.
constexpr uint32_t frame_headroom_bytes = 512;
constexpr uint32_t frame_half_bytes = 4096;
constexpr uint32_t frame_spare_bytes = 32;
constexpr uint32_t frame_buffer_bytes = frame_headroom_bytes + 2 * frame_half_bytes + frame_spare_bytes;

struct mpeg_frame_decoder {
  uint8_t granules;          // 2, or 1 for layer III of MPEG-2 and MPEG-2.5
  uint8_t layer;             // 2 or 3
  uint8_t channels;          // 1 or 2
  uint8_t lsf;               // 0 MPEG-1, 1 MPEG-2 or MPEG-2.5
  uint8_t bitrate_index;     // 1..14
  uint8_t sfreq_index;       // 0..8
  uint8_t mode;              // 0 stereo, 1 joint stereo, 2 dual channel, 3 single channel
  uint8_t mode_extension;
  uint32_t side_info_size;   // layer III side information in bytes, CRC included
  uint32_t current_frame_size;
  uint32_t previous_frame_size;  // 0 when there is none
  uint32_t parsed_frame_length;  // from the last header parse
  uint32_t half_index;           // half that the next frame goes to
  uint32_t reference_header;     // header AND 0xFFFF0C03, 0 when none is held
  uint8_t* current_frame;
  uint8_t* previous_frame;
  uint32_t sample_rate;
  uint8_t crc_present;
  uint8_t padding;
  uint8_t ms_stereo;         // joint stereo with mode-extension bit 0x2
  uint8_t intensity_stereo;  // joint stereo with mode-extension bit 0x1
  uint16_t bitrate_kbps;
  uint8_t output_channels;   // channels written to the PCM
  uint32_t frames_read;      // read_frame calls so far
  uint32_t reservoir_frame;  // frames_read of the last layer III frame decoded
  uint32_t reservoir_bytes;  // main-data bytes known good that end with that frame
  uint8_t* frame_buffer;     // frame_buffer_bytes, zero-filled
  uint8_t* frame_area;       // frame_buffer + headroom: the two halves
  overlap_store* overlap;    // layer III filterbank state of this stream
  synth_stage* stage;        // output stage of this stream
  extended (*spectrum)[576];     // shared requantised values [channel]
  uint8_t* scalefactors;         // shared scalefactor_buffer
  hybrid_granule* hybrid;        // shared hybrid_output [granule]
  uint32_t subband_limit;        // layer II fields set by layer2_select_table
  uint32_t joint_bound;
  const layer2_alloc_entry* alloc_table;
};

mpeg_frame_decoder* frame_decoder_create();  // null when the tables or an allocation fail
void frame_decoder_destroy(mpeg_frame_decoder* decoder);
void frame_decoder_reset(mpeg_frame_decoder& decoder);  // forget the previous frame
void frame_decoder_clear(mpeg_frame_decoder& decoder);  // scale factors and layer III overlap
void synth_stage_clear(mpeg_frame_decoder& decoder);    // synthesis and equaliser history

// Copies a frame of parsed_frame_length bytes into the next half and points the frame bit
// reader behind its header (and CRC). Returns 0.
int32_t read_frame(mpeg_frame_decoder& decoder, const uint8_t* frame);

// Lays the reservoir bytes in front of the frame's own main data and points the frame bit
// reader at the start of the main data. Returns the frame's own main-data bytes.
uint32_t reservoir_backstep(uint32_t main_data_begin, mpeg_frame_decoder& decoder);

// Decodes the frame in the current half into hybrid_output: 0, or the layer III driver's error.
int32_t decode_frame(mpeg_frame_decoder& decoder, uint32_t channel_mode);
