/* Decoder module interface: the decoder table and the player's audio and stream records. */
#ifndef ZINTARO_BOUNDARY_DECODER_H
#define ZINTARO_BOUNDARY_DECODER_H

#include <stdint.h>

#include "module.h"

#ifdef __cplusplus
extern "C" {
#endif

#define DEC_CLEAR_RESTART 2u
#define DEC_CLEAR_RESET 4u

/* audio_record.decoder_flags */
#define DECODER_FLAG_OPEN 0x01u
#define DECODER_FLAG_LAYER3 0x02u
#define DECODER_FLAG_PASSTHROUGH 0x08u
/* audio_record.decoder_options */
#define DECODER_OPTION_PASSTHROUGH 0x01u

typedef struct audio_record {
  void* module_data;           /* +0x00 */
  uint8_t decoder_flags;       /* +0x04 */
  uint8_t decoder_options;     /* +0x05 */
  uint8_t reserved_06[2];      /* +0x06 */
  uint32_t codec_id;           /* +0x08 */
  uint32_t sample_rate;        /* +0x0C */
  uint32_t channels;           /* +0x10 */
  uint32_t out_channels;       /* +0x14 */
  uint8_t* channel_map;        /* +0x18 */
  uint32_t bits_per_sample;    /* +0x1C */
  uint32_t reserved_20;        /* +0x20 player's */
  uint32_t bitrate_kbps;       /* +0x24 */
  uint32_t pcm_block;          /* +0x28 */
  uint32_t reserved_2c[4];     /* +0x2C..+0x38 player's */
  const char* channel_text;    /* +0x3C */
  uint32_t channel_mode;       /* +0x40 */
  void* pcm_buffer;            /* +0x44 */
  uint32_t pcm_count;          /* +0x48 */
} audio_record;

typedef struct stream_record {
  uint8_t stream_flags;        /* +0x00 */
  uint8_t reserved_01[3];
  uint32_t reserved_04;        /* +0x04 player's */
  uint32_t stream_mode;        /* +0x08 */
  uint32_t codec_id;           /* +0x0C */
  uint32_t reserved_10[2];     /* +0x10, +0x14 player's */
  const void* codec_private;   /* +0x18 */
  uint32_t codec_private_size; /* +0x1C */
  uint8_t* buffer;             /* +0x20 */
  uint32_t reserved_24;        /* +0x24 player's */
  uint32_t frame_bytes;        /* +0x28 */
  uint32_t buffer_size;        /* +0x2C */
  uint32_t buffer_fill;        /* +0x30 */
  uint32_t bytes_used;         /* +0x34 */
} stream_record;

typedef struct codec_entry {
  uint32_t codec_id;
  const char* codec_name;
} codec_entry;

typedef void (*dec_deinit_fn)(void);
typedef int32_t (*dec_open_fn)(audio_record*, stream_record*);
typedef void (*dec_close_fn)(audio_record*);
typedef int32_t (*dec_first_frame_fn)(audio_record*, stream_record*);
typedef int32_t (*dec_decode_fn)(audio_record*, stream_record*);
typedef void (*dec_clear_fn)(audio_record*, uint32_t flags);
typedef void (*dec_set_analyzer_fn)(audio_record*, uint32_t band_count, int32_t* levels);
typedef void (*dec_set_equalizer_fn)(audio_record*, uint32_t band_count, const uint32_t* freqs,
                                     const float* gains);

/* The codec list stands inline at the end and ends with an all-zero entry. */
#define DECODER_MAX_CODECS 4
typedef struct decoder_module_table {
  const void* reserved_00;                 /* +0x00 */
  const void* reserved_04;                 /* +0x04 */
  dec_deinit_fn dec_deinit;                /* +0x08 */
  const void* reserved_0c;                 /* +0x0C */
  dec_open_fn dec_open;                    /* +0x10 */
  dec_close_fn dec_close;                  /* +0x14 */
  const void* reserved_18;                 /* +0x18 */
  dec_first_frame_fn dec_first_frame;      /* +0x1C */
  dec_decode_fn dec_decode;                /* +0x20 */
  dec_clear_fn dec_clear;                  /* +0x24 */
  dec_set_analyzer_fn dec_set_analyzer;    /* +0x28 */
  dec_set_equalizer_fn dec_set_equalizer;  /* +0x2C */
  uint32_t max_frame_bytes;                /* +0x30 */
  uint32_t max_frame_samples;              /* +0x34 */
  codec_entry codec_list[DECODER_MAX_CODECS]; /* +0x38 */
} decoder_module_table;

#ifdef __cplusplus
}
#endif

#endif
