/*
 * Walks a template's drawn statements and, for those whose keyword names a computed plot, runs
 * that plot's computation and appends the resulting columns to the table. Driver first gathers the
 * histograms, because a density may refer to one standing anywhere, and then computes the plots in
 * template order. Each computation sees its statement through a PlotReader, which turns options
 * and roles into numbers and columns. It works through a PlotContext, which splits rows into
 * PlotGroups, words the warnings and writes the new columns. The list of added names and the
 * histograms' bars are shared by all plots of one run.
 */
#include "render/plot_driver.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <map>
#include <numeric>

#include "compiler/template_compiler.h"
#include "emu/stats/missing.h"
#include "render/arguments.h"
#include "render/computed_plot.h"
#include "render/render_internal.h"
#include "text/upper.h"

namespace emu::render {
namespace {

std::optional<size_t> column_named(const Table& table, std::string_view name) {
  for (size_t c = 0; c < table.columns.size(); ++c)
    if (same_word(table.columns[c].name, name)) return c;
  return std::nullopt;
}

bool is_name(const Value& value) {
  return value.kind == ValueKind::Name || value.kind == ValueKind::NameLiteral;
}

// The values a DiscreteAttrMap of that name lists, in order, as the data hold them (the
// escapes of its texts turned back into their characters).
std::vector<std::string> map_values(const Statements& statements, std::string_view map) {
  // Searches depth first. A nested search that comes back empty counts as not found, so the search
  // goes on with the statements after it.
  for (const Statement& statement : statements) {
    if (statement.is("DiscreteAttrMap")) {
      const Entry* name = statement.find("name");
      if (name == nullptr || !same_word(name->value.text, map)) continue;
      std::vector<std::string> values;
      for (const Statement& value : statement.children)
        if (value.is("Value") && !value.items.empty())
          values.push_back(unescape_template_string(value.items.front().value.text));
      return values;
    }
    if (std::vector<std::string> found = map_values(statement.children, map); !found.empty()) return found;
  }
  return {};
}

GroupRole resolve_group(const Template& tmpl, const TemplateNames& names, const Table& table,
                        const Value& value, int depth = 0) {
  GroupRole role;
  // Variables that refer to each other in a ring would recurse without end; here the chain stops
  // with a role that has no column.
  if (depth > 4) return role;  // an attribute variable standing for itself
  if (is_name(value)) {
    const AttributeVariable* variable = names.attribute_variable(value.text);
    if (variable != nullptr && variable->statement != nullptr && variable->statement->is("DiscreteAttrVar")) {
      if (const Entry* var = variable->statement->find("var")) {
        // The order is set after the recursion, so the outermost variable's map replaces whatever
        // a deeper variable brought, even with an empty list.
        role = resolve_group(tmpl, names, table, var->value, depth + 1);
        role.map_order = map_values(tmpl.graph.children, variable->map);
      }
      return role;
    }
    // Any other attribute variable is replaced by the variable it stands for; a plain name is
    // looked up as it is. An unknown name leaves the role without a column, and PlotGroups then
    // passes over it.
    role.column = column_named(table, variable != nullptr ? variable->variable : value.text);
    return role;
  }
  // eval(sort(COLUMN, RETAIN=ALL)): the column's values in ascending order.
  if (value.kind == ValueKind::Call && same_word(value.text, "eval") && !value.entries.empty()) {
    // Only sort's first argument is looked at, and it must be an unnamed plain name. Any other
    // expression gives a role without a column.
    const Value& inner = value.entries.front().value;
    if (inner.kind == ValueKind::Call && same_word(inner.text, "sort") && !inner.entries.empty() &&
        inner.entries.front().name.empty() && is_name(inner.entries.front().value)) {
      role.column = column_named(table, inner.entries.front().value.text);
      role.sorted = true;
    }
  }
  return role;
}

// The levels of a class column over the first `rows` rows: each row's level, numbered in order
// of first appearance; texts compare as stored, missing numbers form one level. `rank` gives
// each level's place in drawing order.
class ClassLevels {
 public:
  // One pass numbers the levels, then the drawing order is built and inverted into ranks. For the
  // texts B, A, B the levels are 0, 1, 0 and the first rows 0 and 1; a sorted role draws A first,
  // so the ranks become 1 for B and 0 for A.
  ClassLevels(const Table& table, uint64_t rows, size_t column, const GroupRole& role) {
    const bool text = is_text_type(table.columns[column].type);
    std::map<std::string, size_t, std::less<>> texts;
    std::map<double, size_t> numbers;
    std::optional<size_t> missing;
    levels_.reserve(rows);
    for (uint64_t r = 0; r < rows; ++r) {
      const size_t next = first_rows_.size();
      size_t level = next;
      if (text) {
        // try_emplace keeps the number of a text already met, so `next` is used up only by a new
        // one.
        level = texts.try_emplace(std::string(table.text(r, column)), next).first->second;
      } else if (const double v = table.number(r, column); std::isnan(v)) {
        // NaN compares false with everything and would break the ordering std::map relies on, so
        // missing numbers get their level outside the map.
        if (!missing) missing = next;
        level = *missing;
      } else {
        level = numbers.try_emplace(v, next).first->second;
      }
      // The level equals `next` only when this row opened it, so each level records exactly one
      // row, its first.
      if (level == next) first_rows_.push_back(r);
      levels_.push_back(level);
    }
    std::vector<size_t> order(first_rows_.size());
    // Without sorting or a map this order stands: levels are drawn as they first appear.
    std::iota(order.begin(), order.end(), size_t{0});
    if (role.sorted) {
      // Missing numbers first, then ascending; texts in byte order.
      std::vector<size_t> place(first_rows_.size());
      size_t next = 0;
      // A column is either text or numeric, so at most one of the two maps below has entries and
      // the places run on without gaps.
      if (missing) place[*missing] = next++;
      for (const auto& [number, level] : numbers) place[level] = next++;
      for (const auto& [t, level] : texts) place[level] = next++;
      std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return place[a] < place[b]; });
    }
    // Levels the map does not list share the place after its last value, and the stable sort keeps
    // them in the order they had. With a map of M, F and the levels F, U, M, the places are 1, 2,
    // 0 and the drawing order is M, F, U.
    if (!role.map_order.empty()) {
      // The values the attribute map lists come first, in its order.
      std::vector<size_t> place(first_rows_.size(), role.map_order.size());
      for (size_t level = 0; level < first_rows_.size(); ++level) {
        const std::string shown =
            formatted_cell(table.columns[column], table.cell(first_rows_[level], column));
        // The comparison is exact, case included, against the formatted value rather than the
        // stored one. A value listed twice counts at its first place.
        for (size_t m = 0; m < role.map_order.size(); ++m)
          if (role.map_order[m] == shown) {
            place[level] = m;
            break;
          }
      }
      std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return place[a] < place[b]; });
    }
    rank_.resize(order.size());
    // order[k] is the level drawn k-th; rank_ is its inverse, so that rank_of needs only two
    // lookups.
    for (size_t k = 0; k < order.size(); ++k) rank_[order[k]] = k;
  }
  size_t count() const { return first_rows_.size(); }
  // The drawing place of row r's level.
  size_t rank_of(uint64_t row) const { return rank_[levels_[row]]; }

 private:
  std::vector<size_t> levels_;
  std::vector<uint64_t> first_rows_;
  std::vector<size_t> rank_;
};

}  // namespace

