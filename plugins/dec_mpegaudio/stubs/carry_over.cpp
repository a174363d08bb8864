// Stands in for the gapless carry-over until it lands: nothing is carried.
#include "mpeg_stream_state.h"

static uint32_t next_instance_id;

uint32_t nogap_take_instance_id() { return next_instance_id++; }
void nogap_alloc() {}
void nogap_save(mpeg_stream_state&) {}
void nogap_restore(mpeg_stream_state&) {}
void nogap_free() {}
