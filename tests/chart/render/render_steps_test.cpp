// Whole VUCHART steps drawn per BY group: the render records of each step are read back
// from stepK.renders.jsonl and checked for their dynamic values and rows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "emulator/core/all_services.h"
#include "emulator/core/host.h"
#include "emulator/core/program.h"
#include "tests/support/expected_box.h"
#include "tests/support/host_session.h"
#include "tests/support/render_records.h"

namespace {

using json = nlohmann::json;

class RenderStepTest : public ::testing::Test {
 protected:
  RenderStepTest() {
    static std::atomic<int> counter{0};
    // ctest runs each test in a process of its own, side by side, and other builds may run the
    // same test at once: the name and the process id keep them apart.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("vuchart_render_" + std::string(info->name()) + "_" + std::to_string(getpid()) + "_" +
            std::to_string(counter++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "out");
    emu::install_all_services(host_);
  }
  ~RenderStepTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  void write_file(const std::string& name, const std::string& text) const {
    std::ofstream out(dir_ / name, std::ios::binary);
    out << text;
  }

  std::vector<emu::StepOutcome> run_program(const std::string& program, int64_t fail_call = 0) {
    host_.messages().clear();
    std::filesystem::remove_all(dir_ / "out");
    std::filesystem::create_directories(dir_ / "out");
    return vutest::run_program(host_, {VU_TEST_MODULE_DIR, dir_.string(), (dir_ / "out").string(), fail_call},
                               program);
  }

  // Runs one step that must end done and clean; gives its render records.
  std::vector<json> records_of(const std::string& program) {
    std::vector<emu::StepOutcome> outcomes = run_program(program);
    EXPECT_EQ(outcomes.size(), 1u);
    if (outcomes.empty()) return {};
    EXPECT_EQ(outcomes[0].return_code, 0) << program;
    for (const std::string& problem : outcomes[0].problems) ADD_FAILURE() << problem;
    // The host numbers its steps on: the records of the step just run.
    return vu::test::read_render_records(dir_ / "out" /
                                         ("step" + std::to_string(host_.step_number()) + ".renders.jsonl"));
  }

  std::vector<std::string> module_messages() {
    std::vector<std::string> ids;
    for (const emu::MessageRecord& record : host_.messages())
      if (record.set == 854 || record.set == 860)
        ids.push_back(std::to_string(record.set) + "-" + std::to_string(record.number));
    return ids;
  }

  std::filesystem::path dir_;
  emu::Host host_;
};

// The dynamic values of a record as name -> value.
std::map<std::string, json> dynamics(const json& record) {
  std::map<std::string, json> out;
  for (const json& pair : record.at("dynamic")) out[pair.at("name").get<std::string>()] = pair.at("value");
  return out;
}

std::vector<json> with_action(const std::vector<json>& records, const std::string& action,
                              const std::string& tmpl) {
  std::vector<json> out;
  for (const json& r : records)
    if (r.at("action") == action && r.at("template") == tmpl) out.push_back(r);
  return out;
}

size_t column_index(const json& record, const std::string& name) {
  const json& columns = record.at("columns");
  for (size_t c = 0; c < columns.size(); ++c)
    if (columns[c].at("name") == name) return c;
  ADD_FAILURE() << "no column " << name;
  return 0;
}

TEST_F(RenderStepTest, ByRunPublishesEachGroupWithItsByLineAndItsRows) {
  write_file("a.csv", "x,y,g\n1,2,a\n2,3,a\n3,5,b\n4,1,c\n5,7,c\n6,8,c\n");
  std::vector<json> records = records_of("proc vuchart data=a; by g; scatter x=x y=y; run;");
  ASSERT_EQ(records.size(), 3u);
  const std::vector<std::string> lines = {"g=a", "g=b", "g=c"};
  const std::vector<json> rows = {json::parse("[[1,2],[2,3]]"), json::parse("[[3,5]]"),
                                  json::parse("[[4,1],[5,7],[6,8]]")};
  for (size_t k = 0; k < records.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(records[k].at("action"), "publish");
    EXPECT_EQ(records[k].at("template"), "vuchart");
    EXPECT_EQ(records[k].at("output"), "VUChart");
    // Without shared ranges a BY run passes only its BY line.
    EXPECT_EQ(records[k].at("dynamic"),
              json::parse(R"([{"name":"__BYLINE__","value":")" + lines[k] + "\"}]"));
    EXPECT_EQ(records[k].at("rows"), rows[k]);
  }
  EXPECT_TRUE(module_messages().empty());
}

