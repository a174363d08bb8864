// The player is a DOS program: plug-ins see paths with '\' separators. The stand-in turns its
// own paths into that form when it hands them over, and back when a plug-in hands one in.
#ifndef ZHOST_PATH_TRANSLATION_H
#define ZHOST_PATH_TRANSLATION_H

#include <string>
#include <string_view>

namespace zhost {

std::string dos_path_from_host(std::string_view host_path);
std::string host_path_from_dos(std::string_view dos_path);

}  // namespace zhost

#endif
