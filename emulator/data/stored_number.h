#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace emu {

inline constexpr std::uint64_t kMissingBits = 0xFFFFD10000000000ULL;
inline constexpr std::uint64_t kExponentMask = 0x7FF0000000000000ULL;

inline double missing_value() { return std::bit_cast<double>(kMissingBits); }

// Any double whose exponent bits are all ones counts as missing (the modules' rule).
inline bool is_missing(double value) {
  return (std::bit_cast<std::uint64_t>(value) & kExponentMask) == kExponentMask;
}

inline constexpr std::size_t kShortNumberMin = 3;
inline constexpr std::size_t kNumberLength = 8;

// A numeric column stored in fewer than 8 bytes keeps the high-order bytes of
// the big-endian IEEE double. Lengths outside 1..8 widen to missing.
double widen_stored_number(const std::byte* bytes, std::size_t length);
inline double widen_stored_number(std::span<const std::byte> bytes) {
  return widen_stored_number(bytes.data(), bytes.size());
}

// Writes the value in the stored form of the given length (8 = native double).
void store_number(double value, std::byte* destination, std::size_t length);

// Reads a numeric cell of a stored row (8 bytes read directly, shorter widened).
double read_stored_number(const std::byte* cell, std::size_t length);

}  // namespace emu
