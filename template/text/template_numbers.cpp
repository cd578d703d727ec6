#include "template/text/template_numbers.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr int kNumberRoom = 64;  // longest "%g" or shortest round-trip form is far below

bool reads_back(std::string_view text, double value) {
  double read = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), read);
  if (status != std::errc() || end != text.data() + text.size()) return false;
  if (std::isnan(value)) return std::isnan(read);
  return std::memcmp(&read, &value, sizeof value) == 0;
}

}  // namespace

std::string tpl_format_g(double value) {
  char buffer[kNumberRoom];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return std::string(buffer, result.ptr);
}

std::string tpl_format_exact(double value) {
  std::string g = tpl_format_g(value);
  if (!std::isfinite(value) || reads_back(g, value)) return g;
  // The shortest exact text; between two of one length the "%g"-like one.
  char plain[kNumberRoom];
  const auto plain_end = std::to_chars(plain, plain + sizeof plain, value).ptr;
  char general[kNumberRoom];
  const auto general_end =
      std::to_chars(general, general + sizeof general, value, std::chars_format::general).ptr;
  if (plain_end - plain < general_end - general) return std::string(plain, plain_end);
  return std::string(general, general_end);
}

std::string tpl_format_as_held(double value) {
  // Up to 2^53 every whole number is one double, and its digits read back to it.
  constexpr double kLargestWhole = 9007199254740992.0;
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) <= kLargestWhole) {
    char digits[kNumberRoom];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 0).ptr;
    return std::string(digits, end);
  }
  char shortest[kNumberRoom];
  const auto end = std::to_chars(shortest, shortest + sizeof shortest, value).ptr;
  return std::string(shortest, end);
}
