// What the plot writer knows while it writes one statement, shared by the writer frame
// (plot_frame.h) and the option groups of both procedures (chart/plot_options/ and
// matrix/plot_options/, one file per thing written).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "host/abi_parse.h"
#include "host/status.h"
#include "template/graph_state.h"
#include "template/plot/option_rows.h"
#include "template/plot/plot_codes.h"
#include "template/plot/plot_kind.h"

class TemplateOut;

// The statement's plot kind as its row gives it; no kind for a keyword of no row or a fit
// (the fit writer has its own frame).
struct PlotKindView {
  const PlotKindRow* row = nullptr;
  PlotKind kind() const { return row != nullptr ? row->kind : PlotKind::none; }
  bool is(PlotKind kind) const { return row != nullptr && row->is(kind); }
  bool has(PlotMark mark) const { return row != nullptr && row->has(mark); }
  SummaryPlotKind summary_kind() const { return row != nullptr ? row->summary_kind : kSummaryOther; }
};

// The working state of one statement that both procedures' steps share; texts are held at
// their real length. Each procedure extends it with what only its own steps keep
// (chart/plot_options/chart_plot_context.h, matrix/plot_options/matrix_plot_context.h) and
// hands the frame its own context; the frame gives every step of that procedure that context.
struct PlotWriteContext {
  PlotWriteContext(const StatementNode& node, GraphState& state, TemplateOut& out, bool primary,
                   int32_t slot_count);
  PlotWriteContext(const PlotWriteContext&) = delete;
  PlotWriteContext& operator=(const PlotWriteContext&) = delete;

  const StatementNode& node;
  StatementOptions options;
  GraphState& state;
  TemplateOut& out;
  bool primary;
  std::string keyword;  // upper-case copy of the statement keyword
  PlotKindView type;
  ElementKind element = ElementKind::none;

  // Classes of the keyword dispatch besides the row's marks.
  bool category_given = false;   // an earlier plot recorded the category variable
  bool confidence_fill = false;  // fills default to the confidence style element

  std::string attr_id;   // ATTRID= when the DATTRMAP data set is usable
  std::string rattr_id;  // RATTRID= when the RATTRMAP data set is usable
  std::string response_name;
  std::string response_label;
  std::string analysis_label;  // the label of the variable a HISTOGRAM, DENSITY or FRINGE analyses
  // The legend label the options make when the statement gives none: the confidence level and
  // type of an ellipse, the kind of a density curve, the response and its limits.
  std::string default_legend_label;

  // A summarized chart's entry in the run's summary lists: its ordinal (which its summary and
  // limit columns carry; 0 while it has none) and its limits (null when it draws none).
  int32_t summary_ordinal = 0;
  LimitSpec* limits = nullptr;

  // Marks of the option groups, read by later groups of the same statement.
  bool group_given = false;         // the statement's GROUP= (or COLORGROUP=) role was written
  bool marker_char = false;         // MARKERCHAR= names the markers' characters
  bool line_style_default = false;  // a line chart took the next GraphData line style
  bool curve_label = false;         // a curve label names the plot
  bool highlow_bars = false;        // HIGHLOW TYPE=BAR: drawn as fills from then on
  bool color_legend = false;        // the plot's colour response or statistic leaves a colour legend

  bool is(PlotKind kind) const { return type.is(kind); }
  bool has(PlotMark mark) const { return type.has(mark); }
};

// One step of the statement: a failure ends the statement (a user error after its message, a
// host failure passed up as it came).
using PlotStepWriter = host::Status (*)(PlotWriteContext& context);
struct PlotStep {
  std::string_view name;
  PlotStepWriter write;
};

// A step of one procedure over that procedure's own context (`Context` extends
// PlotWriteContext): the frame runs a procedure's steps over the context the procedure made, so
// the step is given it whole.
template <class Context, host::Status (*Write)(Context&)>
host::Status tpl_procedure_step(PlotWriteContext& context) {
  static_assert(std::is_base_of_v<PlotWriteContext, Context>);
  return Write(static_cast<Context&>(context));
}
