// The summary engine object driven with the calls and argument records of the drivers'
// summary steps, against statistics worked out by hand.
#include <cmath>
#include <cstring>

#include "emulator/dataservices/data_services.h"
#include "host/service_types.h"
#include "host/services.h"
#include "tests/emulator/render/render_fixture.h"
#include "tests/support/thread_count.h"

namespace rendertest {
namespace {

namespace svc = host::svc;

// Row layout used throughout: class value at 0 (8 bytes), then one statistic per 8 bytes.
enum Offset : int64_t {
  kClass = 0,
  // The statistics lie side by side in the order of ResultRow::values, which lets run_and_read
  // copy them in one block. A statistic added or moved here must be changed there too.
  kN = 8,
  kSum = 16,
  kMean = 24,
  kStdErr = 32,
  kUpper = 40,
  kLower = 48,
  kMedian = 56,
  // 8 bytes for the class value and 7 statistics of 8 bytes each make 64.
  kRowSize = 64
};

// One result row as read back. The frequency does not come from the row buffer; the engine writes
// it to a cell of its own.
struct ResultRow {
  std::string level;
  double frequency = 0;
  double values[7] = {};  // N, sum, mean, stderr, upper, lower, median
};

// Drives one summary object: the constructor attaches the input, define builds the request once,
// and run_and_read may then be called again for each BY group. The input is not closed here, so
// the test closes it after the caller is gone.
class SummaryCaller {
 public:
  // Uses EXPECT because the fatal ASSERT macros return from the function and cannot be used in a
  // constructor.
  explicit SummaryCaller(DataSetHandle* input) {
    host::Args none;
    EXPECT_TRUE(host::create_object("stat", "summary", none, summary).ok());
    host::Args attributes;
    attributes.pointer(host::key::summary_input, input);
    EXPECT_TRUE(summary.set_attributes(attributes).ok());
  }
  // out_index counts all arguments in the order they were added, inputs included. For
  // summary_add_class it is 1, as the variable number comes before the handle.
  int64_t out_handle(uint32_t method, host::Args& args, size_t out_index) {
    EXPECT_TRUE(summary.invoke(method, args).ok()) << "method " << method;
    return args.result(out_index).as_int64();
  }
  void call(uint32_t method, host::Args& args) {
    EXPECT_TRUE(summary.invoke(method, args).ok()) << "method " << method;
  }

