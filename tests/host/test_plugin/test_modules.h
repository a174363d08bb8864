/*
 * Declares the tables that the plug-in descriptor points at, so that their definitions can stay in
 * another source file.
 */
#ifndef ZHOST_TEST_MODULES_H
#define ZHOST_TEST_MODULES_H

#include "boundary/infile.h"
#include "boundary/mixer.h"
#include "boundary/writer.h"

extern const infile_module_table test_infile_table;
extern const output_module_table test_output_table;
extern const option_row test_option_table[];
extern const mixer_module_table test_mixer_a_table;
extern const mixer_module_table test_mixer_b_table;

#endif
