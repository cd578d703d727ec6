#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace emu {

// The host's standard missing value: a NaN with a fixed bit pattern, so that
// written cells compare byte for byte with what the modules write themselves.
inline constexpr std::uint64_t kMissingBits = 0xFFFFD10000000000ULL;

inline double missing_value() { return std::bit_cast<double>(kMissingBits); }

// Every NaN counts as missing (the host's special missing values are NaNs too).
inline bool is_missing(double value) { return std::isnan(value); }

}  // namespace emu
