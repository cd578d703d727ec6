// Range attribute maps from the RATTRMAP data set: for every map that a registered
// reference uses, its RangeAttrVar statements and a RangeAttrMap block with one Range
// statement per row, its colours read as every colour is. A map is held back until its
// block is complete: a row that cannot be written drops the whole map, its RangeAttrVar
// statements included, and a failed host call drops the map it was building, so the
// section never names a map it lacks. The message of a row that drops its map names the row,
// its value and the map. Ranges are written as given, also one that runs down (150-130) and
// so holds no value, one whose MAX equals its MIN (3-3, one value; 3-<3, none), and ranges
// that overlap (1-5, 3-8): those are named once the map is written; ranges that only share an
// end (1-3, 3-5) are the usual way to join them.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "host/messages.h"
#include "host/read_pass.h"
#include "host/text_util.h"
#include "template/components/attribute_map_data.h"
#include "template/components/attribute_maps.h"
#include "template/text/color_text.h"
#include "template/text/template_numbers.h"
#include "template/text/template_out.h"
#include "template/text/text_escape.h"

namespace {

using attrmap::MapColumns;
using attrmap::Reference;

struct BoundWord {
  std::string_view word;
  std::string_view text;
};

// A row that stands for a whole class of values rather than a range.
constexpr BoundWord kWholeRowWords[] = {
    {"_OTHER_", "Range Other /"},
    {"_UNDER_", "Range Under /"},
    {"_OVER_", "Range Over /"},
    {"_MISSING_", "Range Missing /"},
};
constexpr BoundWord kLowWords[] = {
    {"_MIN_", "Range min "},
    {"_NEGMAX_", "Range negmax "},
    {"_NEGMAXABS_", "Range negmaxabs "},
};
constexpr BoundWord kHighWords[] = {
    {"_MAX_", "max "},
    {"_MAXABS_", "maxabs "},
};

constexpr char kNumberCharacters[] = "0123456789.-";
constexpr std::string_view kDataSetName = "RATTRMAP";  // as messages name the data set

const BoundWord* word_of(std::span<const BoundWord> words, std::string_view value) {
  for (const BoundWord& entry : words)
    if (attrmap::same_ignoring_case(entry.word, value)) return &entry;
  return nullptr;
}

// The whole text read as one finite number.
bool read_number(std::string_view text, double& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end && std::isfinite(value);
}

// A numbered colour-model column: PREFIX followed by digits; its number, or 0.
int32_t model_number(std::string_view name, std::string_view prefix) {
  if (name.size() <= prefix.size() || !attrmap::same_ignoring_case(name.substr(0, prefix.size()), prefix))
    return 0;
  int32_t number = 0;
  const std::string_view digits = name.substr(prefix.size());
  const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  return error == std::errc() && stop == digits.data() + digits.size() && number > 0 ? number : 0;
}

// A fault of a row that keeps its map from being written.
enum class RowFault : uint8_t {
  none,
  min_missing,       // a missing number or a blank text
  min_not_a_word,    // a text that starts like no number and is no word
  min_not_a_number,  // a text that starts like a number and is none
  max_not_a_word,
  max_missing,  // also a text that starts like a number and is none
  no_max_column,
};

// How an end of a range is read, and the fault of each way it can be wrong.
struct EndRule {
  std::string_view number_prefix;    // written before a number
  std::span<const BoundWord> words;  // the words it may be instead
  RowFault missing;
  RowFault not_a_word;
  RowFault not_a_number;
  double open_end;  // the value an end given as its first word stands for
};

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr EndRule kLowEnd{
    "Range ",  kLowWords, RowFault::min_missing, RowFault::min_not_a_word, RowFault::min_not_a_number,
    -kInfinity};
constexpr EndRule kHighEnd{
    "", kHighWords, RowFault::max_missing, RowFault::max_not_a_word, RowFault::max_missing, kInfinity};

// One end of a range as far as it is known before the data are drawn: a number, or an open
// end (_MIN_, _MAX_); the other words (_NEGMAX_, _MAXABS_ ...) stand for values of the data.
struct RangeEnd {
  bool known = false;
  double value = 0;
  bool excluded = false;
  std::string shown;  // as the data set gives it
};

// What a range's ends make of it where that is not a span of values: each is named.
enum class SpanShape : uint8_t {
  spread,        // from its MIN up to a higher MAX
  runs_down,     // to a lower MAX (150-130): no value
  one_value,     // MAX equal to MIN (3-3): that one value
  end_excluded,  // MAX equal to MIN, an end excluded (3-<3): no value
};

// A row's range, for the checks of its ends against each other and against the map's other
// ranges.
struct RangeSpan {
  RangeEnd low, high;
  bool known() const { return low.known && high.known; }
  SpanShape shape() const {
    if (low.value > high.value) return SpanShape::runs_down;
    if (low.value < high.value) return SpanShape::spread;
    return low.excluded || high.excluded ? SpanShape::end_excluded : SpanShape::one_value;
  }
  // The range as the data set gives it: 150-130, _MIN_-3, 1<-3.
  std::string shown() const {
    return low.shown + (low.excluded ? "<" : "") + "-" + (high.excluded ? "<" : "") + high.shown;
  }
  // Shares more than an end with `other`: adjoining ranges (1-3, 3-5) do not overlap.
  bool overlaps(const RangeSpan& other) const {
    return std::max(low.value, other.low.value) < std::min(high.value, other.high.value);
  }
};

// The bounds of a row's range, from MIN, MAX, EXCLUDEMIN and EXCLUDEMAX. The map writer and
// the reading of the identifiers judge a row alike: a map with a faulty row is dropped, and
// no plot may name it.
class RangeBounds {
 public:
  explicit RangeBounds(const MapColumns& columns)
      : columns_(columns),
        min_(columns.find("MIN")),
        max_(columns.find("MAX")),
        exclude_min_(columns.find("EXCLUDEMIN")),
        exclude_max_(columns.find("EXCLUDEMAX")) {}

