#include "template/plot/plot_kind.h"

const PlotKindRow* find_plot_kind(std::span<const PlotKindRow> rows, std::string_view keyword) {
  for (const PlotKindRow& row : rows)
    if (keyword.substr(0, row.keyword.size()) == row.keyword) return &row;
  return nullptr;
}
