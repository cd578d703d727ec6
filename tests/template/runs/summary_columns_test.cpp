// A label, tip or statistic table that names a variable some summarized chart of the step
// summarizes shows that chart's statistic, whether the chart stands before or after the
// statement that names the variable; a variable that no chart summarizes stays a column of
// its own. Each case runs in both procedures (the first table's in both statement orders).
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/render_records.h"
#include "tests/template/runs/run_fixture.h"

namespace runs_test {
namespace {

using json = nlohmann::json;
using Values = std::map<std::string, double>;  // by panel and category ("1E"), or category ("E")

// The statistics of s.csv by category, over the whole data set and by panel m.
struct Statistic {
  Values whole, panels;
};
const Statistic kRevenueSum{{{"E", 1575.5}, {"W", 1690.25}},
                            {{"1E", 1180.5}, {"1W", 290}, {"2E", 395}, {"2W", 1400.25}}};
const Statistic kUnitsSum{{{"E", 290}, {"W", 238}}, {{"1E", 160}, {"1W", 95}, {"2E", 130}, {"2W", 143}}};
const Statistic kRevenueMean{{{"E", 525.1666666666666}, {"W", 563.4166666666666}},
                             {{"1E", 590.25}, {"1W", 290}, {"2E", 395}, {"2W", 700.125}}};

struct Order {
  std::string statements;  // of the step after PROC (and PANELBY)
  std::string chart;       // the text of VUCHART that names the column
  std::string panels;      // the text of VUMATRIX
};

struct ColumnCase {
  const char* what;
  Order first, second;  // the statements in one order, then in the other
  std::string column_of_first, column_of_second;
  const Statistic* statistic;
};

const ColumnCase kCases[] = {
    {"a label of another chart's response",
     {"vbar r / response=rev; vline r / response=units datalabel=rev;", " DataLabel=_Sum1_rev_",
      " DataLabel=_Sum1_rev_"},
     {"vline r / response=units datalabel=rev; vbar r / response=rev;", " DataLabel=_Sum2_rev_",
      " DataLabel=_Sum2_rev_"},
     "_Sum1_rev_",
     "_Sum2_rev_",
     &kRevenueSum},
    // VUCHART shows labels beside the plot area in a statistic table.
    {"a statistic table of another chart's response",
     {"vbar r / response=rev; vline r / response=units datalabel=rev datalabelpos=top;",
      "axistable x=r value=_Sum1_rev_ /", " DataLabel=_Sum1_rev_"},
     {"vline r / response=units datalabel=rev datalabelpos=top; vbar r / response=rev;",
      "axistable x=r value=_Sum2_rev_ /", " DataLabel=_Sum2_rev_"},
     "_Sum1_rev_",
     "_Sum2_rev_",
     &kRevenueSum},
    // A variable no chart summarizes (p) is carried as it is.
    {"a tip of another chart's response",
     {"vbar r / response=rev tip=(units p); vline r / response=units;",
      "_tipvar1_=_Sum2_units_ _tipvar2_=  p)", "_tipvar1_=_Sum2_units_ _tipvar2_=  p)"},
     {"vline r / response=units; vbar r / response=rev tip=(units p);",
      "_tipvar1_=_Sum1_units_ _tipvar2_=  p)", "_tipvar1_=_Sum1_units_ _tipvar2_=  p)"},
     "_Sum2_units_",
     "_Sum1_units_",
     &kUnitsSum},
    // A colour response takes the entry after its chart's own.
    {"a label of another chart's colour response",
     {"vbar r / response=units colorresponse=rev; vline r / response=units datalabel=rev;",
      " DataLabel=_Sum2_rev_", " DataLabel=_Sum2_rev_"},
     {"vline r / response=units datalabel=rev; vbar r / response=units colorresponse=rev;",
      " DataLabel=_Sum3_rev_", " DataLabel=_Sum3_rev_"},
     "_Sum2_rev_",
     "_Sum3_rev_",
     &kRevenueSum},
    // Of two charts that summarize the variable, the first in statement order wins.
    {"a label of a variable two charts summarize",
     {"vbar r / response=rev stat=mean; vbar r / response=rev; vline r / response=units datalabel=rev;",
      " DataLabel=_Mean1_rev_", " DataLabel=_Mean1_rev_"},
     {"vline r / response=units datalabel=rev; vbar r / response=rev stat=mean; vbar r / response=rev;",
      " DataLabel=_Mean2_rev_", " DataLabel=_Mean2_rev_"},
     "_Mean1_rev_",
     "_Mean2_rev_",
     &kRevenueMean},
};

class SummaryColumnTest : public ProgramTest {
 protected:
  SummaryColumnTest() {
    write_file("s.csv",
               "m,r,p,units,rev\n1,E,Pens,120,360.5\n1,W,Pens,95,290\n1,E,Books,40,820\n"
               "2,E,Pens,130,395\n2,W,Books,55,1130.25\n2,W,Pens,88,270\n");
  }

