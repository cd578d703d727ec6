#include "template/plot/hidden_histogram.h"

#include "template/text/template_out.h"

namespace {

// SCALE=COUNT makes the response a count of observations: whole numbers.
void write_scale(PlotWriteContext& context, const HiddenHistogramTable& table) {
  if (write_enum_word_row(context.out, context.options, table.scale) &&
      context.options.code(table.scale.option) == table.scale_count)
    context.state.set_flag(table.count_mark);
}

host::Status write_role(PlotWriteContext& context, const HiddenHistogramTable& table, std::string_view role,
                        int32_t option) {
  if (!context.options.holds_variable(option)) return host::Status();
  return table.write_role(context.out, role, context.options.variable(option), context.state, {});
}

bool flag_set(const GraphState& state, int flag) { return flag >= 0 && state.flag(flag); }

}  // namespace

host::Status tpl_write_hidden_histogram(PlotWriteContext& context, const HiddenHistogramTable& table) {
  GraphState& state = context.state;
  if (!context.is(PlotKind::density) || !state.flag(table.hidden_histogram_mark)) return host::Status();
  TemplateOut& out = context.out;
  const StatementOptions& options = context.options;
  out.text("Histogram");
  if (options.holds_variable(table.x_option))
    VU_TRY(table.write_role(out, " X=", options.variable(table.x_option), state, context.keyword));
  out.text(" /").text(" dataTransparency=1");
  if (table.bin_dynamics)
    out.text(" nbins=_nbins_").text(" binstart=_binstart_").text(" binwidth=_binwidth_");
  out.text(" binaxis=false");
  if (table.scale_before_roles) write_scale(context, table);
  VU_TRY(write_role(context, table, " Group=", table.group_option));
  VU_TRY(write_role(context, table, " Freq=", table.freq_option));
  if (!table.scale_before_roles) write_scale(context, table);
  if (flag_set(state, table.x2axis_flag)) out.text(" xaxis=x2");
  if (flag_set(state, table.y2axis_flag)) out.text(" yaxis=y2");
  out.text(";");
  return host::Status();
}
