// What a step's options leave out of its rows, told once per step in both procedures: WEIGHT=
// given to charts that count rows is not used, and says so in place of the count of the rows
// the weights would leave out; rows that a missing category, group or panel value leaves out
// are counted per variable, with the statement whose MISSING option keeps them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/library_steps.h"
#include "tests/support/render_records.h"

namespace {

using Lines = std::vector<std::string>;

// Nine rows, category u five times and v four; in cell P every weight is negative (u twice, v
// once). Weights: 3 negative, 1 missing, 1 of 0.
const char kCounted[] =
    "p,c,y,w\nP,u,1,-1\nP,u,2,-2\nP,v,3,-1\nQ,u,4,1\nQ,u,5,2\nQ,v,6,0\nQ,v,7,1\nQ,u,8,.\nQ,v,9,3\n";

// Eight rows: category c missing in 2, group g in 1 and panel q in 3 others; BY groups b 1
// and 2.
const char kClasses[] =
    "b,q,c,g,x\n1,A,u,s,1\n1,A,,t,2\n1,,v,s,3\n1,B,u,,4\n2,,v,t,5\n2,B,,t,6\n2,B,u,s,7\n2,,v,s,8\n";

class RowsLeftOutTest : public vutest::TemplateStepTest {
 protected:
  RowsLeftOutTest() : TemplateStepTest("vuleftout") {
    write_file("counted.csv", kCounted);
    write_file("classes.csv", kClasses);
    // 22 rows, the panel value missing in 10 of them: a whole cell (page) of rows.
    std::string panels = "q,x\n";
    for (int i = 0; i < 22; ++i)
      panels += std::string(i < 10 ? "." : i < 16 ? "1" : "2") + "," + std::to_string(i) + "\n";
    write_file("panels.csv", panels);
  }

