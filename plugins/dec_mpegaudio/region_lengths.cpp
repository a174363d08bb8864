/*
 * Turns the region ends in region_pairs into lengths that add up to the third entry, cutting
 * regions that pass it.
 */
#include "granule_info.h"

granule_info granule_records[2][2];
uint8_t scalefactor_buffer[scalefactor_buffer_bytes];

void region_lengths(granule_info& record) {
  const uint32_t a = record.region_pairs[0];
  const uint32_t c = record.region_pairs[1];
  const uint32_t b = record.region_pairs[2];
  if (b <= a) {
    record.region_pairs[0] = b;
    record.region_pairs[1] = 0;
    record.region_pairs[2] = 0;
  } else if (b <= c) {
    record.region_pairs[0] = a;
    record.region_pairs[1] = b - a;
    record.region_pairs[2] = 0;
  } else {
    // A second end below the first gives an empty region: ends 10, 6, 20 become lengths 10, 0, 10.
    const uint32_t c_start = c > a ? c : a;
    record.region_pairs[0] = a;
    record.region_pairs[1] = c_start - a;
    record.region_pairs[2] = b - c_start;
  }
  // big_values never exceeds 288 here: the readers refuse larger values first.
  record.count1_limit = (288 - b) / 2;
}
