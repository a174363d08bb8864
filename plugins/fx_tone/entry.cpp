// The deliverable's one export: the treble, bass and loudness mixer functions, in that order.
#include "boundary/plugin_entry.h"
#include "tone_mixer.h"

namespace {

using namespace zintaro::tone;

const module_entry treble_entry = {MODULE_TYPE_MIXER, 0, "MxToneHigh", MODULE_VERSION_MIXER, &tone_treble_table};
const module_entry bass_entry = {MODULE_TYPE_MIXER, 0, "MxToneBass", MODULE_VERSION_MIXER, &tone_bass_table};
const module_entry loudness_entry = {MODULE_TYPE_MIXER, 0, "MxToneLoud", MODULE_VERSION_MIXER, &tone_loudness_table};

const module_descriptor descriptor = {ZINTARO_INTERFACE_VERSION, {&treble_entry, &bass_entry, &loudness_entry, nullptr}};

}  // namespace

ZINTARO_PLUGIN_ENTRY(descriptor, ZINTARO_IGNORE_SERVICES, ZINTARO_COPY_RUNTIME)