  // The frequencies the step's summarized charts draw: those of the first record that holds them
  // (VUMATRIX publishes a table per cell, the first cell's first).
  std::vector<double> drawn_frequencies() const {
    for (const auto& file : std::filesystem::directory_iterator(out_dir)) {
      if (!file.path().string().ends_with(".renders.jsonl")) continue;
      for (const nlohmann::json& record : vu::test::read_render_records(file.path()))
        for (const nlohmann::json& column : record.at("columns"))
          if (record.contains("rows") && column.at("name") == "_FREQUENCY_")
            return vu::test::column_numbers(record, "_FREQUENCY_");
    }
    return {};
  }
};

// A chart without a response counts rows (STAT=FREQ or PCT): no weight changes a count, so the
// note says WEIGHT= is not used, once, naming the charts, in both procedures; the bars count
// every row, also in a cell whose every weight is negative. Where a chart's statistic is of its
// response the host counts what the weights leave out instead; where only some charts have a
// response, a note first names them as the charts the weights apply to, the others counting
// every row.
TEST_F(RowsLeftOutTest, WeightsThatNoChartAppliesAreNotUsed) {
  const char kLeavesOut[] =
      "NOTE: WEIGHT=w leaves out 4 of the 9 rows (3 negative, 1 missing) and adds nothing for the 1 of weight 0.";
  struct Case {
    const char* what;
    std::string program;
    Lines log;
    std::vector<double> frequencies;  // drawn, in record order; empty: not judged
  };
  const Case cases[] = {
      // clang-format off
      {"VBAR", "proc vuchart data=counted; vbar c / weight=w; run;", {"NOTE: WEIGHT=w is not used: the VBAR chart counts rows."}, {5, 4}},
      {"HBAR, STAT=FREQ", "proc vuchart data=counted; hbar c / weight=w stat=freq; run;", {"NOTE: WEIGHT=w is not used: the HBAR chart counts rows."}, {5, 4}},
      {"DOT", "proc vuchart data=counted; dot c / weight=w; run;", {"NOTE: WEIGHT=w is not used: the DOT chart counts rows."}, {5, 4}},
      {"HLINE, STAT=PCT", "proc vuchart data=counted; hline c / weight=w stat=pct; run;", {"NOTE: WEIGHT=w is not used: the HLINE chart counts rows."}, {}},
      {"two charts",
       "proc vuchart data=counted; vbar c / weight=w; vline c / weight=w stat=pct; run;",
       {"WARNING: The WEIGHT variable is applied to all summarized charts.",
        "NOTE: WEIGHT=w is not used: the VBAR and VLINE charts count rows."},
       {}},
      {"panel cells, one of negative weights only", "proc vumatrix data=counted; panelby p; vbar c / weight=w; run;", {"NOTE: WEIGHT=w is not used: the VBAR chart counts rows."}, {2, 1}},  // cell P's
      {"panel cells, DOT", "proc vumatrix data=counted; panelby p; dot c / weight=w; run;", {"NOTE: WEIGHT=w is not used: the DOT chart counts rows."}, {}},
      {"panel cells, two charts",
       "proc vumatrix data=counted; panelby p; vbar c / weight=w stat=pct; vline c / weight=w; run;",
       {"WARNING: The WEIGHT variable is applied to all summarized charts.",
        "NOTE: WEIGHT=w is not used: the VBAR and VLINE charts count rows."},
       {}},
      {"a sum applies them", "proc vuchart data=counted; vbar c / response=y weight=w; run;", {kLeavesOut}, {}},
      {"one chart of two applies them", "proc vuchart data=counted; vbar c / weight=w; vline c / response=y stat=mean weight=w; run;", {"WARNING: The WEIGHT variable is applied to all summarized charts.", "NOTE: WEIGHT=w weighs only the VLINE chart; the charts without RESPONSE= count every row, also those WEIGHT= leaves out.", kLeavesOut}, {5, 4}},
      {"two charts of three apply them", "proc vuchart data=counted; hbar c / weight=w; dot c / response=y weight=w; hline c / response=y stat=mean weight=w; run;", {"WARNING: The WEIGHT variable is applied to all summarized charts.", "NOTE: WEIGHT=w weighs only the DOT and HLINE charts; the charts without RESPONSE= count every row, also those WEIGHT= leaves out.", kLeavesOut}, {5, 4}},
      {"two charts of one kind, one applies them", "proc vuchart data=counted; vbar c / weight=w; vbar c / response=y weight=w; run;", {"WARNING: The WEIGHT variable is applied to all summarized charts.", "NOTE: WEIGHT=w weighs only the VBAR chart; the charts without RESPONSE= count every row, also those WEIGHT= leaves out.", kLeavesOut}, {5, 4}},
      {"panel cells, one chart of two applies them",
       "proc vumatrix data=counted; panelby p; hbar c / stat=pct weight=w; hline c / response=y weight=w; run;",
       {"WARNING: The WEIGHT variable is applied to all summarized charts.",
        "NOTE: WEIGHT=w weighs only the HLINE chart; the charts without RESPONSE= count every row, also those WEIGHT= leaves out.", kLeavesOut,
        "WARNING: The HLINE chart of y draws nothing (panel cell p=P): every row either has no value of y or is left out by WEIGHT=w (negative or missing)."},
       {2, 1}},  // cell P's
      {"panel cells, a mean applies them",
       "proc vumatrix data=counted; panelby p; hbar c / response=y stat=mean weight=w; run;",
       {kLeavesOut,
        "WARNING: The HBAR chart of y draws nothing (panel cell p=P): every row either has no value of y, is left out by WEIGHT=w (negative or missing) or is of weight 0, which adds nothing."},
       {}},
      // clang-format on
  };
  for (const Case& c : cases) {
    expect_log({c.what, c.program, 0, c.log});
    if (!c.frequencies.empty()) {
      EXPECT_EQ(drawn_frequencies(), c.frequencies) << c.what;
    }
  }
}

// Rows that a missing category, group or panel value leaves out are counted once per step and
// variable, over every BY group and cell, naming the statement whose MISSING option keeps them;
// with that option nothing is left out and nothing is told.
TEST_F(RowsLeftOutTest, MissingValuesAreCountedOncePerStepAndVariable) {
  const auto note = [](const std::string& variable, int rows, int of, const std::string& statement) {
    return "NOTE: A missing value of " + variable + " leaves out " + std::to_string(rows) + " of the " +
           std::to_string(of) + " rows; the MISSING option of the " + statement + " statement keeps them.";
  };
  const std::string category = note("c", 2, 8, "VBAR");
  vutest::LogCase cases[] = {
      // clang-format off
      {"a category", "proc vuchart data=classes; vbar c; run;", 0, {category}},
      {"a category over BY groups", "proc vuchart data=classes; by b; vbar c / response=x; run;", 0, {category}},
      {"a category and a group", "proc vuchart data=classes; hbar c / response=x group=g; run;", 0, {note("c", 2, 8, "HBAR"), note("g", 1, 8, "HBAR")}},
      {"a group that is the category", "proc vuchart data=classes; vline c / group=c; run;", 0, {note("c", 2, 8, "VLINE")}},
      {"MISSING keeps them", "proc vuchart data=classes; vbar c / response=x group=g missing; run;", 0, {}},
      {"panel cells: the category", "proc vumatrix data=classes; panelby b; vbar c; run;", 0, {category}},
      {"panel cells: the panel value and the category", "proc vumatrix data=classes; panelby q; dot c / response=x; run;", 0, {note("q", 3, 8, "PANELBY"), note("c", 2, 8, "DOT")}},
      {"panel cells: MISSING keeps the category", "proc vumatrix data=classes; panelby q; vbar c / missing; run;", 0, {note("q", 3, 8, "PANELBY")}},
      {"panel cells of BY groups", "proc vumatrix data=classes; by b; panelby q; scatter x=x y=x; run;", 0, {note("q", 3, 8, "PANELBY")}},
      {"a whole cell of rows", "proc vumatrix data=panels; panelby q; histogram x; run;", 0, {note("q", 10, 22, "PANELBY")}},
      {"PANELBY MISSING keeps them", "proc vumatrix data=panels; panelby q / missing; histogram x; run;", 0, {}},
      // clang-format on
  };
  for (const vutest::LogCase& c : cases) expect_log(c);
}

// The counts' own paths fail as any other: every failing host call ends the step with its code,
// nothing left behind.
TEST_F(RowsLeftOutTest, FailingCallsOnTheWayAreWalked) {
  EXPECT_GT(walk_failing_calls("proc vuchart data=classes; by b; hbar c / response=x group=g; run;"), 0);
  EXPECT_GT(walk_failing_calls("proc vumatrix data=classes; panelby q; dot c / weight=x; run;"), 0);
}

}  // namespace
