// Whole VUMATRIX steps with reference lines, drop lines and axis tables: the statements in
// the compiled template, the axis ranges that unclipped lines widen, and the tables of
// summarized charts whose columns the summary step makes.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/matrix/driver/step_fixture.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace matrix_test {
namespace {

using json = nlohmann::json;

const std::string kHead =
    "define statgraph vumatrix;"
    "dynamic _xviewmin_ _xviewmax_ _yviewmin_ _yviewmax_;"
    "dynamic _x2viewmin_ _x2viewmax_ _y2viewmin_ _y2viewmax_;"
    "dynamic _panelnumber_ __byline__;";
const std::string kEnd = "endlayout;endlayout;endgraph;end;";

class LinesAndTablesTest : public MatrixStepTest {
 protected:
  void SetUp() override { write_file("a.csv", "x,y,g,h\n1,2,a,p\n2,3,a,q\n3,5,b,p\n"); }

  // The dynamic values of each render record of the step.
  std::vector<std::map<std::string, json>> render_values() const {
    std::vector<std::map<std::string, json>> records;
    // The host numbers its steps across the runs of a test.
    std::ifstream in(out_dir / ("step" + std::to_string(host.step_number()) + ".renders.jsonl"));
    for (std::string line; std::getline(in, line);) {
      const json record = json::parse(line);
      std::map<std::string, json> values;
      for (const json& pair : record.value("dynamic", json::array()))
        values[pair.at("name").get<std::string>()] = pair.at("value");
      records.push_back(std::move(values));
    }
    return records;
  }
  // The column names of each render record's table.
  std::vector<std::vector<std::string>> render_columns() const {
    std::vector<std::vector<std::string>> tables;
    std::ifstream in(out_dir / ("step" + std::to_string(host.step_number()) + ".renders.jsonl"));
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> names;
      for (const json& column : json::parse(line).value("columns", json::array()))
        names.push_back(column.at("name").get<std::string>());
      tables.push_back(std::move(names));
    }
    return tables;
  }
  static void expect_ends_with(const std::string& text, const std::string& tail) {
    ASSERT_GE(text.size(), tail.size()) << text;
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
  }
};

TEST_F(LinesAndTablesTest, LinesAndATableInEveryPanelCell) {
  const std::string text = compiled_template(
      "proc vumatrix data=a; panelby g / columns=2 rows=1; scatter x=x y=y;"
      " refline 9 / noclip label; refline 100; refline x / axis=x lineattrs=(pattern=dash);"
      " refline 7 / axis=x noclip;"
      " dropline x=-4 y=-1 / noclip dropto=both label='Low';"
      " colaxistable y / title='Y'; run;");
  ASSERT_EQ(text.substr(0, kHead.size()), kHead);
  const std::string prototype = "layout prototype / __VUPROC wallDisplay=(fill outline);";
  const size_t plots = text.find(prototype);
  ASSERT_NE(plots, std::string::npos) << text;
  EXPECT_EQ(text.substr(plots + prototype.size(), 19), "ScatterPlot X=x Y=y");
  // The lines in source order after the plot, the table after every statement of the pass.
  expect_ends_with(
      text,
      "ReferenceLine y=9 / clip=false CURVELABEL=\"9\";"
      "ReferenceLine y=100 / clip=true;"
      "ReferenceLine X=x / clip=true Lineattrs=( Pattern=20);"
      "ReferenceLine x=7 / clip=false;"
      "Dropline X=-4 Y=-1 / clip=false DropTo=both Label=\"Low\";"
      "InnerMargin / align=bottom opaque=true; "
      " AxisTable Value=y X=x / HeaderLabel=\"Y\" labelPosition=min Display=( Header Label Values);"
      " EndInnerMargin;" +
          kEnd);

  // The run finds no data range of a scatter plot's own: the lines alone make no view range,
  // which would cut off the data; the renderer takes the unclipped lines in itself.
  const auto records = render_values();
  ASSERT_FALSE(records.empty());
  for (const auto& values : records)
    for (const char* name : {"_xviewmin_", "_xviewmax_", "_yviewmin_", "_yviewmax_"})
      EXPECT_EQ(values.count(name), 0u) << name;
}

