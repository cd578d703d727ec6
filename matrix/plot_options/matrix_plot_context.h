// What the VUMATRIX plot writer keeps while it writes one statement: the shared context and
// what only this procedure's steps keep. The panels' summary step has made the summary
// columns before the statement is written; the roles name them here for the later groups.
#pragma once

#include <cstdint>
#include <string>

#include "template/plot/plot_write_context.h"

struct MatrixPlotContext : PlotWriteContext {
  using PlotWriteContext::PlotWriteContext;

  // The count column of a summarized chart without a response: "_FREQUENCY_" or "_PERCENT_"
  // in frequency_column, the latter also in percent_column; both empty with a response.
  std::string frequency_column;
  std::string percent_column;
  std::string group_name;      // HEATMAPPARM's COLORGROUP= variable, written with the roles
  int32_t polygon_id_var = 0;  // POLYGON's ID= variable
  bool band_labels = false;    // a band labels its upper or lower curve
};

// A group of the option table over this procedure's context.
using MatrixPlotGroup = host::Status (*)(MatrixPlotContext& context);
template <MatrixPlotGroup Write>
inline constexpr PlotStepWriter matrix_plot_step = tpl_procedure_step<MatrixPlotContext, Write>;