// ---- groups ----

PlotGroups::PlotGroups(const Table& table, uint64_t rows, const std::vector<GroupRole>& roles) {
  // Each row's key: the drawing places of its levels, the outer role's the most significant.
  std::vector<uint64_t> keys(rows, 0);
  for (const GroupRole& role : roles) {
    // A role whose column was not found does not split the rows.
    if (!role.column) continue;
    columns_.push_back(*role.column);
    const ClassLevels levels(table, rows, *role.column, role);
    // The key is a number in mixed radix. With 2 outer and 3 inner levels, a row at places 1 and 2
    // gets (0 * 2 + 1) * 3 + 2 = 5, so sorting by key sorts by the outer role first.
    for (uint64_t r = 0; r < rows; ++r) keys[r] = keys[r] * levels.count() + levels.rank_of(r);
  }
  // With no grouping column, starts_ and rows_ stay empty.
  if (columns_.empty()) return;
  // Only combinations that occur become groups: the keys 5, 0, 5 leave 0 and 5 here, and the rows
  // fall in groups 1, 0, 1.
  std::vector<uint64_t> present(keys);
  std::sort(present.begin(), present.end());
  present.erase(std::unique(present.begin(), present.end()), present.end());
  std::vector<size_t> group(rows);
  for (uint64_t r = 0; r < rows; ++r)
    group[r] =
        static_cast<size_t>(std::lower_bound(present.begin(), present.end(), keys[r]) - present.begin());
  // A counting sort. Counts are stored one slot late so that the running sum turns them into
  // starts: the groups 1, 0, 1 give 0, 1, 2 and then 0, 1, 3, so group k's rows lie from
  // starts_[k] up to starts_[k + 1].
  starts_.assign(present.size() + 1, 0);
  for (uint64_t r = 0; r < rows; ++r) ++starts_[group[r] + 1];
  std::partial_sum(starts_.begin(), starts_.end(), starts_.begin());
  rows_.resize(rows);
  // The next free slot of each group, kept apart so that starts_ is not disturbed. Rows are placed
  // in ascending order, so each group keeps the table's row order; the example gives 1, 0, 2.
  std::vector<uint64_t> fill(starts_.begin(), starts_.end() - 1);
  for (uint64_t r = 0; r < rows; ++r) rows_[fill[group[r]]++] = r;
}