TEST_F(RenderStepTest, RunWithoutByStatementPassesNoDynamicValues) {
  write_file("a.csv", "x,y\n1,2\n2,3\n");
  std::vector<json> records = records_of("proc vuchart data=a; scatter x=x y=y; run;");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].at("dynamic"), json::array());
  EXPECT_EQ(records[0].at("rows"), json::parse("[[1,2],[2,3]]"));
}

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
        dir_ / "out" / ("step" + std::to_string(host_.step_number()) + ".renders.jsonl"));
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
    for (const emu::MessageRecord& record : host_.messages())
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
      // A range fixed from the data: lines inside it leave it, lines beyond it widen it.
      {"scatter x=x y=y; refline 9 / axis=y noclip; refline 1.5 / axis=x noclip;",
       "xaxisopts=( type=linear linearopts=( viewmin=1 viewmax=4)) yaxisopts=(labelFitPolicy=Split)"
       " yaxisopts=( type=linear linearopts=( viewmin=1 viewmax=9))",
       0},
      {"scatter x=x y=y; refline 2 3 / axis=y noclip; dropline x=0 y=2 / noclip;",
       "xaxisopts=( type=linear linearopts=( viewmin=0 viewmax=4)) yaxisopts=(labelFitPolicy=Split)"
       " yaxisopts=( type=linear linearopts=( viewmin=1 viewmax=5))",
       0},
      // Response ranges passed per group.
      {"vbar h / response=y; refline 30 / noclip;", "", 30},
      {"vbar h / response=y; refline 3 / noclip;", "", 5},
      // Horizontal bars draw their response on X.
      {"hbar h / response=y; refline 30 / axis=x noclip;", "", 30},
      {"hbar h / response=y; refline 30 / axis=y noclip;", "", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements);
    const std::vector<emu::StepOutcome> outcomes =
        run_program(std::string("proc vuchart data=b uniform=all; by g; ") + c.statements + " run;");
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].return_code, 0);
    for (const std::string& problem : outcomes[0].problems) ADD_FAILURE() << problem;
    const std::string step = "step" + std::to_string(host_.step_number());
    std::ifstream text_file(dir_ / "out" / (step + ".template"));
    const std::string text((std::istreambuf_iterator<char>(text_file)), std::istreambuf_iterator<char>());
    if (*c.axis_text != '\0') {
      EXPECT_NE(text.find(c.axis_text), std::string::npos) << text;
    }
    const std::vector<json> records = vu::test::read_render_records(dir_ / "out" / (step + ".renders.jsonl"));
    const std::vector<json> drawn =
        with_action(records, c.view_max != 0 ? "render" : "publish", "vuchart");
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