// Unclipped lines widen the data range of the axis they are drawn on, and never narrow it.
TEST_F(LinesAndTablesTest, UnclippedLinesWidenTheDataRangeOfTheirAxis) {
  struct Case {
    const char* statements;
    std::map<std::string, double> ranges;  // every view-range value the renders get
  };
  // x runs from 1 to 3 and y from 2 to 5; the sums of y per g are 5 (a) and 5 (b).
  const Case cases[] = {
      // No data range: no view range, whatever the lines.
      {"panelby g; scatter x=x y=y; refline 100 150 / axis=y noclip;", {}},
      // In a BY run the data scan gives the ranges: lines inside them leave them as they are.
      {"by g; panelby h; scatter x=x y=y; refline 2.5 4 / noclip; refline 1.5 / axis=x noclip;",
       {{"_xviewmin_", 1}, {"_xviewmax_", 3}, {"_yviewmin_", 2}, {"_yviewmax_", 5}}},
      {"by g; panelby h; scatter x=x y=y; refline 9 / noclip; dropline x=7 y=0 / noclip;",
       {{"_xviewmin_", 1}, {"_xviewmax_", 7}, {"_yviewmin_", 0}, {"_yviewmax_", 9}}},
      // The clipped line widens nothing.
      {"by g; panelby h; scatter x=x y=y; refline 9;",
       {{"_xviewmin_", 1}, {"_xviewmax_", 3}, {"_yviewmin_", 2}, {"_yviewmax_", 5}}},
      {"panelby h; vbar g / response=y; refline 3 / noclip;", {{"_yviewmin_", 0}, {"_yviewmax_", 5}}},
      {"panelby h; vbar g / response=y; refline 30 / noclip;", {{"_yviewmin_", 0}, {"_yviewmax_", 30}}},
      // Horizontal bars draw their response on X.
      {"panelby h; hbar g / response=y; refline 30 / axis=x noclip;",
       {{"_xviewmin_", 0}, {"_xviewmax_", 30}}},
      {"panelby h; hbar g / response=y; refline 30 / axis=y noclip;", {{"_xviewmin_", 0}, {"_xviewmax_", 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements);
    compiled_template(std::string("proc vumatrix data=a; ") + c.statements + " run;");
    const auto records = render_values();
    bool drawn = false;
    for (const auto& values : records) {
      // The renders of the cells read back before the drawing pass no ranges.
      if (values.count("_panelnum_") == 0) continue;
      drawn = true;
      std::map<std::string, double> ranges;
      for (const auto& [name, value] : values)
        if (name.find("view") != std::string::npos) ranges[name] = value.get<double>();
      EXPECT_EQ(ranges, c.ranges);
    }
    EXPECT_TRUE(drawn);
  }
}

// Signed values anywhere in a value list and formats without a name reach the template as
// they were written.
TEST_F(LinesAndTablesTest, NegativeLineValuesAndUnnamedTipFormats) {
  const std::string text = compiled_template(
      "proc vumatrix data=a; panelby g / columns=2 rows=1; scatter x=x y=y / tip=(x y) tipformat=(8.2 $10.);"
      " refline -5 0.5 / axis=x; refline 1 -2.5; refline 1 to -1 by -2; run;");
  EXPECT_NE(text.find(" tip=( _tipvar1_ _tipvar2_) tipformat=( _tipvar1_=8.2 _tipvar2_=$10.)"),
            std::string::npos)
      << text;
  expect_ends_with(text,
                   "ReferenceLine x=-5 / clip=true;ReferenceLine x=0.5 / clip=true;"
                   "ReferenceLine y=1 / clip=true;ReferenceLine y=-2.5 / clip=true;"
                   "ReferenceLine y=1 / clip=true;ReferenceLine y=-1 / clip=true;" +
                       kEnd);
}

TEST_F(LinesAndTablesTest, TablesOfSummarizedChartsShowSummaryColumns) {
  const std::string text = compiled_template(
      "proc vumatrix data=a; panelby h / columns=2 rows=1; vbar g / response=y;"
      " colaxistable g y x / stat=mean; rowaxistable y; run;",
      {id(msg::matrix::axis_table_category_counted), id(msg::chart::statement_on_response_axis)});
  // The bar chart is series 1; the table's category counts (series 2) and its means follow.
  expect_ends_with(text,
                   "InnerMargin / align=bottom opaque=true; "
                   " AxisTable Value=_FREQUENCY_ X=g / labelPosition=min Display=(Label);"
                   " AxisTable VALUE=_Mean3_y_ X=g / labelPosition=min Display=(Label);"
                   " AxisTable VALUE=_Mean4_x_ X=g / labelPosition=min Display=(Label);"
                   " EndInnerMargin;" +
                       kEnd);
  EXPECT_EQ(message_args(id(msg::chart::statement_on_response_axis)),
            std::vector<std::string>{"ROWAXISTABLE"});
}

// The summary tables carry the columns of the lines; a column that several lines name is
// one column of each table.
TEST_F(LinesAndTablesTest, ColumnsOfLinesAreCarriedOnceIntoTheSummaryTables) {
  const std::string text = compiled_template(
      "proc vumatrix data=a; panelby h / columns=2 rows=1; vbar g / response=y;"
      " refline x / label=x; refline x; refline y / label=x; dropline x=g y=x / label=g; run;");
  expect_ends_with(text,
                   "ReferenceLine Y=x / clip=true CURVELABEL=x;ReferenceLine Y=x / clip=true;"
                   "ReferenceLine Y=y / clip=true CURVELABEL=x;Dropline X=g Y=x / clip=true Label=g;" +
                       kEnd);
  const auto tables = render_columns();
  ASSERT_FALSE(tables.empty());
  for (const std::vector<std::string>& names : tables) {
    EXPECT_EQ(std::count(names.begin(), names.end(), "x"), 1) << ::testing::PrintToString(names);
  }
}

TEST_F(LinesAndTablesTest, ProblemsOfTheStatementsEndTheRun) {
  // One wording wherever the offset is checked, whichever message number says it.
  const std::pair<const char*, std::string> offsets[] = {
      {"proc vumatrix data=a; panelby g; scatter x=x y=y; refline 1 / discreteoffset=0.75; run;",
       id(msg::matrix::discrete_offset_range)},
      {"proc vumatrix data=a; panelby g; scatter x=x y=y; dropline x=1 y=2 / discreteoffset=-1; run;",
       id(msg::chart::discrete_offset_range)},
      {"proc vumatrix data=a; panelby g; scatter x=x y=y / discreteoffset=0.6; run;",
       id(msg::matrix::discrete_offset_range)},
  };
  for (const auto& [program, message] : offsets) {
    expect_stop(program, {message});
    ASSERT_FALSE(host.messages().empty());
    EXPECT_EQ(host.messages().back().text, "ERROR: DISCRETEOFFSET= must be from -0.5 to 0.5.") << program;
  }
  // A table the run cannot show is only left out.
  const std::string text =
      compiled_template("proc vumatrix data=a; panelby g; histogram y; rowaxistable x; run;",
                        {id(msg::chart::axis_table_no_variable)});
  EXPECT_EQ(text.find("AxisTable"), std::string::npos);
  EXPECT_EQ(message_args(id(msg::chart::axis_table_no_variable)), std::vector<std::string>{"ROW"});
}

}  // namespace
}  // namespace matrix_test
