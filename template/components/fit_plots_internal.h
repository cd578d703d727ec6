// The pieces of the fit-plot core that live in files of their own: the ScatterPlot of the
// data and the group roles of both statements. Only the fit-plot core includes this.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/status.h"
#include "template/components/fit_plots.h"
#include "template/text/template_out.h"

// What one fit statement's writers share while it is written.
struct FitWrite {
  const FitPlotTable& table;
  GraphState& state;
  StatementOptions& options;
  TemplateOut& out;
  bool primary;
  std::string_view attr_id;  // kept only when the DATTRMAP data set is usable
  // The Y variable's name, and its label or name; fetched after the first Y role.
  std::string y_name;
  std::string y_label;

  bool flag(int number) const { return state.flag(number); }
  bool grouped() const { return options.holds_variable(table.grammar.slots.group); }
};

// Reads the Y variable's name and label into the write; a variable the input cannot describe
// is a host failure.
host::Status fit_fetch_y_variable(FitWrite& fit);

// The ScatterPlot of the data, ended by ";".
host::Status fit_write_markers(FitWrite& fit);

// The group role of the ScatterPlot: through a DATTRMAP attribute variable, an automatic
// attribute variable or plainly.
host::Status fit_write_marker_group(FitWrite& fit);
// The group role of the fit line, which also records the run's group variable; the group of
// an input not sorted by it is written sorted.
host::Status fit_write_line_group(FitWrite& fit);
