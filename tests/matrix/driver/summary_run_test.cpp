// Summarized charts through whole VUMATRIX steps: the "Summary" table of every panel cell
// and the table that is drawn, checked against statistics that the test computes itself
// from the rows of the data set; percent levels and their decimals, stacked extents, and
// the FREQ, WEIGHT and alpha warnings (statistics near the end of the double range in
// summary_range_run_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "tests/matrix/driver/summary_run_fixture.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace matrix_test {
namespace {

double mean_of(const Stats& s) { return s.mean(); }
double sum_of(const Stats& s) { return s.sum; }
double count_of(const Stats& s) { return s.count; }
double median_of(const Stats& s) {
  std::vector<double> v = s.values;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A chart statement, the summary column it fills and the value the test expects there.
struct StatCase {
  const char* statement;
  const char* column;
  double (*expected)(const Stats&);
};

// Every summarized chart, by PANELBY cells and with a BY statement: one "Summary" table per
// cell in BY, panel and category order, one drawn table per BY group holding its cells' rows.
TEST_F(SummaryRunTest, EverySummarizedChartSummarizesEachCellAndCategory) {
  const StatCase cases[] = {
      {"vbar c / response=r", "_Sum1_r_", sum_of},
      {"hbar c / response=r stat=mean", "_Mean1_r_", mean_of},
      {"vline c / response=r stat=median", "_Median1_r_", median_of},
      {"hline c / response=r stat=sum", "_Sum1_r_", sum_of},
      {"dot c / response=r stat=mean", "_Mean1_r_", mean_of},
      {"vbar c", "_FREQUENCY_", count_of},
      {"hline c / stat=freq", "_FREQUENCY_", count_of},
  };
  for (const bool with_by : {false, true}) {
    const std::map<Key, Stats> stats = stats_of(rows_, with_by, false);
    // The cells in the order they are drawn: by BY value, then panel value.
    std::map<std::pair<std::string, std::string>, size_t> cell_rows;
    for (const auto& [key, s] : stats) ++cell_rows[{std::get<0>(key), std::get<1>(key)}];
    for (const StatCase& c : cases) {
      const std::string program = std::string("proc vumatrix data=d; ") + (with_by ? "by b; " : "") +
                                  "panelby p; " + c.statement + "; run;";
      SCOPED_TRACE(program);
      const std::vector<Table> records = records_of(program);
      const std::vector<Table> cells = with_output(records, "Summary");
      ASSERT_EQ(cells.size(), cell_rows.size());
      auto key = stats.begin();
      auto cell = cell_rows.begin();
      for (const Table& table : cells) {
        ASSERT_EQ(table.rows.size(), cell->second);
        EXPECT_EQ(table.columns.at(0).at("name"), "p");
        EXPECT_EQ(table.columns.at(1).at("name"), "c");
        for (size_t r = 0; r < table.rows.size(); ++r, ++key) {
          EXPECT_EQ(table.text(r, "p"), std::get<1>(key->first));
          EXPECT_EQ(table.text(r, "c"), std::get<2>(key->first));
          EXPECT_NEAR(table.number(r, c.column), c.expected(key->second), 1e-9)
              << std::get<0>(key->first) << "/" << std::get<1>(key->first) << "/" << std::get<2>(key->first);
        }
        ++cell;
      }
      // Each BY group draws the rows of its own cells.
      const std::vector<Table> pictures = rendered_tables(records);
      ASSERT_EQ(pictures.size(), with_by ? 2u : 1u);
      size_t first = 0;
      for (size_t g = 0; g < pictures.size(); ++g) {
        const std::string by = with_by ? (g == 0 ? "u" : "v") : "";
        size_t expected_rows = 0;
        for (const auto& [cell_key, n] : cell_rows)
          if (cell_key.first == by) expected_rows += n;
        ASSERT_EQ(pictures[g].rows.size(), expected_rows);
        auto k = std::next(stats.begin(), static_cast<long>(first));
        for (size_t r = 0; r < expected_rows; ++r, ++k)
          EXPECT_NEAR(pictures[g].number(r, c.column), c.expected(k->second), 1e-9);
        first += expected_rows;
      }
      EXPECT_TRUE(module_messages().empty());
    }
  }
}

TEST_F(SummaryRunTest, GroupedChartsSummarizeEachCellCategoryAndGroup) {
  const std::map<Key, Stats> stats = stats_of(rows_, false, true);
  const StatCase cases[] = {
      {"vbar c / response=r group=g", "_Sum1_r_", sum_of},
      {"hbar c / response=r group=g groupdisplay=cluster stat=mean", "_Mean1_r_", mean_of},
      {"vline c / response=r group=g", "_Sum1_r_", sum_of},
      {"dot c / response=r group=g stat=mean", "_Mean1_r_", mean_of},
  };
  for (const StatCase& c : cases) {
    const std::string program = std::string("proc vumatrix data=d; panelby p; ") + c.statement + "; run;";
    SCOPED_TRACE(program);
    const std::vector<Table> cells = with_output(records_of(program), "Summary");
    ASSERT_EQ(cells.size(), 2u);
    auto key = stats.begin();
    for (const Table& table : cells) {
      for (size_t r = 0; r < table.rows.size(); ++r, ++key) {
        ASSERT_NE(key, stats.end());
        EXPECT_EQ(table.text(r, "p"), std::get<1>(key->first));
        EXPECT_EQ(table.text(r, "c"), std::get<2>(key->first));
        EXPECT_EQ(table.text(r, "g"), std::get<3>(key->first));
        EXPECT_NEAR(table.number(r, c.column), c.expected(key->second), 1e-9);
      }
    }
    EXPECT_EQ(key, stats.end());
  }
}

// FREQ= counts each row f times and weighs its response by f.
TEST_F(SummaryRunTest, FrequencyVariableWeighsEveryRow) {
  const std::map<Key, Stats> stats = stats_of(rows_, false, false);
  const StatCase cases[] = {
      {"vbar c / response=r freq=f", "_Sum1_r_", [](const Stats& s) { return s.weighted_sum; }},
      {"vbar c / freq=f", "_FREQUENCY_", [](const Stats& s) { return s.weighted_count; }},
      {"vline c / response=r freq=f stat=mean", "_Mean1_r_",
       [](const Stats& s) { return s.weighted_sum / s.weighted_count; }},
  };
  for (const StatCase& c : cases) {
    const std::string program = std::string("proc vumatrix data=d; panelby p; ") + c.statement + "; run;";
    SCOPED_TRACE(program);
    const std::vector<Table> cells = with_output(records_of(program), "Summary");
    auto key = stats.begin();
    for (const Table& table : cells)
      for (size_t r = 0; r < table.rows.size(); ++r, ++key) {
        ASSERT_NE(key, stats.end());
        EXPECT_NEAR(table.number(r, c.column), c.expected(key->second), 1e-9);
      }
    EXPECT_EQ(key, stats.end());
    EXPECT_TRUE(module_messages().empty());
  }
}

// Standard-error and standard-deviation limits: the mean plus and minus NUMSTD spreads.
TEST_F(SummaryRunTest, SpreadLimitsAroundTheMean) {
  const std::map<Key, Stats> stats = stats_of(rows_, false, false);
  struct Case {
    const char* options;
    double multiplier;
    bool std_err;
    bool upper, lower;
  };
  const Case cases[] = {
      {"limits=both limitstat=stderr", 1, true, true, true},
      {"limits=upper limitstat=stddev numstd=2", 2, false, true, false},
      {"limits=lower limitstat=stderr numstd=1.5", 1.5, true, false, true},
  };
  for (const Case& c : cases) {
    const std::string program =
        std::string("proc vumatrix data=d; panelby p; vline c / response=r stat=mean ") + c.options +
        "; run;";
    SCOPED_TRACE(program);
    const std::vector<Table> records = records_of(program);
    const std::vector<Table> cells = with_output(records, "Summary");
    double low = INFINITY, high = -INFINITY;
    auto key = stats.begin();
    for (const Table& table : cells) {
      EXPECT_EQ(table.has("_ERRORUPPER1_"), c.upper);
      EXPECT_EQ(table.has("_ERRORLOWER1_"), c.lower);
      for (size_t r = 0; r < table.rows.size(); ++r, ++key) {
        ASSERT_NE(key, stats.end());
        const Stats& s = key->second;
        double spread = s.std_dev();
        if (c.std_err) spread /= std::sqrt(s.count);
        const double upper = s.mean() + c.multiplier * spread, lower = s.mean() - c.multiplier * spread;
        if (c.upper) {
          EXPECT_NEAR(table.number(r, "_ERRORUPPER1_"), upper, 1e-9);
        }
        if (c.lower) {
          EXPECT_NEAR(table.number(r, "_ERRORLOWER1_"), lower, 1e-9);
        }
        // The response axis takes in the limit ends, or the mean on the side without a limit.
        low = std::min(low, c.lower ? lower : s.mean());
        high = std::max(high, c.upper ? upper : s.mean());
      }
    }
    EXPECT_EQ(key, stats.end());
    const std::vector<Table> pictures = rendered_tables(records);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_NEAR(pictures[0].dynamic_value("_yviewmin_").get<double>(), low, 1e-9);
    EXPECT_NEAR(pictures[0].dynamic_value("_yviewmax_").get<double>(), high, 1e-9);
  }
}

// Decimals of the percent format when PCTNDEC is not given: the largest share of a level
// (largest absolute value met so far over the level's total) picks them.
int32_t decimals_for(double share) { return share >= 0.1 ? 1 : share >= 0.01 ? 2 : share >= 0.001 ? 3 : 4; }

// Percentages of every level, without and with a response and a BY statement: each value
// over the sum of the absolute values of its level, and the decimals of the format.
TEST_F(SummaryRunTest, PercentLevelsTakeEachShareOfItsLevelsTotal) {
  struct Case {
    const char* level;
    bool with_by;
    bool with_response;
    const char* ndec;  // PCTNDEC= or empty
    // The level of a row from its key.
    std::string (*level_of)(const Key&);
  };
  auto graph = [](const Key&) { return std::string(); };
  auto by = [](const Key& k) { return std::get<0>(k); };
  auto cell = [](const Key& k) { return std::get<0>(k) + "/" + std::get<1>(k); };
  auto category = [](const Key& k) { return std::get<0>(k) + "/" + std::get<1>(k) + "/" + std::get<2>(k); };
  const Case cases[] = {
      {"graph", false, false, "", graph},
      {"graph", true, true, "", graph},
      {"by", true, false, "", by},
      {"by", true, true, "pctndec=3", by},
      {"cell", false, false, "", cell},
      {"cell", true, true, "", cell},
      {"group", false, false, "", category},
      {"group", true, true, "pctndec=0", category},
      // More decimals than the widest percent format holds are cut to its 26.
      {"cell", false, true, "pctndec=26", cell},
      {"cell", false, true, "pctndec=4000000000", cell},
  };
  for (const Case& c : cases) {
    const std::string program = std::string("proc vumatrix data=d pctlevel=") + c.level + " " + c.ndec +
                                "; " + (c.with_by ? "by b; " : "") + "panelby p; vbar c / " +
                                (c.with_response ? "response=r " : "") +
                                "group=g groupdisplay=cluster stat=pct; run;";
    SCOPED_TRACE(program);
    const std::map<Key, Stats> stats = stats_of(rows_, c.with_by, true);
    const auto value_of = [&](const Stats& s) { return c.with_response ? s.sum : s.count; };
    std::map<std::string, double> totals;
    for (const auto& [key, s] : stats) totals[c.level_of(key)] += std::fabs(value_of(s));
    // The largest share, with the running largest value never reset between levels.
    double largest = 0, share = 0;
    std::string current;
    for (auto it = stats.begin(); it != stats.end(); ++it) {
      largest = std::max(largest, std::fabs(value_of(it->second)));
      const auto next = std::next(it);
      if (next == stats.end() || c.level_of(next->first) != c.level_of(it->first))
        share = std::max(share, largest / totals.at(c.level_of(it->first)));
    }
    const int32_t decimals = std::string(c.ndec).empty()
                                 ? decimals_for(share)
                                 : static_cast<int32_t>(std::min(std::stod(c.ndec + 8), 26.0));
    const std::string column = c.with_response ? "_Percent1_r_" : "_PERCENT_";

    const std::vector<Table> cells = with_output(records_of(program), "Summary");
    auto key = stats.begin();
    for (const Table& table : cells) {
      const Json& described = table.columns.at(table.column(column));
      EXPECT_EQ(described.value("format", ""), "percentn");
      EXPECT_EQ(described.value("width", 0), decimals + 6);
      EXPECT_EQ(described.value("decimals", -1), decimals);
      for (size_t r = 0; r < table.rows.size(); ++r, ++key) {
        ASSERT_NE(key, stats.end());
        EXPECT_EQ(table.text(r, "c"), std::get<2>(key->first));
        EXPECT_EQ(table.text(r, "g"), std::get<3>(key->first));
        EXPECT_NEAR(table.number(r, column), value_of(key->second) / totals.at(c.level_of(key->first)), 1e-12)
            << std::get<0>(key->first) << "/" << std::get<1>(key->first) << "/" << std::get<2>(key->first)
            << "/" << std::get<3>(key->first);
      }
    }
    EXPECT_EQ(key, stats.end());
    // Decimals that are cut are named in a warning.
    const bool cut = !std::string(c.ndec).empty() && std::stod(c.ndec + 8) > 26;
    EXPECT_EQ(module_messages(), cut ? Messages{id(msg::matrix::percent_format_too_wide)} : Messages{});
  }
}

// A level that cannot be taken falls back to the whole graph, with its warning.
TEST_F(SummaryRunTest, PercentLevelsWithoutTheirClassesWarnAndTakeTheGraph) {
  struct Case {
    const char* program;
    std::string message;
  };
  const Case cases[] = {
      {"proc vumatrix data=d pctlevel=by; panelby p; vbar c / group=g groupdisplay=cluster stat=pct; run;",
       id(msg::matrix::by_percent_needs_by)},
      {"proc vumatrix data=d pctlevel=group; panelby p; vbar c / stat=pct; run;",
       id(msg::matrix::group_percent_needs_group)},
  };
  const std::map<Key, Stats> grouped = stats_of(rows_, false, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const std::vector<Table> cells = with_output(records_of(c.program), "Summary");
    EXPECT_EQ(module_messages(), Messages{c.message});
    double shares = 0;
    for (const Table& table : cells)
      for (size_t r = 0; r < table.rows.size(); ++r) shares += table.number(r, "_PERCENT_");
    EXPECT_NEAR(shares, 1.0, 1e-12);
  }
}

// Stacked grouped bars widen the response axis to their stack totals; limits never stack
// and a line beside the bars widens it by its own values.
TEST_F(SummaryRunTest, StackedBarsWidenTheAxisToTheirStacks) {
  struct Case {
    const char* label;
    const char* data;
    const char* statements;
    double low, high;
  };
  const Case cases[] = {
      {"stacks of both signs", "p,c,g,r\nP,A,g1,5\nP,A,g2,3\nP,A,g3,-2\nP,B,g1,4\n",
       "vbar c / response=r group=g", -2, 8},
      {"a small stack after a large one", "p,c,g,r\nP,A,g1,10\nP,B,g1,2\nP,C,g1,-1\nP,C,g2,9\n",
       "vbar c / response=r group=g", -1, 10},
      {"horizontal bars", "p,c,g,r\nP,A,g1,5\nP,A,g2,3\nP,A,g3,-2\nP,B,g1,4\n", "hbar c / response=r group=g",
       -2, 8},
      {"each cell stacks apart", "p,c,g,r\nP,A,g1,5\nP,A,g2,3\nQ,A,g1,-4\nQ,A,g2,-3\n",
       "vbar c / response=r group=g", -7, 8},
      // Stacked, the line's values 6 and 6 would reach 12.
      {"a line beside the bars", "p,c,g,r,q\nP,A,g1,5,6\nP,A,g2,3,6\nP,B,g1,4,1\n",
       "vbar c / response=r group=g; vline c / response=q group=g", 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    write_file("s.csv", c.data);
    const std::vector<Table> pictures = rendered_tables(
        records_of(std::string("proc vumatrix data=s; panelby p; ") + c.statements + "; run;"));
    ASSERT_EQ(pictures.size(), 1u);
    const bool horizontal = std::string(c.statements).starts_with("hbar");
    EXPECT_EQ(pictures[0].dynamic_value(horizontal ? "_xviewmin_" : "_yviewmin_"), c.low);
    EXPECT_EQ(pictures[0].dynamic_value(horizontal ? "_xviewmax_" : "_yviewmax_"), c.high);
  }
}

TEST_F(SummaryRunTest, WarningsOfFrequencyWeightAndAlpha) {
  struct Case {
    const char* statements;
    Messages messages;
    std::vector<std::string> alpha_args;
  };
  const Case cases[] = {
      // clang-format off
      {"vbar c / response=r freq=f", {}, {}},
      {"vbar c / response=r freq=f; vline c / response=r freq=f", {id(msg::matrix::freq_for_all_charts)}, {}},
      {"vline c / response=r stat=mean limits=both alpha=0.05; vline c / response=r stat=mean limits=both alpha=0.1", {id(msg::matrix::one_alpha)}, {"0.05"}},
      {"vline c / response=r stat=mean limits=both alpha=0.1; vline c / response=r stat=mean limits=upper alpha=0.1", {}, {}},
      // clang-format on
  };
  for (const Case& c : cases) {
    const std::string program = std::string("proc vumatrix data=d; panelby p; ") + c.statements + "; run;";
    SCOPED_TRACE(program);
    (void)records_of(program);
    EXPECT_EQ(module_messages(), c.messages);
    if (!c.alpha_args.empty()) {
      EXPECT_EQ(message_args(id(msg::matrix::one_alpha)), c.alpha_args);
    }
  }
}

// Categories ordered by their response: each cell's drawn table holds its categories by
// their total over the groups (the category sort value), largest first with RESPDESC.
TEST_F(SummaryRunTest, CategoriesOrderedByResponseInEveryCell) {
  const std::map<Key, Stats> stats = stats_of(rows_, false, true);
  std::map<std::pair<std::string, std::string>, double> totals;  // (panel, category)
  for (const auto& [key, s] : stats) totals[{std::get<1>(key), std::get<2>(key)}] += s.sum;
  for (const bool descending : {false, true}) {
    const std::string program = std::string("proc vumatrix data=d; panelby p; vbar c / response=r group=g ") +
                                "categoryorder=" + (descending ? "respdesc" : "respasc") + "; run;";
    SCOPED_TRACE(program);
    const std::vector<Table> cells = with_output(records_of(program), "Internal");
    ASSERT_EQ(cells.size(), 2u);
    size_t rows = 0;
    for (const Table& table : cells) {
      for (size_t r = 0; r < table.rows.size(); ++r, ++rows) {
        const std::string panel = table.text(r, "p"), category = table.text(r, "c");
        const Stats& s = stats.at({"", panel, category, table.text(r, "g")});
        EXPECT_NEAR(table.number(r, "_Sum1_r_"), s.sum, 1e-9);
        EXPECT_NEAR(table.number(r, "_CAT_SORT_"), totals.at({panel, category}), 1e-9);
        if (r == 0) continue;
        const double before = table.number(r - 1, "_CAT_SORT_"), now = table.number(r, "_CAT_SORT_");
        EXPECT_TRUE(descending ? before >= now : before <= now) << panel << " row " << r;
      }
    }
    EXPECT_EQ(rows, stats.size());
  }
}

// A character category in formatted order: the tick list holds each value once, sorted.
TEST_F(SummaryRunTest, TickListOfTheSummarizedCategories) {
  const std::vector<Table> pictures =
      rendered_tables(records_of("proc vumatrix data=d; panelby p; vbar c / response=r; run;"));
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].dynamic_value("_ticklist_"), "\"A\" \"B\" \"C\"");
}

// A BY group's panel values may be missing in some rows (B) or in all (D): those rows are in
// no cell, and counted once (3 of 8), and every BY group is still drawn from its own cells, or
// warned about on its own, with its own percent totals.
TEST_F(SummaryRunTest, EachByGroupIsDrawnFromItsOwnCells) {
  write_file("m.csv", "b,p,c,y\nA,q,u,2\nA,r,v,3\nB,,u,2\nB,q,v,3\nC,q,u,2\nC,r,v,5\nD,,u,1\nD,,v,1\n");
  struct Drawn {
    std::string by_line;
    std::vector<std::tuple<std::string, std::string, double>> rows;  // panel, category, value
  };
  struct Case {
    const char* options;
    const char* statement;
    const char* column;
    std::vector<Drawn> drawn;
  };
  const Case cases[] = {
      {"",
       "vbar c / response=y",
       "_Sum1_y_",
       {{"b=A", {{"q", "u", 2}, {"r", "v", 3}}},
        {"b=B", {{"q", "v", 3}}},
        {"b=C", {{"q", "u", 2}, {"r", "v", 5}}}}},
      // Each BY group's total is its own: B's is only its row in a cell.
      {" pctlevel=by",
       "vbar c / response=y stat=pct",
       "_Percent1_y_",
       {{"b=A", {{"q", "u", 0.4}, {"r", "v", 0.6}}},
        {"b=B", {{"q", "v", 1}}},
        {"b=C", {{"q", "u", 2.0 / 7}, {"r", "v", 5.0 / 7}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.options) + " " + c.statement);
    const std::vector<Table> records = records_of(std::string("proc vumatrix data=m") + c.options +
                                                  "; by b; panelby p; " + c.statement + "; run;");
    EXPECT_EQ(module_messages(),
              (Messages{id(msg::matrix::missing_value_leaves_out), id(msg::matrix::by_group_has_no_data)}));
    EXPECT_EQ(message_args(id(msg::matrix::missing_value_leaves_out)),
              (std::vector<std::string>{"p", "3", "8", "PANELBY"}));
    EXPECT_EQ(message_args(id(msg::matrix::by_group_has_no_data)), std::vector<std::string>{"b=D"});
    const std::vector<Table> pictures = rendered_tables(records);
    ASSERT_EQ(pictures.size(), c.drawn.size());
    for (size_t k = 0; k < pictures.size(); ++k) {
      const Drawn& want = c.drawn[k];
      SCOPED_TRACE(want.by_line);
      EXPECT_EQ(pictures[k].dynamic_value("__byline__"), want.by_line);
      ASSERT_EQ(pictures[k].rows.size(), want.rows.size());
      for (size_t r = 0; r < want.rows.size(); ++r) {
        EXPECT_EQ(pictures[k].text(r, "p"), std::get<0>(want.rows[r]));
        EXPECT_EQ(pictures[k].text(r, "c"), std::get<1>(want.rows[r]));
        EXPECT_NEAR(pictures[k].number(r, c.column), std::get<2>(want.rows[r]), 1e-12);
      }
    }
  }
}

}  // namespace
}  // namespace matrix_test
