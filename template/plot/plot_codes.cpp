#include "template/plot/plot_codes.h"

#include <string>

#include "template/data/render_binding.h"

// The interval class of a date, time or datetime format, from its bare name.
int32_t date_format_interval(std::string_view format_name) {
  std::string base;
  for (char c : format_name) {
    if (c == '.' || c == ' ') break;
    base.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
  }
  while (!base.empty() && base.back() >= '0' && base.back() <= '9') base.pop_back();
  return data_date_format_interval(base.data(), static_cast<int32_t>(base.size()));
}
