// A plug-in whose descriptor breaks the boundary's rules, for the loader's checks: a wrong
// interface version, a type with another type's version word, an unknown type, a named option
// table, and a sound decoder entry after them that must still be found. The list ends early,
// so the entry after the null is never seen.
#include "boundary/decoder.h"
#include "boundary/plugin_entry.h"

namespace {

int32_t no_open(audio_record*, stream_record*) { return MODULE_ERR_REJECTED; }
void no_close(audio_record*) {}

const decoder_module_table decoder = {
    nullptr, nullptr, nullptr, nullptr, no_open, no_close, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    0, 16, {{0x1F002, "BRK"}, {0, nullptr}, {0, nullptr}, {0, nullptr}},
};

const module_entry wrong_version = {MODULE_TYPE_DECODER, 0, "WrongVersion", MODULE_VERSION_OUTPUT, &decoder};
const module_entry unknown_type = {0x999, 0, "UnknownType", 0x153, &decoder};
const module_entry named_options = {MODULE_TYPE_OPTIONS, 0, "Named", MODULE_VERSION_OPTIONS, &decoder};
const module_entry sound_decoder = {MODULE_TYPE_DECODER, 0, "SoundDecoder", MODULE_VERSION_DECODER, &decoder};
const module_entry after_end = {MODULE_TYPE_DECODER, 0, "AfterEnd", MODULE_VERSION_DECODER, &decoder};

const module_descriptor descriptor = {
    0x149,
    {&wrong_version, &unknown_type, &named_options, &sound_decoder, nullptr, &after_end},
};

}  // namespace

ZINTARO_PLUGIN_ENTRY(descriptor, ZINTARO_IGNORE_SERVICES, ZINTARO_NO_RUNTIME_COPY)
