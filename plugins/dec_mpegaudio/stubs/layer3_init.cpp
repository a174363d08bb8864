// Stands in for the layer III table set-up until it lands.
#include "layer_decoders.h"

void layer3_init() {}
