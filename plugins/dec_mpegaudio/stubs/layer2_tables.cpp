// Stands in for the layer II dequantisation tables until they land.
#include "layer_decoders.h"

int layer2_tables_init() { return 1; }
void layer2_tables_free() {}
