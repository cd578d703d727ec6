// After the statement: the statistic labels of a bar, line or dot chart whose labels sit
// outside the data area, as an inner margin with one to three axis tables: the statistic
// itself and the limit values when the chart draws limits.
#include <algorithm>
#include <iterator>
#include <string>
#include <tuple>

#include "chart/plot_options/option_groups.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "host/dataset.h"
#include "host/object_handles.h"
#include "template/plot/attribute_bundles.h"
#include "template/plot/role_writer.h"
#include "template/plot/summary_roles.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;
namespace flag = opt::plot::flag;

namespace label_position = opt::plot::code;  // DATALABELPOS=

// Where the tables of a label position stand.
struct TablePlacement {
  int32_t position;        // DATALABELPOS=
  std::string_view align;  // the side of the inner margin
  bool across;             // a row under or over the plot area, else a column beside it
  bool lower_first;        // the lower limit's table stands next to the statistic's
};
constexpr TablePlacement kPlacements[] = {
    {label_position::datalabelpos_top, "top", true, false},
    {label_position::datalabelpos_bottom, "bottom", true, true},
    {label_position::datalabelpos_left, "left", false, false},
    {label_position::datalabelpos_right, "right", false, true},
};

// The charts that have statistic tables take no other position away from the data; any
// other would stand at the right.
const TablePlacement& placement_of(int32_t position) {
  for (const TablePlacement& row : kPlacements)
    if (row.position == position) return row;
  return kPlacements[std::size(kPlacements) - 1];
}

constexpr int32_t kSidesBoth = opt::plot::code::limits_both;
constexpr int32_t kSidesUpper = opt::plot::code::limits_upper;
constexpr int32_t kSidesLower = opt::plot::code::limits_lower;

constexpr BundleMemberSlot kTableTextMembers[] = {
    {BundleMember::color, slot::datalabelattrs_color},
    {BundleMember::family, slot::datalabelattrs_family},
    {BundleMember::size, slot::datalabelattrs_size, slot::datalabelattrs_size_unit},
    tpl_weight_member(slot::datalabelattrs_weight, opt::plot::code::datalabelattrs_weight_bold)};
constexpr BundleSpec kLabelAttrs{" LabelAttrs=", slot::datalabelattrs, kTableTextMembers,
                                 kBundleCloseWithBlank};
constexpr BundleSpec kValueAttrs{" ValueAttrs=", slot::datalabelattrs, kTableTextMembers,
                                 kBundleCloseWithBlank};

// What every table of the margin shares.
struct TableFrame {
  const TablePlacement* placement = nullptr;
  std::string axis;            // "axistable x=" or "axistable y=" and the category name
  std::string_view label_pos;  // " labelPosition=min" or " labelPosition=max"
  std::string class_options;
  bool grouped = false;      // a group variable is set
  bool group_class = false;  // the group variable is not the category
  int32_t sides = 0;         // limit sides; 0 without limit tables
  std::string upper, lower;  // limit column names
};

bool reversed(const ChartPlotContext& context) {
  const GraphState& state = context.state;
  if (context.type.has(kMarkHorizontal))
    return state.flag(flag::y2axis) ? state.reverse_y2 != 0 : state.reverse_y != 0;
  return state.flag(flag::x2axis) ? state.reverse_x2 != 0 : state.reverse_x != 0;
}

std::string class_options(const ChartPlotContext& context) {
  const GraphState& state = context.state;
  const bool internal_data = state.input_unusable != 0 && context.type.has(kMarkSummarizedChart) &&
                             state.group_order == opt::plot::code::grouporder_data &&
                             orders_by_response(state.category_order);
  std::string text;
  if (state.group_display == opt::plot::code::groupdisplay_cluster) {
    text = " classdisplay=cluster";
    if (state.group_order == opt::plot::code::grouporder_descending &&
        !orders_by_response(state.category_order)) {
      text += " classorder=_InternalReverseData";
      return text;
    }
  }
  if (internal_data) text += " classorder=_InternalData";
  return text;
}

