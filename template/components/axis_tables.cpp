/*
 * Writes the AxisTable statements for one axis-table plot statement and the InnerMargin block that
 * holds them. The block is built in a local string, one AxisTable per value variable, and goes to
 * the output section once every statement has succeeded. Each statement is put together as the
 * value column, then the axis role, then the options after the slash. In a run of summarized
 * charts the values are columns of a summary table, so writing a statement also records in
 * GraphState the statistics and plain columns that table has to carry. The admission check stands
 * apart: the writers here do not call it, so it has to come before them.
 */
#include "template/components/axis_tables.h"

#include <array>
#include <string>

#include "host/dataset.h"
#include "host/object_handles.h"
#include "template/data/summary_entries.h"
#include "template/plot/group_attribute_maps.h"
#include "template/plot/group_layout.h"
#include "template/plot/option_rows.h"
#include "template/plot/statement_access.h"
#include "template/template_status.h"
#include "template/text/template_out.h"

namespace {

// True when the slot exists and its kind is exactly text. An option that is absent, or held as
// another kind, counts as no text, so its caller leaves the output option out.
bool holds_text(const StatementOptions& options, int32_t option) {
  const OptionSlot* slot = options.slot(option);
  return slot != nullptr && slot->kind == SlotText;
}

// Picks one of four reversal settings: the table's direction chooses X or Y, and the secondary
// side chooses X2 or Y2. A reversed primary axis therefore has no effect on a table that stands on
// the secondary one.
bool axis_reversed(const GraphState& state, const AxisTableCall& call) {
  if (call.x_table) return (call.secondary ? state.reverse_x2 : state.reverse_x) != 0;
  return (call.secondary ? state.reverse_y2 : state.reverse_y) != 0;
}

// Works out the end in two steps: first the end as the statement means it, then the turn for a
// reversed axis. Without a position an X table starts from the near end and a Y table from what
// the procedure's table says; a code that is none of the four sides keeps that default.
void write_label_position(TemplateOut& out, const StatementOptions& options, const GraphState& state,
                          const AxisTableTable& table, const AxisTableCall& call) {
  const bool reversed = axis_reversed(state, call);
  // The end of the axis the labels stand at, before a reversal turns it round.
  bool far_end = !call.x_table && table.y_labels_at_far_end;
  if (options.holds_number(table.label_pos)) {
    const int32_t code = options.code(table.label_pos);
    // The far end of the axis for TOP and RIGHT, the near end for BOTTOM and LEFT.
    if (code == table.sides.top || code == table.sides.right) far_end = true;
    if (code == table.sides.bottom || code == table.sides.left) far_end = false;
  }
  // The inequality flips the end when the axis is reversed. LEFT gives far_end = false: on a plain
  // axis false != false yields "min", on a reversed one false != true yields "max".
  out.option("labelPosition").text(far_end != reversed ? "max" : "min");
}

// " Class=": the table's own class, or in a run of summarized charts the run's group.
host::Status write_class(TemplateOut& out, const StatementOptions& options, GraphState& state,
                         const AxisTableTable& table, const AxisTableCall& call, RoleWriter write_role) {
  // Outside summarized charts the class variable and its order come from the statement, and the
  // order row is tried even when no class variable was written.
  if (!call.summarized) {
    if (options.holds_variable(table.class_variable))
      VU_TRY(write_role(out, " Class=", options.variable(table.class_variable), state, {}));
    (void)write_enum_word_row(out, options, {table.class_order, "classorder", kGroupOrderWords});
    return {};
  }
  // The run's own group takes over here, so a class variable in the statement leads to a message
  // and nothing else.
  if (options.given(table.class_variable)) (void)table.class_ignored();
  // Zero stands for a run without a group. The return also skips the class order, which would have
  // no class to apply to.
  if (state.group_var == 0) return {};
  VU_TRY(write_role(out, " Class=", static_cast<int32_t>(state.group_var), state, {}));
  const std::string_view order = enum_word_of(kGroupOrderWords, static_cast<int32_t>(state.group_order));
  // The order is left out in three cases: none was set, the categories are ordered by a response,
  // or the code has no word in the table.
  if (state.group_order != 0 && !orders_by_response(state.category_order) && !order.empty())
    out.option("classorder").text(order);
  return {};
}

// The names of a group variable: as written, and the upper-cased key of the attribute maps.
// A variable the input cannot describe is a host failure, passed up like any other.
host::Status group_names(GraphState& state, int32_t variable, std::string& name, std::string& upper) {
  const VarInfo* info = nullptr;
  VU_TRY(describe_variable(state, variable, info));
  // The name is copied into the caller's string, so it does not depend on how long the variable
  // description stays valid.
  name = std::string(host::variable_name(*info));
  upper = tpl_upper_name(name);
  return {};
}

// Bundles what the attribute map lookup needs. The upper-cased name serves as the key, while the
// name as written is kept for the mismatch message. An empty id means that no map was asked for.
GroupAttrRole group_role(std::string_view role, int32_t variable, std::string_view id,
                         const std::string& name, const std::string& upper, const AxisTableTable& table) {
  return GroupAttrRole{.role = role,
                       .variable = variable,
                       .id = id,
                       .key = upper,
                       .unknown_id = &table.unknown_id,
                       .mismatch = &table.mapped_elsewhere,
                       .mismatch_name = name};
}

// A column the table shows or groups by as it is: a summary table carries it.
host::Status remember_text_column(GraphState& state, int32_t variable) {
  // The list is created with the first column, so a graph that needs none keeps it null. The
  // variable is added without a search for an earlier entry.
  if (!state.axis_table_vars) VU_TRY(host::List::create(state.axis_table_vars));
  return state.axis_table_vars.add(host::Value::int32(variable));
}

// COLORGROUP= and TEXTGROUP=: the variable itself, or the attribute variable of a discrete
// attribute map of the DATTRMAP data set. In a run of summarized charts the variable is
// carried into the summary tables.
host::Status write_groups(TemplateOut& out, const StatementOptions& options, GraphState& state,
                          const AxisTableTable& table, const AxisTableCall& call, RoleWriter write_role) {
  const bool maps_usable = state.dattrmap_usable != 0;
  const GroupAttrTable groups{write_role, table.name_literals_mark};
  // Both groups share these strings. The colour group's role ends with its block, before the text
  // group's call to group_names overwrites them.
  std::string name, upper;

  if (options.holds_variable(table.color_group)) {
    const int32_t variable = options.variable(table.color_group);
    const std::string_view id =
        maps_usable && options.given(table.attr_id) ? options.text(table.attr_id) : std::string_view();
    VU_TRY(group_names(state, variable, name, upper));
    const GroupAttrRole role = group_role(" colorGroup=", variable, id, name, upper, table);
    VU_TRY(tpl_write_group_attr_role(out, state, groups, role));
    // Recorded after the role has been written, so a failed write returns before the column is
    // asked of the summary.
    if (call.summarized) VU_TRY(remember_text_column(state, variable));
  }

  if (options.holds_variable(table.text_group)) {
    const int32_t variable = options.variable(table.text_group);
    // The text group's own id wins over the general attribute id. With both given the first is
    // used, with only the general one that is used, and without a usable map data set the id stays
    // empty whatever was written.
    std::string_view id;
    if (maps_usable) {
      if (options.given(table.text_group_id))
        id = options.text(table.text_group_id);
      else if (options.given(table.attr_id))
        id = options.text(table.attr_id);
    }
    // A text group needs an id, so this ends with a message and success. Returning early skips
    // nothing else, because the text group is the last part; anything added after it would have to
    // run on this path too.
    if (id.empty()) {
      (void)table.text_group_without_id();
      return {};
    }
    VU_TRY(group_names(state, variable, name, upper));
    const GroupAttrRole role = group_role(" textGroup=", variable, id, name, upper, table);
    // The way is decided before anything is written, since an option already sent to the output
    // could not be taken back. The decision and the attribute variable's name are then handed on
    // to the writer.
    GroupAttrWay way = GroupAttrWay::plain;
    std::string attr_name;
    VU_TRY(tpl_decide_group_attr_way(state, groups, role, way, attr_name));
    // Text groups exist only through a map: without one the option is left out.
    if (way == GroupAttrWay::mapped) {
      VU_TRY(tpl_write_group_attr_role(out, state, groups, role, way, attr_name));
      if (call.summarized) VU_TRY(remember_text_column(state, variable));
    }
  }
  return {};
}

// The outcome depends on the two flags and on whether a header text exists. Without a header, no
// flag gives "(Label)", the no-label flag gives "(Values)" and the label flag gives "( Label
// Values)". With a header, no flag gives "( Header Label Values)" and the no-label flag alone
// gives "( Header Values)".
void write_display(TemplateOut& out, const GraphState& state, const AxisTableTable& table, bool header) {
  const bool label = state.flag(table.label_flag);
  const bool no_label = state.flag(table.no_label_flag);
  if (!header && !label) {
    out.text(no_label ? " Display=(Values)" : " Display=(Label)");
    return;
  }
  if (!header && no_label) {
    out.text(" Display=(Values)");
    return;
  }
  out.text(" Display=(");
  if (header) out.text(" Header");
  if (label || !no_label) out.text(" Label");
  out.text(" Values").text(")");
}

// The options after " /", in their order.
host::Status write_options(TemplateOut& out, const StatementOptions& options, GraphState& state,
                           const AxisTableTable& table, const AxisTableCall& call, bool numeric_value,
                           RoleWriter write_role) {
  (void)write_enum_word_row(out, options, {table.class_display, "classdisplay", kGroupDisplayWords});
  const std::array<FlagSwitchRow, 3> switches{{{table.no_missing_char_flag, " showMissing=false"},
                                               {table.no_missing_class_flag, " includeMissingClass=false"},
                                               {table.drop_on_missing_flag, " droponmissing=true"}}};
  (void)write_flag_switch_rows(out, state.stmt_flags, switches);
  // Found once and used twice: it decides the header text here and the Header word in the display
  // list further down, so the two agree.
  const bool header = holds_text(options, table.title);
  if (header) out.option("HeaderLabel").quoted_text(options.text(table.title));
  write_label_position(out, options, state, table, call);
  if (call.secondary) out.text(call.x_table ? " xaxis=x2" : " yaxis=y2");
  VU_TRY(write_class(out, options, state, table, call, write_role));
  // In summarized charts the statistic is already worked into the value column, so it is not
  // written again. A text variable gets none either.
  if (!call.summarized && numeric_value && options.holds_number(table.stat)) {
    const int32_t stat = options.code(table.stat);
    // The output knows two words here. Any other statistic brings a message and is written as
    // "sum".
    if (stat != kTableStatSum && stat != kTableStatMean) (void)table.stat_replaced();
    out.option("stat").text(stat == kTableStatMean ? "mean" : "sum");
  }
  (void)write_attribute_bundle(out, options, table.title_attributes);
  (void)write_attribute_bundle(out, options, table.label_attributes);
  (void)write_attribute_bundle(out, options, table.value_attributes);
  for (const EnumWordRow& row : table.alignments) (void)write_enum_word_row(out, options, row);
  if (options.has_text(table.name)) out.option("NAME").quoted_text(options.text(table.name));
  (void)write_number_unit_row(out, options, {table.indent, table.indent_unit, "Indent"});
  if (options.holds_variable(table.indent_weight)) {
    if (call.summarized) {
      (void)table.indent_weight_ignored();
    } else {
      VU_TRY(write_role(out, " indentWeight=", options.variable(table.indent_weight), state, {}));
    }
  }
  (void)tpl_write_pad(out, options, "pad", table.pad);
  VU_TRY(write_groups(out, options, state, table, call, write_role));
  write_display(out, state, table, header);
  if (holds_text(options, table.label_text)) out.option("Label").quoted_text(options.text(table.label_text));
  return {};
}

// The statistic's label is shown when STATLABEL asks for it, or when NOSTATLABEL does not
// forbid it and the variable has no label of its own. Each variable decides from the
// statement's own flags; the decision is left in the statement copy.
bool stat_label_on(const StatementNode& statement, GraphState& state, const AxisTableTable& table,
                   const VarInfo& info) {
  // Reading the statement rather than the state matters with several variables. If the first has
  // no label, the state is left with the label flag on; a second variable with its own label would
  // then inherit that, whereas the statement's flags still give it false.
  const bool on =
      tpl::has_flag(&statement, static_cast<unsigned>(table.stat_label_flag)) ||
      (!tpl::has_flag(&statement, static_cast<unsigned>(table.no_stat_label_flag)) && info.label_length == 0);
  state.set_flag(table.stat_label_flag, on);
  state.set_flag(table.no_stat_label_flag, !on);
  return on;
}

// " Value=": the variable, or in a run of summarized charts the column of its statistic.
host::Status write_value(TemplateOut& out, const StatementNode& statement, const StatementOptions& options,
                         GraphState& state, const AxisTableTable& table, const AxisTableCall& call,
                         int32_t variable, const VarInfo& info, RoleWriter write_role,
                         SummaryRoleWriter write_summary_role) {
  const bool category = variable == static_cast<int32_t>(state.category_var);
  // These values are shown as they are. In a summarized run that means a text variable other than
  // the category, which has no statistic and so must be carried into the summary table as a plain
  // column.
  if (!call.summarized || (!host::is_numeric(info) && !category)) {
    if (call.summarized) VU_TRY(remember_text_column(state, variable));
    return write_role(out, " Value=", variable, state, call.keyword);
  }
  SummaryEntry entry;
  // Sum is the statistic when the statement gives none.
  entry.stat = options.holds_number(table.stat) ? options.code(table.stat) : kTableStatSum;
  entry.response_axis = call.secondary ? 2 : 1;
  entry.plot_kind = kSummaryOther;
  entry.label_flag = stat_label_on(statement, state, table, info) ? 1 : 0;
  int32_t ordinal = 0;
  if (category) {
    // A category can be counted but not summed or averaged, so whatever is neither frequency nor
    // percent becomes frequency. The column name below is chosen after this replacement and so
    // matches the recorded entry.
    if (entry.stat != kTableStatFrequency && entry.stat != kTableStatPercent) {
      (void)table.category_stat_replaced();
      entry.stat = kTableStatFrequency;
    }
    // The category has no response variable, which the entry records as zero.
    entry.response = 0;
    out.text(entry.stat == kTableStatPercent ? " Value=_PERCENT_" : " Value=_FREQUENCY_");
    VU_TRY(summary_append_entry(state, entry, ordinal));
    return {};
  }
  // The entry is recorded only once its column is written, so that a refused response
  // leaves no column for the summary step to make.
  VU_TRY(summary_entry_count(state, ordinal));
  // Turns the count of entries into the one-based number of the one about to be added: with two on
  // record, the column is numbered 3. Nothing may append an entry between the count and the append
  // below, or the written column and its entry would drift apart.
  ++ordinal;
  VU_TRY(write_summary_role(out, variable, state, call.keyword, entry.stat, ordinal));
  entry.response = variable;
  VU_TRY(summary_append_entry(state, entry, ordinal));
  return {};
}

// " X=" or " Y=": the category of summarized charts, the X= or Y= variable, or the primary
// plot's variable on the table's axis.
host::Status write_axis_role(TemplateOut& out, const StatementOptions& options, GraphState& state,
                             const AxisTableTable& table, const AxisTableCall& call, RoleWriter write_role) {
  const std::string_view role = call.x_table ? " X=" : " Y=";
  const int32_t given = call.x_table ? table.x : table.y;
  if (call.summarized) {
    // Summarized rows are lined up by category, so an axis variable in the statement brings a
    // message and is not used.
    if (options.given(given)) (void)table.axis_role_ignored();
    return write_role(out, role, static_cast<int32_t>(state.category_var), state, call.keyword);
  }
  if (options.holds_variable(given))
    return write_role(out, role, options.variable(given), state, call.keyword);
  // With no variable in the statement and no name from the caller the role is left out, and this
  // still counts as success.
  if (call.axis_variable_name.empty()) return {};
  out.text(role);
  write_variable_name(out, state, call.axis_variable_name, table.name_literals_mark);
  return {};
}

}  // namespace

