// The summary engine's accuracy: large offsets, certified reference sets, deviations about
// the exact mean, the same results on one thread and on eight, and statistics near the ends
// of the double range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/emulator/stats/summary_fixture.h"

namespace summary_test {
namespace {

TEST(SummaryEngineAccuracy, LargeOffsetKeepsTheVariance) {
  TableSource source;
  const int g = source.add_numeric({1, 1, 1});
  const int x = source.add_numeric({1e9 + 1, 1e9 + 2, 1e9 + 3});
  AllStats s(g, 3, x);
  s.engine.run(source);
  const auto rows = walk(s.engine, s.table, AllStats::kRowSize);
  expect_relative(1, read_double(rows[0].row, 32), "std");
}

// A row far lighter than the others keeps its square about the mean: x 1 weighing 2^200 and
// x 1 + 2^-52 weighing 2^-800 have the mean 1 (to the double) and the squares 2^-800 (2^-52)^2 =
// 2^-904 over N - 1 = 1, the STD 2^-452. (The weights scaled to bring 2^200 to about 1 would
// take that square below the smallest double.)
TEST(SummaryEngineAccuracy, ARowFarLighterThanTheOthersKeepsItsSquare) {
  TableSource source;
  const int g = source.add_numeric({1, 1});
  const int x = source.add_numeric({1, 1 + std::ldexp(1.0, -52)});
  const int w = source.add_numeric({std::ldexp(1.0, 200), std::ldexp(1.0, -800)});
  AllStats s(g, 3, x, 0, 0, w);
  s.engine.run(source);
  const auto rows = walk(s.engine, s.table, AllStats::kRowSize);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(read_double(rows[0].row, 24), 1);
  EXPECT_EQ(read_double(rows[0].row, 32), std::ldexp(1.0, -452));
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
    double mean;       // certified
    double deviation;  // of the values as doubles
    double certified_deviation;
    double digits;  // the relative difference the doubles allow from the certified deviation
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
      // clang-format off
      {"ThreeValuesOf1e308", {1e308, 1e308, 1e308}, {}, {3, M, 1e308, 0, 0, 1e308, 1e308, 1e308, 1e308, 1e308}, {"sum"}},
      // Mean 1.7e308 / 3; deviations 2/3 and -4/3 of 1.7e308: std 1.7e308 sqrt(4/3) is beyond
      // the range, its standard error 1.7e308 * 2/3 is not, the limits are again.
      {"DeviationBeyondTheRange", {1.7e308, -1.7e308, 1.7e308}, {}, {3, 1.7e308, 1.7e308 / 3, M, 1.7e308 * 2 / 3, M, M, M, M, 1.7e308}, {"standard deviation", "upper confidence limit", "lower confidence limit"}},
      {"OppositeValues", {1e308, -1e308}, {}, {2, 0, 0, 1e308 * std::sqrt(2.0), 1e308, M, M, M, M, 0}, {"upper confidence limit", "lower confidence limit"}},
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
      {"LargeWeights", {1, 3}, {1e308, 1e308}, {2, M, 2, std::sqrt(2.0) * 1e154, 1, 2 + kT975df1, 2 - kT975df1, 2 + kT95df1, 2 - kT95df1, 2}, {"sum"}},
      // clang-format on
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

}  // namespace
}  // namespace summary_test
