// fx_tone loaded the way the player loads it, its three mixer tables found in the descriptor,
// and a player-side mixer_info driven through them.
#ifndef ZINTARO_TESTS_FX_TONE_TONE_PLUGIN_H
#define ZINTARO_TESTS_FX_TONE_TONE_PLUGIN_H

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "boundary/mixer.h"
#include "boundary/module.h"

namespace tone_test {

struct tone_plugin {
  void* library = nullptr;
  const module_descriptor* descriptor = nullptr;
  const mixer_module_table* treble = nullptr;
  const mixer_module_table* bass = nullptr;
  const mixer_module_table* loudness = nullptr;

  tone_plugin() {
    library = dlopen(ZINTARO_PLUGIN_DIR "/fx_tone.so", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return;
    auto entry = reinterpret_cast<zintaro_entry_fn>(dlsym(library, "zintaro_dll_entrypoint"));
    unsigned char runtime[HOST_RUNTIME_BLOCK_BYTES] = {};
    descriptor = entry ? entry(nullptr, runtime) : nullptr;
    if (descriptor == nullptr) return;
    const mixer_module_table** slots[] = {&treble, &bass, &loudness};
    for (int i = 0; i < 3 && descriptor->module_list[i]; ++i)
      *slots[i] = static_cast<const mixer_module_table*>(descriptor->module_list[i]->module_table);
  }
  ~tone_plugin() {
    if (library) dlclose(library);
  }
  bool loaded() const { return bass && treble && loudness; }
};

// The player's record with a buffer of room for `pcm_count` floats.
struct player_mixer {
  const tone_plugin& plugin;
  mixer_info info{};
  std::vector<float> room;

  player_mixer(const tone_plugin& p, uint32_t rate, uint8_t channels) : plugin(p) {
    info.sample_rate = rate;
    info.channels = channels;
    info.bass = info.treble = 50;
  }
  // The player ends with type 16, which frees the equaliser and the transform's tables.
  ~player_mixer() { init(16); }
  int32_t init(uint32_t type) { return plugin.bass->mixer_init(&info, type); }
  // Fresh equaliser and a rebuild for the record's format.
  void start() {
    init(16);
    EXPECT_EQ(init(0), 1);
    init(2);
  }
  // One float block through mixer_process_float; what the mixer hands back (empty when dropped).
  std::vector<float> process(const float* samples, uint32_t count) {
    room.assign(samples, samples + count);
    info.pcm_buffer = room.data();
    info.pcm_count = count;
    plugin.bass->mixer_process_float(&info);
    return std::vector<float>(room.begin(), room.begin() + info.pcm_count);
  }
  // One integer block of `bytes`-wide samples through mixer_process_int.
  std::vector<uint8_t> process_int(const uint8_t* samples, uint32_t count, uint8_t bytes) {
    room.assign(count, 0.0f);
    std::memcpy(room.data(), samples, static_cast<size_t>(count) * bytes);
    info.pcm_buffer = room.data();
    info.pcm_count = count;
    info.bytes_per_sample = bytes;
    plugin.bass->mixer_process_int(&info);
    const auto* out = reinterpret_cast<const uint8_t*>(room.data());
    return std::vector<uint8_t>(out, out + static_cast<size_t>(info.pcm_count) * bytes);
  }
  // The whole signal in blocks of `block` frames; the concatenated output.
  std::vector<float> run(const std::vector<float>& signal, uint32_t block) {
    std::vector<float> out;
    const uint32_t step = block * info.channels;
    for (size_t at = 0; at < signal.size(); at += step) {
      const uint32_t count = static_cast<uint32_t>(std::min<size_t>(step, signal.size() - at));
      const std::vector<float> part = process(signal.data() + at, count);
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }
};

}  // namespace tone_test

#endif
