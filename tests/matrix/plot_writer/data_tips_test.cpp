// Data tips of the panel procedure: tip variables with their roles, the coded tips of box
// plots, heat maps and basic bars, their formats and labels, and the summary columns that
// the tips of summarized charts name.
#include <string>

#include "matrix/plot_options/option_groups.h"
#include "matrix/plot_writer.h"
#include "matrix_options.h"
#include "template/plot/plot_codes.h"
#include "tests/matrix/plot_writer/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;
constexpr int kTip = opt::scatter::slot::tip;
constexpr int kStat = opt::vbar::slot::stat;
// TIPLABEL= item kinds as the grammar codes them.
constexpr double kQuoted = 1, kName = 2;

// A summarized chart's roles and statistics, then its tips.
host::Status summarized_with_tips(MatrixPlotContext& context) {
  for (MatrixPlotGroup step : {write_plot_roles, write_summary_statistics, write_no_tips, write_data_tips})
    VU_TRY(step(context));
  return {};
}

class DataTipsTest : public MatrixPlotWriterTest {
 protected:
  std::string tips(const TestStatement& statement) {
    EXPECT_EQ(run_group(statement, {write_no_tips, write_data_tips}), 0);
    return take();
  }
};

TEST_F(DataTipsTest, TipVariablesBecomeTipRoles) {
  TestStatement scatter("SCATTER");
  scatter.variables(kTip, {kRegion, kSales});
  EXPECT_EQ(tips(scatter), " rolename=( _tipvar1_=  Region _tipvar2_=  Sales) tip=( _tipvar1_ _tipvar2_)");
  EXPECT_EQ(entries(state_.registered_vars), (std::vector<int32_t>{kRegion, kSales}));
  EXPECT_FALSE(state_.plot_carried_vars2) << "tips of plots drawn from the input are not carried";

  TestStatement none("SERIES");
  none.flag(opt::plot::flag::tip_none);
  EXPECT_EQ(tips(none), " tip=none");
}

TEST_F(DataTipsTest, FormatsAndLabelsByPosition) {
  TestStatement scatter("SCATTER");
  scatter.variables(kTip, {kRegion, kSales, kCost})
      .texts(slot::tipformat, {"DOLLAR8.2", "auto", "best", "5.1"})
      .texts(slot::tiplabel, {"Where \"in\" region", "AUTO", "cost"})
      .numbers(slot::tiplabel_kinds, {kQuoted, kName, kName});
  EXPECT_EQ(tips(scatter),
            " rolename=( _tipvar1_=  Region _tipvar2_=  Sales _tipvar3_=  Cost) tip=( _tipvar1_ _tipvar2_ "
            "_tipvar3_)"
            " tipformat=( _tipvar1_=DOLLAR8.2)"
            " tiplabel=( _tipvar1_=\"Where (*ESC*){unicode '0022'x}in(*ESC*){unicode '0022'x} region\")");
  // The fourth format has no tip; "best" and the bare word "cost" are reported.
  EXPECT_EQ(message_ids(), (std::vector<std::string>{id(msg::matrix::bad_data_tip_item),
                                                     id(msg::matrix::bad_data_tip_item)}));
  EXPECT_EQ(message_args(0), std::vector<std::string>{"best"});
  EXPECT_EQ(message_args(1), std::vector<std::string>{"cost"});
}

