#include "render/computed_plots.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>

#include "compiler/template_compiler.h"
#include "emu/stats/computed.h"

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

  void compute(const Statement& statement) {
    PlotReader reader(statement, dynamics_, table_);
    if (statement.is("Histogram")) return histogram(statement, reader);
    if (statement.is("DensityPlot")) return density(statement, reader);
    if (statement.is("RegressionPlot") || statement.is("LoessPlot") || statement.is("PBSplinePlot"))
      return fit(statement, reader);
  }

  void histogram(const Statement& statement, const PlotReader& reader) {
    std::vector<double> values = reader.numbers(reader.column("x", true));
    std::vector<double> frequencies = reader.numbers(reader.column("freq"));
    BinRequest request;
    if (auto n = reader.number("nbins"); n && *n >= 1) request.count = static_cast<int64_t>(*n);
    if (auto start = reader.number("binstart")) request.start = *start;
    if (auto width = reader.number("binwidth"); width && *width > 0) request.width = *width;
    HistogramScale scale = scale_of(reader.word("scale"));
    Histogram result = compute_histogram(values, frequencies, request, scale);
    std::string name = plot_name(statement, reader);
    if (!histogram_) histogram_ = HistogramSeen{scale, result.bins.width, result.total};
    add(histogram_table(name, result));
  }

  void density(const Statement& statement, const PlotReader& reader) {
    std::vector<double> values = reader.numbers(reader.column("x", true));
    std::vector<double> present;
    for (double v : values)
      if (!std::isnan(v)) present.push_back(v);
    std::string name = plot_name(statement, reader);
    if (present.empty()) return;
    auto [lo, hi] = std::minmax_element(present.begin(), present.end());
    std::vector<double> grid = grid_points(*lo, *hi, 201);
    double factor = 1;
    if (reader.has("scale")) {
      BinSpec bins = automatic_bins(static_cast<double>(present.size()), *lo, *hi);
      factor = density_scale(scale_of(reader.word("scale")), static_cast<double>(present.size()), bins.width);
    } else if (histogram_) {
      factor = density_scale(histogram_->scale, histogram_->total, histogram_->width);
    }
    if (const Value* kernel = reader.call("kernel")) {
      (void)kernel;
      std::vector<double> y = kernel_density(present, grid, silverman_bandwidth(present), factor);
      add(curve_table(column_prefix::kernel, name, grid, y));
      return;
    }
    std::optional<NormalParameters> parameters = estimate_normal(present);
    if (!parameters) return;
    if (const Value* normal = reader.call("normal")) {
      for (const Entry& e : normal->entries) {
        std::optional<double> v = reader.number_of(e.value);
        if (!v) continue;
        if (same_word(e.name, "mu")) parameters->mean = *v;
        if (same_word(e.name, "sigma") && *v > 0) parameters->std_dev = *v;
      }
    }
    add(curve_table(column_prefix::normal, name, grid, normal_density(grid, *parameters, factor)));
  }

  void fit(const Statement& statement, const PlotReader& reader) {
    std::vector<double> x = reader.numbers(reader.column("x"));
    std::vector<double> y = reader.numbers(reader.column("y"));
    std::string name = plot_name(statement, reader);
    if (x.empty() || x.size() != y.size()) return;
    FitOptions options;
    options.clm = reader.has("clm");
    options.cli = reader.has("cli");
    if (auto alpha = reader.number("alpha"); alpha && *alpha > 0 && *alpha < 1) options.alpha = *alpha;
    if (statement.is("RegressionPlot")) {
      int degree = static_cast<int>(reader.number("degree").value_or(1));
      add(fit_table(column_prefix::regression, name,
                    regression_curve(x, y, std::clamp(degree, 1, 3), options)));
    } else if (statement.is("LoessPlot")) {
      LoessOptions loess;
      loess.fit = options;
      if (auto span = reader.number("smooth"); span && *span > 0) loess.span = *span;
      add(fit_table(column_prefix::loess, name, loess_curve(x, y, loess)));
    } else {
      PbsplineOptions spline;
      spline.fit = options;
      if (auto lambda = reader.number("smooth"); lambda && *lambda >= 0) spline.lambda = *lambda;
      add(fit_table(column_prefix::pbspline, name, pbspline_curve(x, y, spline)));
    }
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
