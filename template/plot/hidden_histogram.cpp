/*
 * Keeps a density curve and the histogram bars beneath it in step. Histogram scales are noted in
 * the run state in statement order, and a later density looks there for the bars it stands on and
 * compares scale words. The writer puts out a complete Histogram statement ahead of a marked
 * density, and with shared bins it also adds an entry to the run's bin requests.
 */
#include "template/plot/hidden_histogram.h"

#include "template/text/template_out.h"

namespace {

// SCALE=COUNT makes the response a count of observations: whole numbers.
void write_scale(PlotWriteContext& context, const HiddenHistogramTable& table) {
  // The count mark is set only once the scale has been written, so an absent SCALE= leaves it
  // alone.
  if (write_enum_word_row(context.out, context.options, table.scale) &&
      context.options.code(table.scale.option) == table.scale_count)
    context.state.set_flag(table.count_mark);
}

host::Status write_role(PlotWriteContext& context, const HiddenHistogramTable& table, std::string_view role,
                        int32_t option) {
  // A role without a variable counts as success, so the caller can chain roles without testing
  // each one.
  if (!context.options.holds_variable(option)) return host::Status();
  return table.write_role(context.out, role, context.options.variable(option), context.state, {});
}

// A negative number means the procedure has no such flag; it must be ruled out before the state is
// asked.
bool flag_set(const GraphState& state, int flag) { return flag >= 0 && state.flag(flag); }

// The bars' scale when SCALE= is not given.
constexpr std::string_view kDefaultScale = "percent";

std::string_view scale_word(const StatementOptions& options, const EnumWordRow& scale) {
  return options.holds_number(scale.option) ? enum_word_of(scale.words, options.code(scale.option))
                                            : kDefaultScale;
}

}  // namespace

void tpl_note_histogram_scale(GraphState& state, const StatementOptions& options, int32_t x_option,
                              const EnumWordRow& scale) {
  // 0 records that the histogram names no variable.
  const int32_t variable = options.holds_variable(x_option) ? options.variable(x_option) : 0;
  state.histogram_scales.push_back({variable, scale_word(options, scale)});
}

bool tpl_density_scale_differs(const GraphState& state, const StatementOptions& options, int32_t x_option,
                               const EnumWordRow& scale) {
  if (state.histogram_scales.empty()) return true;
  const int32_t variable = options.holds_variable(x_option) ? options.variable(x_option) : 0;
  const HistogramScaleSeen* under = &state.histogram_scales.front();
  for (const HistogramScaleSeen& seen : state.histogram_scales) {
    // Without the test for 0, a density with no variable would match a histogram noted without
    // one. Example: with A noted as percent and then B as count, a density of B without SCALE=
    // compares percent with count and differs; a density of C falls back to A and does not.
    if (variable != 0 && seen.variable == variable) {
      under = &seen;
      break;
    }
  }
  return scale_word(options, scale) != under->scale;
}

host::Status tpl_write_hidden_histogram(PlotWriteContext& context, const HiddenHistogramTable& table) {
  GraphState& state = context.state;
  if (!context.is(PlotKind::density) || !state.flag(table.hidden_histogram_mark)) return host::Status();
  TemplateOut& out = context.out;
  const StatementOptions& options = context.options;
  out.text("Histogram");
  if (options.holds_variable(table.x_option))
    VU_TRY(table.write_role(out, " X=", options.variable(table.x_option), state, context.keyword));
  out.text(" /").text(" dataTransparency=1");
  if (const SharedBinNames* bins = table.bin_dynamics) {
    out.text(" nbins=")
        .text(bins->count)
        .text(" binstart=")
        .text(bins->start)
        .text(" binwidth=")
        .text(bins->width);
    // It takes all three, and the shared bins must serve it as any histogram of the step.
    HistogramBinAsk& ask = state.histogram_asks.emplace_back();
    // Only the variable is filled in, since this histogram gives no count, start or width of its
    // own.
    if (options.holds_variable(table.x_option)) ask.variable = options.variable(table.x_option);
  }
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
