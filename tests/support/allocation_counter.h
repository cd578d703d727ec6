#pragma once

#include <cstddef>

namespace emu_test {
// Number of operator new calls made by this program so far.
std::size_t allocation_count();
}  // namespace emu_test