  bool usable() const { return min_ != 0; }

  // Writes the bounds of the current row up to " /", and sets `span` from them; the row's
  // fault, or none. A whole-row word (_OTHER_ ...) gives no span.
  RowFault write(TemplateOut& out, RangeSpan& span) const {
    span = RangeSpan{};
    if (!columns_.numeric(min_)) {
      if (const BoundWord* whole = word_of(kWholeRowWords, columns_.text(min_))) {
        out.text(whole->text);
        return RowFault::none;
      }
    }
    if (RowFault fault = bound(out, min_, kLowEnd, span.low); fault != RowFault::none) return fault;
    span.low.excluded = excluded(exclude_min_);
    if (span.low.excluded) out.text("<");
    out.text("-");
    const bool high_excluded = excluded(exclude_max_);
    if (high_excluded) out.text("<");
    if (max_ == 0) return RowFault::no_max_column;
    if (RowFault fault = bound(out, max_, kHighEnd, span.high); fault != RowFault::none) return fault;
    span.high.excluded = high_excluded;
    out.text(" /");
    return RowFault::none;
  }

  // The value a fault concerns, as the data set gives it: empty for a missing number.
  std::string faulty_value(RowFault fault) const {
    const bool low = fault == RowFault::min_missing || fault == RowFault::min_not_a_word ||
                     fault == RowFault::min_not_a_number;
    const int32_t column = low ? min_ : max_;
    if (column == 0) return {};
    if (!columns_.numeric(column)) return std::string(columns_.text(column));
    const double value = columns_.number(column);
    return is_missing_value(value) ? std::string() : tpl_format_as_held(value);
  }

 private:
  // One end: a number, a number written as text, or one of the end's words.
  RowFault bound(TemplateOut& out, int32_t column, const EndRule& rule, RangeEnd& end) const {
    double value = 0;
    if (columns_.numeric(column)) {
      value = columns_.number(column);
      if (is_missing_value(value)) return rule.missing;
      out.text(rule.number_prefix).data_number(value);
      end = {true, value, false, tpl_format_as_held(value)};
      return RowFault::none;
    }
    const std::string_view text = columns_.text(column);
    if (text.empty()) return rule.missing;
    const int64_t other = util_find_not_in_set(text.data(), static_cast<int64_t>(text.size()),
                                               kNumberCharacters, sizeof kNumberCharacters - 1);
    if (other == 0) {
      const BoundWord* word = word_of(rule.words, text);
      if (word == nullptr) return rule.not_a_word;
      out.text(word->text);
      end = {word == rule.words.data(), rule.open_end, false, std::string(text)};
      return RowFault::none;
    }
    // Digits, points and signs alone do not make a number ("1-2", "1.2.3").
    if (other > 0 || !read_number(text, value)) return rule.not_a_number;
    out.text(rule.number_prefix).data_number(value);
    end = {true, value, false, std::string(text)};
    return RowFault::none;
  }

