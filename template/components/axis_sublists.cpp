/*
 * Turns the options of an axis statement into sub-lists of type-specific axis options, each
 * gathered in its own memory stream, and joins those that hold text into the axis option list.
 * AxisSublists::create opens the streams the axis type calls for, tpl_write_axis_sublist_options
 * runs the steps of one SublistWriter over them, and join copies and releases them. A step picks
 * its streams by an order of preference and passes by sub-lists the axis lacks. Steps share flags,
 * so tick_values has to run first: the display texts, the view range and the category tick list
 * depend on what it wrote.
 */
#include "template/components/axis_sublists.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <string>

#include "host/statement.h"
#include "template/plot/attribute_bundles.h"
#include "template/plot/option_rows.h"
#include "template/text/template_out.h"

namespace {

// Marks an open end in RANGES: the negative of this value as the low end, the value itself as the
// high end. ranges() tests for equality, so the ends must arrive unrounded.
constexpr double kLargest = std::numeric_limits<double>::max();

// Sub-lists in the order they are joined, with their headers.
struct SublistRow {
  AxisSublist sublist;
  std::string_view header;
};
// Each header opens a parenthesis that join() closes after the sub-list's text, so the two must be
// changed together.
constexpr std::array<SublistRow, 4> kJoinOrder{{
    {AxisSublist::discrete, " discreteopts=("},
    {AxisSublist::linear, " linearopts=("},
    {AxisSublist::log, " logopts=("},
    {AxisSublist::time, " timeopts=("},
}};

// Serves two cases: a discrete x axis whose statement gives no policy, and a given code that has
// no word in the procedure's table.
constexpr std::string_view kDefaultFitPolicy = "SplitRotate";
constexpr std::string_view kDefaultRotation = "Diagonal";

// Log bases: the base as the statement gives it in numbers, the word written and the record
// kept; the natural base is given by the code of E.
struct LogBase {
  int32_t number;
  std::string_view word;
  uint32_t record;
};
constexpr LogBase kNumberedLogBases[] = {{.number = 2, .word = "2", .record = 2},
                                         {.number = 10, .word = "10", .record = 10}};
constexpr LogBase kDefaultLogBase = kNumberedLogBases[1];
// The number 0 takes no part in the search by number: this base is chosen by comparing the code
// with log_base_e of the table. Its record is 1, beside 2 and 10 for the numbered bases.
constexpr LogBase kNaturalLogBase{.number = 0, .word = "e", .record = 1};

constexpr std::string_view kSortData = " sortOrder=data";
constexpr std::string_view kSortFormatted = " sortOrder=ascendingFormatted";
// Differs from kSortFormatted only in the case of one letter. sort_order() picks between them, so
// merging the two would change the text written.
constexpr std::string_view kSortFormattedLower = " sortOrder=ascendingformatted";

// A collection that a statement owns, used for one call and never released here.
class BorrowedMap {
 public:
  explicit BorrowedMap(HostObject* collection) { (void)map_.adopt(collection, host::ReleaseStyle::plain); }
  // Detached before map_ is destroyed, so that the collection stays with its statement.
  ~BorrowedMap() { (void)map_.detach(); }
  BorrowedMap(const BorrowedMap&) = delete;
  BorrowedMap& operator=(const BorrowedMap&) = delete;
  host::Map& operator*() { return map_; }
  host::Map* operator->() { return &map_; }

 private:
  host::Map map_;
};

// Appends to a sub-list when the axis has it.
class SublistOut {
 public:
  // A null stream, as first_of() returns for an axis without a fitting sub-list, leaves the writer
  // empty. The operators * and -> may be used only after the bool test, or where the sub-list is
  // known to exist.
  explicit SublistOut(host::MemoryStream* stream) {
    if (stream != nullptr) out_.emplace(*stream);
  }
  explicit operator bool() const { return out_.has_value(); }
  TemplateOut& operator*() { return *out_; }
  TemplateOut* operator->() { return &*out_; }
  // An empty writer reports success, so note() can be called whether or not the axis had the
  // sub-list.
  host::Status status() const { return out_ ? out_->status() : host::Status(); }

 private:
  std::optional<TemplateOut> out_;
};

// The statement's options, the axis and what the steps share.
struct SublistWriter {
  const StatementOptions& options;
  GraphState& state;
  AxisSublists& sublists;
  const AxisSublistCall& call;
  const AxisSublistTable& table;
  bool text_list = false;     // character tick values were written
  bool any_list = false;      // a tick value list of either kind was written
  bool values_range = false;  // the view range came from the tick values
  // Set only when the option is given and the axis has a discrete sub-list; handed back to the
  // caller at the end.
  bool color_bands = false;
  host::Status status;