// Decides whether the table can be drawn at all. Each refusal gives its message here, so a caller
// that gets false has nothing more to report.
bool tpl_axis_table_allowed(const StatementNode& statement, const AxisTableTable& table,
                            const AxisTableCall& call, bool has_axis_variable) {
  if (!has_axis_variable) {
    (void)table.no_axis_variable(call.x_table ? table.side_names.x : table.side_names.y);
    return false;
  }
  // A summarized table must run along the category axis: Y for horizontal charts, X for vertical
  // ones. The two flags must therefore differ; an X table with horizontal charts (true == true)
  // and a Y table with vertical ones (false == false) are both refused.
  if (call.summarized && call.x_table == call.horizontal) {
    // The view takes a fixed number of characters from the keyword, so the keyword must be at
    // least that long.
    const std::string_view keyword(statement.keyword, table.keyword_shown);
    (void)table.wrong_axis(keyword);
    return false;
  }
  return true;
}

// Opens the margin block and leaves it open; the caller has to add the closing EndInnerMargin
// after its statements.
void tpl_write_axis_table_margin_head(TemplateOut& out, const GraphState& state, const AxisTableTable& table,
                                      const AxisTableCall& call, int32_t position) {
  struct Margin {
    int32_t position;
    std::string_view side;
    bool along_x;
  };
  const Margin margins[] = {{table.sides.top, "top", true},
                            {table.sides.bottom, "bottom", true},
                            {table.sides.left, "left", false},
                            {table.sides.right, "right", false}};
  std::string_view side;
  // Starts from the table's own direction, which holds when the position matches none of the four
  // sides. A matching side replaces it, since the margin then lies along that side's axis.
  bool along_x = call.x_table;
  for (const Margin& margin : margins) {
    if (margin.position != position) continue;
    side = margin.side;
    along_x = margin.along_x;
  }
  // Without a position of its own, the secondary side of the table's axis, else the primary one.
  if (side.empty()) {
    if (call.x_table)
      side = call.secondary ? "top" : "bottom";
    else
      side = call.secondary ? "left" : "right";
  }
  out.text("InnerMargin / align=").text(side);
  // The margin is made opaque only when the axis it lies along has no colour bands, which a filled
  // margin would cover. The band settings of that axis must therefore be in the state before this
  // runs.
  if ((along_x ? state.color_bands_x : state.color_bands_y) == 0) out.text(" opaque=true");
  if (state.flag(table.separator_flag)) out.text(" Separator=true");
  out.text("; ");
}

