/*
 * Formats doubles as text in two ways: at most six significant digits, or enough digits to give
 * the same double back. The exact form tries the short one first and keeps it when it loses
 * nothing.
 */
#include "template/template_numbers.h"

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
  // Compares bits rather than values, so 0 and -0 count as different.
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
  // 0.5 stays "0.5", but 123456789 gives "1.23457e+08", which reads back as 123457000, so the
  // shortest round-trip form "123456789" is used.
  if (!std::isfinite(value) || reads_back(g, value)) return g;
  char buffer[kNumberRoom];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}
