// When a LAME tag marks two files as one continuous encoding, the filterbank overlap and the
// synthesis history of the first are saved at its close and restored into the second, so that
// the join is as seamless as the middle of one file. One save area serves the whole module.
#include <cstdlib>
#include <cstring>

#include "mpeg_stream_state.h"
#include "overlap_store.h"
#include "synth_stage.h"

namespace {

struct nogap_carry {
  uint32_t next_instance_id;
  uint32_t saved_instance;
  uint32_t saved_layer, saved_channels, saved_sfreq_index, saved_granules;
  overlap_store* overlap_copy;
  extended* synth_copy;
  uint32_t saved_synth_offset;
};

nogap_carry carry;

// One size for allocating and for copying each area.
constexpr size_t overlap_copy_bytes = sizeof(overlap_store);
constexpr size_t synth_copy_bytes = synth_buffer_bytes;

bool history_available(const mpeg_stream_state& state) {
  return state.decoder && state.decoder->overlap && state.decoder->stage && state.decoder->stage->synth_buffer &&
         carry.overlap_copy && carry.synth_copy;
}

}  // namespace

uint32_t nogap_take_instance_id() { return carry.next_instance_id++; }

void nogap_alloc() {
  if (!carry.overlap_copy) carry.overlap_copy = static_cast<overlap_store*>(std::malloc(overlap_copy_bytes));
  if (!carry.synth_copy) carry.synth_copy = static_cast<extended*>(std::malloc(synth_copy_bytes));
}

void nogap_save(mpeg_stream_state& state) {
  if (!(state.lame_flags & NOGAP_FOLLOWS) || !(state.mpeg_flags & MPEG_INPUT_DRY) || !history_available(state))
    return;
  const mpeg_frame_decoder& decoder = *state.decoder;
  carry.saved_instance = state.instance_id;
  carry.saved_layer = decoder.layer;
  carry.saved_channels = decoder.channels;
  carry.saved_sfreq_index = decoder.sfreq_index;
  carry.saved_granules = decoder.granules;
  std::memcpy(carry.overlap_copy, decoder.overlap, overlap_copy_bytes);
  std::memcpy(carry.synth_copy, decoder.stage->synth_buffer, synth_copy_bytes);
  carry.saved_synth_offset = decoder.stage->synth_offset;
}

void nogap_restore(mpeg_stream_state& state) {
  if (!(state.lame_flags & NOGAP_CONTINUES) || !history_available(state)) return;
  const mpeg_frame_decoder& decoder = *state.decoder;
  // Only from the stream opened immediately before, with the same layout of history.
  if (carry.saved_instance + 1 != state.instance_id || carry.saved_layer != decoder.layer ||
      carry.saved_channels != decoder.channels || carry.saved_sfreq_index != decoder.sfreq_index ||
      carry.saved_granules != decoder.granules)
    return;
  std::memcpy(decoder.overlap, carry.overlap_copy, overlap_copy_bytes);
  std::memcpy(decoder.stage->synth_buffer, carry.synth_copy, synth_copy_bytes);
  decoder.stage->synth_offset = carry.saved_synth_offset;
}

void nogap_free() {
  std::free(carry.overlap_copy);
  std::free(carry.synth_copy);
  carry.overlap_copy = nullptr;
  carry.synth_copy = nullptr;
}
