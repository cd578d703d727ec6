// The summary engine's statistics by class, with frequencies and weights, medians, class
// levels in each order, and the misuse it reports (its accuracy and range in
// summary_accuracy_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/emulator/stats/summary_fixture.h"

namespace summary_test {
namespace {

// Checks the engine's results against values worked out by hand on inputs of a few rows. Tests on
// the GroupedData fixture and most single tests build an AllStats, run it and read the rows by
// offset; those that need other layouts, such as two nested classes or a count without a variable,
// set up a SummaryEngine call by call. Either way the order is the same: define tables, classes
// and statistics, prepare, run, then walk the rows. The last tests provoke errors and show at
// which of these steps each one is raised.
struct Expected {
  const char* level;
  double frequency, n, sum, mean, sd, se, uclm, lclm, uclm1, lclm1, median;
};

void check_rows(const std::vector<Result>& rows, const std::vector<Expected>& expected) {
  // A wrong row count leaves only this helper, before rows[i] and expected[i] could get out of
  // step.
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Expected& e = expected[i];
    SCOPED_TRACE(e.level);
    EXPECT_EQ(read_text(rows[i].row, 0, 4), e.level);
    EXPECT_EQ(rows[i].frequency, e.frequency);
    // The order must follow AllStats::kCodes, since entry k is compared with the double at 8 + 8 *
    // k; the median has its own offset and is checked after the loop.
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
    // B comes first and the levels are interleaved, so order of appearance (B A C) differs from
    // sorted order (A B C) and the tests can tell them apart.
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
  // Group A has variance 1 over 3 values, so its standard error is sqrt(1 / 3), about 0.577; for B
  // it is sqrt(2 / 2) = 1.
  const double se_a = 1 / std::sqrt(3.0);
  // The t quantile goes by N - 1: A with 3 values takes 2 degrees of freedom, an upper limit of 2
  // + 4.303 * 0.577 = 4.484, and B with 2 values takes 1, an upper limit of 5 + 12.706 = 17.706.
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
  // Alpha 0.1 split over two tails leaves 5% in each, so the two-sided limit uses the quantile
  // 2.920: 2 + 2.920 * 0.577 = 3.686.
  expect_relative(2 + kT95df2 * se_a, read_double(rows[0].row, 8 + 8 * 5), "uclm");
  expect_relative(2 - kT95df2 * se_a, read_double(rows[0].row, 8 + 8 * 6), "lclm");
  // One-sided, the whole 10% lies in one tail, so the quantile drops to 1.886 and the limit to
  // 3.089.
  expect_relative(2 + kT90df2 * se_a, read_double(rows[0].row, 8 + 8 * 7), "uclm one-sided");
  expect_relative(2 - kT90df2 * se_a, read_double(rows[0].row, 8 + 8 * 8), "lclm one-sided");
}

TEST_F(GroupedData, MissingStatisticHasTheHostBitPattern) {
  AllStats s(group, 3, x);
  s.engine.run(source);
  const auto rows = walk(s.engine, s.table, AllStats::kRowSize);
  std::uint64_t bits;
  // Row 2 is group C, whose single value has no standard deviation; position 3 is the std at
  // offset 32.
  std::memcpy(&bits, rows[2].row.data() + 8 + 8 * 3, sizeof bits);
  // Compares bits, because a NaN equals nothing and isnan would accept a NaN of another pattern.
  EXPECT_EQ(bits, emu::kMissingBits);
}

TEST_F(GroupedData, DataOrderFollowsFirstAppearance) {
  // Order 1 ranks a level by the first row that holds it: B in the first row, A in the second, C
  // in the last.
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
  // The buffer gets 8 bytes more than the row needs, so a write past the median would show in the
  // fill.
  const auto rows = walk(s.engine, s.table, AllStats::kRowSize + 8);
  EXPECT_EQ(rows[0].row[4], std::byte{0x55});  // padding after the 4-byte class value
  // The median takes bytes 80 to 87, so index 88 is the first byte beyond the row.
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
  // Rows 1, 2, 4 and 5 count with frequencies 1 + 2 + 1 + 1 = 5, while N is 3 because rows 4 and 5
  // have no usable weight.
  EXPECT_EQ(rows[0].frequency, 5);
  // The limits use 2 degrees of freedom, from N = 3 as the sum of the frequencies, not from the
  // two rows used.
  const double expected[] = {
      3, 3, 1.5, 0.5, se, 1.5 + kT975df2 * se, 1.5 - kT975df2 * se, 1.5 + kT95df2 * se, 1.5 - kT95df2 * se};
  for (std::size_t k = 0; k < std::size(expected); ++k)
    expect_relative(expected[k], read_double(rows[0].row, 8 + 8 * k), "stat");
  // The cumulative weight at x=1 is exactly half of the total 2, so the median is the average of 1
  // and the next value 2.
  expect_relative(1.5, read_double(rows[0].row, AllStats::kMedianOffset), "median");
}

TEST(SummaryEngineFrequencyWeight, ZeroWeightCountsInNButNotInTheMean) {
  TableSource source;
  const int g = source.add_numeric({1, 1, 1});
  const int x = source.add_numeric({2, 4, 100});
  // The zero weight falls on the outlying 100, so any leak into the mean or the median would be
  // plain to see.
  const int w = source.add_numeric({1, 1, 0});
  AllStats s(g, 3, x, 0, 0, w);
  s.engine.run(source);
  const auto rows = walk(s.engine, s.table, AllStats::kRowSize);
  // N 3, mean 3, variance (1 + 1) / 2 = 1, median of 2 and 4 (the zero weight is out).
  expect_relative(3, read_double(rows[0].row, 8), "N");
  expect_relative(3, read_double(rows[0].row, 24), "mean");
  // The divisor is N - 1 = 2 with the zero-weight row counted; without that row it would be 1 and
  // the std sqrt(2).
  expect_relative(1, read_double(rows[0].row, 32), "std");
  expect_relative(3, read_double(rows[0].row, AllStats::kMedianOffset), "median");
}

TEST(SummaryEngineMedian, EvenCountAveragesTheMiddlePair) {
  TableSource source;
  const int g = source.add_numeric({1, 1, 1, 1, 2, 2, 2});
  // The values of each group are out of order, so the median is right only if they are sorted
  // first: 1 3 5 7 has the middle pair 3 and 5, and 4 9 remains once the missing value is dropped.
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
  // 1 is order of appearance, 2 order of the formatted text, 3 order of the value itself.
  int order;
  // When false, the row with the missing class value is in no result row, so the frequencies add
  // up to 4 instead of 5.
  bool include_missing;
  std::vector<double> levels;  // NaN for the missing level
  // Parallel to levels: entry i is the frequency of levels[i].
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
  // Variable 0 makes an analysis without a variable, whose statistic 1 counts rows.
  engine.request_stat(analysis, 1, engine.set_analysis(analysis, 0), 8);
  engine.table_add_analysis(table, analysis);
  engine.prepare();
  engine.run(source);
  // A row is the 8-byte class value followed by the 8-byte count.
  const auto rows = walk(engine, table, 16);
  ASSERT_EQ(rows.size(), c.levels.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The missing level is a NaN, which EXPECT_EQ would never match.
    expect_relative(c.levels[i], read_double(rows[i].row, 0), "level");
    EXPECT_EQ(rows[i].frequency, c.frequencies[i]);
    EXPECT_EQ(read_double(rows[i].row, 8), c.frequencies[i]);  // count without analysis variable
  }
}

// In order 2 the texts are compared character by character, so "10" comes before "2", and "."
// comes before any digit.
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
  // The class added first is the outer one: the rows change grp within each value of cat.
  engine.table_add_class(table, c1);
  const SummaryHandle c2 = engine.add_class(grp, 3, false);
  engine.class_option(c2, 8);
  engine.table_add_class(table, c2);
  const SummaryHandle analysis = engine.new_analysis();
  engine.request_stat(analysis, 8, engine.set_analysis(analysis, x), 16);
  engine.table_add_analysis(table, analysis);
  engine.new_carry_group(1);
  // The carried text is written at offset 24, right behind the sum at 16 to 23.
  engine.set_carry_var(1, engine.add_carry_var(1, url), 1, 24);
  engine.table_option(table, 1);
  engine.prepare();
  engine.run(source);
  // The row ends with the 3 bytes of url at offset 24: 24 + 3 = 27.
  EXPECT_EQ(engine.required_row_size(table), 27u);
  const auto rows = walk(engine, table, 32);
  struct Row {
    const char* cat;
    double grp, sum;
    const char* url;
  };
  // The pair b, 2 occurs in rows 1 and 5: its sum is 10 + 50 = 60, and the url is that of the
  // first of them, u1, not u5.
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
  // The blank text and the empty one form a single missing level of frequency 2, read back as two
  // blanks because values are padded to the length of the column.
  const int c = source.add_character({"b", "  ", "a", "", "b"}, 2);
  for (bool include : {false, true}) {
    SummaryEngine engine;
    const SummaryHandle table = engine.new_table();
    const SummaryHandle cls = engine.add_class(c, 3, include);
    engine.class_option(cls, 0);
    engine.table_add_class(table, cls);
    // No analysis is added: a table with a class alone still gives its levels and their
    // frequencies.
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
  // Without input rows there is no class level, so the engine returns no first row at all rather
  // than one of frequency 0.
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
  // The engine holds variable numbers only, so one setup fits both sources as long as the columns
  // stand in the same order.
  AllStats s(g, 3, 2);
  s.engine.run(first);
  EXPECT_EQ(s.engine.result_row_count(s.table), 1u);
  // The second run starts afresh: had the level 1 of the first source been kept, there would be
  // two rows, and here the one row has the mean 7.
  s.engine.run(second);
  const auto rows = walk(s.engine, s.table, AllStats::kRowSize);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(read_double(rows[0].row, 24), 7);
}

TEST(SummaryEngineErrors, MisuseIsReportedWithItsCause) {
  SummaryEngine engine;
  const SummaryHandle table = engine.new_table();
  const SummaryHandle analysis = engine.new_analysis();
  // No source is known yet, so a variable number is accepted here and looked up only by run.
  const SummaryHandle var = engine.set_analysis(analysis, 1);
  EXPECT_THROW(engine.request_stat(analysis, 99, var, 0), emu::StatsError);
  EXPECT_THROW(engine.request_stat(table, 1, var, 0), emu::StatsError);  // a table is no analysis
  EXPECT_THROW(engine.add_class(1, 4, false), emu::StatsError);
  // Alpha is a probability, so 1.5 is out of range.
  EXPECT_THROW(engine.set_alpha(analysis, 1.5), emu::StatsError);
  const SummaryHandle median = engine.new_median();
  // Code 13, the mean, is valid for an analysis but not for a median, which takes 35.
  EXPECT_THROW(engine.request_median_stat(median, 13, engine.set_median(median, 1), 0), emu::StatsError);
  EXPECT_THROW(engine.request_median_stat(median, 35, var, 0),
               emu::StatsError);  // another analysis's variable
  TableSource source;
  source.add_numeric({1});
  EXPECT_THROW(engine.run(source), emu::StatsError);  // not prepared
  // Succeeds although the calls above failed, so a rejected request leaves the engine usable.
  engine.prepare();
  // After prepare the set of tables is closed.
  EXPECT_THROW(engine.new_table(), emu::StatsError);
}

TEST(SummaryEngineErrors, UnknownVariableAndSmallBuffer) {
  TableSource source;
  const int g = source.add_numeric({1});
  source.add_numeric({2});
  {
    // Setup succeeds with variable 7 although the source has two columns; the error comes from
    // run, the first call that sees the source.
    AllStats s(g, 3, 7);
    try {
      s.engine.run(source);
      FAIL() << "no error";
    } catch (const emu::StatsError& error) {
      // The message must give the number of the variable, so that the caller can find the wrong
      // request.
      EXPECT_NE(std::string(error.what()).find("variable 7"), std::string::npos) << error.what();
    }
  }
  AllStats s(g, 3, 2);
  s.engine.run(source);
  // Stops the test if there is no current row, since row_data would then throw for a reason other
  // than the buffer size.
  ASSERT_TRUE(s.engine.first_row(s.table));
  // One byte short of the end of the median, the last field of the row.
  std::vector<std::byte> small(AllStats::kRowSize - 1);
  EXPECT_THROW(s.engine.row_data(s.table, small), emu::StatsError);
}

TEST(SummaryEngineErrors, CharacterAnalysisVariableIsRejected) {
  TableSource source;
  const int g = source.add_character({"a"}, 1);
  // The same column is fit to be the class but not the analysis variable; setup passes because
  // column types are known only from the source given to run.
  AllStats s(g, 3, g);
  EXPECT_THROW(s.engine.run(source), emu::StatsError);
}

}  // namespace
}  // namespace summary_test
