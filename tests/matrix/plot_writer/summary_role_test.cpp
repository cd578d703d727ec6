// The panel procedure's summary role writer: the column it names, the role by the caller's
// keyword, the ordering column and the message for a character response.
#include <string>

#include "matrix/role_writer.h"
#include "template/plot/plot_codes.h"
#include "tests/matrix/plot_writer/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

class MatrixSummaryRoleTest : public MatrixPlotWriterTest {
 protected:
  int32_t summary(int32_t response, std::string_view keyword, int32_t stat, int32_t ordinal) {
    TemplateOut out(text_);
    return matrix_write_summary_role(out, response, state_, keyword, stat, ordinal).code();
  }
  std::string last_column() { return std::string(host::atom_text(state_.summary_column_name)); }
};

TEST_F(MatrixSummaryRoleTest, ColumnAndRoleByKeyword) {
  struct Case {
    const char* keyword;
    int32_t response, stat, ordinal;
    const char* written;
  };
  const Case cases[] = {
      {"DOT", kSales, kStatMean, 2, " X=_Mean2_Sales_"},
      {"HLIMIT", kCost, kStatSum, 1, " X=_Sum1_Cost_"},
      {"VBAR", kCost, kStatPercent, 3, " Y=_Percent3_Cost_"},
      {"HLINE", kCost, kStatMedian, 4, " Y=_Median4_Cost_"},
      {"VLINE", kCost, kStatFrequency, 5, " Y=_Frequency5_Cost_"},
      {"VBAR", kCost, 0, 6, " Y=_Sum6_Cost_"},
      {"VBAR", kCost, kColorStatMean, 7, " Y=_Mean7_Cost_"},
      // The response name is cut to 27 characters less the statistic word.
      {"VBAR", kLongName, kStatSum, 1, " Y=_Sum1_A_response_name_of_thirt_"},
      {"VBAR", kLongName, kStatFrequency, 1, " Y=_Frequency1_A_response_name_of_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    text_.clear();
    EXPECT_EQ(summary(c.response, c.keyword, c.stat, c.ordinal), 0);
    EXPECT_EQ(text_, c.written);
  }
  EXPECT_TRUE(message_ids().empty());
}

TEST_F(MatrixSummaryRoleTest, AxisTableColumnLeavesTheAxesAndOrderAlone) {
  state_.category_order = kOrderResponseAscending;
  EXPECT_EQ(summary(kDay, "COLAXISTABLE", kStatSum, 1), 0);
  EXPECT_EQ(take(), " VALUE=_Sum1_Day_");
  EXPECT_EQ(state_.axis_kind_x, 0u);
  EXPECT_EQ(state_.axis_kind_y, 0u);
  EXPECT_EQ(state_.order_column, nullptr);
  EXPECT_EQ(state_.summary_column_name, nullptr);
  EXPECT_EQ(summary(kCost, "ROWAXISTABLE", kStatMean, 2), 0);
  EXPECT_EQ(take(), " VALUE=_Mean2_Cost_");
}

TEST_F(MatrixSummaryRoleTest, FirstSummarizedPlotFixesTheOrderingColumn) {
  state_.category_order = kOrderResponseDescending;
  EXPECT_EQ(summary(kSales, "VBAR", kStatMean, 1), 0);
  EXPECT_EQ(summary(kCost, "VBAR", kStatSum, 2), 0);
  EXPECT_EQ(host::atom_text(state_.order_column), "_Mean1_Sales_");
  EXPECT_EQ(host::atom_text(state_.order_source_var), "Sales");
  EXPECT_EQ(state_.order_stat, static_cast<uint32_t>(kStatMean));
  EXPECT_EQ(last_column(), "_Sum2_Cost_");
  // One renderer column per response.
  EXPECT_EQ(entries(state_.registered_vars), (std::vector<int32_t>{kSales, kCost}));
}

TEST_F(MatrixSummaryRoleTest, TimeFormatOfTheResponseAxis) {
  // A summary column is never discrete; a time format makes the Y axis a time axis whatever
  // its interval.
  EXPECT_EQ(summary(kMonth, "VBAR", kStatSum, 1), 0);
  EXPECT_EQ(state_.axis_kind_y, 24u);
  EXPECT_EQ(summary(kSales, "DOT", kStatSum, 2), 0);
  EXPECT_EQ(state_.axis_kind_x, 0u);
}

TEST_F(MatrixSummaryRoleTest, CharacterResponseIsRefused) {
  EXPECT_EQ(summary(kRegion, "VBAR", kStatSum, 1), 1);
  EXPECT_EQ(summary(kShop, "COLAXISTABLE", kStatSum, 1), 1);
  EXPECT_EQ(text_, "");
  ASSERT_EQ(message_ids(),
            (std::vector<std::string>{id(msg::chart::role_needs_number), id(msg::chart::role_needs_number)}));
  EXPECT_EQ(message_args(0), (std::vector<std::string>{" RESPONSE", "RESPONSE=", "Region"}));
  // An axis table names its variables by position.
  EXPECT_EQ(message_args(1), (std::vector<std::string>{" VALUE", "The COLAXISTABLE statement", "Shop"}));
}

}  // namespace
}  // namespace vutest
