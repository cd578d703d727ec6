// Band names are made from the clock, so the fit tests compare texts with each distinct band
// name read as B1, B2 ... in order of appearance.
#pragma once

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

namespace vutest {

// A band name between double quotes: "G" and seven digits or upper-case letters.
inline bool band_name_at(const std::string& text, size_t at) {
  constexpr size_t kQuoted = 10;
  if (at + kQuoted > text.size() || text[at] != '"' || text[at + 1] != 'G' || text[at + kQuoted - 1] != '"')
    return false;
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at + 2),
                     text.begin() + static_cast<std::ptrdiff_t>(at + kQuoted - 1), [](char c) {
                       return std::isdigit(static_cast<unsigned char>(c)) ||
                              std::isupper(static_cast<unsigned char>(c));
                     });
}

inline std::string numbered_bands(const std::string& text) {
  std::map<std::string, std::string> names;
  std::string out;
  for (size_t at = 0; at < text.size();) {
    if (!band_name_at(text, at)) {
      out += text[at++];
      continue;
    }
    auto [entry, added] = names.emplace(text.substr(at, 10), "");
    if (added) entry->second = "\"B" + std::to_string(names.size()) + "\"";
    out += entry->second;
    at += 10;
  }
  return out;
}

}  // namespace vutest