  // The values of `column` in the tables the step drew, by panel (when the tables have one)
  // and category; a value drawn twice must be the same.
  Values drawn_values(const std::string& column) {
    Values values;
    const std::filesystem::path file =
        out_dir / ("step" + std::to_string(host.step_number()) + ".renders.jsonl");
    for (const json& record : vu::test::read_render_records(file)) {
      if (!record.contains("columns") || !record.contains("rows")) continue;
      const json& columns = record.at("columns");
      auto index = [&](const std::string& name) {
        for (size_t c = 0; c < columns.size(); ++c)
          if (columns[c].at("name") == name) return static_cast<int>(c);
        return -1;
      };
      const int value = index(column), category = index("r"), panel = index("m");
      if (value < 0 || category < 0) continue;
      for (const json& row : record.at("rows")) {
        std::string key = row.at(category).get<std::string>();
        if (panel >= 0) key = std::to_string(row.at(panel).get<int>()) + key;
        const double number = row.at(value).get<double>();
        const auto [at, added] = values.emplace(key, number);
        EXPECT_DOUBLE_EQ(at->second, number) << column << " " << key;
      }
    }
    return values;
  }

  // The column names of each table the step drew.
  std::vector<std::vector<std::string>> drawn_columns() {
    std::vector<std::vector<std::string>> tables;
    const std::filesystem::path file =
        out_dir / ("step" + std::to_string(host.step_number()) + ".renders.jsonl");
    for (const json& record : vu::test::read_render_records(file)) {
      if (record.at("action") != "render") continue;
      std::vector<std::string> names;
      for (const json& column : record.at("columns")) names.push_back(column.at("name").get<std::string>());
      tables.push_back(std::move(names));
    }
    return tables;
  }

