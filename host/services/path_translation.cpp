/*
 * Swaps every '/' for '\' or back in a copy of the path; drive letters, case and length stay
 * untouched.
 */
#include "services/path_translation.h"

#include <algorithm>

namespace zhost {

std::string dos_path_from_host(std::string_view host_path) {
  std::string dos(host_path);
  std::replace(dos.begin(), dos.end(), '/', '\\');
  return dos;
}

std::string host_path_from_dos(std::string_view dos_path) {
  std::string host(dos_path);
  std::replace(host.begin(), host.end(), '\\', '/');
  return host;
}

}  // namespace zhost
