#include "render/computed_plots.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iterator>
#include <map>
#include <numbers>
#include <optional>
#include <string>

#include "compiler/template_compiler.h"
#include "emu/stats/computed.h"
#include "emu/stats/missing.h"
#include "render/arguments.h"
#include "render/render_internal.h"
#include "render/template_names.h"

namespace emu::render {
namespace {

class PlotReader {
 public:
  PlotReader(const Statement& statement, const DynamicValues& dynamics, const Table& table,
             const TemplateNames& names)
      : statement_(statement), dynamics_(dynamics), table_(table), names_(names) {}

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
    const std::string name = names_.column_of(found->value.text);
    for (size_t c = 0; c < table_.columns.size(); ++c)
      if (same_word(table_.columns[c].name, name)) return c;
    return std::nullopt;
  }

  // The numbers of a column for every row, read in place when the table stores them all,
  // else copied into `copy`; empty without a numeric column.
  std::span<const double> numbers(std::optional<size_t> column, std::vector<double>& copy) const {
    if (column && !is_text_type(table_.columns[*column].type) &&
        table_.stored_numbers(*column).size() == table_.row_count())
      return table_.stored_numbers(*column);
    copy = numbers(column);
    return copy;
  }

  std::vector<double> numbers(std::optional<size_t> column) const {
    std::vector<double> values;
    if (!column || is_text_type(table_.columns[*column].type)) return values;
    values.reserve(table_.row_count());
    for (uint64_t r = 0; r < table_.row_count(); ++r) values.push_back(table_.number(r, *column));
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

constexpr std::size_t kCurvePoints = 201;
constexpr int32_t kStatisticLength = 8;         // of a box plot's statistic column
constexpr double kMostHeatMapBins = 1'000'000;  // the renderer's limit
constexpr const char* kTooFar =
    "the values are too large or too close together for the results to be represented as numbers";

class Computer {
 public:
  Computer(const TemplateNames& names, const DynamicValues& dynamics, Table& table)
      : names_(names), dynamics_(dynamics), table_(table) {}

  void walk(const std::vector<Statement>& statements, const DrawPlan& plan) {
    for (const Statement& statement : statements) {
      if (!plan.drawn(statement)) continue;
      compute(statement);
      walk(statement.children, plan);
    }
  }
  std::vector<std::string> added;

 private:
  void add(const ComputedTable& computed) {
    for (const ComputedColumn& column : computed.columns) {
      ColumnDescription description;
      description.name = column.name;
      description.label = column.name;
      size_t index = table_.add_column(description, column.values.size());
      if (table_.row_count() < column.values.size()) table_.resize_rows(column.values.size());
      for (size_t r = 0; r < column.values.size(); ++r) table_.set_number(r, index, column.values[r]);
      added.push_back(column.name);
    }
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

  // One box per category (X=, in order of appearance; one box without it) and, within it,
  // per group (Group=, in order of first appearance): the rows MIN, Q1, MEDIAN, MEAN, Q3 and
  // MAX of the response (Y=), then one row per value beyond the whiskers, whose statistic is
  // blank. Columns "_ST" (statistic), "__X" (category), "_GP" (group, with a group only) and
  // "__Y" (value).
  void box(const PlotReader& reader, const std::string& name) {
    const std::optional<size_t> response = reader.column("y");
    const std::optional<size_t> category = reader.column("x");
    const std::optional<size_t> group = reader.column("group");
    if (!response || is_text_type(table_.columns[*response].type)) return;
    const ClassLevels categories(table_, category), groups(table_, group);
    struct Box {
      uint64_t first_row = 0;  // a row holding the box's category and group
      std::vector<double> values;
    };
    std::map<std::pair<size_t, size_t>, Box> boxes;  // by category level, then group level
    const uint64_t rows = table_.row_count();
    for (uint64_t r = 0; r < rows; ++r) {
      const double value = table_.number(r, *response);
      if (std::isnan(value)) continue;
      Box& b = boxes[{categories.level_of(r), groups.level_of(r)}];
      if (b.values.empty()) b.first_row = r;
      b.values.push_back(value);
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
      const std::optional<BoxStatistics> s = box_statistics(b.values);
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
    if (group) add_copies(computed_column_name(column_prefix::box, name, "_GP"), group, at);
    add_numbers(computed_column_name(column_prefix::box, name, column_suffix::y), y);
  }

  // The levels of a class column, numbered in order of first appearance (all rows one
  // level without a column); texts compare as stored, missing numbers form one level.
  class ClassLevels {
   public:
    ClassLevels(const Table& table, std::optional<size_t> column) {
      if (!column) return;
      const bool text = is_text_type(table.columns[*column].type);
      std::map<std::string, size_t, std::less<>> texts;
      std::map<double, size_t> numbers;
      std::optional<size_t> missing;
      levels_.reserve(table.row_count());
      for (uint64_t r = 0; r < table.row_count(); ++r) {
        const size_t next = texts.size() + numbers.size() + (missing ? 1 : 0);
        if (text) {
          levels_.push_back(texts.try_emplace(std::string(table.text(r, *column)), next).first->second);
        } else if (const double v = table.number(r, *column); std::isnan(v)) {
          if (!missing) missing = next;
          levels_.push_back(*missing);
        } else {
          levels_.push_back(numbers.try_emplace(v, next).first->second);
        }
      }
    }
    size_t level_of(uint64_t row) const { return levels_.empty() ? 0 : levels_[row]; }

   private:
    std::vector<size_t> levels_;
  };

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

  // The outline of the confidence ellipse of the mean (Type=Mean) or the prediction
  // ellipse (otherwise) of the X= and Y= values, at level 1 - Alpha= (0.05 by default), on
  // 201 points that close the curve.
  void ellipse(const Statement& statement, const PlotReader& reader, const std::string& name) {
    const std::vector<double> xs = reader.numbers(reader.column("x"));
    const std::vector<double> ys = reader.numbers(reader.column("y"));
    std::vector<double> x, y;
    for (size_t i = 0; i < xs.size() && i < ys.size(); ++i)
      if (!std::isnan(xs[i]) && !std::isnan(ys[i])) {
        x.push_back(xs[i]);
        y.push_back(ys[i]);
      }
    const std::string x_name = computed_column_name(column_prefix::ellipse, name, column_suffix::x);
    const std::string y_name = computed_column_name(column_prefix::ellipse, name, column_suffix::y);
    const double n = static_cast<double>(x.size());
    double alpha = reader.number("alpha").value_or(0.05);
    if (!(alpha > 0 && alpha < 1)) alpha = 0.05;
    double mx = 0, my = 0, sxx = 0, syy = 0, sxy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
      mx += x[i] / n;
      my += y[i] / n;
    }
    for (size_t i = 0; i < x.size(); ++i) {
      sxx += (x[i] - mx) * (x[i] - mx) / (n - 1);
      syy += (y[i] - my) * (y[i] - my) / (n - 1);
      sxy += (x[i] - mx) * (y[i] - my) / (n - 1);
    }
    // Cholesky factor of the covariance: [a 0; b c].
    const double a = std::sqrt(sxx);
    const double b = a > 0 ? sxy / a : 0;
    const double c = std::sqrt(std::max(syy - b * b, 0.0));
    if (x.size() < 3 || !(a > 0) || !(c > 0) || !std::isfinite(sxx + syy + sxy)) {
      warn(statement, "it has no values: the data do not determine an ellipse");
      add_numbers(x_name, {});
      add_numbers(y_name, {});
      return;
    }
    // F(2, n - 2) quantile in closed form; the mean's ellipse is sqrt(n + 1) times smaller.
    const double m = n - 2;
    const double f = m / 2 * (std::pow(alpha, -2 / m) - 1);
    const bool of_mean = reader.word("type") == "MEAN";
    const double radius = std::sqrt(2 * (n - 1) / (n * m) * f * (of_mean ? 1 : n + 1));
    std::vector<double> outline_x(kCurvePoints), outline_y(kCurvePoints);
    for (size_t i = 0; i < kCurvePoints; ++i) {
      const double t = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(kCurvePoints - 1);
      outline_x[i] = mx + radius * a * std::cos(t);
      outline_y[i] = my + radius * (b * std::cos(t) + c * std::sin(t));
    }
    add_numbers(x_name, outline_x);
    add_numbers(y_name, outline_y);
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
  // its count, which carries the two bin widths as "XBIN_INCREMENT" and "YBIN_INCREMENT".
  void heat_map(const Statement& statement, const PlotReader& reader, const std::string& name) {
    const std::vector<double> xs = reader.numbers(reader.column("x"));
    const std::vector<double> ys = reader.numbers(reader.column("y"));
    std::vector<std::pair<double, double>> points;
    for (size_t i = 0; i < xs.size() && i < ys.size(); ++i)
      if (!std::isnan(xs[i]) && !std::isnan(ys[i])) points.emplace_back(xs[i], ys[i]);
    std::vector<double> mid_x, mid_y, counts;
    BinSpec bx, by;
    if (!points.empty()) {
      double x_lo = points[0].first, x_hi = x_lo, y_lo = points[0].second, y_hi = y_lo;
      for (const auto& [px, py] : points) {
        x_lo = std::min(x_lo, px);
        x_hi = std::max(x_hi, px);
        y_lo = std::min(y_lo, py);
        y_hi = std::max(y_hi, py);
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
        for (const auto& [px, py] : points) cells[{index(bx, px), index(by, py)}] += 1;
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

  // A plot whose values cannot be computed still gets its columns: the curve's x grid
  // where it can be represented, every other value missing.
  void add_missing_curve(std::string_view prefix, const std::string& name, std::vector<double> x,
                         bool limits_of_mean, bool limits_of_observations) {
    if (any_infinite(x)) x.assign(x.size(), missing_value());
    const std::vector<double> missing(x.size(), missing_value());
    FitCurve curve;
    curve.x = x;
    curve.y = missing;
    if (limits_of_mean) curve.clm_lower = curve.clm_upper = missing;
    if (limits_of_observations) curve.cli_lower = curve.cli_upper = missing;
    add(fit_table(prefix, name, curve));
  }

  void compute(const Statement& statement) {
    PlotReader reader(statement, dynamics_, table_, names_);
    const bool is_histogram = statement.is("Histogram");
    const bool is_density = statement.is("DensityPlot");
    const bool is_fit =
        statement.is("RegressionPlot") || statement.is("LoessPlot") || statement.is("PBSplinePlot");
    const bool is_box = statement.is("BoxPlot");
    const bool is_ellipse = statement.is("Ellipse");
    const bool is_heat_map = statement.is("HeatMap");
    if (!is_histogram && !is_density && !is_fit && !is_box && !is_ellipse && !is_heat_map) return;
    const std::string& name = names_.plot_name(statement);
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

  void histogram(const Statement& statement, const PlotReader& reader, const std::string& name) {
    std::vector<double> value_copy, frequency_copy;
    const std::span<const double> values = reader.numbers(reader.column("x", true), value_copy);
    const std::span<const double> frequencies = reader.numbers(reader.column("freq"), frequency_copy);
    BinRequest request;
    if (auto n = reader.number("nbins"); n && *n >= 1)
      request.count = static_cast<int64_t>(std::min(*n, 9.0e18));
    if (auto start = reader.number("binstart")) request.start = *start;
    if (auto width = reader.number("binwidth"); width && *width > 0) request.width = *width;
    HistogramScale scale = scale_of(reader.word("scale"));
    Histogram result = compute_histogram(values, frequencies, request, scale);
    if (!result.problem.empty()) warn(statement, "no histogram is drawn: " + result.problem);
    if (!histogram_ && result.problem.empty())
      histogram_ = HistogramSeen{scale, result.bins.width, result.total};
    add(histogram_table(name, result));
  }

  void density(const Statement& statement, const PlotReader& reader, const std::string& name) {
    std::vector<double> copy;
    const std::span<const double> column = reader.numbers(reader.column("x", true), copy);
    std::vector<double> present;
    present.reserve(static_cast<size_t>(
        std::count_if(column.begin(), column.end(), [](double v) { return !std::isnan(v); })));
    for (double v : column)
      if (!std::isnan(v)) present.push_back(v);
    std::vector<double>().swap(copy);
    if (present.empty()) return;
    const int exponent = range_scale_exponent(largest_magnitude(present));
    const std::vector<double> values = scaled(std::move(present), exponent);
    auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    const std::vector<double> grid = grid_points(*lo, *hi, kCurvePoints);
    const std::vector<double> x = scaled(grid, -exponent);
    // The density of the scaled values, times 2^exponent, is that of the values.
    double factor = std::ldexp(1.0, exponent);
    if (reader.has("scale")) {
      BinSpec bins = automatic_bins(static_cast<double>(values.size()), *lo, *hi);
      factor = density_scale(scale_of(reader.word("scale")), static_cast<double>(values.size()), bins.width);
    } else if (histogram_) {
      factor = density_scale(histogram_->scale, histogram_->total, std::ldexp(histogram_->width, exponent));
    }
    std::string_view prefix = column_prefix::normal;
    std::vector<double> y;
    if (reader.call("kernel") != nullptr) {
      prefix = column_prefix::kernel;
      y = kernel_density(values, grid, silverman_bandwidth(values), factor);
    } else if (std::optional<NormalParameters> parameters = estimate_normal(values)) {
      if (const Value* normal = reader.call("normal")) {
        for (const Entry& e : normal->entries) {
          std::optional<double> v = reader.number_of(e.value);
          if (!v) continue;
          if (same_word(e.name, "mu")) parameters->mean = std::ldexp(*v, exponent);
          if (same_word(e.name, "sigma") && *v > 0) parameters->std_dev = std::ldexp(*v, exponent);
        }
      }
      y = normal_density(grid, *parameters, factor);
    } else {
      warn(statement, "its values are missing: a single value has no spread");
      return add_missing_curve(prefix, name, x, false, false);
    }
    if (any_infinite(x) || any_infinite(y) || !std::isfinite(factor)) {
      warn(statement, std::string("its values are missing: ") + kTooFar);
      return add_missing_curve(prefix, name, x, false, false);
    }
    if (all_missing(y)) warn(statement, "its values are missing: the values do not vary");
    add(curve_table(prefix, name, x, y));
  }

  void fit(const Statement& statement, const PlotReader& reader, const std::string& name) {
    std::vector<double> x = reader.numbers(reader.column("x"));
    std::vector<double> y = reader.numbers(reader.column("y"));
    if (x.empty() || x.size() != y.size()) return;
    FitOptions options;
    options.clm = reader.has("clm");
    options.cli = reader.has("cli");
    if (auto alpha = reader.number("alpha"); alpha && *alpha > 0 && *alpha < 1) options.alpha = *alpha;
    // A fit of y on x is the same curve when either is scaled: fit the scaled values.
    const int x_exponent = range_scale_exponent(largest_magnitude(x));
    const int y_exponent = range_scale_exponent(largest_magnitude(y));
    x = scaled(std::move(x), x_exponent);
    y = scaled(std::move(y), y_exponent);
    std::string_view prefix;
    FitCurve curve;
    if (statement.is("RegressionPlot")) {
      prefix = column_prefix::regression;
      const int degree = whole_option(statement, reader, "Degree", 1, {1, kMostPolynomialDegree});
      curve = regression_curve(x, y, degree, options);
      if (!curve.y.empty() && curve.fitted_degree < degree)
        warn(statement,
             "its distinct X values determine a polynomial of degree " + std::to_string(curve.fitted_degree) +
                 " at most; that polynomial is drawn instead of one of degree " + std::to_string(degree));
    } else if (statement.is("LoessPlot")) {
      prefix = column_prefix::loess;
      LoessOptions loess;
      loess.fit = options;
      if (auto span = reader.number("smooth"); span && *span > 0) loess.span = *span;
      curve = loess_curve(x, y, loess);
    } else {
      prefix = column_prefix::pbspline;
      PbsplineOptions spline;
      spline.fit = options;
      if (auto lambda = reader.number("smooth"); lambda && *lambda >= 0) spline.lambda = *lambda;
      spline.interior_knots = whole_option(statement, reader, "NKnots", spline.interior_knots, {0, 1000});
      spline.degree = whole_option(statement, reader, "Degree", spline.degree, {0, kMostPolynomialDegree});
      curve = pbspline_curve(x, y, spline);
    }
    curve.x = scaled(std::move(curve.x), -x_exponent);
    for (auto* values : {&curve.y, &curve.clm_lower, &curve.clm_upper, &curve.cli_lower, &curve.cli_upper})
      *values = scaled(std::move(*values), -y_exponent);
    if (any_infinite(curve.x) || any_infinite(curve.y)) {
      warn(statement, std::string("its values are missing: ") + kTooFar);
      return add_missing_curve(prefix, name, curve.x, options.clm, options.cli);
    }
    // A limit that its scale puts beyond the double range is missing; the curve stays.
    for (auto* values : {&curve.clm_lower, &curve.clm_upper, &curve.cli_lower, &curve.cli_upper}) {
      for (double& v : *values) {
        if (!std::isinf(v)) continue;
        v = missing_value();
        curve.limits_problem = kLimitsOutOfRangeProblem;
      }
    }
    if (all_missing(curve.y)) {
      warn(statement, "it has no values: the data do not determine the curve");
    } else if (!curve.limits_problem.empty()) {
      warn(statement, curve.limits_problem);
    }
    add(fit_table(prefix, name, curve));
  }

  const TemplateNames& names_;
  const DynamicValues& dynamics_;
  Table& table_;
  std::optional<HistogramSeen> histogram_;
};

}  // namespace

std::vector<std::string> add_computed_columns(const Template& tmpl, const DynamicValues& dynamics,
                                              Table& table, const DrawPlan& plan) {
  const TemplateNames names(tmpl);
  Computer computer(names, dynamics, table);
  computer.walk(tmpl.graph.children, plan);
  return computer.added;
}

}  // namespace emu::render
