/*
 * Turns option slots and flags into template text for heat map axes, jitter, colour models and
 * histogram bins. Most of it only reads the options, but two calls change what later steps see:
 * the heat map writer clears a shared flag, and the bin width check consumes a bad width. That
 * check has to run before the histogram bins are written, since the writer takes any number it
 * finds.
 */
#include "template/plot/plot_type_options.h"

#include "host/statement.h"
#include "template/text/template_out.h"

namespace {

// A bin count the run can compute the shared bins with, else -1.
int32_t bin_count(double value) {
  // The negated test also turns away NaN, for which both comparisons are false, and the upper
  // bound of 2^31 keeps the cast in range. A fraction is cut off: 12.7 gives 12.
  if (!(value >= 1 && value < 2147483648.0)) return -1;
  return static_cast<int32_t>(value);
}

}  // namespace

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
  // Shown X bins with end labels and hidden Y bins give " xBinAxis=true xEndLabels=true
  // yBinAxis=false"; end labels asked for on a hidden axis are dropped.
  for (const BinAxis& axis : axes) {
    const bool shown = state.flag(axis.show_flag);
    out.text(axis.axis_option).text(shown ? "true" : "false");
    if (shown && state.flag(axis.end_labels_flag)) out.text(axis.end_labels);
  }
  if (state.flag(table.no_missing_color)) {
    out.text(" includemissingcolor=false");
    state.set_flag(table.no_missing_color, false);
  }
  write_enum_word_row(out, options, table.x_values);
  write_enum_word_row(out, options, table.y_values);
}

void tpl_write_jitter(TemplateOut& out, const StatementOptions& options, std::span<const uint8_t, 32> flags,
                      const JitterOptions& jitter) {
  // UNIFORM turns jitter on by itself. With a width of 0.5 the result is " jitter=auto
  // jitteropts=(width=0.5 uniform=true)".
  const bool uniform = flag_is_set(flags, jitter.uniform_flag);
  if (uniform || flag_is_set(flags, jitter.jitter_flag)) out.text(" jitter=auto");
  const bool width = options.holds_number(jitter.width_option);
  if (!width && !uniform) return;
  out.text(" jitteropts=(");
  if (width) out.text("width=").number(options.number(jitter.width_option));
  if (width && uniform) out.text(" ");
  if (uniform) out.text("uniform=true");
  out.text(")");
}

void tpl_write_color_model(TemplateOut& out, const StatementOptions& options, int32_t style_option,
                           int32_t list_option) {
  // A style element wins over a list; the list is read only when no style text is given.
  const std::string_view style = options.text(style_option);
  if (!style.empty()) {
    out.text(" ColorModel=").text(style);
    return;
  }
  const OptionSlot* list = options.slot(list_option);
  if (list == nullptr) return;
  const int32_t count = host::slot_text_list_count(*list);
  if (count <= 0) return;
  out.text(" ColorModel=(");
  for (int32_t i = 0; i < count; ++i)
    out.color(host::slot_text_list_item(*list, i).value_or(std::string_view())).text(" ");
  out.text(")");
}

void tpl_refuse_bad_bin_width(StatementOptions& options, int32_t width_option, host::MessageRef<> refused) {
  // Written as "not above 0" by way of the early return, so a NaN is refused along with 0 and
  // negative widths.
  if (!options.holds_number(width_option) || options.number(width_option) > 0) return;
  (void)refused();
  options.consume(width_option);
}

void tpl_write_histogram_bins(TemplateOut& out, const StatementOptions& options,
                              std::span<const HistogramBin> bins, int32_t variable_option,
                              std::vector<HistogramBinAsk>& asks) {
  // Each histogram adds an entry, even one that gives no bin option. The reference holds only
  // while nothing else is appended to the vector.
  HistogramBinAsk& ask = asks.emplace_back();
  ask.variable = options.variable(variable_option);
  for (const HistogramBin& bin : bins) {
    out.option(bin.name);
    if (!options.holds_number(bin.option)) {
      out.text(bin.dynamic);
      continue;
    }
    const double value = options.number(bin.option);
    // A start or width the user gives reaches the renderer as given.
    if (bin.kind == BinOption::count)
      out.number(value);
    else
      out.data_number(value);
    if (bin.kind == BinOption::count) {
      // A count that bin_count turns away, such as 0.5, is still written above but leaves the
      // entry's count as it was.
      const int32_t count = bin_count(value);
      if (count > 0) ask.count = count;
    }
    if (bin.kind == BinOption::start) ask.start = value;
    if (bin.kind == BinOption::width) ask.width = value;
  }
  out.text(" binaxis=false");
}
