#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "emu/stats/missing.h"
#include "emu/stats/summary.h"

namespace {

using emu::SummaryEngine;
using emu::SummaryHandle;

const double M = emu::missing_value();

// Two-sided and one-sided Student's t quantiles from standard tables.
constexpr double kT975df1 = 12.706204736174705;
constexpr double kT975df2 = 4.302652729911275;
constexpr double kT95df2 = 2.919985580355516;
constexpr double kT90df2 = 1.885618083164127;

// In-memory columns: numeric ones format as "%g" (missing "."), character
// ones as their text without trailing blanks.
class TableSource : public emu::RowSource {
 public:
  struct Column {
    std::vector<double> numbers;
    std::vector<std::string> texts;
    std::size_t length = 8;
  };
  int add_numeric(std::vector<double> values) {
    columns_.push_back({std::move(values), {}, 8});
    return static_cast<int>(columns_.size());
  }
  int add_character(std::vector<std::string> values, std::size_t length) {
    columns_.push_back({{}, std::move(values), length});
    return static_cast<int>(columns_.size());
  }

  std::size_t row_count() const override {
    const Column& c = columns_.front();
    return c.texts.empty() ? c.numbers.size() : c.texts.size();
  }
  int variable_count() const override { return static_cast<int>(columns_.size()); }
  emu::VarType type(int v) const override {
    return col(v).texts.empty() ? emu::VarType::Numeric : emu::VarType::Character;
  }
  std::size_t length(int v) const override { return col(v).length; }
  double number(std::size_t r, int v) const override { return col(v).numbers.at(r); }
  std::string_view text(std::size_t r, int v) const override { return col(v).texts.at(r); }
  std::string formatted(std::size_t r, int v) const override {
    if (type(v) == emu::VarType::Character) {
      std::string t = col(v).texts.at(r);
      while (!t.empty() && t.back() == ' ') t.pop_back();
      return t;
    }
    const double x = number(r, v);
    if (std::isnan(x)) return ".";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", x);
    return buffer;
  }
  bool is_missing(std::size_t r, int v) const override {
    if (type(v) == emu::VarType::Numeric) return std::isnan(number(r, v));
    return col(v).texts.at(r).find_first_not_of(' ') == std::string::npos;
  }

 private:
  const Column& col(int v) const { return columns_.at(static_cast<std::size_t>(v - 1)); }
  std::vector<Column> columns_;
};

double read_double(const std::vector<std::byte>& row, std::size_t offset) {
  double value;
  std::memcpy(&value, row.data() + offset, sizeof value);
  return value;
}

std::string read_text(const std::vector<std::byte>& row, std::size_t offset, std::size_t length) {
  return std::string(reinterpret_cast<const char*>(row.data()) + offset, length);
}

void expect_relative(double expected, double actual, const char* what) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << what;
    return;
  }
  EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::fabs(expected))) << what;
}

// Every row of a table: the frequency and the whole row buffer.
struct Result {
  double frequency;
  std::vector<std::byte> row;
};

std::vector<Result> walk(SummaryEngine& engine, SummaryHandle table, std::size_t row_size) {
  std::vector<Result> rows;
  engine.open_results(table);
  for (auto frequency = engine.first_row(table); frequency; frequency = engine.next_row(table)) {
    Result result{*frequency, std::vector<std::byte>(row_size, std::byte{0x55})};
    engine.row_data(table, result.row);
    rows.push_back(std::move(result));
  }
  engine.close_results();
  return rows;
}

// A group class at offset 0 (4 bytes) and every statistic of x at 8, 16, ...
struct AllStats {
  SummaryEngine engine;
  SummaryHandle table = 0;
  static constexpr int kCodes[] = {1, 8, 13, 17, 20, 24, 25, 27, 26};
  static constexpr std::size_t kMedianOffset = 8 + 8 * std::size(kCodes);
  static constexpr std::size_t kRowSize = kMedianOffset + 8;

