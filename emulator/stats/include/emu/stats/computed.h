#pragma once

// Values the emulated renderer computes for histogram, density and fit plots,
// delivered as named double columns ready to become produced tables. Column
// names are <prefix><plot name><suffix>; the read-back relies on the "__Y"
// ending for plotted values and on "LL"/"LU" for limit values, and every
// column's value count is its "___NOBS___" property.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "emu/stats/power_scale.h"

namespace emu {

struct ComputedColumn {
  std::string name;
  std::vector<double> values;  // its size is the column's "___NOBS___"
};

struct ComputedTable {
  std::vector<ComputedColumn> columns;
  // Rows of the produced table: the largest value count of its columns.
  std::size_t row_count() const;
  const ComputedColumn* find(std::string_view name) const;
};

namespace column_prefix {
inline constexpr std::string_view histogram = "BIN_";
inline constexpr std::string_view normal = "NORMLD_";
inline constexpr std::string_view kernel = "KERNEL_";
inline constexpr std::string_view loess = "LOESS_";
inline constexpr std::string_view regression = "REGRESSION_";
inline constexpr std::string_view pbspline = "PBSPLINE_";
inline constexpr std::string_view box = "BOX_";
inline constexpr std::string_view ellipse = "ELLIPSE_";
inline constexpr std::string_view heat_map = "BIN2D_";
}  // namespace column_prefix

namespace column_suffix {
inline constexpr std::string_view x = "__X";
inline constexpr std::string_view y = "__Y";
inline constexpr std::string_view count = "__COUNT";
inline constexpr std::string_view clm_lower = "__CLMLL";
inline constexpr std::string_view clm_upper = "__CLMLU";
inline constexpr std::string_view cli_lower = "__CLILL";
inline constexpr std::string_view cli_upper = "__CLILU";
// The group value of each row of a plot computed per Group= value.
inline constexpr std::string_view group = "_GP";
}  // namespace column_suffix

std::string computed_column_name(std::string_view prefix, std::string_view plot_name,
                                 std::string_view suffix);

// The plot name a computed plot's columns are named with, so that none of them meets a data
// column: `plot_name` when no <prefix><plot_name><suffix> of the `suffixes` is `taken`, else
// <plot_name>_2, _3, ..., the first that leaves every one of them free (README.md). `taken` says
// whether a name is already a column's, in the comparison the caller's tables use.
std::string free_plot_name(std::string_view prefix, std::string_view plot_name,
                           std::span<const std::string_view> suffixes,
                           const std::function<bool(std::string_view)>& taken);

// ---- Frequencies and weights -----------------------------------------------

// FREQ= and WEIGHT= of a computed plot's rows, taken as the summary engine takes them: a
// frequency is cut to a whole number, and a row whose frequency is then missing or below 1
// is left out; a row whose weight is missing or negative is left out; a zero weight keeps
// the row in the observation count N but adds nothing to the sums, and the range and the
// distinct values are those of the rows that weigh (README.md, "Rows of weight 0"). An empty
// span gives every row frequency 1 (weight 1).
struct RowWeights {
  std::span<const double> frequencies;
  std::span<const double> weights;

