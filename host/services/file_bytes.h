// A whole file as bytes, for the inputs zhost reads in one go.
#ifndef ZHOST_FILE_BYTES_H
#define ZHOST_FILE_BYTES_H

#include <cstdint>
#include <string>
#include <vector>

namespace zhost {

// False when the file cannot be opened or a read fails; `bytes` then holds what was read.
bool read_file_bytes(const std::string& path, std::vector<uint8_t>& bytes);

}  // namespace zhost

#endif
