// The panel procedure's summary step on panel cells: one "Summary" table per cell whose
// statistics the test works out from the rows itself, the percent levels and their
// decimals, stacked extents, and the warnings of the panel procedure's catalogue.
#include <map>
#include <string>
#include <vector>

#include "matrix/summary_step.h"
#include "template/data/summary_entries.h"
#include "tests/matrix/data/matrix_fixture.h"
#include "tests/support/message_id.h"
#include "tests/support/render_data.h"

using vutest::id;

namespace matrixtest {
namespace {

class MatrixSummaryTest : public MatrixTest {
 protected:
  LimitSpec* plot(const std::string& response, int32_t stat, int32_t kind = kSummaryBar, int32_t sides = 0,
                  double alpha = 0.05, int32_t label_flag = 0) {
    SummaryEntry entry;
    entry.response = response.empty() ? 0 : var(response);
    entry.stat = stat;
    entry.plot_kind = kind;
    entry.response_axis = 1;
    entry.label_flag = label_flag;
    if (sides != 0) {
      EXPECT_TRUE(summary_new_limit_spec(state_, entry.limits).ok());
      entry.limits->sides = sides;
      entry.limits->limit_stat = 1;
      entry.limits->multiplier = 1;
      entry.limits->alpha = alpha;
    }
    int32_t ordinal = 0;
    EXPECT_TRUE(summary_append_entry(state_, entry, ordinal).ok());
    return entry.limits;
  }
  host::Status run() {
    return matrix_summarize_plot_data(manager_.get(), state_, extents_, result_, count_, SummaryPlaces{});
  }
  std::vector<PublishedTable> tables() const { return published("Summary"); }

  int32_t count_ = -1;
};

// Panel P, category C, response HEIGHT: cell A holds C x twice and y once, cell B x once.
const std::vector<std::vector<std::string>> kHeights = {
    {"A", "x", "2"}, {"A", "x", "4"}, {"A", "y", "7"}, {"B", "x", "10"}};

TEST_F(MatrixSummaryTest, OneTablePerCellWithThePanelVariableFirst) {
  open({character("P", 1), character("C", 1), numeric("HEIGHT")}, kHeights, {"P"});
  state_.category_var = static_cast<uint32_t>(var("C"));
  plot("HEIGHT", kStatSum, kSummaryBar, 0, 0, 1);
  plot("HEIGHT", kStatMean, kSummaryLine);
  ASSERT_TRUE(run().ok());
  EXPECT_EQ(count_, 2);
  EXPECT_EQ(results().size(), 2u);
  const std::vector<PublishedTable> t = tables();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].names, (std::vector<std::string>{"P", "C", "_Sum1_HEIGHT_", "_Mean2_HEIGHT_"}));
  EXPECT_EQ(t[0].labels[2], "HEIGHT (Sum)");
  EXPECT_EQ(t[0].labels[3], "HEIGHT");
  // Sums and means of each cell and category, worked out from the rows above.
  std::map<std::pair<std::string, std::string>, std::vector<double>> groups;
  for (const auto& row : kHeights) groups[{row[0], row[1]}].push_back(std::stod(row[2]));
  size_t seen = 0;
  for (const PublishedTable& table : t) {
    for (size_t r = 0; r < table.rows.size(); ++r, ++seen) {
      const std::vector<double>& values = groups.at({table.text(r, "P"), table.text(r, "C")});
      double sum = 0;
      for (double v : values) sum += v;
      EXPECT_DOUBLE_EQ(table.number(r, "_Sum1_HEIGHT_"), sum);
      EXPECT_DOUBLE_EQ(table.number(r, "_Mean2_HEIGHT_"), sum / static_cast<double>(values.size()));
    }
  }
  EXPECT_EQ(seen, groups.size());
  EXPECT_EQ(extents_.y_min, 3);
  EXPECT_EQ(extents_.y_max, 10);
}

// Cell A: (x, g1), (x, g2), (y, g1); cell B: (x, g1), (y, g1) three times, (y, g2) three times.
const std::vector<std::vector<std::string>> kCounts = {
    {"A", "x", "g1"}, {"A", "x", "g2"}, {"A", "y", "g1"}, {"B", "x", "g1"}, {"B", "y", "g1"},
    {"B", "y", "g1"}, {"B", "y", "g1"}, {"B", "y", "g2"}, {"B", "y", "g2"}, {"B", "y", "g2"}};

struct LevelCase {
  const char* label;
  int32_t level;
  bool grouped;
  std::vector<std::vector<double>> shares;  // per cell, per row
  int32_t decimals;
  std::string message;  // issued once, or empty
};

