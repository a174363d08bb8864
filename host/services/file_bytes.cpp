#include "services/file_bytes.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace zhost {

bool read_file_bytes(const std::string& path, std::vector<uint8_t>& bytes) {
  bytes.clear();
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return false;
  // A regular file comes in one read of its size (long inputs load at disk speed); anything
  // else, or a file that grew meanwhile, in growing steps until the end.
  struct stat status {};
  const bool regular = ::fstat(::fileno(file.get()), &status) == 0 && S_ISREG(status.st_mode);
  std::size_t step = std::max<std::size_t>(regular ? static_cast<std::size_t>(status.st_size) + 1 : 0, 1 << 16);
  std::size_t filled = 0;
  for (;; step = bytes.size()) {
    bytes.resize(filled + step);
    filled += std::fread(bytes.data() + filled, 1, step, file.get());
    if (filled < bytes.size()) break;
  }
  bytes.resize(filled);
  return !std::ferror(file.get());
}

}  // namespace zhost
