// An extended value held in memory as two doubles whose sum is exactly that value. The x87
// loads an 80-bit value at a fraction of the speed of a double, and storing one is slower still;
// the pair is read back as one double load and one double add, both exact in extended precision,
// so constant tables and the transforms' intermediate values keep every bit at a lower price.
//
// The split is exact for every finite value from about 2^-969 up to the double range (the high
// part is the value rounded to double, the low part the remainder of at most 11 significant
// bits). The decoder's values stay far inside those bounds; its state that must stay in the
// 80-bit format (spectra, overlap, synthesis banks) is not held this way.
#pragma once

#include "extended.h"

struct exact_pair {
  double hi;
  double lo;

  operator extended() const { return static_cast<extended>(hi) + lo; }

  exact_pair& operator=(extended value) {
#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
    // On the register stack: store the rounded high part, subtract it back from memory (exact),
    // and store the remainder; the compiler would otherwise keep a full 80-bit copy around.
    asm("fstl %0\n\tfsubl %0\n\tfstpl %1" : "=m"(hi), "=m"(lo) : "t"(value) : "st");
#else
    hi = static_cast<double>(value);
    lo = static_cast<double>(value - hi);
#endif
    return *this;
  }

  exact_pair& operator+=(extended value) { return *this = extended(*this) + value; }
};
