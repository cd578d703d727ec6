// Whole VUMATRIX steps whose plots the renderer computes: every panel cell is rendered once,
// read back into a table of its own, and the graph drawn from those tables per BY group.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/matrix/driver/step_fixture.h"
#include "tests/support/expected_box.h"
#include "tests/support/render_records.h"

namespace matrix_test {
namespace {

using Json = nlohmann::json;

class ComputedRunTest : public MatrixStepTest {};

// The index of the first column whose name begins and ends so.
size_t column_of(const Json& record, const std::string& begins, const std::string& ends) {
  const Json& columns = record.at("columns");
  for (size_t c = 0; c < columns.size(); ++c) {
    const std::string name = columns[c].at("name");
    if (name.starts_with(begins) && name.ends_with(ends) && name.size() > begins.size() + ends.size())
      return c;
  }
  ADD_FAILURE() << "no column " << begins << "..." << ends << " in " << record.at("columns").dump();
  return 0;
}

size_t column_named(const Json& record, const std::string& name) {
  const Json& columns = record.at("columns");
  for (size_t c = 0; c < columns.size(); ++c)
    if (columns[c].at("name") == name) return c;
  ADD_FAILURE() << "no column " << name;
  return 0;
}

std::vector<double> numbers(const Json& record, size_t column) {
  std::vector<double> out;
  for (const Json& row : record.at("rows"))
    if (row.at(column).is_number()) out.push_back(row.at(column).get<double>());
  return out;
}

double total(const std::vector<double>& values) { return std::accumulate(values.begin(), values.end(), 0.0); }

TEST_F(ComputedRunTest, ByGroupsAndPanelsShareOneSetOfHistogramBins) {
  // BY group 1: panel a holds 0..4, panel b 10..19; BY group 2: panel a 40..42, panel b
  // 45..49. Every cell of both groups is binned alike, over the whole range 0 to 49.
  std::string csv = "g,p,x\n";
  struct Cell {
    int group;
    const char* panel;
    int from, to;
  };
  const Cell cells[] = {{1, "a", 0, 4}, {1, "b", 10, 19}, {2, "a", 40, 42}, {2, "b", 45, 49}};
  for (const Cell& cell : cells)
    for (int x = cell.from; x <= cell.to; ++x)
      csv += std::to_string(cell.group) + "," + cell.panel + "," + std::to_string(x) + "\n";
  write_file("h.csv", csv);
  const emu::StepOutcome outcome = run("proc vumatrix data=h; by g; panelby p; histogram x; run;");
  EXPECT_EQ(outcome.return_code, 0);
  EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
  EXPECT_EQ(module_messages(), Messages{});

  // The cells as read back, group after group, panel after panel.
  const std::vector<Json> tables = records("publish", "Base.Document.Table");
  ASSERT_EQ(tables.size(), 4u);
  const size_t mid = column_of(tables[0], "BIN_", "__X");
  const std::vector<double> bins = numbers(tables[0], mid);
  ASSERT_GE(bins.size(), 2u);
  const double width = bins[1] - bins[0];
  EXPECT_LE(bins.front() - width / 2, 0);
  EXPECT_GE(bins.back() + width / 2, 49);
  for (size_t t = 0; t < tables.size(); ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(numbers(tables[t], column_of(tables[t], "BIN_", "__X")), bins);
    // Each cell counts its own values only.
    EXPECT_EQ(total(numbers(tables[t], column_of(tables[t], "BIN_", "__COUNT"))),
              cells[t].to - cells[t].from + 1);
    const size_t panel = column_named(tables[t], "p");
    for (const Json& row : tables[t].at("rows")) EXPECT_EQ(row.at(panel), cells[t].panel);
  }

  // The cells rendered for the read-back get the same bins: one set of dynamic values.
  std::set<std::string> bin_values;
  for (const Json& cell : records("publish", "vumatrix"))
    if (!cell.at("dynamic").empty()) bin_values.insert(cell.at("dynamic").dump());
  ASSERT_EQ(bin_values.size(), 1u);
  const Json dynamic = Json::parse(*bin_values.begin());
  ASSERT_EQ(dynamic.size(), 3u);
  EXPECT_EQ(dynamic[0].at("name"), "_nbins_");
  EXPECT_EQ(dynamic[1].at("name"), "_binstart_");
  EXPECT_EQ(dynamic[1].at("value").get<double>(), bins.front());
  EXPECT_EQ(dynamic[2].at("name"), "_binwidth_");
  EXPECT_EQ(dynamic[2].at("value").get<double>(), width);
  EXPECT_EQ(dynamic[0].at("value").get<double>(), static_cast<double>(bins.size()));

  // One drawing per BY group, of its two cells.
  const std::vector<Json> renders = records("render", "vumatrix");
  ASSERT_EQ(renders.size(), 2u);
  for (size_t g = 0; g < 2; ++g) {
    SCOPED_TRACE(g);
    const size_t panel = column_named(renders[g], "p");
    std::set<std::string> panels;
    for (const Json& row : renders[g].at("rows")) panels.insert(row.at(panel).get<std::string>());
    EXPECT_EQ(panels, (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(total(numbers(renders[g], column_of(renders[g], "BIN_", "__COUNT"))),
              (cells[2 * g].to - cells[2 * g].from + 1) + (cells[2 * g + 1].to - cells[2 * g + 1].from + 1));
  }
}

// Boxes of a grouped box plot, per panel cell: the renderer gives every category and group a
// box of its own with the group in a "_GP" column, and the read-back keeps them apart.
TEST_F(ComputedRunTest, AGroupedBoxPlotReadsBackOneBoxPerCategoryAndGroupInEveryCell) {
  using Key = std::tuple<std::string, std::string, double>;  // cell, category, group
  std::map<Key, std::vector<double>> values;
  std::string csv = "p,c,g,y\n";
  for (const char* panel : {"A", "B"})
    for (const char* category : {"lo", "hi"})
      for (int group : {1, 2})
        for (int k = 0; k < 10 - group; ++k) {
          // Nine values in a box of group 1, eight in one of group 2 (whose quartiles fall
          // between two values); one far value in cell A, category hi, group 2.
          const double y =
              (k == 7 && std::string(panel) == "A" && std::string(category) == "hi" && group == 2)
                  ? 100
                  : (k * 7 + group * 3 + (panel[0] - 'A') * 5) % 11 + (category[0] == 'h' ? 20 : 0);
          values[{panel, category, group}].push_back(y);
          csv += std::string(panel) + "," + category + "," + std::to_string(group) + "," + std::to_string(y) +
                 "\n";
        }
  write_file("b.csv", csv);
  const emu::StepOutcome outcome = run("proc vumatrix data=b; panelby p; vbox y / category=c group=g; run;");
  EXPECT_EQ(outcome.return_code, 0);
  EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
  EXPECT_EQ(module_messages(), Messages{});

  std::map<Key, vutest::ExpectedBox> read;
  const std::vector<Json> tables = records("publish", "Base.Document.Table");
  ASSERT_EQ(tables.size(), 2u);
  for (const Json& table : tables) {
    const size_t panel = column_named(table, "p");
    const size_t statistic = column_named(table, "BOX_VBOX_ST");
    const size_t category = column_named(table, "BOX_VBOX__X");
    const size_t group = column_named(table, "BOX_VBOX_GP");
    const size_t value = column_named(table, "BOX_VBOX__Y");
    for (const Json& row : table.at("rows")) {
      if (!row.at(value).is_number()) continue;
      vutest::ExpectedBox& box = read[{row.at(panel), row.at(category), row.at(group).get<double>()}];
      const std::string label = row.at(statistic);
      if (label == "OUTLIER") {
        box.outliers.push_back(row.at(value).get<double>());
      } else {
        EXPECT_EQ(box.statistics.count(label), 0u) << label << " twice in one box";
        box.statistics[label] = row.at(value).get<double>();
      }
    }
  }
  ASSERT_EQ(read.size(), values.size());
  for (const auto& [key, box_values] : values) {
    SCOPED_TRACE(std::get<0>(key) + " " + std::get<1>(key) + " " + std::to_string(std::get<2>(key)));
    const vutest::ExpectedBox expected = vutest::expected_box(box_values);
    ASSERT_EQ(read.count(key), 1u);
    const vutest::ExpectedBox& got = read.at(key);
    ASSERT_EQ(got.statistics.size(), expected.statistics.size());
    for (const auto& [label, v] : expected.statistics)
      EXPECT_NEAR(got.statistics.at(label), v, 1e-9) << label;
    EXPECT_EQ(got.outliers, expected.outliers);
  }
  EXPECT_EQ(read.at({"A", "hi", 2}).outliers, std::vector<double>{100});
}

// A histogram that keeps its own bin count still shares its bins across BY groups and cells:
// the start and width its count calls for over the whole range, so no cell loses a value.
struct BinCountCase {
  const char* name;
  const char* statements;
  double bins;
};

class SharedBinCountTest : public ComputedRunTest, public ::testing::WithParamInterface<BinCountCase> {};

TEST_P(SharedBinCountTest, EveryCellCountsAllItsValues) {
  const BinCountCase& c = GetParam();
  // Three islands of depths, the BY group splitting the years: each cell its own span.
  std::string csv = "year,island,depth\n";
  struct Cell {
    int year;
    const char* island;
    double from, step;
    int n;
  };
  const Cell cells[] = {{1, "Biscoe", 13.1, 0.3, 12},
                        {1, "Dream", 17.0, 0.25, 9},
                        {2, "Biscoe", 14.0, 0.2, 7},
                        {2, "Torgersen", 19.5, 0.1, 20}};
  for (const Cell& cell : cells)
    for (int i = 0; i < cell.n; ++i)
      csv += std::to_string(cell.year) + "," + cell.island + "," + std::to_string(cell.from + i * cell.step) +
             "\n";
  write_file("penguins.csv", csv);
  const emu::StepOutcome outcome =
      run(std::string("proc vumatrix data=penguins; by year; panelby island; ") + c.statements + " run;");
  EXPECT_EQ(outcome.return_code, 0);
  for (const std::string& problem : outcome.problems) ADD_FAILURE() << problem;
  EXPECT_EQ(module_messages(), Messages{});
  for (const emu::MessageRecord& record : host.messages())
    EXPECT_FALSE(record.set == 970 && record.number == 4) << record.text;

  std::set<std::string> bin_values;
  for (const Json& cell : records("publish", "vumatrix"))
    if (!cell.at("dynamic").empty()) bin_values.insert(cell.at("dynamic").dump());
  ASSERT_EQ(bin_values.size(), 1u);
  const Json dynamic = Json::parse(*bin_values.begin());
  // The histogram's own count with the start and width it calls for over all depths, 13.1 to
  // 21.4, from half a width above the smallest: the whole layout is shared, the count as given.
  ASSERT_EQ(dynamic.size(), 3u);
  const double width = (21.4 - 13.1) / c.bins;
  EXPECT_EQ(dynamic[0].at("name"), "_nbins_");
  EXPECT_EQ(dynamic[0].at("value").get<double>(), c.bins);
  EXPECT_EQ(dynamic[1].at("name"), "_binstart_");
  EXPECT_DOUBLE_EQ(dynamic[1].at("value").get<double>(), 13.1 + width / 2);
  EXPECT_EQ(dynamic[2].at("name"), "_binwidth_");
  EXPECT_DOUBLE_EQ(dynamic[2].at("value").get<double>(), width);

  const std::vector<Json> tables = records("publish", "Base.Document.Table");
  ASSERT_EQ(tables.size(), std::size(cells));
  for (size_t t = 0; t < tables.size(); ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(numbers(tables[t], column_of(tables[t], "BIN_", "__X")).size(), static_cast<size_t>(c.bins));
    EXPECT_EQ(total(numbers(tables[t], column_of(tables[t], "BIN_", "__COUNT"))), cells[t].n);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Counts, SharedBinCountTest,
    ::testing::Values(BinCountCase{"TwoBins", "histogram depth / nbins=2;", 2},
                      BinCountCase{"TenBins", "histogram depth / nbins=10;", 10},
                      BinCountCase{"ManyBins", "histogram depth / nbins=60;", 60},
                      // The density's own bins follow the histogram's count.
                      BinCountCase{"WithDensity", "histogram depth / nbins=3; density depth;", 3}),
    [](const ::testing::TestParamInfo<BinCountCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace matrix_test

namespace matrix_test {
namespace {

// Histograms of a step keep their own bin options; what they leave out comes from bins laid
// out for all of them, so each one counts every value of every cell.
class OwnBinOptionsTest : public ComputedRunTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OwnBinOptionsTest, EveryHistogramCountsEveryValueOfEveryCell) {
  // Winds from 13 to 30 and lowest temperatures from -4 to 9, in two stations.
  std::string csv = "station,wind,temp_min\n";
  for (int day = 0; day < 18; ++day)
    csv += std::string(day % 2 == 0 ? "north" : "south") + "," + std::to_string(13 + day) + "," +
           std::to_string(day * 13 / 17 - 4) + "\n";
  write_file("weather.csv", csv);
  const std::string program =
      std::string("proc vumatrix data=weather; panelby station; ") + GetParam() + " run;";
  SCOPED_TRACE(program);
  const emu::StepOutcome outcome = run(program);
  EXPECT_EQ(outcome.return_code, 0);
  for (const std::string& problem : outcome.problems) ADD_FAILURE() << problem;
  EXPECT_EQ(module_messages(), Messages{});

  const std::vector<Json> tables = records("publish", "Base.Document.Table");
  ASSERT_EQ(tables.size(), 2u);
  for (const Json& table : tables) {
    int histograms = 0;
    const Json& columns = table.at("columns");
    for (size_t c = 0; c < columns.size(); ++c) {
      const std::string name = columns[c].at("name");
      if (!name.starts_with("BIN_") || !name.ends_with("__COUNT")) continue;
      ++histograms;
      EXPECT_EQ(total(numbers(table, c)), 9) << name;
    }
    EXPECT_EQ(histograms, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Options, OwnBinOptionsTest,
    ::testing::Values("histogram wind / binstart=12.5; histogram temp_min / nbins=2;",
                      "histogram wind / binstart=-5; histogram temp_min;",
                      "histogram wind / binwidth=1; histogram temp_min;",
                      "histogram wind / nbins=5 binwidth=8; histogram temp_min / nbins=2;",
                      "histogram wind; histogram temp_min / nbins=2 binstart=-6;"));

}  // namespace
}  // namespace matrix_test
