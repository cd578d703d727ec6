#include "render/computed_plots.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>

#include "compiler/template_compiler.h"
#include "emu/stats/computed.h"
#include "emu/stats/missing.h"
#include "render/arguments.h"
#include "render/render_internal.h"

namespace emu::render {
namespace {

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool same_word(std::string_view a, std::string_view b) { return upper(a) == upper(b); }

class PlotReader {
 public:
  PlotReader(const Statement& statement, const DynamicValues& dynamics, const Table& table)
      : statement_(statement), dynamics_(dynamics), table_(table) {}

  const Entry* entry(std::string_view name) const { return statement_.find(name); }

  // A variable role: the option NAME=, else (for `positional`) the first item standing alone.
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
    for (size_t c = 0; c < table_.columns.size(); ++c)
      if (same_word(table_.columns[c].name, found->value.text)) return c;
    return std::nullopt;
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
    if (value.kind == ValueKind::Number) return value.number;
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

constexpr std::size_t kCurvePoints = 201;
constexpr const char* kTooFar =
    "the values are too large or too close together for the results to be represented as numbers";

class Computer {
 public:
  Computer(const DynamicValues& dynamics, Table& table) : dynamics_(dynamics), table_(table) {}

  void walk(const std::vector<Statement>& statements) {
    for (const Statement& statement : statements) {
      compute(statement);
      walk(statement.children);
    }
  }
  std::vector<std::string> added;

 private:
  std::string plot_name(const Statement& statement, const PlotReader& reader) {
    const Entry* name = reader.entry("name");
    if (name != nullptr && !name->value.text.empty()) return name->value.text;
    return statement.spelling + std::to_string(++ordinal_[upper(statement.spelling)]);
  }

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

  static void warn(const Statement& statement, const std::string& name, const std::string& why) {
    const bool named_after_statement = name.rfind(statement.spelling, 0) == 0;
    issue(kMessageComputeWarning, {named_after_statement ? name : statement.spelling + " " + name, why});
  }

  // A plot whose values cannot be computed still gets its columns: the curve's x grid
  // where it can be represented, every other value missing.
  void add_missing_curve(std::string_view prefix, const std::string& name, std::vector<double> x,
                         bool limits_of_mean, bool limits_of_observations) {
    if (any_infinite(x)) x.assign(x.size(), missing_value());
    const std::vector<double> missing(x.size(), missing_value());
    FitCurve curve{x, missing, {}, {}, {}, {}};
    if (limits_of_mean) curve.clm_lower = curve.clm_upper = missing;
    if (limits_of_observations) curve.cli_lower = curve.cli_upper = missing;
    add(fit_table(prefix, name, curve));
  }

  void compute(const Statement& statement) {
    PlotReader reader(statement, dynamics_, table_);
    const bool is_histogram = statement.is("Histogram");
    const bool is_density = statement.is("DensityPlot");
    const bool is_fit =
        statement.is("RegressionPlot") || statement.is("LoessPlot") || statement.is("PBSplinePlot");
    if (!is_histogram && !is_density && !is_fit) return;
    const std::string name = plot_name(statement, reader);
    // No failure of a computation may leave the renderer: the plot gets no values.
    try {
      if (is_histogram) return histogram(statement, reader, name);
      if (is_density) return density(statement, reader, name);
      return fit(statement, reader, name);
    } catch (const std::exception& error) {
      warn(statement, name, std::string("its values cannot be computed (") + error.what() + ")");
    }
  }

  void histogram(const Statement& statement, const PlotReader& reader, const std::string& name) {
    std::vector<double> values = reader.numbers(reader.column("x", true));
    std::vector<double> frequencies = reader.numbers(reader.column("freq"));
    BinRequest request;
    if (auto n = reader.number("nbins"); n && *n >= 1)
      request.count = static_cast<int64_t>(std::min(*n, 9.0e18));
    if (auto start = reader.number("binstart")) request.start = *start;
    if (auto width = reader.number("binwidth"); width && *width > 0) request.width = *width;
    HistogramScale scale = scale_of(reader.word("scale"));
    Histogram result = compute_histogram(values, frequencies, request, scale);
    if (!result.problem.empty()) warn(statement, name, "no histogram is drawn: " + result.problem);
    if (!histogram_ && result.problem.empty())
      histogram_ = HistogramSeen{scale, result.bins.width, result.total};
    add(histogram_table(name, result));
  }

  void density(const Statement& statement, const PlotReader& reader, const std::string& name) {
    std::vector<double> present;
    for (double v : reader.numbers(reader.column("x", true)))
      if (!std::isnan(v)) present.push_back(v);
    if (present.empty()) return;
    const int exponent = range_scale_exponent(largest_magnitude(present));
    const std::vector<double> values = scaled(present, exponent);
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
      warn(statement, name, "its values are missing: a single value has no spread");
      return add_missing_curve(prefix, name, x, false, false);
    }
    if (any_infinite(x) || any_infinite(y) || !std::isfinite(factor)) {
      warn(statement, name, std::string("its values are missing: ") + kTooFar);
      return add_missing_curve(prefix, name, x, false, false);
    }
    if (all_missing(y)) warn(statement, name, "its values are missing: the values do not vary");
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
      int degree = static_cast<int>(reader.number("degree").value_or(1));
      curve = regression_curve(x, y, std::clamp(degree, 1, 3), options);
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
      curve = pbspline_curve(x, y, spline);
    }
    curve.x = scaled(std::move(curve.x), -x_exponent);
    for (auto* values : {&curve.y, &curve.clm_lower, &curve.clm_upper, &curve.cli_lower, &curve.cli_upper})
      *values = scaled(std::move(*values), -y_exponent);
    const bool unrepresentable = any_infinite(curve.x) || any_infinite(curve.y) ||
                                 any_infinite(curve.clm_lower) || any_infinite(curve.clm_upper) ||
                                 any_infinite(curve.cli_lower) || any_infinite(curve.cli_upper);
    if (unrepresentable) {
      warn(statement, name, std::string("its values are missing: ") + kTooFar);
      return add_missing_curve(prefix, name, curve.x, options.clm, options.cli);
    }
    if (all_missing(curve.y)) warn(statement, name, "it has no values: the data do not determine the curve");
    add(fit_table(prefix, name, curve));
  }

  const DynamicValues& dynamics_;
  Table& table_;
  std::map<std::string, int> ordinal_;
  std::optional<HistogramSeen> histogram_;
};

void collect_names(const Value& value, std::vector<std::string>& out) {
  if (value.kind == ValueKind::Name || value.kind == ValueKind::NameLiteral ||
      value.kind == ValueKind::String)
    out.push_back(upper(value.text));
  for (const Entry& e : value.entries) collect_names(e.value, out);
}

void collect_names(const std::vector<Statement>& statements, std::vector<std::string>& out) {
  for (const Statement& statement : statements) {
    for (const auto* list : {&statement.items, &statement.options})
      for (const Entry& e : *list) collect_names(e.value, out);
    collect_names(statement.children, out);
  }
}

}  // namespace

std::vector<std::string> add_computed_columns(const Template& tmpl, const DynamicValues& dynamics,
                                              Table& table) {
  Computer computer(dynamics, table);
  computer.walk(tmpl.graph.children);
  return computer.added;
}

std::vector<std::string> referenced_names(const Template& tmpl) {
  std::vector<std::string> names;
  collect_names(tmpl.graph.children, names);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace emu::render
