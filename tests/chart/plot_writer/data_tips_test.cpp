// Data tips: the tip roles and lists of the four TIP= forms, their formats and labels, and
// the summary columns that the tips of summarized charts name.
#include "chart_options.h"
#include "host/object_handles.h"
#include "host/statement.h"
#include "tests/chart/plot_writer/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

namespace opt = chart_options;

// Values of TIP=(statistics) and TIPLABEL= item kinds as the grammar codes them.
constexpr double kTipN = 2, kTipMean = 8;
// The kind decides how a label item is read: a quoted item is label text, while an unquoted name
// is accepted below only as AUTO.
constexpr double kQuoted = 1, kName = 2;

// Formats pair with tips by position. AUTO, in upper, lower or mixed case, skips its tip, surplus
// formats are dropped, and when no format is left the whole tipformat= option is absent.
TEST_F(PlotWriterTest, TipVariablesWithFormats) {
  struct Case {
    const char* name;
    std::vector<std::string> formats;
    const char* written;
  };
  // The statement is compared character for character, so the two blanks before each variable name
  // matter.
  const std::string roles =
      "NeedlePlot X=Sales Y=Cost / rolename=( _tipvar1_=  Sales _tipvar2_=  Cost)"
      " tip=( _tipvar1_ _tipvar2_)";
  const Case cases[] = {
      {"second is AUTO", {"8.2", "AUTO"}, " tipformat=( _tipvar1_=8.2)"},
      {"first is auto", {"auto", "5.1"}, " tipformat=( _tipvar2_=5.1)"},
      {"more formats than tips", {"8.2", "5.", "dollar8.2"}, " tipformat=( _tipvar1_=8.2 _tipvar2_=5.)"},
      {"fewer formats than tips", {"comma9."}, " tipformat=( _tipvar1_=comma9.)"},
      {"only AUTO", {"AUTO", "Auto"}, ""},
  };
  int uses = 0;  // generated names count the NEEDLE statements written
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case writes through the same fixture, so the count carries on: the first statement is
    // NEEDLE, the second NEEDLE1 and the fifth NEEDLE4. Reordering the cases is harmless, but
    // another NEEDLE written ahead of the loop would shift all the names.
    const std::string name = "NEEDLE" + (uses == 0 ? std::string() : std::to_string(uses));
    ++uses;
    TestStatement needle("NEEDLE");
    needle.variable(opt::plot::slot::x, kSales)
        .variable(opt::plot::slot::y, kCost)
        .variables(opt::plot::slot::tip, {kSales, kCost})
        .texts(opt::plot::slot::tipformat, c.formats);
    ASSERT_EQ(write(needle), 0);
    EXPECT_EQ(take(), roles + c.written + " LegendLabel=\"Cost\" NAME=\"" + name + "\";");
  }
  // One check after the loop covers all the cases: skipped, surplus and missing formats are all
  // silent.
  EXPECT_TRUE(message_ids().empty());
  EXPECT_EQ(state_.plot_carried_vars2.get(), nullptr) << "tips of plots drawn from the input are not carried";
}

// A bad item costs only itself: the write still returns 0 and both tips are written. Since no
// usable format or label remains, neither tipformat= nor tiplabel= appears. The formats accepted
// elsewhere in these tests all carry a period, as in 5. or dollar8.2, which best and dollar lack.
TEST_F(PlotWriterTest, TipItemsThatAreNeitherFormatsNorAutoAreLeftOut) {
  TestStatement needle("NEEDLE");
  needle.variable(opt::plot::slot::x, kSales)
      .variable(opt::plot::slot::y, kCost)
      .variables(opt::plot::slot::tip, {kSales, kCost})
      .texts(opt::plot::slot::tipformat, {"best", "dollar"})
      .texts(opt::plot::slot::tiplabel, {"auto", "Price"})
      .numbers(opt::plot::slot::tiplabel_kinds, {kName, kName});
  // Taken before the write and read again after it: the message names BEST, yet the list item must
  // still read best.
  const std::vector<OptionSlot> before = needle.slots();
  ASSERT_EQ(write(needle), 0);
  EXPECT_EQ(take(),
            "NeedlePlot X=Sales Y=Cost / rolename=( _tipvar1_=  Sales _tipvar2_=  Cost) tip=( _tipvar1_ "
            "_tipvar2_) LegendLabel=\"Cost\" NAME=\"NEEDLE\";");
  // Both format items are reported before the label item. The label auto adds no message, so there
  // are three messages for four items.
  ASSERT_EQ(message_ids(),
            (std::vector<std::string>{id(msg::chart::bad_data_tip_item), id(msg::chart::bad_data_tip_item),
                                      id(msg::chart::bad_data_tip_item)}));
  EXPECT_EQ(message_args(0).at(0), "BEST") << "a four-character item is named upper-cased";
  EXPECT_EQ(message_args(1).at(0), "dollar");
  EXPECT_EQ(message_args(2).at(0), "Price");
  // The parser's records are read, never changed: the item keeps its case.
  ASSERT_EQ(host::slot_text_list_item(before[opt::plot::slot::tipformat], 0), "best");
}

