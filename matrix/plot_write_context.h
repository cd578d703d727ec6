// What the VUMATRIX plot writer knows while it writes one statement, shared by the writer
// frame and every option group (each group lives in a file of its own under
// matrix/plot_options/).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "host/abi_parse.h"
#include "template/graph_state.h"
#include "template/plot/option_rows.h"
#include "template/plot/plot_codes.h"
#include "template/plot/plot_kind.h"

class TemplateOut;

// The working state of one statement; texts are held at their real length.
struct MatrixPlotContext {
  MatrixPlotContext(const StatementNode& node, GraphState& state, TemplateOut& out, bool primary);

  const StatementNode& node;
  StatementOptions options;
  GraphState& state;
  TemplateOut& out;
  bool primary;
  std::string keyword;               // upper-case copy of the statement keyword
  const PlotKindRow* row = nullptr;  // null for a keyword of no plot kind
  ElementKind element = ElementKind::none;

  // Classes of the dispatch besides the row's marks.
  bool category_given = false;   // an earlier plot recorded the category variable
  bool confidence_fill = false;  // fills default to the confidence style element

  std::string attr_id;   // ATTRID= when the DATTRMAP data set is usable
  std::string rattr_id;  // RATTRID= when the RATTRMAP data set is usable
  std::string analysis_label;
  std::string response_name;
  std::string response_label;
  std::string limit_label;
  std::string group_name;
  std::string frequency_column;
  std::string percent_column;
  int32_t summary_number = 0;
  LimitSpec* limits = nullptr;
  bool numeric_upper_limit = false;
  bool numeric_lower_limit = false;
  int32_t polygon_id_var = 0;
  bool color_legend = false;  // the plot leaves a colour legend title
  bool highlow_bars = false;  // HIGHLOW TYPE=BAR

  // Marks of the option groups, read by later groups of the same statement.
  bool group_given = false;         // the statement's GROUP= role was written
  bool marker_char = false;         // MARKERCHAR= names the markers' characters
  bool line_style_default = false;  // a line chart took the next GraphData line style
  bool curve_label = false;         // a curve label names the plot
  bool band_labels = false;         // a band labels its upper or lower curve

  bool is(PlotKind kind) const { return row != nullptr && row->is(kind); }
  bool has(PlotMark mark) const { return row != nullptr && row->has(mark); }
};

// One step of the statement: returns 0, or non-zero to end the statement (after its
// message). A step with no writer writes nothing yet.
using MatrixPlotStep = int32_t (*)(MatrixPlotContext& context);
struct MatrixPlotGroup {
  std::string_view name;
  MatrixPlotStep write;
};

// The steps between the statement word and " /", and the option groups after it, in order.
std::span<const MatrixPlotGroup> matrix_plot_role_steps();
std::span<const MatrixPlotGroup> matrix_plot_option_groups();
