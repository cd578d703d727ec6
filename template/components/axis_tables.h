// Axis tables: a row of values lined up with the horizontal axis, or a column lined up with
// the vertical one. Each value variable of a table statement becomes one template
// "AxisTable" statement with its value, its axis role and the table's options; an inside
// table puts its statements in one "InnerMargin" block of the graph's own layout. Both
// procedures write them through this core with their own numbers; where a table stands
// outside the graph is the procedure's own affair.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "host/abi_parse.h"
#include "host/messages.h"
#include "host/status.h"
#include "template/data/summary_entries.h"
#include "template/graph_state.h"
#include "template/plot/attribute_bundles.h"
#include "template/plot/group_layout.h"
#include "template/plot/pads.h"
#include "template/plot/role_writer.h"
#include "template/plot/statement_names.h"

class TemplateOut;

// The procedure's summary role writer: " VALUE=" and the summary column of the response for
// the statistic and the entry's ordinal. Status(), or a failure after its message (nothing
// written).
using SummaryRoleWriter = host::Status (*)(TemplateOut& out, int32_t response, GraphState& graph,
                                           std::string_view keyword, int32_t stat, int32_t ordinal);

// Where the statement's texts go: the side names that the missing-axis message names, and
// how many keyword characters the refusal on the response axis shows.
struct AxisTableSideNames {
  std::string_view x;
  std::string_view y;
};

// The sides that LABELPOS= and POSITION= name.
// Statistics of the STAT= option, kept as the summary entry's statistic.
enum AxisTableStat : int32_t {
  kTableStatSum = kColorStatSum,
  kTableStatMean = kColorStatMean,
  kTableStatFrequency = kColorStatFrequency,
  kTableStatPercent = kColorStatPercent,
  kTableStatMedian = kColorStatMedian,
};

// The sides that LABELPOS= and POSITION= name.
struct AxisTableSides {
  int32_t top, bottom, left, right;
};

struct AxisTableTable {
  int32_t slot_count;
  // Option slots (both table statements number their options alike).
  int32_t values;  // variable list
  int32_t x, y;    // the axis role variable of a horizontal (vertical) table
  int32_t position;
  int32_t title;
  int32_t class_variable;
  int32_t label_pos;
  int32_t name;
  int32_t color_group;
  int32_t attr_id;
  int32_t stat;
  int32_t text_group;
  int32_t text_group_id;
  AxisTableSides sides;  // the codes of both
  // VALUEHALIGN=, VALUEJUSTIFY=, LABELHALIGN=, LABELJUSTIFY=, TITLEHALIGN= and TITLEJUSTIFY=.
  std::array<EnumWordRow, 6> alignments;
  int32_t class_display;
  int32_t class_order;
  int32_t label_text;
  int32_t indent, indent_unit;
  int32_t indent_weight;
  PadSlots pad;
  BundleSpec title_attributes;  // " HeaderLabelAttrs="
  BundleSpec label_attributes;  // " LabelAttrs="
  BundleSpec value_attributes;  // " ValueAttrs="
  // Flags of the statement copy.
  int label_flag, no_label_flag;
  int separator_flag;
  int stat_label_flag, no_stat_label_flag;
  int no_missing_char_flag, no_missing_class_flag, drop_on_missing_flag;
  int name_literals_mark;
  // Messages.
  AxisTableSideNames side_names;
  size_t keyword_shown;                                 // characters of the keyword in `wrong_axis`
  host::MessageRef<std::string_view> no_axis_variable;  // the primary plot has no variable on the side
  host::MessageRef<std::string_view> wrong_axis;        // a table on the response axis of summarized charts
  host::MessageRef<> class_ignored;                     // CLASS= beside summarized charts
  host::MessageRef<> axis_role_ignored;                 // X= or Y= beside summarized charts
  host::MessageRef<> stat_replaced;                     // a statistic a plain table cannot show
  host::MessageRef<> indent_weight_ignored;             // INDENTWEIGHT= beside summarized charts
  host::MessageRef<> category_stat_replaced;            // the category counted by another statistic
  host::MessageRef<> text_group_without_id;
  host::MessageRef<std::string_view> unknown_id;        // attribute-map identifier not in the data set
  host::MessageRef<std::string_view> mapped_elsewhere;  // variable mapped by another identifier
  // Without LABELPOS=, the labels of a vertical table stand at the far end of its axis when
  // set, at the near end otherwise (those of a horizontal table always at the near end).
  bool y_labels_at_far_end = true;
};

