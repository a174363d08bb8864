// Every plug-in exports exactly one symbol, zintaro_dll_entrypoint: read from the dynamic
// symbol table of the ELF file itself (32-bit and 64-bit alike).
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads plug-in files as plain bytes and collects the names their dynamic symbol tables define,
// without loading them. exported_symbols() reads the file, checks the ELF magic and picks the
// 32-bit or 64-bit structures for this template. The tests compare the resulting set with the one
// permitted name, and a control library with two exports shows that an extra name is really seen.
template <class Header, class Section, class Symbol>
std::set<std::string> defined_dynamic_symbols(const std::vector<char>& file) {
  std::set<std::string> names;
  Header header;
  std::memcpy(&header, file.data(), sizeof header);
  for (unsigned i = 0; i < header.e_shnum; ++i) {
    Section section;
    std::memcpy(&section, file.data() + header.e_shoff + i * header.e_shentsize, sizeof section);
    // Section types are checked one by one because the section's position varies between files.
    if (section.sh_type != SHT_DYNSYM) continue;
    Section strings;
    // In a symbol table section sh_link is the index of the string table that holds its names.
    std::memcpy(&strings, file.data() + header.e_shoff + section.sh_link * header.e_shentsize, sizeof strings);
    // Starts at the second entry, since ELF reserves entry 0 as an undefined symbol.
    for (size_t offset = section.sh_entsize; offset + sizeof(Symbol) <= section.sh_size;
         offset += section.sh_entsize) {
      Symbol symbol;
      std::memcpy(&symbol, file.data() + section.sh_offset + offset, sizeof symbol);
      // Undefined entries are imports, such as C library functions, not exports.
      if (symbol.st_shndx == SHN_UNDEF) continue;
      names.insert(file.data() + strings.sh_offset + symbol.st_name);
    }
  }
  return names;
}

std::set<std::string> exported_symbols(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  std::vector<char> file((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  // The size test comes first so that both the magic and the class byte lie inside the buffer.
  if (file.size() < EI_NIDENT || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0) {
    ADD_FAILURE() << path << " is not an ELF file";
    return {};
  }
  if (file[EI_CLASS] == ELFCLASS32) return defined_dynamic_symbols<Elf32_Ehdr, Elf32_Shdr, Elf32_Sym>(file);
  return defined_dynamic_symbols<Elf64_Ehdr, Elf64_Shdr, Elf64_Sym>(file);
}

std::vector<std::string> plugins_in(const std::string& directory) {
  std::vector<std::string> paths;
  std::error_code failure;
  // With an error code the iterator does not throw for a folder that cannot be opened; the result
  // is just empty.
  for (const auto& item : fs::directory_iterator(directory, failure))
    if (item.path().extension() == ".so") paths.push_back(item.path().string());
  return paths;
}

TEST(SingleExport, EveryPluginExportsOnlyTheEntry) {
  std::vector<std::string> plugins = plugins_in(ZINTARO_PLUGIN_DIR);
  const std::vector<std::string> test_plugins = plugins_in(ZINTARO_TEST_PLUGIN_DIR);
  // Without this check an empty test folder would let the loop pass with nothing examined.
  ASSERT_FALSE(test_plugins.empty());
  plugins.insert(plugins.end(), test_plugins.begin(), test_plugins.end());
  for (const std::string& plugin : plugins) {
    SCOPED_TRACE(plugin);
    EXPECT_EQ(exported_symbols(plugin), std::set<std::string>{"zintaro_dll_entrypoint"});
  }
}

// The reader itself sees a second export where there is one.
TEST(SingleExport, ControlWithTwoExportsIsCaught) {
  const std::string control = std::string(ZINTARO_BUILD_DIR) + "/tests/control/host_two_exports.so";
  const std::set<std::string> found = exported_symbols(control);
  EXPECT_TRUE(found.count("zintaro_dll_entrypoint"));
  EXPECT_TRUE(found.count("leaked_helper"));
}

}  // namespace
