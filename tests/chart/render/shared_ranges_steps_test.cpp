// Whole VUCHART steps of several BY groups on shared axes: every group drawn with the view
// range and the histogram bins of all groups, read back from the render records.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "emulator/core/host.h"
#include "emulator/core/program.h"
#include "tests/chart/render/render_step_fixture.h"
#include "tests/support/host_session.h"
#include "tests/support/render_records.h"

namespace chart_render_test {
namespace {

TEST_F(RenderStepTest, SharedRangesGiveEveryGroupTheViewRangeOfAllGroups) {
  // Two points a group, so that each group's regression draws a line inside the range.
  write_file("a.csv", "x,y,g\n1,2,a\n2,3,a\n3,-5,b\n3.5,-4,b\n4,9,c\n5,8,c\n");
  // With a fit the groups are read back first, then published with the shared range.
  std::vector<json> records =
      records_of("proc vuchart data=a uniform=all; by g; scatter x=x y=y; reg x=x y=y; run;");
  records = with_action(records, "publish", "vuchart");
  ASSERT_EQ(records.size(), 6u);
  records.erase(records.begin(), records.begin() + 3);
  for (const json& record : records) {
    std::map<std::string, json> values = dynamics(record);
    EXPECT_EQ(values.at("__VIEWMIN__"), -5.0);
    EXPECT_EQ(values.at("__VIEWMAX__"), 9.0);
    // No Y2 data: the second pair is left out.
    EXPECT_EQ(values.count("__VIEWMIN2__"), 0u);
    EXPECT_EQ(values.count("__VIEWMAX2__"), 0u);
  }
}

TEST_F(RenderStepTest, SharedHistogramBinsComeFromAllGroupsAndEveryGroupIsRenderedFromItsTable) {
  // Group c holds only missing values: it is still read back and drawn. Its histogram has no
  // values, which the renderer says (a computed plot without values is named, and why).
  write_file("h.csv", "y,g\n1,a\n2,a\n2,a\n9,b\n4,b\n,c\n,c\n");
  const vutest::ExpectRenderWarnings no_values(
      {"WARNING: Renderer, Histogram1 (BY group g=c): no histogram is drawn: no row has a value of y."});
  std::vector<json> records = records_of("proc vuchart data=h uniform=all; by g; histogram y; run;");
  const std::vector<json> renders = with_action(records, "publish", "vuchart");
  const std::vector<json> copies = with_action(records, "publish", "Base.Document.Table");
  const std::vector<json> drawn = with_action(records, "render", "vuchart");
  ASSERT_EQ(renders.size(), 3u);
  ASSERT_EQ(copies.size(), 3u);
  ASSERT_EQ(drawn.size(), 3u);

  // The same three bin values for every group, from the X range 1 to 9 of all groups.
  const std::map<std::string, json> bins = dynamics(renders[0]);
  ASSERT_EQ(bins.size(), 3u);
  for (const json& r : renders) EXPECT_EQ(dynamics(r), bins);
  const double start = bins.at("_BINSTART_").get<double>(), width = bins.at("_BINWIDTH_").get<double>();
  const double count = bins.at("_NBINS_").get<double>();
  EXPECT_GT(width, 0);
  EXPECT_LE(start - width / 2, 1.0);
  EXPECT_GE(start - width / 2 + count * width, 9.0);

  // The copies hold what the renderer produced, and the drawing renders each copy.
  double y_min = 1e300, y_max = -1e300;
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(copies[k].at("rows"), renders[k].at("rows"));
    EXPECT_EQ(drawn[k].at("table"), copies[k].at("table"));
    const size_t y = column_index(copies[k], "BIN_Histogram1__Y");
    for (const json& row : copies[k].at("rows"))
      if (!row[y].is_null()) {
        y_min = std::min(y_min, row[y].get<double>());
        y_max = std::max(y_max, row[y].get<double>());
      }
  }
  // The Y range is that of the bin heights of all groups, the same for every group.
  const std::vector<std::string> lines = {"g=a", "g=b", "g=c"};
  for (size_t k = 0; k < 3; ++k) {
    std::map<std::string, json> values = dynamics(drawn[k]);
    EXPECT_EQ(values.at("__BYLINE__"), lines[k]);
    EXPECT_EQ(values.at("__VIEWMIN__"), y_min);
    EXPECT_EQ(values.at("__VIEWMAX__"), y_max);
  }
  EXPECT_TRUE(module_messages().empty());
}

// Bins shared across BY groups that keep the histograms' own bin count: however many bins
// are asked for, they span the X range of all groups, so every group's values are counted.
TEST_F(RenderStepTest, SharedHistogramBinsWithAGivenCountHoldEveryValueOfEveryGroup) {
  // Group a lies at the low end, group b far above it.
  std::string csv = "y,g\n";
  for (int v = 20; v < 60; v += 2) csv += std::to_string(v) + ",a\n";
  for (int v = 400; v <= 700; v += 5) csv += std::to_string(v) + ",b\n";
  write_file("h.csv", csv);
  const std::map<std::string, double> group_sizes = {{"g=a", 20}, {"g=b", 61}};
  struct Case {
    const char* uniform;
    const char* statements;
    double bins;  // 0: the automatic count
  };
  const Case cases[] = {
      {"xscale", "histogram y / nbins=10;", 10},
      {"xscale", "histogram y / nbins=2;", 2},
      {"xscale", "histogram y / nbins=40;", 40},
      // A second histogram without a count keeps the automatic one.
      {"xscale", "histogram y / nbins=3; histogram y / name='H2' transparency=0.5;", 3},
      // A given first midpoint at or below the smallest value: the bins reach on from it.
      {"xscale", "histogram y / nbins=4 binstart=10;", 4},
      {"xscale", "histogram y / nbins=4 binstart=20;", 4},
      // Each histogram keeps its own bin options and derives the rest from its own values:
      // one's count, start or width is never another's.
      {"xscale", "histogram y / binstart=10; histogram y / nbins=2 name='H2';", 0},
      {"xscale", "histogram y / binstart=10; histogram y / name='H2';", 0},
      {"xscale", "histogram y / binwidth=7; histogram y / name='H2';", 0},
      {"xscale", "histogram y / nbins=3 binwidth=300; histogram y / nbins=2 name='H2';", 3},
      {"xscale", "histogram y / nbins=2 binstart=10; histogram y / binwidth=15 name='H2';", 0},
      // The bins of a histogram on X2 come from the X2 range; under YSCALE modes from the X
      // range that is not shared.
      {"all", "histogram y / x2axis;", 0},
      {"yscale", "histogram y;", 0},
      {"yscalegroup", "histogram y / nbins=5 x2axis;", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.uniform) + " " + c.statements);
    const std::vector<emu::StepOutcome> outcomes = run_program(
        std::string("proc vuchart data=h uniform=") + c.uniform + "; by g; " + c.statements + " run;");
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].return_code, 0);
    for (const std::string& problem : outcomes[0].problems) ADD_FAILURE() << problem;
    // The host numbers its steps across the runs of a test.
    const std::vector<json> records = vu::test::read_render_records(
        out_dir / ("step" + std::to_string(host.step_number()) + ".renders.jsonl"));
    const std::vector<json> renders = with_action(records, "publish", "vuchart");
    const std::vector<json> copies = with_action(records, "publish", "Base.Document.Table");
    ASSERT_EQ(renders.size(), 2u);
    ASSERT_EQ(copies.size(), 2u);
    const std::vector<std::string> lines = {"g=a", "g=b"};
    for (size_t k = 0; k < 2; ++k) {
      SCOPED_TRACE(k);
      // The first histogram draws the count it asked for in every group.
      if (c.bins != 0) {
        std::string first;
        for (const json& column : copies[k].at("columns")) {
          const std::string name = column.at("name");
          if (first.empty() && name.starts_with("BIN_") && name.ends_with("__X")) first = name;
        }
        const size_t x = column_index(copies[k], first);
        double drawn = 0;
        for (const json& row : copies[k].at("rows"))
          if (row[x].is_number()) ++drawn;
        EXPECT_EQ(drawn, c.bins);
      }
      int histograms = 0;
      for (const json& column : copies[k].at("columns")) {
        const std::string name = column.at("name");
        if (!name.starts_with("BIN_") || !name.ends_with("__COUNT")) continue;
        ++histograms;
        const size_t count = column_index(copies[k], name);
        double counted = 0;
        for (const json& row : copies[k].at("rows"))
          if (row[count].is_number()) counted += row[count].get<double>();
        EXPECT_EQ(counted, group_sizes.at(lines[k])) << name;
      }
      EXPECT_GE(histograms, 1);
    }
    EXPECT_TRUE(module_messages().empty());
    for (const emu::MessageRecord& record : host.messages())
      EXPECT_FALSE(record.set == 970 && record.number == 4) << record.text;
  }
}

