// Summarized charts through whole VUMATRIX steps over responses near the end of the double
// range: statistics drawn where they can be, missing with a note naming the cell where not.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/matrix/driver/summary_run_fixture.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace matrix_test {
namespace {

// Responses near the end of the double range, cell by cell: the mean of three values of 1e308
// is drawn although their sum is not; the sum is missing with a note naming its cell and
// category; the shares of a total beyond the range are taken all the same.
TEST_F(SummaryRunTest, StatisticsNearTheEndOfTheDoubleRange) {
  write_file("big.csv", "p,c,y\nP,A,1e308\nP,A,1e308\nP,A,1e308\nP,B,1\nQ,A,1e308\nQ,B,1e308\n");
  const std::string note =
      "NOTE: Summary engine: the sum of y for p=P, c=A is beyond the range of numbers; it is missing.";
  struct Case {
    const char* statement;
    const char* column;
    std::vector<double> expected;  // per row of the drawn table; NaN: missing
    std::vector<std::string> notes;
  };
  const Case cases[] = {
      {"vbar c / response=y stat=mean", "_Mean1_y_", {1e308, 1, 1e308, 1e308}, {}},
      {"vbar c / response=y", "_Sum1_y_", {NAN, 1, 1e308, 1e308}, {note}},
      // The graph's total is 2e308 + 1 (P's A has no sum).
      {"vbar c / response=y stat=percent", "_Percent1_y_", {NAN, 0.5 / 1e308, 0.5, 0.5}, {note}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    const std::vector<Table> records =
        records_of(std::string("proc vumatrix data=big; panelby p; ") + c.statement + "; run;");
    std::vector<std::string> notes;
    for (const emu::MessageRecord& record : host.messages())
      if (record.set == 970) notes.push_back(record.text);
    EXPECT_EQ(notes, c.notes);
    EXPECT_EQ(module_messages(), Messages{});
    const std::vector<Table> pictures = rendered_tables(records);
    ASSERT_EQ(pictures.size(), 1u);
    ASSERT_EQ(pictures[0].rows.size(), c.expected.size());
    for (size_t r = 0; r < c.expected.size(); ++r) {
      const double value = pictures[0].number(r, c.column);
      if (std::isnan(c.expected[r])) {
        EXPECT_TRUE(std::isnan(value)) << r << " " << value;
      } else {
        EXPECT_NEAR(value, c.expected[r], 1e-12 * c.expected[r]) << r;
      }
    }
  }
}

// Limits near the end of the double range, cell by cell: a limit is computed from the mean and
// a spread without an overflow on the way, and is missing with a note naming the statistic and
// its cell and category when it is beyond the range (or its spread is).
TEST_F(SummaryRunTest, LimitsNearTheEndOfTheDoubleRange) {
  // P's A: mean 1e308, no spread; P's B: mean 2, deviation sqrt(2), standard error 1;
  // Q's A: mean 1.7e308 / 3, deviation 1.7e308 sqrt(4/3) (beyond the range), standard error
  // 1.7e308 * 2/3.
  write_file("big.csv",
             "p,c,y\nP,A,1e308\nP,A,1e308\nP,A,1e308\nP,B,1\nP,B,3\n"
             "Q,A,1.7e308\nQ,A,-1.7e308\nQ,A,1.7e308\n");
  const std::string beyond = " of y for p=Q, c=A is beyond the range of numbers; it is missing.";
  constexpr double kT975df1 = 12.706204736174694;
  struct Case {
    const char* limitstat;
    std::vector<double> upper, lower;  // per row of the drawn table; NaN: missing
    std::vector<std::string> notes;
    Messages module_notes = {};
  };
  const Case cases[] = {
      // clang-format off
      {"stddev", {1e308, 2 + std::sqrt(2.0), NAN}, {1e308, 2 - std::sqrt(2.0), NAN}, {"NOTE: Summary engine: the standard deviation" + beyond}},
      // The mean plus the standard error fits although the deviation does not.
      {"stderr", {1e308, 3, 1.7e308}, {1e308, 1, -1.7e308 / 3}, {}},
      // Two standard errors above the mean are beyond the range (2.83e308): the module's own
      // limit is missing with a note like the engine's; two below are -1.7e308.
      {"stderr numstd=2", {1e308, 4, NAN}, {1e308, 0, -1.7e308}, {"NOTE: The upper limit of y for p=Q, c=A is beyond the range of numbers; it is missing."}, {id(msg::matrix::upper_limit_beyond_range)}},
      {"clm",
       {1e308, 2 + kT975df1, NAN},
       {1e308, 2 - kT975df1, NAN},
       {"NOTE: Summary engine: the upper confidence limit" + beyond,
        "NOTE: Summary engine: the lower confidence limit" + beyond}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limitstat);
    const std::vector<Table> records = records_of(
        std::string(
            "proc vumatrix data=big; panelby p; vbar c / response=y stat=mean limits=both limitstat=") +
        c.limitstat + "; run;");
    std::vector<std::string> notes;
    for (const emu::MessageRecord& record : host.messages())
      if (record.set == 970 || record.set == 860) notes.push_back(record.text);
    EXPECT_EQ(notes, c.notes);
    EXPECT_EQ(module_messages(), c.module_notes);
    const std::vector<Table> pictures = rendered_tables(records);
    ASSERT_EQ(pictures.size(), 1u);
    ASSERT_EQ(pictures[0].rows.size(), c.upper.size());
    for (const auto& [column, expected] :
         {std::pair{"_ERRORUPPER1_", &c.upper}, std::pair{"_ERRORLOWER1_", &c.lower}}) {
      for (size_t r = 0; r < expected->size(); ++r) {
        const double value = pictures[0].number(r, column);
        const double want = (*expected)[r];
        if (std::isnan(want)) {
          EXPECT_TRUE(std::isnan(value)) << column << " " << r << " " << value;
        } else {
          EXPECT_NEAR(value, want, 1e-12 * std::fabs(want)) << column << " " << r;
        }
      }
    }
    // The mean of Q's A is drawn all the same.
    EXPECT_NEAR(pictures[0].number(2, "_Mean1_y_"), 1.7e308 / 3, 1e-12 * 1.7e308);
  }
}

}  // namespace
}  // namespace matrix_test
