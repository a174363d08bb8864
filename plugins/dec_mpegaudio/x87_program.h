// What the generated x87 programs (tools/gen_x87_programs.py) need from the build: the byte size of an
// extended value for their addresses, and the 16-byte exact pairs they step through.
#pragma once

#include "exact_pair.h"
#include "extended.h"

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
#define DECODER_X87_PROGRAMS 1
#if defined(__x86_64__)
#define X87_EXT "16"
#else
#define X87_EXT "12"
#endif
static_assert(sizeof(extended) == (sizeof(void*) == 8 ? 16 : 12), "X87_EXT is the size of an extended value");
static_assert(sizeof(exact_pair) == 16, "the programs address exact pairs in steps of 16 bytes");

// Every x87 register, for the clobber lists of the programs.
#define X87_STACK_CLOBBERS "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)"
#endif
