// Histograms whose bins are shared across the BY groups of VUCHART (UNIFORM=ALL) and the
// panel cells of VUMATRIX: each histogram keeps the bin options it gives; what it leaves out
// comes from one layout for the whole step where one serves every histogram (those without
// options take one only where it spreads their values over more than one bar), else from its
// own values in each group or cell; values on an edge go where BOUNDARY= says in every group
// and cell. Each case runs in both procedures, and every expected bin is worked by hand from
// the binning rules (the comments give the figures).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/render_records.h"
#include "tests/template/runs/run_fixture.h"

namespace runs_test {
namespace {

using json = nlohmann::json;

// Cell a: u 1 to 4, v 10 to 40, p 0, 0.5, 1, 0.3, w 3, 5, 7, 9; cell b: u 5 to 8, v 50 to
// 80, p 1.5, 2, 2.5, 0.5, w 10 to 13; k is 6 in every row. Sorted by c, as a BY variable must
// be.
const char* const kData =
    "c,u,v,p,w,k\n"
    "a,1,10,0,3,6\na,2,20,0.5,5,6\na,3,30,1,7,6\na,4,40,0.3,9,6\n"
    "b,5,50,1.5,10,6\nb,6,60,2,11,6\nb,7,70,2.5,12,6\nb,8,80,0.5,13,6\n";

// The bins one histogram draws in one cell: midpoints and counts.
struct Bins {
  std::vector<double> midpoints;
  std::vector<double> counts;
};

struct BinCase {
  const char* what;
  const char* statements;
  // Per histogram in statement order, the bins of cell a then cell b.
  std::vector<std::vector<Bins>> expected;
};

const BinCase kCases[] = {
    // clang-format off
    // Two variables: the layout joined over both, 8 values over 1 to 80, is 3 bins of 26.3
    // rounded to 25, midpoints from 0 (edges -12.5 to 87.5), which puts every u in one bar:
    // nothing is shared, each takes the automatic bins of its values in each cell.
    // u 1 to 4: 2 bins of 1.5 (4 values), midpoints from 1.5 (the multiple
    // of 0.75 above 1); 3 half widths from 1.5 to 3.75 leave 0.5 below and 0.25 above, so the
    // start moves down to 0.75: 3 bins, edges 0, 1.5, 3, 4.5, and 3 on an edge opens the last.
    // u 5 to 8: from 5.25, 3 half widths leave 0.25 below and 0.5 above: 3 bins, edges 4.5, 6,
    // 7.5, 9. v alike at ten times the width: 7.5, 22.5, 37.5 and 52.5, 67.5, 82.5.
    {"two histograms without options",
     "histogram u; histogram v;",
     {{{{0.75, 2.25, 3.75}, {1, 1, 2}}, {{5.25, 6.75, 8.25}, {1, 2, 1}}},
      {{{7.5, 22.5, 37.5}, {1, 1, 2}}, {{52.5, 67.5, 82.5}, {1, 2, 1}}}}},
    // u's own width starts half a width above each cell's smallest value; v's automatic
    // layout (20 wide from 20 over 10 to 80) would leave u's start and count, so nothing is
    // shared and v takes each cell's own automatic bins, as above.
    {"an own width beside none",
     "histogram u / binwidth=2; histogram v;",
     {{{{2, 4}, {2, 2}}, {{6, 8}, {2, 2}}},
      {{{7.5, 22.5, 37.5}, {1, 1, 2}}, {{52.5, 67.5, 82.5}, {1, 2, 1}}}}},
    // Both counts are their own; the starts and widths they call for differ: each cell
    // divides its own range.
    {"two own counts", "histogram u / nbins=2; histogram v / nbins=2;", {{{{1.75, 3.25}, {2, 2}}, {{5.75, 7.25}, {2, 2}}}, {{{17.5, 32.5}, {2, 2}}, {{57.5, 72.5}, {2, 2}}}}},
    // The count's layout, 2 bins of 3.5 from 2.75 over 1 to 8, holds every u: the histogram
    // without options draws it too, one grid in both cells.
    {"a count beside no options of its variable", "histogram u; histogram u / nbins=2;", {{{{2.75, 6.25}, {4, 0}}, {{2.75, 6.25}, {0, 4}}}, {{{2.75, 6.25}, {4, 0}}, {{2.75, 6.25}, {0, 4}}}}},
    // The start's layout, 5 bins of 2 from 1 (8 on the edge 8 opens the fifth), likewise.
    {"a start beside no options of its variable",
     "histogram u / binstart=1; histogram u;",
     {{{{1, 3, 5, 7, 9}, {1, 2, 1, 0, 0}}, {{1, 3, 5, 7, 9}, {0, 0, 1, 2, 1}}},
      {{{1, 3, 5, 7, 9}, {1, 2, 1, 0, 0}}, {{1, 3, 5, 7, 9}, {0, 0, 1, 2, 1}}}}},
    // The count wants the start 2.75, the width 1 the start 1.5: nothing is shared, neither
    // takes the other's width or start. Per cell: 2 bins over 1 to 4 (1.5 wide from 1.75); bins
    // of 1 from 1.5 up to 4, which lies on an edge and opens a fourth.
    {"a count and a width of one variable",
     "histogram u / nbins=2; histogram u / binwidth=1;",
     {{{{1.75, 3.25}, {2, 2}}, {{5.75, 7.25}, {2, 2}}},
      {{{1.5, 2.5, 3.5, 4.5}, {1, 1, 1, 1}}, {{5.5, 6.5, 7.5, 8.5}, {1, 1, 1, 1}}}}},
    // Two variables that share the layout joined over both: 8 values over 1 to 13, 3 bins of 4
    // wide, midpoints from 2 (the multiple of 2 above 1), 4 bins reach 13: edges 0, 4, 8, 12, 16.
    // 12 lies on an edge and goes to the bin above.
    {"two variables without options on the layout joined over both",
     "histogram u; histogram w;",
     {{{{2, 6, 10, 14}, {3, 1, 0, 0}}, {{2, 6, 10, 14}, {0, 3, 1, 0}}},
      {{{2, 6, 10, 14}, {1, 2, 1, 0}}, {{2, 6, 10, 14}, {0, 0, 2, 2}}}}},
    // One value beside u: joined over 1 to 8, u's own bins, 2 wide from 2; 6 fills the third.
    // The renderer uses no given count for one value: its bins from the start reach it.
    {"one value without options beside another variable",
     "histogram u; histogram k;",
     {{{{2, 4, 6, 8}, {2, 2, 0, 0}}, {{2, 4, 6, 8}, {0, 0, 2, 2}}},
      {{{2, 4, 6}, {0, 0, 4}}, {{2, 4, 6}, {0, 0, 4}}}}},
    // w's start and width call for 5 bins over 3 to 13 (edges -0.5, 2.5, ... 14.5); they hold
    // u's 1 to 8 in three bars, so u takes them too.
    {"another variable's start and width that spread the values",
     "histogram w / binstart=1 binwidth=3; histogram u;",
     {{{{1, 4, 7, 10, 13}, {0, 2, 1, 1, 0}}, {{1, 4, 7, 10, 13}, {0, 0, 0, 2, 2}}},
      {{{1, 4, 7, 10, 13}, {2, 2, 0, 0, 0}}, {{1, 4, 7, 10, 13}, {0, 1, 3, 0, 0}}}}},
    // A count of 3 from 5 over 1 to 8 wants bins max(3 / 2.5, 2 * 4) = 8 wide (edges 1 to 25):
    // every u in the first, so the histogram without options bins by itself, and the count and
    // start lay their width in each cell: over 1 to 4, 8 (edges 1 to 25); over 5 to 8,
    // max(3 / 2.5, 0) = 1.2 (edges 4.4 to 8, which closes the last bin).
    {"a count and a start that gather every value in one bar",
     "histogram u / nbins=3 binstart=5; histogram u;",
     {{{{5, 13, 21}, {4, 0, 0}}, {{5, 6.2, 7.4}, {1, 1, 2}}},
      {{{0.75, 2.25, 3.75}, {1, 1, 2}}, {{5.25, 6.75, 8.25}, {1, 2, 1}}}}},
    // One count alone: 2 bins over 1 to 8 in every cell, 3.5 wide from 2.75.
    {"an own count alone", "histogram u / nbins=2;", {{{{2.75, 6.25}, {4, 0}}, {{2.75, 6.25}, {0, 4}}}}},
    // A start alone takes the automatic width of 1 to 8, 2, and the count that reaches 8
    // from edge 0: on the edge 8 it opens a fifth bin.
    {"an own start alone", "histogram u / binstart=1;", {{{{1, 3, 5, 7, 9}, {1, 2, 1, 0, 0}}, {{1, 3, 5, 7, 9}, {0, 0, 1, 2, 1}}}}},
    // A width alone: from 1 + 1, four bins reach 8.
    {"an own width alone", "histogram u / binwidth=2;", {{{{2, 4, 6, 8}, {2, 2, 0, 0}}, {{2, 4, 6, 8}, {0, 0, 2, 2}}}}},
    // Under UPPER the smallest value's bin has it on its upper edge: from 1 - 1, (-1, 1], to
    // (7, 9].
    {"an own width alone, edges to the bin below", "histogram u / binwidth=2 boundary=upper;", {{{{0, 2, 4, 6, 8}, {1, 2, 1, 0, 0}}, {{0, 2, 4, 6, 8}, {0, 0, 1, 2, 1}}}}},
    // Decimal widths: the edges 0, 0.5, ... 2.5 hold the values exactly, each in the bin its
    // boundary gives it: under LOWER from [0, 0.5) to [2.5, 3), under UPPER from (-0.5, 0] to
    // (2, 2.5].
    {"a decimal width, edges to the bin above",
     "histogram p / binwidth=0.5 scale=count;",
     {{{{0.25, 0.75, 1.25, 1.75, 2.25, 2.75}, {2, 1, 1, 0, 0, 0}},
       {{0.25, 0.75, 1.25, 1.75, 2.25, 2.75}, {0, 1, 0, 1, 1, 1}}}}},
    {"a decimal width, edges to the bin below",
     "histogram p / binwidth=0.5 boundary=upper scale=count;",
     {{{{-0.25, 0.25, 0.75, 1.25, 1.75, 2.25}, {1, 2, 1, 0, 0, 0}},
       {{-0.25, 0.25, 0.75, 1.25, 1.75, 2.25}, {0, 1, 0, 1, 1, 1}}}}},
    // clang-format on
};

const char* const kProcedures[] = {
    "proc vuchart data=d uniform=all; by c; ",
    "proc vumatrix data=d; panelby c; ",
};

struct LayoutCase;

class SharedBinStepTest : public ProgramTest {
 protected:
  // Runs each case in VUCHART's BY groups of `by` with UNIFORM=ALL and in VUMATRIX's panel cells.
  void run_layout_cases(const char* data, const char* by, std::span<const LayoutCase> cases);