std::span<const double> PlotGroups::values(std::span<const double> column, size_t k,
                                           std::vector<double>& copy) const {
  // The column itself is handed back when there is nothing to pick out, and an empty column,
  // meaning the role is absent, stays empty instead of turning into missing values.
  if (!grouped() || column.empty()) return column;
  copy.clear();
  // The returned span points into `copy`, so the next call with the same vector invalidates it.
  // Rows past the column's end count as missing.
  for (uint64_t r : rows(k)) copy.push_back(r < column.size() ? column[r] : missing_value());
  return copy;
}

// ---- reading a statement ----

std::optional<size_t> PlotReader::column(std::string_view role, bool positional) const {
  const Entry* found = entry(role);
  if (found == nullptr && positional) {
    // The first unnamed item serves as the role, and only when the role is not written by name.
    for (const Entry& item : statement_.items)
      if (item.name.empty()) {
        found = &item;
        break;
      }
  }
  if (found == nullptr) return std::nullopt;
  return column_named(table_, names_.column_of(found->value.text));
}

std::optional<size_t> PlotReader::numeric_column(std::string_view role) const {
  const std::optional<size_t> found = column(role);
  // A text column is treated like a role that was not given.
  return found && !is_text_type(table_.columns[*found].type) ? found : std::nullopt;
}

std::span<const double> PlotReader::numbers(std::optional<size_t> column, std::vector<double>& copy) const {
  // Avoids a copy when the stored numbers cover all the rows. The result points either into the
  // table or into `copy`, and holds only while that one is left unchanged.
  if (column && !is_text_type(table_.columns[*column].type) && table_.stored_numbers(*column).size() >= rows_)
    return table_.stored_numbers(*column).first(rows_);
  copy = numbers(column);
  return copy;
}

std::vector<double> PlotReader::numbers(std::optional<size_t> column) const {
  std::vector<double> values;
  // Empty means no numeric column, which callers can tell from a column whose values are all
  // missing.
  if (!column || is_text_type(table_.columns[*column].type)) return values;
  values.reserve(rows_);
  for (uint64_t r = 0; r < rows_; ++r) values.push_back(table_.number(r, *column));
  return values;
}

std::optional<double> PlotReader::number(std::string_view name) const {
  const Entry* found = entry(name);
  return found ? number_of(found->value) : std::nullopt;
}

std::optional<double> PlotReader::number_of(const Value& value) const {
  // The missing value "." leaves the option at its default, as when it is not written.
  if (value.kind == ValueKind::Number) return value.is_missing() ? std::nullopt : std::optional(value.number);
  // A name may stand for a dynamic variable. One holding a text gives no number, while a numeric
  // one is returned as it is, NaN included, so callers have to test for that.
  if (value.kind == ValueKind::Dynamic || value.kind == ValueKind::Name) {
    for (const auto& [dynamic, cell] : dynamics_)
      if (same_word(dynamic, value.text) && std::holds_alternative<double>(cell))
        return std::get<double>(cell);
  }
  return std::nullopt;
}

std::string PlotReader::word(std::string_view name) const {
  // Upper case lets the result be compared with words such as those in histogram_scale; an option
  // not written gives the empty string.
  const Entry* found = entry(name);
  return found ? upper(found->value.text) : std::string();
}

