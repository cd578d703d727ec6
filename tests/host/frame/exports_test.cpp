// Each module exports exactly its two entries; everything else stays hidden.
#include <elf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Walks the section headers of a 64-bit ELF file and collects the names its dynamic symbol table
// defines. A file that cannot be read leaves the buffer empty, so the result is an empty set,
// which the comparison with two expected names turns into a failure.
std::set<std::string> defined_dynamic_symbols(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<std::string> names;
  if (file.size() < sizeof(Elf64_Ehdr)) return names;
  const auto* header = reinterpret_cast<const Elf64_Ehdr*>(file.data());
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(file.data() + header->e_shoff);
  for (int i = 0; i < header->e_shnum; ++i) {
    if (sections[i].sh_type != SHT_DYNSYM) continue;
    // For a symbol table, sh_link is the index of the section that holds its names.
    const Elf64_Shdr& strings = sections[sections[i].sh_link];
    const auto* symbols = reinterpret_cast<const Elf64_Sym*>(file.data() + sections[i].sh_offset);
    size_t count = sections[i].sh_size / sizeof(Elf64_Sym);
    // Entry 0 of an ELF symbol table is the reserved null symbol.
    for (size_t k = 1; k < count; ++k) {
      // Undefined entries are what the module imports, not what it exports.
      if (symbols[k].st_shndx == SHN_UNDEF) continue;
      int binding = ELF64_ST_BIND(symbols[k].st_info);
      if (binding != STB_GLOBAL && binding != STB_WEAK) continue;
      names.insert(file.data() + strings.sh_offset + symbols[k].st_name);
    }
  }
  return names;
}

TEST(ModuleExports, OnlyTheTwoEntriesAreExported) {
  for (const char* name : {"orvvucha", "orvvumat"}) {
    std::set<std::string> symbols =
        defined_dynamic_symbols(std::string(VU_TEST_MODULE_DIR) + "/" + name + ".so");
    EXPECT_EQ(symbols, (std::set<std::string>{"hxvercn1", "mcn_main"})) << name;
  }
}

}  // namespace