// Every column that the statements beside summarized charts name is in the summary table
// the graph is drawn from: the column of a chart's statistic, or the variable carried as it
// is.
TEST_F(RenderStepTest, ColumnsNamedBesideSummarizedChartsAreInTheTableDrawn) {
  write_file("s.csv",
             "m,r,p,units,rev\n1,E,Pens,120,360.5\n1,W,Pens,95,290\n1,E,Books,40,820\n"
             "2,E,Pens,130,395\n2,W,Books,55,1130.25\n2,W,Pens,88,270\n");
  struct Case {
    const char* statements;
    std::vector<std::pair<std::string, std::string>> named;  // template text, the column it names
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      // A label of an earlier chart's response shows that chart's statistic.
      {"vbar r / response=rev; vline r / response=units datalabel=rev;",
       {{" DataLabel=_Sum1_rev_", "_Sum1_rev_"}}, {}},
      // So does a label of a later chart's response; a variable no chart summarizes is carried.
      {"vbar r / response=rev datalabel=units; vline r / response=units;",
       {{" DataLabel=_Sum2_units_", "_Sum2_units_"}}, {}},
      {"vbar r / response=rev tip=(units m); vline r / response=units;",
       {{"_tipvar1_=_Sum2_units_", "_Sum2_units_"}, {"_tipvar2_=  m", "m"}}, {}},
      {"vbar r / response=rev; vline r / response=units tip=(rev);", {{"_tipvar1_=_Sum1_rev_", "_Sum1_rev_"}}, {}},
      // Lines at a column that an axis table summarises, and their labels.
      {"vbar r; xaxistable units; refline units / label=p;",
       {{"ReferenceLine Y=units", "units"}, {"CURVELABEL=p", "p"}, {"VALUE=_Sum2_units_", "_Sum2_units_"}},
       {}},
      {"vline r / response=rev; dropline x='E' y=100 / label=p;", {{" Label=p", "p"}}, {}},
      {"vline r / response=rev; dropline x=r y=units / label=m;", {{"Y=units", "units"}, {" Label=m", "m"}}, {}},
      // A parametric line's point and slope.
      {"vbar r / response=rev; lineparm x=m y=units slope=1;",
       {{"LineParm X=m Y=units slope=1", "m"}, {"", "units"}},
       {}},
      {"vbar r / response=rev; lineparm x=0 y=0 slope=units;",
       {{"LineParm X=0 Y=0 slope=units", "units"}},
       {}},
      {"vbar r / response=rev; xaxistable units / colorgroup=p;",
       {{" colorGroup=p", "p"}, {"VALUE=_Sum2_units_", "_Sum2_units_"}},
       {}},
      // Limits of clustered groups have their columns; stacked groups draw none.
      {"vbar r / response=rev group=p groupdisplay=cluster stat=mean limits=both;",
       {{" ErrorUpper=_ERRORUPPER1_", "_ERRORUPPER1_"}, {" ErrorLower=_ERRORLOWER1_", "_ERRORLOWER1_"}},
       {}},
      {"vbar r / response=rev group=p stat=mean limits=both;", {}, {"854-26"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements);
    const std::vector<emu::StepOutcome> outcomes =
        run_program(std::string("proc vuchart data=s; ") + c.statements + " run;");
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].return_code, 0);
    for (const std::string& problem : outcomes[0].problems) ADD_FAILURE() << problem;
    EXPECT_EQ(module_messages(), c.messages);
    const std::string step = "step" + std::to_string(host_.step_number());
    std::ifstream text_file(dir_ / "out" / (step + ".template"));
    const std::string text((std::istreambuf_iterator<char>(text_file)), std::istreambuf_iterator<char>());
    const std::vector<json> records = vu::test::read_render_records(dir_ / "out" / (step + ".renders.jsonl"));
    const std::vector<json> drawn = with_action(records, "render", "vuchart");
    ASSERT_EQ(drawn.size(), 1u);
    std::set<std::string> columns;
    for (const json& column : drawn[0].at("columns")) columns.insert(column.at("name").get<std::string>());
    for (const auto& [written, column] : c.named) {
      EXPECT_NE(text.find(written), std::string::npos) << written << " in " << text;
      EXPECT_EQ(columns.count(column), 1u) << column << " in " << drawn[0].at("columns").dump();
    }
    // Stacked bars draw no limits: neither roles nor a legend text that names them.
    if (!c.messages.empty()) {
      EXPECT_EQ(text.find("ErrorUpper="), std::string::npos) << text;
      EXPECT_EQ(text.find("Confidence Limits"), std::string::npos) << text;
    }
    // No renderer warning of a column the table does not have.
    for (const emu::MessageRecord& record : host_.messages())
      EXPECT_FALSE(record.set == 970 && record.number == 4) << record.text;
  }
}

