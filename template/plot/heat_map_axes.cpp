/*
 * Writes a heat map's bin-axis options in a fixed order, X before Y, taking the switches from the
 * run state and the value positions from the statement's own options.
 */
#include "template/plot/heat_map_axes.h"

#include <string_view>

#include "template/text/template_out.h"

void tpl_write_heat_map_axes(TemplateOut& out, const StatementOptions& options, GraphState& state,
                             const HeatMapAxesTable& table) {
  struct BinAxis {
    int32_t show_flag;
    int32_t end_labels_flag;
    std::string_view axis_option;
    std::string_view end_labels;
  };
  const BinAxis axes[] = {{table.show_x_bins, table.x_end_labels, " xBinAxis=", " xEndLabels=true"},
                          {table.show_y_bins, table.y_end_labels, " yBinAxis=", " yEndLabels=true"}};
  for (const BinAxis& axis : axes) {
    const bool shown = state.flag(axis.show_flag);
    out.text(axis.axis_option).text(shown ? "true" : "false");
    // End labels depend on their axis: with xBinAxis=false, a set end-label flag writes nothing.
    if (shown && state.flag(axis.end_labels_flag)) out.text(axis.end_labels);
  }
  if (state.flag(table.no_missing_color)) {
    out.text(" includemissingcolor=false");
    // The run state outlives this call, so a bit left set would still be read as set by later
    // code.
    state.set_flag(table.no_missing_color, false);
  }
  write_enum_word_row(out, options, table.x_values);
  write_enum_word_row(out, options, table.y_values);
}
