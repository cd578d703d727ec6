#include "render/axis_checks.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <utility>
#include <variant>

#include "compiler/template_compiler.h"
#include "render/arguments.h"
#include "render/render_internal.h"
#include "render/template_names.h"
#include "text/upper.h"

namespace emu::render {
namespace {

constexpr AxisOwner kAxisOwners[] = {
    {"overlay", {"xaxisopts", "yaxisopts", "x2axisopts", "y2axisopts"}},
    {"datapanel", {"columnAxisOpts", "rowAxisOpts", "column2AxisOpts", "row2AxisOpts"}},
    {"datalattice", {"columnAxisOpts", "rowAxisOpts", "column2AxisOpts", "row2AxisOpts"}},
};
constexpr std::array<std::string_view, 4> kAxisNames = {"X axis", "Y axis", "X2 axis", "Y2 axis"};

// The type-specific sub-lists of an axis, each with the axis type that reads it.
struct Sublist {
  std::string_view option;
  std::string_view type;
};
constexpr Sublist kSublists[] = {
    {"discreteopts", "discrete"}, {"linearopts", "linear"}, {"logopts", "log"}, {"timeopts", "time"}};
// At most this many tick values are shown in a message.
constexpr size_t kShownTickValues = 10;

std::string number_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

class AxisChecker {
 public:
  explicit AxisChecker(const AxisCheckContext& context)
      : template_serial_(context.template_serial),
        table_(context.table),
        names_(context.names),
        dynamics_(context.dynamics),
        place_(context.place),
        one_panel_cell_(context.one_panel_cell) {}

  // The axis type the owner's options give last ("" when none does).
  static std::string axis_type(const Statement& owner, std::string_view option) {
    std::string type;
    for (const Entry& entry : owner.options)
      if (same_word(entry.name, option) && entry.value.kind == ValueKind::List)
        for (const Entry& inner : entry.value.entries)
          if (same_word(inner.name, "type")) type = upper(inner.value.text);
    return type;
  }

  void check_axes(const Statement& owner, const AxisColumns& axes) const {
    const AxisOwner* options = axis_owner(owner);
    for (size_t a = 0; a < axes.size(); ++a) {
      const std::string type = axis_type(owner, options->options[a]);
      // The axes of a panel graph show the values of all its cells: the table of one cell
      // (rendered for the values it computes) does not tell what they show.
      if (!one_panel_cell_) check_tick_values(owner, options->options[a], type, a, axes[a]);
      if (type == "TIME") {
        for (const AxisColumn& on : axes[a])
          if (is_text_type(table_.columns[on.column].type)) {
            issue(kMessageTimeAxisFallback, {std::string(kAxisNames[a]), place_,
                                             table_.columns[on.column].variable(), names_.subject(*on.plot)});
            break;
          }
      } else if (type == "LOG") {
        if (std::optional<std::pair<double, const AxisColumn*>> bad = not_positive(axes[a]))
          issue(kMessageLogAxisFallback,
                {std::string(kAxisNames[a]), place_, number_text(bad->first),
                 table_.columns[bad->second->column].variable(), names_.subject(*bad->second->plot)});
      }
    }
  }

  // The tick values the axis's sub-list of `sublist` gives as a list of values (the last
  // tickvaluelist= there); null when it gives none, or a dynamic filled at render time.
  static const Value* tick_value_list(const Statement& owner, std::string_view axis,
                                      std::string_view sublist) {
    const Value* list = nullptr;
    for (const Entry& entry : owner.options) {
      if (!same_word(entry.name, axis) || entry.value.kind != ValueKind::List) continue;
      for (const Entry& inner : entry.value.entries) {
        if (!same_word(inner.name, sublist) || inner.value.kind != ValueKind::List) continue;
        for (const Entry& option : inner.value.entries)
          if (same_word(option.name, "tickvaluelist"))
            list = option.value.kind == ValueKind::List ? &option.value : nullptr;
      }
    }
    return list;
  }

