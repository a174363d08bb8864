/*
 * Thin forwards to calloc and free, which must stay a matching pair.
 */
#include "tiles_memory.h"

#include <cstdlib>

namespace zintaro::tiles {

void* tiles_allocate_zeroed(size_t count, size_t size) { return std::calloc(count, size); }

void tiles_release(void* block) { std::free(block); }

}  // namespace zintaro::tiles
