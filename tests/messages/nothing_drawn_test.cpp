// Whole steps of both procedures read back from the log: a chart left with nothing to draw
// says so, naming the chart (or the group) and why, per BY group and panel cell, in the same
// words in both procedures; and what FREQ= and WEIGHT= leave out of the rows a step reads is
// counted in one note per step and variable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/host_session.h"
#include "tests/support/library_steps.h"

namespace {

using Lines = std::vector<std::string>;

// w: in BY group 1, cell P weighs nothing (-1, missing); in BY group 2 every weight is negative
// (P) or 0 (Q). 3 negative, 1 missing and 2 zero weights of 8.
const char kWeights[] =
    "b,p,c,g,y,w\n1,P,A,u,3,-1\n1,P,B,v,4,.\n1,Q,A,u,5,2\n1,Q,B,v,6,1\n"
    "2,P,A,u,1,-2\n2,P,B,v,2,-1\n2,Q,A,u,7,0\n2,Q,B,v,8,0\n";
// f: BY group 2 has no row that FREQ= keeps and a category; in BY group 3 the only row FREQ=
// keeps has no panel value. 4 frequencies below 1 and 1 missing of 9.
const char kFrequencies[] =
    "b,p,c,g,y,f\n1,P,A,u,1,1\n1,Q,B,v,2,1\n2,P,A,u,3,0\n2,P,B,v,4,0.5\n2,Q,A,u,5,.\n2,Q,,v,6,2\n"
    "3,,A,u,9,1\n3,P,A,u,7,0\n3,Q,B,v,8,0\n";

class NothingDrawnTest : public vutest::TemplateStepTest {
 protected:
  NothingDrawnTest() : TemplateStepTest("vunothing") {
    write_file("w.csv", kWeights);
    write_file("f.csv", kFrequencies);
    // Every frequency below 1 (a cell of the panel procedure: P).
    write_file("zero.csv", "p,c,y,f\nP,A,1,0\nP,B,2,0.25\nQ,A,3,1\n");
    // Category (and group) values missing in every row.
    write_file("nocat.csv", "p,c,g,y\nP,,u,1\nP,,v,2\n");
    write_file("nocls.csv", "p,c,g,y\nP,A,,1\nP,,v,2\n");
    // A response without values in BY group 1.
    write_file("noy.csv", "b,p,c,y\n1,P,A,.\n1,P,B,.\n2,P,A,1\n");
    // Panel values: missing in every row; in BY group 2 only.
    write_file("nop.csv", "p,c,x,y\n.,A,1,2\n.,B,2,3\n");
    write_file("bynop.csv", "b,p,c,x,y\n1,1,A,1,2\n2,.,B,2,3\n2,.,A,3,4\n");
    // Heat-map rows that weigh 0 in cell (BY group) P only.
    write_file("hz.csv", "p,x,y,w\nP,1,2,0\nP,2,3,0\nQ,1,1,1\nQ,2,2,0\n");
  }
};

const char kWeightNote[] =
    "NOTE: WEIGHT=w leaves out 4 of the 8 rows (3 negative, 1 missing) and adds nothing for the 2 of weight 0.";
const char kFrequencyNote[] = "NOTE: FREQ=f leaves out 5 of the 9 rows (4 below 1, 1 missing).";

// A summarized chart whose statistic no row of a BY group or panel cell has draws nothing
// there, and says so: no row has a value of its response, or WEIGHT= leaves out every row
// that has one (a mean, as a median, also the rows of weight 0). A sum over rows of weight 0
// is 0, which is drawn.
TEST_F(NothingDrawnTest, AChartWithoutValuesSaysWhy) {
  expect_cases({
      // clang-format off
      {"sums over rows that weigh", "proc vuchart data=w; vbar c / response=y weight=w; run;", 0, {kWeightNote}},
      {"sums of 0 in BY group 2", "proc vuchart data=w; by b; vbar c / response=y weight=w; run;", 0, {kWeightNote}},
      {"means of nothing in BY group 2",
       "proc vuchart data=w; by b; hbar c / response=y stat=mean weight=w; run;", 0,
       {kWeightNote,
        "WARNING: The HBAR chart of y draws nothing (BY group b=2): every row either has no value of y, is left out by WEIGHT=w (negative or missing) or is of weight 0, which adds nothing."}},
      {"two charts, one note",
       "proc vuchart data=w; by b; vbar c / response=y stat=mean weight=w; vline c / response=y stat=median "
       "weight=w; run;", 0,
       {"WARNING: The WEIGHT variable is applied to all summarized charts.", kWeightNote,
        "WARNING: The VBAR chart of y draws nothing (BY group b=2): every row either has no value of y, is left out by WEIGHT=w (negative or missing) or is of weight 0, which adds nothing.",
        "WARNING: The VLINE chart of y draws nothing (BY group b=2): every row either has no value of y, is left out by WEIGHT=w (negative or missing) or is of weight 0, which adds nothing."}},
      {"no response value in BY group 1", "proc vuchart data=noy; by b; vline c / response=y; run;", 0, {"WARNING: The VLINE chart of y draws nothing (BY group b=1): no row has a value of y."}},
      {"sums of nothing in a panel cell",
       "proc vumatrix data=w; panelby p; vbar c / response=y weight=w; run;", 0,
       {kWeightNote,
        "WARNING: The VBAR chart of y draws nothing (panel cell p=P): every row either has no value of y or is left out by WEIGHT=w (negative or missing)."}},
      {"means of nothing in panel cells of BY groups",
       "proc vumatrix data=w; by b; panelby p; dot c / response=y stat=mean weight=w; run;", 0,
       {kWeightNote,
        "WARNING: The DOT chart of y draws nothing (BY group b=1; panel cell p=P): every row either has no value of y, is left out by WEIGHT=w (negative or missing) or is of weight 0, which adds nothing.",
        "WARNING: The DOT chart of y draws nothing (BY group b=2; panel cell p=P): every row either has no value of y, is left out by WEIGHT=w (negative or missing) or is of weight 0, which adds nothing.",
        "WARNING: The DOT chart of y draws nothing (BY group b=2; panel cell p=Q): every row either has no value of y, is left out by WEIGHT=w (negative or missing) or is of weight 0, which adds nothing."}},
      {"no response value in a panel cell of BY group 1", "proc vumatrix data=noy; by b; panelby p; vline c / response=y; run;", 0, {"WARNING: The VLINE chart of y draws nothing (BY group b=1; panel cell p=P): no row has a value of y."}},
      // clang-format on
  });
}

// A group whose summary has no row draws nothing: FREQ= left out every row, or a missing
// category or group value did (MISSING keeps those). A BY group (or a graph) all of whose
// cells draw nothing is not drawn; a group of rows without a panel value is no cell and is
// not told.
TEST_F(NothingDrawnTest, AGroupWithoutRowsSaysWhy) {
  const char kNoGraph[] = "WARNING: No graph is drawn: there is no data to draw.";
  // The rows a missing category, group or panel value leaves out, once per step and variable.
  const auto missing = [](const char* variable, const char* rows, const char* statement) {
    return std::string("NOTE: A missing value of ") + variable + " leaves out " + rows +
           " rows; the MISSING option of the " + statement + " statement keeps them.";
  };
  // A column without a value reads as numbers.
  const char kNumbers[] = "NOTE: The numeric category variable c has no format; BEST6. is used.";
  expect_cases({
      {"BY group 2 left out by FREQ=",
       "proc vuchart data=f; by b; vbar c / response=y freq=f; run;",
       0,
       {kFrequencyNote,
        "WARNING: Nothing is drawn (BY group b=2): every row is left out by FREQ=f (below 1 or missing) or has a missing value of c.",
        missing("c", "1 of the 9", "VBAR"),
        "WARNING: No graph is drawn for the BY group b=2: it has no data to draw."}},
      {"with a group variable",
       "proc vuchart data=f; by b; vbar c / response=y group=g freq=f; run;",
       0,
       {kFrequencyNote,
        "WARNING: Nothing is drawn (BY group b=2): every row is left out by FREQ=f (below 1 or missing) or has a missing value of c or g.",
        missing("c", "1 of the 9", "VBAR"),
        "WARNING: No graph is drawn for the BY group b=2: it has no data to draw."}},
      {"cells left out by FREQ=",
       "proc vumatrix data=f; by b; panelby p; vbar c / response=y freq=f; run;",
       0,
       {missing("p", "1 of the 9", "PANELBY"), kFrequencyNote,
        "WARNING: Nothing is drawn (BY group b=2; panel cell p=P): every row is left out by FREQ=f (below 1 or missing) or has a missing value of c.",
        "WARNING: Nothing is drawn (BY group b=2; panel cell p=Q): every row is left out by FREQ=f (below 1 or missing) or has a missing value of c.",
        "WARNING: Nothing is drawn (BY group b=3; panel cell p=P): every row is left out by FREQ=f (below 1 or missing) or has a missing value of c.",
        "WARNING: Nothing is drawn (BY group b=3; panel cell p=Q): every row is left out by FREQ=f (below 1 or missing) or has a missing value of c.",
        missing("c", "1 of the 9", "VBAR"),
        "WARNING: No graph is drawn for the BY group b=2: it has no data to draw.",
        "WARNING: No graph is drawn for the BY group b=3: it has no data to draw."}},
      {"MISSING keeps the categories",
       "proc vuchart data=zero; by p; vbar c / response=y freq=f missing; run;",
       0,
       {"NOTE: FREQ=f leaves out 2 of the 3 rows (2 below 1).",
        "WARNING: Nothing is drawn (BY group p=P): every row is left out by FREQ=f (below 1 or missing).",
        "WARNING: No graph is drawn for the BY group p=P: it has no data to draw."}},
      {"MISSING keeps the categories of a cell",
       "proc vumatrix data=zero; panelby p; vbar c / response=y freq=f missing; run;",
       0,
       {"NOTE: FREQ=f leaves out 2 of the 3 rows (2 below 1).",
        "WARNING: Nothing is drawn (panel cell p=P): every row is left out by FREQ=f (below 1 or missing)."}},
      {"no category value",
       "proc vuchart data=nocat; vbar c / response=y; run;",
       0,
       {kNumbers, "WARNING: Nothing is drawn: every row has a missing value of c.",
        missing("c", "2 of the 2", "VBAR"), kNoGraph}},
      {"no row with both a category and a group value",
       "proc vuchart data=nocls; vbar c / response=y group=g; run;",
       0,
       {"WARNING: Nothing is drawn: every row has a missing value of c or g.",
        missing("c", "1 of the 2", "VBAR"), missing("g", "1 of the 2", "VBAR"), kNoGraph}},
      {"no category value in a cell",
       "proc vumatrix data=nocat; panelby p; vbar c / response=y; run;",
       0,
       {kNumbers, "WARNING: Nothing is drawn (panel cell p=P): every row has a missing value of c.",
        missing("c", "2 of the 2", "VBAR"), kNoGraph}},
  });
}

// Every panel value missing (without PANELBY MISSING) leaves no cell: the panel procedure
// draws no graph and says so, as VUCHART does for a graph without data, whether it draws the
// rows, what the renderer computes or summaries.
TEST_F(NothingDrawnTest, NoPanelValueDrawsNoGraph) {
  const Lines graph = {
      "NOTE: A missing value of p leaves out 2 of the 2 rows; the MISSING option of the PANELBY statement keeps them.",
      "WARNING: No graph is drawn: there is no data to draw."};
  const Lines by_group = {
      "NOTE: A missing value of p leaves out 2 of the 3 rows; the MISSING option of the PANELBY statement keeps them.",
      "WARNING: No graph is drawn for the BY group b=2: it has no data to draw."};
  expect_cases({
      {"rows", "proc vumatrix data=nop; panelby p; scatter x=x y=y; run;", 0, graph},
      {"computed", "proc vumatrix data=nop; panelby p; histogram x; run;", 0, graph},
      {"summarized", "proc vumatrix data=nop; panelby p; vbar c / response=y; run;", 0, graph},
      {"rows, BY group 2", "proc vumatrix data=bynop; by b; panelby p; scatter x=x y=y; run;", 0, by_group},
      {"computed, BY group 2", "proc vumatrix data=bynop; by b; panelby p; histogram x; run;", 0, by_group},
      {"summarized, BY group 2", "proc vumatrix data=bynop; by b; panelby p; vbar c / response=y; run;", 0,
       by_group},
  });
}

// A heat map whose rows all weigh 0 draws no cell and says so, as a histogram does: once per
// panel cell, though the panel procedure computes it twice (its bin sizes, then its cells).
TEST_F(NothingDrawnTest, AHeatMapOfRowsOfWeight0IsNotDrawn) {
  const char kNote[] = "NOTE: WEIGHT=w adds nothing for the 3 of the 4 rows of weight 0.";
  expect_cases({
      {"panel cell",
       "proc vumatrix data=hz; panelby p; heatmap x=x y=y / weight=w; run;",
       0,
       {kNote,
        "WARNING: Renderer, HeatMap HEATMAP (panel cell p=P): no heat map is drawn: every value is of weight 0, which adds nothing."}},
      {"BY group",
       "proc vuchart data=hz; by p; heatmap x=x y=y / weight=w; run;",
       0,
       {kNote,
        "WARNING: Renderer, HeatMap HEATMAP (BY group p=P): no heat map is drawn: every value is of weight 0, which adds nothing."}},
      {"a histogram alike",
       "proc vuchart data=hz; by p; histogram x / weight=w; run;",
       0,
       {kNote,
        "WARNING: Renderer, Histogram1 (BY group p=P): no histogram is drawn: every value is of weight 0, which adds nothing."}},
  });
}

// A box whose values all weigh 0 beside boxes that are drawn is not drawn and is named, with its
// category (and group) and the place it is in, in the words of the histogram's; a plot none of
// whose boxes is drawn says so for the plot. Weights: BY group 1 cell P, category v; BY group 2
// (cell Q), category u; every row of BY group 3 (cell P): 5 of weight 0 of 10.
TEST_F(NothingDrawnTest, ABoxOfRowsOfWeight0IsNotDrawn) {
  write_file(
      "bz.csv",
      "b,p,c,y,w\n1,P,u,1,1\n1,P,u,2,2\n1,P,v,3,0\n1,P,v,4,0\n1,Q,u,5,1\n1,Q,v,6,1\n2,Q,u,1,0\n2,Q,v,3,1\n"
      "3,P,u,1,0\n3,P,v,2,0\n");
  const char kNote[] = "NOTE: WEIGHT=w adds nothing for the 5 of the 10 rows of weight 0.";
  const auto box = [](const std::string& place, const std::string& box) {
    return "WARNING: Renderer, BoxPlot VBOX (" + place + "): in its " + box +
           ", no box is drawn: every value is of weight 0, which adds nothing.";
  };
  const auto none = [](const std::string& place) {
    return "WARNING: Renderer, BoxPlot VBOX (" + place +
           "): it has no values: every row with a value of y is of weight 0, which adds nothing.";
  };
  expect_cases({
      // clang-format off
      {"BY groups", "proc vuchart data=bz; by b; vbox y / category=c weight=w; run;", 0, {kNote, box("BY group b=2", "category c=u"), none("BY group b=3")}},
      {"panel cells", "proc vumatrix data=bz; panelby p; vbox y / category=c weight=w; run;", 0, {kNote, box("panel cell p=P", "category c=v")}},
      {"panel cells of BY groups",
       "proc vumatrix data=bz; by b; panelby p; vbox y / category=c weight=w; run;",
       0,
       {kNote, box("BY group b=1; panel cell p=P", "category c=v"), box("BY group b=2; panel cell p=Q", "category c=u"),
        none("BY group b=3; panel cell p=P")}},
      {"a category's group", "proc vuchart data=bz; by b; vbox y / category=p group=c weight=w; run;", 0, {kNote, box("BY group b=1", "category p=P and group c=v"), box("BY group b=2", "category p=Q and group c=u"), none("BY group b=3")}},
      {"groups without categories in panel cells", "proc vumatrix data=bz; panelby b; vbox y / group=c weight=w; run;", 0, {kNote, box("panel cell b=2", "group c=u"), none("panel cell b=3")}},
      // clang-format on
  });
}

// What FREQ= and WEIGHT= do to the rows a step reads is told once per step, option and
// variable, over all of the data set's rows, whichever summaries, plots, BY groups and cells
// read them: the rows left out and why, and the frequencies cut to whole numbers (1.5 counts
// once, 0.99 is below 1) or the rows of weight 0 (which add nothing).
TEST_F(NothingDrawnTest, FreqAndWeightAreCountedOncePerStepAndVariable) {
  // Frequencies: 0.99 and -1 below 1, one missing, 1.5 and 2.5 cut; weights: -1 negative, one
  // missing, two of 0. Every cell keeps a row.
  write_file("fw.csv",
             "p,x,f,w\nP,1,0.99,1\nP,2,1.5,2\nP,3,1,-1\nQ,4,.,0\nQ,5,-1,2\nQ,6,2,.\nQ,7,2.5,0\nQ,8,1,1\n");
  write_file("cut.csv", "x,f\n1,1.5\n2,1\n");
  write_file("neg.csv", "x,w\n1,-1\n2,1\n3,2\n");
  write_file("fine.csv", "x,f,w\n1,1,1\n2,2,0.5\n");
  const char kFreq[] =
      "NOTE: FREQ=f leaves out 3 of the 8 rows (2 below 1, 1 missing) and counts the 2 with a fractional frequency by its whole part (1.5 as 1).";
  const char kWeight[] =
      "NOTE: WEIGHT=w leaves out 2 of the 8 rows (1 negative, 1 missing) and adds nothing for the 2 of weight 0.";
  expect_cases({
      // clang-format off
      {"frequencies", "proc vuchart data=fw; histogram x / freq=f; run;", 0, {kFreq}},
      {"both, in panel cells", "proc vumatrix data=fw; panelby p; histogram x / freq=f weight=w; run;", 0, {kFreq, kWeight}},
      {"both, in BY groups, two plots", "proc vuchart data=fw; by p; histogram x / freq=f weight=w; histogram x / freq=f weight=w nbins=2; run;", 0, {kFreq, kWeight}},
      {"one variable as both",
       "proc vuchart data=fw; histogram x / freq=f weight=f; run;", 0,
       {"NOTE: FREQ=f leaves out 3 of the 8 rows (2 below 1, 1 missing) and counts the 2 with a fractional frequency by its whole part (1.5 as 1).",
        "NOTE: WEIGHT=f leaves out 2 of the 8 rows (1 negative, 1 missing)."}},
      {"frequencies cut only", "proc vuchart data=cut; histogram x / freq=f; run;", 0, {"NOTE: FREQ=f counts the 1 of the 2 rows with a fractional frequency by its whole part (1.5 as 1)."}},
      {"weights left out only", "proc vuchart data=neg; histogram x / weight=w; run;", 0, {"NOTE: WEIGHT=w leaves out 1 of the 3 rows (1 negative)."}},
      {"nothing to tell", "proc vuchart data=fine; histogram x / freq=f weight=w; run;", 0, {}},
      // clang-format on
  });
  // Each step tells its own.
  const size_t first = host.log_lines().size();
  const std::vector<emu::StepOutcome> steps = run_program(
      "proc vuchart data=neg; histogram x / weight=w; run; proc vumatrix data=fw; panelby p; vbar p / "
      "response=x weight=w; run;");
  ASSERT_EQ(steps.size(), 2u);
  Lines notes;
  for (const std::string& line : log_since(first))
    if (line.rfind("NOTE: WEIGHT=", 0) == 0) notes.push_back(line);
  EXPECT_EQ(notes, (Lines{"NOTE: WEIGHT=w leaves out 1 of the 3 rows (1 negative).", kWeight}));
}

// The new paths of a step that tells what it left with nothing to draw fail as any other:
// every failing host call ends the step with its code, nothing left behind.
TEST_F(NothingDrawnTest, FailingCallsOnTheWayAreWalked) {
  EXPECT_GT(walk_failing_calls("proc vumatrix data=f; by b; panelby p; vbar c / response=y freq=f; run;"), 0);
  EXPECT_GT(walk_failing_calls("proc vuchart data=w; by b; hbar c / response=y stat=mean weight=w; run;"), 0);
}

}  // namespace
