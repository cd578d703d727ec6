// Heat maps: what both procedures write alike of their bin axes, from their own option
// numbers.
#pragma once

#include <cstdint>

#include "template/graph_state.h"
#include "template/plot/option_rows.h"
#include "template/plot/statement_names.h"

class TemplateOut;

// The bin axes of a heat map (shown or not, with their end labels), its missing colour and
// where its values sit in their bins.
struct HeatMapAxesTable {
  int32_t show_x_bins, x_end_labels;  // flags
  int32_t show_y_bins, y_end_labels;
  int32_t no_missing_color;  // a flag bit that NOMISSINGGROUP shares
  EnumWordRow x_values, y_values;
};
// The table over a procedure's generated names of its plot statements.
template <class Plot>
inline constexpr HeatMapAxesTable tpl_heat_map_axes_table{
    .show_x_bins = Plot::flag::showxbins,
    .x_end_labels = Plot::flag::xendlabels,
    .show_y_bins = Plot::flag::showybins,
    .y_end_labels = Plot::flag::yendlabels,
    .no_missing_color = Plot::flag::nomissingcolor,
    .x_values = keyword_row<typename Plot::keyword::xvalues, WordCase::lower>("xValues", "midpoints"),
    .y_values = keyword_row<typename Plot::keyword::yvalues, WordCase::lower>("yValues", "midpoints"),
};
// " xBinAxis=true|false" (" xEndLabels=true" with shown bins that ask for them), the same for
// Y, " includemissingcolor=false", then XVALUES= and YVALUES=. The missing colour's flag bit
// also asks for no missing group, which a heat map does not take: it is used up here.
void tpl_write_heat_map_axes(TemplateOut& out, const StatementOptions& options, GraphState& state,
                             const HeatMapAxesTable& table);
