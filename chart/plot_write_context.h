// What the VUCHART plot writer knows while it writes one statement, shared by the writer
// frame and every option group (each group lives in a file of its own under
// chart/plot_options/).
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

struct PlotTypeFlags {
  PlotKind plot = PlotKind::none;
  bool horizontal = false;
  bool summarized_chart = false;
  bool own_data_bar = false;
  bool basic_bar = false;
  bool bar_chart = false;
  bool summarized_line = false;
  bool box_plot = false;
  bool bin_plot = false;
  bool category_preset = false;  // the category variable was set by an earlier statement
  bool is(PlotKind kind) const { return plot == kind; }
};

// What one call of the writer knows and keeps while it writes one statement.
struct PlotWriteContext {
  PlotWriteContext(const StatementNode& node, GraphState& state, TemplateOut& out, bool primary);

  const StatementNode& node;
  StatementOptions options;
  GraphState& state;
  TemplateOut& out;
  bool primary;
  std::string keyword;               // upper-case copy of the statement keyword
  const PlotKindRow* row = nullptr;  // null for a keyword of no plot kind
  PlotTypeFlags type;
  ElementKind element = ElementKind::none;
  SummaryPlotKind summary_kind = kSummaryOther;

  std::string fill_style_default;
  std::string attr_id;   // ATTRID= when the DATTRMAP data set is usable
  std::string rattr_id;  // RATTRID= when the RATTRMAP data set is usable
  std::string response_name;
  std::string response_label;
  std::string x_label;  // HISTOGRAM, DENSITY, FRINGE
  std::string group_name;
  std::string default_legend_label;
  int32_t subpixel_x = 0;
  int32_t subpixel_y = 0;
  int32_t limit_index = 0;
  int32_t stat_label_position = 0;
  bool inner_margin_open = false;
  bool has_limit_spec = false;
  bool group_written = false;         // the statement wrote its GROUP= or COLORGROUP= role
  bool color_response_given = false;  // the statement colours its marks by a response
  bool highlow_bar = false;             // HIGHLOW TYPE=BAR: drawn as fills from then on
  bool marker_char_written = false;     // MARKERCHAR= was written
  bool line_graphdata_default = false;  // a summarized line took the GraphData%d line style
  bool data_label_variable = false;     // a chart with DATALABEL names a DATALABEL= variable
  bool curve_label_written = false;     // " CurveLabel=" was written (location and name follow it)

  // The summary entry of a summarized chart, appended when its set-up is complete.
  bool summary_pending = false;
  bool summary_has_response = false;
  SummaryEntry summary;
  int32_t summary_ordinal = 0;
};

// One option group of the statement: runs between " /" and ";" in table order.
// Returns 0, or non-zero to end the statement (after a message).
using OptionGroupWriter = int32_t (*)(PlotWriteContext& context);
struct OptionGroup {
  std::string_view name;
  OptionGroupWriter write;  // null: the group writes nothing yet
};
std::span<const OptionGroup> plot_option_groups();

// The kind flags, element kind and summary kind of a plot kind's row.
void apply_plot_kind(PlotWriteContext& context, const PlotKindRow& row);

// Text of a catalogue entry, trailing blanks removed; empty when there is none.
std::string catalogue_text(int32_t set, int32_t number);
