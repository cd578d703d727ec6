// The options of the computed plots, one table of cases per plot, against figures computed
// apart: numpy.percentile (methods interpolated_inverted_cdf, inverted_cdf, weibull and
// averaged_inverted_cdf for definitions 1, 3, 4 and 5, of the values repeated by their
// frequencies; definition 2 and the weighted quantiles by their rules written out in Python),
// kernel densities summed with scipy.stats.norm.pdf and numpy over the unit-variance kernels,
// numpy.histogram2d with weights for the heat-map cells. Each case changes one option from a
// base case, so a figure that moves shows what the option changed.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "emu/stats/computed.h"
#include "emu/stats/missing.h"

namespace {

const double M = emu::missing_value();

// ---- Density ---------------------------------------------------------------

const std::vector<double> kDensityValues = {1.2, 2.3, 2.3, 3.1, 4.8, 5.0, 6.7, 7.4, 3.9, 0.4};
const std::vector<double> kDensityFreq = {1, 2, 1, 3, 1, 1, 2, 1, 1, 1};
const std::vector<double> kDensityWeight = {0.5, 1, 2, 1, 1.5, 0, 1, 3, 1, 2};
const std::vector<double> kOnes(10, 1.0);

TEST(DensityOptions, BandwidthConstantAndKernelShape) {
  const std::vector<double> grid = {0.4, 2.5, 4.0, 7.4};
  struct Case {
    const char* what;
    emu::RowWeights weights;
    double c;
    emu::KernelShape shape;
    double bandwidth;
    std::vector<double> density;
  };
  using S = emu::KernelShape;
  const emu::RowWeights none;
  const emu::RowWeights freq{kDensityFreq, {}};
  const emu::RowWeights both{kDensityFreq, kDensityWeight};
  const Case cases[] = {
      // clang-format off
      {"default kernel", none, 0.9, S::Normal, 1.1441987664827384, {0.08224862633175728, 0.14818618058439884, 0.1391214584175336, 0.07064097925528143}},
      {"c=0.3", none, 0.3, S::Normal, 0.38139958882757946, {0.11619231866272127, 0.21311219368158732, 0.12249284113121844, 0.1240115849503095}},
      {"quadratic", none, 0.9, S::Quadratic, 1.1441987664827384, {0.08205740175836353, 0.1447690532137763, 0.13898365207631272, 0.0599532963748959}},
      {"c=2 triangular", none, 2.0, S::Triangular, 2.5426639255171963, {0.07740444494364414, 0.10977409387154989, 0.1123520221273904, 0.06742329761081553}},
      {"frequencies", freq, 0.9, S::Normal, 1.0697341690492739, {0.06672286408925732, 0.1791356209507189, 0.14590517209167486, 0.07333801977031837}},
      {"frequencies, c=0.3 quadratic", freq, 0.3, S::Quadratic, 0.35657805634975803, {0.0671882937294327, 0.2763074617913949, 0.06613144122455601, 0.09799333571038371}},
      // The weighted deviation takes the weights relative to their sum (N = 14, W = 17):
      // sqrt((14 / 13) S / 17) = 2.4395, below the quartiles' spread (plain Python).
      {"weights, triangular", both, 0.9, S::Triangular, 1.295152591412727, {0.08204941960913888, 0.1506138409404779, 0.11963723577725811, 0.08954582256003313}},
      {"weights, c=2", both, 2.0, S::Normal, 2.8781168698060604, {0.07266189800098428, 0.10014509483134156, 0.1032780043530854, 0.06836386584846431}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double h = emu::kernel_bandwidth(kDensityValues, c.weights, c.c);
    EXPECT_NEAR(h, c.bandwidth, 1e-14);
    const std::vector<double> y = emu::kernel_density(kDensityValues, grid, h, 1, c.weights, c.shape);
    for (std::size_t g = 0; g < grid.size(); ++g) EXPECT_NEAR(y[g], c.density[g], 1e-15) << g;
  }
  EXPECT_EQ(emu::silverman_bandwidth(kDensityValues, both), emu::kernel_bandwidth(kDensityValues, both));
}

// One quantile rule: frequencies and weights of 1 give the bandwidth and the curve of no
// frequencies and weights, to the bit.
TEST(DensityOptions, WeightsOfOneChangeNothing) {
  const std::vector<double> grid = {0.4, 2.5, 4.0, 7.4};
  const double plain = emu::kernel_bandwidth(kDensityValues);
  const std::vector<double> plain_y = emu::kernel_density(kDensityValues, grid, plain);
  for (const emu::RowWeights& ones :
       {emu::RowWeights{kOnes, {}}, emu::RowWeights{{}, kOnes}, emu::RowWeights{kOnes, kOnes}}) {
    EXPECT_EQ(emu::kernel_bandwidth(kDensityValues, ones), plain);
    EXPECT_EQ(emu::kernel_density(kDensityValues, grid, plain, 1, ones), plain_y);
  }
}

TEST(DensityOptions, EveryShapeIntegratesToOneWithUnitVariance) {
  const std::vector<double> grid = emu::grid_points(-10, 10, 200001);
  for (emu::KernelShape shape :
       {emu::KernelShape::Normal, emu::KernelShape::Quadratic, emu::KernelShape::Triangular}) {
    double area = 0, variance = 0;
    for (std::size_t i = 1; i < grid.size(); ++i) {
      const double t = (grid[i] + grid[i - 1]) / 2, step = grid[i] - grid[i - 1];
      const double k = emu::kernel_weight(shape, t / 1.25) / 1.25;  // bandwidth 1.25
      area += k * step;
      variance += t * t * k * step;
    }
    EXPECT_NEAR(area, 1, 1e-8);
    EXPECT_NEAR(variance, 1.25 * 1.25, 1e-6);
  }
}

TEST(DensityOptions, WordsOfTheKernelOption) {
  EXPECT_EQ(emu::kernel_shape("Quadratic"), emu::KernelShape::Quadratic);
  EXPECT_EQ(emu::kernel_shape("TRIANGULAR"), emu::KernelShape::Triangular);
  EXPECT_EQ(emu::kernel_shape("normal"), emu::KernelShape::Normal);
  EXPECT_FALSE(emu::kernel_shape("box").has_value());
}

// On a count scale a density stands on the observation count N, the frequencies' sum, not on
// the weights' sum.
TEST(DensityOptions, CountScaleTakesTheObservationCount) {
  const emu::RowWeights both{kDensityFreq, kDensityWeight};
  EXPECT_EQ(emu::observation_count(kDensityValues, both), 14);
  const emu::Histogram h = emu::compute_histogram(kDensityValues, both, {}, emu::HistogramScale::Count);
  EXPECT_EQ(h.observations, 14);
  EXPECT_DOUBLE_EQ(h.total, 17.0);  // sum f*w
  EXPECT_EQ(emu::density_scale(emu::HistogramScale::Count, h.observations, 0.5), 7);
}

// ---- Histogram -------------------------------------------------------------

TEST(HistogramOptions, BoundaryFrequenciesAndDecimalEdges) {
  // Decimal values, most of them on decimal edges 0.1, 0.2, ..., 0.7.
  const std::vector<double> values = {0.1, 0.2, 0.3, 0.3, 0.4, 0.5, 0.6, 0.7};
  const std::vector<double> off_edges = {0.15, 0.25, 0.35, 0.35, 0.45, 0.55, 0.65, 0.65};
  struct Case {
    const char* what;
    const std::vector<double>& values;
    emu::BinRequest request;
    std::int64_t bins;
    std::vector<double> counts;
  };
  using B = emu::BinBoundary;
  const Case cases[] = {
      // clang-format off
      // Lower: a value on an edge goes to the bin above; the largest stays in the last bin.
      {"lower", values, {6, 0.15, 0.1, 1'000'000, B::Lower}, 6, {1, 1, 2, 1, 1, 2}},
      // Upper: to the bin below; the smallest stays in the first bin.
      {"upper", values, {6, 0.15, 0.1, 1'000'000, B::Upper}, 6, {2, 2, 1, 1, 1, 1}},
      // A width alone lays its bins past the values by the boundary, and a decimal edge that
      // rounding puts a hair off a value adds no bin more: under lower from 0.15 (0.1 on the
      // first bin's lower edge) to [0.7, 0.8); under upper from 0.05, (0, 0.1], to (0.6, 0.7].
      {"width, lower", values, {std::nullopt, std::nullopt, 0.1, 1'000'000, B::Lower}, 7, {1, 1, 2, 1, 1, 1, 1}},
      {"width, upper", values, {std::nullopt, std::nullopt, 0.1, 1'000'000, B::Upper}, 7, {1, 1, 2, 1, 1, 1, 1}},
      // No value on an inner edge: the boundary changes nothing.
      {"off edges, lower", off_edges, {6, 0.15, 0.1, 1'000'000, B::Lower}, 6, {1, 1, 2, 1, 1, 2}},
      {"off edges, upper", off_edges, {6, 0.15, 0.1, 1'000'000, B::Upper}, 6, {1, 1, 2, 1, 1, 2}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const emu::Histogram h = emu::compute_histogram(c.values, {}, c.request, emu::HistogramScale::Count);
    EXPECT_EQ(h.problem, "");
    EXPECT_EQ(h.bins.count, c.bins);
    EXPECT_EQ(h.counts, c.counts);
  }
  EXPECT_EQ(emu::bin_boundary("UPPER"), B::Upper);
  EXPECT_EQ(emu::bin_boundary("lower"), B::Lower);
  EXPECT_FALSE(emu::bin_boundary("middle").has_value());
}

// Automatic bins count the values, each row once whatever its frequency: ten values 0 to 9 get
// the rule's bins for 10 values, with frequencies 2 or 100 as without (3 provisional bins of
// 3.4, rounded to 3, midpoints from 1.5; 7 half widths to 9 leave 1.5 below and 1 above, so the
// start moves down to 0: 4 bins, edges -1.5 to 10.5). N still counts the frequencies.
TEST(HistogramOptions, AutomaticBinsCountValues) {
  std::vector<double> values, twos, hundreds;
  for (int i = 0; i < 10; ++i) {
    values.push_back(i);
    twos.push_back(2);
    hundreds.push_back(100);
  }
  const emu::Histogram rows = emu::compute_histogram(values, {}, {}, emu::HistogramScale::Count);
  const emu::Histogram doubled = emu::compute_histogram(values, {twos, {}}, {}, emu::HistogramScale::Count);
  const emu::Histogram repeated =
      emu::compute_histogram(values, {hundreds, {}}, {}, emu::HistogramScale::Count);
  for (const emu::Histogram* h : {&rows, &doubled, &repeated}) {
    EXPECT_EQ(h->bins.count, 4);
    EXPECT_EQ(h->bins.start, 0);
    EXPECT_EQ(h->bins.width, 3);
  }
  EXPECT_EQ(rows.counts, (std::vector<double>{2, 3, 3, 2}));
  EXPECT_EQ(doubled.counts, (std::vector<double>{4, 6, 6, 4}));
  EXPECT_EQ(repeated.counts, (std::vector<double>{200, 300, 300, 200}));
  EXPECT_EQ(doubled.observations, 20);
  EXPECT_EQ(repeated.observations, 1000);
  // Weights of 1 change nothing.
  const emu::Histogram ones =
      emu::compute_histogram(values, {{}, std::vector<double>(10, 1.0)}, {}, emu::HistogramScale::Percent);
  const emu::Histogram plain = emu::compute_histogram(values, {}, {}, emu::HistogramScale::Percent);
  EXPECT_EQ(ones.counts, plain.counts);
  EXPECT_EQ(ones.heights, plain.heights);
}

// ---- Box -------------------------------------------------------------------

TEST(BoxOptions, PercentileDefinitionsExtremeAndWhiskerPercentile) {
  // Ascending: 0.7 1.2 2.8 3.1 4.4 5.5 6.0 7.4 9.9 30.
  const std::vector<double> values = {3.1, 7.4, 1.2, 9.9, 4.4, 2.8, 6.0, 5.5, 30.0, 0.7};
  const std::vector<double> freq = {1, 2, 1, 1, 3, 1, 1, 2, 1, 1};
  const std::vector<double> weight = {1, 0.5, 2, 1, 1, 1, 3, 1, 0.25, 1};
  const std::vector<double> ones(10, 1.0);
  struct Case {
    const char* what;
    emu::RowWeights weights;
    emu::BoxOptions options;
    double min, q1, median, q3, max, mean;
    std::vector<double> outliers;
    bool noted;
  };
  const std::optional<double> none;
  const Case cases[] = {
      // clang-format off
      {"definition 5, the default", {}, {}, 0.7, 2.8, 4.95, 7.4, 9.9, 7.1, {30}, false},
      {"definition 1", {}, {1, false, none}, 0.7, 2.0, 4.4, 6.7, 9.9, 7.1, {30}, false},
      // n p = 2.5 and 7.5: j = 2 is even, j = 7 odd.
      {"definition 2", {}, {2, false, none}, 0.7, 1.2, 4.4, 7.4, 9.9, 7.1, {30}, false},
      {"definition 3", {}, {3, false, none}, 0.7, 2.8, 4.4, 7.4, 9.9, 7.1, {30}, false},
      {"definition 4", {}, {4, false, none}, 0.7, 2.4, 4.95, 8.025, 9.9, 7.1, {30}, false},
      {"extreme", {}, {5, true, none}, 0.7, 2.8, 4.95, 7.4, 30, 7.1, {}, false},
      // Whiskers at the 10th and 90th percentiles, wherever the values lie.
      {"whisker percentile 10", {}, {5, false, 10.0}, 0.95, 2.8, 4.95, 7.4, 19.95, 7.1, {0.7, 30}, false},
      {"whisker percentile 10, definition 1", {}, {1, false, 10.0}, 0.7, 2.0, 4.4, 6.7, 9.9, 7.1, {30}, false},
      {"whisker percentile 10, definition 4", {}, {4, false, 10.0}, 0.75, 2.4, 4.95, 8.025, 27.99, 7.1, {0.7, 30}, false},
      {"whisker percentile 0", {}, {5, false, 0.0}, 0.7, 2.8, 4.95, 7.4, 30, 7.1, {}, false},
      // The values repeated by their frequencies: n = 14.
      {"frequencies", {freq, {}}, {}, 0.7, 3.1, 4.95, 7.4, 9.9, 6.621428571428572, {30}, false},
      {"frequencies, definition 2", {freq, {}}, {2, false, none}, 0.7, 3.1, 4.4, 6.0, 9.9, 6.621428571428572, {30}, false},
      {"weights of 1, definition 3", {{}, ones}, {3, false, none}, 0.7, 2.8, 4.4, 7.4, 9.9, 7.1, {30}, false},
      // Weighted values take definition 5's weighted form, and say so.
      {"weights, definition 3", {{}, weight}, {3, false, none}, 0.7, 1.2, 4.4, 6.0, 9.9, 4.9361702127659575, {30}, true},
      {"weights, whisker percentile 10", {{}, weight}, {5, false, 10.0}, 1.2, 1.2, 4.4, 6.0, 9.9, 4.9361702127659575, {0.7, 30}, false},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<emu::BoxStatistics> box = emu::box_statistics(values, c.weights, c.options);
    ASSERT_TRUE(box.has_value());
    EXPECT_NEAR(box->min, c.min, 1e-13);
    EXPECT_NEAR(box->q1, c.q1, 1e-13);
    EXPECT_NEAR(box->median, c.median, 1e-13);
    EXPECT_NEAR(box->q3, c.q3, 1e-13);
    EXPECT_NEAR(box->max, c.max, 1e-13);
    EXPECT_NEAR(box->mean, c.mean, 1e-13);
    EXPECT_EQ(box->outliers, c.outliers);
    EXPECT_EQ(box->note, c.noted ? std::string(emu::kWeightedPercentileNote) : std::string());
  }
}

// ---- Heat map --------------------------------------------------------------

struct Cell {
  double x, y, value;
};

void expect_cells(const emu::HeatMap& map, const std::vector<Cell>& cells) {
  EXPECT_EQ(map.problem, "");
  ASSERT_EQ(map.x.size(), cells.size());
  ASSERT_EQ(map.y.size(), cells.size());
  ASSERT_EQ(map.value.size(), cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(map.x[i], cells[i].x);
    EXPECT_DOUBLE_EQ(map.y[i], cells[i].y);
    if (std::isnan(cells[i].value)) {
      EXPECT_TRUE(emu::is_missing(map.value[i]));
    } else {
      EXPECT_NEAR(map.value[i], cells[i].value, 1e-13);
    }
  }
}

TEST(HeatMapOptions, BinsAndColourStatistic) {
  const std::vector<double> x = {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 0.25, 3.75, 2};
  const std::vector<double> y = {0, 1, 2, 3, 4, 0.5, 1.5, 2.5, 3.5, 4, 0, 2};
  const std::vector<double> r = {5, 1, 2, M, 4, 3, 7, 2, 1, 6, 8, 9};
  const std::vector<double> f = {1, 2, 1, 1, 3, 1, 1, 1, 2, 1, 1, 1};
  const std::vector<double> w = {1, 0.5, 2, 1, 1, 1, 0, 1, 1.5, 1, 1, 2};
  const emu::RowWeights weights{f, w};
  using S = emu::CellStatistic;
  emu::HeatMapRequest four;  // nxbins=4 nybins=4: edges 0, 1, 2, 3, 4 on both axes
  four.x.count = 4;
  four.y.count = 4;
  struct Case {
    const char* what;
    emu::HeatMapRequest request;
    bool response;
    std::vector<Cell> cells;
  };
  emu::HeatMapRequest mean = four, sum = four, pct = four, freq_with_response = four, start = four,
                      size = four;
  mean.statistic = S::Mean;
  sum.statistic = S::Sum;
  pct.statistic = S::Percent;
  freq_with_response.statistic = S::Frequency;
  // xbinstart=0 xbinsize=1: edges -0.5, 0.5, ..., 4.5.
  start.x = {std::nullopt, 0.0, 1.0};
  // xbinsize=2 alone: edges on its multiples, 4 on an edge opens the bin [4, 6).
  size.x = {std::nullopt, std::nullopt, 2.0};
  const double nan = std::nan("");
  // The row at (3, 1.5) weighs 0: no cell holds it alone.
  const std::vector<Cell> frequencies = {{0.5, 0.5, 1}, {0.5, 1.5, 1}, {0.5, 3.5, 1}, {1.5, 2.5, 2},
                                         {1.5, 3.5, 1}, {2.5, 0.5, 1}, {2.5, 2.5, 2}, {2.5, 3.5, 3},
                                         {3.5, 0.5, 1}, {3.5, 2.5, 1}, {3.5, 3.5, 3}};
  // The responses' weighted sums, asked for or by default with a response; the cell of the missing
  // response alone sums to 0.
  const std::vector<Cell> sums = {{0.5, 0.5, 5}, {0.5, 1.5, 1}, {0.5, 3.5, 6},  {1.5, 2.5, 4},
                                  {1.5, 3.5, 0}, {2.5, 0.5, 3}, {2.5, 2.5, 18}, {2.5, 3.5, 12},
                                  {3.5, 0.5, 8}, {3.5, 2.5, 2}, {3.5, 3.5, 3}};
  const Case cases[] = {
      {"frequencies", four, false, frequencies},
      {"frequency asked for with a response", freq_with_response, true, frequencies},
      {"sum, the default with a response", four, true, sums},
      {"sum", sum, true, sums},
      // A cell whose responses are all missing or weigh 0 has no mean.
      {"mean",
       mean,
       true,
       {{0.5, 0.5, 5},
        {0.5, 1.5, 1},
        {0.5, 3.5, 6},
        {1.5, 2.5, 2},
        {1.5, 3.5, nan},
        {2.5, 0.5, 3},
        {2.5, 2.5, 9},
        {2.5, 3.5, 4},
        {3.5, 0.5, 8},
        {3.5, 2.5, 2},
        {3.5, 3.5, 1}}},
      {"mean without a response counts", mean, false, frequencies},
      {"percent",
       pct,
       false,
       {{0.5, 0.5, 5.882352941176471},
        {0.5, 1.5, 5.882352941176471},
        {0.5, 3.5, 5.882352941176471},
        {1.5, 2.5, 11.764705882352942},
        {1.5, 3.5, 5.882352941176471},
        {2.5, 0.5, 5.882352941176471},
        {2.5, 2.5, 11.764705882352942},
        {2.5, 3.5, 17.647058823529413},
        {3.5, 0.5, 5.882352941176471},
        {3.5, 2.5, 5.882352941176471},
        {3.5, 3.5, 17.647058823529413}}},
      {"x bin start",
       start,
       false,
       {{0, 0.5, 1},
        {0, 3.5, 1},
        {1, 1.5, 1},
        {1, 2.5, 2},
        {2, 2.5, 2},
        {2, 3.5, 4},
        {3, 0.5, 1},
        {4, 0.5, 1},
        {4, 2.5, 1},
        {4, 3.5, 3}}},
      {"x bin size",
       size,
       false,
       {{1, 0.5, 1},
        {1, 1.5, 1},
        {1, 2.5, 2},
        {1, 3.5, 2},
        {3, 0.5, 2},
        {3, 2.5, 3},
        {3, 3.5, 3},
        {5, 3.5, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const emu::HeatMap map = emu::compute_heat_map(
        x, y, c.response ? std::span<const double>(r) : std::span<const double>(), weights, c.request);
    expect_cells(map, c.cells);
  }
}

// A discrete axis has one bin per distinct value, its midpoint the value, whatever bins its
// request asks for; its width is the values' smallest gap (3 - 1), or the rule's single bin.
TEST(HeatMapOptions, DiscreteAxesBinOnTheirValues) {
  const std::vector<double> x = {10, 1, 3, 3, 1}, y = {0.5, 0.5, 0.7, 0.5, 0.5};
  const std::vector<double> weights = {1, 2, 0.5, 1, 1};
  emu::HeatMapRequest request;
  request.discrete_x = true;
  request.x.width = 4;
  request.y.width = 1;
  const emu::HeatMap map = emu::compute_heat_map(x, y, {}, {{}, weights}, request);
  expect_cells(map, {{1, 0.5, 3}, {3, 0.5, 1.5}, {10, 0.5, 1}});
  EXPECT_EQ(map.x_bins.count, 3);
  EXPECT_EQ(map.x_bins.start, 1);
  EXPECT_EQ(map.x_bins.width, 2);
  request.discrete_y = true;
  const emu::HeatMap both = emu::compute_heat_map(x, y, {}, {{}, weights}, request);
  expect_cells(both, {{1, 0.5, 3}, {3, 0.5, 1}, {3, 0.7, 0.5}, {10, 0.5, 1}});
  EXPECT_NEAR(both.y_bins.width, 0.2, 1e-15);
  const std::vector<double> one(5, 2.0);
  const emu::HeatMap single = emu::compute_heat_map(one, y, {}, {}, request);
  EXPECT_EQ(single.x_bins.count, 1);
  EXPECT_EQ(single.x_bins.width, 2);
}

// A start and a size lay bins from the start past the largest value: 10 on the edge of the
// bins of 5 from 2.5 (edges 0, 5, 10) opens a third, [10, 15); a given count keeps two bins and
// the top edge closes the last.
TEST(HeatMapOptions, BinsFromAStartReachPastTheLargestValue) {
  const std::vector<double> x = {0, 10}, y = {1, 1};
  emu::HeatMapRequest request;
  request.x = {std::nullopt, 2.5, 5.0};
  emu::HeatMap map = emu::compute_heat_map(x, y, {}, {}, request);
  EXPECT_EQ(map.x_bins.count, 3);
  expect_cells(map, {{2.5, 1, 1}, {12.5, 1, 1}});
  request.x.count = 2;
  map = emu::compute_heat_map(x, y, {}, {}, request);
  EXPECT_EQ(map.x_bins.count, 2);
  expect_cells(map, {{2.5, 1, 1}, {7.5, 1, 1}});
}

TEST(HeatMapOptions, DecimalEdgesAutomaticBinsAndLimits) {
  // xbinsize=0.1: each decimal value on its own edge opens its own bin.
  const std::vector<double> x = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7};
  const std::vector<double> y(7, 1.0);
  emu::HeatMapRequest tenths;
  tenths.x.width = 0.1;
  tenths.y.width = 1;
  const emu::HeatMap map = emu::compute_heat_map(x, y, {}, {}, tenths);
  EXPECT_EQ(map.x_bins.count, 7);
  expect_cells(map, {{0.15, 1.5, 1},
                     {0.25, 1.5, 1},
                     {0.35, 1.5, 1},
                     {0.45, 1.5, 1},
                     {0.55, 1.5, 1},
                     {0.65, 1.5, 1},
                     {0.75, 1.5, 1}});
  // Automatic bins count the values, each row once, as a histogram's do: 7 values over 0.1 to
  // 0.7 give 3 provisional bins of 0.2, midpoints from 0.2; 5 half widths to 0.6 leave 0.1 below
  // and 0 above, so the start moves down to 0.1: 4 bins, edges 0, 0.2, 0.4, 0.6, 0.8, the values
  // on edges in the bin above. Frequencies of 100 change the cells' counts only.
  const std::vector<double> hundreds(7, 100.0);
  const emu::HeatMap automatic = emu::compute_heat_map(x, x, {}, {hundreds, {}}, {});
  EXPECT_EQ(automatic.x_bins.count, 4);
  EXPECT_NEAR(automatic.x_bins.start, 0.1, 1e-15);
  EXPECT_NEAR(automatic.x_bins.width, 0.2, 1e-15);
  EXPECT_EQ(automatic.y_bins.count, automatic.x_bins.count);
  expect_cells(automatic, {{0.1, 0.1, 100}, {0.3, 0.3, 200}, {0.5, 0.5, 200}, {0.7, 0.7, 200}});
  // Cells past the renderer's limit, and bins that leave values out, give no cells and the reason.
  emu::HeatMapRequest many;
  many.x.count = 2000;
  many.y.count = 1000;
  EXPECT_EQ(emu::compute_heat_map(x, x, {}, {}, many).problem,
            "it would need 2000000 cells, more than the 1000000 the renderer draws");
  emu::HeatMapRequest late;
  late.x = {std::nullopt, 0.35, 0.1};
  const emu::HeatMap short_of = emu::compute_heat_map(x, x, {}, {}, late);
  EXPECT_EQ(short_of.problem, "its cells hold 5 of the 7 values");
  EXPECT_TRUE(short_of.value.empty());
  EXPECT_EQ(emu::cell_statistic("PCT"), emu::CellStatistic::Percent);
  EXPECT_EQ(emu::cell_statistic("Mean"), emu::CellStatistic::Mean);
  EXPECT_FALSE(emu::cell_statistic("median").has_value());
}

// ---- Computed column names --------------------------------------------------

TEST(ComputedColumnNames, StayClearOfTheDataColumns) {
  const std::vector<std::string_view> suffixes = {"__X", "__Y", "__COUNT"};
  struct Case {
    const char* what;
    std::set<std::string> data;
    std::string plot_name;
  };
  const Case cases[] = {
      {"no meeting", {"X", "HEIGHT"}, "HISTOGRAM"},
      {"a data column takes one name", {"BIN_HISTOGRAM__X"}, "HISTOGRAM_2"},
      {"and the next try's", {"BIN_HISTOGRAM__Y", "BIN_HISTOGRAM_2__COUNT"}, "HISTOGRAM_3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto taken = [&](std::string_view name) { return c.data.count(std::string(name)) > 0; };
    EXPECT_EQ(emu::free_plot_name(emu::column_prefix::histogram, "HISTOGRAM", suffixes, taken), c.plot_name);
  }
}

}  // namespace
