// Analyser levels: a decaying sum of absolute subband values per subband, kept in the player's array.
#pragma once

#include <cstdint>

constexpr uint32_t analyzer_max_bands = 32;  // one level per subband

// Updates levels[0 .. min(band_count, 32) - 1] from one half (channels x 18 slots x 32 subbands).
void analyzer_update(const long double (*half)[18][32], uint32_t channels, uint32_t band_count, int32_t* levels);
