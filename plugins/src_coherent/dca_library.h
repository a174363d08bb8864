// libdca's interface. Its header has no C++ guard and expects the fixed-width integer types
// to be declared already.
#ifndef SRC_COHERENT_DCA_LIBRARY_H
#define SRC_COHERENT_DCA_LIBRARY_H

#include <stdint.h>

extern "C" {
#include <dca.h>
}

#endif
