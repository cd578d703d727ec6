/*
 * Converts doubles to and from cells of one to eight bytes, where a shorter cell holds just the
 * leading bytes.
 */
#include "data/stored_number.h"

#include <cstring>

namespace emu {

double widen_stored_number(const std::byte* bytes, std::size_t length) {
  if (length == 0 || length > kNumberLength || bytes == nullptr) return missing_value();
  std::uint64_t bits = 0;
  // The first byte lands in bits 56 to 63 and absent low bytes stay zero, so 3F F0 00 widens to
  // 1.0.
  for (std::size_t i = 0; i < length; ++i)
    bits |= static_cast<std::uint64_t>(std::to_integer<unsigned>(bytes[i])) << (56 - 8 * i);
  return std::bit_cast<double>(bits);
}

void store_number(double value, std::byte* destination, std::size_t length) {
  if (length >= kNumberLength) {
    std::memcpy(destination, &value, sizeof value);
    return;
  }
  const auto bits = std::bit_cast<std::uint64_t>(value);
  // Low-order bytes are cut off without rounding; length 0 writes nothing.
  for (std::size_t i = 0; i < length; ++i)
    destination[i] = static_cast<std::byte>((bits >> (56 - 8 * i)) & 0xFF);
}

double read_stored_number(const std::byte* cell, std::size_t length) {
  if (length == kNumberLength) {
    double value;
    std::memcpy(&value, cell, sizeof value);
    return value;
  }
  return widen_stored_number(cell, length);
}

}  // namespace emu
