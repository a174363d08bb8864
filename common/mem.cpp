/*
 * Wraps the C library's memory functions behind 32-bit sizes. The copies go through memmove, so
 * overlapping areas come out right in either direction. Copies and fills of length zero return
 * without handing their pointers to the library.
 */
#include "common/mem.h"

#include <cstdlib>
#include <cstring>
#include <utility>

// memmove gives the forward copy's result wherever the forward copy is defined, and the
// backward copy's where that one is.
void mem_copy(void* destination, const void* source, uint32_t n) {
  if (n != 0) std::memmove(destination, source, n);
}

void mem_fill(void* destination, uint8_t value, uint32_t n) {
  if (n != 0) std::memset(destination, value, n);
}

void mem_zero_dwords(void* destination, uint32_t n) {
  // Widening to size_t first keeps n * 4 from wrapping at 32 bits on a 64-bit platform.
  if (n != 0) std::memset(destination, 0, size_t{n} * 4);
}

void mem_copy_dwords(void* destination, const void* source, uint32_t n) {
  if (n != 0) std::memmove(destination, source, size_t{n} * 4);
}

void mem_copy_dwords_backward(void* destination, const void* source, uint32_t n) {
  if (n != 0) std::memmove(destination, source, size_t{n} * 4);
}

void mem_swap(void* a, void* b, uint32_t n) {
  auto* x = static_cast<uint8_t*>(a);
  auto* y = static_cast<uint8_t*>(b);
  for (uint32_t i = 0; i < n; ++i) std::swap(x[i], y[i]);
}

void mem_reverse(void* area, uint32_t n) {
  if (area == nullptr || n < 2) return;
  auto* bytes = static_cast<uint8_t*>(area);
  // n is at least 2 here, so n - 1 cannot wrap; with an odd n the middle byte stays where it is.
  for (uint32_t i = 0, j = n - 1; i < j; ++i, --j) std::swap(bytes[i], bytes[j]);
}

void* mem_alloc(uint32_t n) { return n == 0 ? nullptr : std::malloc(n); }

void* mem_calloc(uint32_t count, uint32_t size) {
  return count == 0 || size == 0 ? nullptr : std::calloc(count, size);
}

void* mem_realloc(void* pointer, uint32_t n) { return std::realloc(pointer, n); }

void mem_free(void* pointer) { std::free(pointer); }
