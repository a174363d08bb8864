/*
 * Ties the module's functions into the tables that the plug-in's descriptor leads to.
 */
#include "tracker_module.h"

// Filled by position, so the order must follow infile_module_table's members.
const infile_module_table tracker_table = {
    0, nullptr, nullptr, tracker_open, tracker_close, tracker_read, tracker_seek, tracker_seek_apply,
    tracker_get_tags, nullptr, nullptr,
    {"MOD", "669", "AMF", "AMS", "DBM", "DMF", "DSM", "FAR", "IT", "J2B", "MDL", "MED",
     "MT2", "MTM", "OKT", "PAT", "PSM", "PTM", "S3M", "STM", "ULT", "UMX", "XM", nullptr},
};

const module_entry tracker_module_entry = {MODULE_TYPE_INFILE, 0, "SrcTracker", MODULE_VERSION_INFILE, &tracker_table};