  // The frequency and weight of row i; false when the row is left out (also when a span
  // that is given ends before it).
  bool of_row(std::size_t i, double& frequency, double& weight) const;
  bool weighted() const { return !weights.empty(); }
};

// The scale of the first `rows` rows that `weights` keeps; none (exponent 0) without FREQ= and
// WEIGHT=.
WeightScale weight_scale(const RowWeights& weights, std::size_t rows);

// Why a plot whose every kept value is of weight 0 draws nothing, in the words of the host's
// note of the rows of weight 0.
inline constexpr std::string_view kAllOfWeight0 = "every value is of weight 0, which adds nothing";

// What the rules above do to the rows of one FREQ= or WEIGHT= column, counted by the same
// rule (RowWeights::of_row): how many rows it leaves out and why, and what it does to the
// rows it keeps.
struct FrequencyTally {
  std::uint64_t rows = 0;
  std::uint64_t missing = 0;     // left out: no frequency
  std::uint64_t below_one = 0;   // left out: below 1 once cut (0.99, 0, negative)
  std::uint64_t fractional = 0;  // kept, counted by the whole part (1.5 once)
  void add(double frequency);
  std::uint64_t left_out() const { return missing + below_one; }
};
struct WeightTally {
  std::uint64_t rows = 0;
  std::uint64_t missing = 0;   // left out: no weight
  std::uint64_t negative = 0;  // left out
  std::uint64_t zero = 0;      // kept, adding nothing
  void add(double weight);
  std::uint64_t left_out() const { return missing + negative; }
};

// The smallest sorted value whose cumulative weight reaches `target`, or the mean of it and
// the next when it equals the target exactly: the one rule behind every weighted quantile.
double weighted_value_reaching(std::span<const double> sorted, std::span<const double> weights,
                               double target);

// The p-quantile by the summary engine's rule for weighted data: the smallest value whose
// cumulative weight reaches p of the total, or, when it equals p of the total exactly, the
// mean of that value and the next. `sorted` ascending, `weights` beside it (positive);
// missing for no values.
double weighted_quantile(std::span<const double> sorted, std::span<const double> weights, double p);

// ---- Values near the ends of the double range -----------------------------

// They are scaled by `range_scale_exponent` (power_scale.h) of their largest magnitude: the
// largest among the values that are not missing (0 when there is none).
double largest_magnitude(std::span<const double> values);

// ---- Histograms ----------------------------------------------------------

// A value within this many bin widths of an edge lies on it: decimal data on decimal edges are
// not moved into the neighbouring bin by the binary rounding of the edge. The procedures'
// shared layouts take the same slack (kHistogramEdgeSlack, tied to this one by a test).
inline constexpr double kBinEdgeSlack = 1e-9;

// start is the midpoint of the first bin (as "_BINSTART_" is).
struct BinSpec {
  std::int64_t count = 1;
  double start = 0;
  double width = 1;
};

// The host's automatic binning rule for n observations between a and b (README.md): the
// procedures lay the same bins by their copy of it.
BinSpec automatic_bins(double observation_count, double a, double b);

// The smallest gap between neighbouring distinct values (0 with fewer than two): sorts `values`,
// the caller's working copy.
double value_resolution(std::vector<double>& values);

// Which bin a value on an edge between two bins belongs to: Lower, the bin whose lower edge it
// is (the bin above); Upper, the bin whose upper edge it is (the bin below).
enum class BinBoundary { Lower, Upper };
// BOUNDARY= words, any case ("lower", "upper"); nullopt for another word.
std::optional<BinBoundary> bin_boundary(std::string_view word);

// Bin settings of a plot; what is not given is derived (see README.md).
struct BinRequest {
  std::optional<std::int64_t> count;
  std::optional<double> start;
  std::optional<double> width;
  std::int64_t most_bins = 1'000'000;  // the renderer's limit
  BinBoundary boundary = BinBoundary::Lower;
  // The bins of a whole plot laid over one of its groups: the count is kept even where the
  // group has one distinct value, so that every group has the plot's bins.
  bool shared = false;
};

enum class HistogramScale { Count, Percent, Proportion };

struct Histogram {
  BinSpec bins;
  std::vector<double> midpoints;
  std::vector<double> counts;
  std::vector<double> heights;  // counts in the chosen scale
  double total = 0;             // frequency times weight of all values counted
  double observations = 0;      // N: the frequencies of all values counted
  // Why there are no bins although there are values: no binning holds every value
  // (the counts always add up to `total`). Empty otherwise.
  std::string problem;
  // A count, a sum of f*w, lies beyond the range of numbers (WeightScale): it is missing, and
  // the heights of a count scale cannot be drawn; those of a percent or proportion scale are
  // still right.
  bool beyond_range = false;
};

// Missing values are skipped, as are the rows `weights` leaves out. A bin's count is the
// sum of frequency times weight of its values, `total` that of all values; whether the bins
// hold every value is judged by the frequencies.
Histogram compute_histogram(std::span<const double> values, const RowWeights& weights,
                            const BinRequest& request, HistogramScale scale);
ComputedTable histogram_table(std::string_view plot_name, const Histogram& histogram);

// ---- Heat maps -------------------------------------------------------------

// What a heat-map cell's colour shows (COLORSTAT=): the sum or mean of the colour response, or
// the frequency or percentage of the cell's observations.
enum class CellStatistic { Sum, Mean, Frequency, Percent };
// COLORSTAT= words, any case ("sum", "mean", "freq", "pct"); nullopt for another word.
std::optional<CellStatistic> cell_statistic(std::string_view word);

// Bins of each axis: NXBINS= as `count`, XBINSTART= as `start` (the first bin's midpoint),
// XBINSIZE= as `width`, derived as a histogram's are, save that a width alone lays its edges on
// the width's multiples. A value on an edge goes to the bin above it. A discrete axis
// (DISCRETEX=, DISCRETEY=) has one bin per distinct value, its midpoint the value, whatever its
// request. `most_cells` bounds the product of the two counts.
struct HeatMapRequest {
  BinRequest x, y;
  bool discrete_x = false, discrete_y = false;
  // Without a response, Sum and Mean count as Frequency. Absent: Sum with a response, else
  // Frequency.
  std::optional<CellStatistic> statistic;
  std::int64_t most_cells = 1'000'000;
};

struct HeatMap {
  // A discrete axis's bins: as many as its distinct values, from the smallest, as wide as the
  // smallest gap between them.
  BinSpec x_bins, y_bins;
  // One row per cell that holds an observation, by x bin, then y bin: the midpoints and the
  // value of the statistic.
  std::vector<double> x, y, value;
  CellStatistic statistic = CellStatistic::Frequency;
  // Why there are no cells although there are values (empty otherwise).
  std::string problem;
  // A cell's value lies beyond the range of numbers (a sum of f*w or of f*w*r, WeightScale): it
  // is missing, and the heat map cannot be drawn.
  bool beyond_range = false;
};

// Rows with a missing x or y are skipped, as are the rows `weights` leaves out. With g = f*w
// over a cell's rows: Frequency sum g; Percent 100 sum g / W over all rows; Sum sum g*r and Mean
// sum g*r / sum g over the rows whose response r is not missing (missing when they weigh 0).
HeatMap compute_heat_map(std::span<const double> x, std::span<const double> y,
                         std::span<const double> response, const RowWeights& weights,
                         const HeatMapRequest& request);

// ---- Densities -----------------------------------------------------------

// n equally spaced points from lo to hi inclusive (n >= 2, or one point lo).
std::vector<double> grid_points(double lo, double hi, std::size_t n);

// Multiplier that puts a density on a histogram's scale: on a count scale the total the curve
// stands on (the bars it overlays, README.md) times the bin width; percent 100 times the width;
// proportion the width.
double density_scale(HistogramScale scale, double total, double bin_width);

struct NormalParameters {
  double mean = 0;
  double std_dev = 0;
};
// Mean and standard deviation of the non-missing values the weights keep, g = f*w: mean
// sum g*x / W, variance (N / (N - 1)) sum g*(x - mean)^2 / W with N the sum of the frequencies
// and W = sum g, the weights taken relative to their sum (README.md); nullopt when N <= 1 or W
// is 0.
std::optional<NormalParameters> estimate_normal(std::span<const double> values,
                                                const RowWeights& weights = {});

std::vector<double> normal_density(std::span<const double> grid, NormalParameters parameters,
                                   double scale = 1);

// The observation count N of the values the weights keep: the sum of their frequencies.
double observation_count(std::span<const double> values, const RowWeights& weights = {});

// The kernel's bandwidth constant c when kernel() gives none: Silverman's.
inline constexpr double kSilvermanConstant = 0.9;
// The bandwidth c * min(sd, IQR / 1.34) * N^(-1/5), sd that of `estimate_normal`, the quartiles
// by the one quantile rule of the renderer (`weighted_quantile` with the weights f*w), so that
// frequencies and weights of 1 change nothing (README.md).
double kernel_bandwidth(std::span<const double> values, const RowWeights& weights = {},
                        double c = kSilvermanConstant);
// Silverman's rule: kernel_bandwidth with c = 0.9.
double silverman_bandwidth(std::span<const double> values, const RowWeights& weights = {});

// The kernel's shape (weightFunction=). Each is taken with standard deviation 1, so that a
// bandwidth means the same spread whatever the shape.
enum class KernelShape { Normal, Quadratic, Triangular };
// weightFunction= words, any case ("normal", "quadratic", "triangular"); nullopt for another word.
std::optional<KernelShape> kernel_shape(std::string_view word);
// K(t) of the shape, of unit variance: normal phi(t); quadratic 3 / (4 sqrt 5) (1 - t^2 / 5) for
// |t| < sqrt 5; triangular (1 - |t| / sqrt 6) / sqrt 6 for |t| < sqrt 6; 0 beyond.
double kernel_weight(KernelShape shape, double t);

// The kernel density sum g K((x - x_i) / h) / (W h) of the values, each weighted by g = frequency
// times weight, W = sum g.
std::vector<double> kernel_density(std::span<const double> values, std::span<const double> grid,
                                   double bandwidth, double scale = 1, const RowWeights& weights = {},
                                   KernelShape shape = KernelShape::Normal);

ComputedTable curve_table(std::string_view prefix, std::string_view plot_name, std::span<const double> x,
                          std::span<const double> y);

// ---- Fits ----------------------------------------------------------------

struct FitOptions {
  double alpha = 0.05;
  std::size_t grid_points = 201;
  bool clm = false;  // confidence limits of the mean
  bool cli = false;  // prediction limits of an observation
};

// A fitted curve on a grid over the x range; limit vectors are empty when not
// asked for, and hold missing values where they are not defined.
struct FitCurve {
  std::vector<double> x;
  std::vector<double> y;
  std::vector<double> clm_lower, clm_upper;
  std::vector<double> cli_lower, cli_upper;
  // Polynomial fits: the degree fitted, below the one asked for when the distinct x values
  // cannot tell the higher powers from the lower ones; -1 for other curves.
  int fitted_degree = -1;
  // Why limits asked for are missing: every one (no error degrees of freedom, an Alpha= too
  // small for the quantile) or some (beyond the double range); empty when they all have values.
  std::string limits_problem;
  // Why the curve has no values when an option, not the data, is the cause (a Smooth= the
  // computation cannot take); empty otherwise.
  std::string curve_problem;
  // The smoothness the curve was drawn with (the loess span, the spline's lambda) and, when it
  // was chosen, what a user should know of the choice (a choice at the least end of the range
  // the search tries); missing and empty for other curves.
  double smoothing = std::numeric_limits<double>::quiet_NaN();
  std::string choice_note;
  // The degrees of freedom of the t quantile of the limits (0 without error degrees of freedom);
  // missing when no limits were asked for.
  double limits_df = std::numeric_limits<double>::quiet_NaN();
};

inline constexpr std::string_view kNoErrorDegreesProblem =
    "its limits are missing: the fit leaves too few error degrees of freedom";
// Alpha= so small that 1 - Alpha/2 rounds to 1: the quantile is beyond what doubles resolve.
std::string alpha_problem(double alpha);
// Smooth= with which the penalized system cannot be solved, though the data determine a curve
// with a moderate one: too large (the penalty swamps the data in rounding) or too small.
std::string smoothing_problem(double lambda, bool too_large);
inline constexpr std::string_view kLimitsOutOfRangeProblem =
    "some of its limits are missing: they are beyond the range of numbers";
// A spline's smoothness chosen by cross-validation at the least end of the range the search
// tries.
inline constexpr std::string_view kLeastSmoothingNote =
    "its smoothness, chosen by cross-validation, is the least the search tries; the curve may follow the data too closely (give Smooth= to set it)";

inline constexpr int kMostPolynomialDegree = 10;

struct PolynomialFit {
  int degree = 1;                    // asked for
  int fitted_degree = 1;             // the highest power the distinct x values determine
  std::vector<double> coefficients;  // intercept first, in powers of x (fitted_degree + 1)
  std::size_t n = 0;                 // pairs used
  double observations = 0;           // N: their frequencies' sum
  double lo = 0, hi = 0;             // range of x
  double error_df = 0;
  double mse = 0;  // residual mean square; missing without error degrees of freedom
  double predict(double x) const;
  // x0'(X'X)^-1 x0: the leverage of a point at x.
  double leverage(double x) const;