  // A negative bit number in the table gives false without a look at the state.
  bool flag(int bit) const { return bit >= 0 && state.flag(bit); }
  SublistOut out(std::initializer_list<AxisSublist> order) { return SublistOut(sublists.first_of(order)); }
  // Keeps the first failure only. The steps do not stop on it, so later ones still run and write.
  void note(const SublistOut& out) {
    if (status.ok()) status = out.status();
  }

  // The sub-lists an option goes to: under the procedure's rule both the discrete and the
  // linear one of an axis that has both, else the first of `order` that the axis has.
  struct Targets {
    std::array<AxisSublist, 2> lists{};
    size_t count = 0;
    const AxisSublist* begin() const { return lists.data(); }
    const AxisSublist* end() const { return lists.data() + count; }
    bool empty() const { return count == 0; }
  };
  // For an axis with linear and discrete sub-lists, the order linear, discrete gives linear alone;
  // with into_discrete_and_linear set it gives both, and `order` is not looked at. Every sub-list
  // returned exists, so callers may write to it without a test.
  Targets targets(std::initializer_list<AxisSublist> order) const {
    Targets found;
    if (table.into_discrete_and_linear && sublists.has(AxisSublist::discrete) &&
        sublists.has(AxisSublist::linear)) {
      found.lists = {AxisSublist::discrete, AxisSublist::linear};
      found.count = 2;
      return found;
    }
    for (AxisSublist sublist : order) {
      if (!sublists.has(sublist)) continue;
      found.lists[0] = sublist;
      found.count = 1;
      break;
    }
    return found;
  }

  // A tick value list was written that the display texts look at.
  bool tick_list_written() const { return table.any_tick_list_counts ? any_list : text_list; }

  // ---------------------------------------------------------------- tick values and range

  void tick_values() {
    const OptionSlot* slot = options.slot(table.values);
    if (slot == nullptr) return;
    const Targets into =
        targets({AxisSublist::linear, AxisSublist::log, AxisSublist::time, AxisSublist::discrete});
    if (slot->kind == SlotText) {
      // Texts only a discrete axis takes; another axis leaves them out, and says so. An axis
      // of undecided type is drawn linear for the numbers on it (a character variable makes
      // its axis discrete), so it leaves them out too, whichever sub-lists it has.
      const int32_t count = host::slot_text_list_count(*slot);
      if (count <= 0) return;
      // Compares stream addresses: the texts are accepted only when discrete is the first sub-list
      // found, which means that the axis has none of the three others. An axis without any
      // sub-list gives null and is refused as well.
      if (sublists.first_of({AxisSublist::linear, AxisSublist::log, AxisSublist::time,
                             AxisSublist::discrete}) != &sublists.stream(AxisSublist::discrete)) {
        std::string texts;
        // Builds the list for the message, each text in single quotes with a blank between: A and
        // B become 'A' 'B'.
        for (int32_t i = 0; i < count; ++i)
          texts.append(i > 0 ? " '" : "'")
              .append(host::slot_text_list_item(*slot, i).value_or(""))
              .append("'");
        (void)table.text_values_not_discrete(call.keyword, texts);
        return;
      }
      SublistOut out = this->out({AxisSublist::discrete});
      out->option("tickvaluelist").text(table.text_list_open);
      for (int32_t i = 0; i < count; ++i)
        out->text(" ").quoted_text(host::slot_text_list_item(*slot, i).value_or(""));
      out->text(")");
      text_list = any_list = true;
      note(out);
      return;
    }
    const std::span<const double> values = host::slot_read_numbers(*slot);
    if (values.empty()) return;
    // The whole list is dropped, not cut short. any_list stays false, so the category tick list
    // may still be written and the view range can come from the minimum and maximum options.
    if (values.size() > static_cast<size_t>(kMaxAxisTickValues)) {
      (void)table.too_many_values();
      return;
    }
    // Both iterators can be dereferenced because an empty list has returned above. The values need
    // not be sorted.
    const auto [smallest, largest] = std::minmax_element(values.begin(), values.end());
    for (AxisSublist sublist : into) {
      const bool discrete = sublist == AxisSublist::discrete;
      SublistOut out = this->out({sublist});
      out->option("tickvaluelist").text("( ");
      // A discrete axis takes its ticks as texts, so each number is put in double quotes there: 0,
      // 5 and 10 give ( "0" "5" "10" ), and on the other axes ( 0 5 10 ).
      for (double value : values) {
        if (discrete)
          out->text("\"").data_number(value).text("\" ");
        else
          out->data_number(value).text(" ");
      }
      out->text(")");
      // On a continuous axis the ticks also set the view: 10, 0, 5 give viewmin 0 and viewmax 10,
      // and values_range then keeps view_range() from writing the two options again. With the hint
      // flag set the ticks leave the view alone, and view_range() decides.
      if (!discrete && !flag(table.values_hint)) {
        out->option("viewmin").data_number(*smallest).option("viewmax").data_number(*largest);
        values_range = true;
      }
      any_list = true;
      note(out);
    }
  }