TEST_F(MatrixSummaryTest, PercentLevelsTakeTheirTotalsPerGraphCellAndGroup) {
  const LevelCase cases[] = {
      {"GRAPH", 1, false, {{0.2, 0.1}, {0.1, 0.6}}, 1, ""},
      // Without BY split tables the BY level is the graph's.
      {"BY", 2, false, {{0.2, 0.1}, {0.1, 0.6}}, 1, id(msg::matrix::by_percent_needs_by)},
      {"CELL", 3, false, {{2.0 / 3, 1.0 / 3}, {1.0 / 7, 6.0 / 7}}, 1, ""},
      {"GROUP", 4, true, {{0.5, 0.5, 1}, {1, 0.5, 0.5}}, 1, ""},
      {"GROUP without group",
       4,
       false,
       {{0.2, 0.1}, {0.1, 0.6}},
       1,
       id(msg::matrix::group_percent_needs_group)},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.label);
    open({character("P", 1), character("C", 1), character("G", 2)}, kCounts, {"P"});
    state_.category_var = static_cast<uint32_t>(var("C"));
    if (c.grouped) {
      state_.group_var = static_cast<uint32_t>(var("G"));
      state_.group_display = 2;
    }
    state_.pct_level = c.level;
    plot("", kStatPercent);
    ASSERT_TRUE(run().ok());
    const std::vector<PublishedTable> t = tables();
    ASSERT_EQ(t.size(), 2u);
    for (size_t cell = 0; cell < 2; ++cell) {
      ASSERT_EQ(t[cell].rows.size(), c.shares[cell].size());
      for (size_t r = 0; r < c.shares[cell].size(); ++r)
        EXPECT_NEAR(t[cell].number(r, "_PERCENT_"), c.shares[cell][r], 1e-12) << cell << " " << r;
    }
    EXPECT_EQ(t[0].names[t[0].names.size() - 2], "_PERCENT_");
    EXPECT_EQ(t[0].names.back(), "_FREQUENCY_");
    EXPECT_EQ(t[0].formats[t[0].names.size() - 2], "percentn");
    EXPECT_EQ(state_.pct_decimals, c.decimals);
    if (!c.message.empty()) {
      EXPECT_EQ(message_count(c.message), 1);
      EXPECT_EQ(state_.pct_level, 1);
    }
    finish();
    host().begin_step("next");
    ++step_;
    finished_ = false;
    state_ = GraphState{};
    state_.category_order = kOrderData;
    extents_ = AxisExtents{};
    ASSERT_TRUE(vutest::make_render_manager(manager_).ok());
    ASSERT_TRUE(host::List::create(result_).ok());
  }
}

TEST_F(MatrixSummaryTest, PercentDecimalsFollowTheLargestShare) {
  // One category holds 5 of 100 values at most in a level: two decimals.
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 100; ++i) rows.push_back({"A", std::string(1, static_cast<char>('a' + i / 5)), "1"});
  open({character("P", 1), character("C", 1), numeric("V")}, rows, {"P"});
  state_.category_var = static_cast<uint32_t>(var("C"));
  plot("V", kStatPercent);
  ASSERT_TRUE(run().ok());
  EXPECT_EQ(state_.pct_decimals, 2);
  const std::vector<PublishedTable> t = tables();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].names.back(), "_Percent1_V_");
  EXPECT_NEAR(t[0].number(0, "_Percent1_V_"), 0.05, 1e-12);
}

TEST_F(MatrixSummaryTest, StackedGroupedBarsWidenToTheirStackTotals) {
  // Category A stacks 5, 3 and -2, category B 4: the axis takes in [-2, 8].
  open({character("P", 1), character("C", 1), character("G", 2), numeric("V")},
       {{"A", "A", "g1", "5"}, {"A", "A", "g2", "3"}, {"A", "A", "g3", "-2"}, {"A", "B", "g1", "4"}}, {"P"});
  state_.category_var = static_cast<uint32_t>(var("C"));
  state_.group_var = static_cast<uint32_t>(var("G"));
  state_.group_display = 1;
  plot("V", kStatSum);
  ASSERT_TRUE(run().ok());
  EXPECT_EQ(extents_.y_min, -2);
  EXPECT_EQ(extents_.y_max, 8);
}