  // The drivers' request sequence: one class, one analysis with N, sum, mean, stderr and
  // two-sided limits, one median analysis.
  void define(int class_variable, int analysis_variable, bool include_missing, double alpha) {
    // The order follows the handles: each call returns a number that later calls need. Table,
    // class and analyses are made first, then tied to the table, and prepare comes last.
    host::Args t;
    t.out_int64(host::key::positional);
    table = out_handle(host::method::summary_new_table, t, 0);
    host::Args c;
    c.int64(host::key::positional, class_variable)
        .out_int64(host::key::positional)
        .int64(host::key::class_order, kClassOrderInternal)
        .flag32(host::key::include_missing, include_missing ? 1 : 0);
    int64_t cls = out_handle(host::method::summary_add_class, c, 1);
    host::Args co;
    // Places the class value at offset 0 of the result row, where run_and_read takes the level
    // from.
    co.int64(host::key::positional, cls).int64(host::key::positional, kClass);
    call(host::method::summary_class_option, co);
    host::Args tc;
    tc.int64(host::key::positional, table).int64(host::key::positional, cls);
    call(host::method::summary_table_add_class, tc);
    host::Args a;
    a.out_int64(host::key::positional);
    int64_t analysis = out_handle(host::method::summary_new_analysis, a, 0);
    host::Args sa;
    sa.int64(host::key::positional, analysis)
        .int64(host::key::positional, analysis_variable)
        .out_int64(host::key::positional);
    // The analysis gives back a handle for its variable, and each statistic request below needs
    // both handles.
    int64_t variable = out_handle(host::method::summary_set_analysis, sa, 2);
    // Pairs each statistic code with the byte offset at which the engine is to store it in the
    // result row.
    for (auto [code, offset] : {std::pair{kStatN, kN},
                                {kStatSum, kSum},
                                {kStatMean, kMean},
                                {kStatStdErr, kStdErr},
                                {kStatUpperClm, kUpper},
                                {kStatLowerClm, kLower}}) {
      host::Args r;
      r.int64(host::key::positional, analysis)
          .int64(host::key::positional, code)
          .int64(host::key::positional, variable)
          .int64(host::key::positional, offset);
      call(host::method::summary_request_stat, r);
    }
    // An alpha of 0 means that none is set, which leaves the engine at its default; the tests
    // expect that to be 0.05.
    if (alpha > 0) {
      host::Args al;
      al.int64(host::key::positional, analysis).real(host::key::positional, alpha);
      call(host::method::summary_set_alpha, al);
    }
    host::Args m;
    m.out_int64(host::key::positional);
    // The median has an analysis of its own with separate calls, but it writes into the same
    // result row at kMedian. Both analyses are added to the one table, so a single row carries all
    // seven statistics.
    int64_t median = out_handle(host::method::summary_new_median, m, 0);
    host::Args sm;
    sm.int64(host::key::positional, median)
        .int64(host::key::positional, analysis_variable)
        .out_int64(host::key::positional);
    int64_t median_variable = out_handle(host::method::summary_set_median, sm, 2);
    host::Args rm;
    rm.int64(host::key::positional, median)
        .int64(host::key::positional, kStatMedian)
        .int64(host::key::positional, median_variable)
        .int64(host::key::positional, kMedian);
    call(host::method::summary_request_median_stat, rm);
    host::Args ta;
    ta.int64(host::key::positional, table).int64(host::key::positional, analysis);
    call(host::method::summary_table_add_analysis, ta);
    host::Args tm;
    tm.int64(host::key::positional, table).int64(host::key::positional, median);
    call(host::method::summary_table_add_median, tm);
    host::Args prepare;
    call(host::method::summary_prepare, prepare);
  }

  std::vector<ResultRow> run_and_read() {
    host::Args run;
    EXPECT_TRUE(summary.invoke(host::method::run, run).ok());
    host::Args open;
    open.int64(host::key::positional, table);
    call(host::method::summary_open_results, open);
    std::vector<ResultRow> rows;
    double frequency = 0;
    // The first turn asks for the first row and later turns for the next. A 1 in the second
    // argument means there are no more rows, so the test for it comes before the row data is read.
    for (uint32_t method = host::method::summary_first_row;; method = host::method::summary_next_row) {
      host::Args step;
      step.int64(host::key::positional, table)
          .out_int32(host::key::positional)
          .row_buffer(host::key::frequency_cell, &frequency);
      call(method, step);
      if (step.result(1).as_int32() == 1) break;
      // Zeroed anew for each row, so nothing of the row before can show through, and aligned for
      // the doubles the engine stores in it.
      alignas(8) std::byte buffer[kRowSize] = {};
      host::Args data;
      data.int64(host::key::positional, table).pointer(host::key::positional, buffer);
      call(host::method::summary_row_data, data);
      ResultRow row;
      // One byte is enough because the class variable in these tests has length 1.
      row.level = std::string(reinterpret_cast<const char*>(buffer), 1);
      row.frequency = frequency;
      // Copies 7 doubles, 56 bytes, from offset 8 up to the end of the 64-byte row.
      std::memcpy(row.values, buffer + kN, sizeof row.values);
      rows.push_back(row);
    }
    host::Args close;
    // Closing the results ends the pass begun by summary_open_results, so the next run can open
    // its own.
    call(host::method::summary_close_results, close);
    return rows;
  }