const Value* PlotReader::call(std::string_view name) const {
  // Finds both the form name(...) and the form name=value, options before items. In the second
  // form the value can be of any kind, so the caller must check it. The pointer refers into the
  // statement.
  for (const auto* list : {&statement_.options, &statement_.items})
    for (const Entry& e : *list)
      if ((e.value.kind == ValueKind::Call && same_word(e.value.text, name)) || same_word(e.name, name))
        return &e.value;
  return nullptr;
}

// ---- numbers ----

std::vector<double> scaled(std::vector<double> values, int exponent) {
  // Multiplies by a power of two, which changes no digits unless the result leaves the range of
  // normal doubles: 3 with exponent 2 becomes 12. Missing values stay missing.
  if (exponent != 0)
    for (double& v : values) v = std::ldexp(v, exponent);
  return values;
}

bool all_missing(const std::vector<double>& values) {
  // Also true when there are no values.
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isnan(v); });
}

bool any_infinite(const std::vector<double>& values) {
  return std::any_of(values.begin(), values.end(), [](double v) { return std::isinf(v); });
}

std::string number_text(double value) {
  char text[32];
  // to_chars writes the shortest text that reads back as the same double and no terminating zero,
  // so the string is built from its end pointer.
  const auto [end, error] = std::to_chars(std::begin(text), std::end(text), value);
  return error == std::errc() ? std::string(text, end) : std::string("?");
}

std::optional<std::string> alpha_without_level(const PlotReader& reader) {
  const std::optional<double> alpha = reader.number("alpha");
  // An option not given is no error, so it returns nothing, like a valid value. Both bounds are
  // excluded: Alpha=1 gets the message.
  if (!alpha || (*alpha > 0 && *alpha < 1)) return std::nullopt;
  return "Alpha=" + number_text(*alpha) + " is not above 0 and below 1, as a confidence level needs";
}

// ---- the plot being computed ----

HistogramScale histogram_scale(const std::string& word) {
  if (word == "COUNT") return HistogramScale::Count;
  if (word == "PROPORTION") return HistogramScale::Proportion;
  // Percent is the default too: an empty or unknown word ends here.
  return HistogramScale::Percent;
}

// A plot of a template computed again for the same place (a panel procedure's heat map is
// rendered once for its bin sizes, then for its cells; pages repeat their cells) says what it
// found once.
void PlotContext::warn(const std::string& why) const {
  issue_once(tmpl_.serial, kMessageComputeWarning, {names_.subject(statement_), reading_place_suffix(), why});
}

void PlotContext::warn_beyond_range(const std::string& in_group, std::optional<size_t> variable) const {
  tell_beyond_range(in_group, "what it draws", variable, true);
}

void PlotContext::warn_figure_beyond_range(const std::string& in_group, std::string_view figure,
                                           std::optional<size_t> variable, bool weighted) const {
  tell_beyond_range(in_group, "its " + std::string(figure), variable, weighted);
}

void PlotContext::tell_beyond_range(const std::string& in_group, const std::string& what,
                                    std::optional<size_t> variable, bool weighted) const {
  // Builds the clause naming the weighting roles. With both present it reads ", weighted by
  // FREQ=... and WEIGHT=...,"; it stays empty when unweighted or when neither role has a numeric
  // column.
  std::string by;
  for (std::string_view role : {"freq", "weight"})
    if (const std::optional<size_t> column = reader_.numeric_column(role); column && weighted)
      by +=
          (by.empty() ? ", weighted by " : " and ") + upper(role) + "=" + table_.columns[*column].variable();
  if (!by.empty()) by += ",";
  const std::string name = variable ? table_.columns[*variable].variable() : std::string();
  issue_once(tmpl_.serial, kMessageBeyondRange,
             {names_.subject(statement_), reading_place_suffix(), in_group, what, name, by});
}

