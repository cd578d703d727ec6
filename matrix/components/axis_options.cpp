// ROWAXIS and COLAXIS: the option list of the row or the column axis of the panel layout,
// written straight into the layout statement while the template is assembled: the axis
// parts shown on either side of the grid, the label, offsets, text styles, the type with
// its sub-lists (the shared axis code's), and the grid lines.
#include <array>
#include <span>
#include <string_view>

#include "host/object_handles.h"
#include "matrix/components/component_writers.h"
#include "matrix_options.h"
#include "template/components/axis_sublists.h"
#include "template/plot/attribute_bundles.h"
#include "template/plot/option_rows.h"
#include "template/plot/statement_access.h"
#include "template/plot/statement_names.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::axis::slot;
namespace flag = opt::axis::flag;
using enum BundleMember;

constexpr AxisSublistTable kMatrixAxisSublists = [] {
  AxisSublistTable table = tpl_axis_sublist_table<opt::axis::names>(
      host::message_ref<msg::matrix::bad_log_base>, host::message_ref<msg::matrix::text_values_not_discrete>);
  table.into_discrete_and_linear = true;
  table.any_tick_list_counts = true;
  table.text_list_open = "(";
  // The assembly orders such categories for the whole layout.
  table.response_sort_order = {};
  table.category_list_policy = " tickValueListPolicy=Union";
  return table;
}();

// One axis: where its records live and what it is called.
struct AxisRow {
  std::string_view header;
  uint32_t GraphState::*kind;
  uint32_t GraphState::*log_base;
  std::string_view view_min, view_max;
  int32_t label_position;
  std::span<const EnumWord> label_positions;
  bool column;
};

constexpr auto& kRowLabelPositions = tpl_y_axis_label_positions<opt::rowaxis::names>;
constexpr auto& kColumnLabelPositions = tpl_x_axis_label_positions<opt::colaxis::names>;

constexpr AxisRow kRowAxis{
    " rowAxisOpts=(", &GraphState::axis_kind_y,     &GraphState::log_base_y, "_yviewmin_",
    "_yviewmax_",     opt::rowaxis::slot::labelpos, kRowLabelPositions,      false};
constexpr AxisRow kColumnAxis{
    " columnAxisOpts=(", &GraphState::axis_kind_x,     &GraphState::log_base_x, "_xviewmin_",
    "_xviewmax_",        opt::colaxis::slot::labelpos, kColumnLabelPositions,   true};

constexpr auto& kHAlignWords = tpl_axis_values_halign_words<opt::rowaxis::names>;
constexpr std::string_view kHAlignOther = "right";

constexpr auto& kTypes = tpl_axis_types<opt::axis::names>;

constexpr auto kLabelMembers = VU_TEXT_BUNDLE_MEMBERS(opt::axis::names, labelattrs);
constexpr auto kValueMembers = VU_TEXT_BUNDLE_MEMBERS(opt::axis::names, valueattrs);
constexpr BundleMemberSlot kGridMembers[] = {
    {color, slot::gridattrs_color},
    {thickness, slot::gridattrs_thickness, slot::gridattrs_thickness_unit},
    {pattern, slot::gridattrs_pattern}};

// The lists of shown parts, in their order; only the first two carry the label item.
constexpr std::array<std::string_view, 4> kDisplayLists{
    " display=", " altdisplay=", " displaysecondary=", " altdisplaysecondary="};

// Which axis parts the statement leaves out.
struct Hidden {
  bool ticks, values, line, label;
  bool all() const { return ticks && values && line && label; }
  bool any() const { return ticks || values || line || label; }
};

// Writes the shown parts; returns true when the label must show as a blank (the label item
// stays in a list that left out the tick marks and the tick values).
bool write_display(TemplateOut& out, const GraphState& state) {
  const Hidden hidden{state.flag(flag::display_noticks), state.flag(flag::display_novalues),
                      state.flag(flag::display_noline), state.flag(flag::display_nolabel)};
  const bool alternate = state.flag(flag::alternate);
  const size_t lists = alternate ? kDisplayLists.size() : 2;
  auto every_list = [&](std::string_view value) {
    for (size_t i = 0; i < lists; ++i) out.text(kDisplayLists[i]).text(value);
  };
  if (hidden.all() || (!hidden.any() && state.flag(flag::display_none))) {
    every_list("none");
    return false;
  }
  if (hidden.any()) {
    // With ALTERNATE, a statement that hides only the label also keeps the tick values off
    // the two middle lists.
    const bool label_only = alternate && hidden.label && !hidden.ticks && !hidden.values && !hidden.line;
    const bool blank_label = hidden.label && hidden.ticks && hidden.values;
    for (size_t i = 0; i < lists; ++i) {
      out.text(kDisplayLists[i]).text("(");
      if (!hidden.ticks) out.word("ticks");
      if (!hidden.values && !(label_only && (i == 1 || i == 2))) out.word("tickvalues");
      if (!hidden.line) out.word("line");
      if (i < 2 && (!hidden.label || blank_label)) out.word("label");
      out.text(" )");
    }
    return blank_label;
  }
  if (state.flag(flag::display_all) || !alternate) {
    every_list("all");
    return false;
  }
  out.text(" display=(ticks tickvalues label) altdisplay=(ticks) displaysecondary=(ticks)")
      .text(" altdisplaysecondary=(ticks tickvalues)");
  return false;
}

