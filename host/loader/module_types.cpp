#include "loader/module_types.h"

#include "boundary/module.h"

namespace zhost {

namespace {

struct type_row {
  uint32_t type;
  uint32_t version;
  const char* name;
};

constexpr type_row known_types[] = {
    {MODULE_TYPE_OPTIONS, MODULE_VERSION_OPTIONS, "options"},
    {MODULE_TYPE_DISPLAY, MODULE_VERSION_DISPLAY, "display"},
    {MODULE_TYPE_INFILE, MODULE_VERSION_INFILE, "infile"},
    {MODULE_TYPE_DECODER, MODULE_VERSION_DECODER, "decoder"},
    {MODULE_TYPE_OUTPUT, MODULE_VERSION_OUTPUT, "output"},
    {MODULE_TYPE_MIXER, MODULE_VERSION_MIXER, "mixer"},
};

const type_row* find_type(uint32_t type) {
  for (const auto& row : known_types)
    if (row.type == type) return &row;
  return nullptr;
}

}  // namespace

const char* module_type_name(uint32_t type) {
  const type_row* row = find_type(type);
  return row ? row->name : nullptr;
}

uint32_t module_type_version(uint32_t type) {
  const type_row* row = find_type(type);
  return row ? row->version : 0;
}

}  // namespace zhost
