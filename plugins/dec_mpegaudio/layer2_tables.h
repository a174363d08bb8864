// Layer II dequantisation tables: class factors times scale factors, and the digits of the
// grouped codes. Built once with the other decoder tables and shared by every stream.
#pragma once

#include <cstdint>

extern const double layer2_class_factor[27];
extern const int32_t layer2_group_digits[3][9];
extern const uint8_t layer2_sblimit[5];
extern const uint8_t layer2_table_index[3][2][16];

// [27 class factors][64 scale-factor indexes]; index 63 silences the sample.
extern double (*layer2_sample_factor)[64];
// Grouped codes of 3, 5 and 9 levels: three class-factor indexes per code, sample 0 first.
// Every code a field of 5, 7 or 10 bits can hold has an entry; codes from L^3 up give silence.
extern int32_t (*layer2_group_table[3])[3];

constexpr uint32_t layer2_group_codes[3] = {32, 128, 1024};
constexpr uint32_t layer2_group_levels[3] = {3, 5, 9};

// Index 0..2 of a grouped class by its level count (3, 5 or 9); -1 for anything else.
constexpr int layer2_group_of(int levels) { return levels == 3 ? 0 : levels == 5 ? 1 : levels == 9 ? 2 : -1; }

int layer2_tables_init();   // 1, or 0 after freeing what it had allocated
void layer2_tables_free();
