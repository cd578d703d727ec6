// What every computed plot is made of: its statement's options as the plot uses them, the
// rows of its groups, and the columns it adds to the produced table. The driver
// (plot_driver.cpp) walks a publication's plots and hands each to its plot file, which reads
// its options and calls the statistics library once per group.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compiler/template_compiler.h"
#include "emu/stats/computed.h"
#include "render/produced_table.h"
#include "render/reference_checks.h"
#include "render/template_names.h"

namespace emu::render {

// ---- options ----

// What a computed plot does with an option its statement takes.
enum class OptionUse {
  Computed,  // the plot's values follow it
  Drawn,     // it says how the values are drawn, never which values are computed
  Ignored,   // it would change the values, but they are computed as without it: when the
             // template uses it, the renderer warns once per plot, naming it
};

// The uses of a plot's options: `names` blank-separated, as the language table spells them;
// an option of a list written name(...) is "name.member" (kernel.c).
struct PlotOption {
  std::string_view names;
  OptionUse use;
};

// ---- groups ----

// What a class role (a plot's Group=, a box plot's X=) stands for: the column whose values
// form the classes and the order they are drawn in. A name literal or bare name is a column,
// or an attribute variable whose var= gives the column and whose attribute map lists values
// first; eval(sort(COLUMN, ...)) orders the values ascending; otherwise the values come in
// the order the rows first show them.
struct GroupRole {
  std::optional<size_t> column;
  bool sorted = false;
  std::vector<std::string> map_order;  // the attribute map's values, formatted
};

// The rows of each group of a plot, in drawing order; one group of every row without a class
// role. Several roles nest: the groups of the first, within each the groups of the next.
class PlotGroups {
 public:
  PlotGroups(const Table& table, uint64_t rows, const std::vector<GroupRole>& roles);

  bool grouped() const { return !columns_.empty(); }
  // The column of the innermost role (the plot's Group=).
  std::optional<size_t> column() const {
    return columns_.empty() ? std::nullopt : std::optional(columns_.back());
  }
  size_t count() const { return grouped() ? starts_.size() - 1 : 1; }
  // The rows of group k (ascending); for the one group of an ungrouped plot, all rows.
  std::span<const uint64_t> rows(size_t k) const {
    return std::span<const uint64_t>(rows_).subspan(starts_[k], starts_[k + 1] - starts_[k]);
  }
  uint64_t first_row(size_t k) const { return grouped() ? rows(k).front() : 0; }

  // The values of a whole column that group k holds: the column itself for an ungrouped
  // plot, else a copy into `copy`; empty for an empty column.
  std::span<const double> values(std::span<const double> column, size_t k, std::vector<double>& copy) const;

 private:
  std::vector<size_t> columns_;
  std::vector<uint64_t> rows_;
  std::vector<size_t> starts_;
};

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

// ---- reading a statement ----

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
  std::optional<size_t> column(std::string_view role, bool positional = false) const;
  // A role whose values must be numbers: none when it names a character column (the check
  // of the template's references has said so).
  std::optional<size_t> numeric_column(std::string_view role) const;
  // The numbers of a column for every row, read in place when the table stores them all,
  // else copied into `copy`; empty without a numeric column.
  std::span<const double> numbers(std::optional<size_t> column, std::vector<double>& copy) const;
  std::vector<double> numbers(std::optional<size_t> column) const;

  // A number option, or a declared dynamic given a double value.
  std::optional<double> number(std::string_view name) const;
  std::optional<double> number_of(const Value& value) const;
  // An option's word in upper case; empty when absent.
  std::string word(std::string_view name) const;
  bool has(std::string_view name) const { return entry(name) != nullptr; }
  // An option written as name(...) among the options, e.g. kernel(c=1).
  const Value* call(std::string_view name) const;
  const Table& table() const { return table_; }

 private:
  const Statement& statement_;
  const DynamicValues& dynamics_;
  const Table& table_;
  uint64_t rows_;
  const TemplateNames& names_;
};

