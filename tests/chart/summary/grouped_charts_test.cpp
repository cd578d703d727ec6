// Summarized charts with GROUP= through whole VUCHART steps: the summary table that the
// step publishes holds one row per category and group value, checked against statistics
// computed here from the rows of the data set.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "emulator/core/all_services.h"
#include "emulator/core/program.h"
#include "tests/chart/driver/driver_fixture.h"
#include "tests/support/host_session.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace chart_test {
namespace {

using Json = nlohmann::json;
using Key = std::pair<std::string, std::string>;  // category value, group value

struct Row {
  std::string category;
  std::string group;
  double response;
};

// Three categories, two groups, responses of both signs; category B has no row of group y.
std::vector<Row> test_rows() {
  std::vector<Row> rows;
  for (int i = 0; i < 30; ++i) {
    const std::string category(1, "ABC"[i % 3]);
    const std::string group = (category == "B" || (i * 7) % 4 < 2) ? "x" : "y";
    rows.push_back({category, group, static_cast<double>((i * 13) % 17) - 4.5});
  }
  return rows;
}

std::string csv_of(const std::vector<Row>& rows) {
  std::string text = "c,g,r\n";
  for (const Row& row : rows) {
    char number[32];
    std::snprintf(number, sizeof number, "%g", row.response);
    text += row.category + "," + row.group + "," + number + "\n";
  }
  return text;
}

struct Cell {
  double sum = 0;
  int count = 0;
};
std::map<Key, Cell> cells_of(const std::vector<Row>& rows) {
  std::map<Key, Cell> cells;
  for (const Row& row : rows) {
    Cell& cell = cells[{row.category, row.group}];
    cell.sum += row.response;
    ++cell.count;
  }
  return cells;
}

class GroupedChartTest : public LibraryTest {
 protected:
  GroupedChartTest() {
    emu::install_all_services(host_);
    rows_ = test_rows();
    write_file("d.csv", csv_of(rows_));
  }

  // Runs one step that must end done; gives its "Summary" table.
  Json summary_of(const std::string& program) {
    host_.messages().clear();
    std::filesystem::remove_all(dir / "out");
    std::filesystem::create_directories(dir / "out");
    const std::vector<emu::StepOutcome> outcomes =
        vutest::run_program(host_, {VU_TEST_MODULE_DIR, dir.string(), (dir / "out").string(), 0}, program);
    EXPECT_EQ(outcomes.size(), 1u);
    if (outcomes.empty()) return Json();
    EXPECT_EQ(outcomes[0].return_code, 0) << program;
    for (const std::string& problem : outcomes[0].problems) ADD_FAILURE() << problem;
    // The host numbers its steps on: the folder holds this step's records only.
    for (const auto& entry : std::filesystem::directory_iterator(dir / "out")) {
      if (!entry.path().string().ends_with(".renders.jsonl")) continue;
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) {
        Json record = Json::parse(line);
        if (record.at("output") == "Summary") return record;
      }
    }
    ADD_FAILURE() << "no summary table: " << program;
    return Json();
  }

  static size_t column(const Json& table, const std::string& name) {
    const Json& columns = table.at("columns");
    for (size_t c = 0; c < columns.size(); ++c)
      if (columns[c].at("name") == name) return c;
    ADD_FAILURE() << "no column " << name;
    return 0;
  }
  static bool has_column(const Json& table, const std::string& name) {
    for (const Json& c : table.at("columns"))
      if (c.at("name") == name) return true;
    return false;
  }
  // The table's rows by (category, group), in table order, with the value of `name`.
  static std::vector<std::pair<Key, double>> values_of(const Json& table, const std::string& name) {
    std::vector<std::pair<Key, double>> values;
    const size_t c = column(table, "c"), g = column(table, "g"), v = column(table, name);
    for (const Json& row : table.at("rows"))
      values.push_back(
          {{row.at(c).get<std::string>(), row.at(g).get<std::string>()}, row.at(v).get<double>()});
    return values;
  }

  emu::Host host_;
  std::vector<Row> rows_;
};

TEST_F(GroupedChartTest, EverySummarizedChartSummarizesPerCategoryAndGroup) {
  struct Case {
    const char* statement;
    const char* column;
    double (*expected)(const Cell&);
  };
  auto sum = [](const Cell& cell) { return cell.sum; };
  auto mean = [](const Cell& cell) { return cell.sum / cell.count; };
  auto count = [](const Cell& cell) { return static_cast<double>(cell.count); };
  const Case cases[] = {
      {"vbar c / response=r group=g", "_Sum1_r_", sum},
      {"hbar c / response=r group=g stat=mean", "_Mean1_r_", mean},
      {"vline c / response=r group=g stat=mean", "_Mean1_r_", mean},
      {"hline c / response=r group=g", "_Sum1_r_", sum},
      {"dot c / response=r group=g stat=mean", "_Mean1_r_", mean},
      {"vbar c / group=g", "_FREQUENCY_", count},
  };
  const std::map<Key, Cell> cells = cells_of(rows_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    const Json table = summary_of(std::string("proc vuchart data=d; ") + c.statement + "; run;");
    if (table.is_null()) continue;
    const auto values = values_of(table, c.column);
    ASSERT_EQ(values.size(), cells.size()) << "one row per category and group value that occur";
    auto expected = cells.begin();
    for (const auto& [key, value] : values) {
      EXPECT_EQ(key, expected->first) << "rows in category, then group order";
      EXPECT_NEAR(value, c.expected(expected->second), 1e-9) << key.first << "/" << key.second;
      ++expected;
    }
    EXPECT_TRUE(module_messages(host_).empty());
  }
}