  // Display texts stand for tick values, so they are written only after a list that counts under
  // the procedure's rule. Log and time sub-lists never receive them.
  void tick_display_texts() {
    if (!tick_list_written()) return;
    const OptionSlot* slot = options.slot(table.values_display);
    if (slot == nullptr || slot->kind != SlotText) return;
    const int32_t count = host::slot_text_list_count(*slot);
    if (count <= 0) return;
    for (AxisSublist sublist : targets({AxisSublist::linear, AxisSublist::discrete})) {
      SublistOut out = this->out({sublist});
      out->option("tickdisplaylist").text("(");
      for (int32_t i = 0; i < count; ++i)
        out->text(" ").quoted_text(host::slot_text_list_item(*slot, i).value_or(""));
      out->text(")");
      note(out);
    }
  }

  // For each end a number in the statement goes before the caller's dynamic, and with neither the
  // option is left out. The two ends are independent, so one may be a number and the other a
  // dynamic.
  void view_range() {
    if (values_range) return;
    SublistOut out = this->out({AxisSublist::linear, AxisSublist::log, AxisSublist::time});
    if (!out) return;
    if (options.holds_number(table.min))
      out->option("viewmin").data_number(options.number(table.min));
    else if (!call.view_min_dynamic.empty())
      out->option("viewmin").text(call.view_min_dynamic);
    if (options.holds_number(table.max))
      out->option("viewmax").data_number(options.number(table.max));
    else if (!call.view_max_dynamic.empty())
      out->option("viewmax").text(call.view_max_dynamic);
    note(out);
  }

  void integer_ticks() {
    if (!flag(table.integer)) return;
    SublistOut out = this->out({AxisSublist::linear});
    if (!out) return;
    out->option("Integer").text("true");
    note(out);
  }

  // RANGES: each range as low "-" high, open ends as MIN and MAX.
  void ranges() {
    const OptionSlot* slot = options.slot(table.ranges);
    HostObject* collection = slot != nullptr ? host::slot_read_collection(*slot) : nullptr;
    SublistOut out = this->out({AxisSublist::linear, AxisSublist::time});
    // Returning before the option is opened keeps an empty includeRanges list out when the
    // statement has no collection or the axis neither a linear nor a time sub-list.
    if (collection == nullptr || !out) return;
    BorrowedMap ranges(collection);
    host::Iterator entries;
    int32_t count = 0;
    host::Status walked = ranges->count(count);
    if (walked.ok()) walked = ranges->iterate(entries);
    if (walked.ok()) walked = entries.first();
    out->option("includeRanges").text("(");
    // Each entry holds the low end as its key and the high end as its value. The count bounds the
    // walk, and a failed host call ends it early; the closing parenthesis is written in either
    // case.
    for (int32_t i = 0; walked.ok() && i < count; ++i) {
      host::Value low, high;
      walked = entries.key(low);
      if (walked.ok()) walked = entries.value(high);
      if (walked.failed()) break;
      const double start = low.as_double(), end = high.as_double();
      // A low end of -kLargest with a high end of 10 is written as MIN-10, and 20 with kLargest as
      // 20-MAX.
      if (start == -kLargest)
        out->text("MIN");
      else
        out->data_number(start);
      out->text("-");
      if (end == kLargest)
        out->text("MAX");
      else
        out->data_number(end);
      out->text(" ");
      walked = entries.next();
    }
    out->text(")");
    // The iterator is reset also after a failed walk. The walk's failure is reported before one of
    // the reset, and neither replaces a failure noted by an earlier step.
    const host::Status released = entries.reset();
    if (status.ok()) status = walked.failed() ? walked : released;
    note(out);
  }