  // Public so that a test can set further attributes, such as frequency and weight variables,
  // before it calls define.
  host::Object summary;
  int64_t table = 0;
};

// NaN needs its own branch because it never compares as near to anything. The tolerance is
// relative above 1 and absolute below: 1.2e-8 for an expected 12, but 1e-9 for 0.5.
void expect_near_relative(double actual, double expected) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << actual;
    return;
  }
  EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::fabs(expected)));
}

// The list may be shorter than the seven statistics, and then only the leading ones are checked:
// {2, 3, 1.5} covers N, sum and mean. It must not be longer, as the index would run past values.
void expect_row(const ResultRow& row, const char* level, double frequency,
                std::initializer_list<double> values) {
  SCOPED_TRACE(std::string("class level '") + level + "'");
  EXPECT_EQ(row.level, level);
  EXPECT_EQ(row.frequency, frequency);
  size_t i = 0;
  for (double expected : values) expect_near_relative(row.values[i++], expected);
}

const double kNone = std::nan("");
// t quantile of 1 degree of freedom at 0.95: tan(0.45 pi).
const double kT95df1 = std::tan(0.45 * M_PI);
// at 0.975 (alpha 0.05): tan(0.475 pi).
const double kT975df1 = std::tan(0.475 * M_PI);

class SummaryObjectTest : public RenderFixture {
 protected:
  // The rows carry the special cases in one set: a missing X in A, a frequency of 2 in A, a zero
  // weight in B, a single row in C and a blank class level. B comes first, so sorted results
  // cannot come from the input order.
  DataSetHandle* open_class_data() {
    // G class, X analysis, F frequency, W weight.
    return open_rows({character("G", 1), numeric("X"), numeric("F"), numeric("W")}, {{"B", "5", "1", "2"},
                                                                                     {"A", "1", "1", "1"},
                                                                                     {"A", "3", "2", "1"},
                                                                                     {"A", ".", "1", "1"},
                                                                                     {"C", "4", "1", "1"},
                                                                                     {"B", "7", "1", "0"},
                                                                                     {" ", "2", "1", "1"}});
  }
};

TEST_F(SummaryObjectTest, ClassesMissingValuesAndOneRowGroupWithAlphaPointOne) {
  DataSetHandle* input = open_class_data();
  {
    SummaryCaller caller(input);
    // For A the values 1 and 3 have variance 2, so the standard error is sqrt(2) / sqrt(2) = 1.
    // With alpha 0.1 the limits use the quantile at 1 - 0.1 / 2 = 0.95, about 6.314, which gives
    // roughly 8.314 and -4.314.
    caller.define(1, 2, false, 0.1);
    std::vector<ResultRow> rows = caller.run_and_read();
    // The row with the blank class value is left out, so three of the four levels remain.
    ASSERT_EQ(rows.size(), 3u);
    // A: x 1 and 3 (the missing x still counts in the row's frequency 3).
    expect_row(rows[0], "A", 3, {2, 4, 2, 1, 2 + kT95df1, 2 - kT95df1, 2});
    expect_row(rows[1], "B", 2, {2, 12, 6, 1, 6 + kT95df1, 6 - kT95df1, 6});
    // A one-row group has no spread: standard error and limits are missing.
    expect_row(rows[2], "C", 1, {1, 4, 4, kNone, kNone, kNone, 4});
  }
  emu::close_data_set(host(), input);
  end_step_clean();
}

TEST_F(SummaryObjectTest, IncludedMissingClassLevelComesFirstWithDefaultAlpha) {
  DataSetHandle* input = open_class_data();
  {
    SummaryCaller caller(input);
    caller.define(1, 2, true, 0);
    std::vector<ResultRow> rows = caller.run_and_read();
    // The blank level now counts, and it sorts before the letters. With the default alpha the
    // quantile is the one at 0.975, about 12.706, so the limits of A widen to about 14.706 and
    // -10.706.
    ASSERT_EQ(rows.size(), 4u);
    expect_row(rows[0], " ", 1, {1, 2, 2, kNone, kNone, kNone, 2});
    expect_row(rows[1], "A", 3, {2, 4, 2, 1, 2 + kT975df1, 2 - kT975df1, 2});
  }
  emu::close_data_set(host(), input);
  end_step_clean();
}