  void expect_drawn(const std::string& column, const Values& expected) {
    const Values values = drawn_values(column);
    ASSERT_EQ(values.size(), expected.size()) << column;
    for (const auto& [key, number] : expected) {
      ASSERT_EQ(values.count(key), 1u) << column << " " << key;
      EXPECT_NEAR(values.at(key), number, 1e-9) << column << " " << key;
    }
  }
};

TEST_F(SummaryColumnTest, LabelsAndTipsShowTheStatisticInEitherStatementOrder) {
  for (const ColumnCase& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const bool panels : {false, true}) {
      const std::string head = panels ? "proc vumatrix data=s; panelby m; " : "proc vuchart data=s; ";
      for (const bool first : {true, false}) {
        const Order& order = first ? c.first : c.second;
        const std::string& column = first ? c.column_of_first : c.column_of_second;
        const std::string text = compiled_template(head + order.statements + " run;");
        SCOPED_TRACE(order.statements);
        const std::string& named = panels ? order.panels : order.chart;
        EXPECT_NE(text.find(named), std::string::npos) << named << " in " << text;
        expect_drawn(column, panels ? c.statistic->panels : c.statistic->whole);
      }
    }
  }
}

// Every column that the statements beside summarized charts name is in the tables drawn: the
// column of a chart's statistic, or the variable carried as it is.
TEST_F(SummaryColumnTest, ColumnsNamedBesideSummarizedChartsAreInTheTablesDrawn) {
  struct Procedure {
    std::string head;
    std::string category_axis_table;  // the statement of a table along the category axis
  };
  const Procedure procedures[] = {{"proc vuchart data=s; ", "xaxistable"},
                                  {"proc vumatrix data=s; panelby m; ", "colaxistable"}};
  struct Case {
    std::string statements;                                  // AXISTABLE: the procedure's category_axis_table
    std::vector<std::pair<std::string, std::string>> named;  // template text, the column it names
    std::vector<std::string> messages = {};
  };
  const Case cases[] = {
      // clang-format off
      // A label of an earlier chart's response shows that chart's statistic.
      {"vbar r / response=rev; vline r / response=units datalabel=rev;", {{" DataLabel=_Sum1_rev_", "_Sum1_rev_"}}},
      // So does a label of a later chart's response; a variable no chart summarizes is carried.
      {"vbar r / response=rev datalabel=units; vline r / response=units;", {{" DataLabel=_Sum2_units_", "_Sum2_units_"}}},
      {"vbar r / response=rev tip=(units p); vline r / response=units;", {{"_tipvar1_=_Sum2_units_", "_Sum2_units_"}, {"_tipvar2_=  p", "p"}}},
      {"vbar r / response=rev tip=(units m); vline r / response=units;", {{"_tipvar1_=_Sum2_units_", "_Sum2_units_"}, {"_tipvar2_=  m", "m"}}},
      {"vbar r / response=rev; vline r / response=units tip=(rev);", {{"_tipvar1_=_Sum1_rev_", "_Sum1_rev_"}}},
      // Lines at a column that an axis table summarises, and their labels.
      {"vbar r; AXISTABLE units; refline units / label=p;", {{"ReferenceLine Y=units", "units"}, {"CURVELABEL=p", "p"}, {"VALUE=_Sum2_units_", "_Sum2_units_"}}},
      {"vline r / response=rev; dropline x='E' y=100 / label=p;", {{" Label=p", "p"}}},
      {"vline r / response=rev; dropline x=r y=units / label=m;", {{"Y=units", "units"}, {" Label=m", "m"}}},
      // A parametric line's point and slope.
      {"vbar r / response=rev; lineparm x=m y=units slope=1;", {{"LineParm X=m Y=units slope=1", "m"}, {"", "units"}}},
      {"vbar r / response=rev; lineparm x=0 y=0 slope=units;", {{"LineParm X=0 Y=0 slope=units", "units"}}},
      {"vbar r / response=rev; lineparm x=units y=0 slope=rev;", {{"LineParm X=units Y=0 slope=rev", "units"}, {"", "rev"}}},
      {"vbar r / response=rev; AXISTABLE units / colorgroup=p;", {{" colorGroup=p", "p"}, {"VALUE=_Sum2_units_", "_Sum2_units_"}}},
      // Limits of clustered groups have their columns; stacked groups draw none.
      {"vbar r / response=rev group=p groupdisplay=cluster stat=mean limits=both;", {{" ErrorUpper=_ERRORUPPER1_", "_ERRORUPPER1_"}, {" ErrorLower=_ERRORLOWER1_", "_ERRORLOWER1_"}}},
      {"vbar r / response=rev group=p stat=mean limits=both;", {}, {"WARNING: Limits are not drawn for stacked grouped bars; use GROUPDISPLAY=CLUSTER to draw them."}},
      // clang-format on
  };
  for (const Procedure& procedure : procedures) {
    for (const Case& c : cases) {
      std::string statements = c.statements;
      if (const size_t at = statements.find("AXISTABLE"); at != std::string::npos)
        statements.replace(at, 9, procedure.category_axis_table);
      const std::string program = procedure.head + statements + " run;";
      SCOPED_TRACE(program);
      const std::string text = template_told(program, c.messages);
      const std::vector<std::vector<std::string>> tables = drawn_columns();
      ASSERT_FALSE(tables.empty());
      for (const auto& [written, column] : c.named) {
        EXPECT_NE(text.find(written), std::string::npos) << written << " in " << text;
        for (const std::vector<std::string>& names : tables)
          EXPECT_EQ(std::count(names.begin(), names.end(), column), 1)
              << column << " in " << ::testing::PrintToString(names);
      }
      // Stacked bars draw no limits: neither roles nor a legend text that names them.
      if (!c.messages.empty()) {
        EXPECT_EQ(text.find("ErrorUpper="), std::string::npos) << text;
        EXPECT_EQ(text.find("Confidence Limits"), std::string::npos) << text;
      }
    }
  }
}

}  // namespace
}  // namespace runs_test
