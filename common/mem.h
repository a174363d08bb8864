// Thin memory routines used throughout the MPEG decoder core.
#ifndef ZINTARO_COMMON_MEM_H
#define ZINTARO_COMMON_MEM_H

#include <cstdint>

// Forward copy; overlapping areas are safe when the destination lies below the source.
void mem_copy(void* destination, const void* source, uint32_t n);
void mem_fill(void* destination, uint8_t value, uint32_t n);
void mem_zero_dwords(void* destination, uint32_t n);  // n 32-bit words
void mem_copy_dwords(void* destination, const void* source, uint32_t n);
// From the last word down: safe when the destination lies above an overlapping source.
void mem_copy_dwords_backward(void* destination, const void* source, uint32_t n);
void mem_swap(void* a, void* b, uint32_t n);
void mem_reverse(void* area, uint32_t n);

void* mem_alloc(uint32_t n);                    // null for n = 0
void* mem_calloc(uint32_t count, uint32_t size);  // zeroed; null when count or size is 0
void* mem_realloc(void* pointer, uint32_t n);
void mem_free(void* pointer);

#endif
