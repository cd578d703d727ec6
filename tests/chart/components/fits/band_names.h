// Band names are made from the clock, so the fit tests compare texts with each distinct band
// name read as B1, B2 ... in order of appearance.
#pragma once

#include <map>
#include <regex>
#include <string>

namespace chart_test {

inline std::string numbered_bands(const std::string& text) {
  static const std::regex band("\"G[0-9A-Z]{7}\"");
  std::map<std::string, std::string> names;
  std::string out;
  auto last = text.cbegin();
  for (std::sregex_iterator it(text.begin(), text.end(), band), end; it != end; ++it) {
    out.append(last, text.cbegin() + it->position());
    auto [entry, added] = names.emplace(it->str(), "");
    if (added) entry->second = "\"B" + std::to_string(names.size()) + "\"";
    out += entry->second;
    last = text.cbegin() + it->position() + it->length();
  }
  out.append(last, text.cend());
  return out;
}

}  // namespace chart_test