  void thresholds() {
    // Makes sure that the writer below holds a stream, since the options are written without a
    // further test.
    if (!sublists.has(AxisSublist::linear) && !sublists.has(AxisSublist::log)) return;
    SublistOut out = this->out({AxisSublist::linear, AxisSublist::log});
    if (options.holds_number(table.threshold_min))
      out->option("thresholdmin").number(options.number(table.threshold_min));
    if (options.holds_number(table.threshold_max))
      out->option("thresholdmax").number(options.number(table.threshold_max));
    note(out);
  }

  // ---------------------------------------------------------------- type-specific options

  void fit_policy() {
    // Without the option only a discrete x axis gets a policy, the default one; a y axis and the
    // continuous sub-lists get none.
    if (!options.given(table.fit_policy)) {
      SublistOut out = this->out({AxisSublist::discrete});
      if (call.x_side && out) out->option("TickValueFitPolicy").text(kDefaultFitPolicy);
      note(out);
      return;
    }
    const int32_t code = options.code(table.fit_policy);
    std::string_view word = enum_word_of(table.fit_policy_words, code);
    // A policy goes to continuous sub-lists too, unless its code is listed as discrete only. A
    // code without a word counts as not continuous, so its default word reaches the discrete
    // sub-list alone.
    const bool continuous = !word.empty() && std::ranges::find(table.discrete_fit_policies, code) ==
                                                 table.discrete_fit_policies.end();
    if (word.empty()) word = kDefaultFitPolicy;
    // Here every fitting sub-list gets the word, not just the first, so an axis with both discrete
    // and linear ones may carry it twice. Time takes it on the x side only, and log never does.
    for (AxisSublist sublist : {AxisSublist::discrete, AxisSublist::linear, AxisSublist::time}) {
      if (sublist != AxisSublist::discrete && !continuous) continue;
      if (sublist == AxisSublist::time && !call.x_side) continue;
      SublistOut out = this->out({sublist});
      if (out) out->option("TickValueFitPolicy").text(word);
      note(out);
    }
  }

  void sort_order(TemplateOut& out) {
    // Categories ordered by a response statistic keep the order the data step gives them.
    if (orders_by_response(state.category_order)) {
      out.text(table.response_sort_order);
      return;
    }
    const bool box = state.box_present != 0 && state.category_var_type != 0;
    const bool character = state.category_var_type == static_cast<uint32_t>(kVarCharacter);
    if (options.given(table.discrete_order)) {
      const int32_t code = options.code(table.discrete_order);
      // Stored even when the branches below write nothing, and read by the response test above if
      // the same state comes here again.
      state.category_order = code;
      if (code == kOrderData)
        out.text(kSortData);
      else if (code == kOrderFormatted)
        out.text(kSortFormatted);
      else if (code == kOrderUnformatted && box && character)
        out.text(kSortFormatted);
      else if (code == kOrderUnformatted && !box && state.category_var == 0 && character)
        out.text(kSortFormattedLower);
      return;
    }
    // With no order option, box plots on a character category still get a formatted sort; other
    // plots get no sort option.
    if (box && character) out.text(kSortFormatted);
  }

  void discrete_options() {
    SublistOut out = this->out({AxisSublist::discrete});
    if (!out) return;
    if (options.given(table.color_bands)) {
      color_bands = true;
      write_enum_word_row(*out, options, {table.color_bands, "colorbands", table.color_band_words});
    }
    // The members are written as one bundle, whether or not the colour bands option itself was
    // given.
    const BundleMemberSlot band_members[] = {{BundleMember::color, table.color_bands_color},
                                             {BundleMember::transparency, table.color_bands_transparency}};
    (void)write_attribute_bundle(
        *out, options, {" colorBandsAttrs=", table.color_bands_attrs, band_members, kBundleFillColorNoBlank});
    if (flag(table.split_char_no_drop)) out->option("TickValueSplitCharDrop").text("false");
    if (options.given(table.split_char))
      out->option("TickValueSplitChar").quoted_text(options.text(table.split_char));
    write_enum_word_row(*out, options,
                        {table.split_justify, "TickValueSplitJustify", table.split_justify_words});
    if (call.in_between) out->option("tickType").text("inBetween");
    sort_order(*out);
    note(out);
  }