std::string PlotContext::no_values_reason(std::initializer_list<Needed> needed,
                                          const RowWeights& weights) const {
  std::string named;
  // The shortest column limits the rows read below, so that no span is read past its end.
  size_t rows = needed.size() == 0 ? 0 : needed.begin()->values.size();
  for (const Needed& one : needed) {
    if (!named.empty()) named += &one == needed.end() - 1 ? " and " : ", ";
    named += one.column ? table_.columns[*one.column].name : std::string("?");
    rows = std::min(rows, one.values.size());
  }
  const std::string of = (needed.size() > 1 ? "values of both " : "a value of ") + named;
  // Whether a row has them all, whether the weights keep one, and which role leaves one out.
  const RowWeights by_frequency{weights.frequencies, {}};
  // Each role is also tried alone, since the combined weights cannot tell which of the two dropped
  // a row.
  const RowWeights by_weight{{}, weights.weights};
  bool valued = false, kept = false, frequency_drops = false, weight_drops = false;
  for (size_t i = 0; i < rows; ++i) {
    if (std::any_of(needed.begin(), needed.end(),
                    [&](const Needed& one) { return std::isnan(one.values[i]); }))
      continue;
    valued = true;
    double f = 1, w = 1;
    // Only of_row's answer matters here; f and w are merely the places it writes the factors to.
    kept = kept || weights.of_row(i, f, w);
    frequency_drops = frequency_drops || !by_frequency.of_row(i, f, w);
    weight_drops = weight_drops || !by_weight.of_row(i, f, w);
  }
  if (!valued) return "no row has " + of;
  // The order of the tests matters: a row that the weights keep rules out blaming a role, so this
  // reason comes before the list of roles.
  if (kept) return "every row with " + of + " is of weight 0, which adds nothing";
  std::string by;
  const auto name_role = [&](bool drops, std::string_view role, std::string_view what) {
    const std::optional<size_t> column = reader_.numeric_column(role);
    if (!drops || !column) return;
    by += (by.empty() ? "" : " or ") + upper(role) + "=" + table_.columns[*column].name + " (" +
          std::string(what) + ")";
  };
  name_role(frequency_drops, "freq", "below 1 or missing");
  name_role(weight_drops, "weight", "negative or missing");
  // Reads, for example, "every row with a value of X is left out by FREQ=N (below 1 or missing)".
  return "every row with " + of + " is left out by " + by;
}

int PlotContext::whole_option(std::string_view option, int fallback, std::pair<int, int> range) const {
  const std::optional<double> given = reader_.number(option);
  // A dynamic may hold NaN, which would pass both range tests below and reach the cast to int.
  if (!given || std::isnan(*given)) return fallback;
  const double cut = std::trunc(*given);
  // The range is tested on the double, because casting one that int cannot hold is undefined. With
  // the range 1 to 2, 2.7 becomes 2 silently, while 3 becomes 2 and 0.5 becomes 1, both with a
  // warning.
  const int held = cut < range.first    ? range.first
                   : cut > range.second ? range.second
                                        : static_cast<int>(cut);
  // Compares with the truncated value, so dropping a fraction alone is not reported.
  if (held != cut)
    warn(std::string(option) + "=" + number_text(*given) + " is outside " + std::to_string(range.first) +
         " to " + std::to_string(range.second) + "; " + std::to_string(held) + " is used");
  return held;
}

GroupRole PlotContext::group_role_of(const PlotReader& reader) const {
  const Entry* group = reader.entry("group");
  return group ? resolve_group(tmpl_, names_, table_, group->value) : GroupRole{};
}

GroupRole PlotContext::class_role(std::optional<size_t> column) const {
  GroupRole role;
  // Neither sorted nor mapped, so the levels keep their order of first appearance.
  role.column = column;
  return role;
}

PlotGroups PlotContext::groups() const { return groups_of({group_role()}); }

void read_plot_columns(const PlotReader& reader, PlotValues& columns, bool positional_x, bool with_y) {
  // Each role has its own slot in copies, since the spans may point into them; sharing a slot
  // would overwrite a column already read.
  columns.x = reader.numbers(reader.column("x", positional_x), columns.copies[0]);
  if (with_y) columns.y = reader.numbers(reader.column("y"), columns.copies[1]);
  const std::optional<size_t> frequency = reader.numeric_column("freq");
  const std::optional<size_t> weight = reader.numeric_column("weight");
  columns.frequencies = reader.numbers(frequency, columns.copies[2]);
  columns.weights = reader.numbers(weight, columns.copies[3]);
  // What the roles do to the step's rows is told once, whichever plot reads them first.
  const auto tell = [&reader](RowWeightRole role, std::optional<size_t> column,
                              std::span<const double> values) {
    if (!column) return;
    // The values are passed as a function, so the vector is built only if it is called.
    tell_row_weights(role, reader.table().columns[*column].name,
                     [values] { return std::vector<double>(values.begin(), values.end()); });
  };
  tell(RowWeightRole::frequency, frequency, columns.frequencies);
  tell(RowWeightRole::weight, weight, columns.weights);
}