  AllStats(int class_var, int order, int x_var, double alpha = 0, int freq = 0, int weight = 0) {
    if (freq) engine.set_frequency_variable(freq);
    if (weight) engine.set_weight_variable(weight);
    table = engine.new_table();
    const SummaryHandle cls = engine.add_class(class_var, order, false);
    engine.class_option(cls, 0);
    engine.table_add_class(table, cls);
    const SummaryHandle analysis = engine.new_analysis();
    const SummaryHandle var = engine.set_analysis(analysis, x_var);
    if (alpha > 0) engine.set_alpha(analysis, alpha);
    for (std::size_t i = 0; i < std::size(kCodes); ++i)
      engine.request_stat(analysis, kCodes[i], var, 8 + 8 * i);
    const SummaryHandle median = engine.new_median();
    const SummaryHandle mvar = engine.set_median(median, x_var);
    engine.request_median_stat(median, 35, mvar, kMedianOffset);
    engine.table_add_analysis(table, analysis);
    engine.table_add_median(table, median);
    engine.prepare();
  }
};

struct Expected {
  const char* level;
  double frequency, n, sum, mean, sd, se, uclm, lclm, uclm1, lclm1, median;
};

void check_rows(const std::vector<Result>& rows, const std::vector<Expected>& expected) {
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Expected& e = expected[i];
    SCOPED_TRACE(e.level);
    EXPECT_EQ(read_text(rows[i].row, 0, 4), e.level);
    EXPECT_EQ(rows[i].frequency, e.frequency);
    const double values[] = {e.n, e.sum, e.mean, e.sd, e.se, e.uclm, e.lclm, e.uclm1, e.lclm1};
    const char* names[] = {"N", "sum", "mean", "std", "stderr", "uclm", "lclm", "uclm1", "lclm1"};
    for (std::size_t k = 0; k < std::size(values); ++k)
      expect_relative(values[k], read_double(rows[i].row, 8 + 8 * k), names[k]);
    expect_relative(e.median, read_double(rows[i].row, AllStats::kMedianOffset), "median");
  }
}

class GroupedData : public ::testing::Test {
 protected:
  void SetUp() override {
    group = source.add_character({"B", "A", "B", "A", "A", "C"}, 4);
    x = source.add_numeric({4, 1, 6, 2, 3, 10});
  }
  TableSource source;
  int group = 0, x = 0;
};

// A: 1 2 3 (mean 2, var 1); B: 4 6 (mean 5, var 2); C: 10 alone.
TEST_F(GroupedData, StatisticsPerGroupInInternalOrder) {
  AllStats s(group, 3, x);
  s.engine.run(source);
  const double se_a = 1 / std::sqrt(3.0);
  check_rows(walk(s.engine, s.table, AllStats::kRowSize),
             {
                 {"A   ", 3, 3, 6, 2, 1, se_a, 2 + kT975df2 * se_a, 2 - kT975df2 * se_a, 2 + kT95df2 * se_a,
                  2 - kT95df2 * se_a, 2},
                 {"B   ", 2, 2, 10, 5, std::sqrt(2.0), 1, 5 + kT975df1, 5 - kT975df1, 5 + 6.313751514675043,
                  5 - 6.313751514675043, 5},
                 // One row: no spread, so standard deviation and limits are missing.
                 {"C   ", 1, 1, 10, 10, M, M, M, M, M, M, 10},
             });
}

TEST_F(GroupedData, AlphaTenPercent) {
  AllStats s(group, 3, x, 0.1);
  s.engine.run(source);
  const auto rows = walk(s.engine, s.table, AllStats::kRowSize);
  const double se_a = 1 / std::sqrt(3.0);
  expect_relative(2 + kT95df2 * se_a, read_double(rows[0].row, 8 + 8 * 5), "uclm");
  expect_relative(2 - kT95df2 * se_a, read_double(rows[0].row, 8 + 8 * 6), "lclm");
  expect_relative(2 + kT90df2 * se_a, read_double(rows[0].row, 8 + 8 * 7), "uclm one-sided");
  expect_relative(2 - kT90df2 * se_a, read_double(rows[0].row, 8 + 8 * 8), "lclm one-sided");
}

TEST_F(GroupedData, MissingStatisticHasTheHostBitPattern) {
  AllStats s(group, 3, x);
  s.engine.run(source);
  const auto rows = walk(s.engine, s.table, AllStats::kRowSize);
  std::uint64_t bits;
  std::memcpy(&bits, rows[2].row.data() + 8 + 8 * 3, sizeof bits);
  EXPECT_EQ(bits, emu::kMissingBits);
}

