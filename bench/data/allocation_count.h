#pragma once

#include <cstddef>

// Number of operator new calls made by this program so far.
std::size_t allocation_count();