// The limit columns of the chart: its summary limits (only when the chart has them: not on
// bars stacked by a group, nor without a response), or an own-data bar's limit variables.
host::Status settle_limits(ChartPlotContext& context, TableFrame& frame) {
  const StatementOptions& options = context.options;
  if (context.data_label_variable) return {};
  if (context.type.has(kMarkSummarizedChart)) {
    if (context.limits == nullptr) return {};
    frame.upper = limit_upper_column(context.summary_ordinal);
    frame.lower = limit_lower_column(context.summary_ordinal);
    frame.sides = options.holds_number(slot::limits) ? options.code(slot::limits) : kSidesBoth;
    return {};
  }
  if (!context.type.has(kMarkOwnDataBar)) return {};
  const bool has_upper = options.holds_variable(slot::limitupper);
  const bool has_lower = options.holds_variable(slot::limitlower);
  for (const auto& [given, option, name] : {std::tuple{has_upper, slot::limitupper, &frame.upper},
                                            std::tuple{has_lower, slot::limitlower, &frame.lower}}) {
    if (!given) continue;
    const VarInfo* info = nullptr;
    VU_TRY(describe_variable(context.state, options.variable(option), info));
    *name = std::string(host::variable_name(*info));
  }
  frame.sides = has_upper && has_lower ? kSidesBoth : has_upper ? kSidesUpper : has_lower ? kSidesLower : 0;
  return {};
}

bool upper_exists(int32_t sides) { return sides == kSidesBoth || sides == kSidesUpper; }
bool lower_exists(int32_t sides) { return sides == kSidesBoth || sides == kSidesLower; }

void write_text_attributes(ChartPlotContext& context) {
  write_attribute_bundle(context.out, context.options, kLabelAttrs, "GraphDataText");
  write_attribute_bundle(context.out, context.options, kValueAttrs, "GraphDataText");
}

void write_axis_switches(ChartPlotContext& context) {
  if (context.state.flag(flag::x2axis)) context.out.text(" XAxis=x2");
  if (context.state.flag(flag::y2axis)) context.out.text(" YAxis=y2");
}

void write_limit_table(ChartPlotContext& context, const TableFrame& frame, const std::string& column) {
  TemplateOut& out = context.out;
  out.text(frame.axis).text(" value=");
  write_variable_name(out, context.state, column, opt::mark::name_literals);
  out.text(" /").text(" droponmissing=true");
  if (!frame.placement->across) out.text(" valuehalign=center");
  write_axis_switches(context);
  if (frame.group_class) {
    out.text(" class=");
    write_variable_name(out, context.state, host::atom_text(context.state.group_var_name),
                        opt::mark::name_literals);
  }
  out.text(frame.class_options).text(" display=(label)").text(frame.label_pos);
  write_text_attributes(context);
  out.text(";");
}

// " value=" and a summary column when DATALABEL= names a variable that a summarized chart
// summarizes (this chart's response, or that of another chart, before or after this one);
// any other variable is carried into the summary table and shown as it is.
host::Status write_label_variable_value(ChartPlotContext& context, int32_t stat) {
  GraphState& state = context.state;
  const int32_t variable = context.options.variable(opt::vbar::slot::datalabel);
  const bool summarized = !context.type.has(kMarkOwnDataBar) && context.type.has(kMarkSummarizedChart);
  std::string column;
  if (summarized && variable == context.options.variable(slot::y)) {
    const VarInfo* info = nullptr;
    VU_TRY(describe_variable(state, variable, info));
    column = summary_column_name(stat, context.summary_ordinal, host::variable_name(*info));
  } else if (summarized) {
    VU_TRY(tpl_summary_column_of(state, variable, column));
  }
  if (!column.empty()) {
    context.out.text(" value=");
    write_variable_name(context.out, state, column, opt::mark::name_literals);
  } else if (const host::Status result =
                 chart_write_role_variable(context.out, " value=", variable, state, {});
             result.failed()) {
    return result;
  }
  if (state.plot_carried_vars) VU_TRY(state.plot_carried_vars.add(host::Value::int32(variable)));
  return {};
}