  SharedBinStepTest() { write_file("d.csv", kData); }

  // The publications of a template, in the order of the records.
  std::vector<json> records_of(const std::string& template_name) const {
    std::vector<json> tables;
    for (const auto& entry : std::filesystem::directory_iterator(out_dir)) {
      if (!entry.path().string().ends_with(".renders.jsonl")) continue;
      for (json& record : vu::test::read_render_records(entry.path()))
        if (record.value("action", "") == "publish" && record.value("template", "") == template_name)
          tables.push_back(std::move(record));
    }
    return tables;
  }
  // The read-back copies of the renderer's tables, one per BY group or cell.
  std::vector<json> cell_tables() const { return records_of("Base.Document.Table"); }
};

// The bins of each histogram in each of the two cells, in column order: per histogram, cell a
// then cell b.
void expect_cell_bins(const std::vector<json>& tables, const std::vector<std::vector<Bins>>& expected) {
  ASSERT_EQ(tables.size(), 2u);
  for (size_t cell = 0; cell < 2; ++cell) {
    SCOPED_TRACE(cell == 0 ? "cell a" : "cell b");
    const std::vector<std::string> stems = vu::test::histogram_stems(tables[cell]);
    ASSERT_EQ(stems.size(), expected.size());
    for (size_t h = 0; h < stems.size(); ++h) {
      SCOPED_TRACE(stems[h]);
      const Bins& bins = expected[h][cell];
      const std::vector<double> midpoints = vu::test::column_numbers(tables[cell], stems[h] + "__X");
      ASSERT_EQ(midpoints.size(), bins.midpoints.size());
      for (size_t i = 0; i < midpoints.size(); ++i) EXPECT_NEAR(midpoints[i], bins.midpoints[i], 1e-12);
      EXPECT_EQ(vu::test::column_numbers(tables[cell], stems[h] + "__COUNT"), bins.counts);
    }
  }
}

TEST_F(SharedBinStepTest, EachHistogramsBinsComeFromItsOwnOptionsAndValues) {
  for (const char* procedure : kProcedures) {
    for (const BinCase& c : kCases) {
      SCOPED_TRACE(std::string(procedure) + c.statements);
      const StepResult step = run_step(std::string(procedure) + c.statements + " run;");
      ASSERT_EQ(step.code, 0);
      EXPECT_TRUE(step.problems.empty());
      EXPECT_EQ(module_messages(), std::vector<std::string>{});
      EXPECT_EQ(renderer_messages(), std::vector<std::string>{});
      expect_cell_bins(cell_tables(), c.expected);
    }
  }
}

// A density before any histogram stands on a hidden histogram of its variable. VUMATRIX's takes
// the shared bins as a histogram without options does; VUCHART's takes none and lays its own in
// each BY group (u's automatic bins per cell, as in the first case above), and the shared
// layout is then laid for the visible histograms alone.
TEST_F(SharedBinStepTest, ADensitysHiddenHistogramTakesTheSharedBinsInPanels) {
  struct HiddenCase {
    const char* statements;
    // Per histogram in column order (the hidden one first), the bins of cell a then cell b.
    std::vector<std::vector<Bins>> panels, by_groups;
  };
  const std::vector<Bins> own_u = {{{0.75, 2.25, 3.75}, {1, 1, 2}}, {{5.25, 6.75, 8.25}, {1, 2, 1}}};
  const HiddenCase cases[] = {
      // clang-format off
      // Panels: joined over u and w, 4 bins of 4 from 2. BY groups: w's own automatic bins, 8
      // values over 3 to 13: 3 bins of 3.33 rounded to 3, midpoints from 4.5; 5 half widths to
      // 12 leave 1.5 below and 1 above, so the start moves down to 3: 4 bins, edges 1.5 to 13.5.
      {"density u; histogram w;",
       {{{{2, 6, 10, 14}, {3, 1, 0, 0}}, {{2, 6, 10, 14}, {0, 3, 1, 0}}},
        {{{2, 6, 10, 14}, {1, 2, 1, 0}}, {{2, 6, 10, 14}, {0, 0, 2, 2}}}},
       {own_u, {{{3, 6, 9, 12}, {1, 2, 1, 0}}, {{3, 6, 9, 12}, {0, 0, 1, 3}}}}},
      // w's 5 bins of 3 from 1 spread u over three bars: the hidden histogram takes them.
      {"density u; histogram w / binstart=1 binwidth=3;",
       {{{{1, 4, 7, 10, 13}, {2, 2, 0, 0, 0}}, {{1, 4, 7, 10, 13}, {0, 1, 3, 0, 0}}},
        {{{1, 4, 7, 10, 13}, {0, 2, 1, 1, 0}}, {{1, 4, 7, 10, 13}, {0, 0, 0, 2, 2}}}},
       {own_u, {{{1, 4, 7, 10, 13}, {0, 2, 1, 1, 0}}, {{1, 4, 7, 10, 13}, {0, 0, 0, 2, 2}}}}},
      // 3 bins of 8 from 5 gather every u in one bar: in panels the hidden histogram bins by
      // itself, and so the count and start lay their width in each cell (8 over 1 to 4, 1.2
      // over 5 to 8); in BY groups nothing else takes the dynamics and the 3 bins of 8 are shared.
      {"density u; histogram u / nbins=3 binstart=5;", {own_u, {{{5, 13, 21}, {4, 0, 0}}, {{5, 6.2, 7.4}, {1, 1, 2}}}}, {own_u, {{{5, 13, 21}, {4, 0, 0}}, {{5, 13, 21}, {4, 0, 0}}}}},
      // clang-format on
  };
  for (const char* procedure : kProcedures) {
    const bool panels = std::string_view(procedure).find("vumatrix") != std::string_view::npos;
    for (const HiddenCase& c : cases) {
      SCOPED_TRACE(std::string(procedure) + c.statements);
      const StepResult step = run_step(std::string(procedure) + c.statements + " run;");
      ASSERT_EQ(step.code, 0);
      EXPECT_TRUE(step.problems.empty());
      EXPECT_EQ(module_messages(), std::vector<std::string>{});
      EXPECT_EQ(renderer_messages(), std::vector<std::string>{});
      expect_cell_bins(cell_tables(), panels ? c.panels : c.by_groups);
    }
  }
}

// VUMATRIX lays the shared bins once for the step, over the values of every BY group: u 1 to 4
// in the first BY group and 50 to 80 in the second, 8 values over 1 to 80, get 4 bins of 25 from
// 0 (edges -12.5 to 87.5) in every cell of both, the first BY group's in one bar.
TEST_F(SharedBinStepTest, PanelsOfEveryByGroupShareOneLayout) {
  write_file("e.csv", "g,c,u\n1,a,1\n1,a,2\n1,b,3\n1,b,4\n2,a,50\n2,a,60\n2,b,70\n2,b,80\n");
  const StepResult step = run_step("proc vumatrix data=e; by g; panelby c; histogram u; run;");
  ASSERT_EQ(step.code, 0);
  EXPECT_TRUE(step.problems.empty());
  EXPECT_EQ(module_messages(), std::vector<std::string>{});
  const std::vector<json> tables = cell_tables();
  ASSERT_EQ(tables.size(), 4u);
  const std::vector<double> midpoints = {0, 25, 50, 75};
  expect_cell_bins({tables[0], tables[1]}, {{{midpoints, {2, 0, 0, 0}}, {midpoints, {2, 0, 0, 0}}}});
  expect_cell_bins({tables[2], tables[3]}, {{{midpoints, {0, 0, 2, 0}}, {midpoints, {0, 0, 0, 2}}}});
}

// The same pairs in one graph of all the rows, where nothing is shared: each histogram's own
// options and its own values. u's automatic bins: 8 values over 1 to 8, 3 bins of 2.33 rounded
// to 2, midpoints from 2; v's: over 10 to 80, 3 bins of 23.3 rounded to 20, midpoints from 20.
TEST_F(SharedBinStepTest, AloneEachHistogramBinsItsOwnValues) {
  struct AloneCase {
    const char* statements;
    std::vector<Bins> expected;  // per histogram
  };
  const AloneCase cases[] = {
      {"histogram u; histogram v;", {{{2, 4, 6, 8}, {2, 2, 2, 2}}, {{20, 40, 60, 80}, {2, 2, 2, 2}}}},
      {"histogram u / binwidth=2; histogram v;",
       {{{2, 4, 6, 8}, {2, 2, 2, 2}}, {{20, 40, 60, 80}, {2, 2, 2, 2}}}},
      {"histogram u / nbins=2; histogram v / nbins=2;", {{{2.75, 6.25}, {4, 4}}, {{27.5, 62.5}, {4, 4}}}},
      // From 1, bins of the automatic width 2 up to 8, which lies on an edge and opens a fifth;
      // from 10 + 17.5, bins of 35 up to 80, on the edge of a third.
      {"histogram u / binstart=1; histogram v / binwidth=35;",
       {{{1, 3, 5, 7, 9}, {1, 2, 2, 2, 1}}, {{27.5, 62.5, 97.5}, {4, 3, 1}}}},
  };
  for (const AloneCase& c : cases) {
    SCOPED_TRACE(c.statements);
    const StepResult step = run_step(std::string("proc vuchart data=d; ") + c.statements + " run;");
    ASSERT_EQ(step.code, 0);
    EXPECT_EQ(renderer_messages(), std::vector<std::string>{});
    json table;
    for (const auto& entry : std::filesystem::directory_iterator(out_dir))
      if (entry.path().string().ends_with(".renders.jsonl"))
        for (json& record : vu::test::read_render_records(entry.path()))
          if (record.value("action", "") == "publish" && record.value("template", "") == "vuchart")
            table = record;
    ASSERT_FALSE(table.is_null());
    const std::vector<std::string> stems = vu::test::histogram_stems(table);
    ASSERT_EQ(stems.size(), c.expected.size());
    for (size_t h = 0; h < stems.size(); ++h) {
      SCOPED_TRACE(stems[h]);
      const std::vector<double> midpoints = vu::test::column_numbers(table, stems[h] + "__X");
      ASSERT_EQ(midpoints.size(), c.expected[h].midpoints.size());
      for (size_t i = 0; i < midpoints.size(); ++i)
        EXPECT_NEAR(midpoints[i], c.expected[h].midpoints[i], 1e-12);
      EXPECT_EQ(vu::test::column_numbers(table, stems[h] + "__COUNT"), c.expected[h].counts);
    }
  }
}

// Tenths on edges a tenth apart, each value on an edge, counted here in whole tenths t: to the
// bin above, from 0.05 (0 on the first lower edge) 26 bins, t in the bin t; to the bin below,
// from -0.05 (0 on the first upper edge) 26 bins, t again in the bin t.
TEST_F(SharedBinStepTest, DecimalEdgesFollowTheBoundaryInEveryCell) {
  const std::vector<std::vector<int>> tenths = {{0, 5, 10, 3}, {15, 20, 25, 5}};
  for (const char* procedure : kProcedures) {
    for (const bool upper : {false, true}) {
      SCOPED_TRACE(std::string(procedure) + (upper ? "upper" : "lower"));
      const StepResult step = run_step(std::string(procedure) + "histogram p / binwidth=0.1 scale=count" +
                                       (upper ? " boundary=upper" : "") + "; run;");
      ASSERT_EQ(step.code, 0);
      EXPECT_EQ(renderer_messages(), std::vector<std::string>{});
      const std::vector<json> tables = cell_tables();
      ASSERT_EQ(tables.size(), 2u);
      for (size_t cell = 0; cell < 2; ++cell) {
        std::vector<double> expected(26, 0);
        for (const int t : tenths[cell]) expected[static_cast<size_t>(t)] += 1;
        const std::string stem = vu::test::histogram_stems(tables[cell]).at(0);
        EXPECT_EQ(vu::test::column_numbers(tables[cell], stem + "__COUNT"), expected) << cell;
        EXPECT_NEAR(vu::test::column_numbers(tables[cell], stem + "__X").front(), upper ? -0.05 : 0.05,
                    1e-15);
      }
    }
  }
}

// Three cells of weather: drizzle and sun have no precipitation, rain 0, 5.1 and 7.6; highs
// -1.6 to 8; cylinders 5, 5 / 4, 6, 8 / 5, 6, 5; a 1 to 25 and b 10 to 20.
const char* const kWeather =
    "weather,precipitation,temp_max,cyl,a,b\n"
    "drizzle,0,-1.6,5,1,10\ndrizzle,0,2.5,5,5,12\n"
    "rain,0,4.4,4,9,20\nrain,5.1,6.1,6,12,15\nrain,7.6,8,8,14,10\n"
    "sun,0,3.3,5,18,20\nsun,0,5,6,22,11\nsun,0,1.2,5,25,19\n";

// A value on an edge lies in the bar BOUNDARY= gives it (LOWER [a, b), UPPER (a, b]) in every
// cell, a cell of that value alone among them, as in a graph without cells: the bars reach past
// it. Per histogram, the bins of the drizzle, rain and sun cells.
TEST_F(SharedBinStepTest, AValueOnAnEdgeLiesInItsBoundarysBarInEveryCell) {
  write_file("wx.csv", kWeather);
  struct EdgeCase {
    const char* statements;
    std::vector<std::vector<Bins>> expected;
  };
  const EdgeCase cases[] = {
      // Joined over -1.6 to 8, 8 values: 3 bins of 3.2 rounded to 3, midpoints from -1.5 (the
      // multiple of 1.5 above -1.6); 6 half widths to 6 leave 0.1 below and 0.5 above: 4 bins,
      // edges -3, 0, 3, 6, 9. 0 lies on an edge and belongs to [0, 3), midpoint 1.5: a cell of
      // zeros draws the bins up to it. The highs: -1.6 and 2.5; 4.4, 6.1, 8; 3.3, 5, 1.2.
      {"histogram precipitation; histogram temp_max;",
       {{{{-1.5, 1.5}, {0, 2}}, {{-1.5, 1.5, 4.5, 7.5}, {0, 1, 1, 1}}, {{-1.5, 1.5}, {0, 3}}},
        {{{-1.5, 1.5, 4.5, 7.5}, {1, 1, 0, 0}},
         {{-1.5, 1.5, 4.5, 7.5}, {0, 0, 1, 2}},
         {{-1.5, 1.5, 4.5, 7.5}, {0, 1, 2, 0}}}}},
      // Under UPPER 0 belongs to (-3, 0], midpoint -1.5.
      {"histogram precipitation / boundary=upper; histogram temp_max;",
       {{{{-1.5}, {2}}, {{-1.5, 1.5, 4.5, 7.5}, {1, 0, 1, 1}}, {{-1.5}, {3}}},
        {{{-1.5, 1.5, 4.5, 7.5}, {1, 1, 0, 0}},
         {{-1.5, 1.5, 4.5, 7.5}, {0, 0, 1, 2}},
         {{-1.5, 1.5, 4.5, 7.5}, {0, 1, 2, 0}}}}},
      // From -6 of width 4 (edges -8, -4, 0, 4, 8): 4 bins reach 7.6; 0 belongs to [0, 4).
      {"histogram precipitation / binstart=-6 binwidth=4;",
       {{{{-6, -2, 2}, {0, 0, 2}}, {{-6, -2, 2, 6}, {0, 0, 1, 2}}, {{-6, -2, 2}, {0, 0, 3}}}}},
      {"histogram precipitation / binstart=-6 binwidth=4 boundary=upper;",
       {{{{-6, -2}, {0, 2}}, {{-6, -2, 2, 6}, {0, 1, 0, 2}}, {{-6, -2}, {0, 3}}}}},
      // From 4 of width 2 (edges 3, 5, 7, 9): 5 belongs to [5, 7), midpoint 6.
      {"histogram cyl / binstart=4 binwidth=2;",
       {{{{4, 6}, {0, 2}}, {{4, 6, 8}, {1, 1, 1}}, {{4, 6, 8}, {0, 3, 0}}}}},
      // a from 5 of width 10 (edges 0, 10, 20, 30) puts b's 10 to 20 in two bars, [10, 20) and
      // [20, 30): b takes a's layout.
      {"histogram a / binstart=5 binwidth=10; histogram b;",
       {{{{5, 15, 25}, {2, 0, 0}}, {{5, 15, 25}, {1, 2, 0}}, {{5, 15, 25}, {0, 1, 2}}},
        {{{5, 15, 25}, {0, 2, 0}}, {{5, 15, 25}, {0, 2, 1}}, {{5, 15, 25}, {0, 2, 1}}}}},
  };
  const char* const procedures[] = {"proc vuchart data=wx uniform=all; by weather; ",
                                    "proc vumatrix data=wx; panelby weather; "};
  for (const char* procedure : procedures) {
    for (const EdgeCase& c : cases) {
      SCOPED_TRACE(std::string(procedure) + c.statements);
      const StepResult step = run_step(std::string(procedure) + c.statements + " run;");
      ASSERT_EQ(step.code, 0);
      EXPECT_TRUE(step.problems.empty());
      EXPECT_EQ(module_messages(), std::vector<std::string>{});
      EXPECT_EQ(renderer_messages(), std::vector<std::string>{});
      const std::vector<json> tables = cell_tables();
      ASSERT_EQ(tables.size(), 3u);
      for (size_t cell = 0; cell < tables.size(); ++cell) {
        SCOPED_TRACE(cell);
        const std::vector<std::string> stems = vu::test::histogram_stems(tables[cell]);
        ASSERT_EQ(stems.size(), c.expected.size());
        for (size_t h = 0; h < stems.size(); ++h) {
          const Bins& bins = c.expected[h][cell];
          const std::vector<double> midpoints = vu::test::column_numbers(tables[cell], stems[h] + "__X");
          ASSERT_EQ(midpoints.size(), bins.midpoints.size()) << stems[h];
          for (size_t i = 0; i < midpoints.size(); ++i) EXPECT_NEAR(midpoints[i], bins.midpoints[i], 1e-12);
          EXPECT_EQ(vu::test::column_numbers(tables[cell], stems[h] + "__COUNT"), bins.counts) << stems[h];
        }
      }
    }
  }
  // Without cells, the drizzle rows alone on the same bins: the same bars.
  write_file("zeros.csv", "precipitation\n0\n0\n");
  struct AloneCase {
    const char* statement;
    Bins expected;
  };
  const AloneCase alone[] = {
      {"histogram precipitation / nbins=4 binstart=-1.5 binwidth=3;", {{-1.5, 1.5}, {0, 2}}},
      {"histogram precipitation / nbins=4 binstart=-1.5 binwidth=3 boundary=upper;", {{-1.5}, {2}}},
      {"histogram precipitation / binstart=-6 binwidth=4;", {{-6, -2, 2}, {0, 0, 2}}},
  };
  for (const AloneCase& c : alone) {
    SCOPED_TRACE(c.statement);
    ASSERT_EQ(run_step(std::string("proc vuchart data=zeros; ") + c.statement + " run;").code, 0);
    EXPECT_EQ(renderer_messages(), std::vector<std::string>{});
    const std::vector<json> tables = records_of("vuchart");
    ASSERT_EQ(tables.size(), 1u);
    const std::string stem = vu::test::histogram_stems(tables[0]).at(0);
    EXPECT_EQ(vu::test::column_numbers(tables[0], stem + "__X"), c.expected.midpoints);
    EXPECT_EQ(vu::test::column_numbers(tables[0], stem + "__COUNT"), c.expected.counts);
  }
}

// The bins of each histogram in each cell, in column order: per histogram, one Bins a cell.
void expect_bins(const std::vector<json>& tables, const std::vector<std::vector<Bins>>& expected) {
  for (size_t cell = 0; cell < tables.size(); ++cell) {
    SCOPED_TRACE("cell " + std::to_string(cell));
    const std::vector<std::string> stems = vu::test::histogram_stems(tables[cell]);
    ASSERT_EQ(stems.size(), expected.size());
    for (size_t h = 0; h < stems.size(); ++h) {
      SCOPED_TRACE(stems[h]);
      ASSERT_EQ(expected[h].size(), tables.size());
      const Bins& bins = expected[h][cell];
      const std::vector<double> midpoints = vu::test::column_numbers(tables[cell], stems[h] + "__X");
      ASSERT_EQ(midpoints.size(), bins.midpoints.size());
      for (size_t i = 0; i < midpoints.size(); ++i)
        EXPECT_NEAR(midpoints[i], bins.midpoints[i], 1e-12 * std::max(1.0, std::fabs(bins.midpoints[i])));
      EXPECT_EQ(vu::test::column_numbers(tables[cell], stems[h] + "__COUNT"), bins.counts);
    }
  }
}

// The shared layout the step writes: its count, first midpoint and width in every publication
// of the graph ("_NBINS_" in VUCHART, "_nbins_" in VUMATRIX), or no bin dynamics at all.
struct Layout {
  double count, start, width;
};
void expect_layout(const std::vector<json>& publications, const std::optional<Layout>& layout) {
  ASSERT_FALSE(publications.empty());
  for (const json& record : publications) {
    std::map<std::string, double> bins;
    for (const auto& [name, value] : vu::test::dynamics(record)) {
      std::string lower = name;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (lower == "_nbins_" || lower == "_binstart_" || lower == "_binwidth_")
        bins[lower] = value.get<double>();
    }
    if (!layout) {
      EXPECT_TRUE(bins.empty());
      continue;
    }
    ASSERT_EQ(bins.size(), 3u);
    EXPECT_EQ(bins["_nbins_"], layout->count);
    EXPECT_NEAR(bins["_binstart_"], layout->start, 1e-12 * std::max(1.0, std::fabs(layout->start)));
    EXPECT_NEAR(bins["_binwidth_"], layout->width, 1e-12 * layout->width);
  }
}

// A case of the layout written and each histogram's bars per cell.
struct LayoutCase {
  const char* what;
  const char* statements;
  std::optional<Layout> layout;
  std::vector<std::vector<Bins>> expected;  // per histogram, per cell
};

void SharedBinStepTest::run_layout_cases(const char* data, const char* by,
                                         std::span<const LayoutCase> cases) {
  const std::string procedures[] = {
      std::string("proc vuchart data=") + data + " uniform=all; by " + by + "; ",
      std::string("proc vumatrix data=") + data + "; panelby " + by + "; "};
  for (const std::string& procedure : procedures) {
    const bool panels = procedure.find("vumatrix") != std::string::npos;
    for (const LayoutCase& c : cases) {
      SCOPED_TRACE(procedure + c.statements + " (" + c.what + ")");
      const StepResult step = run_step(procedure + c.statements + " run;");
      ASSERT_EQ(step.code, 0);
      EXPECT_TRUE(step.problems.empty());
      EXPECT_EQ(module_messages(), std::vector<std::string>{});
      EXPECT_EQ(renderer_messages(), std::vector<std::string>{});
      expect_layout(records_of(panels ? "vumatrix" : "vuchart"), c.layout);
      expect_bins(cell_tables(), c.expected);
    }
  }
}

// Rain: a dry cell of zeros and a wet one of 0, 5.1, 30, 44 and 55.9. The rule over the 8 values,
// 0 to 55.9: 3 provisional bins of 18.6, rounded to 15, midpoints from 7.5 (the multiple of 7.5
// above 0); 6 half widths to 52.5: 4 bins of 15 from 7.5, edges 0, 15, 30, 45, 60, with 0 on the
// first edge and 30 on an inner one.
const char* const kRain =
    "sky,rain\n"
    "dry,0\ndry,0\ndry,0\n"
    "wet,0\nwet,5.1\nwet,30\nwet,44\nwet,55.9\n";

// The rule's bins are written as it gives them under either BOUNDARY=, and a value on their
// first edge lies in the first bar, (0, 15] under UPPER, in every cell, a cell of that value
// alone among them, as without cells; 30 lies in [30, 45) or (15, 30] as BOUNDARY= says.
TEST_F(SharedBinStepTest, TheRulesBinsAreWrittenAndDrawnAsItGivesThem) {
  write_file("rain.csv", kRain);
  const std::vector<double> quarters = {7.5, 22.5, 37.5, 52.5};
  const LayoutCase cases[] = {
      // clang-format off
      {"lower", "histogram rain;", Layout{4, 7.5, 15}, {{{{7.5}, {3}}, {quarters, {2, 0, 2, 1}}}}},
      {"upper", "histogram rain / boundary=upper;", Layout{4, 7.5, 15}, {{{{7.5}, {3}}, {quarters, {2, 1, 1, 1}}}}},
      // clang-format on
  };
  run_layout_cases("rain", "sky", cases);
  // Without cells, the same rule over the same values: the same bars.
  struct AloneCase {
    const char* statement;
    Bins expected;
  };
  const AloneCase alone[] = {
      {"histogram rain;", {quarters, {5, 0, 2, 1}}},
      {"histogram rain / boundary=upper;", {quarters, {5, 1, 1, 1}}},
  };
  for (const AloneCase& c : alone) {
    SCOPED_TRACE(c.statement);
    ASSERT_EQ(run_step(std::string("proc vuchart data=rain; ") + c.statement + " run;").code, 0);
    EXPECT_EQ(renderer_messages(), std::vector<std::string>{});
    const std::vector<json> tables = records_of("vuchart");
    ASSERT_EQ(tables.size(), 1u);
    expect_bins(tables, {{c.expected}});
  }
}

// k: 0, 3, 5, 12, 12 in cell a and 1, 4, 7, 9, 11 in cell b; q: 0, 2, 6, 10, 11 and 1, 3, 5, 8, 9.
const char* const kEdges =
    "c,k,q\n"
    "a,0,0\na,3,2\na,5,6\na,12,10\na,12,11\n"
    "b,1,1\nb,4,3\nb,7,5\nb,9,8\nb,11,9\n";

// A layout whose count a width derives reaches past a value on its open outer edge, in every cell:
// q's width of 4 from its smallest value 0 lays 3 bins from 2 up to 11 (edges 0 to 12); k's 12
// lies on the top edge and, under LOWER, in the bin above it, [12, 16); under UPPER k's 0 lies
// in the bin below the first edge, (-4, 0]. (The joined automatic layout of k, 10 values over 0
// to 12, 4 bins of 4 from 0, is not q's.) A count given holds a value on its top edge.
TEST_F(SharedBinStepTest, ALayoutAWidthDerivesReachesPastAValueOnItsOpenEdge) {
  write_file("edges.csv", kEdges);
  const std::vector<double> from_2 = {2, 6, 10, 14}, from_minus_2 = {-2, 2, 6, 10}, three = {2, 6, 10};
  const LayoutCase cases[] = {
      // clang-format off
      {"the top edge", "histogram k; histogram q / binwidth=4;", Layout{4, 2, 4},
       {{{from_2, {2, 1, 0, 2}}, {from_2, {1, 2, 2, 0}}}, {{from_2, {2, 1, 2, 0}}, {from_2, {2, 1, 2, 0}}}}},
      // 4 closes (0, 4] under UPPER.
      {"the first edge, upper", "histogram k / boundary=upper; histogram q / binwidth=4;", Layout{4, -2, 4},
       {{{from_minus_2, {1, 1, 1, 2}}, {from_minus_2, {0, 2, 1, 2}}}, {{from_minus_2, {0, 2, 1, 2}}, {from_minus_2, {0, 2, 1, 2}}}}},
      {"a start and a width", "histogram q / binstart=2 binwidth=4; histogram k;", Layout{4, 2, 4},
       {{{from_2, {2, 1, 2, 0}}, {from_2, {2, 1, 2, 0}}}, {{from_2, {2, 1, 0, 2}}, {from_2, {1, 2, 2, 0}}}}},
      // NBINS=3 over 0 to 12: 3 bins of 4 from 2, the 12s in the last, [8, 12].
      {"a given count", "histogram k / nbins=3;", Layout{3, 2, 4}, {{{three, {2, 1, 2}}, {three, {1, 2, 2}}}}},
      // clang-format on
  };
  run_layout_cases("edges", "c", cases);
}

// The renderer's automatic bins are the rule over the count of values, as the procedures'
// layouts are: the same data draw the same bins alone and in panels at any FREQ=, and values of
// any size the bins of the same values of ordinary size, scaled.
TEST_F(SharedBinStepTest, BothProceduresDrawTheRulesBinsOverTheValues) {
  // Six rates with populations of 1 to 6 million: the rule over the 6 values, 1.5 to 15.9, gives
  // 3 provisional bins of 4.8, rounded to 4, midpoints from 2; 6 half widths to 14: 4 bins,
  // edges 0 to 16.
  write_file("rates.csv",
             "c,rate,population\na,1.5,1000000\na,4.2,2000000\na,7.7,3000000\n"
             "a,9.1,4000000\na,12.5,5000000\na,15.9,6000000\n");
  // Ten values 0 to 9.9: 3 provisional bins of 3.3, rounded to 3, midpoints from 1.5; 5 half
  // widths to 9 leave 1.5 below and 0.9 above, so the start moves down to 0: 4 bins, edges -1.5
  // to 10.5. Times 1e300 the same, 3e300 wide.
  write_file("sizes.csv",
             "c,x,big\na,0,0\na,1.2,1.2e300\na,2.5,2.5e300\na,3.3,3.3e300\na,4.1,4.1e300\n"
             "a,5.0,5.0e300\na,6.2,6.2e300\na,7.7,7.7e300\na,8.4,8.4e300\na,9.9,9.9e300\n");
  struct Case {
    const char* data;
    const char* statement;
    Layout layout;
    Bins expected;
  };
  const Case cases[] = {
      {"rates", "histogram rate / freq=population;", {4, 2, 4}, {{2, 6, 10, 14}, {1e6, 5e6, 4e6, 11e6}}},
      {"sizes", "histogram x;", {4, 0, 3}, {{0, 3, 6, 9}, {2, 3, 2, 3}}},
      {"sizes", "histogram big;", {4, 0, 3e300}, {{0, 3e300, 6e300, 9e300}, {2, 3, 2, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    ASSERT_EQ(run_step(std::string("proc vuchart data=") + c.data + "; " + c.statement + " run;").code, 0);
    EXPECT_EQ(renderer_messages(), std::vector<std::string>{});
    expect_bins(records_of("vuchart"), {{c.expected}});
    ASSERT_EQ(
        run_step(std::string("proc vumatrix data=") + c.data + "; panelby c; " + c.statement + " run;").code,
        0);
    EXPECT_EQ(renderer_messages(), std::vector<std::string>{});
    expect_layout(records_of("vumatrix"), c.layout);
    expect_bins(cell_tables(), {{c.expected}});
  }
}

// Frequencies of any size give the same bins: the values 1 to 8 with one frequency each, alone
// and in panels the rule's bins for the 8 values: 3 bins of 2.33 rounded to 2, from 2 (edges 1,
// 3, 5, 7, 9), two values a bin.
TEST_F(SharedBinStepTest, FrequenciesOfAnySizeGiveTheSameBins) {
  for (const char* frequency : {"1", "1e6", "1e23", "1e24", "1e100", "1e300"}) {
    SCOPED_TRACE(frequency);
    const double f = std::stod(frequency);
    std::string csv = "c,x,f\n";
    for (int x = 1; x <= 8; ++x) csv += "a," + std::to_string(x) + "," + frequency + "\n";
    write_file("freq.csv", csv);
    ASSERT_EQ(run_step("proc vuchart data=freq; histogram x / freq=f; run;").code, 0);
    EXPECT_EQ(renderer_messages(), std::vector<std::string>{});
    const Bins expected = {{2, 4, 6, 8}, std::vector<double>(4, 2 * f)};
    expect_bins(records_of("vuchart"), {{expected}});
    ASSERT_EQ(run_step("proc vumatrix data=freq; panelby c; histogram x / freq=f; run;").code, 0);
    EXPECT_EQ(renderer_messages(), std::vector<std::string>{});
    expect_layout(records_of("vumatrix"), Layout{4, 2, 2});
    expect_bins(cell_tables(), {{expected}});
  }
}

}  // namespace
}  // namespace runs_test
