// The axis options that the driver writes itself: the category-order and split texts, the
// built-in texts of axes without a statement (kept for the axis tables) and the flags it
// sets before the axis-options writer takes an axis statement.
#include "chart/builtin_axes.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstring>
#include <string>
#include <string_view>

#include "chart/chart_tables.h"
#include "chart/component_writers.h"
#include "chart/ordered_axis.h"
#include "chart/plot_kinds.h"
#include "chart/plot_writer.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "host/genv.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "host/object_keys.h"
#include "host/services.h"
#include "template/components/symbols.h"
#include "template/data/data_scan.h"
#include "template/data/render_binding.h"
#include "template/data/stacked_extents.h"
#include "template/plot/primary_axis.h"
#include "template/plot/statement_access.h"
#include "template/template_status.h"
#include "template/text/template_out.h"
#include "template/text/text_escape.h"
#include "template/text/titles.h"

namespace {

namespace opt = chart_options;

// Axis names by slot for the texts the driver writes.
constexpr std::array<std::string_view, 4> kAxisOptionNames{"xaxisopts", "yaxisopts", "x2axisopts",
                                                           "y2axisopts"};

// The stream belongs to the graph state and outlives the write, because the axis tables use the
// text later. The default case serves kAxisY2.
host::MemoryStream& saved_axis_stream(GraphState& graph, ChartAxis slot) {
  switch (slot) {
    case kAxisX: return graph.axis_opts_x;
    case kAxisY: return graph.axis_opts_y;
    case kAxisX2: return graph.axis_opts_x2;
    default: return graph.axis_opts_y2;
  }
}

bool is_x_slot(ChartAxis slot) { return slot == kAxisX || slot == kAxisX2; }

// The built-in text of an axis without statement.
std::string builtin_axis_text(const ChartRun& run, ChartAxis slot) {
  const ChartRunState& state = run.state;
  const GraphState& graph = run.graph;
  const std::string name(kAxisOptionNames[axis_index(slot)]);
  // Bar-like charts have a category axis and a response axis, which get different texts; the other
  // plots are handled further down.
  const bool bar_like =
      state.kind.summarizedChart != 0 || state.kind.boxPlot != 0 || state.kind.parmBarChart != 0;
  const bool some_axis = run.has_axis_statement();
  const bool second = slot == kAxisX2 || slot == kAxisY2;
  // Only box plots get a sort order: by unformatted values when the category variable's type is 1,
  // otherwise by formatted values.
  auto sort_text = [&]() -> std::string {
    if (state.kind.boxPlot == 0) return {};
    return " " + name +
           (graph.category_var_type == 1 ? "=(discreteOpts=(sortOrder=ascendingUnformatted))"
                                         : "=(discreteOpts=(sortOrder=ascendingFormatted))");
  };
  // A secondary response axis gets the integer text only when the step has some axis statement.
  auto integer_text = [&]() -> std::string {
    if (state.plots.integerResponse == 0 || (second && !some_axis)) return {};
    return " " + name + "=(linearopts=(Integer=true))";
  };
  if (bar_like) {
    // A horizontal chart swaps the roles: its categories lie on Y and Y2, its response on X and
    // X2. For slot X of a horizontal chart this is false, and the integer text is returned.
    const bool category_axis = state.kind.horizontalChart != 0 ? !is_x_slot(slot) : is_x_slot(slot);
    if (!category_axis) return integer_text();
    if (state.kind.horizontalChart == 0)
      return sort_text() + " " + name +
             "=(type=Discrete discreteOpts=(tickValueList=_ticklist_ tickvaluefitpolicy=SplitRotate "
             "tickValueListPolicy=Union))";
    // Reached by horizontal charts only. A dot chart gets grid lines and no sort text or tick list
    // policy.
    if (state.kind.dotChart != 0)
      return " " + name +
             "=(type=Discrete griddisplay=on reverse=true discreteOpts=(tickValueList=_ticklist_))";
    return sort_text() + " " + name +
           "=(type=Discrete reverse=true discreteOpts=(tickValueList=_ticklist_ tickValueListPolicy=Union))";
  }
  // Y2 follows the same rule as in integer_text: without an axis statement only Y is limited to
  // integers.
  if (state.kind.histogramOrDensity != 0 && state.plots.integerResponse != 0 &&
      (slot == kAxisY || (slot == kAxisY2 && some_axis)))
    return " " + name + "=(linearopts=(Integer=true))";
  // For the remaining plots a single axis statement suppresses the built-in texts of all the axes.
  if (some_axis) return {};
  if (slot == kAxisX && graph.axis_kind_x == kAxisDiscrete)
    return " xaxisopts=(discreteOpts=(tickvaluefitpolicy=SplitRotate))";
  // X2 gets the text only when X is not discrete, so at most one of the two carries it.
  if (slot == kAxisX2 && graph.axis_kind_x != kAxisDiscrete && graph.axis_kind_x2 == kAxisDiscrete)
    return " x2axisopts=(discreteOpts=(tickvaluefitpolicy=SplitRotate))";
  return {};
}

// A built-in axis text goes through a private stream that is kept for the axis tables.
host::Status write_builtin_axis(ChartRun& run, ChartAxis slot) {
  const bool bar_like =
      run.state.kind.summarizedChart != 0 || run.state.kind.boxPlot != 0 || run.state.kind.parmBarChart != 0;
  // Here the saved stream is left as it is, not even reset.
  if (is_x_slot(slot) && !bar_like && run.has_axis_statement()) return host::Status();
  const std::string text = builtin_axis_text(run, slot);
  host::MemoryStream& saved = saved_axis_stream(run.graph, slot);
  // The stream is emptied and made anew before writing, so that no earlier text of this axis
  // survives in it.
  VU_TRY(saved.reset());
  VU_TRY(host::MemoryStream::create(saved, run.root));
  VU_TRY(saved.open_write());
  if (!text.empty()) VU_TRY(saved.write(text));
  VU_TRY(saved.close());
  // An axis without a text keeps no stream at all, rather than an empty one.
  if (text.empty()) return saved.reset();
  // The stream was closed after writing and is opened again for reading, since append_to copies
  // its content into the section. It is then closed but not reset, which keeps the text.
  VU_TRY(saved.open_read());
  VU_TRY(saved.append_to(run.section(Section::axis_options)));
  return saved.close();
}

}  // namespace

