// Data objects, publications and renders, the records written for them, and the values
// the renderer computes for histograms, densities and fits, read back as the drivers do.
#include <cmath>
#include <cstring>

#include "emulator/render/render.h"
#include "emulator/render/render_records.h"
#include "tests/render/render_fixture.h"

namespace rendertest {
namespace {

using RendererTest = RenderFixture;

// The creation is checked with EXPECT because gtest's ASSERT macros return without a value and do
// not compile in a function that returns an Object. After a failed creation the caller still gets
// the handle and goes on.
host::Object make_manager() {
  host::Object manager;
  host::Args create;
  create.int32(2481, 1);
  EXPECT_TRUE(host::create_object("rvx", "manager", create, manager).ok());
  return manager;
}

TEST_F(RendererTest, DataObjectColumnsFromVarInfoAndExplicitDescriptions) {
  host::Object data;
  host::Args create;
  create.int32(148, -1).atom(138, atom("LocalDataObj")).atom(296, atom("Local Data Object"));
  ASSERT_TRUE(host::create_object("rvx", "data", create, data).ok());
  const char* name = "Region";
  const char* label = "Sales region";
  const char* format = "$CHAR";
  VarInfo region{12, 0, 10, 6, 12, kVarCharacter, name, label, format, 5};
  host::Args copy;
  copy.record(2224, &region);
  ASSERT_TRUE(data.invoke(338, copy).ok());
  // Length 4 here and no label, so the length 8 and the label read back further down can only come
  // from the copy call, not from this record.
  VarInfo height{8, 2, 4, 6, 0, kVarNumeric, "Height", nullptr, nullptr, 0};
  host::Args renamed;  // a copy under another name and label, numeric length raised to 8
  renamed.record(2224, &height).atom(138, atom("_Mean1_Height_")).atom(296, atom("Height (Mean)"));
  ASSERT_TRUE(data.invoke(338, renamed).ok());
  host::Args end;
  // The sizes and the column chain are read only after this call, which follows the last column.
  ASSERT_TRUE(data.invoke(298, end).ok());

  host::Args sizes;
  sizes.out_int32(335).out_kind(331, kArgRecord);
  ASSERT_TRUE(data.get_attributes(sizes).ok());
  // A row has to hold at least the 10 bytes of Region and the 8 of the raised numeric column. This
  // is a lower bound, so padding passes.
  EXPECT_GE(sizes.result_of(335).as_int32(), 10 + 8);
  auto* chain = static_cast<RenderedColumnInfo*>(sizes.result_of(331).as_pointer());
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(atom_text(chain->name), "Region");
  EXPECT_EQ(atom_text(chain->label), "Sales region");
  EXPECT_EQ(chain->type, 6);
  EXPECT_EQ(chain->length, 10);
  // The chain keeps the order in which the columns were added and ends in a null next. The ASSERT
  // stops the test before a null link is followed.
  ASSERT_NE(chain->next, nullptr);
  EXPECT_EQ(atom_text(chain->next->name), "_Mean1_Height_");
  EXPECT_EQ(chain->next->type, 5);
  EXPECT_EQ(chain->next->length, 8);
  EXPECT_EQ(chain->next->next, nullptr);

  host::Args describe;
  describe.atom(348, atom("_Mean1_Height_")).out_int32(103).out_atom(296).out_int32(289).out_int32(272);
  ASSERT_TRUE(data.invoke(331, describe).ok());
  EXPECT_EQ(describe.result_of(103).as_int32(), 5);
  EXPECT_EQ(atom_text(describe.result_of(296).as_atom()), "Height (Mean)");
  EXPECT_EQ(describe.result_of(289).as_int32(), 8);
  EXPECT_EQ(describe.result_of(272).as_int32(), 8);

  // Two columns were added, so 3 lies past the last one whether counting starts at 0 or at 1.
  host::Args missing;
  missing.int32(347, 3).out_int32(103);
  EXPECT_LT(data.invoke(331, missing).code(), 0);
  // A type alone, with neither a record nor a name, does not make a column.
  host::Args no_name;
  no_name.int32(103, 5);
  EXPECT_LT(data.invoke(338, no_name).code(), 0);
  (void)data.reset();
  // Objects have to be released before the step ends, since one still alive is reported as a
  // problem, as the last test shows.
  end_step_clean();
}

TEST_F(RendererTest, APublicationIsRecordedAsOneJsonLine) {
  {
    // The inner block destroys the manager and the feeder before end_step_clean() runs.
    host::Object manager = make_manager();
    NumericFeeder feeder({"X", "Y"});
    std::string table = publish_rows(manager, feeder, nullptr, {{1, 2.5}, {kMissing, -3}}, {{"__BYLINE__", 0, "G=1"}});
    EXPECT_EQ(table, "VUChart#1");
  }
  ASSERT_EQ(render_lines().size(), 1u);
  // The missing value is written as null but still counts in nobs, so X has 2 observations with
  // one number. Whole numbers keep a decimal, 1 as 1.0, and columns given only a name are labelled
  // with it.
  EXPECT_EQ(render_lines()[0],
            R"j({"action":"publish","template":"Base.Document.Table","output":"VUChart","label":"The VUChart Procedure",)j"
            R"j("dynamic":[{"name":"__BYLINE__","value":"G=1"}],"table":"VUChart#1",)j"
            R"j("columns":[{"name":"X","label":"X","type":"numeric","nobs":2},{"name":"Y","label":"Y","type":"numeric","nobs":2}],)j"
            R"j("rows":[[1.0,2.5],[null,-3.0]]})j");
  end_step_clean();
}

// Compiles once, publishes one table and renders it for two values of __VIEWMAX__, which leaves
// three records. The handles are locals, so the caller can end the step right after the return. A
// failed ASSERT leaves only this function, and the calling test goes on.
void publish_and_render_twice(const std::string& text) {
  Compiled compiled = compile_template(text);
  ASSERT_TRUE(compiled.status.ok());
  host::Object manager = make_manager();
  NumericFeeder feeder({"X", "Y"});
  std::string table = publish_rows(manager, feeder, compiled.compiled, {{3, 1}, {1, 2}, {2, 2}});
  for (double view_max : {10.0, 20.0}) {
    // One dynamic value is passed as two arguments, its name under key 311 and its number under
    // key 287. The keys are set after the records are made.
    ObjArg pairs[2] = {host::Value::atom(atom("__VIEWMAX__")).record(), host::Value::real(view_max).record()};
    pairs[0].key = 311;
    pairs[1].key = 287;
    host::Args render;
    render.object(339, compiled.compiled).atom(138, atom("VUChart")).atom(296, atom("The VUChart Procedure"))
        .atom(2829, atom(table)).int32(2640, 0).typed_values(174, pairs, 2);
    ASSERT_TRUE(manager.invoke(513, render).ok());
  }
}

TEST_F(RendererTest, RenderRecordsAreTheSameForTheSameRun) {
  const std::string text =
      "define statgraph vuchart;dynamic __VIEWMAX__;begingraph;layout overlay / yaxisopts=(linearopts=(viewmax=__VIEWMAX__));"
      "RegressionPlot X=X Y=Y / name=\"Fit\";endlayout;endgraph;end;";
  // Only differences between two readings of the counters are checked, so counts from earlier
  // tests do not matter.
  emu::RenderCounters before = emu::render_counters();
  publish_and_render_twice(text);
  // Copied before the next step begins, because render_lines() is read again for the second run.
  std::vector<std::string> first = render_lines();
  end_step_clean();
  host().begin_step("again");
  // The fixture's step number is moved on by hand with the new step. The comparison below holds
  // only if render_lines() then gives the second run's three lines alone.
  step_ = 2;
  publish_and_render_twice(text);
  EXPECT_EQ(render_lines(), first);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_NE(first[1].find(R"j("action":"render","template":"vuchart")j"), std::string::npos);
  EXPECT_NE(first[1].find(R"j("dynamic":[{"name":"__VIEWMAX__","value":10.0}])j"), std::string::npos);
  EXPECT_NE(first[2].find(R"j("value":20.0)j"), std::string::npos);
  emu::RenderCounters after = emu::render_counters();
  // Two runs, each with one compile, one publication and two renders, give 2, 4 and 2.
  EXPECT_EQ(after.publishes - before.publishes, 2);
  EXPECT_EQ(after.renders - before.renders, 4);
  EXPECT_EQ(after.compiles - before.compiles, 2);
  end_step_clean();
}

TEST_F(RendererTest, RenderOfAnUnknownTableFailsWithAMessage) {
  Compiled compiled = compile_template("define statgraph g;begingraph;endgraph;end;");
  host::Object manager = make_manager();
  host::Args render;
  render.object(339, compiled.compiled).atom(138, atom("VUChart")).atom(296, atom("x")).atom(2829, atom("Nothing#1"));
  EXPECT_LT(manager.invoke(513, render).code(), 0);
  // back() on an empty list is undefined, so the test stops here if no message was issued.
  ASSERT_FALSE(host().messages().empty());
  EXPECT_EQ(host().messages().back().text, "ERROR: Renderer, render: there is no produced table named Nothing#1.");
  (void)manager.reset();
  (void)compiled.compiler.reset();
  end_step_clean();
}

// The null check comes first because the trace reads the column's name, and a column that was not
// found arrives here as null. The sizes are compared before the loop so that it cannot index past
// the shorter list.
void expect_values(const ProducedColumn* column, const std::vector<double>& expected) {
  ASSERT_NE(column, nullptr);
  SCOPED_TRACE(column->name);
  EXPECT_EQ(column->observations, static_cast<double>(expected.size()));
  ASSERT_EQ(column->numbers.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(column->numbers[i], expected[i], 1e-9) << "row " << i;
}

TEST_F(RendererTest, HistogramBinsComeFromTheDynamicValues) {
  {
    Compiled compiled = compile_template(
        "define statgraph vuchart;dynamic _NBINS_ _BINSTART_ _BINWIDTH_;begingraph;layout overlay;"
        "Histogram X / nbins=_NBINS_ binstart=_BINSTART_ binwidth=_BINWIDTH_ scale=count name=\"H\";"
        "endlayout;endgraph;end;");
    ASSERT_TRUE(compiled.status.ok());
    host::Object manager = make_manager();
    NumericFeeder feeder({"X", "Other"});
    // The value 1 occurs once, 2 twice and 3 three times. With three bins of width 1 starting at
    // 1, the bins are placed at 1, 2 and 3 and hold 1, 2 and 3 rows. The missing value falls in no
    // bin.
    std::string table = publish_rows(manager, feeder, compiled.compiled,
                                     {{1, 0}, {2, 0}, {2, 0}, {3, 0}, {3, 0}, {3, 0}, {kMissing, 0}},
                                     {{"_NBINS_", 3}, {"_BINSTART_", 1}, {"_BINWIDTH_", 1}});
    std::vector<ProducedColumn> columns = read_back(table, compiled.compiled);
    expect_values(find_column(columns, "BIN_H__X"), {1, 2, 3});
    expect_values(find_column(columns, "BIN_H__Y"), {1, 2, 3});
    expect_values(find_column(columns, "BIN_H__COUNT"), {1, 2, 3});
    // Input columns: the template's X is referenced, the other column is passed over.
    ASSERT_NE(find_column(columns, "X"), nullptr);
    // The input column counts all 7 rows, the missing one included, while the bins add up to 6.
    EXPECT_EQ(find_column(columns, "X")->observations, 7);
    EXPECT_EQ(find_column(columns, "X")->reference, 1);
    EXPECT_EQ(find_column(columns, "Other")->reference, 0);
    EXPECT_EQ(find_column(columns, "BIN_H__Y")->reference, 1);
  }
  end_step_clean();
}

TEST_F(RendererTest, NormalDensityAndRegressionFitWithLimits) {
  {
    Compiled compiled = compile_template(
        "define statgraph vuchart;begingraph;layout overlay;"
        "DensityPlot X / name=\"D\";"
        "RegressionPlot X=X Y=Y / clm=\"CLM\" name=\"R\";"
        "endlayout;endgraph;end;");
    ASSERT_TRUE(compiled.status.ok()) << (host().messages().empty() ? "" : host().messages().back().text);
    host::Object manager = make_manager();
    NumericFeeder feeder({"X", "Y"});
    std::string table = publish_rows(manager, feeder, compiled.compiled, {{1, 1}, {2, 3}, {3, 2}, {4, 4}});
    std::vector<ProducedColumn> columns = read_back(table, compiled.compiled);
    // X: mean 2.5, sd sqrt(5/3); the density at the mean is 1 / (sd sqrt(2 pi)).
    const ProducedColumn* density = find_column(columns, "NORMLD_D__Y");
    ASSERT_NE(density, nullptr);
    ASSERT_EQ(density->numbers.size(), 201u);
    // The 201 grid points run from the minimum 1 to the maximum 4, so point 100 is 1 + 3 * 100 /
    // 200 = 2.5, which is also the mean of X.
    EXPECT_NEAR(density->numbers[100], 1 / (std::sqrt(5.0 / 3) * std::sqrt(2 * M_PI)), 1e-12);
    expect_values(find_column(columns, "NORMLD_D__X"), [] {
      std::vector<double> grid;
      for (int i = 0; i <= 200; ++i) grid.push_back(1 + 3.0 * i / 200);
      return grid;
    }());
    // Least squares: slope 4/5, intercept 1/2; the curve runs from 1.3 at x=1 to 3.7 at x=4.
    const ProducedColumn* fit = find_column(columns, "REGRESSION_R__Y");
    ASSERT_NE(fit, nullptr);
    ASSERT_EQ(fit->numbers.size(), 201u);
    // At the ends of the grid, 0.5 + 0.8 * 1 = 1.3 and 0.5 + 0.8 * 4 = 3.7.
    EXPECT_NEAR(fit->numbers.front(), 1.3, 1e-12);
    EXPECT_NEAR(fit->numbers.back(), 3.7, 1e-12);
    // The residuals are -0.3, 0.9, -0.9 and 0.3. Their squares add up to 1.8, over 4 - 2 = 2
    // degrees of freedom. Point 100 is the mean of x, where the distance term of the limits
    // vanishes, so the half-width is about 2.041 on either side.
    const ProducedColumn* lower = find_column(columns, "REGRESSION_R__CLMLL");
    const ProducedColumn* upper = find_column(columns, "REGRESSION_R__CLMLU");
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    // At the mean of x the half-width is t(0.975, 2) * sqrt(MSE / 4), MSE = 1.8 / 2.
    EXPECT_NEAR(upper->numbers[100] - fit->numbers[100], 4.302652729749464 * std::sqrt(0.9 / 4), 1e-9);
    EXPECT_NEAR(fit->numbers[100] - lower->numbers[100], 4.302652729749464 * std::sqrt(0.9 / 4), 1e-9);
  }
  end_step_clean();
}

TEST_F(RendererTest, AStepThatLeaksAnObjectIsReported) {
  host::Object manager = make_manager();
  (void)manager.detach();
  // end_step() is called directly because this step is meant to end with a problem, which the test
  // reads from the report.
  emu::StepReport report = host().end_step();
  ASSERT_FALSE(report.problems.empty());
  EXPECT_NE(report.problems[0].find("rvx/manager"), std::string::npos) << report.problems[0];
}

}  // namespace
}  // namespace rendertest