// The table over a procedure's axis-table names (its generated `names`) and its name-literal
// mark; the procedure sets its side names, the keyword length shown, its message for a
// category counted by another statistic and where its vertical labels stand. The panel
// procedure's tables have no indent: its grammar has no INDENT= or INDENTWEIGHT=, so those
// are -1.
template <class Names>
inline constexpr auto kAxisTableTitleMembers = VU_TEXT_BUNDLE_MEMBERS(Names, titleattrs);
template <class Names>
inline constexpr auto kAxisTableLabelMembers = VU_TEXT_BUNDLE_MEMBERS(Names, labelattrs);
template <class Names>
inline constexpr auto kAxisTableValueMembers = VU_TEXT_BUNDLE_MEMBERS(Names, valueattrs);

template <class Names>
constexpr AxisTableTable tpl_axis_table_table(int name_literals_mark) {
  using slot = typename Names::slot;
  using flag = typename Names::flag;
  using code = typename Names::code;
  using keyword = typename Names::keyword;
  static_assert(code::labelpos_top == code::position_top && code::labelpos_bottom == code::position_bottom &&
                code::labelpos_left == code::position_left && code::labelpos_right == code::position_right);
  // The statistic is kept as the summary entry's code; CLASSDISPLAY= and CLASSORDER= write the
  // words of the run's group display and group order.
  static_assert(code::stat_sum == kTableStatSum && code::stat_mean == kTableStatMean &&
                code::stat_freq == kTableStatFrequency && code::stat_pct == kTableStatPercent &&
                code::stat_median == kTableStatMedian);
  static_assert(code::classdisplay_stack == kGroupDisplayStack &&
                code::classdisplay_cluster == kGroupDisplayCluster);
  static_assert(code::classorder_data == kGroupOrderData &&
                code::classorder_ascending == kGroupOrderAscending &&
                code::classorder_descending == kGroupOrderDescending &&
                code::classorder_reversedata == kGroupOrderReverseData);
  static_assert(
      covers_every_keyword<typename keyword::classdisplay>("kGroupDisplayWords", kGroupDisplayWords));
  static_assert(covers_every_keyword<typename keyword::classorder>("kGroupOrderWords", kGroupOrderWords));
  return {
      .slot_count = Names::slot_count,
      .values = slot::values,
      .x = slot::x,
      .y = slot::y,
      .position = slot::position,
      .title = slot::title,
      .class_variable = slot::class_,
      .label_pos = slot::labelpos,
      .name = slot::name,
      .color_group = slot::colorgroup,
      .attr_id = slot::attrid,
      .stat = slot::stat,
      .text_group = slot::textgroup,
      .text_group_id = slot::textgroupid,
      .sides = {code::position_top, code::position_bottom, code::position_left, code::position_right},
      .alignments = {{keyword_row<typename keyword::valuehalign, WordCase::camel>("ValueHalign"),
                      keyword_row<typename keyword::valuejustify, WordCase::camel>("ValueJustify"),
                      keyword_row<typename keyword::labelhalign, WordCase::camel>("LabelHalign"),
                      keyword_row<typename keyword::labeljustify, WordCase::camel>("LabelJustify"),
                      keyword_row<typename keyword::titlehalign, WordCase::camel>("TitleHalign"),
                      keyword_row<typename keyword::titlejustify, WordCase::camel>("TitleJustify")}},
      .class_display = slot::classdisplay,
      .class_order = slot::classorder,
      .label_text = slot::label,
      .indent = VU_NAME_OR_NONE(slot, indent),
      .indent_unit = VU_NAME_OR_NONE(slot, indent_unit),
      .indent_weight = VU_NAME_OR_NONE(slot, indentweight),
      .pad = {slot::pad, slot::pad_unit, slot::pad_left, slot::pad_left_unit, slot::pad_right,
              slot::pad_right_unit, slot::pad_top, slot::pad_top_unit, slot::pad_bottom,
              slot::pad_bottom_unit},
      .title_attributes = {" HeaderLabelAttrs=", slot::titleattrs, kAxisTableTitleMembers<Names>,
                           kBundleCloseWithBlank},
      .label_attributes = {" LabelAttrs=", slot::labelattrs, kAxisTableLabelMembers<Names>,
                           kBundleCloseWithBlank},
      .value_attributes = {" ValueAttrs=", slot::valueattrs, kAxisTableValueMembers<Names>,
                           kBundleCloseWithBlank},
      .label_flag = flag::label,
      .no_label_flag = flag::nolabel,
      .separator_flag = flag::separator,
      .stat_label_flag = flag::statlabel,
      .no_stat_label_flag = flag::nostatlabel,
      .no_missing_char_flag = flag::nomissingchar,
      .no_missing_class_flag = flag::nomissingclass,
      .drop_on_missing_flag = flag::droponmissing,
      .name_literals_mark = name_literals_mark,
      .side_names = {},
      .keyword_shown = 0,
      .no_axis_variable = host::message_ref<msg::chart::axis_table_no_variable>,
      .wrong_axis = host::message_ref<msg::chart::statement_on_response_axis>,
      .class_ignored = host::message_ref<msg::chart::axis_table_class_ignored>,
      .axis_role_ignored = host::message_ref<msg::chart::axis_table_variable_ignored>,
      .stat_replaced = host::message_ref<msg::chart::axis_table_sum_or_mean>,
      .indent_weight_ignored = host::message_ref<msg::chart::indent_weight_ignored>,
      .category_stat_replaced = host::message_ref<msg::chart::axis_table_category_counted>,
      .text_group_without_id = host::message_ref<msg::chart::text_group_needs_map>,
      .unknown_id = host::message_ref<msg::chart::unknown_attribute_map_id>,
      .mapped_elsewhere = host::message_ref<msg::chart::attribute_map_conflict>,
  };
}