void write_reference_ticks(TemplateOut& out, const GraphState& state) {
  if (!state.flag(flag::refticks) || state.flag(flag::alternate)) return;
  for (std::string_view list : {" displaysecondary=(line ticks", " altdisplaysecondary=(line ticks"}) {
    out.text(list);
    if (state.flag(flag::refticks_values)) out.word("tickvalues");
    if (state.flag(flag::refticks_label)) out.word("label");
    out.text(")");
  }
}

// The label as the user wrote it, up to a zero byte.
std::string_view label_text(const StatementOptions& options) {
  std::string_view label = options.text(slot::label);
  const size_t end = label.find('\0');
  return end == std::string_view::npos ? label : label.substr(0, end);
}

void write_offset(TemplateOut& out, const StatementOptions& options, const GraphState& state, int32_t option,
                  std::string_view name, std::string_view dynamic) {
  if (options.holds_number(option))
    out.option(name).number(options.number(option));
  else if (state.flag(opt::mark::offset))
    out.option(name).text(dynamic);
}

// " type=" and the axis type it leaves: the statement's, else the one the roles recorded.
uint32_t write_type(TemplateOut& out, const StatementOptions& options, uint32_t recorded) {
  const bool given = options.given(slot::type);
  const int32_t type_code = options.code(slot::type);
  for (const AxisTypeRow& type : kTypes) {
    if (given ? type.code != type_code : type.kind != recorded) continue;
    out.option("type").text(type.word);
    return type.kind;
  }
  if (!given) out.option("type").text("auto");
  return kAxisUnknown;
}

host::Status write_axis(const StatementNode& statement, GraphState& state, host::Stream& section,
                        bool horizontal) {
  const AxisRow& axis = tpl::keyword_is(&statement, "ROWAXIS") ? kRowAxis : kColumnAxis;
  const bool column = axis.column;
  const StatementOptions options(statement, opt::axis::slot_count);
  TemplateOut out(section);

  out.text(axis.header);
  // On the row axis REVERSE undoes the top-down order of horizontal charts.
  const bool reverse = state.flag(flag::reverse);
  if (column ? reverse : horizontal != reverse) out.option("reverse").text("true");
  const bool blank_label = write_display(out, state);
  write_reference_ticks(out, state);
  if (blank_label)
    out.option("Label").text("\" \"");
  else if (options.given(slot::label))
    out.option("Label").quoted_text(label_text(options));
  write_offset(out, options, state, slot::offsetmin, "offsetmin", "_offsetmin_");
  write_offset(out, options, state, slot::offsetmax, "offsetmax", "_offsetmax_");
  (void)write_attribute_bundle(out, options, {" LabelAttrs=", slot::labelattrs, kLabelMembers});
  (void)write_enum_word_row(out, options, {axis.label_position, "LabelPosition", axis.label_positions});
  (void)write_attribute_bundle(out, options, {" TickValueAttrs=", slot::valueattrs, kValueMembers});
  if (!column)
    (void)write_enum_word_row(out, options,
                              {slot::valueshalign, "TickValueHAlign", kHAlignWords, kHAlignOther});
  const uint32_t kind = write_type(out, options, state.*axis.kind);
  VU_TRY(out.status());

  AxisSublists sublists;
  VU_TRY(sublists.create(kind, nullptr));
  AxisSublistCall call;
  call.keyword = tpl::keyword_of(&statement);
  call.x_side = column;
  call.view_min_dynamic = axis.view_min;
  call.view_max_dynamic = axis.view_max;
  call.log_base = &(state.*axis.log_base);
  call.carries_categories = column != horizontal;
  bool color_bands = false;
  VU_TRY(tpl_write_axis_sublist_options(options, state, sublists, call, kMatrixAxisSublists, color_bands));
  VU_TRY(sublists.join(section));

  if (!color_bands && state.flag(flag::grid)) {
    out.option("griddisplay").text("on");
    (void)write_attribute_bundle(out, options, {" GridAttrs=", slot::gridattrs, kGridMembers});
  }
  out.text(" )");
  return out.status();
}

}  // namespace

host::Status matrix_write_axis_options(const StatementNode& statement, GraphState& state,
                                       host::Stream& main_section, int32_t horizontal) {
  return write_axis(statement, state, main_section, horizontal != 0);
}