TEST_F(SummaryObjectTest, FrequencyAndWeightVariables) {
  DataSetHandle* input = open_class_data();
  {
    SummaryCaller caller(input);
    host::Args attributes;
    // Variables are numbered from 1 in the order of open_class_data: F is 3 and W is 4. These
    // attributes are set before define and the run.
    attributes.int32(host::key::frequency_variable, 3);
    ASSERT_TRUE(caller.summary.set_attributes(attributes).ok());
    host::Args option;
    option.raw(ObjArg{host::key::summary_option, kArgIntPair, {}, 0x0000000100000001ULL, 0, nullptr});
    ASSERT_TRUE(caller.summary.set_attributes(option).ok());
    host::Args weight;
    weight.int32(host::key::weight_variable, 4);
    ASSERT_TRUE(caller.summary.set_attributes(weight).ok());
    caller.define(1, 2, false, 0);
    std::vector<ResultRow> rows = caller.run_and_read();
    // The expected values differ from the plain ones of the first test, so an ignored variable
    // would show: without frequencies A would have N 2 and sum 4, and without weights B would have
    // sum 12 and mean 6.
    ASSERT_EQ(rows.size(), 3u);
    // A: frequencies 1, 2 (and 1 for the missing x): N 3, sum 1 + 2*3 = 7, mean 7/3.
    EXPECT_EQ(rows[0].frequency, 4);
    expect_near_relative(rows[0].values[0], 3);
    expect_near_relative(rows[0].values[1], 7);
    expect_near_relative(rows[0].values[2], 7.0 / 3);
    // B: weights 2 and 0: N 2 (a zero weight counts), sum 2*5 = 10, mean 10/2.
    expect_near_relative(rows[1].values[0], 2);
    expect_near_relative(rows[1].values[1], 10);
    expect_near_relative(rows[1].values[2], 5);
  }
  emu::close_data_set(host(), input);
  end_step_clean();
}

TEST_F(SummaryObjectTest, EachRunSummarisesTheCurrentByGroup) {
  DataSetHandle* input = open_rows({numeric("By"), character("G", 1), numeric("X")},
                                   {{"1", "A", "1"}, {"1", "A", "2"}, {"2", "A", "10"}, {"2", "B", "20"}});
  std::string error;
  ASSERT_TRUE(emu::set_by_list(input, {{"By", false}}, false, &error)) << error;
  {
    SummaryCaller caller(input);
    // The request is defined once and serves both groups; only the view moves between the runs.
    caller.define(2, 3, false, 0);
    // The view has to be moved onto a group before the first run as well. The call returns 0 once
    // no group is left, which the last check relies on.
    ASSERT_NE(svc::host_view_next_group::call(input), 0);
    std::vector<ResultRow> first = caller.run_and_read();
    ASSERT_EQ(first.size(), 1u);
    expect_row(first[0], "A", 2, {2, 3, 1.5});
    ASSERT_NE(svc::host_view_next_group::call(input), 0);
    std::vector<ResultRow> second = caller.run_and_read();
    ASSERT_EQ(second.size(), 2u);
    // A sum of 10 with N 1 shows that the 1 and 2 of the first group were not carried over.
    expect_row(second[0], "A", 1, {1, 10, 10});
    expect_row(second[1], "B", 1, {1, 20, 20});
    EXPECT_EQ(svc::host_view_next_group::call(input), 0);
  }
  emu::close_data_set(host(), input);
  end_step_clean();
}