  void log_options() {
    SublistOut out = this->out({AxisSublist::log});
    if (!out) return;
    const bool exponent = options.code(table.log_values_type) == table.log_values_exponent;
    write_enum_word_row(*out, options, {table.log_values_type, "valuesType", table.log_values_type_words});
    // The record matters only for exponent values. Without a base option it is 10, the default
    // base, although no Base option is written then.
    uint32_t record = exponent ? kDefaultLogBase.record : 0;
    if (options.given(table.log_base)) {
      const int32_t code = options.code(table.log_base);
      const LogBase* base = &kDefaultLogBase;
      // Code 2 writes Base 2 and records 2; the code of E writes e and records 1. A code that is
      // none of the known bases is reported by message, and base 10 is written and recorded.
      const auto found = std::ranges::find(kNumberedLogBases, code, &LogBase::number);
      if (code == table.log_base_e)
        base = &kNaturalLogBase;
      else if (found != std::end(kNumberedLogBases))
        base = &*found;
      else
        (void)table.bad_log_base();
      out->option("Base").text(base->word);
      if (exponent) record = base->record;
    }
    // With other value types the caller's record keeps the value it had.
    if (exponent && call.log_base != nullptr) *call.log_base = record;
    write_enum_word_row(*out, options, {table.log_style, "TickIntervalStyle", table.log_style_words});
    note(out);
  }

  void minor_ticks() {
    if (!flag(table.minor)) return;
    SublistOut out = this->out({AxisSublist::log, AxisSublist::time, AxisSublist::linear});
    if (out) out->option("MinorTicks").text("true");
    note(out);
  }

  void time_options() {
    SublistOut out = this->out({AxisSublist::time});
    if (!out) return;
    if (call.x_side && flag(table.no_time_split)) out->option("SplitTickValue").text("false");
    write_enum_word_row(*out, options, {table.interval, "Interval", table.interval_words});
    write_enum_word_row(*out, options,
                        {table.minor_interval, "MinorTickInterval", table.minor_interval_words});
    note(out);
  }

  void minor_tick_count() {
    // Tests that the option holds a number before it is read as an integer, so a missing count
    // writes nothing.
    if (!options.holds_number(table.minor_count)) return;
    SublistOut out = this->out({AxisSublist::linear, AxisSublist::log});
    if (out) out->option("MinorTickCount").integer(options.code(table.minor_count));
    note(out);
  }

  void minor_grid() {
    SublistOut out = this->out({AxisSublist::linear, AxisSublist::log, AxisSublist::time});
    if (!out) return;
    // The flag and the attributes are independent: attributes may be written without the flag
    // being set.
    if (flag(table.minor_grid)) out->option("minorgrid").text("true");
    const BundleMemberSlot members[] = {
        {BundleMember::color, table.minor_grid_color},
        {BundleMember::thickness, table.minor_grid_thickness, table.minor_grid_thickness_unit},
        {BundleMember::pattern, table.minor_grid_pattern}};
    (void)write_attribute_bundle(*out, options, {" MinorGridAttrs=", table.minor_grid_attrs, members});
    note(out);
  }

  void tick_format() {
    const std::string_view format = options.text(table.values_format);
    if (format.empty()) return;
    // A format starting with a dollar sign is for character values and goes to a discrete sub-list
    // or nowhere. Any other is numeric and never reaches the discrete one, so an axis with linear
    // and discrete sub-lists takes it in the linear one.
    SublistOut out = format.front() == '$'
                         ? this->out({AxisSublist::discrete})
                         : this->out({AxisSublist::linear, AxisSublist::time, AxisSublist::log});
    if (out) out->option("TickValueFormat").text(format);
    note(out);
  }

  void tick_rotation() {
    if (!call.x_side || !options.given(table.values_rotate)) return;
    std::string_view word = enum_word_of(table.rotation_words, options.code(table.values_rotate));
    if (word.empty()) word = kDefaultRotation;
    // targets() names only sub-lists that exist, so the writer is used without a test. An axis
    // with only a log sub-list gets no rotation.
    for (AxisSublist sublist : targets({AxisSublist::discrete, AxisSublist::time, AxisSublist::linear})) {
      SublistOut out = this->out({sublist});
      out->option("TickValueRotation").text(word);
      note(out);
    }
  }

