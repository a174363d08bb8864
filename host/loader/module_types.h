// Module types, their version words and their names as zhost prints them.
#ifndef ZHOST_MODULE_TYPES_H
#define ZHOST_MODULE_TYPES_H

#include <cstdint>

namespace zhost {

// "decoder", "output", ...; null for a type the boundary does not know.
const char* module_type_name(uint32_t type);
// The version word that goes with a type; 0 for an unknown type.
uint32_t module_type_version(uint32_t type);

}  // namespace zhost

#endif
