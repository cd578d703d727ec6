#include "render/computed_plots.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iterator>
#include <map>
#include <numbers>
#include <numeric>
#include <optional>
#include <string>

#include "compiler/template_compiler.h"
#include "emu/stats/computed.h"
#include "emu/stats/missing.h"
#include "render/arguments.h"
#include "render/render_internal.h"
#include "render/template_names.h"
#include "text/upper.h"

namespace emu::render {
namespace {

std::optional<size_t> column_named(const Table& table, std::string_view name) {
  for (size_t c = 0; c < table.columns.size(); ++c)
    if (same_word(table.columns[c].name, name)) return c;
  return std::nullopt;
}

// What a plot's Group= stands for: the column whose values form the groups and the order
// they are drawn in. A name literal or bare name is a column, or an attribute variable whose
// var= gives the column and whose attribute map lists values first; eval(sort(COLUMN, ...))
// orders the values ascending; otherwise the values come in the order the rows first show
// them.
struct GroupRole {
  std::optional<size_t> column;
  bool sorted = false;
  std::vector<std::string> map_order;  // the attribute map's values, formatted
};

bool is_name(const Value& value) { return value.kind == ValueKind::Name || value.kind == ValueKind::NameLiteral; }

// The values a DiscreteAttrMap of that name lists, in order.
std::vector<std::string> map_values(const Statements& statements, std::string_view map) {
  for (const Statement& statement : statements) {
    if (statement.is("DiscreteAttrMap")) {
      const Entry* name = statement.find("name");
      if (name == nullptr || !same_word(name->value.text, map)) continue;
      std::vector<std::string> values;
      for (const Statement& value : statement.children)
        if (value.is("Value") && !value.items.empty()) values.push_back(value.items.front().value.text);
      return values;
    }
    if (std::vector<std::string> found = map_values(statement.children, map); !found.empty()) return found;
  }
  return {};
}

GroupRole resolve_group(const Template& tmpl, const TemplateNames& names, const Table& table, const Value& value,
                        int depth = 0) {
  GroupRole role;
  if (depth > 4) return role;  // an attribute variable standing for itself
  if (is_name(value)) {
    const AttributeVariable* variable = names.attribute_variable(value.text);
    if (variable != nullptr && variable->statement != nullptr && variable->statement->is("DiscreteAttrVar")) {
      if (const Entry* var = variable->statement->find("var")) {
        role = resolve_group(tmpl, names, table, var->value, depth + 1);
        role.map_order = map_values(tmpl.graph.children, variable->map);
      }
      return role;
    }
    role.column = column_named(table, variable != nullptr ? variable->variable : value.text);
    return role;
  }
  // eval(sort(COLUMN, RETAIN=ALL)): the column's values in ascending order.
  if (value.kind == ValueKind::Call && same_word(value.text, "eval") && !value.entries.empty()) {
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
// of first appearance (all rows one level without a column); texts compare as stored, missing
// numbers form one level. `order` lists the levels as they are drawn.
class ClassLevels {
 public:
  ClassLevels(const Table& table, uint64_t rows, std::optional<size_t> column, bool sorted = false,
              const std::vector<std::string>& map_order = {}) {
    if (!column) {
      first_rows_.push_back(0);
      order_.push_back(0);
      return;
    }
    const bool text = is_text_type(table.columns[*column].type);
    std::map<std::string, size_t, std::less<>> texts;
    std::map<double, size_t> numbers;
    std::optional<size_t> missing;
    levels_.reserve(rows);
    for (uint64_t r = 0; r < rows; ++r) {
      const size_t next = first_rows_.size();
      size_t level = next;
      if (text) {
        level = texts.try_emplace(std::string(table.text(r, *column)), next).first->second;
      } else if (const double v = table.number(r, *column); std::isnan(v)) {
        if (!missing) missing = next;
        level = *missing;
      } else {
        level = numbers.try_emplace(v, next).first->second;
      }
      if (level == next) first_rows_.push_back(r);
      levels_.push_back(level);
    }
    order_.resize(first_rows_.size());
    std::iota(order_.begin(), order_.end(), size_t{0});
    if (sorted) {
      // Missing numbers first, then ascending; texts in byte order.
      std::vector<size_t> rank(first_rows_.size());
      size_t next = 0;
      if (missing) rank[*missing] = next++;
      for (const auto& [number, level] : numbers) rank[level] = next++;
      for (const auto& [t, level] : texts) rank[level] = next++;
      std::sort(order_.begin(), order_.end(), [&](size_t a, size_t b) { return rank[a] < rank[b]; });
    }
    if (!map_order.empty()) {
      // The values the attribute map lists come first, in its order.
      std::vector<size_t> place(first_rows_.size(), map_order.size());
      for (size_t level = 0; level < first_rows_.size(); ++level) {
        const std::string shown =
            formatted_cell(table.columns[*column], table.cell(first_rows_[level], *column));
        for (size_t m = 0; m < map_order.size(); ++m)
          if (map_order[m] == shown) {
            place[level] = m;
            break;
          }
      }
      std::stable_sort(order_.begin(), order_.end(), [&](size_t a, size_t b) { return place[a] < place[b]; });
    }
  }
  size_t level_of(uint64_t row) const { return levels_.empty() ? 0 : levels_[row]; }
  size_t count() const { return first_rows_.size(); }
  uint64_t first_row(size_t level) const { return first_rows_[level]; }
  // Levels in drawing order.
  const std::vector<size_t>& order() const { return order_; }

 private:
  std::vector<size_t> levels_;
  std::vector<uint64_t> first_rows_;
  std::vector<size_t> order_;
};

// The rows of each group of a plot, in drawing order; one group of every row without Group=.
class PlotGroups {
 public:
  PlotGroups(const Table& table, uint64_t rows, const GroupRole& role) : column_(role.column) {
    if (!column_) return;
    const ClassLevels levels(table, rows, column_, role.sorted, role.map_order);
    std::vector<size_t> rank(levels.count());
    for (size_t k = 0; k < levels.order().size(); ++k) rank[levels.order()[k]] = k;
    starts_.assign(levels.count() + 1, 0);
    for (uint64_t r = 0; r < rows; ++r) ++starts_[rank[levels.level_of(r)] + 1];
    std::partial_sum(starts_.begin(), starts_.end(), starts_.begin());
    rows_.resize(rows);
    std::vector<uint64_t> fill(starts_.begin(), starts_.end() - 1);
    for (uint64_t r = 0; r < rows; ++r) rows_[fill[rank[levels.level_of(r)]]++] = r;
  }

  bool grouped() const { return column_.has_value(); }
  std::optional<size_t> column() const { return column_; }
  size_t count() const { return grouped() ? starts_.size() - 1 : 1; }
  // The rows of group k (ascending); for the one group of an ungrouped plot, all rows.
  std::span<const uint64_t> rows(size_t k) const {
    return std::span<const uint64_t>(rows_).subspan(starts_[k], starts_[k + 1] - starts_[k]);
  }
  uint64_t first_row(size_t k) const { return grouped() ? rows(k).front() : 0; }

  // The values of a whole column that group k holds: the column itself for an ungrouped
  // plot, else a copy into `copy`; empty for an empty column.
  std::span<const double> values(std::span<const double> column, size_t k, std::vector<double>& copy) const {
    if (!grouped() || column.empty()) return column;
    copy.clear();
    for (uint64_t r : rows(k)) copy.push_back(r < column.size() ? column[r] : missing_value());
    return copy;
  }

 private:
  std::optional<size_t> column_;
  std::vector<uint64_t> rows_;
  std::vector<size_t> starts_;
};

// What a plot statement asks of the data rows of a table (`rows`: the rows the publication
// brought, before any computed column lengthened the table).
class PlotReader {
 public:
  PlotReader(const Statement& statement, const DynamicValues& dynamics, const Table& table, uint64_t rows,
             const TemplateNames& names)
      : statement_(statement), dynamics_(dynamics), table_(table), rows_(rows), names_(names) {}

  const Entry* entry(std::string_view name) const { return statement_.find(name); }

  // A variable role: the option NAME=, else (for `positional`) the first item standing alone;
  // an attribute variable stands for the column it draws from.
  std::optional<size_t> column(std::string_view role, bool positional = false) const {
    const Entry* found = entry(role);
    if (found == nullptr && positional) {
      for (const Entry& item : statement_.items)
        if (item.name.empty()) {
          found = &item;
          break;
        }
    }
    if (found == nullptr) return std::nullopt;
    return column_named(table_, names_.column_of(found->value.text));
  }

  // A role whose values must be numbers: none when it names a character column (the check
  // of the template's references has said so).
  std::optional<size_t> numeric_column(std::string_view role) const {
    const std::optional<size_t> found = column(role);
    return found && !is_text_type(table_.columns[*found].type) ? found : std::nullopt;
  }

  // The numbers of a column for every row, read in place when the table stores them all,
  // else copied into `copy`; empty without a numeric column.
  std::span<const double> numbers(std::optional<size_t> column, std::vector<double>& copy) const {
    if (column && !is_text_type(table_.columns[*column].type) &&
        table_.stored_numbers(*column).size() >= rows_)
      return table_.stored_numbers(*column).first(rows_);
    copy = numbers(column);
    return copy;
  }

  std::vector<double> numbers(std::optional<size_t> column) const {
    std::vector<double> values;
    if (!column || is_text_type(table_.columns[*column].type)) return values;
    values.reserve(rows_);
    for (uint64_t r = 0; r < rows_; ++r) values.push_back(table_.number(r, *column));
    return values;
  }

  // A number option, or a declared dynamic given a double value.
  std::optional<double> number(std::string_view name) const {
    const Entry* found = entry(name);
    return found ? number_of(found->value) : std::nullopt;
  }

  std::optional<double> number_of(const Value& value) const {
    // The missing value "." leaves the option at its default, as when it is not written.
    if (value.kind == ValueKind::Number)
      return value.is_missing() ? std::nullopt : std::optional(value.number);
    if (value.kind == ValueKind::Dynamic || value.kind == ValueKind::Name) {
      for (const auto& [dynamic, cell] : dynamics_)
        if (same_word(dynamic, value.text) && std::holds_alternative<double>(cell))
          return std::get<double>(cell);
    }
    return std::nullopt;
  }

  std::string word(std::string_view name) const {
    const Entry* found = entry(name);
    return found ? upper(found->value.text) : std::string();
  }

  bool has(std::string_view name) const { return entry(name) != nullptr; }

  // An option written as name(...) among the options, e.g. kernel(c=1).
  const Value* call(std::string_view name) const {
    for (const auto* list : {&statement_.options, &statement_.items})
      for (const Entry& e : *list)
        if ((e.value.kind == ValueKind::Call && same_word(e.value.text, name)) || same_word(e.name, name))
          return &e.value;
    return nullptr;
  }

 private:
  const Statement& statement_;
  const DynamicValues& dynamics_;
  const Table& table_;
  uint64_t rows_;
  const TemplateNames& names_;
};

HistogramScale scale_of(const std::string& word) {
  if (word == "COUNT") return HistogramScale::Count;
  if (word == "PROPORTION") return HistogramScale::Proportion;
  return HistogramScale::Percent;
}

struct HistogramSeen {
  HistogramScale scale = HistogramScale::Percent;
  double width = 1;
  double total = 0;
};

// Values near the ends of the double range are computed on scaled by a power of two (see
// range_scale_exponent) and the results scaled back.
std::vector<double> scaled(std::vector<double> values, int exponent) {
  if (exponent != 0)
    for (double& v : values) v = std::ldexp(v, exponent);
  return values;
}

bool all_missing(const std::vector<double>& values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isnan(v); });
}

bool any_infinite(const std::vector<double>& values) {
  return std::any_of(values.begin(), values.end(), [](double v) { return std::isinf(v); });
}

// A number as a warning shows it: as short as it reads back exactly.
std::string number_text(double value) {
  char text[32];
  const auto [end, error] = std::to_chars(std::begin(text), std::end(text), value);
  return error == std::errc() ? std::string(text, end) : std::string("?");
}

template <typename T>
void append(std::vector<T>& to, const std::vector<T>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

// The X= (or the variable standing alone), Y=, FREQ= and WEIGHT= values of a plot's rows or of
// one group of them: read in place where the table holds them all, else copied (the spans may
// point into `copies`).
struct PlotValues {
  PlotValues() = default;
  PlotValues(const PlotValues&) = delete;
  PlotValues& operator=(const PlotValues&) = delete;
  std::vector<double> copies[4];
  std::span<const double> x, y, frequencies, weights;
  RowWeights row_weights() const { return {frequencies, weights}; }
};

constexpr std::size_t kCurvePoints = 201;
constexpr int32_t kStatisticLength = 8;         // of a box plot's statistic column
constexpr double kMostHeatMapBins = 1'000'000;  // the renderer's limit
constexpr const char* kTooFar =
    "the values are too large or too close together for the results to be represented as numbers";

class Computer {
 public:
  Computer(const Template& tmpl, const TemplateNames& names, const DynamicValues& dynamics, Table& table)
      : tmpl_(tmpl), names_(names), dynamics_(dynamics), table_(table), rows_(table.row_count()) {}

  void walk(const Statements& statements, const DrawPlan& plan) {
    for (const Statement& statement : statements) {
      if (!plan.drawn(statement)) continue;
      compute(statement);
      walk(statement.children, plan);
    }
  }
  std::vector<std::string> added;

 private:
  void add(const ComputedTable& computed) {
    for (const ComputedColumn& column : computed.columns) add_numbers(column.name, column.values);
  }

  size_t add_numbers(const std::string& name, const std::vector<double>& values,
                     std::vector<std::pair<std::string, double>> properties = {}) {
    ColumnDescription description;
    description.name = name;
    description.label = name;
    description.properties = std::move(properties);
    const size_t index = table_.add_column(description, values.size());
    if (table_.row_count() < values.size()) table_.resize_rows(values.size());
    for (size_t r = 0; r < values.size(); ++r) table_.set_number(r, index, values[r]);
    added.push_back(name);
    return index;
  }

  void add_texts(const std::string& name, const std::vector<std::string>& values, int32_t length) {
    ColumnDescription description;
    description.name = name;
    description.label = name;
    description.type = kTypeText;
    description.length = length;
    const size_t index = table_.add_column(description, values.size());
    if (table_.row_count() < values.size()) table_.resize_rows(values.size());
    for (size_t r = 0; r < values.size(); ++r) table_.set_text(r, index, values[r]);
    added.push_back(name);
  }

  // A column of the values `source` holds in the rows given, of the source's type; missing
  // numbers without a source.
  void add_copies(const std::string& name, std::optional<size_t> source, const std::vector<uint64_t>& rows) {
    if (source && is_text_type(table_.columns[*source].type)) {
      std::vector<std::string> texts;
      texts.reserve(rows.size());
      for (uint64_t r : rows) texts.emplace_back(table_.text(r, *source));
      add_texts(name, texts, table_.columns[*source].length);
      return;
    }
    std::vector<double> numbers;
    numbers.reserve(rows.size());
    for (uint64_t r : rows) numbers.push_back(source ? table_.number(r, *source) : missing_value());
    add_numbers(name, numbers);
  }

  // The group column of a grouped plot: each computed row's group value.
  void add_group_column(std::string_view prefix, const std::string& name, const PlotGroups& groups,
                        const std::vector<uint64_t>& rows) {
    if (groups.grouped()) add_copies(computed_column_name(prefix, name, column_suffix::group), groups.column(), rows);
  }

  PlotGroups groups_of(const PlotReader& reader) const {
    const Entry* group = reader.entry("group");
    return PlotGroups(table_, rows_, group ? resolve_group(tmpl_, names_, table_, group->value) : GroupRole{});
  }

  void read_columns(const PlotReader& reader, PlotValues& columns, bool positional_x, bool with_y) {
    columns.x = reader.numbers(reader.column("x", positional_x), columns.copies[0]);
    if (with_y) columns.y = reader.numbers(reader.column("y"), columns.copies[1]);
    columns.frequencies = reader.numbers(reader.numeric_column("freq"), columns.copies[2]);
    columns.weights = reader.numbers(reader.numeric_column("weight"), columns.copies[3]);
  }
  static void group_values(const PlotValues& columns, const PlotGroups& groups, size_t k, PlotValues& v) {
    v.x = groups.values(columns.x, k, v.copies[0]);
    v.y = groups.values(columns.y, k, v.copies[1]);
    v.frequencies = groups.values(columns.frequencies, k, v.copies[2]);
    v.weights = groups.values(columns.weights, k, v.copies[3]);
  }

  // How a warning of group k of a plot begins: "in its group G=a, " (nothing ungrouped).
  std::string in_group(const PlotGroups& groups, size_t k) const {
    if (!groups.grouped()) return std::string();
    const ColumnDescription& column = table_.columns[*groups.column()];
    return "in its group " + column.name + "=" +
           formatted_cell(column, table_.cell(groups.first_row(k), *groups.column())) + ", ";
  }

  // One box per category (X=, in order of appearance; one box without it) and, within it,
  // per group (Group=, in the order of its attribute map, its sort or its appearance): the
  // rows MIN, Q1, MEDIAN, MEAN, Q3 and MAX of the response (Y=), weighted by FREQ= and WEIGHT=,
  // then one row per value beyond the whiskers, whose statistic is blank. Columns "_ST"
  // (statistic), "__X" (category), "_GP" (group, with a group only) and "__Y" (value).
  void box(const PlotReader& reader, const std::string& name) {
    const std::optional<size_t> response = reader.column("y");
    const std::optional<size_t> category = reader.column("x");
    if (!response || is_text_type(table_.columns[*response].type)) return;
    const Entry* group_entry = reader.entry("group");
    const GroupRole group =
        group_entry ? resolve_group(tmpl_, names_, table_, group_entry->value) : GroupRole{};
    const ClassLevels categories(table_, rows_, category),
        groups(table_, rows_, group.column, group.sorted, group.map_order);
    std::vector<size_t> group_rank(groups.count());
    for (size_t k = 0; k < groups.order().size(); ++k) group_rank[groups.order()[k]] = k;
    std::vector<double> frequency_copy, weight_copy;
    const std::span<const double> frequencies = reader.numbers(reader.numeric_column("freq"), frequency_copy);
    const std::span<const double> weights = reader.numbers(reader.numeric_column("weight"), weight_copy);
    struct Box {
      uint64_t first_row = 0;  // a row holding the box's category and group
      std::vector<double> values, frequencies, weights;
    };
    std::map<std::pair<size_t, size_t>, Box> boxes;  // by category level, then group rank
    for (uint64_t r = 0; r < rows_; ++r) {
      const double value = table_.number(r, *response);
      if (std::isnan(value)) continue;
      Box& b = boxes[{categories.level_of(r), group_rank[groups.level_of(r)]}];
      if (b.values.empty()) b.first_row = r;
      b.values.push_back(value);
      if (!frequencies.empty()) b.frequencies.push_back(r < frequencies.size() ? frequencies[r] : missing_value());
      if (!weights.empty()) b.weights.push_back(r < weights.size() ? weights[r] : missing_value());
    }
    std::vector<std::string> labels;
    std::vector<uint64_t> at;  // the row whose category and group each output row carries
    std::vector<double> y;
    auto row = [&](const Box& b, const char* label, double value) {
      labels.emplace_back(label);
      at.push_back(b.first_row);
      y.push_back(value);
    };
    for (const auto& [levels, b] : boxes) {
      const std::optional<BoxStatistics> s = box_statistics(b.values, RowWeights{b.frequencies, b.weights});
      if (!s) continue;
      row(b, "MIN", s->min);
      row(b, "Q1", s->q1);
      row(b, "MEDIAN", s->median);
      row(b, "MEAN", s->mean);
      row(b, "Q3", s->q3);
      row(b, "MAX", s->max);
      for (double v : s->outliers) row(b, "", v);
    }
    add_texts(computed_column_name(column_prefix::box, name, "_ST"), labels, kStatisticLength);
    add_copies(computed_column_name(column_prefix::box, name, column_suffix::x), category, at);
    if (group.column)
      add_copies(computed_column_name(column_prefix::box, name, column_suffix::group), group.column, at);
    add_numbers(computed_column_name(column_prefix::box, name, column_suffix::y), y);
  }

  // The outline of the confidence ellipse of the mean (Type=Mean) or the prediction
  // ellipse (otherwise) of the X= and Y= values, per group, at level 1 - Alpha= (0.05 by
  // default), on 201 points that close the curve. FREQ= counts each row as often as it says.
  void ellipse(const Statement& statement, const PlotReader& reader, const std::string& name) {
    const PlotGroups groups = groups_of(reader);
    PlotValues columns;
    read_columns(reader, columns, false, true);
    double alpha = reader.number("alpha").value_or(0.05);
    if (!(alpha > 0 && alpha < 1)) alpha = 0.05;
    const bool of_mean = reader.word("type") == "MEAN";
    std::vector<double> outline_x, outline_y;
    std::vector<uint64_t> at;
    for (size_t k = 0; k < groups.count(); ++k) {
      PlotValues v;
      group_values(columns, groups, k, v);
      const RowWeights weights = v.row_weights();
      // Frequency times weight of each pair, and N, the frequencies' sum.
      std::vector<double> x, y, g;
      double n = 0, total = 0;
      for (size_t i = 0; i < v.x.size() && i < v.y.size(); ++i) {
        double f = 1, w = 1;
        if (std::isnan(v.x[i]) || std::isnan(v.y[i]) || !weights.of_row(i, f, w)) continue;
        x.push_back(v.x[i]);
        y.push_back(v.y[i]);
        g.push_back(f * w);
        n += f;
        total += f * w;
      }
      double mx = 0, my = 0, sxx = 0, syy = 0, sxy = 0;
      for (size_t i = 0; i < x.size(); ++i) {
        mx += g[i] * x[i] / total;
        my += g[i] * y[i] / total;
      }
      for (size_t i = 0; i < x.size(); ++i) {
        sxx += g[i] * (x[i] - mx) * (x[i] - mx) / (n - 1);
        syy += g[i] * (y[i] - my) * (y[i] - my) / (n - 1);
        sxy += g[i] * (x[i] - mx) * (y[i] - my) / (n - 1);
      }
      // Cholesky factor of the covariance: [a 0; b c].
      const double a = std::sqrt(sxx);
      const double b = a > 0 ? sxy / a : 0;
      const double c = std::sqrt(std::max(syy - b * b, 0.0));
      if (n < 3 || !(total > 0) || !(a > 0) || !(c > 0) || !std::isfinite(sxx + syy + sxy)) {
        warn(statement, in_group(groups, k) + "it has no values: the data do not determine an ellipse");
        continue;
      }
      // F(2, n - 2) quantile in closed form; the mean's ellipse is sqrt(n + 1) times smaller.
      const double m = n - 2;
      const double f = m / 2 * (std::pow(alpha, -2 / m) - 1);
      const double radius = std::sqrt(2 * (n - 1) / (n * m) * f * (of_mean ? 1 : n + 1));
      for (size_t i = 0; i < kCurvePoints; ++i) {
        const double t = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(kCurvePoints - 1);
        outline_x.push_back(mx + radius * a * std::cos(t));
        outline_y.push_back(my + radius * (b * std::cos(t) + c * std::sin(t)));
        at.push_back(groups.first_row(k));
      }
    }
    add_numbers(computed_column_name(column_prefix::ellipse, name, column_suffix::x), outline_x);
    add_numbers(computed_column_name(column_prefix::ellipse, name, column_suffix::y), outline_y);
    add_group_column(column_prefix::ellipse, name, groups, at);
  }

  // The axis's bins: the size given (bins on its multiples), else the host's rule.
  static BinSpec heat_bins(std::optional<double> size, double count, double lo, double hi) {
    if (size && *size > 0) {
      BinSpec bins;
      bins.width = *size;
      const double origin = std::floor(lo / *size) * *size;
      bins.start = origin + *size / 2;
      bins.count = static_cast<int64_t>(std::floor((hi - origin) / *size)) + 1;
      return bins;
    }
    return automatic_bins(count, lo, hi);
  }

  // Counts of the X= and Y= values in rectangular bins (xbinsize= and ybinsize= when
  // given), one row per bin that holds a value: "__X" and "__Y" the bin's midpoints, "_CR"
  // its count (frequency times weight), which carries the two bin widths as "XBIN_INCREMENT"
  // and "YBIN_INCREMENT".
  void heat_map(const Statement& statement, const PlotReader& reader, const std::string& name) {
    PlotValues columns;
    read_columns(reader, columns, false, true);
    const RowWeights weights{columns.frequencies, columns.weights};
    struct Point {
      double x, y, weight;
    };
    std::vector<Point> points;
    for (size_t i = 0; i < columns.x.size() && i < columns.y.size(); ++i) {
      double f = 1, w = 1;
      if (!std::isnan(columns.x[i]) && !std::isnan(columns.y[i]) && weights.of_row(i, f, w))
        points.push_back({columns.x[i], columns.y[i], f * w});
    }
    std::vector<double> mid_x, mid_y, counts;
    BinSpec bx, by;
    if (!points.empty()) {
      double x_lo = points[0].x, x_hi = x_lo, y_lo = points[0].y, y_hi = y_lo;
      for (const Point& p : points) {
        x_lo = std::min(x_lo, p.x);
        x_hi = std::max(x_hi, p.x);
        y_lo = std::min(y_lo, p.y);
        y_hi = std::max(y_hi, p.y);
      }
      const double n = static_cast<double>(points.size());
      bx = heat_bins(reader.number("xbinsize"), n, x_lo, x_hi);
      by = heat_bins(reader.number("ybinsize"), n, y_lo, y_hi);
      if (bx.count < 1 || by.count < 1 || !(bx.width > 0) || !(by.width > 0) ||
          static_cast<double>(bx.count) * static_cast<double>(by.count) > kMostHeatMapBins) {
        warn(statement, "no heat map is drawn: the bins cannot hold the values");
      } else {
        std::map<std::pair<int64_t, int64_t>, double> cells;
        auto index = [](const BinSpec& bins, double v) {
          const double at = std::floor((v - (bins.start - bins.width / 2)) / bins.width);
          return std::clamp<int64_t>(static_cast<int64_t>(at), 0, bins.count - 1);
        };
        for (const Point& p : points) cells[{index(bx, p.x), index(by, p.y)}] += p.weight;
        for (const auto& [at, count] : cells) {
          mid_x.push_back(bx.start + static_cast<double>(at.first) * bx.width);
          mid_y.push_back(by.start + static_cast<double>(at.second) * by.width);
          counts.push_back(count);
        }
      }
    }
    add_numbers(computed_column_name(column_prefix::heat_map, name, column_suffix::x), mid_x);
    add_numbers(computed_column_name(column_prefix::heat_map, name, column_suffix::y), mid_y);
    std::vector<std::pair<std::string, double>> increments;
    if (!counts.empty()) increments = {{"XBIN_INCREMENT", bx.width}, {"YBIN_INCREMENT", by.width}};
    add_numbers(computed_column_name(column_prefix::heat_map, name, "_CR"), counts, std::move(increments));
  }

  void warn(const Statement& statement, const std::string& why) const {
    issue(kMessageComputeWarning, {names_.subject(statement), reading_place_suffix(), why});
  }

  // A whole-number option cut to an integer; a value outside `range` is held at its nearest end,
  // with a warning.
  int whole_option(const Statement& statement, const PlotReader& reader, std::string_view option, int fallback,
                   std::pair<int, int> range) const {
    const std::optional<double> given = reader.number(option);
    if (!given || std::isnan(*given)) return fallback;
    const double cut = std::trunc(*given);
    const int held = cut < range.first    ? range.first
                     : cut > range.second ? range.second
                                          : static_cast<int>(cut);
    if (held != cut)
      warn(statement,
           std::string(option) + "=" + number_text(*given) + " is outside " + std::to_string(range.first) +
               " to " + std::to_string(range.second) + "; " + std::to_string(held) + " is used");
    return held;
  }

  // A curve whose values cannot be computed still gets its rows: the curve's x grid where it
  // can be represented, every other value missing.
  static FitCurve missing_curve(std::vector<double> x, bool limits_of_mean, bool limits_of_observations) {
    if (any_infinite(x)) x.assign(x.size(), missing_value());
    const std::vector<double> missing(x.size(), missing_value());
    FitCurve curve;
    curve.x = std::move(x);
    curve.y = missing;
    if (limits_of_mean) curve.clm_lower = curve.clm_upper = missing;
    if (limits_of_observations) curve.cli_lower = curve.cli_upper = missing;
    return curve;
  }

  // The curves of a plot's groups one after another, as one table.
  struct Curves {
    FitCurve all;
    std::vector<uint64_t> rows;  // the row holding each point's group value
    void add(const FitCurve& curve, uint64_t row) {
      append(all.x, curve.x);
      append(all.y, curve.y);
      append(all.clm_lower, curve.clm_lower);
      append(all.clm_upper, curve.clm_upper);
      append(all.cli_lower, curve.cli_lower);
      append(all.cli_upper, curve.cli_upper);
      rows.insert(rows.end(), curve.x.size(), row);
    }
  };

  void compute(const Statement& statement) {
    PlotReader reader(statement, dynamics_, table_, rows_, names_);
    const bool is_histogram = statement.is("Histogram");
    const bool is_density = statement.is("DensityPlot");
    const bool is_fit =
        statement.is("RegressionPlot") || statement.is("LoessPlot") || statement.is("PBSplinePlot");
    const bool is_box = statement.is("BoxPlot");
    const bool is_ellipse = statement.is("Ellipse");
    const bool is_heat_map = statement.is("HeatMap");
    if (!is_histogram && !is_density && !is_fit && !is_box && !is_ellipse && !is_heat_map) return;
    const std::string name = names_.plot_name(statement);
    // No failure of a computation may leave the renderer: the plot gets no values.
    try {
      if (is_histogram) return histogram(statement, reader, name);
      if (is_density) return density(statement, reader, name);
      if (is_box) return box(reader, name);
      if (is_ellipse) return ellipse(statement, reader, name);
      if (is_heat_map) return heat_map(statement, reader, name);
      return fit(statement, reader, name);
    } catch (const std::exception& error) {
      warn(statement, std::string("its values cannot be computed (") + error.what() + ")");
    }
  }

  // Bins of the values weighted by FREQ= and WEIGHT=; per group, the bins that all the plot's
  // values give, each group's heights on its own total.
  void histogram(const Statement& statement, const PlotReader& reader, const std::string& name) {
    const PlotGroups groups = groups_of(reader);
    PlotValues columns;
    read_columns(reader, columns, true, false);
    BinRequest request;
    if (auto n = reader.number("nbins"); n && *n >= 1)
      request.count = static_cast<int64_t>(std::min(*n, 9.0e18));
    if (auto start = reader.number("binstart")) request.start = *start;
    if (auto width = reader.number("binwidth"); width && *width > 0) request.width = *width;
    HistogramScale scale = scale_of(reader.word("scale"));
    const Histogram whole =
        compute_histogram(columns.x, columns.row_weights(), request, scale);
    if (!whole.problem.empty()) warn(statement, "no histogram is drawn: " + whole.problem);
    if (!histogram_ && whole.problem.empty()) histogram_ = HistogramSeen{scale, whole.bins.width, whole.total};
    if (!groups.grouped() || !whole.problem.empty()) {
      add(histogram_table(name, whole));
      add_group_column(column_prefix::histogram, name, groups, {});
      return;
    }
    BinRequest shared = request;
    shared.count = whole.bins.count;
    shared.start = whole.bins.start;
    shared.width = whole.bins.width;
    Histogram all;
    std::vector<uint64_t> rows;
    for (size_t k = 0; k < groups.count(); ++k) {
      PlotValues v;
      group_values(columns, groups, k, v);
      const Histogram part = compute_histogram(v.x, v.row_weights(), shared, scale);
      if (!part.problem.empty()) warn(statement, in_group(groups, k) + "no histogram is drawn: " + part.problem);
      append(all.midpoints, part.midpoints);
      append(all.heights, part.heights);
      append(all.counts, part.counts);
      rows.insert(rows.end(), part.midpoints.size(), groups.first_row(k));
    }
    add(histogram_table(name, all));
    add_group_column(column_prefix::histogram, name, groups, rows);
  }

  void density(const Statement& statement, const PlotReader& reader, const std::string& name) {
    const PlotGroups groups = groups_of(reader);
    PlotValues columns;
    read_columns(reader, columns, true, false);
    std::string_view prefix = reader.call("kernel") != nullptr ? column_prefix::kernel : column_prefix::normal;
    Curves curves;
    for (size_t k = 0; k < groups.count(); ++k) {
      PlotValues v;
      group_values(columns, groups, k, v);
      std::optional<FitCurve> curve = density_curve(statement, reader, v, in_group(groups, k), groups.grouped());
      if (curve) curves.add(*curve, groups.first_row(k));
    }
    if (curves.all.x.empty()) return;  // no values to draw a curve of
    add(curve_table(prefix, name, curves.all.x, curves.all.y));
    add_group_column(prefix, name, groups, curves.rows);
  }

  // The density curve of one group's values; none without values.
  std::optional<FitCurve> density_curve(const Statement& statement, const PlotReader& reader, const PlotValues& v,
                                        const std::string& in_group, bool grouped) {
    const RowWeights row_weights = v.row_weights();
    // The values the weights keep, with their frequencies and weights.
    std::vector<double> present, frequencies, weights;
    double total = 0;
    for (size_t i = 0; i < v.x.size(); ++i) {
      double f = 1, w = 1;
      if (std::isnan(v.x[i]) || !row_weights.of_row(i, f, w)) continue;
      present.push_back(v.x[i]);
      if (!v.frequencies.empty()) frequencies.push_back(f);
      if (!v.weights.empty()) weights.push_back(w);
      total += f * w;
    }
    if (present.empty()) return std::nullopt;
    const RowWeights kept{frequencies, weights};
    const int exponent = range_scale_exponent(largest_magnitude(present));
    const std::vector<double> values = scaled(std::move(present), exponent);
    auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    const std::vector<double> grid = grid_points(*lo, *hi, kCurvePoints);
    const std::vector<double> x = scaled(grid, -exponent);
    // The density of the scaled values, times 2^exponent, is that of the values.
    double factor = std::ldexp(1.0, exponent);
    if (reader.has("scale")) {
      BinSpec bins = automatic_bins(static_cast<double>(values.size()), *lo, *hi);
      factor = density_scale(scale_of(reader.word("scale")), total, bins.width);
    } else if (histogram_) {
      // A group's curve stands on its own share of the histogram's count.
      factor = density_scale(histogram_->scale, grouped ? total : histogram_->total,
                             std::ldexp(histogram_->width, exponent));
    }
    std::vector<double> y;
    if (!(total > 0)) {
      warn(statement, in_group + "its values are missing: every value has the weight 0");
      return missing_curve(x, false, false);
    }
    if (reader.call("kernel") != nullptr) {
      y = kernel_density(values, grid, silverman_bandwidth(values, kept), factor, kept);
    } else if (std::optional<NormalParameters> parameters = estimate_normal(values, kept)) {
      if (const Value* normal = reader.call("normal")) {
        for (const Entry& e : normal->entries) {
          std::optional<double> given = reader.number_of(e.value);
          if (!given) continue;
          if (same_word(e.name, "mu")) parameters->mean = std::ldexp(*given, exponent);
          if (same_word(e.name, "sigma") && *given > 0) parameters->std_dev = std::ldexp(*given, exponent);
        }
      }
      y = normal_density(grid, *parameters, factor);
    } else {
      warn(statement, in_group + "its values are missing: a single value has no spread");
      return missing_curve(x, false, false);
    }
    if (any_infinite(x) || any_infinite(y) || !std::isfinite(factor)) {
      warn(statement, in_group + "its values are missing: " + kTooFar);
      return missing_curve(x, false, false);
    }
    if (all_missing(y)) warn(statement, in_group + "its values are missing: the values do not vary");
    FitCurve curve;
    curve.x = x;
    curve.y = std::move(y);
    return curve;
  }

  void fit(const Statement& statement, const PlotReader& reader, const std::string& name) {
    const PlotGroups groups = groups_of(reader);
    PlotValues columns;
    read_columns(reader, columns, false, true);
    if (columns.x.empty() || columns.x.size() != columns.y.size()) return;
    FitOptions options;
    options.clm = reader.has("clm");
    options.cli = reader.has("cli");
    if (auto alpha = reader.number("alpha"); alpha && *alpha > 0 && *alpha < 1) options.alpha = *alpha;
    std::string_view prefix;
    int degree = 1;
    LoessOptions loess;
    PbsplineOptions spline;
    if (statement.is("RegressionPlot")) {
      prefix = column_prefix::regression;
      degree = whole_option(statement, reader, "Degree", 1, {1, kMostPolynomialDegree});
    } else if (statement.is("LoessPlot")) {
      prefix = column_prefix::loess;
      loess.fit = options;
      if (auto span = reader.number("smooth"); span && *span > 0) loess.span = *span;
      loess.degree = whole_option(statement, reader, "Degree", loess.degree, {1, 2});
      loess.reweight = whole_option(statement, reader, "Reweight", loess.reweight, {0, kMostLoessReweights});
    } else {
      prefix = column_prefix::pbspline;
      spline.fit = options;
      if (auto lambda = reader.number("smooth"); lambda && *lambda >= 0) spline.lambda = *lambda;
      spline.interior_knots = whole_option(statement, reader, "NKnots", spline.interior_knots, {0, 1000});
      spline.degree = whole_option(statement, reader, "Degree", spline.degree, {0, kMostPolynomialDegree});
    }
    Curves curves;
    for (size_t k = 0; k < groups.count(); ++k) {
      PlotValues v;
      group_values(columns, groups, k, v);
      const std::string in = in_group(groups, k);
      // A fit of y on x is the same curve when either is scaled: fit the scaled values.
      const int x_exponent = range_scale_exponent(largest_magnitude(v.x));
      const int y_exponent = range_scale_exponent(largest_magnitude(v.y));
      const std::vector<double> x = scaled({v.x.begin(), v.x.end()}, x_exponent);
      const std::vector<double> y = scaled({v.y.begin(), v.y.end()}, y_exponent);
      FitCurve curve;
      if (prefix == column_prefix::regression) {
        curve = regression_curve(x, y, degree, options, v.row_weights());
        if (!curve.y.empty() && curve.fitted_degree < degree)
          warn(statement, in + "its distinct X values determine a polynomial of degree " +
                              std::to_string(curve.fitted_degree) + " at most; that polynomial is drawn instead of one of degree " +
                              std::to_string(degree));
      } else if (prefix == column_prefix::loess) {
        curve = loess_curve(x, y, loess, v.row_weights());
      } else {
        curve = pbspline_curve(x, y, spline, v.row_weights());
      }
      curve.x = scaled(std::move(curve.x), -x_exponent);
      for (auto* values : {&curve.y, &curve.clm_lower, &curve.clm_upper, &curve.cli_lower, &curve.cli_upper})
        *values = scaled(std::move(*values), -y_exponent);
      if (any_infinite(curve.x) || any_infinite(curve.y)) {
        warn(statement, in + "its values are missing: " + kTooFar);
        curves.add(missing_curve(curve.x, options.clm, options.cli), groups.first_row(k));
        continue;
      }
      // A limit that its scale puts beyond the double range is missing; the curve stays.
      for (auto* values : {&curve.clm_lower, &curve.clm_upper, &curve.cli_lower, &curve.cli_upper}) {
        for (double& value : *values) {
          if (!std::isinf(value)) continue;
          value = missing_value();
          curve.limits_problem = kLimitsOutOfRangeProblem;
        }
      }
      if (all_missing(curve.y)) {
        warn(statement, in + "it has no values: the data do not determine the curve");
      } else if (!curve.limits_problem.empty()) {
        warn(statement, in + curve.limits_problem);
      }
      if (!all_missing(curve.y) && !curve.choice_note.empty()) warn(statement, in + curve.choice_note);
      curves.add(curve, groups.first_row(k));
    }
    add(fit_table(prefix, name, curves.all));
    add_group_column(prefix, name, groups, curves.rows);
  }

  const Template& tmpl_;
  const TemplateNames& names_;
  const DynamicValues& dynamics_;
  Table& table_;
  const uint64_t rows_;  // the data rows: computed columns may make the table longer
  std::optional<HistogramSeen> histogram_;
};

}  // namespace

std::vector<std::string> add_computed_columns(const Template& tmpl, const DynamicValues& dynamics,
                                              Table& table, const DrawPlan& plan) {
  const TemplateNames names(tmpl);
  Computer computer(tmpl, names, dynamics, table);
  computer.walk(tmpl.graph.children, plan);
  return computer.added;
}

}  // namespace emu::render