  static std::string shown_values(const Value& list) {
    std::vector<const Entry*> entries;
    for (const Entry& entry : list.entries) entries.push_back(&entry);
    return shown_list_values(entries);
  }

  // Tick values the axis cannot show: a list for another type of axis than the one its
  // columns make it (texts for a linear axis of numbers, numbers for a discrete axis of
  // texts), or texts none of which is a value of the texts the axis shows.
  void check_tick_values(const Statement& owner, std::string_view axis, const std::string& type, size_t a,
                         const std::vector<AxisColumn>& columns) const {
    if (columns.empty()) return;
    const AxisColumn* text_column = nullptr;
    for (const AxisColumn& on : columns)
      if (is_text_type(table_.columns[on.column].type) && text_column == nullptr) text_column = &on;
    const AxisColumn& shown = text_column != nullptr ? *text_column : columns.front();
    std::string_view drawn = text_column != nullptr ? "discrete" : "linear";
    for (const Sublist& sublist : kSublists)
      if (upper(sublist.type) == type && !(type == "TIME" && text_column != nullptr)) drawn = sublist.type;
    const Sublist* own = nullptr;
    for (const Sublist& sublist : kSublists)
      if (sublist.type == drawn) own = &sublist;
    if (const Value* list = tick_value_list(owner, axis, own->option)) {
      if (drawn != "discrete") return;
      if (text_column != nullptr) {
        if (!names_a_value(*list, columns))
          issue(kMessageTickValuesNoValue, {std::string(kAxisNames[a]), place_, shown_values(*list),
                                            table_.columns[shown.column].variable()});
      } else if (const std::vector<const Entry*> missed = numbers_not_drawn(*list, columns);
                 !missed.empty()) {
        issue(kMessageTickValuesNotDrawn, {std::string(kAxisNames[a]), place_, shown_list_values(missed),
                                           table_.columns[shown.column].variable()});
      }
      return;
    }
    for (const Sublist& sublist : kSublists) {
      if (&sublist == own) continue;
      if (const Value* list = tick_value_list(owner, axis, sublist.option);
          list != nullptr && !list->entries.empty()) {
        issue(kMessageTickValuesOtherType,
              {std::string(kAxisNames[a]), place_, shown_values(*list), std::string(sublist.type),
               text_column != nullptr ? "character" : "numeric", table_.columns[shown.column].variable(),
               std::string(drawn)});
        return;
      }
    }
  }

  // Whether a tick value of the list, its escapes turned back into their characters, is a
  // value of a text column on the axis.
  bool names_a_value(const Value& list, const std::vector<AxisColumn>& columns) const {
    std::set<std::string, std::less<>> values;
    for (const Entry& entry : list.entries) {
      std::string text = unescape_template_string(entry.value.text);
      while (!text.empty() && text.back() == ' ') text.pop_back();
      values.insert(std::move(text));
    }
    if (values.empty()) return true;
    for (const AxisColumn& on : columns) {
      if (!is_text_type(table_.columns[on.column].type)) continue;
      for (uint64_t r = 0; r < table_.row_count(); ++r) {
        std::string_view value = table_.text(r, on.column);
        while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
        if (values.count(value) != 0) return true;
      }
    }
    return false;
  }

  // The tick values of a discrete axis of numbers that are none of its values: each is
  // compared as a number (the list holds them as texts), so "1.0" names the value 1.
  std::vector<const Entry*> numbers_not_drawn(const Value& list,
                                              const std::vector<AxisColumn>& columns) const {
    std::set<double> drawn;
    for (const AxisColumn& on : columns)
      for (uint64_t r = 0; r < table_.row_count(); ++r)
        if (const double value = table_.number(r, on.column); !std::isnan(value)) drawn.insert(value);
    std::vector<const Entry*> missed;
    for (const Entry& entry : list.entries) {
      std::optional<double> value = number_in_text(entry.value.text);
      if (entry.value.kind == ValueKind::Number)
        value = entry.value.is_missing() ? std::nullopt : std::optional<double>(entry.value.number);
      if (!value || drawn.count(*value) == 0) missed.push_back(&entry);
    }
    return missed;
  }