// One table as the caller placed it.
struct AxisTableCall {
  bool x_table = false;     // lined up with the horizontal axis
  bool secondary = false;   // on X2 (Y2)
  bool summarized = false;  // the run draws summarized charts: the values are their statistics
  bool horizontal = false;  // those charts are horizontal (their categories on Y)
  std::string_view keyword;
  // The primary plot's variable name on the table's axis (used without X= or Y=).
  std::string_view axis_variable_name;
};

// The checks before anything is written: true when the table can be written. Otherwise the
// message has been issued (no axis variable on the side, or the response axis of summarized
// charts) and the table is left out.
bool tpl_axis_table_allowed(const StatementNode& statement, const AxisTableTable& table,
                            const AxisTableCall& call, bool has_axis_variable);

// "InnerMargin / align=SIDE", " opaque=true" unless the axis along the margin has colour
// bands, " Separator=true" and "; ". `position` is the POSITION= code or 0 for the table's own side: the
// secondary side of its axis (top, left) or else the primary one (bottom, right).
void tpl_write_axis_table_margin_head(TemplateOut& out, const GraphState& state, const AxisTableTable& table,
                                      const AxisTableCall& call, int32_t position);

// One "AxisTable" statement for value variable `variable`, up to its ";". Returns Status(), or
// the failure of a role (a user error already reported, or a host failure); the statement is
// then unfinished and the caller leaves out the whole text it was
// written into. Summarized values are recorded as entries of the run's summary lists.
host::Status tpl_write_axis_table_statement(TemplateOut& out, const StatementNode& statement,
                                            GraphState& state, const AxisTableTable& table,
                                            const AxisTableCall& call, int32_t variable,
                                            RoleWriter write_role, SummaryRoleWriter write_summary_role);

// A table inside the graph: the margin head, one "AxisTable" statement per value variable
// and " EndInnerMargin;", appended to `section` only once the whole text is made. Returns
// Status(), or the failure of a role; the section then holds nothing of the table.
host::Status tpl_write_inner_axis_table(const StatementNode& statement, GraphState& state,
                                        host::Stream& section, const AxisTableTable& table,
                                        const AxisTableCall& call, int32_t position, RoleWriter write_role,
                                        SummaryRoleWriter write_summary_role);