// A density whose axis is not shared, and a histogram on X2 without shared bins, are drawn
// from their values: they are not taken for variables without any.
TEST_F(RenderStepTest, BinnedPlotsOnEitherXAxisAreDrawnFromTheirValues) {
  write_file("h.csv", "y,g\n1,a\n2,a\n4,a\n9,b\n4,b\n5,b\n");
  struct Case {
    const char* program;
    size_t drawn;
  };
  const Case cases[] = {
      {"proc vuchart data=h; histogram y / x2axis; run;", 1},
      {"proc vuchart data=h uniform=yscale; by g; density y; run;", 2},
      {"proc vuchart data=h uniform=yscalegroup; by g; density y / x2axis; run;", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const std::vector<json> records = records_of(c.program);
    EXPECT_TRUE(module_messages().empty());
    std::vector<json> drawn = with_action(records, "render", "vuchart");
    if (drawn.empty()) drawn = with_action(records, "publish", "vuchart");
    EXPECT_EQ(drawn.size(), c.drawn);
    for (const emu::MessageRecord& record : host_.messages()) EXPECT_NE(record.set, 970) << record.text;
  }
}

// A control byte in a data value is escaped wherever the value is written into template
// text, like any character that cannot stand in a quoted string; the data keep it.
TEST_F(RenderStepTest, AControlByteOfADataValueIsEscapedInTheTemplate) {
  write_file("n.csv", std::string("b,x,y,c\n1,1,2,a") + '\0' + "b\n1,2,3,c\n2,1,2,c\n");
  const std::string value = std::string("a") + '\0' + "b";
  const std::string escaped = "\"a(*ESC*){unicode '0000'x}b\"";
  struct Case {
    const char* statement;
    const char* written;  // what the escaped value follows in the template; null: in a dynamic value only
  };
  const Case cases[] = {
      {"scatter x=x y=y / group=c;", "Value "},
      {"vbar c;", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    const std::vector<json> records =
        records_of(std::string("proc vuchart data=n uniform=all; by b; ") + c.statement + " run;");
    std::ifstream text_file(dir_ / "out" / ("step" + std::to_string(host_.step_number()) + ".template"),
                            std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(text_file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find('\0'), std::string::npos);
    if (c.written != nullptr) {
      EXPECT_NE(text.find(c.written + escaped), std::string::npos) << text;
    }
    const std::vector<json> drawn = with_action(records, "publish", "vuchart").empty()
                                        ? with_action(records, "render", "vuchart")
                                        : with_action(records, "publish", "vuchart");
    ASSERT_FALSE(drawn.empty());
    if (c.written == nullptr) {
      // The category values of the shared tick list.
      EXPECT_EQ(dynamics(drawn[0]).at("_ticklist_"), escaped + " \"c\"");
    } else {
      const size_t group = column_index(drawn[0], "c");
      EXPECT_EQ(drawn[0].at("rows").at(0).at(group), value);
    }
    EXPECT_TRUE(module_messages().empty());
    for (const emu::MessageRecord& record : host_.messages()) EXPECT_NE(record.set, 970) << record.text;
  }
}

TEST_F(RenderStepTest, HistogramWithoutAnyValueWarnsAndDrawsNothing) {
  write_file("h.csv", "y,g\n,a\n,b\n");
  std::vector<json> records = records_of("proc vuchart data=h uniform=all; by g; histogram y; run;");
  EXPECT_TRUE(records.empty());
  EXPECT_EQ(module_messages(), std::vector<std::string>{"854-21"});
}

TEST_F(RenderStepTest, TitlesWithByReferencesAreSubstitutedPerGroup) {
  write_file("a.csv", "x,y,g\n1,2,a\n3,5,b\n");
  std::vector<emu::StepOutcome> outcomes =
      run_program("title 'Group #byval1'; proc vuchart data=a; by g; scatter x=x y=y; run;");
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].return_code, 0);
  std::ifstream in(dir_ / "out" / "step1.renders.jsonl");
  std::vector<std::string> titles;
  for (std::string line; std::getline(in, line);)
    for (const auto& [name, value] : dynamics(json::parse(line)))
      if (name != "__BYLINE__") titles.push_back(value.get<std::string>());
  // A title that does not reach the records is a fault, not a case to pass over.
  EXPECT_EQ(titles, (std::vector<std::string>{"Group a", "Group b"}));
}

bool injected(const std::string& problem) { return problem.find("injected") != std::string::npos; }

// Every failable host call of a BY run with a histogram fails in turn: the step stops with
// its code and leaves nothing behind.
TEST_F(RenderStepTest, EveryFailingCallOfAHistogramByRunLeavesNothingBehind) {
  write_file("h.csv", "y,g\n1,a\n2,a\n9,b\n4,b\n");
  const std::string program = "proc vuchart data=h uniform=all; by g; histogram y; run;";
  {
    std::vector<emu::StepOutcome> clean = run_program(program);
    ASSERT_EQ(clean.size(), 1u);
    ASSERT_EQ(clean[0].return_code, 0);
    ASSERT_TRUE(clean[0].problems.empty()) << clean[0].problems.front();
  }
  auto logged = [&](const std::string& text) {
    return std::any_of(host_.log_lines().begin(), host_.log_lines().end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  };
  int64_t failed_calls = 0;
  for (int64_t n = 1; n < 20000; ++n) {
    std::vector<emu::StepOutcome> outcomes = run_program(program, n);
    ASSERT_EQ(outcomes.size(), 1u);
    const std::string note = "injected failure of call " + std::to_string(n) + " ";
    if (!logged(note)) break;
    ++failed_calls;
    for (const std::string& problem : outcomes[0].problems) {
      if (logged(note + "(register callback)") && problem == "pool A: 1 block(s) left at step end") continue;
      EXPECT_TRUE(injected(problem)) << "call " << n << " left: " << problem;
    }
  }
  EXPECT_GT(failed_calls, 20);
}

// Summarized charts with WEIGHT= and FREQ=: the drawn statistics are those of the weighted
// (or replicated) rows, computed here from the rows of the data set's text.
struct WeightedRow {
  std::string region;
  double units, w, f, g;
};
const std::vector<WeightedRow> kWeightedRows = {
    {"East", 10, 2, 1, 1}, {"East", 20, 0.25, 3, 1}, {"West", 5, 1, 2, 4}, {"West", 7, 3, 1, 1}};

std::string weighted_csv() {
  std::string text = "region,units,w,f,g\n";
  for (const WeightedRow& r : kWeightedRows) {
    text += r.region + "," + std::to_string(r.units) + "," + std::to_string(r.w) + "," + std::to_string(r.f) +
            "," + std::to_string(r.g) + "\n";
  }
  return text;
}

// The statistic of each region: sum of weight * units, or that over the sum of the weights.
std::map<std::string, double> expected_by_region(double WeightedRow::*weight, bool mean) {
  std::map<std::string, double> sums, weights;
  for (const WeightedRow& r : kWeightedRows) {
    const double factor = weight == nullptr ? 1 : r.*weight;
    sums[r.region] += factor * r.units;
    weights[r.region] += factor;
  }
  if (mean)
    for (auto& [region, sum] : sums) sum /= weights[region];
  return sums;
}

// The published values of `column` by region.
std::map<std::string, double> drawn_by_region(const json& record, const std::string& column) {
  const size_t region = column_index(record, "region");
  const size_t value = column_index(record, column);
  std::map<std::string, double> out;
  for (const json& row : record.at("rows"))
    out[row.at(region).get<std::string>()] = row.at(value).get<double>();
  return out;
}

void expect_near_values(const std::map<std::string, double>& drawn,
                        const std::map<std::string, double>& expected) {
  ASSERT_EQ(drawn.size(), expected.size());
  for (const auto& [region, value] : expected) {
    ASSERT_TRUE(drawn.count(region)) << region;
    EXPECT_NEAR(drawn.at(region), value, 1e-9) << region;
  }
}

// The render records of a step run alone (the host numbers its steps on).
std::vector<json> step_records(const std::filesystem::path& out) {
  std::vector<json> records;
  for (const auto& entry : std::filesystem::directory_iterator(out)) {
    if (entry.path().string().find(".renders.jsonl") == std::string::npos) continue;
    for (json& record : vu::test::read_render_records(entry.path())) records.push_back(std::move(record));
  }
  return records;
}

TEST_F(RenderStepTest, SummarizedChartsWeighTheirRows) {
  write_file("wt.csv", weighted_csv());
  struct Case {
    const char* options;
    double WeightedRow::*weight;
    bool mean;
    const char* column;
  };
  const Case cases[] = {
      {"weight=w", &WeightedRow::w, false, "_Sum1_units_"},
      {"freq=f", &WeightedRow::f, false, "_Sum1_units_"},
      {"weight=w stat=mean", &WeightedRow::w, true, "_Mean1_units_"},
      {"freq=f stat=mean", &WeightedRow::f, true, "_Mean1_units_"},
      {"stat=mean", nullptr, true, "_Mean1_units_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    std::vector<emu::StepOutcome> outcomes = run_program(
        std::string("proc vuchart data=wt; vbar region / response=units ") + c.options + "; run;");
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].return_code, 0);
    EXPECT_TRUE(outcomes[0].problems.empty());
    std::vector<json> records = with_action(step_records(dir_ / "out"), "render", "vuchart");
    ASSERT_EQ(records.size(), 1u);
    expect_near_values(drawn_by_region(records[0], c.column), expected_by_region(c.weight, c.mean));
    EXPECT_TRUE(module_messages().empty());
  }
}

