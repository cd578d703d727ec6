// The quick path of the CSV reader: a line that holds no quote and no carriage return but
// one before its newline is split at its commas here, eight bytes at a time, and a value is
// read as a number straight from the file's bytes. Everything else goes through libcsv.
#include "data/data_library_internal.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace emu::data_library_detail {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;

// Eight bytes with the first in the lowest-order byte, whatever the machine's byte order.
std::uint64_t load_word(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// 0x80 in each byte of the word that equals c, 0 in the others (exact: no carry crosses a byte).
std::uint64_t bytes_equal(std::uint64_t word, unsigned char c) {
  const std::uint64_t x = word ^ (kOnes * c);
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// Powers of ten that are exact doubles.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t kExactIntegers = std::uint64_t{1} << 53;

bool read_number_in_full(std::string_view field, double& value) {
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  if (field.empty() || field.front() == '+') return false;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  return error == std::errc() && end == field.data() + field.size() && std::isfinite(value);
}

}  // namespace

LineScan scan_line(std::string_view text, std::size_t start, std::vector<std::size_t>& commas) {
  commas.clear();
  const char* const data = text.data();
  const std::size_t size = text.size();
  LineScan scan;
  // Handles the byte at i, one of the four the scan stops at; true when the line is known.
  auto stop_at = [&](std::size_t i) {
    switch (data[i]) {
      case ',': commas.push_back(i); return false;
      case '\r':
        if (i + 1 < size && data[i + 1] == '\n') return false;  // a carriage return ending the line
        break;
      case '\n':
        scan.content_end = i > start && data[i - 1] == '\r' ? i - 1 : i;
        scan.next = i + 1;
        scan.newline = true;
        scan.plain = true;
        return true;
      default:  // a quote
        break;
    }
    // Not for the quick path: only the line's end is wanted.
    const void* newline = std::memchr(data + i, '\n', size - i);
    scan.next = newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - data) + 1 : size;
    scan.content_end = newline ? scan.next - 1 : size;
    scan.newline = newline != nullptr;
    scan.plain = false;
    return true;
  };
  std::size_t at = start;
  for (; at + 8 <= size; at += 8) {
    const std::uint64_t word = load_word(data + at);
    std::uint64_t hits =
        bytes_equal(word, ',') | bytes_equal(word, '\n') | bytes_equal(word, '"') | bytes_equal(word, '\r');
    for (; hits != 0; hits &= hits - 1)
      if (stop_at(at + static_cast<std::size_t>(std::countr_zero(hits)) / 8)) return scan;
  }
  for (; at < size; ++at) {
    const char c = data[at];
    if ((c == ',' || c == '\n' || c == '"' || c == '\r') && stop_at(at)) return scan;
  }
  // The last line of a text that does not end with a newline.
  scan.content_end = size;
  scan.next = size;
  scan.newline = false;
  scan.plain = true;
  return scan;
}

bool read_number(std::string_view field, double& value) {
  const char* p = field.data();
  const char* const end = p + field.size();
  if (p != end && *p == '+') return read_number_in_full(field, value);
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  // After its sign a number starts with a digit or a point; anything else the full reading
  // takes (infinity, not-a-number) it refuses all the same.
  if (p == end || !((*p >= '0' && *p <= '9') || *p == '.')) return false;
  // Plain decimals of at most 19 digits, whose digits make an integer that a double holds
  // exactly, divided by an exact power of ten: one rounding, so the double is the nearest
  // to the decimal, as the full reading gives it.
  std::uint64_t digits = 0;
  int count = 0;
  int decimals = 0;
  for (; p != end && *p >= '0' && *p <= '9'; ++p, ++count)
    digits = digits * 10 + static_cast<unsigned>(*p - '0');
  if (p != end && *p == '.') {
    for (++p; p != end && *p >= '0' && *p <= '9'; ++p, ++count, ++decimals)
      digits = digits * 10 + static_cast<unsigned>(*p - '0');
  }
  if (p != end || count == 0 || count > 19 || digits > kExactIntegers ||
      decimals >= static_cast<int>(std::size(kExactPowers)))
    return read_number_in_full(field, value);
  value = static_cast<double>(digits) / kExactPowers[decimals];
  if (negative) value = -value;
  return true;
}

}  // namespace emu::data_library_detail