  // The fit is made in u = (x - center) / scale, which runs from -1 to 1 over the data, in
  // polynomials P_k orthogonal over the points: P_0 = 1, P_1 = u - alpha[0],
  // P_k+1 = (u - alpha[k]) P_k - beta[k] P_k-1; the fitted value is
  // sum basis_coefficients[k] P_k(u) and the leverage sum P_k(u)^2 / norms[k].
  double center = 0;
  double scale = 1;
  std::vector<double> alpha, beta;
  std::vector<double> norms;  // sum over the points of f*w*P_k^2
  // The norms and `mse` are of f*w scaled so (WeightScale): their quotients are the weights'.
  WeightScale weight_scale;
  std::vector<double> basis_coefficients;

 private:
  std::vector<double> basis_at(double x) const;
};

// Least squares of y on 1, x, ..., x^degree (degree 1 to 10), each pair weighted by frequency
// times weight; pairs with a missing value are skipped, as are the rows `weights` leaves out.
// Powers that the distinct x values cannot separate from the lower ones are left out (so
// degree 2 through two distinct x values is their straight line). nullopt with fewer than two
// distinct x values of positive weight.
std::optional<PolynomialFit> fit_polynomial(std::span<const double> x, std::span<const double> y, int degree,
                                            const RowWeights& weights = {});
FitCurve regression_curve(std::span<const double> x, std::span<const double> y, int degree,
                          const FitOptions& options, const RowWeights& weights = {});

// Above this many pairs the span search, the robustness iterations and the statistics of the
// limits take the fits at the vertices of a k-d tree, interpolated between them (README.md); the
// drawn curve is an exact local fit at each of its points at any size. At this size an exact
// search costs about what the interpolated one does.
inline constexpr std::size_t kLoessInterpolationRows = 64;
// The most robustness iterations a loess fit makes.
inline constexpr int kMostLoessReweights = 100;
struct LoessOptions {
  // Fraction of the points in each local fit; chosen by AICc when absent.
  std::optional<double> span;
  int degree = 1;    // of the local polynomials: 1 or 2
  int reweight = 0;  // robustness iterations (bisquare weights of the residuals)
  FitOptions fit;
  std::size_t interpolate_above = kLoessInterpolationRows;
};
// The span the AICc rule picks among 0.1, 0.15, ..., 1 for local polynomials of the degree
// (see README.md); nullopt when fewer than two distinct x values or a degree other than 1 or 2.
std::optional<double> loess_aicc_span(std::span<const double> x, std::span<const double> y,
                                      const RowWeights& weights = {}, int degree = 1);
FitCurve loess_curve(std::span<const double> x, std::span<const double> y, const LoessOptions& options,
                     const RowWeights& weights = {});

struct PbsplineOptions {
  int interior_knots = 100;
  int degree = 3;                // of the spline pieces, 0 to 10
  std::optional<double> lambda;  // chosen by generalized cross-validation when absent
  FitOptions fit;
};
FitCurve pbspline_curve(std::span<const double> x, std::span<const double> y, const PbsplineOptions& options,
                        const RowWeights& weights = {});

ComputedTable fit_table(std::string_view prefix, std::string_view plot_name, const FitCurve& curve);

// ---- Box plots -----------------------------------------------------------

// One box: the quartiles and the mean of the values, whiskers ending at the last values
// within 1.5 interquartile ranges of the quartiles (or as the options below say), and the
// values beyond them.
struct BoxStatistics {
  double min = 0;  // the lower whisker's end
  double q1 = 0;
  double median = 0;
  double mean = 0;
  double q3 = 0;
  double max = 0;                // the upper whisker's end
  std::vector<double> outliers;  // ascending
  // For a table of the box's statistics: N = sum f, SUMWGT = W = sum f w, the smallest and
  // largest value, and STD = sqrt((N / (N - 1)) sum f w (x - mean)^2 / W), the weights taken
  // relative to their sum as a density's spread takes them (missing when N is 1 or less). One
  // beyond the range of numbers is infinite: N and SUMWGT of FREQ= and WEIGHT=, STD of values
  // near the largest doubles.
  double n = 0;
  double sum_weights = 0;
  double data_min = 0;
  double data_max = 0;
  double std_dev = 0;
  // What a user should know of options the values could not follow (empty when none).
  std::string note;
};

// The five definitions of a percentile of n ascending values x_1 ... x_n (Percentile=), with
// n p = j + g, j whole and 0 <= g < 1, x_0 read as x_1 and x_n+1 as x_n:
// 1 (1 - g) x_j + g x_j+1; 2 x_i with i the whole number nearest n p (j even when g = 1/2);
// 3 x_j when g = 0, else x_j+1; 4 as 1 with (n + 1) p = j + g; 5 (x_j + x_j+1) / 2 when g = 0,
// else x_j+1 (the default, and the rule of `weighted_quantile`).
inline constexpr int kDefaultPercentileDefinition = 5;
inline constexpr int kPercentileDefinitions = 5;

struct BoxOptions {
  int percentile_definition = kDefaultPercentileDefinition;  // 1 to 5
  bool extreme = false;                   // whiskers to the smallest and largest values, no outliers
  std::optional<double> whisker_percent;  // whiskers at this percentile and 100 less it (0 to 25)
};
// The largest WHISKERPERCENTILE=: whiskers beyond the quartiles would end inside the box.
inline constexpr double kMostWhiskerPercent = 25;

// Percentile= with WEIGHT=: the definitions are of values counted whole times; weighted values
// take definition 5's weighted form.
inline constexpr std::string_view kWeightedPercentileNote =
    "its Percentile= definition is not applied: weighted values take their quantiles by definition 5";

// The percentile `percent` (0 to 100) of ascending values each repeated as often as
// `frequencies` says (empty: once each), by definition 1 to 5; missing for no values.
double percentile(std::span<const double> sorted, std::span<const double> frequencies, double percent,
                  int definition = kDefaultPercentileDefinition);
// The p-quantile by definition 5 of ascending values counted once each; missing for no values.
double box_quantile(std::span<const double> sorted, double p);
// Statistics of the values that are not missing, weighted by frequency times weight (rows of
// weight 0 left out, as the summary engine's median leaves them out); nullopt when none is.
// Each row beyond a whisker is one outlier, whatever its frequency. With WHISKERPERCENTILE= the
// whiskers end at those percentiles (by the definition asked for) and the values beyond are
// outliers; EXTREME= without it takes the whiskers to the smallest and largest values.
std::optional<BoxStatistics> box_statistics(std::span<const double> values, const RowWeights& weights = {},
                                            const BoxOptions& options = {});

// ---- Ellipses ------------------------------------------------------------

// The ellipse of the X and Y values of a plot (README.md): the weighted means, the Cholesky
// factor [a 0; b c] of the covariance matrix of the pairs, and the radius that takes the
// unit circle, through that factor about the means, to the ellipse of the level asked for.
struct Ellipse {
  double mean_x = 0, mean_y = 0;
  double a = 0, b = 0, c = 0;
  double radius = 0;
  // Its size, of FREQ= and WEIGHT= (WeightScale) or of its values, lies beyond the range of
  // numbers: no outline. (An outline whose points alone lie beyond it has infinite points.)
  bool beyond_range = false;
};

// The prediction ellipse of the pairs with both values present, or the confidence ellipse of
// their mean (`of_mean`), at level 1 - alpha, the rows weighted by FREQ= and WEIGHT=; nullopt
// when the pairs do not determine one (fewer than 3 observations, no weight, X or Y constant,
// the two on a line, or moments beyond the doubles).
std::optional<Ellipse> ellipse_of(std::span<const double> x, std::span<const double> y,
                                  const RowWeights& weights, double alpha, bool of_mean);
// The outline's `points` points at equal angles from 0 to 2 pi, the last the first, appended
// to `x` and `y`.
void ellipse_outline(const Ellipse& ellipse, std::size_t points, std::vector<double>& x,
                     std::vector<double>& y);

}  // namespace emu