  // An end is excluded by a numeric 1 or the word "true".
  bool excluded(int32_t column) const {
    if (column == 0) return false;
    if (columns_.numeric(column)) return columns_.number(column) == 1;
    return attrmap::same_ignoring_case(columns_.text(column), "true");
  }

  const MapColumns& columns_;
  int32_t min_, max_, exclude_min_, exclude_max_;
};

// A range of a map whose ends are not a span of values (its shape), or that overlaps an
// earlier one (spread, and the earlier range named).
struct SpanNote {
  std::string map_id;  // as the data set gives it
  std::string shown;
  int64_t row;
  SpanShape shape;
  std::string earlier;  // the earlier range it overlaps, or empty
  int64_t earlier_row;
  void tell() const {
    const std::string_view id(map_id), range(shown);
    switch (shape) {
      case SpanShape::runs_down: host::message<msg::chart::rattrmap_range_empty>(id, range, row); return;
      case SpanShape::one_value: host::message<msg::chart::rattrmap_range_one_value>(id, range, row); return;
      case SpanShape::end_excluded:
        host::message<msg::chart::rattrmap_range_end_excluded>(id, range, row);
        return;
      case SpanShape::spread:
        host::message<msg::chart::rattrmap_ranges_overlap>(id, std::string_view(earlier), earlier_row, range,
                                                           row);
        return;
    }
  }
};

// One colour model: its numbered columns, else its style column.
struct ColorModel {
  std::string_view prefix;       // "COLORMODEL"
  std::string_view list_option;  // " rangecolormodel=("
  const char* style_column;
  std::string_view style_option;
  std::vector<int32_t> columns;  // column of number n at n - 1; 0 where none
  int32_t style = 0;
};

class RangeMapWriter {
 public:
  RangeMapWriter(GraphState& state, host::Stream& section, host::ReadPass& pass,
                 std::vector<Reference> references, int name_literals_mark)
      : state_(state),
        section_(section),
        pass_(pass),
        columns_(pass),
        bounds_(columns_),
        references_(std::move(references)),
        name_literals_mark_(name_literals_mark) {}

  host::Status run() {
    id_ = columns_.find("ID");
    if (id_ == 0 || !bounds_.usable()) return host::Status();
    color_ = columns_.find("COLOR");
    alt_color_ = columns_.find("ALTCOLOR");
    for (ColorModel& model : models_) {
      model.style = columns_.find(model.style_column);
      for (int32_t column = 1; column <= pass_.variable_count(); ++column) {
        const int32_t n = model_number(columns_.name(column), model.prefix);
        if (n == 0) continue;
        if (model.columns.size() < static_cast<size_t>(n)) model.columns.resize(static_cast<size_t>(n), 0);
        if (model.columns[static_cast<size_t>(n - 1)] == 0)
          model.columns[static_cast<size_t>(n - 1)] = column;
      }
    }
    literal_names_ = state_.flag(name_literals_mark_);

    host::Status status;
    while (pass_.next() != nullptr) {
      ++row_;
      status = row();
      if (status.failed()) return status;  // the map being built is dropped
    }
    VU_TRY(pass_.status());
    return finish_map();
  }

 private:
  host::Status row() {
    const std::string_view id = columns_.text(id_);
    if (started_ && attrmap::same_ignoring_case(id, previous_id_)) {
      if (dropped_) return host::Status();
      return range_statement(id);
    }
    dropped_ = false;
    VU_TRY(finish_map());
    previous_id_ = attrmap::upper(id);
    const std::string map_name = "__RATTRMAP__" + previous_id_;
    TemplateOut out(pending_);
    for (const Reference& reference : references_) {
      std::string joined = previous_id_ + "_" + reference.key;
      // The same rule as the registering writers: a blank cannot stand in a bare name.
      if (literal_names_)
        for (char& c : joined)
          if (c == ' ') c = '_';
      if (!attrmap::same_ignoring_case(joined, reference.attr_var)) continue;
      out.text("RangeAttrVar attrvar=").name(reference.attr_var).text(" var=");
      if (literal_names_)
        out.name_literal(reference.key);
      else
        out.name(reference.key);
      out.text(" attrmap=").quoted_name(map_name).text(";");
      started_ = true;
    }
    if (!started_) return out.status();
    out.text("RangeAttrMap name=").quoted_name(map_name).text(";");
    VU_TRY(out.status());
    return range_statement(id);
  }