TEST_F(GroupedData, DataOrderFollowsFirstAppearance) {
  AllStats s(group, 1, x);
  s.engine.run(source);
  const auto rows = walk(s.engine, s.table, AllStats::kRowSize);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(read_text(rows[0].row, 0, 4), "B   ");
  EXPECT_EQ(read_text(rows[1].row, 0, 4), "A   ");
  EXPECT_EQ(read_text(rows[2].row, 0, 4), "C   ");
}

TEST_F(GroupedData, FieldsOutsideRequestedOffsetsAreLeftAlone) {
  AllStats s(group, 3, x);
  s.engine.run(source);
  const auto rows = walk(s.engine, s.table, AllStats::kRowSize + 8);
  EXPECT_EQ(rows[0].row[4], std::byte{0x55});  // padding after the 4-byte class value
  EXPECT_EQ(rows[0].row[AllStats::kRowSize], std::byte{0x55});
}

TEST(SummaryEngineFrequencyWeight, RuleOfTheReadme) {
  // Row 3 has frequency 0 and row 6 a negative one: dropped entirely.
  // Row 4's weight is missing and row 5's negative: counted in the class
  // frequency, left out of the statistics. Frequency 2.7 counts as 2.
  TableSource source;
  const int g = source.add_character({"A", "A", "A", "A", "A", "A"}, 1);
  const int x = source.add_numeric({1, 2, 3, 4, 5, 6});
  const int f = source.add_numeric({1, 2.7, 0, 1, 1, -1});
  const int w = source.add_numeric({1, 0.5, 2, M, -1, 1});
  AllStats s(g, 3, x, 0, f, w);
  s.engine.run(source);
  // Used: x=1 (f 1, w 1), x=2 (f 2, w 0.5). N = 3, sum fw = 2, sum = 1 + 2 = 3,
  // mean 1.5, variance (0.25 + 0.25) / 2 = 0.25, stderr sqrt(0.25 / 2).
  // Median over weights 1 and 1: the cumulative weight hits half at x=1.
  const double se = std::sqrt(0.125);
  const auto rows = walk(s.engine, s.table, AllStats::kRowSize);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].frequency, 5);
  const double expected[] = {
      3, 3, 1.5, 0.5, se, 1.5 + kT975df2 * se, 1.5 - kT975df2 * se, 1.5 + kT95df2 * se, 1.5 - kT95df2 * se};
  for (std::size_t k = 0; k < std::size(expected); ++k)
    expect_relative(expected[k], read_double(rows[0].row, 8 + 8 * k), "stat");
  expect_relative(1.5, read_double(rows[0].row, AllStats::kMedianOffset), "median");
}

TEST(SummaryEngineFrequencyWeight, ZeroWeightCountsInNButNotInTheMean) {
  TableSource source;
  const int g = source.add_numeric({1, 1, 1});
  const int x = source.add_numeric({2, 4, 100});
  const int w = source.add_numeric({1, 1, 0});
  AllStats s(g, 3, x, 0, 0, w);
  s.engine.run(source);
  const auto rows = walk(s.engine, s.table, AllStats::kRowSize);
  // N 3, mean 3, variance (1 + 1) / 2 = 1, median of 2 and 4 (the zero weight is out).
  expect_relative(3, read_double(rows[0].row, 8), "N");
  expect_relative(3, read_double(rows[0].row, 24), "mean");
  expect_relative(1, read_double(rows[0].row, 32), "std");
  expect_relative(3, read_double(rows[0].row, AllStats::kMedianOffset), "median");
}

TEST(SummaryEngineAccuracy, LargeOffsetKeepsTheVariance) {
  TableSource source;
  const int g = source.add_numeric({1, 1, 1});
  const int x = source.add_numeric({1e9 + 1, 1e9 + 2, 1e9 + 3});
  AllStats s(g, 3, x);
  s.engine.run(source);
  const auto rows = walk(s.engine, s.table, AllStats::kRowSize);
  expect_relative(1, read_double(rows[0].row, 32), "std");
}

