// The decoder keeps its real numbers in the x87 extended format (64-bit mantissa). Roundings
// to 32-bit float happen only where a step names them, through to_float32.
#pragma once

#include <cfloat>
#include <cstddef>

static_assert(LDBL_MANT_DIG == 64, "the decoder needs long double with a 64-bit mantissa");

using extended = long double;

// Rounds to the nearest 32-bit float (ties to even) and back.
inline float to_float32(extended value) { return static_cast<float>(value); }

// Byte size of an area of extended values: element counts stay fixed, the type's size may not.
constexpr std::size_t extended_bytes(std::size_t count) { return count * sizeof(extended); }
