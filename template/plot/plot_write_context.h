// What the plot writer knows while it writes one statement, shared by the writer frame
// (plot_frame.h) and every option group of both procedures (each group lives in a file of its
// own under chart/plot_options/ and matrix/plot_options/).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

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

// The working state of one statement; texts are held at their real length.
struct PlotWriteContext {
  PlotWriteContext(const StatementNode& node, GraphState& state, TemplateOut& out, bool primary,
                   int32_t slot_count);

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
  std::string group_name;

  // Marks of the option groups, read by later groups of the same statement.
  bool group_given = false;         // the statement's GROUP= (or COLORGROUP=) role was written
  bool marker_char = false;         // MARKERCHAR= names the markers' characters
  bool line_style_default = false;  // a line chart took the next GraphData line style
  bool curve_label = false;         // a curve label names the plot
  bool highlow_bars = false;        // HIGHLOW TYPE=BAR: drawn as fills from then on

  // What only the single-cell procedure's groups keep: its summary entry is made while the
  // statement is written, the panels' in a step of their own.
  std::string x_label;  // HISTOGRAM, DENSITY, FRINGE
  std::string default_legend_label;
  int32_t subpixel_x = 0;
  int32_t subpixel_y = 0;
  int32_t limit_index = 0;
  int32_t stat_label_position = 0;
  bool inner_margin_open = false;
  bool has_limit_spec = false;
  bool color_response_given = false;  // the statement colours its marks by a response
  bool data_label_variable = false;   // a chart with DATALABEL names a DATALABEL= variable
  bool summary_pending = false;       // the summary entry is appended when its set-up is complete
  bool summary_has_response = false;
  SummaryEntry summary;
  int32_t summary_ordinal = 0;

  // What only the panel procedure's groups keep: the summary step has made its columns.
  std::string analysis_label;
  std::string limit_label;
  std::string frequency_column;
  std::string percent_column;
  int32_t summary_number = 0;
  LimitSpec* limits = nullptr;
  bool numeric_upper_limit = false;
  bool numeric_lower_limit = false;
  int32_t polygon_id_var = 0;
  bool color_legend = false;  // the plot leaves a colour legend title
  bool band_labels = false;   // a band labels its upper or lower curve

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
