// Names of computed columns that stay clear of the data's own.

#include <string>

#include "emu/stats/computed.h"

namespace emu {

std::string free_plot_name(std::string_view prefix, std::string_view plot_name,
                           std::span<const std::string_view> suffixes,
                           const std::function<bool(std::string_view)>& taken) {
  auto free = [&](const std::string& name) {
    for (std::string_view suffix : suffixes)
      if (taken(computed_column_name(prefix, name, suffix))) return false;
    return true;
  };
  std::string name(plot_name);
  // Each try that fails meets a different taken name, so a free one comes within the columns.
  for (unsigned long k = 2; !free(name); ++k) name = std::string(plot_name) + "_" + std::to_string(k);
  return name;
}

}  // namespace emu
