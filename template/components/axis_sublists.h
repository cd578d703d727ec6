// The type-specific sub-lists of an axis option list (" linearopts=(", " logopts=(",
// " timeopts=(", " discreteopts=("): which sub-lists an axis type has, the options that go
// into them (tick values, view range, ranges of a broken axis, thresholds, fit policy,
// colour bands, sort order, log labelling, time intervals, minor ticks and grid, tick
// format and rotation, the category tick list), the rule that joins them into the list,
// and the finished list kept as the axis's saved text. Each procedure gives its option
// numbers, flag bits and messages in an AxisSublistTable.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "host/messages.h"
#include "host/object_handles.h"
#include "host/status.h"
#include "template/graph_state.h"
#include "template/plot/option_rows.h"
#include "template/plot/statement_names.h"

class StatementOptions;
class TemplateOut;

// The words of a time interval option's AUTO, SECOND, MINUTE, HOUR, DAY, TENDAY, WEEK,
// SEMIMONTH, MONTH, QUARTER, SEMIYEAR and YEAR.
constexpr std::array<EnumWord, 12> tpl_time_interval_words(const std::array<int32_t, 12>& codes) {
  constexpr std::string_view kWords[] = {"AUTO", "SECOND",    "MINUTE", "HOUR",    "DAY",      "TENDAY",
                                         "WEEK", "SEMIMONTH", "MONTH",  "QUARTER", "SEMIYEAR", "YEAR"};
  std::array<EnumWord, 12> words{};
  for (size_t i = 0; i < words.size(); ++i) words[i] = {codes[i], kWords[i]};
  return words;
}
// The interval words of option OPTION in code scope `scope`.
#define VU_TIME_INTERVAL_WORDS(scope, option)                                                      \
  tpl_time_interval_words({scope::option##_auto, scope::option##_second, scope::option##_minute,   \
                           scope::option##_hour, scope::option##_day, scope::option##_tenday,      \
                           scope::option##_week, scope::option##_semimonth, scope::option##_month, \
                           scope::option##_quarter, scope::option##_semiyear, scope::option##_year})

// The words of the axis statements' enumerated options, over a procedure's axis names.
template <class Axis>
inline constexpr EnumWord tpl_axis_fit_policy_words[] = {
    {Axis::code::fitpolicy_none, "None"},
    {Axis::code::fitpolicy_thin, "Thin"},
    {Axis::code::fitpolicy_rotate, "Rotate"},
    {Axis::code::fitpolicy_rotatethin, "RotateThin"},
    {Axis::code::fitpolicy_rotatealways, "RotateAlways"},
    {Axis::code::fitpolicy_stagger, "Stagger"},
    {Axis::code::fitpolicy_staggerrotate, "StaggerRotate"},
    {Axis::code::fitpolicy_staggerthin, "StaggerThin"},
    {Axis::code::fitpolicy_split, "Split"},
    {Axis::code::fitpolicy_splitalways, "SplitAlways"},
    {Axis::code::fitpolicy_splitrotate, "SplitRotate"},
    {Axis::code::fitpolicy_stackedalways, "StackedAlways"},
    {Axis::code::fitpolicy_stackedalwaysthin, "StackedAlwaysThin"},
};
// The fit policies only a discrete axis takes.
template <class Axis>
inline constexpr int32_t tpl_axis_discrete_fit_policies[] = {
    Axis::code::fitpolicy_split, Axis::code::fitpolicy_splitalways, Axis::code::fitpolicy_splitrotate,
    Axis::code::fitpolicy_stackedalways, Axis::code::fitpolicy_stackedalwaysthin};
template <class Axis>
inline constexpr EnumWord tpl_axis_color_band_words[] = {{Axis::code::colorbands_none, "none"},
                                                         {Axis::code::colorbands_odd, "odd"},
                                                         {Axis::code::colorbands_even, "even"}};
template <class Axis>
inline constexpr EnumWord tpl_axis_log_values_type_words[] = {{Axis::code::logvtype_expanded, "Expanded"},
                                                              {Axis::code::logvtype_exponent, "Exponent"}};
template <class Axis>
inline constexpr EnumWord tpl_axis_log_style_words[] = {{Axis::code::logstyle_logexpand, "LogExpand"},
                                                        {Axis::code::logstyle_logexponent, "LogExponent"},
                                                        {Axis::code::logstyle_linear, "Linear"}};
template <class Axis>
inline constexpr auto tpl_axis_interval_words = VU_TIME_INTERVAL_WORDS(Axis::code, interval);
template <class Axis>
inline constexpr auto tpl_axis_minor_interval_words = VU_TIME_INTERVAL_WORDS(Axis::code, minorinterval);
template <class Axis>
inline constexpr EnumWord tpl_axis_rotation_words[] = {{Axis::code::valuesrotate_diagonal, "Diagonal"},
                                                       {Axis::code::valuesrotate_vertical, "Vertical"},
                                                       {Axis::code::valuesrotate_diagonal2, "Diagonal2"}};

// TYPE= of an axis statement: its code, the axis kind it makes and the template's word.
struct AxisTypeRow {
  int32_t code;
  uint32_t kind;
  std::string_view word;
};
template <class Axis>
inline constexpr AxisTypeRow tpl_axis_types[] = {{Axis::code::type_linear, kAxisLinear, "linear"},
                                                 {Axis::code::type_log, kAxisLog, "log"},
                                                 {Axis::code::type_time, kAxisTime, "time"},
                                                 {Axis::code::type_discrete, kAxisDiscrete, "discrete"}};

// LABELPOS= of a horizontal axis (`XAxis`) and of a vertical one (`YAxis`), and VALUESHALIGN=
// of a vertical axis, each over the names of a procedure's axis statement.
template <class XAxis>
inline constexpr EnumWord tpl_x_axis_label_positions[] = {{XAxis::code::labelpos_left, "Left"},
                                                          {XAxis::code::labelpos_right, "Right"},
                                                          {XAxis::code::labelpos_center, "Center"},
                                                          {XAxis::code::labelpos_datacenter, "DataCenter"}};
template <class YAxis>
inline constexpr EnumWord tpl_y_axis_label_positions[] = {{YAxis::code::labelpos_top, "Top"},
                                                          {YAxis::code::labelpos_bottom, "Bottom"},
                                                          {YAxis::code::labelpos_center, "Center"},
                                                          {YAxis::code::labelpos_datacenter, "DataCenter"}};
template <class YAxis>
inline constexpr EnumWord tpl_axis_values_halign_words[] = {{YAxis::code::valueshalign_left, "left"},
                                                            {YAxis::code::valueshalign_center, "center"},
                                                            {YAxis::code::valueshalign_right, "right"}};

// What the procedures' axis statements differ in.
struct AxisSublistTable {
  // Option slots.
  int32_t values;          // numbers, or texts (kind 5)
  int32_t values_display;  // texts
  int32_t min, max;
  int32_t threshold_min, threshold_max;
  int32_t ranges;  // collection: low end -> high end
  int32_t fit_policy;
  int32_t color_bands;
  int32_t color_bands_attrs, color_bands_color, color_bands_transparency;
  int32_t split_char, split_justify;
  int32_t discrete_order;
  int32_t log_values_type, log_base, log_style;
  int32_t interval, minor_interval, minor_count;
  int32_t minor_grid_attrs, minor_grid_color, minor_grid_thickness, minor_grid_thickness_unit,
      minor_grid_pattern;
  int32_t values_format;
  int32_t values_rotate;
  // The words of their codes.
  std::span<const EnumWord> fit_policy_words;
  std::span<const int32_t> discrete_fit_policies;  // those only a discrete axis takes
  std::span<const EnumWord> color_band_words, split_justify_words, log_values_type_words, log_style_words,
      interval_words, minor_interval_words, rotation_words;
  int32_t log_values_exponent;  // LOGVTYPE=EXPONENT
  int32_t log_base_e;           // LOGBASE=E
  // Flag bits of the statement's copy.
  int values_hint, integer, split_char_no_drop, minor, no_time_split, minor_grid;
  // A number list of tick values longer than the renderer takes.
  host::MessageRef<> too_many_values;
  // A log base other than e, 2 and 10.
  host::MessageRef<> bad_log_base;
  // A list of texts on an axis without a discrete sub-list: the statement and the texts.
  host::MessageRef<std::string_view, std::string_view> text_values_not_discrete;

  // The rules the procedures differ in.
  // An axis of undecided type (both a discrete and a linear sub-list) gets the tick values,
  // their display texts and the tick rotation in both sub-lists; otherwise in the first.
  bool into_discrete_and_linear = false;
  // Display texts follow any tick value list written, not only a list of texts.
  bool any_tick_list_counts = false;
  // What opens a list of texts after " tickvaluelist=" (each text then follows a blank).
  std::string_view text_list_open = "( ";
  // The sort order of a discrete axis whose categories are ordered by a response
  // statistic; empty: none (DISCRETEORDER= is then ignored as well).
  std::string_view response_sort_order = " sortOrder=_InternalData";
  // Written after " tickValueList=_ticklist_" on the axis that carries the categories.
  std::string_view category_list_policy = {};
};

// The table over a procedure's axis-statement names (its generated `names`) and its messages
// for a log base it does not take and for tick values of texts its axis cannot take; the
// procedure sets the rules it differs in. The panel axes have no broken ranges: that grammar
// has no RANGES=, so it is -1.
template <class Names>
constexpr AxisSublistTable tpl_axis_sublist_table(
    host::MessageRef<> bad_log_base,
    host::MessageRef<std::string_view, std::string_view> text_values_not_discrete) {
  using slot = typename Names::slot;
  using flag = typename Names::flag;
  using code = typename Names::code;
  // DISCRETEORDER= is kept as the run's category order.
  static_assert(code::discreteorder_data == kOrderData && code::discreteorder_formatted == kOrderFormatted &&
                code::discreteorder_unformatted == kOrderUnformatted);
  return {
      .values = slot::values,
      .values_display = slot::valuesdisplay,
      .min = slot::min,
      .max = slot::max,
      .threshold_min = slot::thresholdmin,
      .threshold_max = slot::thresholdmax,
      .ranges = VU_NAME_OR_NONE(slot, ranges),
      .fit_policy = slot::fitpolicy,
      .color_bands = slot::colorbands,
      .color_bands_attrs = slot::colorbandsattrs,
      .color_bands_color = slot::colorbandsattrs_color,
      .color_bands_transparency = slot::colorbandsattrs_transparency,
      .split_char = slot::splitchar,
      .split_justify = slot::splitjustify,
      .discrete_order = slot::discreteorder,
      .log_values_type = slot::logvtype,
      .log_base = slot::logbase,
      .log_style = slot::logstyle,
      .interval = slot::interval,
      .minor_interval = slot::minorinterval,
      .minor_count = slot::minorcount,
      .minor_grid_attrs = slot::minorgridattrs,
      .minor_grid_color = slot::minorgridattrs_color,
      .minor_grid_thickness = slot::minorgridattrs_thickness,
      .minor_grid_thickness_unit = slot::minorgridattrs_thickness_unit,
      .minor_grid_pattern = slot::minorgridattrs_pattern,
      .values_format = slot::valuesformat,
      .values_rotate = slot::valuesrotate,
      .fit_policy_words = tpl_axis_fit_policy_words<Names>,
      .discrete_fit_policies = tpl_axis_discrete_fit_policies<Names>,
      .color_band_words = tpl_axis_color_band_words<Names>,
      .split_justify_words = tpl_split_justify_words<Names>,
      .log_values_type_words = tpl_axis_log_values_type_words<Names>,
      .log_style_words = tpl_axis_log_style_words<Names>,
      .interval_words = tpl_axis_interval_words<Names>,
      .minor_interval_words = tpl_axis_minor_interval_words<Names>,
      .rotation_words = tpl_axis_rotation_words<Names>,
      .log_values_exponent = code::logvtype_exponent,
      .log_base_e = code::logbase_e,
      .values_hint = flag::valueshint,
      .integer = flag::integer,
      .split_char_no_drop = flag::splitcharnodrop,
      .minor = flag::minor,
      .no_time_split = flag::notimesplit,
      .minor_grid = flag::minorgrid,
      .too_many_values = host::message_ref<msg::matrix::too_many_tick_values>,
      .bad_log_base = bad_log_base,
      .text_values_not_discrete = text_values_not_discrete,
  };
}

// The most tick values an axis takes.
inline constexpr int32_t kMaxAxisTickValues = 1000;

enum class AxisSublist : uint8_t { linear, log, time, discrete };

// One axis as the sub-lists see it.
struct AxisSublistCall {
  std::string_view keyword;  // the axis statement's, as messages name it
  bool x_side = false;       // X or X2 (else Y or Y2)
  // The dynamics of the view range, when the caller asks for them; empty otherwise.
  std::string_view view_min_dynamic, view_max_dynamic;
  bool in_between = false;          // TICKSTYLE=INBETWEEN
  uint32_t* log_base = nullptr;     // the axis's log base record
  bool carries_categories = false;  // the category values are this axis's tick list
};

// The private streams of one axis's sub-lists, created for the axis kind; a sub-list the
// kind does not have is absent and takes nothing.
class AxisSublists {
 public:
  // Creates and opens for writing the streams that `kind` calls for.
  host::Status create(uint32_t kind, HostObject* root);
  bool has(AxisSublist sublist) const { return static_cast<bool>(streams_[index(sublist)]); }
  host::MemoryStream& stream(AxisSublist sublist) { return streams_[index(sublist)]; }
  // The first of `order` that the axis has; null when none.
  host::MemoryStream* first_of(std::initializer_list<AxisSublist> order);
  // Appends each sub-list that received text to `list` inside its header and " )",
  // discrete before linear, and releases every sub-list.
  host::Status join(host::Stream& list);

 private:
  static size_t index(AxisSublist sublist) { return static_cast<size_t>(sublist); }
  std::array<host::MemoryStream, 4> streams_;
};

// Writes the sub-list options of one axis statement in their order. Returns true in
// `color_bands` when colour bands were written (the caller then writes no grid).
host::Status tpl_write_axis_sublist_options(const StatementOptions& options, GraphState& state,
                                            AxisSublists& sublists, const AxisSublistCall& call,
                                            const AxisSublistTable& table, bool& color_bands);

// The finished list (closed) goes to `section`, and becomes the axis's saved text: a saved
// stream already there is rewritten with it, else the list stream itself is kept.
host::Status tpl_keep_axis_text(host::MemoryStream& list, host::Stream& section, host::MemoryStream& saved);
