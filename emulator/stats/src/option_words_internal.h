#pragma once

// Option words of the template language, taken in any case, through one table per option.

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace emu::option_words {

constexpr bool same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

template <typename Value, std::size_t N>
constexpr std::optional<Value> find(const std::array<std::pair<std::string_view, Value>, N>& table,
                                    std::string_view word) {
  for (const auto& [name, value] : table)
    if (same(name, word)) return value;
  return std::nullopt;
}

}  // namespace emu::option_words
