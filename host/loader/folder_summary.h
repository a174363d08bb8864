// What `zhost info` shows without an argument: every plug-in of the folder and what each of its
// modules offers a user (decoders with their codecs and file extensions, writers with their
// names and output extensions, infiles with their extensions, mixers, visuals).
#ifndef ZHOST_FOLDER_SUMMARY_H
#define ZHOST_FOLDER_SUMMARY_H

#include <string>

#include "loader/plugin_folder.h"

namespace zhost {

std::string describe_folder(plugin_folder& folder);
// True when every plug-in of the folder loaded with a sound descriptor.
bool folder_is_sound(plugin_folder& folder);

}  // namespace zhost

#endif
