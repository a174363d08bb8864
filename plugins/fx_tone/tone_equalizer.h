// The linear-phase FIR equaliser behind the tone controls. The caller gives band edges once, at
// creation, and linear gains per band (one list for the first channel, one for every other)
// whenever the sound changes; each build designs one Kaiser-windowed FIR filter of W taps per
// list and keeps it as a spectrum. Processing applies the filters by FFT block convolution with
// overlap-add, in place, with a fixed delay of D = W + (W - 1)/2 frames (12286 for 14 window
// bits), the same however the stream is split into calls.
//
//   create -> build -> process / build / clear in any order -> destroy
//
// A build takes effect at the start of the next process call. Every operation does nothing for
// a null instance; destroy also frees the real FFT's module-wide tables.
#ifndef ZINTARO_FX_TONE_TONE_EQUALIZER_H
#define ZINTARO_FX_TONE_TONE_EQUALIZER_H

#include <cstdint>

namespace zintaro::tone {

inline constexpr int32_t MAX_BAND_EDGES = 20;
inline constexpr int32_t DEFAULT_BAND_EDGE_COUNT = 17;
// Streams of up to this many channels are filtered; the sample buffers are sized for it.
inline constexpr int32_t MAX_EQUALIZER_CHANNELS = 8;
inline constexpr float KAISER_ATTENUATION_DB = 96.0f;

struct ToneEqualizer {
  float* left_spectrum;
  float* left_spectrum_set1;
  float* left_spectrum_set2;
  float* right_spectrum;
  float* right_spectrum_set1;
  float* right_spectrum_set2;
  float* design_buffer;
  float* block_buffer;
  int32_t pending_set;   // 0: none; 1 or 2: made current by the next process call
  int32_t current_set;
  int32_t window_length;  // W = 2^(b-1) - 1: taps, and input frames per block
  int32_t fft_size;       // N = 2^b
  int32_t fill_frames;    // frames collected in the current input window, 0 .. W - 1
  int32_t channels;       // the channel count the buffered samples are interleaved with
  float* input_window;    // W frames of up to MAX_EQUALIZER_CHANNELS channels
  float* output_overlap;  // N frames of up to MAX_EQUALIZER_CHANNELS channels
  int32_t band_count;
  float band_edges[MAX_BAND_EDGES];
};

// Null when an allocation failed. Count 0 takes the 17 default edges, more than 20 the first 20;
// a count of 1 or below 0 is refused (null). The spectra start as a pure delay of (W - 1)/2.
ToneEqualizer* equalizer_create(int32_t window_bits, int32_t edge_count, const int32_t* edges);
void equalizer_build_tables(ToneEqualizer* eq, const float* left_gains, const float* right_gains, float sample_rate);
// channels 1 .. MAX_EQUALIZER_CHANNELS; a block of any other count is left as it is. A count
// other than the buffered one starts afresh, as after a clear.
void equalizer_process(ToneEqualizer* eq, float* samples, int32_t frames, int32_t channels);
void equalizer_clear(ToneEqualizer* eq);
void equalizer_destroy(ToneEqualizer* eq);

// The design, exposed for the tests.
float kaiser_alpha(float attenuation_db);
float bessel_i0(float x);
float kaiser_window(float n, int32_t window_length);
// Tap n (offset from the centre) of the filter for gains over the bands below the edges.
float band_tap(int32_t n, const float* edges, const float* gains, int32_t band_count, float sample_rate);

}  // namespace zintaro::tone

#endif
