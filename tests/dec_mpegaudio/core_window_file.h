// Reads the synthesis window D[0..511] from the standard's table file.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_material.h"

namespace core_test {

// Entries look like "D[ 17]=-0.000091553"; the result is empty when the file is not whole.
// The folder that holds it, for the tests' SKIP_WITHOUT_MATERIAL.
inline const char* const window_file_folder = "mpeg-tables";

inline std::vector<double> window_file_values() {
  std::ifstream in(test_support::material_path(window_file_folder) + "/dewindow");
  std::ostringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  std::vector<double> d(512);
  std::vector<bool> seen(512, false);
  for (size_t at = s.find("D["); at != std::string::npos; at = s.find("D[", at + 2)) {
    char* end = nullptr;
    const long index = std::strtol(s.c_str() + at + 2, &end, 10);
    if (index < 0 || index >= 512 || end[0] != ']' || end[1] != '=') return {};
    d[index] = std::strtod(end + 2, nullptr);
    seen[index] = true;
  }
  for (bool entry : seen)
    if (!entry) return {};
  return d;
}

}  // namespace core_test