  // The category values as the tick list, on the axis that shows them in their order. A
  // tick value list of the user's, of texts or numbers, holds instead: joined with the
  // category list in one discrete list, the user's values would be dropped.
  void category_tick_list() {
    if (any_list || state.category_var == 0 || !call.carries_categories) return;
    SublistOut out = this->out({AxisSublist::discrete});
    if (!out) return;
    out->option("tickValueList").text("_ticklist_").text(table.category_list_policy);
    note(out);
  }
};

}  // namespace

// A fresh set holds one sub-list for a decided type and two, linear and discrete, for any other
// kind. The order of preference that the steps pass therefore matters only for an axis of
// undecided type. A failure returns at once and may leave the first of the two open.
host::Status AxisSublists::create(uint32_t kind, HostObject* root) {
  auto make = [&](AxisSublist sublist) -> host::Status {
    host::MemoryStream& stream = streams_[index(sublist)];
    VU_TRY(host::MemoryStream::create(stream, root));
    return stream.open_write();
  };
  switch (kind) {
    case kAxisLinear: return make(AxisSublist::linear);
    case kAxisLog: return make(AxisSublist::log);
    case kAxisTime: return make(AxisSublist::time);
    case kAxisDiscrete: return make(AxisSublist::discrete);
    default: VU_TRY(make(AxisSublist::linear)); return make(AxisSublist::discrete);
  }
}

// The pointer stays owned by this object and is valid only until join() releases the stream.
host::MemoryStream* AxisSublists::first_of(std::initializer_list<AxisSublist> order) {
  for (AxisSublist sublist : order)
    if (has(sublist)) return &stream(sublist);
  return nullptr;
}

// A failure in one sub-list does not end the loop: the others are still joined and released, and
// the first failure is returned. The streams are gone afterwards, so nothing can be written to
// them and a second call adds nothing.
host::Status AxisSublists::join(host::Stream& list) {
  host::Status result;
  for (const SublistRow& row : kJoinOrder) {
    host::MemoryStream& sublist = stream(row.sublist);
    if (!sublist) continue;
    host::Status step = sublist.close();
    int64_t size = 0;
    if (step.ok()) step = sublist.size(size);
    // The size is asked after the stream is closed for writing. A sub-list that got no option
    // leaves out its header too, so no empty parentheses reach the axis options.
    if (step.ok() && size > 0) {
      step = list.write(row.header);
      if (step.ok()) step = sublist.open_read();
      if (step.ok()) step = sublist.append_to(list);
      if (step.ok()) step = sublist.close();
      if (step.ok()) step = list.write(" )");
    }
    // Released whatever happened, so that no sub-list outlives the call.
    const host::Status released = sublist.reset();
    if (result.ok()) result = step.failed() ? step : released;
  }
  return result;
}

// Every step runs even after a failed one, and the first failure is returned. color_bands is set
// in either case.
host::Status tpl_write_axis_sublist_options(const StatementOptions& options, GraphState& state,
                                            AxisSublists& sublists, const AxisSublistCall& call,
                                            const AxisSublistTable& table, bool& color_bands) {
  // Members are set by position: five references, the four flags, then the status. A member added
  // to SublistWriter in between has to be added here as well.
  SublistWriter writer{options, state, sublists, call, table, false, false, false, false, host::Status()};
  writer.tick_values();
  writer.tick_display_texts();
  writer.view_range();
  writer.integer_ticks();
  writer.ranges();
  writer.thresholds();
  writer.fit_policy();
  writer.discrete_options();
  writer.log_options();
  writer.minor_ticks();
  writer.time_options();
  writer.minor_tick_count();
  writer.minor_grid();
  writer.tick_format();
  writer.tick_rotation();
  writer.category_tick_list();
  color_bands = writer.color_bands;
  return writer.status;
}

// Copies the finished list into the section and also keeps its text in `saved`. On success `list`
// no longer holds the text, as it is either moved away or reset.
host::Status tpl_keep_axis_text(host::MemoryStream& list, host::Stream& section, host::MemoryStream& saved) {
  VU_TRY(list.close());
  VU_TRY(list.open_read());
  VU_TRY(list.append_to(section));
  VU_TRY(list.close());
  // The first list kept is handed over whole, closed and without a second copy. Later ones take
  // the path below, where the text is read once more into the stream already held.
  if (!saved) {
    saved = std::move(list);
    return host::Status();
  }
  VU_TRY(saved.open_write());
  VU_TRY(list.open_read());
  VU_TRY(list.append_to(saved));
  VU_TRY(list.close());
  VU_TRY(saved.close());
  return list.reset();
}