  // Appends the held map, closed, to the section; its ranges that hold no value or overlap
  // are named now that it is written.
  host::Status finish_map() {
    started_ = false;
    spans_.clear();
    if (pending_.empty()) return host::Status();
    for (const SpanNote& note : notes_) note.tell();
    notes_.clear();
    pending_ += "EndRangeAttrMap;";
    const host::Status written = section_.write(pending_);
    pending_.clear();
    return written;
  }

  void drop() {
    pending_.clear();
    notes_.clear();
    dropped_ = true;
  }

  // Names the fault that drops the current map, with its row and value.
  void report(RowFault fault, std::string_view id) const {
    const std::string map_id(attrmap::trim(id));
    const std::string value = bounds_.faulty_value(fault);
    const std::string_view shown(value);
    switch (fault) {
      case RowFault::none: return;
      case RowFault::min_missing:
        host::message<msg::chart::rattrmap_min_missing>(std::string_view(map_id), row_);
        return;
      case RowFault::min_not_a_word:
        host::message<msg::chart::rattrmap_min_not_a_value>(std::string_view(map_id), shown, row_);
        return;
      case RowFault::min_not_a_number:
        host::message<msg::chart::rattrmap_min_invalid>(std::string_view(map_id), shown, row_);
        return;
      case RowFault::max_not_a_word:
        host::message<msg::chart::rattrmap_max_not_a_value>(std::string_view(map_id), shown, row_);
        return;
      case RowFault::max_missing:
        host::message<msg::chart::rattrmap_max_invalid>(std::string_view(map_id), shown, row_);
        return;
      case RowFault::no_max_column:
        host::message<msg::chart::rattrmap_no_max>(std::string_view(map_id), row_);
        return;
    }
  }

  // A range whose ends are not a span of values, or one that overlaps an earlier range of its
  // map: written as given, and named. Only spans are held against the later ranges: a range
  // of one value shares no more than an end with any.
  void check_span(const RangeSpan& span, std::string_view id) {
    if (!span.known()) return;
    SpanNote note{std::string(attrmap::trim(id)), span.shown(), row_, span.shape(), {}, 0};
    if (note.shape != SpanShape::spread) {
      notes_.push_back(std::move(note));
      return;
    }
    for (const KeptSpan& earlier : spans_) {
      if (!span.overlaps(earlier.span)) continue;
      note.earlier = earlier.span.shown();
      note.earlier_row = earlier.row;
      notes_.push_back(std::move(note));
      break;
    }
    spans_.push_back({span, row_});
  }

  host::Status range_statement(std::string_view id) {
    std::string statement;
    TemplateOut out(statement);
    RangeSpan span;
    if (const RowFault fault = bounds_.write(out, span); fault != RowFault::none) {
      report(fault, id);
      drop();
      return host::Status();
    }
    check_span(span, id);
    for (ColorModel& model : models_) color_model(out, model);
    single_color(out, color_, " rangeColor=");
    single_color(out, alt_color_, " RangeAltColor=");
    out.text(";");
    VU_TRY(out.status());
    pending_ += statement;
    return host::Status();
  }

  void color_model(TemplateOut& out, const ColorModel& model) {
    if (!model.columns.empty() && model.columns.front() != 0) {
      std::vector<int32_t> given;  // the columns of the colours, up to the first blank
      std::string scratch;
      for (int32_t column : model.columns) {
        if (column == 0 || columns_.color(column, scratch).empty()) break;
        given.push_back(column);
      }
      if (given.empty()) return;
      out.text(model.list_option);
      for (int32_t column : given) write_color(out, column).text(" ");
      out.text(")");
      return;
    }
    if (model.style == 0 || columns_.numeric(model.style)) return;
    const std::string_view style = columns_.text(model.style);
    if (style.empty() || !attrmap::plain_or_reported(model.style_column, style, kDataSetName, row_)) return;
    out.text(model.style_option).text(style);
  }