  // A text that is one number, blanks around it allowed; nullopt otherwise.
  static std::optional<double> number_in_text(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
      return std::nullopt;
    return value;
  }

  // A number, or a dynamic given a number.
  std::optional<double> number_of(const Value& value) const {
    if (value.kind == ValueKind::Number)
      return value.is_missing() ? std::nullopt : std::optional(value.number);
    if (value.kind == ValueKind::Dynamic || value.kind == ValueKind::Name)
      for (const auto& [name, cell] : dynamics_)
        if (same_word(name, value.text) && std::holds_alternative<double>(cell))
          return std::get<double>(cell);
    return std::nullopt;
  }

  // The last viewmin= and viewmax= of an axis's options, in whichever sub-list they stand.
  void view_range(const Entries& entries, std::optional<double>& low, std::optional<double>& high) const {
    for (const Entry& entry : entries) {
      if (same_word(entry.name, "viewmin")) low = number_of(entry.value);
      if (same_word(entry.name, "viewmax")) high = number_of(entry.value);
      if (entry.value.kind == ValueKind::List || entry.value.kind == ValueKind::Call)
        view_range(entry.value.entries, low, high);
    }
  }

  // A view range that ends before it starts shows nothing: the axis keeps the range of its data.
  void check_view_ranges(const Statement& owner) const {
    const AxisOwner* options = axis_owner(owner);
    for (size_t a = 0; a < options->options.size(); ++a) {
      std::optional<double> low, high;
      for (const Entry& entry : owner.options)
        if (same_word(entry.name, options->options[a]) && entry.value.kind == ValueKind::List)
          view_range(entry.value.entries, low, high);
      if (low && high && *low > *high)
        issue(kMessageViewRangeReversed,
              {std::string(kAxisNames[a]), place_, number_text(*low), number_text(*high)});
    }
  }

  // The first value on the axis that a log scale cannot show.
  std::optional<std::pair<double, const AxisColumn*>> not_positive(
      const std::vector<AxisColumn>& columns) const {
    for (const AxisColumn& on : columns) {
      if (is_text_type(table_.columns[on.column].type)) continue;
      for (uint64_t r = 0; r < table_.row_count(); ++r) {
        const double value = table_.number(r, on.column);
        if (!std::isnan(value) && value <= 0) return std::make_pair(value, &on);
      }
    }
    return std::nullopt;
  }

 private:
  void issue(int32_t number, const std::vector<std::string>& args) const {
    issue_once(template_serial_, number, args);
  }

  const uint64_t template_serial_;
  const Table& table_;
  const TemplateNames& names_;
  const DynamicValues& dynamics_;
  const std::string& place_;
  const bool one_panel_cell_;
};

}  // namespace

std::string shown_list_values(const std::vector<const Entry*>& entries) {
  std::string shown;
  size_t count = 0;
  for (const Entry* entry : entries) {
    if (count++ == kShownTickValues) return shown + " ...";
    if (!shown.empty()) shown += ' ';
    shown += entry->value.kind == ValueKind::String
                 ? "\"" + unescape_template_string(entry->value.text) + "\""
                 : std::string(entry->value.text);
  }
  return shown;
}

const AxisOwner* axis_owner(const Statement& statement) {
  if (!statement.is("layout")) return nullptr;
  for (const AxisOwner& owner : kAxisOwners)
    if (same_word(owner.kind, statement.kind)) return &owner;
  return nullptr;
}

void check_axis_columns(const AxisCheckContext& context, const Statement& owner, const AxisColumns& axes) {
  AxisChecker(context).check_axes(owner, axes);
}

void check_view_ranges(const AxisCheckContext& context, const Statement& owner) {
  AxisChecker(context).check_view_ranges(owner);
}

}  // namespace emu::render