// Labels also pair by position, so AUTO in the middle leaves out _tipvar2_ and the third label
// still reaches _tipvar3_. Special characters become escapes with their four-digit hexadecimal
// code: the double quote is 0022 and the ampersand 0026.
TEST_F(PlotWriterTest, TipLabelsAreQuotedAndEscaped) {
  TestStatement needle("NEEDLE");
  needle.variable(opt::plot::slot::x, kSales)
      .variable(opt::plot::slot::y, kCost)
      .variables(opt::plot::slot::tip, {kSales, kCost, kWeight})
      .texts(opt::plot::slot::tiplabel, {"Sales \"net\"", "AUTO", "Cost & tax"})
      .numbers(opt::plot::slot::tiplabel_kinds, {kQuoted, kName, kQuoted});
  ASSERT_EQ(write(needle), 0);
  const std::string text = take();
  const std::string labels =
      " tiplabel=( _tipvar1_=\"Sales (*ESC*){unicode '0022'x}net(*ESC*){unicode '0022'x}\""
      " _tipvar3_=\"Cost (*ESC*){unicode '0026'x} tax\") LegendLabel=\"Cost\" NAME=\"NEEDLE\";";
  // Only the tail is compared. The min keeps the start position from wrapping below zero when the
  // text is shorter than expected, which would make substr throw instead of letting the check
  // print the text.
  EXPECT_EQ(text.substr(text.size() - std::min(text.size(), labels.size())), labels) << text;
  EXPECT_TRUE(message_ids().empty());
}

// All three charts share one fixture state, so the generated names, the column numbers and the
// list of carried variables build up from one to the next.
TEST_F(PlotWriterTest, TipsOfSummarizedChartsNameSummaryColumns) {
  TestStatement count_bar("VBAR");
  // With no response variable the bar shows the frequency, and that summary column is appended as
  // a second tip after the one asked for.
  count_bar.variable(opt::plot::slot::x, kRegion).variables(opt::plot::slot::tip, {kShop});
  ASSERT_EQ(write(count_bar), 0);
  EXPECT_EQ(take(),
            "BarChartParm X=Region Y=_FREQUENCY_ / rolename=( _tipvar1_=  Shop _tipvar2_= _FREQUENCY_)"
            " tip=( _tipvar1_ _tipvar2_) LegendLabel=\"Frequency\" NAME=\"VBAR\";");

  TestStatement percent_bar("VBAR");
  percent_bar.variable(opt::plot::slot::x, kRegion)
      .number(opt::vbar::slot::stat, 4)
      .variables(opt::plot::slot::tip, {kShop})
      .texts(opt::plot::slot::tipformat, {"$8.", "percent8.1"});
  ASSERT_EQ(write(percent_bar), 0);
  EXPECT_EQ(take(),
            "BarChartParm X=Region Y=_PERCENT_ / rolename=( _tipvar1_=  Shop _tipvar2_= _PERCENT_)"
            " tip=( _tipvar1_ _tipvar2_) tipformat=( _tipvar1_=$8.) LegendLabel=\"Percent\" NAME=\"VBAR1\";")
      << "the count entry takes no format";

  // Here the response is itself a tip, so it turns into its summary column in place and nothing is
  // appended. The 3 in _Sum3_Sales_ matches this being the third summarized chart of the test,
  // while NAME= starts afresh because HBAR is a new keyword.
  TestStatement sales("HBAR");
  sales.variable(opt::plot::slot::x, kRegion)
      .variable(opt::plot::slot::y, kSales)
      .variables(opt::plot::slot::tip, {kSales, kWeight});
  ASSERT_EQ(write(sales), 0);
  EXPECT_EQ(take(),
            "BarChartParm X=Region Y=_Sum3_Sales_ / orient=horizontal rolename=( _tipvar1_=_Sum3_Sales_"
            " _tipvar2_=  Weight) tip=( _tipvar1_ _tipvar2_) LegendLabel=\"Sales in k$\" NAME=\"HBAR\";");
  // The list spans all three statements and keeps duplicates: Shop from each VBAR, then Weight
  // from the HBAR.
  EXPECT_EQ(entries(state_.plot_carried_vars2), (std::vector<int32_t>{kShop, kShop, kWeight}))
      << "the response is a summary column, every other tip variable is carried";
}

