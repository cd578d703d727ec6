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

// TYPE= of an axis statement: its code, the axis kind it makes and the template's word (the
// keyword in lower case).
struct AxisTypeRow {
  int32_t code;
  uint32_t kind;
  std::string_view word;
};
template <class Axis>
inline constexpr auto tpl_axis_types = [] {
  using code = typename Axis::code;
  using type = typename Axis::keyword::type;
  auto rows = keyword_table<type, AxisTypeRow>("tpl_axis_types", {{code::type_linear, kAxisLinear, {}},
                                                                  {code::type_log, kAxisLog, {}},
                                                                  {code::type_time, kAxisTime, {}},
                                                                  {code::type_discrete, kAxisDiscrete, {}}});
  for (AxisTypeRow& row : rows)
    for (const EnumWord& word : keyword_words<type, WordCase::lower>)
      if (word.code == row.code) row.word = word.word;
  return rows;
}();

// LABELPOS= of a horizontal axis (`XAxis`) and of a vertical one (`YAxis`), and VALUESHALIGN=
// of a vertical axis, each over the names of a procedure's axis statement.
template <class XAxis>
inline constexpr auto& tpl_x_axis_label_positions =
    keyword_words<typename XAxis::keyword::labelpos, WordCase::camel>;
template <class YAxis>
inline constexpr auto& tpl_y_axis_label_positions =
    keyword_words<typename YAxis::keyword::labelpos, WordCase::camel>;
template <class YAxis>
inline constexpr auto& tpl_axis_values_halign_words =
    keyword_words<typename YAxis::keyword::valueshalign, WordCase::lower>;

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
  std::array<int32_t, 5> discrete_fit_policies;  // those only a discrete axis takes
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
  using keyword = typename Names::keyword;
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
      .fit_policy_words = keyword_words<typename keyword::fitpolicy, WordCase::camel>,
      .discrete_fit_policies = {code::fitpolicy_split, code::fitpolicy_splitalways,
                                code::fitpolicy_splitrotate, code::fitpolicy_stackedalways,
                                code::fitpolicy_stackedalwaysthin},
      .color_band_words = keyword_words<typename keyword::colorbands, WordCase::lower>,
      .split_justify_words = keyword_words<typename keyword::splitjustify, WordCase::camel>,
      .log_values_type_words = keyword_words<typename keyword::logvtype, WordCase::camel>,
      .log_style_words = keyword_words<typename keyword::logstyle, WordCase::camel>,
      .interval_words = keyword_words<typename keyword::interval, WordCase::upper>,
      .minor_interval_words = keyword_words<typename keyword::minorinterval, WordCase::upper>,
      .rotation_words = keyword_words<typename keyword::valuesrotate, WordCase::camel>,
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