std::string PlotContext::in_group(const PlotGroups& groups, size_t k) const {
  if (!groups.grouped()) return std::string();
  const ColumnDescription& column = table_.columns[*groups.column()];
  // The rows of a group share the value of its column, so the first row can name it. The trailing
  // comma lets the caller's sentence run on.
  return "in its group " + column.name + "=" +
         formatted_cell(column, table_.cell(groups.first_row(k), *groups.column())) + ", ";
}

const std::string& PlotContext::name(std::string_view prefix) const {
  // The name is remembered per prefix because the table soon holds the plot's own columns: a
  // second search would find them taken and choose another name, splitting one plot's columns over
  // two.
  if (auto found = free_names_.find(prefix); found != free_names_.end()) return found->second;
  // Every ending a computed plot writes: a data column bearing any of them moves the plot's
  // name, so the columns a plot writes never meet one.
  static constexpr std::string_view kSuffixes[] = {column_suffix::x,          column_suffix::y,
                                                   column_suffix::count,      column_suffix::clm_lower,
                                                   column_suffix::clm_upper,  column_suffix::cli_lower,
                                                   column_suffix::cli_upper,  column_suffix::group,
                                                   kStatisticSuffix,          kCellSuffix,
                                                   kDisplayedStatisticSuffix, kDisplayedCategorySuffix,
                                                   kDisplayedGroupSuffix,     kDisplayedValueSuffix};
  std::string name = free_plot_name(prefix, name_, kSuffixes, [&](std::string_view column) {
    // References find their columns whatever the case.
    return std::any_of(table_.columns.begin(), table_.columns.end(),
                       [&](const ColumnDescription& c) { return same_word(c.name, column); });
  });
  return free_names_.emplace(std::string(prefix), std::move(name)).first->second;
}

void PlotContext::add(const ComputedTable& computed) {
  for (const ComputedColumn& column : computed.columns) add_numbers(column.name, column.values);
}

size_t PlotContext::add_numbers(const std::string& name, const std::vector<double>& values,
                                std::vector<std::pair<std::string, double>> properties) {
  ColumnDescription description;
  description.name = name;
  description.label = name;
  description.properties = std::move(properties);
  const size_t index = table_.add_column(description, values.size());
  // The table only ever grows, and must do so before the writes below. A computed column may thus
  // be longer than the data.
  if (table_.row_count() < values.size()) table_.resize_rows(values.size());
  for (size_t r = 0; r < values.size(); ++r) table_.set_number(r, index, values[r]);
  added_.push_back(name);
  return index;
}

void PlotContext::add_texts(const std::string& name, const std::vector<std::string>& values, int32_t length) {
  ColumnDescription description;
  description.name = name;
  description.label = name;
  description.type = kTypeText;
  // The length comes from the caller; add_copies passes that of its source column.
  description.length = length;
  const size_t index = table_.add_column(description, values.size());
  if (table_.row_count() < values.size()) table_.resize_rows(values.size());
  for (size_t r = 0; r < values.size(); ++r) table_.set_text(r, index, values[r]);
  added_.push_back(name);
}

void PlotContext::add_copies(const std::string& name, std::optional<size_t> source,
                             const std::vector<uint64_t>& rows) {
  if (source && is_text_type(table_.columns[*source].type)) {
    // The texts are copied out of the table before add_texts changes it.
    std::vector<std::string> texts;
    texts.reserve(rows.size());
    for (uint64_t r : rows) texts.emplace_back(table_.text(r, *source));
    add_texts(name, texts, table_.columns[*source].length);
    return;
  }
  std::vector<double> numbers;
  numbers.reserve(rows.size());
  // Without a source column the copy still has a value per row, each of them missing.
  for (uint64_t r : rows) numbers.push_back(source ? table_.number(r, *source) : missing_value());
  add_numbers(name, numbers);
}

void PlotContext::add_group_column(std::string_view prefix, const PlotGroups& groups,
                                   const std::vector<uint64_t>& rows) {
  // Ungrouped plots get no group column.
  if (groups.grouped()) add_copies(column_name(prefix, column_suffix::group), groups.column(), rows);
}

std::optional<HistogramBars> PlotContext::bars_of(const Statement& histogram) const {
  // A histogram with an entry keeps the bars stored there; for any other, such as one the walk has
  // not reached, they are worked out from its statement.
  const auto drawn = drawn_.bars.find(&histogram);
  if (drawn == drawn_.bars.end()) return histogram_bars(reader_of(histogram));
  return drawn->second;
}

