// Writes the generated tracker modules into a folder as seeds of the tracker infile fuzzer,
// each behind the two bytes that choose the PCM block and the seek.
#include <cstdio>
#include <string>

#include "module_fixtures.h"
#include "support/shell_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_tracker_seeds FOLDER\n");
    return 2;
  }
  const uint8_t prefixes[][2] = {{0x10, 0x00}, {0x4F, 0x80}, {0x7F, 0xFF}, {0x40, 0x40}};
  unsigned n = 0;
  for (const auto& fixture : tracker_fixtures::all_fixtures) {
    tracker_fixtures::bytes seed(prefixes[n % 4], prefixes[n % 4] + 2);
    const tracker_fixtures::bytes file = fixture.make();
    seed.insert(seed.end(), file.begin(), file.end());
    ++n;
    if (!test_support::write_file(std::string(argv[1]) + "/" + fixture.file_name, seed)) return 1;
  }
  return 0;
}