host::Status write_statistic_table(ChartPlotContext& context, const TableFrame& frame) {
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  const int32_t stat =
      options.holds_number(opt::vbar::slot::stat) ? options.code(opt::vbar::slot::stat) : kStatSum;
  out.text(frame.axis);
  if (context.data_label_variable) {
    VU_TRY(write_label_variable_value(context, stat));
  } else if (context.response_name.empty()) {
    // The count cell, or the percentages of a chart that shows them.
    out.text(stat == kStatPercent ? " value=_PERCENT_" : " value=_FREQUENCY_");
  } else if (context.type.has(kMarkOwnDataBar)) {
    out.text(" value=");
    write_variable_name(out, state, context.response_name, opt::mark::name_literals);
  } else {
    out.text(" value=");
    write_variable_name(out, state, summary_column_name(stat, context.summary_ordinal, context.response_name),
                        opt::mark::name_literals);
  }
  out.text(" /");
  write_axis_switches(context);
  out.text(frame.label_pos);
  if (frame.group_class) {
    out.text(" class=");
    write_variable_name(out, state, host::atom_text(state.group_var_name), opt::mark::name_literals);
    out.text(" display=(label)");
  } else if (frame.sides != 0 || state.flag(opt::mark::several_vertical)) {
    out.text(" display=(label)");
  } else {
    out.text(" display=(values)");
  }
  out.text(frame.class_options);
  if (!frame.placement->across) out.text(" valuehalign=center");
  write_text_attributes(context);
  out.text(";");
  return {};
}

}  // namespace

host::Status write_stat_label_tables(ChartPlotContext& context) {
  const PlotKindView& type = context.type;
  GraphState& state = context.state;
  if (!state.flag(flag::datalabel) || !context.stat_labels_in_tables()) return {};
  if (!type.has(kMarkBarChart) && !type.has(kMarkSummarizedLine) && !type.is(PlotKind::dot)) return {};
  TemplateOut& out = context.out;

  TableFrame frame;
  const TablePlacement& placement = placement_of(*context.stat_label_position);
  frame.placement = &placement;
  const bool across = placement.across;
  frame.axis = across ? "axistable x=" : "axistable y=";
  if (state.class_var_name != nullptr) {
    TemplateOut axis(frame.axis);
    write_variable_name(axis, state, host::atom_text(state.class_var_name), opt::mark::name_literals);
  }
  const bool at_max = across ? reversed(context) : !reversed(context);
  frame.label_pos = at_max ? " labelPosition=max" : " labelPosition=min";
  frame.class_options = class_options(context);
  frame.grouped = state.group_var_name != nullptr && !host::atom_text(state.group_var_name).empty();
  frame.group_class = frame.grouped && state.group_var != 0 && state.group_var != state.category_var;
  VU_TRY(settle_limits(context, frame));

  out.text(" innermargin / align=").text(placement.align);
  if ((across ? state.color_bands_x : state.color_bands_y) == 0) out.text(" opaque=true");
  out.text(";");

  // The column under the statistic at the bottom and the right, the other one beyond it. A
  // table is written only for a limit column that the chart has.
  const bool lower_first = placement.lower_first;
  const bool limit_tables =
      frame.sides != 0 && (!frame.grouped || state.group_display == opt::plot::code::groupdisplay_cluster);
  const std::string& first = lower_first ? frame.lower : frame.upper;
  const std::string& second = lower_first ? frame.upper : frame.lower;
  const bool first_exists = lower_first ? lower_exists(frame.sides) : upper_exists(frame.sides);
  const bool second_exists = lower_first ? upper_exists(frame.sides) : lower_exists(frame.sides);
  if (limit_tables && first_exists) write_limit_table(context, frame, first);
  VU_TRY(write_statistic_table(context, frame));
  if (limit_tables && second_exists && !context.data_label_variable)
    write_limit_table(context, frame, second);
  out.text(" endinnermargin;");
  return {};
}