// A grouped box plot gets one box per category and group, its group in a "_GP" column; in a
// BY run with shared ranges the group is drawn through an attribute variable.
TEST_F(RenderStepTest, AGroupedBoxPlotHasOneBoxPerCategoryAndGroup) {
  using Key = std::tuple<std::string, std::string, std::string>;  // BY group, category, group
  std::map<Key, std::vector<double>> values;
  std::string csv = "s,c,g,y\n";
  for (const char* site : {"e", "w"})
    for (int k = 0; k < 9; ++k)
      for (const char* category : {"lo", "hi"})
        for (const char* group : {"m", "f"}) {
          // Groups of 9 and 8 values; one far value in BY group w, category lo, group f.
          if (group[0] == 'f' && k == 8) continue;
          const bool far = site[0] == 'w' && category[0] == 'l' && group[0] == 'f' && k == 7;
          const double y = far ? -60 : (k * 5 + (group[0] == 'f' ? 2 : 0) + (site[0] == 'w' ? 3 : 0)) % 9 +
                                           (category[0] == 'h' ? 10 : 0);
          values[{site, category, group}].push_back(y);
          csv += std::string(site) + "," + category + "," + group + "," + std::to_string(y) + "\n";
        }
  write_file("b.csv", csv);
  for (const char* program : {"proc vuchart data=b; by s; vbox y / category=c group=g; run;",
                              "proc vuchart data=b uniform=all; by s; vbox y / category=c group=g; run;"}) {
    SCOPED_TRACE(program);
    const std::vector<json> records = with_action(records_of(program), "publish", "vuchart");
    EXPECT_TRUE(module_messages().empty());
    ASSERT_EQ(records.size(), 2u);
    std::map<Key, vutest::ExpectedBox> drawn;
    for (size_t b = 0; b < records.size(); ++b) {
      const json& record = records[b];
      const std::string site = b == 0 ? "e" : "w";
      const size_t statistic = column_index(record, "BOX_VBOX_ST");
      const size_t category = column_index(record, "BOX_VBOX__X");
      const size_t group = column_index(record, "BOX_VBOX_GP");
      const size_t value = column_index(record, "BOX_VBOX__Y");
      for (const json& row : record.at("rows")) {
        if (!row.at(value).is_number()) continue;
        vutest::ExpectedBox& box = drawn[{site, row.at(category), row.at(group)}];
        const std::string label = row.at(statistic);
        if (label.empty())
          box.outliers.push_back(row.at(value).get<double>());
        else
          box.statistics[label] = row.at(value).get<double>();
      }
    }
    ASSERT_EQ(drawn.size(), values.size());
    for (const auto& [key, box_values] : values) {
      SCOPED_TRACE(std::get<0>(key) + " " + std::get<1>(key) + " " + std::get<2>(key));
      ASSERT_EQ(drawn.count(key), 1u);
      const vutest::ExpectedBox expected = vutest::expected_box(box_values);
      EXPECT_EQ(drawn.at(key).statistics, expected.statistics);
      EXPECT_EQ(drawn.at(key).outliers, expected.outliers);
    }
    EXPECT_EQ(drawn.at({"w", "lo", "f"}).outliers, std::vector<double>{-60});
  }
}

TEST_F(RenderStepTest, TwoChartsWithDifferentFreqVariablesUseTheFirst) {
  write_file("wt.csv", weighted_csv());
  std::vector<json> records =
      with_action(records_of("proc vuchart data=wt; vbar region / response=units freq=f; "
                             "vline region / response=units freq=g; run;"),
                  "render", "vuchart");
  EXPECT_EQ(module_messages(), (std::vector<std::string>{"854-56", "854-53"}));
  ASSERT_EQ(records.size(), 1u);
  const std::map<std::string, double> expected = expected_by_region(&WeightedRow::f, false);
  expect_near_values(drawn_by_region(records[0], "_Sum1_units_"), expected);
  expect_near_values(drawn_by_region(records[0], "_Sum2_units_"), expected);
}

}  // namespace