TEST_F(GroupedChartTest, LimitsOfStackedGroupedBarsAreNotComputed) {
  const Json stacked =
      summary_of("proc vuchart data=d; vbar c / response=r group=g stat=mean limits=both; run;");
  ASSERT_FALSE(stacked.is_null());
  EXPECT_EQ(module_messages(host_), std::vector<std::string>{id(msg::chart::limits_on_stacked_bars)});
  EXPECT_FALSE(has_column(stacked, "_ERRORUPPER1_"));
  EXPECT_FALSE(has_column(stacked, "_ERRORLOWER1_"));
  EXPECT_EQ(values_of(stacked, "_Mean1_r_").size(), cells_of(rows_).size());

  // Without a group the same chart has its limits.
  const Json plain = summary_of("proc vuchart data=d; vbar c / response=r stat=mean limits=both; run;");
  ASSERT_FALSE(plain.is_null());
  EXPECT_TRUE(module_messages(host_).empty());
  EXPECT_TRUE(has_column(plain, "_ERRORUPPER1_"));
  EXPECT_TRUE(has_column(plain, "_ERRORLOWER1_"));
}

// PCTLEVEL=GROUP: each share is taken of its category's total over the group values.
TEST_F(GroupedChartTest, PercentOfEachCategoryOverItsGroups) {
  const std::map<Key, Cell> cells = cells_of(rows_);
  std::map<std::string, double> count_totals, sum_totals;
  for (const auto& [key, cell] : cells) {
    count_totals[key.first] += cell.count;
    sum_totals[key.first] += std::fabs(cell.sum);
  }
  struct Case {
    const char* statement;
    const char* column;
    bool counts;
  };
  const Case cases[] = {
      {"vbar c / group=g stat=pct", "_PERCENT_", true},
      {"hbar c / response=r group=g stat=pct", "_Percent1_r_", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    const Json table =
        summary_of(std::string("proc vuchart data=d pctlevel=group; ") + c.statement + "; run;");
    if (table.is_null()) continue;
    const auto values = values_of(table, c.column);
    ASSERT_EQ(values.size(), cells.size());
    std::map<std::string, double> shares;
    for (const auto& [key, value] : values) {
      const Cell& cell = cells.at(key);
      const double expected =
          c.counts ? cell.count / count_totals.at(key.first) : cell.sum / sum_totals.at(key.first);
      EXPECT_NEAR(value, expected, 1e-9) << key.first << "/" << key.second;
      shares[key.first] += std::fabs(value);
    }
    for (const auto& [category, share] : shares) EXPECT_NEAR(share, 1.0, 1e-9) << category;
    EXPECT_TRUE(module_messages(host_).empty());
  }
}

// Responses near the end of the double range: the mean of three values of 1e308 is drawn
// although their sum is not; the sum is missing with a note naming its category; the shares
// of a total beyond the range are taken all the same.
TEST_F(GroupedChartTest, StatisticsNearTheEndOfTheDoubleRange) {
  write_file("big.csv", "c,g,r\nA,x,1e308\nA,x,1e308\nA,x,1e308\nB,x,1\nB,y,1e308\nC,y,1e308\n");
  struct Case {
    const char* statement;
    const char* column;
    std::vector<double> expected;  // per row of the table; NaN: missing
    std::vector<std::string> notes;
  };
  const std::string note_a = "NOTE: Summary engine: the sum of r for c=A";
  const std::string beyond = " is beyond the range of numbers; it is missing.";
  const Case cases[] = {
      {"vbar c / response=r group=g stat=mean", "_Mean1_r_", {1e308, 1, 1e308, 1e308}, {}},
      {"vbar c / response=r group=g", "_Sum1_r_", {NAN, 1, 1e308, 1e308}, {note_a + ", g=x" + beyond}},
      // B and C share a total of 2e308 (A's sum has no value).
      {"vbar c / response=r stat=percent", "_Percent1_r_", {NAN, 0.5, 0.5}, {note_a + beyond}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    const Json table = summary_of(std::string("proc vuchart data=big; ") + c.statement + "; run;");
    std::vector<std::string> notes;
    for (const emu::MessageRecord& record : host_.messages())
      if (record.set == 970) notes.push_back(record.text);
    EXPECT_EQ(notes, c.notes);
    EXPECT_EQ(module_messages(host_), std::vector<std::string>{});
    ASSERT_TRUE(table.is_object());
    const size_t v = column(table, c.column);
    ASSERT_EQ(table.at("rows").size(), c.expected.size());
    for (size_t r = 0; r < c.expected.size(); ++r) {
      const Json& cell = table.at("rows")[r].at(v);
      if (std::isnan(c.expected[r])) {
        EXPECT_TRUE(cell.is_null()) << r << " " << cell;
      } else {
        ASSERT_TRUE(cell.is_number()) << r;
        EXPECT_NEAR(cell.get<double>(), c.expected[r], 1e-12 * c.expected[r]) << r;
      }
    }
  }
}

}  // namespace
}  // namespace chart_test