TEST_F(PlotWriterTest, TipListsOfStatisticsAndRoles) {
  struct Case {
    const char* keyword;
    int slot;
    // Codes of the statistics or roles; the tips are written in this order, not in numeric order.
    std::vector<double> values;
    std::vector<std::string> labels;
    std::vector<double> kinds;
    std::vector<std::string> formats;
    const char* tips;
  };
  // Labels and formats follow the list position, not the code. In the HBOX case auto skips X, the
  // first entry, and 6.2 goes to STD, the second; the remaining five get no format.
  const Case cases[] = {
      // clang-format off
      {"VBOX", opt::vbox::slot::tip_statistics, {kTipMean, kTipN}, {"Average"}, {kQuoted}, {}, " tip=( MEAN N) tiplabel=( MEAN=\"Average\")"},
      {"VBOX", opt::vbox::slot::tip_statistics, {kTipMean}, {}, {}, {"AUTO"}, " tip=( MEAN)"},
      {"HBOX", opt::vbox::slot::tip_statistics, {1, 3, 4, 5, 6, 7, 9}, {}, {}, {"auto", "6.2"}, " tip=( X STD MIN MAX Q1 Q3 MEDIAN) tipformat=( STD=6.2)"},
      {"HEATMAP", opt::heatmap::slot::tip_roles, {3, 1, 2}, {}, {}, {"5.1"}, " tip=( COLORRESPONSE X Y) tipformat=( COLORRESPONSE=5.1)"},
      {"VBARBASIC", opt::vbarbasic::slot::tip_roles, {3, 2, 1}, {"Kind", "Amount"}, {kQuoted, kQuoted}, {}, " tip=( GROUP Y X) tiplabel=( GROUP=\"Kind\" Y=\"Amount\")"},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tips);
    TestStatement statement(c.keyword);
    statement.variable(opt::plot::slot::x, kRegion).numbers(c.slot, c.values);
    // This matches VBOX and HBOX, which get a response as well; the other charts are written with
    // the category alone.
    if (std::string_view(c.keyword).ends_with("BOX")) statement.variable(opt::plot::slot::y, kSales);
    if (!c.labels.empty())
      statement.texts(opt::plot::slot::tiplabel, c.labels).numbers(opt::plot::slot::tiplabel_kinds, c.kinds);
    if (!c.formats.empty()) statement.texts(opt::plot::slot::tipformat, c.formats);
    ASSERT_EQ(write(statement), 0);
    const std::string text = take();
    // A substring search is enough because the text around the tips differs from chart to chart.
    EXPECT_NE(text.find(c.tips), std::string::npos) << text;
    EXPECT_EQ(text.find("rolename"), std::string::npos) << "statistics and roles need no tip roles";
  }
  EXPECT_TRUE(message_ids().empty());
}

// A tip role whose variable the host cannot describe ends the statement with the host's
// failure at once.
TEST_F(PlotWriterTest, FailingTipRoleEndsTheStatementWithTheHostsFailure) {
  // Must stay a number that none of the fixture's variables has, since the test depends on the
  // lookup failing.
  constexpr int32_t kNoSuchVariable = 99;
  TestStatement needle("NEEDLE");
  needle.variable(opt::plot::slot::x, kSales)
      .variable(opt::plot::slot::y, kCost)
      .variables(opt::plot::slot::tip, {kNoSuchVariable, kWeight})
      .texts(opt::plot::slot::tipformat, {"4.1", "5.2"});
  EXPECT_EQ(write(needle), kStatusNotFound);
  // The text stops right after the equals sign of the failing role: no second tip, no formats and
  // no closing semicolon follow, and what was already written is not taken back.
  EXPECT_EQ(take(), "NeedlePlot X=Sales Y=Cost / rolename=( _tipvar1_=");
}

}  // namespace
}  // namespace vutest