// The certified reference sets of univariate statistics whose means a plain sum gets to 14
// digits only: 1001 values, the middle one first and then 500 pairs around it. The mean is
// the certified one to the last bit. The standard deviation is that of the data as doubles
// hold them (the decimal values rounded), worked out exactly and rounded: 0.1 to 15 digits
// for the set around 1.2, to 8 for the one around 10000000.2, whose last digits the doubles
// cannot hold.
TEST(SummaryEngineAccuracy, CertifiedReferenceSetsKeepTheDigitsTheDataHold) {
  struct Case {
    const char* name;
    double middle, low, high;
    double mean;        // certified
    double deviation;   // of the values as doubles
    double certified_deviation;
    double digits;      // the relative difference the doubles allow from the certified deviation
  };
  const Case cases[] = {
      {"NumAcc2", 1.2, 1.1, 1.3, 1.2, 0.09999999999999998, 0.1, 1e-15},
      {"NumAcc4", 10000000.2, 10000000.1, 10000000.3, 10000000.2, 0.10000000055879354, 0.1, 1e-8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> values{c.middle};
    for (int i = 0; i < 500; ++i) values.insert(values.end(), {c.low, c.high});
    TableSource source;
    const int g = source.add_numeric(std::vector<double>(values.size(), 1));
    const int x = source.add_numeric(values);
    AllStats s(g, 3, x);
    s.engine.run(source);
    const auto rows = walk(s.engine, s.table, AllStats::kRowSize);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(read_double(rows[0].row, 8), 1001);
    EXPECT_EQ(read_double(rows[0].row, 24), c.mean);
    const double deviation = read_double(rows[0].row, 32);
    EXPECT_NEAR(deviation, c.deviation, std::nextafter(c.deviation, 1.0) - c.deviation);
    EXPECT_NEAR(deviation, c.certified_deviation, c.digits * c.certified_deviation);
    expect_relative(deviation / std::sqrt(1001.0), read_double(rows[0].row, 40), "stderr");
  }
}

// Three values a unit in the last place apart: their mean 1 + 2u/3 rounds to 1 + u, about
// which the squares alone would make the deviation u/sqrt(2); the deviations' own sum
// corrects them to the deviation about the exact mean, u/sqrt(3).
TEST(SummaryEngineAccuracy, DeviationIsTakenAboutTheExactMeanNotItsRounding) {
  const double u = std::ldexp(1.0, -52);
  TableSource source;
  const int g = source.add_numeric({1, 1, 1});
  const int x = source.add_numeric({1, 1 + u, 1 + u});
  AllStats s(g, 3, x);
  s.engine.run(source);
  const auto rows = walk(s.engine, s.table, AllStats::kRowSize);
  EXPECT_EQ(read_double(rows[0].row, 24), 1 + u);
  EXPECT_NEAR(read_double(rows[0].row, 32), u / std::sqrt(3.0), 1e-15 * u);
}

// Rows enough for many blocks, a class level first met late, frequencies, weights and
// missing values: the same bits in every result whatever the number of threads.
TEST(SummaryEngineThreads, ResultsAreTheSameWithOneAndWithEightThreads) {
  constexpr int kRows = 150001;
  std::vector<std::string> group;
  std::vector<double> x, f, w;
  double frequencies = 0;
  for (int i = 0; i < kRows; ++i) {
    group.push_back("g" + std::to_string(i < 120000 ? i * 7919 % 6 : i % 7));
    x.push_back(i % 101 == 0 ? M : 1e6 + (i * 37 % 1000) / 7.0);
    f.push_back(i % 13 == 0 ? 0 : 1 + i % 3);
    w.push_back(i % 211 == 0 ? M : 0.5 + (i % 5) * 0.3);
    if (i % 13 != 0) frequencies += 1 + i % 3;
  }
  TableSource source;
  const int g = source.add_character(group, 4);
  const int xv = source.add_numeric(x);
  const int fv = source.add_numeric(f);
  const int wv = source.add_numeric(w);
  auto results = [&](std::size_t threads) {
    AllStats s(g, 1, xv, 0, fv, wv);
    s.engine.set_threads(threads);
    s.engine.run(source);
    return walk(s.engine, s.table, AllStats::kRowSize);
  };
  const std::vector<Result> one = results(1);
  ASSERT_EQ(one.size(), 7u);
  EXPECT_EQ(read_text(one.back().row, 0, 4), "g6  ");  // first met in the last rows
  double total = 0;
  for (const Result& row : one) total += row.frequency;
  EXPECT_EQ(total, frequencies);
  for (const std::size_t threads : {2, 3, 8}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const std::vector<Result> many = results(threads);
    ASSERT_EQ(many.size(), one.size());
    for (std::size_t i = 0; i < one.size(); ++i) {
      EXPECT_EQ(many[i].frequency, one[i].frequency);
      EXPECT_EQ(many[i].row, one[i].row) << "row " << i;
    }
  }
}

// Statistics of values near the ends of the double range: each is computed without an
// overflow or underflow on the way (three values of 1e308 have the mean 1e308), and one that
// is itself beyond the range is missing and named among the run's notes.
TEST(SummaryEngineRange, StatisticsNearTheEndsOfTheDoubleRange) {
  constexpr double kT95df1 = 6.313751514675043;
  struct Case {
    const char* name;
    std::vector<double> x, w;  // w empty: no WEIGHT variable
    // N, sum, mean, std, stderr, uclm, lclm, uclm one-sided, lclm one-sided, median
    std::vector<double> expected;
    std::vector<std::string> beyond;  // statistics named in the notes
  };
  const double se_tiny = 1e-200 / std::sqrt(3.0);
  const Case cases[] = {
      {"ThreeValuesOf1e308",
       {1e308, 1e308, 1e308},
       {},
       {3, M, 1e308, 0, 0, 1e308, 1e308, 1e308, 1e308, 1e308},
       {"sum"}},
      // Mean 1.7e308 / 3; deviations 2/3 and -4/3 of 1.7e308: std 1.7e308 sqrt(4/3) is beyond
      // the range, its standard error 1.7e308 * 2/3 is not, the limits are again.
      {"DeviationBeyondTheRange",
       {1.7e308, -1.7e308, 1.7e308},
       {},
       {3, 1.7e308, 1.7e308 / 3, M, 1.7e308 * 2 / 3, M, M, M, M, 1.7e308},
       {"standard deviation", "upper confidence limit", "lower confidence limit"}},
      {"OppositeValues",
       {1e308, -1e308},
       {},
       {2, 0, 0, 1e308 * std::sqrt(2.0), 1e308, M, M, M, M, 0},
       {"upper confidence limit", "lower confidence limit"}},
      // The one-sided lower limit lies in the range although t times the standard error does not.
      {"LimitWithinTheRangeOfAWidthBeyondIt",
       {1e308, 1.7e308},
       {},
       {2, M, 1.35e308, 0.35e308 * std::sqrt(2.0), 0.35e308, M, M, M, 1.35e308 - kT95df1 * 0.35e308,
        1.35e308},
       {"sum", "upper confidence limit", "lower confidence limit"}},
      // Squares of 1e-200 are below the smallest double.
      {"TinyValues",
       {1e-200, 2e-200, 3e-200},
       {},
       {3, 6e-200, 2e-200, 1e-200, se_tiny, 2e-200 + kT975df2 * se_tiny, 2e-200 - kT975df2 * se_tiny,
        2e-200 + kT95df2 * se_tiny, 2e-200 - kT95df2 * se_tiny, 2e-200},
       {}},
      // Weighted variance (1e308 + 1e308) / 1 is beyond the range, its root is not; the
      // standard error sqrt(2e308 / 2e308) is 1.
      {"LargeWeights",
       {1, 3},
       {1e308, 1e308},
       {2, M, 2, std::sqrt(2.0) * 1e154, 1, 2 + kT975df1, 2 - kT975df1, 2 + kT95df1, 2 - kT95df1, 2},
       {"sum"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableSource source;
    const int g = source.add_character(std::vector<std::string>(c.x.size(), "A"), 4);
    const int x = source.add_numeric(c.x);
    const int w = c.w.empty() ? 0 : source.add_numeric(c.w);
    AllStats s(g, 3, x, 0, 0, w);
    s.engine.run(source);
    const auto rows = walk(s.engine, s.table, AllStats::kRowSize);
    ASSERT_EQ(rows.size(), 1u);
    const char* names[] = {"N", "sum", "mean", "std", "stderr", "uclm", "lclm", "uclm1", "lclm1", "median"};
    double scale = 0;
    for (double v : c.x) scale = std::max(scale, std::fabs(v));
    for (std::size_t k = 0; k < c.expected.size(); ++k) {
      const double actual =
          read_double(rows[0].row, k + 1 < c.expected.size() ? 8 + 8 * k : AllStats::kMedianOffset);
      if (std::isnan(c.expected[k])) {
        EXPECT_TRUE(std::isnan(actual)) << names[k] << " " << actual;
      } else {
        // Within nine digits of the value, or of the data where the value is 0.
        EXPECT_NEAR(actual, c.expected[k], 1e-9 * std::max(std::fabs(c.expected[k]), k == 0 ? 1 : scale))
            << names[k];
      }
    }
    std::vector<std::string> beyond;
    for (const emu::BeyondRange& note : s.engine.beyond_range()) {
      beyond.push_back(note.statistic);
      EXPECT_EQ(note.variable, "variable " + std::to_string(x));
      EXPECT_EQ(note.category, "variable " + std::to_string(g) + "=A");
    }
    EXPECT_EQ(beyond, c.beyond);
  }
}

// A table of means and sums alone keeps no row's cell from its first pass: the pass that
// takes the sums again scaled finds them again, block by block.
TEST(SummaryEngineRange, SumsTakenAgainScaledWithoutASecondPass) {
  constexpr int kRows = 40000;
  std::vector<std::string> group;
  std::vector<double> x;
  for (int i = 0; i < kRows; ++i) {
    group.push_back(i % 3 == 1 ? "B" : "A");
    x.push_back(i % 3 == 1 ? 2 : 1e308);
  }
  TableSource source;
  const int g = source.add_character(group, 1);
  const int xv = source.add_numeric(x);
  for (const std::size_t threads : {1, 8}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    SummaryEngine engine;
    engine.set_threads(threads);
    const SummaryHandle table = engine.new_table();
    const SummaryHandle cls = engine.add_class(g, 3, false);
    engine.class_option(cls, 0);
    engine.table_add_class(table, cls);
    const SummaryHandle analysis = engine.new_analysis();
    const SummaryHandle var = engine.set_analysis(analysis, xv);
    engine.request_stat(analysis, 13, var, 8);
    engine.request_stat(analysis, 8, var, 16);
    engine.table_add_analysis(table, analysis);
    engine.prepare();
    engine.run(source);
    const auto rows = walk(engine, table, 24);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(read_double(rows[0].row, 8), 1e308);
    EXPECT_TRUE(std::isnan(read_double(rows[0].row, 16)));
    EXPECT_EQ(read_double(rows[1].row, 8), 2);
    EXPECT_EQ(read_double(rows[1].row, 16), 2.0 * (kRows / 3));
    ASSERT_EQ(engine.beyond_range().size(), 1u);
    EXPECT_EQ(engine.beyond_range()[0].statistic, "sum");
    EXPECT_EQ(engine.beyond_range()[0].category, "variable 1=A");
  }
}

TEST(SummaryEngineMedian, EvenCountAveragesTheMiddlePair) {
  TableSource source;
  const int g = source.add_numeric({1, 1, 1, 1, 2, 2, 2});
  const int x = source.add_numeric({7, 1, 3, 5, 9, M, 4});
  AllStats s(g, 3, x);
  s.engine.run(source);
  const auto rows = walk(s.engine, s.table, AllStats::kRowSize);
  ASSERT_EQ(rows.size(), 2u);
  expect_relative(4, read_double(rows[0].row, AllStats::kMedianOffset), "median 1 3 5 7");
  expect_relative(6.5, read_double(rows[1].row, AllStats::kMedianOffset), "median 4 9");
  expect_relative(2, read_double(rows[1].row, 8), "N without the missing value");
  EXPECT_EQ(rows[1].frequency, 3);  // the missing x still counts in the class
}

// Class orders and missing class values, on a numeric class 10 9 . 2 9.
struct OrderCase {
  int order;
  bool include_missing;
  std::vector<double> levels;  // NaN for the missing level
  std::vector<double> frequencies;
};

class ClassOrders : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ClassOrders, LevelsAndFrequencies) {
  const OrderCase& c = GetParam();
  TableSource source;
  const int h = source.add_numeric({10, 9, M, 2, 9});
  SummaryEngine engine;
  const SummaryHandle table = engine.new_table();
  const SummaryHandle cls = engine.add_class(h, c.order, c.include_missing);
  engine.class_option(cls, 0);
  engine.table_add_class(table, cls);
  const SummaryHandle analysis = engine.new_analysis();
  engine.request_stat(analysis, 1, engine.set_analysis(analysis, 0), 8);
  engine.table_add_analysis(table, analysis);
  engine.prepare();
  engine.run(source);
  const auto rows = walk(engine, table, 16);
  ASSERT_EQ(rows.size(), c.levels.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    expect_relative(c.levels[i], read_double(rows[i].row, 0), "level");
    EXPECT_EQ(rows[i].frequency, c.frequencies[i]);
    EXPECT_EQ(read_double(rows[i].row, 8), c.frequencies[i]);  // count without analysis variable
  }
}

INSTANTIATE_TEST_SUITE_P(
    SummaryEngine, ClassOrders,
    ::testing::Values(OrderCase{1, false, {10, 9, 2}, {1, 2, 1}},       // data
                      OrderCase{1, true, {10, 9, M, 2}, {1, 2, 1, 1}},  // data, missing kept
                      OrderCase{2, true, {M, 10, 2, 9}, {1, 1, 1, 2}},  // formatted: "." "10" "2" "9"
                      OrderCase{3, true, {M, 2, 9, 10}, {1, 1, 2, 1}},  // internal, missing first
                      OrderCase{3, false, {2, 9, 10}, {1, 2, 1}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(SummaryEngineClasses, TwoClassesNestInTableOrderWithCarriedFirstValue) {
  TableSource source;
  const int cat = source.add_character({"b", "a", "b", "a", "b"}, 2);
  const int grp = source.add_numeric({2, 1, 1, 2, 2});
  const int x = source.add_numeric({10, 20, 30, 40, 50});
  const int url = source.add_character({"u1", "u2", "u3", "u4", "u5"}, 3);
  SummaryEngine engine;
  const SummaryHandle table = engine.new_table();
  const SummaryHandle c1 = engine.add_class(cat, 3, false);
  engine.class_option(c1, 0);
  engine.table_add_class(table, c1);
  const SummaryHandle c2 = engine.add_class(grp, 3, false);
  engine.class_option(c2, 8);
  engine.table_add_class(table, c2);
  const SummaryHandle analysis = engine.new_analysis();
  engine.request_stat(analysis, 8, engine.set_analysis(analysis, x), 16);
  engine.table_add_analysis(table, analysis);
  engine.new_carry_group(1);
  engine.set_carry_var(1, engine.add_carry_var(1, url), 1, 24);
  engine.table_option(table, 1);
  engine.prepare();
  engine.run(source);
  EXPECT_EQ(engine.required_row_size(table), 27u);
  const auto rows = walk(engine, table, 32);
  struct Row {
    const char* cat;
    double grp, sum;
    const char* url;
  };
  const Row expected[] = {
      {"a ", 1, 20, "u2 "}, {"a ", 2, 40, "u4 "}, {"b ", 1, 30, "u3 "}, {"b ", 2, 60, "u1 "}};
  ASSERT_EQ(rows.size(), std::size(expected));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(read_text(rows[i].row, 0, 2), expected[i].cat);
    EXPECT_EQ(read_double(rows[i].row, 8), expected[i].grp);
    EXPECT_EQ(read_double(rows[i].row, 16), expected[i].sum);
    EXPECT_EQ(read_text(rows[i].row, 24, 3), expected[i].url);
  }
}

TEST(SummaryEngineClasses, BlankCharacterValueIsAMissingLevel) {
  TableSource source;
  const int c = source.add_character({"b", "  ", "a", "", "b"}, 2);
  for (bool include : {false, true}) {
    SummaryEngine engine;
    const SummaryHandle table = engine.new_table();
    const SummaryHandle cls = engine.add_class(c, 3, include);
    engine.class_option(cls, 0);
    engine.table_add_class(table, cls);
    engine.prepare();
    engine.run(source);
    const auto rows = walk(engine, table, 8);
    const std::vector<std::string> levels =
        include ? std::vector<std::string>{"  ", "a ", "b "} : std::vector<std::string>{"a ", "b "};
    const std::vector<double> frequencies =
        include ? std::vector<double>{2, 1, 2} : std::vector<double>{1, 2};
    ASSERT_EQ(rows.size(), levels.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(read_text(rows[i].row, 0, 2), levels[i]);
      EXPECT_EQ(rows[i].frequency, frequencies[i]);
    }
  }
}

TEST(SummaryEngineClasses, EmptyInputGivesNoRow) {
  TableSource source;
  const int g = source.add_numeric({});
  AllStats s(g, 3, g);
  s.engine.run(source);
  EXPECT_FALSE(s.engine.first_row(s.table));
  std::vector<std::byte> buffer(80);
  EXPECT_THROW(s.engine.row_data(s.table, buffer), emu::StatsError);
}

TEST(SummaryEngineClasses, RunsAgainForTheNextGroup) {
  TableSource first, second;
  const int g = first.add_numeric({1, 1});
  first.add_numeric({1, 3});
  second.add_numeric({5});
  second.add_numeric({7});
  AllStats s(g, 3, 2);
  s.engine.run(first);
  EXPECT_EQ(s.engine.result_row_count(s.table), 1u);
  s.engine.run(second);
  const auto rows = walk(s.engine, s.table, AllStats::kRowSize);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(read_double(rows[0].row, 24), 7);
}

TEST(SummaryEngineErrors, MisuseIsReportedWithItsCause) {
  SummaryEngine engine;
  const SummaryHandle table = engine.new_table();
  const SummaryHandle analysis = engine.new_analysis();
  const SummaryHandle var = engine.set_analysis(analysis, 1);
  EXPECT_THROW(engine.request_stat(analysis, 99, var, 0), emu::StatsError);
  EXPECT_THROW(engine.request_stat(table, 1, var, 0), emu::StatsError);  // a table is no analysis
  EXPECT_THROW(engine.add_class(1, 4, false), emu::StatsError);
  EXPECT_THROW(engine.set_alpha(analysis, 1.5), emu::StatsError);
  const SummaryHandle median = engine.new_median();
  EXPECT_THROW(engine.request_median_stat(median, 13, engine.set_median(median, 1), 0), emu::StatsError);
  EXPECT_THROW(engine.request_median_stat(median, 35, var, 0),
               emu::StatsError);  // another analysis's variable
  TableSource source;
  source.add_numeric({1});
  EXPECT_THROW(engine.run(source), emu::StatsError);  // not prepared
  engine.prepare();
  EXPECT_THROW(engine.new_table(), emu::StatsError);
}

TEST(SummaryEngineErrors, UnknownVariableAndSmallBuffer) {
  TableSource source;
  const int g = source.add_numeric({1});
  source.add_numeric({2});
  {
    AllStats s(g, 3, 7);
    try {
      s.engine.run(source);
      FAIL() << "no error";
    } catch (const emu::StatsError& error) {
      EXPECT_NE(std::string(error.what()).find("variable 7"), std::string::npos) << error.what();
    }
  }
  AllStats s(g, 3, 2);
  s.engine.run(source);
  ASSERT_TRUE(s.engine.first_row(s.table));
  std::vector<std::byte> small(AllStats::kRowSize - 1);
  EXPECT_THROW(s.engine.row_data(s.table, small), emu::StatsError);
}

TEST(SummaryEngineErrors, CharacterAnalysisVariableIsRejected) {
  TableSource source;
  const int g = source.add_character({"a"}, 1);
  AllStats s(g, 3, g);
  EXPECT_THROW(s.engine.run(source), emu::StatsError);
}

}  // namespace
