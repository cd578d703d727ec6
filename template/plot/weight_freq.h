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

// The table over a procedure's plot names (`Plot`) and message names (`Msg`); the procedure
// gives its role writer, its name-literal mark and whether it labels a new column.
template <class Plot, class Msg>
constexpr WeightFreqTable tpl_weight_freq_table(RoleWriter write_role, int name_literals_mark,
                                                bool label_column) {
  return {.write_role = write_role,
          .weight_option = Plot::slot::weight,
          .freq_option = Plot::slot::freq,
          .role_needs_number = host::message_ref<Msg::role_needs_number>,
          .run_weight = {&GraphState::weight_var, {Msg::weight_differs}},
          .run_freq = {&GraphState::freq_var, {Msg::freq_differs}},
          .name_literals_mark = name_literals_mark,
          .label_column = label_column};
}

// " Weight=" and " Freq=" of a plot the renderer summarizes; the run's weight and frequency
// variables of a summarized chart. A user error after its message, or a failed host call's
// status, leaves the statement unfinished.
host::Status tpl_write_weight_and_freq(PlotWriteContext& context, const WeightFreqTable& table);