TEST_F(DataTipsTest, CodedTipsOfBoxesHeatMapsAndBasicBars) {
  struct Case {
    const char* keyword;
    int option;
    std::vector<double> codes;
    const char* written;
  };
  const Case cases[] = {
      // clang-format off
      {"VBOX", opt::vbox::slot::tip, {8, 6}, " tip=( MEAN Q1) tiplabel=( MEAN=\"Average\")"},
      {"HBOX", opt::vbox::slot::tip, {1, 2, 3, 4, 5, 7, 9}, " tip=( X N STD MIN MAX Q3 MEDIAN) tiplabel=( X=\"Average\")"},
      {"HEATMAP", opt::heatmap::slot::tip, {3, 1}, " tip=( COLORRESPONSE X) tiplabel=( COLORRESPONSE=\"Average\")"},
      {"VBARBASIC", opt::vbarbasic::slot::tip, {2, 3}, " tip=( Y GROUP) tiplabel=( Y=\"Average\")"},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    TestStatement statement(c.keyword);
    statement.numbers(c.option, c.codes)
        .texts(slot::tiplabel, {"Average"})
        .numbers(slot::tiplabel_kinds, {kQuoted});
    EXPECT_EQ(tips(statement), c.written);
  }
  // AUTO is the default of a heat map's label; a format without a period is reported.
  TestStatement heat("HEATMAP");
  heat.numbers(opt::heatmap::slot::tip, {1, 2})
      .texts(slot::tiplabel, {"Auto"})
      .numbers(slot::tiplabel_kinds, {kName})
      .texts(slot::tipformat, {"auto", "comma"});
  EXPECT_EQ(tips(heat), " tip=( X Y)");
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::bad_data_tip_item)});
  EXPECT_EQ(message_args(0), std::vector<std::string>{"comma"});
}

TEST_F(DataTipsTest, TipsOfSummarizedChartsNameSummaryColumns) {
  TestStatement bar("VBAR");
  bar.variable(slot::x, kShop).variable(slot::y, kSales).number(kStat, 2).variables(kTip, {kSales, kRegion});
  EXPECT_EQ(run_group(bar, summarized_with_tips), 0);
  EXPECT_EQ(take(),
            " X=Shop Y=_Mean1_Sales_ rolename=( _tipvar1_=_Mean1_Sales_ _tipvar2_=  Region) tip=( _tipvar1_ "
            "_tipvar2_)");
  EXPECT_EQ(entries(state_.plot_carried_vars2), std::vector<int32_t>{kRegion});

  // Without a response the count or percentage is a tip of its own.
  TestStatement hbar("HBAR");
  hbar.variable(slot::x, kShop).number(kStat, 4).variables(kTip, {kRegion});
  EXPECT_EQ(run_group(hbar, summarized_with_tips), 0);
  EXPECT_EQ(
      take(),
      " X=Shop Y=_PERCENT_ rolename=( _tipvar1_=  Region _tipvar2_= _PERCENT_) tip=( _tipvar1_ _tipvar2_)");
  TestStatement dot("DOT");
  dot.variable(slot::x, kShop).variables(kTip, {kWeight});
  EXPECT_EQ(run_group(dot, summarized_with_tips), 0);
  EXPECT_EQ(take(),
            " Y=Shop X=_FREQUENCY_ rolename=( _tipvar1_=  Weight _tipvar2_= _FREQUENCY_) tip=( _tipvar1_ "
            "_tipvar2_)");
  EXPECT_EQ(entries(state_.plot_carried_vars2), (std::vector<int32_t>{kRegion, kRegion, kWeight}));
}

TEST_F(DataTipsTest, TipOnAnotherChartsResponseNamesItsColumn) {
  // The summary table holds an analysed response only under its statistic column: a tip
  // that names the response of another chart, here a later one, refers to that column, not
  // to the variable.
  TestStatement first("VLINE");
  first.variable(slot::x, kShop).variable(slot::y, kSales).variables(kTip, {kCost, kWeight});
  TestStatement second("VLINE");
  second.variable(slot::x, kShop).variable(slot::y, kCost).number(kStat, 5);
  first.then(second);
  matrix_plan_summary_columns(&first.node(), state_);
  EXPECT_EQ(run_group(first, summarized_with_tips), 0);
  EXPECT_EQ(take(),
            " X=Shop Y=_Sum1_Sales_ rolename=( _tipvar1_=_Median2_Cost_ _tipvar2_=  Weight) tip=( _tipvar1_ "
            "_tipvar2_)");
  EXPECT_EQ(entries(state_.plot_carried_vars2), std::vector<int32_t>{kWeight});
}

TEST_F(DataTipsTest, CharacterTipVariablesAreAccepted) {
  TestStatement fringe("FRINGE");
  fringe.variables(kTip, {kShop});
  EXPECT_EQ(tips(fringe), " rolename=( _tipvar1_=  Shop) tip=( _tipvar1_)");
  EXPECT_TRUE(message_ids().empty());
}

}  // namespace
}  // namespace vutest
