// Requantisation tables: x^(4/3) for escaped values, the gains 2^((46 - e) / 4) laid out so that
// one slot further is one scale-factor step further, and the gains already multiplied by every
// small value with its sign, so that a small value costs one lookup.
#include <cmath>

#include "layer3.h"

namespace {

extended power(extended x, extended y) { return std::exp2(y * std::log2(x)); }

}  // namespace

void layer3_pow_tables() {
  const extended four_thirds = extended{4} / 3;
  for (uint32_t k = 0; k < pow43_entries; ++k)
    shared_tables.pow43_table[k] = power(static_cast<extended>(15 + k), four_thirds);

  extended small_power[16] = {0};
  for (uint32_t v = 1; v < 16; ++v) small_power[v] = power(static_cast<extended>(v), four_thirds);

  for (uint32_t scale = 0; scale < 2; ++scale) {
    for (uint32_t index = 0; index < gain_slots; ++index) {
      const uint32_t slot = gain_slot(scale, index);
      const int32_t e = static_cast<int32_t>(index);
      const extended g = std::exp2(static_cast<extended>(46 - e) / 4);
      shared_tables.gain_table[scale][slot] = g;
      extended* row = shared_tables.gain_value_table[scale] + slot * gain_values_per_slot + 16;
      row[-16] = 0;
      row[0] = 0;
      for (int32_t v = 1; v < 16; ++v) {
        row[v] = small_power[v] * g;
        row[-v] = -(small_power[v] * g);
      }
    }
  }
}
