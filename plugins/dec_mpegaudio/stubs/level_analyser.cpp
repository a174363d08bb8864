// Stands in for the analyser until it lands: levels stay as they are.
#include "equalizer_stage.h"

void analyzer_update(const long double (*)[18][32], uint32_t, uint32_t, int32_t*) {}
