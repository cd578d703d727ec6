#include "template/plot/weight_freq.h"

#include "host/dataset.h"
#include "template/text/template_out.h"

namespace {

// A numeric variable that the renderer or the summary step reads: described, refused when it
// is character, and registered as a renderer column. `option_text` is the option with its
// leading blank (" WEIGHT="); the message shows it without.
host::Status register_numeric(GraphState& state, const WeightFreqTable& table, int32_t variable,
                              std::string_view option_text, const VarInfo*& info) {
  VU_TRY(describe_variable(state, variable, info));
  if (!host::is_numeric(*info)) {
    (void)table.role_needs_number(option_text, option_text.substr(1), host::variable_name(*info));
    return host::Status::user_error();
  }
  uint8_t axis_bits = 0;
  VU_TRY(register_role_variable(state, variable, *info, axis_bits, table.label_column));
  return host::Status();
}

host::Status write_weight(PlotWriteContext& context, const WeightFreqTable& table) {
  const StatementOptions& options = context.options;
  if (!options.holds_variable(table.weight_option)) return host::Status();
  const int32_t variable = options.variable(table.weight_option);
  const VarInfo* info = nullptr;
  VU_TRY(register_numeric(context.state, table, variable, " WEIGHT=", info));
  if (context.has(kMarkSummarizedChart)) {
    tpl_fix_run_variable(context.state, table.run_weight, variable);
    return host::Status();
  }
  context.out.text(" Weight=");
  write_variable_name(context.out, context.state, host::variable_name(*info), table.name_literals_mark);
  return host::Status();
}

// The summary step of bar, line and dot charts reads the variable; other plots name it.
host::Status write_freq(PlotWriteContext& context, const WeightFreqTable& table) {
  const StatementOptions& options = context.options;
  if (!options.holds_variable(table.freq_option)) return host::Status();
  const int32_t variable = options.variable(table.freq_option);
  const bool summary_step =
      context.has(kMarkBarChart) || context.has(kMarkSummarizedLine) || context.is(PlotKind::dot);
  if (!summary_step) return table.write_role(context.out, " Freq=", variable, context.state, {});
  const VarInfo* info = nullptr;
  VU_TRY(register_numeric(context.state, table, variable, " FREQ=", info));
  if (context.has(kMarkSummarizedChart)) tpl_fix_run_variable(context.state, table.run_freq, variable);
  return host::Status();
}

}  // namespace

host::Status tpl_write_weight_and_freq(PlotWriteContext& context, const WeightFreqTable& table) {
  VU_TRY(write_weight(context, table));
  return write_freq(context, table);
}