// ---- columns ----

// A box plot's statistic column and a heat map's cell column end so.
inline constexpr std::string_view kStatisticSuffix = "_ST";
// A box plot's table of displayed statistics (DisplayStats=): the statistic's name, its box's
// category and group, and its value.
inline constexpr std::string_view kDisplayedStatisticSuffix = "_DST";
inline constexpr std::string_view kDisplayedCategorySuffix = "_DX";
inline constexpr std::string_view kDisplayedGroupSuffix = "_DGP";
inline constexpr std::string_view kDisplayedValueSuffix = "_DV";
inline constexpr std::string_view kCellSuffix = "_CR";

// ---- numbers ----

constexpr std::size_t kCurvePoints = 201;
inline constexpr std::string_view kTooFar =
    "the values are too large or too close together for the results to be represented as numbers";

// Values near the ends of the double range are computed on scaled by a power of two (see
// range_scale_exponent) and the results scaled back.
std::vector<double> scaled(std::vector<double> values, int exponent);
bool all_missing(const std::vector<double>& values);
bool any_infinite(const std::vector<double>& values);
// A number as a warning shows it: as short as it reads back exactly.
std::string number_text(double value);
// An Alpha= that gives no confidence level (0, 1 or beyond), which the renderer cannot draw as
// asked: what its warning says of it; nothing when it is absent or gives a level.
std::optional<std::string> alpha_without_level(const PlotReader& reader);

