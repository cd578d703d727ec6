// The whole of a file, read as bytes: for tests that read what a run wrote. Header-only, so
// that a test of vuhost as a process reads its files without the emulated host.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vutest {

// The whole of a file; empty when it cannot be read.
inline std::string file_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace vutest
