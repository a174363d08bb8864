/*
 * Declares the fake decoder's function table, whose address the plug-in descriptor stores.
 */
#ifndef ZHOST_TEST_FAKE_DECODER_H
#define ZHOST_TEST_FAKE_DECODER_H

#include "boundary/decoder.h"

extern const decoder_module_table fake_decoder_table;

#endif
