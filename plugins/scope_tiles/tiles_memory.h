// Where the visual's memory comes from: the C library's allocator. The two functions live in
// an object of their own, so that a test can link the core with an allocator that fails.
#ifndef ZINTARO_SCOPE_TILES_TILES_MEMORY_H
#define ZINTARO_SCOPE_TILES_TILES_MEMORY_H

#include <cstddef>

namespace zintaro::tiles {

void* tiles_allocate_zeroed(size_t count, size_t size);  // null on failure
void tiles_release(void* block);                         // nothing for null

}  // namespace zintaro::tiles

#endif
