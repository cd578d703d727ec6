// The step on the example data set examples/heights.csv, as the driver would call it for
// "vbar team / response=height stat=mean limits=both" and for
// "hbar team / group=sex stat=pct groupdisplay=cluster" under PCTLEVEL=GROUP. The expected
// statistics are computed here from the CSV text itself.
#include <boost/math/distributions/students_t.hpp>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "emulator/dataservices/data_services.h"
#include "tests/chart/summary/summary_fixture.h"

namespace summarytest {
namespace {

// One data line of the CSV, with its fields in the column order that read_heights() expects: team,
// sex, height.
struct HeightRow {
  std::string team, sex;
  double height;
};

// Splits each line at bare commas, so a quoted value that holds a comma would be cut in two. A
// file that does not open gives an empty vector instead of an error, and a third field that is not
// a number makes std::stod throw.
std::vector<HeightRow> read_heights() {
  std::ifstream in(std::string(VU_TEST_SOURCE_DIR) + "/examples/heights.csv");
  std::vector<HeightRow> rows;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    HeightRow row;
    std::string height;
    std::getline(fields, row.team, ',');
    std::getline(fields, row.sex, ',');
    std::getline(fields, height, ',');
    row.height = std::stod(height);
    rows.push_back(row);
  }
  return rows;
}

// Teams in order of first appearance (the DATA category order).
std::vector<std::string> teams_of(const std::vector<HeightRow>& rows) {
  std::vector<std::string> teams;
  // The linear search keeps file order. A sorted set would lose it, and row k of the table would
  // no longer belong to team k.
  for (const HeightRow& r : rows)
    if (std::find(teams.begin(), teams.end(), r.team) == teams.end()) teams.push_back(r.team);
  return teams;
}

class ExampleDataTest : public SummaryTest {
 protected:
  // Returns void because ASSERT_NE needs that. A failed open leaves this helper before the record
  // gets its input and category.
  void open_example() {
    std::string error;
    input_ = emu::open_data_set_in(host(), std::string(VU_TEST_SOURCE_DIR) + "/examples", "heights", &error);
    ASSERT_NE(input_, nullptr) << error;
    state_.input_data = input_;
    state_.category_var = static_cast<uint32_t>(var("Team"));
  }
};

TEST_F(ExampleDataTest, VerticalBarsOfMeansWithConfidenceLimits) {
  const std::vector<HeightRow> rows = read_heights();
  // With no rows the loop over the teams would check nothing.
  ASSERT_FALSE(rows.empty());
  open_example();
  // Sides 1 asks for both limits and limit statistic 1 for confidence limits, here at alpha 0.05.
  plot("Height", kStatMean, kSummaryBar, 1, 1, 1, 0.05);
  ASSERT_TRUE(run().ok());
  std::vector<PublishedTable> t = tables();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].names,
            (std::vector<std::string>{"Team", "_Mean1_Height_", "_ERRORUPPER1_", "_ERRORLOWER1_"}));
  const std::vector<std::string> teams = teams_of(rows);
  ASSERT_EQ(t[0].rows.size(), teams.size());
  // Both start far outside the data, so the first team replaces them.
  double low = 1e300, high = -1e300;
  for (size_t k = 0; k < teams.size(); ++k) {
    SCOPED_TRACE(teams[k]);
    std::vector<double> values;
    for (const HeightRow& r : rows)
      if (r.team == teams[k]) values.push_back(r.height);
    const double n = static_cast<double>(values.size());
    double mean = 0, ss = 0;
    for (double v : values) mean += v / n;
    for (double v : values) ss += (v - mean) * (v - mean);
    // Half width is the t quantile at 1 - 0.05/2 with n - 1 degrees of freedom, times the standard
    // error. Heights 2, 4, 6 give 4.303 x 1.155 = 4.968. Each team needs at least two rows, or
    // there are no degrees of freedom.
    const double half =
        boost::math::quantile(boost::math::students_t(n - 1), 0.975) * std::sqrt(ss / (n - 1) / n);
    EXPECT_EQ(t[0].text(k, "Team"), teams[k]);
    EXPECT_NEAR(t[0].number(k, "_Mean1_Height_"), mean, 1e-9);
    EXPECT_NEAR(t[0].number(k, "_ERRORUPPER1_"), mean + half, 1e-9);
    EXPECT_NEAR(t[0].number(k, "_ERRORLOWER1_"), mean - half, 1e-9);
    low = std::min(low, mean - half);
    high = std::max(high, mean + half);
  }
  // The axis range must take in the limits, not just the means.
  EXPECT_NEAR(extents_.y_min, low, 1e-9);
  EXPECT_NEAR(extents_.y_max, high, 1e-9);
}

TEST_F(ExampleDataTest, HorizontalBarsOfPercentagesWithinEachTeam) {
  const std::vector<HeightRow> rows = read_heights();
  open_example();
  state_.group_var = static_cast<uint32_t>(var("Sex"));
  state_.group_display = 2;
  // Level 4 takes each share of its own team's total. The default of the whole graph would give
  // smaller shares once there are several teams.
  state_.pct_level = 4;
  plot("", kStatPercent);
  ASSERT_TRUE(run().ok());
  std::vector<PublishedTable> t = tables();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].names, (std::vector<std::string>{"Team", "Sex", "_PERCENT_", "_FREQUENCY_"}));
  // Rows: teams in data order, within a team the sexes in sorted order.
  size_t k = 0;
  for (const std::string& team : teams_of(rows)) {
    // Iterates in sorted order and holds just the sexes that occur in the team, so an absent pair
    // expects no row.
    std::map<std::string, double> counts;
    double total = 0;
    for (const HeightRow& r : rows)
      if (r.team == team) {
        counts[r.sex] += 1;
        total += 1;
      }
    for (const auto& [sex, count] : counts) {
      SCOPED_TRACE(team + " " + sex);
      // Stops before a read past the last row if the table is too short.
      ASSERT_LT(k, t[0].rows.size());
      EXPECT_EQ(t[0].text(k, "Team"), team);
      EXPECT_EQ(t[0].text(k, "Sex"), sex);
      EXPECT_DOUBLE_EQ(t[0].number(k, "_FREQUENCY_"), count);
      // Shares are fractions: 3 rows of 4 give 0.75, not 75.
      EXPECT_DOUBLE_EQ(t[0].number(k, "_PERCENT_"), count / total);
      ++k;
    }
  }
  // Catches surplus rows, which the loop itself would not notice.
  EXPECT_EQ(k, t[0].rows.size());
  EXPECT_EQ(state_.pct_decimals, 1);
}

}  // namespace
}  // namespace summarytest
