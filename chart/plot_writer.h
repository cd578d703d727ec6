// The VUCHART plot writer: every plot statement becomes one template plot statement:
// its name, its roles, " /", its option groups in a fixed order and ";".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "chart/plot_codes.h"
#include "host/abi_parse.h"
#include "template/graph_state.h"
#include "template/plot/option_rows.h"

class TemplateOut;

namespace host {
class Stream;
}

enum class PlotKeyword : uint8_t {
  none,
  scatter,
  series,
  spline,
  needle,
  step,
  vector,
  band,
  bubble,
  ellipse_parm,
  ellipse,
  highlow,
  heatmap_parm,
  heatmap,
  bar_basic,
  bar,
  line_chart,
  dot,
  box,
  histogram,
  line_parm,
  density,
  waterfall,
  fringe,
  polygon,
  text,
  block,
};

// Kind marks that a keyword row sets and that every later step of the statement tests.
enum PlotMark : uint16_t {
  kMarkHorizontal = 1u << 0,
  kMarkSummarizedChart = 1u << 1,
  kMarkOwnDataBar = 1u << 2,
  kMarkBasicBar = 1u << 3,
  kMarkBarChart = 1u << 4,
  kMarkSummarizedLine = 1u << 5,
  kMarkBoxPlot = 1u << 6,
  kMarkBinPlot = 1u << 7,
};

// One row of the keyword table: the keyword is compared over its own length, and the rows
// stand longer keywords first ("VBARBASIC" and "VBARPARM" before "VBAR").
struct PlotStatementRow {
  std::string_view keyword;
  std::string_view statement;  // template statement name
  ElementKind element;
  PlotKeyword plot;
  uint16_t marks;
};

std::span<const PlotStatementRow> plot_statement_rows();
// The first row whose keyword begins `keyword`; null for a keyword of no row.
const PlotStatementRow* find_plot_statement_row(std::string_view keyword);

struct PlotTypeFlags {
  PlotKeyword plot = PlotKeyword::none;
  bool horizontal = false;
  bool summarized_chart = false;
  bool own_data_bar = false;
  bool basic_bar = false;
  bool bar_chart = false;
  bool summarized_line = false;
  bool box_plot = false;
  bool bin_plot = false;
  bool category_preset = false;  // the category variable was set by an earlier statement
  bool is(PlotKeyword keyword) const { return plot == keyword; }
};

// What one call of the writer knows and keeps while it writes one statement.
struct PlotWriteContext {
  PlotWriteContext(const StatementNode& node, GraphState& state, TemplateOut& out, bool primary);

  const StatementNode& node;
  StatementOptions options;
  GraphState& state;
  TemplateOut& out;
  bool primary;
  std::string keyword;  // upper-case copy of the statement keyword
  PlotTypeFlags type;
  ElementKind element = ElementKind::none;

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

// Writes one plot statement to the plot section. Returns 0 when written, 1 after a message
// or when the host cannot describe a variable; the driver then ends the run.
int32_t chart_write_plot_statement(const StatementNode& statement, GraphState& state, host::Stream& stream,
                                   int32_t primary);
int32_t chart_write_plot_statement(const StatementNode& statement, GraphState& state, TemplateOut& out,
                                   int32_t primary);

// Text of a catalogue entry, trailing blanks removed; empty when there is none.
std::string catalogue_text(int32_t set, int32_t number);
