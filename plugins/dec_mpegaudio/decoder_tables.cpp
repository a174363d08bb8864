/*
 * Builds and frees the one set of tables and work buffers that the module shares. Initialising
 * allocates the buffers, then has the synthesis, layer II and layer III code prepare its tables.
 * There is no count of users: repeated calls return at once while `built` is set, and a single
 * free takes the tables away from everyone.
 */
#include "decoder_tables.h"

#include "common/mem.h"
#include "layer_decoders.h"
#include "synth_stage.h"

decoder_tables shared_tables;

template <class T>
static bool allocate(T*& pointer, std::size_t bytes) {
  pointer = static_cast<T*>(mem_calloc(1, static_cast<uint32_t>(bytes)));
  return pointer != nullptr;
}

template <class T>
static void release(T*& pointer) {
  mem_free(pointer);
  pointer = nullptr;
}

int decoder_tables_init() {
  decoder_tables& t = shared_tables;
  if (t.built) return 1;
  // The chain stops at the first failure, and decoder_tables_free then gives back what was
  // obtained before it.
  const bool allocated =
      allocate(t.band_map_mixed, sampling_frequencies * band_map_mixed_entries * sizeof(band_map_entry)) &&
      allocate(t.band_map_short, sampling_frequencies * band_map_short_entries * sizeof(band_map_entry)) &&
      allocate(t.band_map_long, sampling_frequencies * band_map_long_stride * sizeof(int32_t)) &&
      allocate(t.pow43_table, extended_bytes(pow43_entries)) &&
      allocate(t.gain_table[0], extended_bytes(gain_slots)) &&
      allocate(t.gain_table[1], extended_bytes(gain_slots)) &&
      allocate(t.gain_value_table[0], extended_bytes(gain_slots * gain_values_per_slot)) &&
      allocate(t.gain_value_table[1], extended_bytes(gain_slots * gain_values_per_slot)) &&
      allocate(t.spectrum, extended_bytes(spectrum_values)) &&
      allocate(t.hybrid_output, extended_bytes(hybrid_output_values));
  if (!allocated) {
    decoder_tables_free();
    return 0;
  }
  make_synth_tables(65536);
  if (!layer2_tables_init()) {
    decoder_tables_free();
    return 0;
  }
  layer3_init();
  // Set last, so a failed attempt leaves it false and a later call starts again.
  t.built = true;
  return 1;
}

void decoder_tables_free() {
  decoder_tables& t = shared_tables;
  release(t.band_map_mixed);
  release(t.band_map_short);
  release(t.band_map_long);
  release(t.pow43_table);
  for (auto& table : t.gain_table) release(table);
  for (auto& table : t.gain_value_table) release(table);
  release(t.spectrum);
  release(t.hybrid_output);
  layer2_tables_free();
  t.built = false;
}
