// Panels ordered by a statistic of their cells, in whole VUMATRIX steps whose plots the
// renderer computes: cells whose statistics tie stay cells of their own, in the read-back
// and in the drawing, with and without BY groups.
#include <nlohmann/json.hpp>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "tests/matrix/driver/step_fixture.h"
#include "tests/support/render_records.h"

namespace matrix_test {
namespace {

using Json = nlohmann::json;

// Symbols A to D have the same eight prices in different orders (the same count, mean and
// median); E has twelve higher ones. Each BY group has all five.
std::string stock_rows(bool by) {
  std::string csv = by ? "year,symbol,day,price\n" : "symbol,day,price\n";
  const char* symbols[] = {"A", "B", "C", "D"};
  for (int year = 1; year <= (by ? 2 : 1); ++year) {
    const std::string lead = by ? std::to_string(year) + "," : "";
    for (int s = 0; s < 4; ++s)
      for (int day = 1; day <= 8; ++day)
        csv += lead + symbols[s] + "," + std::to_string(day) + "," + std::to_string((day * 3 + s) % 8 + 10) +
               "\n";
    for (int day = 1; day <= 12; ++day)
      csv += lead + "E," + std::to_string(day) + "," + std::to_string(30 + day % 5) + "\n";
  }
  return csv;
}

struct OrderCase {
  const char* sort;
  const char* plot;
};

class PanelOrderTest : public MatrixStepTest, public ::testing::WithParamInterface<OrderCase> {
 protected:
  // The symbols of a record's rows, each once.
  static std::set<std::string> symbols(const Json& record) {
    const Json& columns = record.at("columns");
    size_t column = columns.size();
    for (size_t c = 0; c < columns.size(); ++c)
      if (columns[c].at("name") == "symbol") column = c;
    std::set<std::string> out;
    if (column == columns.size()) {
      ADD_FAILURE() << "no symbol column";
      return out;
    }
    for (const Json& row : record.at("rows"))
      if (row.at(column).is_string()) out.insert(row.at(column).get<std::string>());
    return out;
  }

  void expect_every_cell(bool by) {
    const OrderCase& c = GetParam();
    write_file("stocks.csv", stock_rows(by));
    const std::string program = std::string("proc vumatrix data=stocks; ") + (by ? "by year; " : "") +
                                "panelby symbol / sort=" + c.sort + "; " + c.plot + " run;";
    SCOPED_TRACE(program);
    const emu::StepOutcome outcome = run(program);
    EXPECT_EQ(outcome.return_code, 0);
    for (const std::string& problem : outcome.problems) ADD_FAILURE() << problem;
    EXPECT_EQ(module_messages(), Messages{});
    const std::set<std::string> all{"A", "B", "C", "D", "E"};
    const size_t groups = by ? 2 : 1;

    // One read-back table per cell, each of one symbol.
    const std::vector<Json> tables = records("publish", "Base.Document.Table");
    ASSERT_EQ(tables.size(), all.size() * groups);
    for (size_t g = 0; g < groups; ++g) {
      std::set<std::string> seen;
      for (size_t t = g * all.size(); t < (g + 1) * all.size(); ++t) {
        const std::set<std::string> cell = symbols(tables[t]);
        ASSERT_EQ(cell.size(), 1u) << t;
        seen.insert(*cell.begin());
      }
      EXPECT_EQ(seen, all);
    }
    // Each drawing holds every panel.
    const std::vector<Json> renders = records("render", "vumatrix");
    ASSERT_EQ(renders.size(), groups);
    for (const Json& render : renders) EXPECT_EQ(symbols(render), all);
  }
};

TEST_P(PanelOrderTest, TiedCellsStayApart) { expect_every_cell(false); }

TEST_P(PanelOrderTest, TiedCellsStayApartInEveryByGroup) { expect_every_cell(true); }

INSTANTIATE_TEST_SUITE_P(
    Orders, PanelOrderTest,
    ::testing::Values(OrderCase{"ascfreq", "histogram price;"}, OrderCase{"descfreq", "histogram price;"},
                      OrderCase{"ascmean", "histogram price;"}, OrderCase{"descmean", "histogram price;"},
                      OrderCase{"ascmedian", "histogram price;"}, OrderCase{"descmedian", "histogram price;"},
                      OrderCase{"descfreq", "density price;"}, OrderCase{"descfreq", "vbox price;"},
                      OrderCase{"descmean", "reg x=day y=price;"},
                      OrderCase{"descmean", "loess x=day y=price;"},
                      OrderCase{"descmean", "pbspline x=day y=price;"},
                      OrderCase{"descmedian", "scatter x=day y=price; ellipse x=day y=price;"}),
    [](const ::testing::TestParamInfo<OrderCase>& info) {
      std::string name = std::string(info.param.sort) + "_" + info.param.plot;
      std::string out;
      for (char ch : name)
        if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_') out += ch;
      return out;
    });

}  // namespace
}  // namespace matrix_test