TEST_F(MatrixSummaryTest, FreqWeightAlphaAndStackedLimitWarnings) {
  open({character("P", 1), character("C", 1), character("G", 2), numeric("V"), numeric("F")},
       {{"A", "x", "g1", "1", "2"}, {"A", "x", "g1", "3", "1"}, {"A", "y", "g2", "5", "1"}}, {"P"});
  state_.category_var = static_cast<uint32_t>(var("C"));
  state_.freq_var = static_cast<uint32_t>(var("F"));
  state_.weight_var = static_cast<uint32_t>(var("F"));
  plot("V", kStatMean, kSummaryLine, 1, 0.05);
  plot("V", kStatMean, kSummaryLine, 1, 0.1);
  ASSERT_TRUE(run().ok());
  EXPECT_EQ(message_count(id(msg::matrix::freq_for_all_charts)), 1);
  EXPECT_EQ(message_count(id(msg::matrix::weight_for_all_charts)), 1);
  EXPECT_EQ(message_count(id(msg::matrix::one_alpha)), 1);
  const std::vector<PublishedTable> t = tables();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].labels[3], "Upper Limit");
  EXPECT_EQ(t[0].labels[4], "Lower Limit");
}

// The plot writer refuses limits on bars stacked by a group: a LimitSpec that reaches the
// summary step gets its columns, as its roles are in the template.
TEST_F(MatrixSummaryTest, ALimitSpecOfAGroupedBarGetsItsLimitColumns) {
  open({character("P", 1), character("C", 1), character("G", 2), numeric("V")},
       {{"A", "x", "g1", "1"}, {"A", "x", "g1", "3"}, {"A", "x", "g2", "5"}}, {"P"});
  state_.category_var = static_cast<uint32_t>(var("C"));
  state_.group_var = static_cast<uint32_t>(var("G"));
  state_.group_display = 1;
  plot("V", kStatMean, kSummaryBar, 1);
  ASSERT_TRUE(run().ok());
  EXPECT_EQ(message_count(id(msg::matrix::limits_on_stacked_bars)), 0);
  const std::vector<PublishedTable> t = tables();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].names,
            (std::vector<std::string>{"P", "C", "G", "_Mean1_V_", "_ERRORUPPER1_", "_ERRORLOWER1_"}));
}

// A failed summary run of the percent pass ends the step with its status, passed up unreported
// for the driver to report once, and no table: every share would otherwise be drawn
// against a total that is short or missing. Each PCTLEVEL takes its own totals.
TEST_F(MatrixSummaryTest, FailedPercentPassEndsTheStepWithItsStatusPassedUp) {
  for (const int32_t level : {1, 3, 4}) {
    SCOPED_TRACE("PCTLEVEL " + std::to_string(level));
    auto set_up = [&] {
      state_ = GraphState{};
      state_.category_order = kOrderData;
      state_.pct_level = level;
      open({character("P", 1), character("C", 1), character("G", 2)}, kCounts, {"P"});
      state_.category_var = static_cast<uint32_t>(var("C"));
      state_.group_var = static_cast<uint32_t>(var("G"));
      state_.group_display = 2;
      plot("", kStatPercent);
    };
    auto next_step = [&](const char* name) {
      finish();
      host().begin_step(name);
      ++step_;
      finished_ = false;
      extents_ = AxisExtents{};
      ASSERT_TRUE(vutest::make_render_manager(manager_).ok());
      ASSERT_TRUE(host::List::create(result_).ok());
    };
    set_up();
    ASSERT_TRUE(run().ok());
    const int64_t calls = host().failable_calls();
    bool percent_run_seen = false;
    for (int64_t n = 1; n <= calls && !percent_run_seen; ++n) {
      SCOPED_TRACE("failing call " + std::to_string(n));
      next_step("fail");
      set_up();
      const size_t log_before = host().log_lines().size();
      // The report of a failed host call: 39-131 names the call, 39-130 gives the status alone.
      const long reported_before = message_count(id(emu::own_message::call_failed_status)) +
                                   message_count(id(emu::own_message::call_on_object_failed));
      host().set_fail_call(n);
      count_ = -1;
      const host::Status status = run();
      host().set_fail_call(0);
      std::string injected;
      for (size_t i = log_before; i < host().log_lines().size(); ++i)
        if (host().log_lines()[i].find("injected failure") != std::string::npos)
          injected = host().log_lines()[i];
      // The first summary run of the step is the percent pass's.
      if (injected.find("method 323 of stat/summary") == std::string::npos) continue;
      percent_run_seen = true;
      EXPECT_TRUE(status.host_failure());
      EXPECT_EQ(count_, 0);
      EXPECT_TRUE(results().empty());
      EXPECT_TRUE(tables().empty());
      EXPECT_EQ(message_count(id(emu::own_message::call_failed_status)) +
                    message_count(id(emu::own_message::call_on_object_failed)) - reported_before,
                0);
    }
    EXPECT_TRUE(percent_run_seen);
    next_step("after");
  }
}

}  // namespace
}  // namespace matrixtest
