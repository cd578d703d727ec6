// What the VUCHART plot writer keeps while it writes one statement: the shared context and
// what only this procedure's steps keep. The single cell makes a summarized chart's summary
// entry while it writes the statement (the panels in a step of their own), so the entry and
// the position of its statistic labels live here.
#pragma once

#include <cstdint>
#include <optional>

#include "chart_options.h"
#include "template/plot/plot_codes.h"
#include "template/plot/plot_write_context.h"

struct ChartPlotContext : PlotWriteContext {
  using PlotWriteContext::PlotWriteContext;

  // The roles' X and Y variables of a SCATTER or SERIES, compared with the plot before it.
  int32_t subpixel_x = 0;
  int32_t subpixel_y = 0;
  // The summary entry of a summarized chart: begun by the roles, appended by the summary
  // statistics when its set-up is complete.
  bool summary_pending = false;
  bool summary_has_response = false;
  SummaryEntry summary;
  std::optional<int32_t> stat_label_position;  // DATALABELPOS= as it holds, when given or forced
  bool data_label_variable = false;            // a chart with DATALABEL names a DATALABEL= variable
  bool inner_margin_open = false;              // a BLOCK opened an inner margin before its statement

  // Labels away from the data (any position given but DATA) are shown by axis tables after
  // the statement, not by the plot.
  bool stat_labels_in_tables() const {
    return stat_label_position && *stat_label_position != chart_options::plot::code::datalabelpos_data;
  }
};

// A group of the option table over this procedure's context.
using ChartPlotGroup = host::Status (*)(ChartPlotContext& context);
template <ChartPlotGroup Write>
inline constexpr PlotStepWriter chart_plot_step = tpl_procedure_step<ChartPlotContext, Write>;