// Writes one complete AxisTable statement for one value variable. The statement's options are
// repeated for each variable, while the value and its label decision are worked out anew each
// time.
host::Status tpl_write_axis_table_statement(TemplateOut& out, const StatementNode& statement,
                                            GraphState& state, const AxisTableTable& table,
                                            const AxisTableCall& call, int32_t variable,
                                            RoleWriter write_role, SummaryRoleWriter write_summary_role) {
  const StatementOptions options(statement, table.slot_count);
  const VarInfo* info = nullptr;
  VU_TRY(describe_variable(state, variable, info));
  // Numeric or not is taken from the value variable itself, and it decides whether the options may
  // carry a statistic.
  const bool numeric = host::is_numeric(*info);
  out.text(" AxisTable");
  VU_TRY(write_value(out, statement, options, state, table, call, variable, *info, write_role,
                     write_summary_role));
  VU_TRY(write_axis_role(out, options, state, table, call, write_role));
  out.text(" /");
  VU_TRY(write_options(out, options, state, table, call, numeric, write_role));
  out.text(";");
  return out.status();
}

// On failure the section receives nothing, but the state is not rolled back: summary entries and
// columns recorded for earlier variables of the same statement remain.
host::Status tpl_write_inner_axis_table(const StatementNode& statement, GraphState& state,
                                        host::Stream& section, const AxisTableTable& table,
                                        const AxisTableCall& call, int32_t position, RoleWriter write_role,
                                        SummaryRoleWriter write_summary_role) {
  std::string text;
  TemplateOut out(text);
  tpl_write_axis_table_margin_head(out, state, table, call, position);
  const int32_t value_count = tpl::option_variable_count(&statement, table.values);
  // Variables are written in the order of the value list, which also sets the order of their
  // summary entries. An empty list yields a margin block with no statement in it.
  for (int32_t i = 0; i < value_count; ++i) {
    const int32_t variable = tpl::option_variable(&statement, table.values, i);
    VU_TRY(tpl_write_axis_table_statement(out, statement, state, table, call, variable, write_role,
                                          write_summary_role));
  }
  out.text(" EndInnerMargin;");
  // Checked before the hand-over, so that text cut short by a failed write does not reach the
  // section.
  VU_TRY(out.status());
  VU_TRY(section.write(text));
  return {};
}
