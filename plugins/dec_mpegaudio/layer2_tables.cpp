/*
 * Builds the tables that turn layer II codes into sample values. Grouped codes are first split
 * into three class-factor indexes, and each index then selects a row of ready-made products with
 * the scale factors. These tables live on the heap from layer2_tables_init until
 * layer2_tables_free.
 */
#include "layer2_tables.h"

#include <cmath>
#include <cstdlib>

// Indexes 3 to 16 equal a code's bit width n, with factor 2 / (2^n - 1), so ungrouped samples find
// their row by width.
const double layer2_class_factor[27] = {
    0,       -2.0 / 3, 2.0 / 3,  2.0 / 7,     2.0 / 15,    2.0 / 31,    2.0 / 63,     2.0 / 127,    2.0 / 255,
    2.0 / 511, 2.0 / 1023, 2.0 / 2047, 2.0 / 4095, 2.0 / 8191, 2.0 / 16383, 2.0 / 32767, 2.0 / 65535,
    -4.0 / 5, -2.0 / 5, 2.0 / 5,  4.0 / 5,
    -8.0 / 9, -4.0 / 9, -2.0 / 9, 2.0 / 9,     4.0 / 9,     8.0 / 9};

// Nine levels run from -8/9 to 8/9 in steps of 2/9; -6/9 and 6/9 reuse entries 1 and 2.
const int32_t layer2_group_digits[3][9] = {
    {1, 0, 2}, {17, 18, 0, 19, 20}, {21, 1, 22, 23, 0, 24, 25, 2, 26}};

const uint8_t layer2_sblimit[5] = {27, 30, 8, 12, 30};

// Stereo at 44100 Hz and 128 kbit/s reads [0][0][8]: table 0, 27 subbands.
const uint8_t layer2_table_index[3][2][16] = {
    {{0, 2, 2, 2, 2, 2, 2, 0, 0, 0, 1, 1, 1, 1, 1, 0}, {0, 2, 2, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
    {{0, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {{0, 3, 3, 3, 3, 3, 3, 0, 0, 0, 1, 1, 1, 1, 1, 0}, {0, 3, 3, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}}};

double (*layer2_sample_factor)[64] = nullptr;
int32_t (*layer2_group_table[3])[3] = {nullptr, nullptr, nullptr};

void layer2_tables_free() {
  std::free(layer2_sample_factor);
  layer2_sample_factor = nullptr;
  for (auto& table : layer2_group_table) {
    std::free(table);
    table = nullptr;
  }
}

int layer2_tables_init() {
  layer2_sample_factor = static_cast<double (*)[64]>(std::malloc(sizeof(double[27][64])));
  for (int g = 0; g < 3; ++g)
    layer2_group_table[g] = static_cast<int32_t (*)[3]>(std::calloc(layer2_group_codes[g], sizeof(int32_t[3])));
  if (!layer2_sample_factor || !layer2_group_table[0] || !layer2_group_table[1] || !layer2_group_table[2]) {
    layer2_tables_free();
    return 0;
  }
  for (int k = 0; k < 27; ++k) {
    for (int i = 0; i < 63; ++i) {
      // The standard's scale factor 2 * 2^(-i/3), formed in extended precision.
      const long double scale = std::exp2(static_cast<long double>(3 - i) / 3);
      layer2_sample_factor[k][i] = static_cast<double>(layer2_class_factor[k] * scale);
    }
    layer2_sample_factor[k][63] = 0;
  }
  // Codes from L^3 up stay {0, 0, 0}: class factor 0, silent samples.
  for (int g = 0; g < 3; ++g) {
    const uint32_t levels = layer2_group_levels[g];
    for (uint32_t j = 0; j < levels; ++j)
      for (uint32_t k = 0; k < levels; ++k)
        for (uint32_t l = 0; l < levels; ++l) {
          // Sample 0 is the lowest digit: with 3 levels, code 5 = (0 * 3 + 1) * 3 + 2 gives
          // indexes 2, 0, 1.
          int32_t* entry = layer2_group_table[g][(j * levels + k) * levels + l];
          entry[0] = layer2_group_digits[g][l];
          entry[1] = layer2_group_digits[g][k];
          entry[2] = layer2_group_digits[g][j];
        }
  }
  return 1;
}
