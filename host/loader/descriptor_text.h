// The text of `zhost info`: a plug-in's descriptor as the loader walked it. It prints no
// pointer values, so the 32-bit and the 64-bit build give the same text.
#ifndef ZHOST_DESCRIPTOR_TEXT_H
#define ZHOST_DESCRIPTOR_TEXT_H

#include <string>

#include "boundary/writer.h"
#include "loader/plugin_library.h"

namespace zhost {

std::string describe_plugin(const plugin_library& library);

}  // namespace zhost

#endif
