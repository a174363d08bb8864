// The library's block output: each finished WavPack block goes to the file through the player.
#ifndef ZINTARO_ENC_HYBRID_SINK_H
#define ZINTARO_ENC_HYBRID_SINK_H

#include <cstdint>

namespace zintaro::hybrid {

// `id` is the writer's wv_block_sink. 1: accepted; 0: refused (no sink, or a write failed now or
// before), which makes the library stop packing.
int wv_block_output(void* id, void* data, int32_t bytes);

}  // namespace zintaro::hybrid

#endif