// Axis ranges shared across BY groups take in the lines drawn without clipping, on the axis
// they are drawn on, and keep the whole data range.
TEST_F(RenderStepTest, SharedRangesTakeInUnclippedLines) {
  // x runs from 1 to 4 and y from 1 to 5; the sums of y per h are at most 5.
  write_file("b.csv", "x,y,g,h\n1,2,a,p\n2,3,a,q\n3,5,b,p\n4,1,b,q\n");
  struct Case {
    const char* statements;
    const char* axis_text;  // the fixed range in the template, or empty
    double view_max;        // the dynamic Y range's maximum (0: none passed)
  };
  const Case cases[] = {
      // clang-format off
      // A range fixed from the data: lines inside it leave it, lines beyond it widen it.
      {"scatter x=x y=y; refline 9 / axis=y noclip; refline 1.5 / axis=x noclip;", "xaxisopts=( type=linear linearopts=( viewmin=1 viewmax=4)) yaxisopts=(labelFitPolicy=Split) yaxisopts=( type=linear linearopts=( viewmin=1 viewmax=9))", 0},
      {"scatter x=x y=y; refline 2 3 / axis=y noclip; dropline x=0 y=2 / noclip;", "xaxisopts=( type=linear linearopts=( viewmin=0 viewmax=4)) yaxisopts=(labelFitPolicy=Split) yaxisopts=( type=linear linearopts=( viewmin=1 viewmax=5))", 0},
      // Response ranges passed per group.
      {"vbar h / response=y; refline 30 / noclip;", "", 30},
      {"vbar h / response=y; refline 3 / noclip;", "", 5},
      // Horizontal bars draw their response on X.
      {"hbar h / response=y; refline 30 / axis=x noclip;", "", 30},
      {"hbar h / response=y; refline 30 / axis=y noclip;", "", 5},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements);
    const std::vector<emu::StepOutcome> outcomes =
        run_program(std::string("proc vuchart data=b uniform=all; by g; ") + c.statements + " run;");
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].return_code, 0);
    for (const std::string& problem : outcomes[0].problems) ADD_FAILURE() << problem;
    const std::string step = "step" + std::to_string(host.step_number());
    std::ifstream text_file(out_dir / (step + ".template"));
    const std::string text((std::istreambuf_iterator<char>(text_file)), std::istreambuf_iterator<char>());
    if (*c.axis_text != '\0') {
      EXPECT_NE(text.find(c.axis_text), std::string::npos) << text;
    }
    const std::vector<json> records = vu::test::read_render_records(out_dir / (step + ".renders.jsonl"));
    const std::vector<json> drawn = with_action(records, c.view_max != 0 ? "render" : "publish", "vuchart");
    ASSERT_EQ(drawn.size(), 2u);
    for (const json& record : drawn) {
      const std::map<std::string, json> values = dynamics(record);
      if (c.view_max == 0) {
        EXPECT_EQ(values.count("__VIEWMAX__"), 0u);
        continue;
      }
      ASSERT_EQ(values.count("__VIEWMAX__"), 1u);
      EXPECT_EQ(values.at("__VIEWMIN__"), 0.0);
      EXPECT_EQ(values.at("__VIEWMAX__"), c.view_max);
    }
  }
}

}  // namespace
}  // namespace chart_render_test
