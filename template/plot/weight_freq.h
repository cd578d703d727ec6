// WEIGHT= and FREQ= of a plot statement, as both procedures write them over their tables. The
// plots the renderer summarizes take them as roles; the summarized charts hand them to the
// summary step, which applies one of each to all of them (the first chart that names one
// fixes it). A variable the renderer or the summary step reads must be numeric.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/messages.h"
#include "host/status.h"
#include "template/graph_state.h"
#include "template/plot/option_rows.h"
#include "template/plot/plot_write_context.h"
#include "template/plot/role_writer.h"
#include "template/plot/summary_roles.h"

class TemplateOut;

struct WeightFreqTable {
  RoleWriter write_role;
  int32_t weight_option, freq_option;
  // A character variable given: the option's template text, the option and the variable.
  host::MessageRef<std::string_view, std::string_view, std::string_view> role_needs_number;
  RunVariable run_weight, run_freq;
  int name_literals_mark;
  bool label_column;  // a new renderer column without a label is labelled with its name
};

// " Weight=" and " Freq=" of a plot the renderer summarizes; the run's weight and frequency
// variables of a summarized chart. A user error after its message, or a failed host call's
// status, leaves the statement unfinished.
host::Status tpl_write_weight_and_freq(PlotWriteContext& context, const WeightFreqTable& table);
