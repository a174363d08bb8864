// Writes the generated tracker modules, and the hostile ones with their sound twins, into a folder
// as seeds of the tracker infile fuzzer, each behind the two bytes that choose the PCM block and
// the seek.
#include <cstdio>
#include <string>

#include "hostile_fixtures.h"
#include "module_fixtures.h"
#include "support/shell_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_tracker_seeds FOLDER\n");
    return 2;
  }
  const uint8_t prefixes[][2] = {{0x10, 0x00}, {0x4F, 0x80}, {0x7F, 0xFF}, {0x40, 0x40}};
  unsigned n = 0;
  auto write_seed = [&](const std::string& name, const tracker_fixtures::bytes& file) {
    tracker_fixtures::bytes seed(prefixes[n % 4], prefixes[n % 4] + 2);
    seed.insert(seed.end(), file.begin(), file.end());
    ++n;
    return test_support::write_file(std::string(argv[1]) + "/" + name, seed);
  };
  for (const auto& fixture : tracker_fixtures::all_fixtures)
    if (!write_seed(fixture.file_name, fixture.make())) return 1;
  using namespace tracker_fixtures;
  const std::pair<const char*, bytes> hostile[] = {
      {"cut.s3m", s3m_cut_header()},
      {"wrapping-pack.ams", ams_module(0x00F00000, 0xFFFFFFFF)},
      {"packed.ams", ams_module(1000, 200)},
      {"wrapping-sample.mt2", mt2_module(mt2_wrapping_length())},
      {"sample.mt2", mt2_module(1000)},
      {"negative-seek.pat", gf1_patch({0x7FFFFF00, 500})},
      {"two-waves.pat", gf1_patch({500, 700})},
      {"far-names.umx", unreal_package(0x7FFFFFF0)},
      {"names.umx", unreal_package(0x200)},
  };
  for (const auto& [name, file] : hostile)
    if (!write_seed(name, file)) return 1;
  return 0;
}
