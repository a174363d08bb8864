// The player resamples when a writer lowers the sample rate at its open: the input is read as
// floats, converted by libsoxr at high quality and delivered at the writer's rate.
#ifndef ZHOST_RESAMPLED_INPUT_H
#define ZHOST_RESAMPLED_INPUT_H

#include <cstdint>
#include <memory>

#include "writer_road/pcm_input.h"

namespace zhost {

// `source` at the `rate` Hz that the writer asked for, in its `target` form; it must outlive
// the result. Says on stderr that it resamples, or why it cannot (null: only floats and 16-bit
// integers are delivered resampled). Throws std::runtime_error when libsoxr fails.
std::unique_ptr<pcm_input> resample_for_writer(pcm_input& source, uint32_t rate, const pcm_layout& target);

}  // namespace zhost

#endif
