// An extended value held in memory as two doubles whose difference is exactly that value. The
// x87 loads an 80-bit value at a fraction of the speed of a double, and storing one is slower
// still; the pair is read back as one double load and one double subtraction, both exact in
// extended precision, so constant tables and the transforms' intermediate values keep every bit
// at a lower price.
//
// The split is exact for every finite value from about 2^-969 up to the double range: the high
// part is the value rounded to double, the excess what it lies above the value (at most 11
// significant bits). Keeping the excess rather than the remainder brings a negative zero back as
// itself: -0 - +0 is -0, where -0 + +0 would be +0. The decoder's values stay far inside those bounds; the filterbank's overlap halves
// are held this way, its spectra and synthesis banks stay in the 80-bit format.
#pragma once

#include "extended.h"

struct exact_pair {
  double high;
  double excess;  // high - value

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
  // Read as an opaque step: as a plain expression the compiler would keep a value it reads more
  // than once, and with eight registers that copy goes to memory in the 80-bit format.
  operator extended() const {
    extended value;
    asm volatile("fldl %1\n\tfsubl %2" : "=t"(value) : "m"(high), "m"(excess));
    return value;
  }

  exact_pair& operator=(extended value) {
    // On the register stack: store the rounded high part, subtract the value from it as read
    // back (exact), and store that; the compiler would otherwise keep a full 80-bit copy around.
    asm("fstl %0\n\tfsubrl %0\n\tfstpl %1" : "=m"(high), "=m"(excess) : "t"(value) : "st");
    return *this;
  }
#else
  operator extended() const { return static_cast<extended>(high) - excess; }

  exact_pair& operator=(extended value) {
    high = static_cast<double>(value);
    excess = static_cast<double>(high - value);
    return *this;
  }
#endif

  exact_pair& operator+=(extended value) { return *this = extended(*this) + value; }
};
