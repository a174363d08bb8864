// The test codec of the fake decoder: 7-byte frames "ZTF" kind channels count value.
//   kind 'A': count samples per channel, every sample value * 256 (float scale 16)
//   kind 'W': consumed, no output (warm-up)
//   kind 'E': consumed, MODULE_ERR_STREAM
// Shared by the fake decoder and the tests that write such streams.
#ifndef ZHOST_TEST_FAKE_FORMAT_H
#define ZHOST_TEST_FAKE_FORMAT_H

#include <stdint.h>

#define FAKE_FRAME_BYTES 7u
#define FAKE_CODEC_ID 0x1F001u
// The fake decoder holds at most this many input bytes, so that it takes less than offered.
#define FAKE_INPUT_CAPACITY 40u
#define FAKE_BITRATE_KBPS 8u
#define FAKE_SAMPLE_RATE 8000u
#define FAKE_MAX_FRAME_SAMPLES 255u

#endif