  void single_color(TemplateOut& out, int32_t column, std::string_view option) {
    std::string scratch;
    if (column == 0 || columns_.color(column, scratch).empty()) return;
    write_color(out.text(option), column);
  }

  // A colour stands in the template as the data set gives it when it is one word there (a
  // name, or a code of eight digits: 00000000, 80FF0000) and a known colour, or a reference
  // to a colour of the style. Any other (very light blue, dark-red) cannot stand in a list
  // of colours unambiguously: it is written as its colour code, as the discrete maps write
  // every colour, and an unknown one is named and drawn gray.
  TemplateOut& write_color(TemplateOut& out, int32_t column) const {
    std::string scratch;
    const std::string_view color = columns_.color(column, scratch);
    if (tpl_is_style_color_reference(color)) return out.text(color);
    const std::string column_name = attrmap::upper(columns_.name(column));
    return out.data_color(color, {kDataSetName, column_name, row_},
                          tpl_is_plain_token(color) || tpl_is_eight_digit_color_code(color));
  }

  GraphState& state_;
  host::Stream& section_;
  host::ReadPass& pass_;
  MapColumns columns_;
  RangeBounds bounds_;
  std::vector<Reference> references_;
  int32_t id_ = 0, color_ = 0, alt_color_ = 0;
  ColorModel models_[2] = {
      {"COLORMODEL", " rangecolormodel=(", "COLORMODELSTYLE", " rangecolorModel=", {}, 0},
      {"ALTCOLORMODEL", " rangealtcolormodel=(", "ALTCOLORMODELSTYLE", " rangeAltColorModel=", {}, 0},
  };
  const int name_literals_mark_;
  bool literal_names_ = false;
  bool started_ = false;  // a map of the current identifier is being built (or was dropped)
  bool dropped_ = false;
  int64_t row_ = 0;  // the data set's row being read, from 1
  std::string previous_id_;
  std::string pending_;  // the map's RangeAttrVar statements and its block so far
  struct KeptSpan {
    RangeSpan span;
    int64_t row;
  };
  std::vector<KeptSpan> spans_;  // the current map's ranges that hold values, known ends only
  std::vector<SpanNote> notes_;  // what is said of the current map's ranges once it is written
};

}  // namespace

host::Status attrmap_write_range_maps(HostObject*, DataSetHandle* map_data, GraphState& state,
                                      host::Stream& map_section, int name_literals_mark) {
  std::vector<Reference> references;
  VU_TRY(attrmap::read_references(state.range_attr_vars, nullptr, references));
  if (references.empty()) return {};
  host::ReadPass pass(map_data);
  host::Status status = pass.status();
  if (status.ok()) {
    RangeMapWriter writer(state, map_section, pass, std::move(references), name_literals_mark);
    // A failed host call ends the maps and drops the one being built.
    status = writer.run();
  }
  const host::Status finished = pass.finish();
  return status.failed() ? status : finished;
}

host::Status attrmap_collect_range_ids(HostObject*, DataSetHandle* map_data, GraphState&, host::Map& ids) {
  host::ReadPass pass(map_data);
  if (pass.status().failed()) {
    (void)pass.end_pass();
    return pass.status();
  }
  const MapColumns columns(pass);
  const int32_t id = columns.find("ID");
  const RangeBounds bounds(columns);
  if (id == 0 || !bounds.usable()) {
    (void)pass.end_pass();
    return host::Status();  // the data-set check reported the missing columns: no identifiers
  }
  host::Status last;
  while (pass.next() != nullptr) {
    const std::string_view value = attrmap::trim_right(pass.text(id));
    if (value.empty()) continue;
    std::string scratch;
    TemplateOut out(scratch);
    RangeSpan span;
    const bool faulty = bounds.write(out, span) != RowFault::none;
    const host::Value key = host::Value::atom(host::make_atom(value));
    host::Value known;
    bool found = false;
    last = ids.get(key, known, found);
    if (last.host_failure()) break;
    if (!found)
      last = ids.add(key, host::Value::int32(faulty ? kAttrMapDropped : kAttrMapUsable));
    else if (faulty)
      last = ids.put(key, host::Value::int32(kAttrMapDropped));
    if (last.host_failure()) break;
  }
  if (pass.status().failed() && last.ok()) last = pass.status();
  // The writer of the maps reads the data set again from its first row.
  (void)pass.end_pass();
  return last;
}
