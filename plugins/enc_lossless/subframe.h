// Per-channel choice of the subframe: CONSTANT, VERBATIM, second-order FIXED or LPC with the
// order that the encoder's order method picks.
#ifndef ZINTARO_ENC_LOSSLESS_SUBFRAME_H
#define ZINTARO_ENC_LOSSLESS_SUBFRAME_H

#include <cstdint>

namespace zintaro::lossless {

struct encoder_context;

// Estimated bits of the subframe body, or -1 when no residual fits in 32 bits.
int32_t choose_subframe(encoder_context& context, int32_t channel);
void subframe_to_verbatim(encoder_context& context, int32_t channel);
// 0, or 1 when a residual leaves the signed 32-bit range.
int32_t fixed_residual(int32_t* residual, const int32_t* samples, int32_t n, int32_t order);
void sample_copy(int32_t* destination, const int32_t* source, int32_t n);

}  // namespace zintaro::lossless

#endif
