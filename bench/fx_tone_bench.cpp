// fx_tone benchmark, in one run:
//   our 16384-point real FFT against FFTW's single-precision real transform (FFTW_MEASURE),
//   each call from the same input, best of alternating rounds, as a speed ratio (FFTW's time
//   over ours: 1 means as fast);
//   the plug-in, loaded as the player loads it, on a minute of 48 kHz stereo through
//   mixer_process_float in blocks of 4096 frames: a multiple of real time and the share of one core;
//   and, with a file name, the plug-in's measured frequency response for a few settings (the
//   transform of its impulse response) drawn by gnuplot as a PNG.
//
//   fx_tone_bench [ROUNDS] [RESPONSE.png]
#include <dlfcn.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <random>
#include <vector>

#include "boundary/mixer.h"
#include "boundary/module.h"
#include "real_fft.h"

namespace {

using clock_type = std::chrono::steady_clock;

template <class Work>
double best_seconds_per_call(Work work, int calls) {
  const auto start = clock_type::now();
  for (int i = 0; i < calls; ++i) work();
  return std::chrono::duration<double>(clock_type::now() - start).count() / calls;
}

void bench_fft(int rounds) {
  const int n = 16384;
  std::mt19937 random(1);
  std::uniform_real_distribution<float> uniform(-1, 1);
  std::vector<float> source(n);
  for (float& v : source) v = uniform(random);

  float* in = fftwf_alloc_real(n);
  fftwf_complex* out = fftwf_alloc_complex(n / 2 + 1);
  fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, in, out, FFTW_MEASURE);
  std::vector<float> ours(source);
  std::copy(source.begin(), source.end(), in);
  const int calls = 2000;
  double best_ours = 1e9, best_fftw = 1e9;
  for (int round = 0; round < rounds; ++round) {
    // Ours works in place, so each of its calls first copies the input back (counted against it);
    // FFTW's plan is out of place and keeps its input.
    best_ours = std::min(best_ours, best_seconds_per_call([&] {
      std::copy(source.begin(), source.end(), ours.begin());
      zintaro::tone::real_fft(n, 1, ours.data());
    }, calls));
    best_fftw = std::min(best_fftw, best_seconds_per_call([&] { fftwf_execute(plan); }, calls));
  }
  std::printf("real FFT, 16384 points: ours %.2f us, FFTW %.2f us: speed ratio %.2f (ours / FFTW)\n", best_ours * 1e6,
              best_fftw * 1e6, best_fftw / best_ours);
  fftwf_destroy_plan(plan);
  fftwf_free(in);
  fftwf_free(out);
}

struct tone_tables {
  const mixer_module_table *bass = nullptr, *treble = nullptr, *loudness = nullptr;
};

