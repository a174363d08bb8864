/*
 * Filters interleaved float streams in place by overlap-add. Incoming frames fill an input window
 * while finished output is handed out from the same positions of the overlap buffer; each full
 * window is transformed, multiplied by its channel's filter spectrum and added back. Two sets of
 * spectra let a build write to the one not in use, and the next process call switches over.
 * Building and processing both run the module-wide FFT, so they must not overlap in time.
 */
#include "tone_equalizer.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "equalizer_design.h"
#include "real_fft.h"

namespace zintaro::tone {

namespace {

const float default_band_edges[DEFAULT_BAND_EDGE_COUNT] = {
    65.406395f, 92.498604f, 130.81277f, 184.99721f, 261.62558f, 369.99442f, 523.25116f, 739.9884f, 1046.5023f,
    1479.9768f, 2093.0044f, 2959.9536f, 4186.0093f, 5919.907f,  8372.019f,  11839.814f, 16744.035f};

float* allocate_floats(size_t count, bool zeroed) {
  return static_cast<float*>(zeroed ? std::calloc(count, sizeof(float)) : std::malloc(count * sizeof(float)));
}

void free_buffers(ToneEqualizer* eq) {
  // Also serves a partly built instance: calloc left the pointers not yet assigned null, and free
  // ignores null.
  for (float* buffer : {eq->left_spectrum_set1, eq->left_spectrum_set2, eq->right_spectrum_set1,
                        eq->right_spectrum_set2, eq->design_buffer, eq->block_buffer, eq->input_window,
                        eq->output_overlap})
    std::free(buffer);
  std::free(eq);
}

// Until the first build every set holds the spectrum of a unit impulse at the filter's centre,
// so an early process call is a plain delay of D frames.
void set_pure_delay(ToneEqualizer* eq) {
  std::memset(eq->design_buffer, 0, sizeof(float) * static_cast<size_t>(eq->fft_size));
  eq->design_buffer[(eq->window_length - 1) / 2] = 1.0f;
  real_fft(eq->fft_size, 1, eq->design_buffer);
  for (float* set : {eq->left_spectrum_set1, eq->left_spectrum_set2, eq->right_spectrum_set1, eq->right_spectrum_set2})
    std::memcpy(set, eq->design_buffer, sizeof(float) * static_cast<size_t>(eq->fft_size));
}

void design_into(ToneEqualizer* eq, const float* gains, float sample_rate, float* spectrum) {
  // design_buffer is scratch for both gain lists, so the spectrum is copied out before the next
  // design overwrites it.
  design_taps(eq->design_buffer, *eq, gains, sample_rate);
  real_fft(eq->fft_size, 1, eq->design_buffer);
  std::memcpy(spectrum, eq->design_buffer, sizeof(float) * static_cast<size_t>(eq->fft_size));
}

void switch_to_pending_set(ToneEqualizer* eq) {
  // A window that is partly collected at the switch is later filtered as a whole with the new set,
  // while the tail already in the overlap keeps the old sound.
  if (eq->pending_set == 0) return;
  eq->current_set = eq->pending_set;
  eq->left_spectrum = eq->current_set == 1 ? eq->left_spectrum_set1 : eq->left_spectrum_set2;
  eq->right_spectrum = eq->current_set == 1 ? eq->right_spectrum_set1 : eq->right_spectrum_set2;
  eq->pending_set = 0;
}

// Hands out the overlap at the window positions it fills and keeps the input in their place.
void exchange(ToneEqualizer* eq, float* samples, int32_t frames, int32_t channels) {
  const size_t first = static_cast<size_t>(eq->fill_frames) * channels;
  const size_t count = static_cast<size_t>(frames) * channels;
  for (size_t j = 0; j < count; ++j) {
    eq->input_window[first + j] = samples[j];
    samples[j] = eq->output_overlap[first + j];
  }
}

void multiply_spectra(float* x, const float* h, int32_t n) {
  x[0] *= h[0];
  x[1] *= h[1];
  for (int32_t k = 2; k < n; k += 2) {
    // Both parts are computed before either is stored, because each needs the old x[k] and x[k +
    // 1].
    const float re = x[k] * h[k] - x[k + 1] * h[k + 1];
    const float im = x[k] * h[k + 1] + x[k + 1] * h[k];
    x[k] = re;
    x[k + 1] = im;
  }
}

// One completed window: each channel zero-padded, filtered by transform, and added in.
void filter_window(ToneEqualizer* eq, int32_t channels) {
  const int32_t w = eq->window_length, n = eq->fft_size;
  // The first w frames have been handed out by now, so the tail moves to the front. n - w is w + 2
  // frames, which makes source and target overlap and calls for memmove; the two surplus frames
  // land at w and w + 1 and are overwritten below.
  std::memmove(eq->output_overlap, eq->output_overlap + static_cast<size_t>(w) * channels,
               sizeof(float) * static_cast<size_t>(n - w) * channels);
  // A forward and inverse pair multiplies the signal by n/2, which this factor cancels.
  const float scale = 2.0f / static_cast<float>(n);
  for (int32_t c = 0; c < channels; ++c) {
    float* block = eq->block_buffer;
    for (int32_t i = 0; i < w; ++i) block[i] = eq->input_window[static_cast<size_t>(i) * channels + c];
    for (int32_t i = w; i < n; ++i) block[i] = 0.0f;
    real_fft(n, 1, block);
    multiply_spectra(block, c == 0 ? eq->left_spectrum : eq->right_spectrum, n);
    real_fft(n, -1, block);
    float* out = eq->output_overlap + c;
    // The first w frames add to the previous window's tail, the rest start a new tail. W samples
    // through W taps give 2W - 1 results, 16381 for W = 8191, which fit into N = 16384 without
    // wrapping round.
    for (int32_t i = 0; i < w; ++i) out[static_cast<size_t>(i) * channels] += block[i] * scale;
    for (int32_t i = w; i < n; ++i) out[static_cast<size_t>(i) * channels] = block[i] * scale;
  }
}

}  // namespace

ToneEqualizer* equalizer_create(int32_t window_bits, int32_t edge_count, const int32_t* edges) {
  // The smallest size, 3 bits, gives W = 3 and N = 8. edges is read only for a nonzero count and
  // must then hold that many entries, up to 20.
  if (window_bits < 3 || window_bits > 24 || edge_count == 1 || edge_count < 0) return nullptr;
  auto* eq = static_cast<ToneEqualizer*>(std::calloc(1, sizeof(ToneEqualizer)));
  if (eq == nullptr) return nullptr;
  std::memcpy(eq->band_edges, default_band_edges, sizeof default_band_edges);
  eq->band_count = DEFAULT_BAND_EDGE_COUNT;
  if (edge_count != 0) {
    eq->band_count = edge_count > MAX_BAND_EDGES ? MAX_BAND_EDGES : edge_count;
    for (int32_t i = 0; i < eq->band_count; ++i) eq->band_edges[i] = static_cast<float>(edges[i]);
  }
  eq->window_length = (1 << (window_bits - 1)) - 1;
  eq->fft_size = 1 << window_bits;
  const size_t n = static_cast<size_t>(eq->fft_size);
  eq->left_spectrum_set1 = allocate_floats(n, false);
  eq->left_spectrum_set2 = allocate_floats(n, false);
  eq->right_spectrum_set1 = allocate_floats(n, false);
  eq->right_spectrum_set2 = allocate_floats(n, false);
  eq->design_buffer = allocate_floats(n, false);
  eq->block_buffer = allocate_floats(n, false);
  // The sample buffers start zeroed, so the first window's worth of output is silence.
  eq->input_window = allocate_floats(static_cast<size_t>(eq->window_length) * MAX_EQUALIZER_CHANNELS, true);
  eq->output_overlap = allocate_floats(n * MAX_EQUALIZER_CHANNELS, true);
  if (!eq->left_spectrum_set1 || !eq->left_spectrum_set2 || !eq->right_spectrum_set1 || !eq->right_spectrum_set2 ||
      !eq->design_buffer || !eq->block_buffer || !eq->input_window || !eq->output_overlap) {
    equalizer_destroy(eq);
    return nullptr;
  }
  eq->pending_set = 1;
  eq->current_set = 1;
  eq->left_spectrum = eq->left_spectrum_set1;
  eq->right_spectrum = eq->right_spectrum_set1;
  init_design_tables();
  set_pure_delay(eq);
  return eq;
}

void equalizer_build_tables(ToneEqualizer* eq, const float* left_gains, const float* right_gains, float sample_rate) {
  if (eq == nullptr || !(sample_rate > 0.0f)) return;
  // The target depends on the current set, not the pending one, so several builds between two
  // process calls overwrite the same idle set and the last one wins. It becomes pending only after
  // both spectra are complete.
  const int32_t target = eq->current_set == 1 ? 2 : 1;
  design_into(eq, left_gains, sample_rate, target == 1 ? eq->left_spectrum_set1 : eq->left_spectrum_set2);
  design_into(eq, right_gains, sample_rate, target == 1 ? eq->right_spectrum_set1 : eq->right_spectrum_set2);
  eq->pending_set = target;
}

void equalizer_process(ToneEqualizer* eq, float* samples, int32_t frames, int32_t channels) {
  if (eq == nullptr || channels < 1 || channels > MAX_EQUALIZER_CHANNELS || frames < 0) return;
  switch_to_pending_set(eq);
  if (channels != eq->channels) {
    // Buffered samples of another interleaving mean nothing for this one.
    if (eq->channels != 0) equalizer_clear(eq);
    eq->channels = channels;
  }
  int32_t left = frames;
  // With W = 8191 and an empty window, 10000 frames complete one window and leave 1809; 7000 more
  // complete the next after 6382 and leave 618. The exchange must come before filter_window, which
  // shifts the overlap it reads. Afterwards fill_frames is below W again.
  while (eq->fill_frames + left >= eq->window_length) {
    const int32_t k = eq->window_length - eq->fill_frames;
    exchange(eq, samples, k, channels);
    samples += static_cast<size_t>(k) * channels;
    left -= k;
    eq->fill_frames = 0;
    filter_window(eq, channels);
  }
  exchange(eq, samples, left, channels);
  eq->fill_frames += left;
}

void equalizer_clear(ToneEqualizer* eq) {
  if (eq == nullptr) return;
  // The input window needs no zeroing, because with fill_frames at 0 each position is rewritten
  // before the next filter run reads it. The overlap is cleared for the full channel capacity,
  // whatever count comes next.
  eq->fill_frames = 0;
  std::memset(eq->output_overlap, 0, sizeof(float) * static_cast<size_t>(eq->fft_size) * MAX_EQUALIZER_CHANNELS);
}

void equalizer_destroy(ToneEqualizer* eq) {
  if (eq != nullptr) free_buffers(eq);
  // Runs for a null instance too. Should another instance still be in use, its next transform
  // allocates and fills the tables again.
  real_fft(0, 0, nullptr);
}

}  // namespace zintaro::tone
