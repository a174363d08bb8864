// fx_tone benchmark, in one run:
//   our 16384-point real FFT against FFTW's single-precision real transform (FFTW_MEASURE),
//   each call from the same input, best of alternating rounds, as a speed
//   ratio (FFTW's time over ours: 1 means as fast).
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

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

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  bench_fft(rounds);
  return 0;
}