// Writes the order text of the categories first, then the axes. Without any axis statement a short
// path writes both split texts and three built-in axes; otherwise each of the four slots is
// handled in turn, by its statement or its built-in text.
host::Status chart_write_driver_axis_options(ChartRun& run) {
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  host::Stream& section = run.section(Section::axis_options);
  using namespace chart_axis_text;
  const std::string_view internal_order = ordered_axis_row(graph.ordered_axis).internal_order;
  if (orders_by_response(graph.category_order) && !internal_order.empty())
    VU_TRY(section.write(internal_order));
  // The longer label decides which direction gets the split texts. Equal lengths count as Y: with
  // 12 and 12 this is false.
  const bool x_longer = graph.longest_x_label > graph.longest_y_label;
  if (!run.has_axis_statement()) {
    if (state.axes.outsideAxisTable == 0) {
      VU_TRY(section.write(x_longer ? kSplitX : kSplitY));
      VU_TRY(section.write(x_longer ? kSplitX2 : kSplitY2));
    }
    // The category axes come first, then the primary response axis. The secondary response axis is
    // not written on this path: Y2 for a vertical chart, X2 for a horizontal one.
    const std::array<ChartAxis, 3> order = state.kind.horizontalChart != 0
                                               ? std::array{kAxisY, kAxisY2, kAxisX}
                                               : std::array{kAxisX, kAxisX2, kAxisY};
    for (ChartAxis slot : order) VU_TRY(write_builtin_axis(run, slot));
    return host::Status();
  }
  for (ChartAxis slot : kChartAxes) {
    StatementNode* axis = run.axis_statement(slot);
    if (state.axes.outsideAxisTable == 0) {
      const char* split = nullptr;
      switch (slot) {
        case kAxisX:
          // An axis with a statement gets no split text from the driver, so the turn of X passes
          // it on to X2 when only X has a statement. When both have one, nothing is written.
          if (x_longer)
            split = run.axis_statement(kAxisX) == nullptr    ? kSplitX
                    : run.axis_statement(kAxisX2) == nullptr ? kSplitX2
                                                             : nullptr;
          break;
        case kAxisY:
          if (!x_longer)
            split = run.axis_statement(kAxisY) == nullptr    ? kSplitY
                    : run.axis_statement(kAxisY2) == nullptr ? kSplitY2
                                                             : nullptr;
          break;
        case kAxisX2:
          if (x_longer && run.axis_statement(kAxisX2) == nullptr) split = kSplitX2;
          break;
        case kAxisY2:
          if (!x_longer && run.axis_statement(kAxisY2) == nullptr) split = kSplitY2;
          break;
        case kAxisNone: break;
      }
      if (split != nullptr) VU_TRY(section.write(split));
    }
    if (axis != nullptr) {
      // The flags are copied first and adjusted afterwards on the graph, so the driver's changes
      // come on top of the statement's own flags and leave the statement untouched.
      copy_statement_flags(graph, axis);
      const bool vertical_axis = !is_x_slot(slot);
      // The flag is flipped, not set: a horizontal chart's vertical axis runs reversed by default,
      // as in its built-in text, and a statement that asks for reverse turns it back.
      if (vertical_axis && state.kind.horizontalChart != 0)
        graph.set_flag(opt::axis::flag::reverse, !graph.flag(opt::axis::flag::reverse));
      if (slot == kAxisY && state.kind.dotChart != 0) graph.set_flag(opt::axis::flag::grid);
      if (state.axes.outsideAxisTable != 0) graph.set_flag(opt::mark::outside_table);
      // The response lies on X and X2 in a horizontal chart and on Y and Y2 otherwise; only these
      // may be limited to integers.
      const bool response_axis = state.kind.horizontalChart != 0 ? !vertical_axis : vertical_axis;
      if (state.plots.integerResponse != 0 &&
          (state.kind.summarizedChart != 0 || state.kind.histogramOrDensity != 0) && response_axis)
        graph.set_flag(opt::axis::flag::integer);
      // A list that could not be written would leave the axis silently to the defaults.
      const host::Status written = chart_write_axis_options(*axis, graph, section, 0);
      // Only a host failure ends the loop. After any other failed status the remaining axes are
      // still written.
      if (written.host_failure()) return written;
    } else {
      VU_TRY(write_builtin_axis(run, slot));
    }
  }
  return host::Status();
}
