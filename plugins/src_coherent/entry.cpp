// The plug-in's entry: the DTS infile "SrcCoherent", then its decoder "DecCoherent".
#include "boundary/plugin_entry.h"
#include "coherent_module.h"

static const module_descriptor coherent_descriptor = {ZINTARO_INTERFACE_VERSION,
                                                      {&coherent_src_entry, &coherent_dec_entry, nullptr}};

ZINTARO_PLUGIN_ENTRY(coherent_descriptor, ZINTARO_IGNORE_SERVICES, ZINTARO_COPY_RUNTIME)