// ---- the walk ----

namespace {

// Holds what the plots of one template share during a run. find_histograms must come before walk,
// since each PlotContext is handed the list it fills.
class Driver {
 public:
  Driver(const Template& tmpl, const DynamicValues& dynamics, Table& table)
      : tmpl_(tmpl), names_(tmpl), dynamics_(dynamics), table_(table), rows_(table.row_count()) {}

  // The histograms the plan draws, in the template's order: a density finds its own among
  // them, wherever it stands, and passes over those written for another density.
  void find_histograms(const Statements& statements, const DrawPlan& plan) {
    // Iterators rather than a range loop, because written_for needs the statement that follows.
    // Leaving out a statement leaves out its children too.
    for (auto at = statements.begin(); at != statements.end(); ++at) {
      const Statement& statement = *at;
      if (!plan.drawn(statement)) continue;
      if (is_kind(statement, kHistogramPlot))
        histograms_.push_back(
            {&statement, written_for(statement, at + 1 != statements.end() ? &at[1] : nullptr)});
      find_histograms(statement.children, plan);
    }
  }

  void walk(const Statements& statements, const DrawPlan& plan) {
    for (const Statement& statement : statements) {
      if (!plan.drawn(statement)) continue;
      // Statements that are not computed plots are still descended into, as layouts hold the
      // plots; a parent is computed before its children.
      if (statement.keyword != nullptr)
        if (const ComputedPlotKind* kind = computed_plot_kind(statement.keyword->name))
          compute(statement, *kind);
      walk(statement.children, plan);
    }
  }
  // Filled by the plots through their PlotContext, in the order the columns are added.
  std::vector<std::string> added;

 private:
  void compute(const Statement& statement, const ComputedPlotKind& kind) {
    const PlotReader reader(statement, dynamics_, table_, rows_, names_);
    PlotContext plot(tmpl_, names_, dynamics_, statement, reader, table_, rows_, histograms_, drawn_, added);
    // Done outside the try block and before computing, so these warnings appear even when the
    // computation fails.
    warn_ignored_options(plot, kind);
    // No failure of a computation may leave the renderer: the plot gets no values.
    try {
      kind.compute(plot);
    } catch (const std::exception& error) {
      plot.warn(std::string("its values cannot be computed (") + error.what() + ")");
    }
  }

  static bool is_kind(const Statement& statement, const ComputedPlotKind& kind) {
    // Kinds are told apart by address, so the lookup must return the very object compared with
    // here. A keyword without a kind does not match.
    return statement.keyword != nullptr && computed_plot_kind(statement.keyword->name) == &kind;
  }

  // The density a hidden histogram was written for: bars that do not show (dataTransparency=1)
  // right before a DensityPlot of the same variable, as the procedures write them for a
  // density's bins and SCALE=. None for any other histogram.
  const Statement* written_for(const Statement& histogram, const Statement* next) const {
    if (next == nullptr || !is_kind(*next, kDensityPlot)) return nullptr;
    const PlotReader bars(histogram, dynamics_, table_, rows_, names_);
    // An option not given compares unequal to 1.0, so a histogram without it counts as visible.
    if (bars.number("dataTransparency") != 1.0) return nullptr;
    const std::optional<size_t> x = bars.column("x", true);
    // x is tested first because two absent columns would compare equal and pair statements that
    // share no variable.
    return x && x == PlotReader(*next, dynamics_, table_, rows_, names_).column("x", true) ? next : nullptr;
  }

  const Template& tmpl_;
  const TemplateNames names_;
  const DynamicValues& dynamics_;
  Table& table_;
  // The row count before any plot has run. Computed columns can lengthen the table, and later
  // plots must not read those extra rows as data.
  const uint64_t rows_;
  std::vector<PublicationHistogram> histograms_;
  HistogramsDrawn drawn_;
};

}  // namespace

std::vector<std::string> add_computed_columns(const Template& tmpl, const DynamicValues& dynamics,
                                              Table& table, const DrawPlan& plan) {
  // The table is changed in place; the names returned tell the caller which columns were not in
  // the data.
  Driver driver(tmpl, dynamics, table);
  driver.find_histograms(tmpl.graph.children, plan);
  driver.walk(tmpl.graph.children, plan);
  return driver.added;
}

}  // namespace emu::render
