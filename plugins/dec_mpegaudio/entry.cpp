// The plug-in's entry: one decoder module, "DecMpegAudio".
#include "boundary/plugin_entry.h"
#include "mpegaudio_module.h"

static const module_descriptor mpegaudio_descriptor = {ZINTARO_INTERFACE_VERSION, {&mpegaudio_module_entry, nullptr}};

ZINTARO_PLUGIN_ENTRY(mpegaudio_descriptor, ZINTARO_IGNORE_SERVICES, ZINTARO_COPY_RUNTIME)
