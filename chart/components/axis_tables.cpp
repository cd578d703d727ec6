// XAXISTABLE and YAXISTABLE: the axis-table core with VUCHART's numbers. An inside table
// is one "InnerMargin" block of the plot section; an outside table gives each value variable
// an overlay layout of its own (a lattice cell beside the graph), handed to the driver
// through the map of outside tables. A table goes into the template only when it is
// complete: a role that fails leaves nothing of it behind.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "chart/component_writers.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "host/object_handles.h"
#include "template/components/axis_tables.h"
#include "template/plot/statement_access.h"
#include "template/template_status.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::axis_table::slot;
namespace flag = opt::axis_table::flag;
constexpr AxisTableTable kChartAxisTables = [] {
  AxisTableTable table = tpl_axis_table_table<opt::axis_table::names>(opt::mark::name_literals);
  table.side_names = {"X", "Y"};
  table.keyword_shown = 10;
  return table;
}();

// The texts of an outside table's overlay by the table's side.
struct OverlaySide {
  std::string_view sorted;  // categories ordered by a response
  std::string_view hidden;  // the overlay's own axis hidden; ends the layout statement
};
constexpr OverlaySide kXOverlay{
    " xaxisopts=(discreteOpts=(sortOrder=_InternalData)) x2axisopts=(discreteOpts=(sortOrder=_InternalData))",
    " xaxisopts=(display=none griddisplay=off displaySecondary=none) x2axisopts=(display=none "
    "griddisplay=off displaySecondary=none);"};
constexpr OverlaySide kYOverlay{
    " yaxisopts=(discreteOpts=(sortOrder=_InternalData)) y2axisopts=(discreteOpts=(sortOrder=_InternalData))",
    " yaxisopts=(display=none griddisplay=off displaySecondary=none) y2axisopts=(display=none "
    "griddisplay=off displaySecondary=none);"};

// The finished option text of the axis an outside table lines up with; empty when none.
host::Status saved_axis_text(GraphState& state, bool x_table, std::string& text) {
  text.clear();
  host::MemoryStream* saved = nullptr;
  if (x_table)
    saved = state.primary_x_axis == kPrimarySecond && state.axis_opts_x2 ? &state.axis_opts_x2
                                                                         : &state.axis_opts_x;
  else
    saved = state.primary_y_axis == kPrimarySecond && state.axis_opts_y2 ? &state.axis_opts_y2
                                                                         : &state.axis_opts_y;
  if (!*saved) return {};
  VU_TRY(saved->open_read());
  VU_TRY(saved->read_all(text));
  return saved->close();
}

// The "AxisTable" statement of value variable `index`.
host::Status write_statement(TemplateOut& out, const StatementNode& statement, GraphState& state,
                             const AxisTableCall& call, int32_t index) {
  const int32_t variable = tpl::option_variable(&statement, slot::values, index);
  return tpl_write_axis_table_statement(out, statement, state, kChartAxisTables, call, variable,
                                        chart_write_role_variable, chart_write_summary_role);
}

// One overlay stream per finished text, each entered into the map with the table's position.
// A stream the map did not take is released here. `added` counts the streams the map holds.
host::Status hand_over(const std::vector<std::string>& overlays, host::Map& outside_tables, int32_t position,
                       int32_t& added) {
  added = 0;
  for (const std::string& overlay : overlays) {
    host::MemoryStream stream;
    VU_TRY(host::MemoryStream::create(stream));
    VU_TRY(stream.open_write());
    VU_TRY(stream.write(overlay));
    VU_TRY(stream.close());
    VU_TRY(outside_tables.add(host::Value::object(stream.get()), host::Value::int32(position)));
    (void)stream.detach();
    ++added;
  }
  return {};
}

host::Status write_outside(const StatementNode& statement, GraphState& state, host::Map& outside_tables,
                           const AxisTableCall& call, int32_t position, int32_t value_count,
                           int32_t& left_columns, int32_t& right_columns) {
  std::string axis_text;
  VU_TRY(saved_axis_text(state, call.x_table, axis_text));
  const OverlaySide& side = call.x_table ? kXOverlay : kYOverlay;
  std::vector<std::string> overlays;
  for (int32_t i = 0; i < value_count; ++i) {
    // The overlay takes the options of the axis it lines up with, then hides that axis.
    std::string text;
    TemplateOut out(text);
    out.text(" Layout Overlay / ").text(axis_text).text(" walldisplay=none");
    if (orders_by_response(state.category_order)) out.text(side.sorted);
    out.text(side.hidden);
    VU_TRY(write_statement(out, statement, state, call, i));
    out.text(" endlayout;");
    VU_TRY(out.status());
    overlays.push_back(std::move(text));
  }
  int32_t added = 0;
  const host::Status handed = hand_over(overlays, outside_tables, position, added);
  if (position == opt::axis_table::code::position_left) left_columns = added;
  if (position == opt::axis_table::code::position_right) right_columns = added;
  return handed;
}

}  // namespace

host::Status chart_write_axis_tables(const StatementNode& statement, GraphState& state,
                                     host::Stream& plot_section, host::Map* outside_tables,
                                     int32_t summarized, int32_t horizontal, int32_t& left_columns,
                                     int32_t& right_columns) {
  AxisTableCall call;
  call.x_table = tpl::keyword_is(&statement, "XAXISTABLE");
  call.summarized = summarized != 0;
  call.horizontal = horizontal != 0;
  call.keyword = tpl::keyword_of(&statement);
  const HostAtom axis_name = call.x_table ? state.primary_x_name : state.primary_y_name;
  if (axis_name != nullptr) call.axis_variable_name = host::atom_text(axis_name);
  if (call.x_table)
    call.secondary = state.flag(flag::x2axis) || state.primary_x_axis == kPrimarySecond;
  else
    call.secondary = state.flag(flag::y2axis) || state.primary_y_axis == kPrimarySecond;
  if (!tpl_axis_table_allowed(statement, kChartAxisTables, call, axis_name != nullptr)) return {};

  const int32_t location = tpl::option_given(&statement, slot::location)
                               ? tpl::option_code(&statement, slot::location)
                               : opt::axis_table::code::location_outside;
  int32_t position =
      tpl::option_given(&statement, slot::position) ? tpl::option_code(&statement, slot::position) : 0;
  const int32_t value_count = tpl::option_variable_count(&statement, slot::values);
  if (location == opt::axis_table::code::location_inside)
    return tpl_write_inner_axis_table(statement, state, plot_section, kChartAxisTables, call, position,
                                      chart_write_role_variable, chart_write_summary_role);
  if (outside_tables == nullptr || !*outside_tables) return {};
  if (position == 0) {
    if (call.x_table)
      position = state.primary_x_axis == kPrimarySecond ? opt::axis_table::code::position_top
                                                        : opt::axis_table::code::position_bottom;
    else
      position = state.primary_y_axis == kPrimarySecond ? opt::axis_table::code::position_left
                                                        : opt::axis_table::code::position_right;
  }
  return write_outside(statement, state, *outside_tables, call, position, value_count, left_columns,
                       right_columns);
}
