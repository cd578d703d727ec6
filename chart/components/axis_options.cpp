// XAXIS, YAXIS, X2AXIS and Y2AXIS: one axis option list of the overlay layout
// (" xaxisopts=( ... )"). The options of every axis type are written here; the
// type-specific sub-lists, their joining and the saved text are the shared axis code's.
#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "chart/component_writers.h"
#include "chart_options.h"
#include "host/object_handles.h"
#include "template/components/axis_sublists.h"
#include "template/components/uniform_axes.h"
#include "template/plot/attribute_bundles.h"
#include "template/plot/option_rows.h"
#include "template/plot/statement_access.h"
#include "template/plot/statement_names.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::axis::slot;
namespace flag = opt::axis::flag;

constexpr AxisSublistTable kChartAxisSublists = tpl_axis_sublist_table<opt::axis::names>(
    host::message_ref<msg::chart::bad_log_base>, host::message_ref<msg::chart::text_values_not_discrete>);

// One axis: how its keyword is recognized and where its records live.
struct AxisRow {
  std::string_view prefix;  // compared over its length
  std::string_view header;
  uint32_t GraphState::*kind;
  host::MemoryStream GraphState::*saved;
  uint32_t GraphState::*log_base;
  bool x_side;
  bool secondary;
};

// In this order; the first match decides, and any other keyword is the X2 axis.
constexpr std::array<AxisRow, 4> kAxes{{
    {"YAXIS", " yaxisopts=(", &GraphState::axis_kind_y, &GraphState::axis_opts_y, &GraphState::log_base_y,
     false, false},
    {"XAXIS", " xaxisopts=(", &GraphState::axis_kind_x, &GraphState::axis_opts_x, &GraphState::log_base_x,
     true, false},
    {"Y2AXIS", " y2axisopts=(", &GraphState::axis_kind_y2, &GraphState::axis_opts_y2,
     &GraphState::log_base_y2, false, true},
    {"X2AXIS", " x2axisopts=(", &GraphState::axis_kind_x2, &GraphState::axis_opts_x2,
     &GraphState::log_base_x2, true, true},
}};

const AxisRow& axis_of(const StatementNode& statement) {
  for (size_t i = 0; i + 1 < kAxes.size(); ++i)
    if (tpl::keyword_is(&statement, kAxes[i].prefix)) return kAxes[i];
  return kAxes.back();
}

// The axis kind that TYPE= writes back: only for one of the four keywords.
uint32_t* typed_kind_field(const StatementNode& statement, GraphState& state) {
  for (const AxisRow& axis : kAxes) {
    const std::string_view keyword = tpl::keyword_of(&statement);
    if (keyword == axis.prefix) return &(state.*axis.kind);
  }
  return nullptr;
}

// The axes whose view range a shared range mode sets: the value axes, Y for histograms, fits
// and vertical category charts, X for dot and horizontal category charts.
bool view_range_selected(int32_t view_axis_mode, bool x_side) {
  if (view_axis_mode == uniform_range::binned || view_axis_mode == uniform_range::vertical_category)
    return !x_side;
  if (view_axis_mode == uniform_range::dot || view_axis_mode == uniform_range::horizontal_category)
    return x_side;
  return false;
}

constexpr auto& kYLabelPositions = tpl_y_axis_label_positions<opt::yaxis::names>;
constexpr auto& kXLabelPositions = tpl_x_axis_label_positions<opt::xaxis::names>;
// LABELPOS= of each axis with the two positions at its ends, which leave no room for a split
// label.
struct LabelPositions {
  int32_t option;
  std::span<const EnumWord> words;
  std::array<int32_t, 2> ends;
};
constexpr LabelPositions kLabelPositions[] = {
    {opt::yaxis::slot::labelpos,
     kYLabelPositions,
     {opt::yaxis::code::labelpos_top, opt::yaxis::code::labelpos_bottom}},
    {opt::xaxis::slot::labelpos,
     kXLabelPositions,
     {opt::xaxis::code::labelpos_left, opt::xaxis::code::labelpos_right}},
};

// INBETWEEN places the ticks between the values instead.
constexpr OtherWord kTicksBetween[] = {{opt::axis::code::tickstyle_inbetween, ""}};
constexpr auto& kTickStyles =
    keyword_words<opt::axis::names::keyword::tickstyle, WordCase::camel, kTicksBetween>;

constexpr auto& kHAlignWords = tpl_axis_values_halign_words<opt::yaxis::names>;

constexpr auto& kTypes = tpl_axis_types<opt::axis::names>;

constexpr auto kLabelMembers = VU_TEXT_BUNDLE_MEMBERS(opt::axis::names, labelattrs);
constexpr auto kValueMembers = VU_TEXT_BUNDLE_MEMBERS(opt::axis::names, valueattrs);
constexpr BundleMemberSlot kGridMembers[] = {
    {BundleMember::color, slot::gridattrs_color},
    {BundleMember::thickness, slot::gridattrs_thickness, slot::gridattrs_thickness_unit},
    {BundleMember::pattern, slot::gridattrs_pattern},
};

void write_display(TemplateOut& out, const GraphState& state) {
  const bool no_ticks = state.flag(flag::display_noticks), no_values = state.flag(flag::display_novalues),
             no_line = state.flag(flag::display_noline), no_label = state.flag(flag::display_nolabel);
  if (no_ticks && no_values && no_line && no_label) {
    out.option("display").text("none");
  } else if (no_ticks || no_values || no_line || no_label) {
    out.option("display").text("(");
    if (!no_ticks) out.word("ticks");
    if (!no_values) out.word("tickvalues");
    if (!no_line) out.word("line");
    if (!no_label) out.word("label");
    out.text(" )");
  } else if (state.flag(flag::display_none)) {
    out.option("display").text("none");
  } else if (state.flag(flag::display_all)) {
    out.option("display").text("all");
  }
}