template <typename T>
void append(std::vector<T>& to, const std::vector<T>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

// X= (or, `positional`, the variable standing alone), Y= (`with_y`), FREQ= and WEIGHT= of the
// statement `reader` reads.
void read_plot_columns(const PlotReader& reader, PlotValues& columns, bool positional_x, bool with_y);

// ---- the plot being computed ----

// A histogram's SCALE= word (upper case): percent when it is none of the others.
HistogramScale histogram_scale(const std::string& word);

// The bars a histogram statement draws from a publication's rows, as a density stands on them:
// their scale and width. None when it draws no bars there (no values, a total weight of 0, or
// bins that hold none of its values).
struct HistogramBars {
  HistogramScale scale = HistogramScale::Percent;
  double width = 1;
};
std::optional<HistogramBars> histogram_bars(const PlotReader& histogram);

// A histogram the publication draws and, for a hidden one, the density it was written for: a
// histogram of dataTransparency=1 (bars that do not show) that stands right before a
// DensityPlot of its variable, as a procedure writes it for the density's bins and SCALE=.
struct PublicationHistogram {
  const Statement* statement = nullptr;
  const Statement* written_for = nullptr;  // the density; none for any other histogram
};

// The bars each of the publication's histograms has drawn so far (none: it drew no bars), so
// that a density after a histogram does not bin the values again.
struct HistogramsDrawn {
  std::map<const Statement*, std::optional<HistogramBars>> bars;
};

// One group of a plot as the driver hands it to the plot.
struct PlotGroup {
  const PlotValues& values;
  std::string in_group;  // how its warnings begin: "in its group G=a, " (nothing ungrouped)
  uint64_t first_row;    // a row holding its group value
};

// A plot of one publication's table: its statement, its reader and the table the plot adds
// its columns to.
class PlotContext {
 public:
  PlotContext(const Template& tmpl, const TemplateNames& names, const DynamicValues& dynamics,
              const Statement& statement, const PlotReader& reader, Table& table, uint64_t rows,
              std::span<const PublicationHistogram> histograms, HistogramsDrawn& drawn,
              std::vector<std::string>& added)
      : tmpl_(tmpl),
        names_(names),
        dynamics_(dynamics),
        statement_(statement),
        reader_(reader),
        table_(table),
        rows_(rows),
        histograms_(histograms),
        drawn_(drawn),
        added_(added),
        name_(names.plot_name(statement)) {}

  const Statement& statement() const { return statement_; }
  const PlotReader& reader() const { return reader_; }
  const Table& table() const { return table_; }
  uint64_t rows() const { return rows_; }
  // The plot name its columns of `prefix` take: the statement's, or, when a column of the table
  // already bears a name the plot could write, the first <name>_k that meets none. Decided
  // before the plot's first column of the prefix, so that all of them keep it.
  const std::string& name(std::string_view prefix) const;
  // The histograms the publication draws, in the template's order (each hidden one with the
  // density it was written for), and a reader of another statement's options over the same rows.
  std::span<const PublicationHistogram> histograms() const { return histograms_; }
  // The bars of one of them, as `histogram_bars` gives them: those it drew when it was computed
  // before, else binned now.
  std::optional<HistogramBars> bars_of(const Statement& histogram) const;
  // The bars the histogram being computed draws.
  void drew_bars(std::optional<HistogramBars> bars) { drawn_.bars[&statement_] = bars; }
  PlotReader reader_of(const Statement& statement) const {
    return PlotReader(statement, dynamics_, table_, rows_, names_);
  }

  void warn(const std::string& why) const;
  // What the plot draws of `variable` (in the group `in_group` names), weighted by its FREQ= and
  // WEIGHT= (the roles it gives), lies beyond the range of numbers: it is not drawn, and this
  // says so.
  void warn_beyond_range(const std::string& in_group, std::optional<size_t> variable) const;
  // One figure of the plot (`figure`: a box's "STD", a histogram's "count") lies beyond the range
  // of numbers: that figure is not drawn, and this says so, naming the roles FREQ= and WEIGHT=
  // when the figure is in their units (`weighted`).
  void warn_figure_beyond_range(const std::string& in_group, std::string_view figure,
                                std::optional<size_t> variable, bool weighted) const;
  // Why a plot computed from the rows that hold a number in each of `needed` and that the plot's
  // FREQ= and WEIGHT= (`weights`, the same rows) keep has found nothing to compute from, as its
  // warning says it: no row holds them all, every row that does is left out by FREQ= or WEIGHT=,
  // or every one kept weighs 0.
  struct Needed {
    std::optional<size_t> column;    // names it
    std::span<const double> values;  // row by row, a blank text as missing
  };
  std::string no_values_reason(std::initializer_list<Needed> needed, const RowWeights& weights) const;
  // A whole-number option cut to an integer; a value outside `range` is held at its nearest
  // end, with a warning.
  int whole_option(std::string_view option, int fallback, std::pair<int, int> range) const;

  // The plot's Group= role (or that of the statement `reader` reads), and what another class
  // role names.
  GroupRole group_role() const { return group_role_of(reader_); }
  GroupRole group_role_of(const PlotReader& reader) const;
  GroupRole class_role(std::optional<size_t> column) const;
  PlotGroups groups_of(std::vector<GroupRole> roles) const { return PlotGroups(table_, rows_, roles); }
  // The groups of the plot's Group= (one group without it).
  PlotGroups groups() const;
  // X= (or, `positional`, the variable standing alone), Y= (`with_y`), FREQ= and WEIGHT=.
  void read_columns(PlotValues& columns, bool positional_x, bool with_y) const {
    read_plot_columns(reader_, columns, positional_x, with_y);
  }

  // The driver: `compute(group)` for each group of `groups` in drawing order.
  template <typename Compute>
  void for_each_group(const PlotGroups& groups, const PlotValues& columns, Compute&& compute) const {
    for (size_t k = 0; k < groups.count(); ++k) {
      PlotValues v;
      v.x = groups.values(columns.x, k, v.copies[0]);
      v.y = groups.values(columns.y, k, v.copies[1]);
      v.frequencies = groups.values(columns.frequencies, k, v.copies[2]);
      v.weights = groups.values(columns.weights, k, v.copies[3]);
      compute(PlotGroup{v, in_group(groups, k), groups.first_row(k)});
    }
  }

  void add(const ComputedTable& computed);
  size_t add_numbers(const std::string& name, const std::vector<double>& values,
                     std::vector<std::pair<std::string, double>> properties = {});
  void add_texts(const std::string& name, const std::vector<std::string>& values, int32_t length);
  // A column of the values `source` holds in the rows given, of the source's type; missing
  // numbers without a source.
  void add_copies(const std::string& name, std::optional<size_t> source, const std::vector<uint64_t>& rows);
  // The group column of a grouped plot: each computed row's group value.
  void add_group_column(std::string_view prefix, const PlotGroups& groups, const std::vector<uint64_t>& rows);
  std::string column_name(std::string_view prefix, std::string_view suffix) const {
    return computed_column_name(prefix, name(prefix), suffix);
  }

 private:
  std::string in_group(const PlotGroups& groups, size_t k) const;
  void tell_beyond_range(const std::string& in_group, const std::string& what, std::optional<size_t> variable,
                         bool weighted) const;

  const Template& tmpl_;
  const TemplateNames& names_;
  const DynamicValues& dynamics_;
  const Statement& statement_;
  const PlotReader& reader_;
  Table& table_;
  const uint64_t rows_;  // the data rows: computed columns may make the table longer
  std::span<const PublicationHistogram> histograms_;
  HistogramsDrawn& drawn_;
  std::vector<std::string>& added_;
  const std::string name_;
  mutable std::map<std::string, std::string, std::less<>> free_names_;  // by prefix
};

// A computed plot: its statement's keyword, the uses of the options the language table gives
// it and what computes its columns.
struct ComputedPlotKind {
  std::string_view statement;
  std::span<const PlotOption> options;
  void (*compute)(PlotContext& plot);
};

// The plot files' kinds.
extern const ComputedPlotKind kHistogramPlot;
extern const ComputedPlotKind kDensityPlot;
extern const ComputedPlotKind kRegressionPlot;
extern const ComputedPlotKind kLoessPlot;
extern const ComputedPlotKind kPbsplinePlot;
extern const ComputedPlotKind kBoxPlot;
extern const ComputedPlotKind kEllipsePlot;
extern const ComputedPlotKind kHeatMapPlot;
extern const ComputedPlotKind kModelBandPlot;

// ---- fits ----

// The curves of a plot's groups one after another, as one table.
struct Curves {
  FitCurve all;
  std::vector<uint64_t> rows;  // the row holding each point's group value
  void add(const FitCurve& curve, uint64_t row);
};

// A curve whose values cannot be computed still gets its rows: the curve's x grid where it
// can be represented, every other value missing.
FitCurve missing_curve(std::vector<double> x, bool limits_of_mean, bool limits_of_observations);

// The limits a fit plot asks for (CLM=, CLI=, ALPHA=).
FitOptions fit_options(const PlotReader& reader);

// What a fit plot computes of one group's values (given scaled to about 1).
using FitGroup =
    std::function<FitCurve(const PlotGroup& group, std::span<const double> x, std::span<const double> y)>;
// The fit of each group, scaled back, with the warnings of curves and limits that cannot be
// computed, added as the plot's columns under `prefix`.
void compute_fit(PlotContext& plot, std::string_view prefix, const FitOptions& options, const FitGroup& fit);

// ---- options ----

// The use `kind` declares of option `name` (a list's member as "name.member"); none when the
// kind does not list it.
std::optional<OptionUse> option_use(const ComputedPlotKind& kind, std::string_view name);
// Every option (and member of a list option) the language table gives the kind's statement:
// "name" or "name.member", as the table spells them.
std::vector<std::string> table_options(const ComputedPlotKind& kind);
// The computed plot of a statement keyword; null for a plot that computes nothing.
const ComputedPlotKind* computed_plot_kind(std::string_view statement);
// The warnings of the Ignored options the statement uses, once each.
void warn_ignored_options(const PlotContext& plot, const ComputedPlotKind& kind);

}  // namespace emu::render