tone_tables load_plugin() {
  tone_tables tables;
  void* library = dlopen(ZINTARO_PLUGIN_DIR "/fx_tone.so", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return tables;
  auto entry = reinterpret_cast<zintaro_entry_fn>(dlsym(library, "zintaro_dll_entrypoint"));
  unsigned char runtime[HOST_RUNTIME_BLOCK_BYTES] = {};
  const module_descriptor* descriptor = entry ? entry(nullptr, runtime) : nullptr;
  if (descriptor == nullptr) return tables;
  for (int i = 0; descriptor->module_list[i]; ++i) {
    const std::string name = descriptor->module_list[i]->module_name;
    const auto* table = static_cast<const mixer_module_table*>(descriptor->module_list[i]->module_table);
    if (name == "MxToneBass") tables.bass = table;
    if (name == "MxToneHigh") tables.treble = table;
    if (name == "MxToneLoud") tables.loudness = table;
  }
  return tables;
}

// A fresh equaliser for the format with the settings made as the player makes them.
void start_mixer(const tone_tables& tone, mixer_info& info, uint32_t rate, uint8_t channels, int bass, int treble,
                 bool loudness) {
  info = mixer_info{};
  info.sample_rate = rate;
  info.channels = channels;
  info.bass = info.treble = 50;
  tone.bass->mixer_init(&info, 16);
  tone.bass->mixer_init(&info, 0);
  if (loudness) {
    tone.loudness->mixer_set_value(&info, MIXER_SET_STEP, 1);
  } else {
    tone.bass->mixer_set_value(&info, MIXER_SET_ABSOLUTE, bass);
    tone.treble->mixer_set_value(&info, MIXER_SET_ABSOLUTE, treble);
  }
  tone.bass->mixer_init(&info, 2);
}

bool bench_plugin(const tone_tables& tone, int rounds) {
  const uint32_t rate = 48000, block_frames = 4096, seconds = 60;
  std::mt19937 random(2);
  std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
  std::vector<float> music(2u * rate * seconds);
  for (float& v : music) v = uniform(random);
  std::vector<float> block(2 * block_frames);
  double best = 1e9;
  for (int round = 0; round < rounds; ++round) {
    mixer_info info;
    start_mixer(tone, info, rate, 2, 75, 80, false);
    const auto start = clock_type::now();
    for (size_t at = 0; at + block.size() <= music.size(); at += block.size()) {
      std::copy(music.begin() + static_cast<long>(at), music.begin() + static_cast<long>(at + block.size()), block.begin());
      info.pcm_buffer = block.data();
      info.pcm_count = static_cast<uint32_t>(block.size());
      // An equaliser that is not active would process nothing: that is no figure.
      if (!tone.bass->mixer_is_active(&info)) {
        std::fprintf(stderr, "fx_tone_bench: the equaliser is not active at bass 75, treble 80\n");
        return false;
      }
      tone.bass->mixer_process_float(&info);
    }
    best = std::min(best, std::chrono::duration<double>(clock_type::now() - start).count());
  }
  std::printf("plug-in, 48 kHz stereo, bass 75 treble 80: %.3f s for %u s of sound: %.0fx real time, %.3f%% of one core\n",
              best, seconds, seconds / best, 100 * best / seconds);
  return true;
}

// The response of the loaded plug-in: an impulse through it, its W taps transformed at
// log-spaced frequencies, in dB.
bool draw_response(const tone_tables& tone, const std::string& png) {
  struct setting {
    const char* title;
    int bass, treble;
    bool loudness;
  };
  const setting settings[] = {{"bass 100, treble 100", 100, 100, false}, {"loudness (bass 75, treble 80)", 50, 50, true},
                              {"flat (50, 50)", 50, 50, false},          {"bass 25, treble 75", 25, 75, false},
                              {"bass 0, treble 0", 0, 0, false}};
  const uint32_t rate = 44100;
  const int w = 8191, delay = 12286;
  const std::string data = png + ".dat";
  FILE* out = std::fopen(data.c_str(), "w");
  if (out == nullptr) {
    std::fprintf(stderr, "fx_tone_bench: cannot write %s\n", data.c_str());
    return false;
  }
  for (const setting& s : settings) {
    mixer_info info;
    start_mixer(tone, info, rate, 1, s.bass, s.treble, s.loudness);
    std::vector<float> block(static_cast<size_t>(delay + w), 0.0f);
    block[0] = 1.0f;
    info.pcm_buffer = block.data();
    info.pcm_count = static_cast<uint32_t>(block.size());  // larger than the skip: delivered whole
    tone.bass->mixer_process_float(&info);
    std::fprintf(out, "# %s\n", s.title);
    for (double f = 10; f < rate / 2.0; f *= 1.01) {
      double re = 0, im = 0;
      for (int i = 0; i < w; ++i) {
        const double angle = 2 * M_PI * f * (i - (w - 1) / 2) / rate;
        re += block[static_cast<size_t>(w + i)] * std::cos(angle);
        im -= block[static_cast<size_t>(w + i)] * std::sin(angle);
      }
      std::fprintf(out, "%.3f %.4f\n", f, 10 * std::log10(std::max(re * re + im * im, 1e-12)));
    }
    std::fprintf(out, "\n\n");
  }
  std::fclose(out);
  std::string script = "set terminal pngcairo size 900,500 font ',10'; set output '" + png +
                       "'; set logscale x; set xrange [10:22050]; set yrange [-60:15]; set grid;"
                       " set xlabel 'Hz'; set ylabel 'dB'; set key bottom left;"
                       " set title 'fx\\_tone measured response at 44100 Hz (impulse through the loaded plug-in)'; plot ";
  for (size_t i = 0; i < std::size(settings); ++i)
    script += std::string(i ? ", " : "") + "'" + data + "' index " + std::to_string(i) + " with lines lw 2 title '" +
              settings[i].title + "'";
  const std::string command = "gnuplot -e \"" + script + "\"";
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "fx_tone_bench: gnuplot could not draw %s\n", png.c_str());
    return false;
  }
  std::printf("response drawn in %s (data in %s)\n", png.c_str(), data.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  bench_fft(rounds);
  const tone_tables tone = load_plugin();
  if (!tone.bass || !tone.treble || !tone.loudness) {
    std::fprintf(stderr, "fx_tone_bench: fx_tone.so not found in " ZINTARO_PLUGIN_DIR "\n");
    return 1;
  }
  if (!bench_plugin(tone, std::min(rounds, 3))) return 1;
  if (argc > 2 && !draw_response(tone, argv[2])) return 1;
  return 0;
}