// The label as the user wrote it, up to a zero byte.
std::string_view label_text(const StatementOptions& options) {
  std::string_view label = options.text(slot::label);
  const size_t end = label.find('\0');
  return end == std::string_view::npos ? label : label.substr(0, end);
}

struct CommonResult {
  uint32_t kind = 0;
  bool in_between = false;
};

// The options of every axis type, in their order; returns the axis kind the type leaves.
CommonResult write_common_options(TemplateOut& out, const StatementNode& statement,
                                  const StatementOptions& options, GraphState& state, const AxisRow& axis) {
  CommonResult result;
  result.kind = state.*axis.kind;
  bool no_split = state.flag(opt::mark::outside_table);

  if (state.flag(flag::reverse)) out.option("reverse").text("true");
  if (state.flag(flag::refticks)) {
    out.option("displaysecondary").text("(line ticks");
    if (state.flag(flag::refticks_values)) out.word("tickvalues");
    if (state.flag(flag::refticks_label)) out.word("label");
    out.text(")");
  }
  write_display(out, state);
  // Both positions are tested; the grammar gives each statement one of them.
  for (const LabelPositions& positions : kLabelPositions) {
    if (!options.given(positions.option)) continue;
    const int32_t code = options.code(positions.option);
    if (write_enum_word_row(out, options, {positions.option, "LabelPosition", positions.words}) &&
        std::ranges::find(positions.ends, code) != positions.ends.end())
      no_split = true;
  }
  if (options.given(slot::label)) out.option("Label").quoted_text(label_text(options));
  if (!no_split) {
    const bool split = axis.x_side ? state.longest_x_label > state.longest_y_label
                                   : state.longest_y_label >= state.longest_x_label;
    if (split) out.option("labelFitPolicy").text("Split");
  }
  if (options.given(slot::tickstyle)) {
    if (options.code(slot::tickstyle) == opt::axis::code::tickstyle_inbetween)
      result.in_between = true;
    else
      write_enum_word_row(out, options, {slot::tickstyle, "TickStyle", kTickStyles});
  }
  if (options.holds_number(slot::offsetmin)) out.option("offsetmin").number(options.number(slot::offsetmin));
  if (options.holds_number(slot::offsetmax)) out.option("offsetmax").number(options.number(slot::offsetmax));
  (void)write_attribute_bundle(out, options, {" LabelAttrs=", slot::labelattrs, kLabelMembers});
  (void)write_attribute_bundle(out, options, {" TickValueAttrs=", slot::valueattrs, kValueMembers});
  if (!axis.x_side && options.given(opt::yaxis::slot::valueshalign)) {
    const std::string_view word = enum_word_of(kHAlignWords, options.code(opt::yaxis::slot::valueshalign));
    out.option("TickValueHAlign").text(!word.empty() ? word : axis.secondary ? "left" : "right");
  }
  if (options.given(slot::type)) {
    const int32_t code = options.code(slot::type);
    for (const AxisTypeRow& type : kTypes) {
      if (type.code != code) continue;
      out.option("type").text(type.word);
      result.kind = type.kind;
      if (uint32_t* field = typed_kind_field(statement, state)) *field = type.kind;
    }
  } else {
    const AxisTypeRow* known = nullptr;
    for (const AxisTypeRow& type : kTypes)
      if (type.kind == result.kind) known = &type;
    out.option("type").text(known != nullptr ? known->word : "auto");
  }
  return result;
}

host::Status write_axis_options(const StatementNode& statement, GraphState& state, host::Stream& axis_section,
                                int32_t view_axis_mode) {
  const AxisRow& axis = axis_of(statement);
  const StatementOptions options(statement, opt::axis::slot_count);
  host::MemoryStream list;
  VU_TRY(host::MemoryStream::create(list));
  VU_TRY(list.open_write());
  TemplateOut out(list);
  out.text(axis.header);
  const CommonResult common = write_common_options(out, statement, options, state, axis);
  VU_TRY(out.status());

  AxisSublists sublists;
  VU_TRY(sublists.create(common.kind, nullptr));
  const bool view_range = view_range_selected(view_axis_mode, axis.x_side);
  AxisSublistCall call;
  call.keyword = tpl::keyword_of(&statement);
  call.x_side = axis.x_side;
  call.view_min_dynamic = !view_range ? "" : axis.secondary ? "__VIEWMIN2__" : "__VIEWMIN__";
  call.view_max_dynamic = !view_range ? "" : axis.secondary ? "__VIEWMAX2__" : "__VIEWMAX__";
  call.in_between = common.in_between;
  call.log_base = &(state.*axis.log_base);
  // The category axis: the X axis, or the Y axis when REVERSE (as the driver leaves it) is set.
  call.carries_categories = state.flag(flag::reverse) != axis.x_side;
  bool color_bands = false;
  VU_TRY(tpl_write_axis_sublist_options(options, state, sublists, call, kChartAxisSublists, color_bands));
  VU_TRY(sublists.join(list));

  if (state.flag(flag::grid) && !color_bands) {
    out.option("griddisplay").text("on");
    (void)write_attribute_bundle(out, options, {" GridAttrs=", slot::gridattrs, kGridMembers});
  }
  out.text(" )");
  VU_TRY(out.status());
  return tpl_keep_axis_text(list, axis_section, state.*axis.saved);
}

}  // namespace

host::Status chart_write_axis_options(const StatementNode& statement, GraphState& state,
                                      host::Stream& axis_section, int32_t view_axis_mode) {
  return write_axis_options(statement, state, axis_section, view_axis_mode);
}
