// The test plug-in's descriptor: modules of every kind the walk must tell apart, two of one
// type, and an option table without a name.
#include "boundary/plugin_entry.h"
#include "fake_decoder.h"
#include "test_modules.h"

namespace {

const module_entry decoder_entry = {MODULE_TYPE_DECODER, 0, "TestDecoder", MODULE_VERSION_DECODER, &fake_decoder_table};
const module_entry infile_entry = {MODULE_TYPE_INFILE, 0, "TestInfile", MODULE_VERSION_INFILE, &test_infile_table};
const module_entry output_entry = {MODULE_TYPE_OUTPUT, 0, "TOUT", MODULE_VERSION_OUTPUT, &test_output_table};
const module_entry options_entry = {MODULE_TYPE_OPTIONS, 0, nullptr, MODULE_VERSION_OPTIONS, test_option_table};
const module_entry mixer_a_entry = {MODULE_TYPE_MIXER, 0, "TestMixerA", MODULE_VERSION_MIXER, &test_mixer_a_table};
const module_entry mixer_b_entry = {MODULE_TYPE_MIXER, 0, "TestMixerB", MODULE_VERSION_MIXER, &test_mixer_b_table};

const module_descriptor descriptor = {
    ZINTARO_INTERFACE_VERSION,
    {&decoder_entry, &infile_entry, &output_entry, &options_entry, &mixer_a_entry, &mixer_b_entry, nullptr},
};

}  // namespace

ZINTARO_PLUGIN_ENTRY(descriptor, ZINTARO_KEEP_SERVICES, ZINTARO_COPY_RUNTIME)