// A BY group of many blocks of rows, after a group of a few: the engine reads the group's
// rows on every thread it is given, with the same results on one.
TEST_F(SummaryObjectTest, ALargeByGroupGivesTheSameResultsOnOneThreadAndOnEight) {
  std::vector<std::vector<std::string>> rows{{"1", "A", "1"}, {"1", "B", "2"}};
  // The levels cycle through A, B and C, as i * 7 % 3 runs 0, 1, 2. The values run from 1000.1 to
  // 1996.1; .1 has no exact binary form, so a sum can depend on the order of addition, which is
  // what makes the comparison strict.
  for (int i = 0; i < 70000; ++i)
    rows.push_back(
        {"2", std::string(1, static_cast<char>('A' + i * 7 % 3)), std::to_string(1000 + i % 997) + ".1"});
  DataSetHandle* input = open_rows({numeric("By"), character("G", 1), numeric("X")}, rows);
  std::string error;
  ASSERT_TRUE(emu::set_by_list(input, {{"By", false}}, false, &error)) << error;
  std::vector<std::vector<ResultRow>> results;
  for (const char* threads : {"1", "8"}) {
    // Declared before the caller, so the thread count is in force when the engine object is made
    // and until after it is destroyed.
    const vutest::ScopedThreadCount count(threads);
    SummaryCaller caller(input);
    caller.define(2, 3, false, 0);
    // The first move lands on the group of two rows and the second on the large one, which is the
    // only group summarised.
    ASSERT_NE(svc::host_view_next_group::call(input), 0);
    ASSERT_NE(svc::host_view_next_group::call(input), 0);
    results.push_back(caller.run_and_read());
    // Puts the view back to the start, so the second pass finds the large group after the same two
    // moves.
    ASSERT_EQ(svc::host_view_rewind::call(input, 70), 0);
  }
  ASSERT_EQ(results[0].size(), 3u);
  // The total is 70000 and not 70002, so the two rows of the first group stayed out.
  EXPECT_EQ(results[0][0].frequency + results[0][1].frequency + results[0][2].frequency, 70000);
  ASSERT_EQ(results[1].size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(results[1][i].level, results[0][i].level);
    EXPECT_EQ(results[1][i].frequency, results[0][i].frequency);
    // Compares the bytes, so a difference in the last bit of a sum fails, while missing values
    // with the same bits still count as equal.
    EXPECT_EQ(std::memcmp(results[1][i].values, results[0][i].values, sizeof results[0][i].values), 0)
        << "level " << results[0][i].level;
  }
  emu::close_data_set(host(), input);
  end_step_clean();
}

TEST_F(SummaryObjectTest, MisuseGivesANegativeStatusAndAMessage) {
  DataSetHandle* input = open_class_data();
  {
    SummaryCaller caller(input);
    host::Args c;
    // The input has four variables, so 99 does not exist. The engine accepts the number here and
    // reports it only at run.
    c.int64(host::key::positional, 99)
        .out_int64(host::key::positional)
        .int64(host::key::class_order, kClassOrderInternal)
        .flag32(host::key::include_missing, 0);
    host::Args t;
    t.out_int64(host::key::positional);
    ASSERT_TRUE(caller.summary.invoke(host::method::summary_new_table, t).ok());
    ASSERT_TRUE(caller.summary.invoke(host::method::summary_add_class, c)
                    .ok());  // the variable is checked when the engine runs
    host::Args prepare;
    ASSERT_TRUE(caller.summary.invoke(host::method::summary_prepare, prepare).ok());
    host::Args run;
    EXPECT_LT(caller.summary.invoke(host::method::run, run).code(), 0);
    ASSERT_FALSE(host().messages().empty());
    EXPECT_EQ(host().messages().back().set, 970);
    EXPECT_EQ(host().messages().back().number, 2);
    // rfind with position 0 tests whether the text starts with this prefix; the wording after it
    // is left open.
    EXPECT_EQ(host().messages().back().text.rfind("ERROR: Summary engine, run: ", 0), 0u);
  }
  emu::close_data_set(host(), input);
  end_step_clean();
}

}  // namespace
}  // namespace rendertest
