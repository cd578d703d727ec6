/*
 * Checks charts that plot a statistic of a response instead of the response itself. The tests
 * climb from the name of the summary column and the keyword table, through the role text for one
 * response, to whole statements run with write(). Whole statements share state_: a chart adds an
 * entry to the summary lists, its position there becomes the number in its column name, and the
 * first category variable binds the later ones. The order in which a test writes its charts is
 * therefore part of the expected text.
 */
#include "chart/plot_kinds.h"
#include "chart/plot_options/option_tables.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "host/object_handles.h"
#include "template/plot/plot_codes.h"
#include "template/text/template_out.h"
#include "tests/chart/plot_writer/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

namespace opt = chart_options;

// The name is built as _<word><ordinal>_<variable>_. Word and variable share 27 characters and the
// variable is the part that is cut: "Median" takes 6 and leaves 21. With a one-digit ordinal the
// longest result has 31 characters. Several statistic numbers share a word: 0 and 1 give Sum, 2
// and 12 give Mean, 3 and 7 give Frequency.
TEST(SummaryColumnName, WordOrdinalAndCutName) {
  struct Case {
    int32_t stat;
    int32_t ordinal;
    const char* name;
    const char* column;
  };
  const Case cases[] = {
      {1, 2, "weight", "_Sum2_weight_"},
      {2, 1, "Sales", "_Mean1_Sales_"},
      {12, 3, "Sales", "_Mean3_Sales_"},
      {0, 1, "x", "_Sum1_x_"},
      {7, 1, "x", "_Frequency1_x_"},
      // 27 less "Frequency" (9) leaves 18 characters of a 30-character name.
      {3, 1, "A_response_name_of_thirty_chrs", "_Frequency1_A_response_name_of_"},
      {15, 4, "A_response_name_of_thirty_chrs", "_Median4_A_response_name_of_th_"},
  };
  for (const Case& c : cases) EXPECT_EQ(summary_column_name(c.stat, c.ordinal, c.name), c.column) << c.column;
}

// HLIMIT and YAXISTABLE have no row, and the lookup answers with null. Both keywords are still
// accepted by chart_write_summary_role, so code that starts from a keyword has to test the row
// before it reads the kind.
TEST(SummaryPlotKind, ByKeyword) {
  const struct {
    const char* keyword;
    SummaryPlotKind kind;
  } cases[] = {{"VBARPARM", kSummaryBar},
               {"HBAR", kSummaryBar},
               {"HLINE", kSummaryLine},
               {"DOT", kSummaryDot},
               {"SCATTER", kSummaryOther}};
  for (const auto& c : cases) {
    const PlotKindRow* row = chart_plot_kind(c.keyword);
    ASSERT_NE(row, nullptr) << c.keyword;
    EXPECT_EQ(row->summary_kind, c.kind) << c.keyword;
  }
  EXPECT_EQ(chart_plot_kind("HLIMIT"), nullptr);
  EXPECT_EQ(chart_plot_kind("YAXISTABLE"), nullptr);
}

class SummaryRoleTest : public PlotWriterTest {
 protected:
  // The statistic and the ordinal together pick the column name: 1 and 2 on Sales give
  // _Sum2_Sales_.
  int32_t summary_role(int32_t variable, std::string_view keyword, int32_t stat, int32_t ordinal) {
    TemplateOut out(text_);
    return chart_write_summary_role(out, variable, state_, keyword, stat, ordinal).code();
  }
};

// The keyword picks the role: VBAR puts the response on Y, DOT and HLIMIT put it on X, and an axis
// table uses VALUE. The variable registered is the source variable, not the summary column, since
// the source is what has to be read from the input.
TEST_F(SummaryRoleTest, RoleTextByKeyword) {
  ASSERT_EQ(summary_role(kSales, "VBAR", 1, 2), 0);
  EXPECT_EQ(take(), " Y=_Sum2_Sales_");
  EXPECT_EQ(host::atom_text(state_.summary_column_name), "_Sum2_Sales_");
  ASSERT_EQ(summary_role(kSales, "DOT", 2, 1), 0);
  EXPECT_EQ(take(), " X=_Mean1_Sales_");
  ASSERT_EQ(summary_role(kCost, "HLIMIT", 2, 1), 0);
  EXPECT_EQ(take(), " X=_Mean1_Cost_");
  ASSERT_EQ(summary_role(kWeight, "YAXISTABLE", 1, 5), 0);
  EXPECT_EQ(take(), " VALUE=_Sum5_Weight_");
  // The state remembers the column of the last plot, here that of HLIMIT.
  EXPECT_EQ(host::atom_text(state_.summary_column_name), "_Mean1_Cost_") << "axis tables leave it";
  EXPECT_EQ(entries(state_.registered_vars), (std::vector<int32_t>{kSales, kCost, kWeight}));
  EXPECT_EQ(state_.axis_kind_y, 0u) << "no kind but time is recorded";
}

TEST_F(SummaryRoleTest, NameLiteralColumn) {
  state_.set_flag(chart_options::mark::name_literals);
  // The quotes enclose the whole column name, ordinal and underscores included, not just the
  // variable inside it.
  ASSERT_EQ(summary_role(kSales, "VLINE", 1, 1), 0);
  EXPECT_EQ(take(), " Y='_Sum1_Sales_'n");
}

TEST_F(SummaryRoleTest, CharacterResponseRefused) {
  // Both refusals are made before the checks, so messages 0 and 1 follow the order of these calls.
  // A refused response returns 1 and writes no text at all.
  EXPECT_EQ(summary_role(kRegion, "VBAR", 1, 1), 1);
  EXPECT_EQ(summary_role(kRegion, "XAXISTABLE", 1, 1), 1);
  EXPECT_EQ(take(), "");
  ASSERT_EQ(message_ids(),
            (std::vector<std::string>{id(msg::chart::role_needs_number), id(msg::chart::role_needs_number)}));
  EXPECT_EQ(message_args(0), (std::vector<std::string>{" RESPONSE", "RESPONSE=", "Region"}));
  // An axis table names its variables by position.
  EXPECT_EQ(message_args(1), (std::vector<std::string>{" VALUE", "The XAXISTABLE statement", "Region"}));
}

// The time kind comes from the source variable, although the axis shows a summary column made from
// it.
TEST_F(SummaryRoleTest, TimeResponseSetsTimeAxis) {
  ASSERT_EQ(summary_role(kMonth, "VBAR", 1, 1), 0);
  EXPECT_EQ(state_.axis_kind_y, kAxisTime);
  take();
}

TEST_F(SummaryRoleTest, FirstResponseOrdersCategories) {
  // With an order by response, the first response settles the sort: its column, its source
  // variable and its statistic 2 are kept. The second call, the sum of Cost, must leave all three
  // as they are.
  state_.category_order = kOrderResponseDescending;
  ASSERT_EQ(summary_role(kSales, "VBAR", 2, 1), 0);
  ASSERT_EQ(summary_role(kCost, "VBAR", 1, 2), 0);
  EXPECT_EQ(host::atom_text(state_.order_column), "_Mean1_Sales_");
  EXPECT_EQ(host::atom_text(state_.order_source_var), "Sales");
  EXPECT_EQ(state_.order_stat, 2u);
  take();
}

// The per-plot lists after several summarized charts: one entry each, all the same length.
TEST_F(PlotWriterTest, SummaryListsAfterSeveralCharts) {
  // A limits value of 2 asks for the upper side alone: the text has ErrorUpper but no ErrorLower.
  // The second argument of write() is what adds primary=true.
  TestStatement mean_bar("VBAR");
  mean_bar.variable(opt::plot::slot::x, kRegion)
      .variable(opt::plot::slot::y, kSales)
      .number(opt::vbar::slot::stat, 2)
      .number(opt::plot::slot::limits, 2);
  ASSERT_EQ(write(mean_bar, true), 0);
  EXPECT_EQ(take(),
            "BarChartParm X=Region Y=_Mean1_Sales_ / primary=true ErrorUpper=_ERRORUPPER1_ "
            "LegendLabel=\"Sales in k$, "
            "95(*ESC*){unicode '0025'x} Confidence Limits\" NAME=\"VBAR\";");

  // Without a response the chart counts rows in _FREQUENCY_. That column carries no ordinal, but
  // the chart still takes the second place in the lists, which is why the next column is numbered
  // 3.
  TestStatement count_bar("HBAR");
  count_bar.variable(opt::plot::slot::x, kRegion).flag(opt::plot::flag::y2axis);
  ASSERT_EQ(write(count_bar), 0);
  EXPECT_EQ(take(),
            "BarChartParm X=Region Y=_FREQUENCY_ / yaxis=y2 orient=horizontal LegendLabel=\"Frequency\" "
            "NAME=\"HBAR\";");

  // No statistic is given, so the response is summed. Limits make no sense for a sum: a message is
  // left, the error roles are dropped and the statement is still written with result 0.
  TestStatement line("VLINE");
  line.variable(opt::plot::slot::x, kRegion)
      .variable(opt::plot::slot::y, kCost)
      .number(opt::plot::slot::limits, 1);
  ASSERT_EQ(write(line), 0);
  EXPECT_EQ(take(), "SeriesPlot X=Region Y=_Sum3_Cost_ / LegendLabel=\"Cost (Sum)\" NAME=\"VLINE\";");
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::limits_need_mean)})
      << "limits need the mean";

  // A dot chart has its category on Y and its response on X, so the error roles are those of X. No
  // side is chosen, which gives both the upper and the lower limit.
  TestStatement dot("DOT");
  dot.variable(opt::plot::slot::x, kRegion)
      .variable(opt::plot::slot::y, kCost)
      .number(opt::vbar::slot::stat, 2)
      .number(opt::plot::slot::limitstat, 2)
      .number(opt::plot::slot::numstd, 2)
      .flag(68);
  ASSERT_EQ(write(dot), 0);
  EXPECT_EQ(take(),
            "ScatterPlot Y=Region X=_Mean4_Cost_ / ErrorBarCapShape=none"
            " XErrorUpper=_ERRORUPPER4_ XErrorLower=_ERRORLOWER4_ Markerattrs=(symbol=circlefilled)"
            " LegendLabel=\"Cost (Mean), 2 Standard Errors\" NAME=\"DOT\";");

  // The lists are parallel: position i describes chart i in all of them. The count chart therefore
  // enters 0 as its response instead of being skipped, and its axis entry is 2 because of the
  // Y2AXIS flag.
  EXPECT_EQ(entries(state_.summary_responses), (std::vector<int32_t>{kSales, 0, kCost, kCost}));
  EXPECT_EQ(entries(state_.summary_axes), (std::vector<int32_t>{1, 2, 1, 1}));
  EXPECT_EQ(entries(state_.summary_kinds), (std::vector<int32_t>{1, 1, 2, 3}));
  EXPECT_EQ(entries(state_.summary_stats), (std::vector<int32_t>{2, 3, 1, 2}));
  // Sales has a label: no statistic in it; Cost has none: the statistic is named.
  EXPECT_EQ(entries(state_.summary_label_flags), (std::vector<int32_t>{0, 0, 1, 1}));

  int32_t limits = 0;
  ASSERT_TRUE(state_.summary_limits.count(limits).ok());
  // Charts without limits hold a place here as well, with a null pointer, so this list stays in
  // step with the others. Its positions start at 1.
  ASSERT_EQ(limits, 4);
  std::vector<const LimitSpec*> specs;
  for (int32_t i = 1; i <= limits; ++i) {
    host::Value value;
    bool found = false;
    ASSERT_TRUE(state_.summary_limits.get(i, value, found).ok());
    specs.push_back(static_cast<const LimitSpec*>(value.as_pointer()));
  }
  ASSERT_NE(specs[0], nullptr);
  // The first statement gave a side and nothing more; limit statistic 1, multiplier 1 and alpha
  // 0.05 were filled in. That alpha is the 95 in the legend label.
  EXPECT_EQ(specs[0]->sides, 2);
  EXPECT_EQ(specs[0]->limit_stat, 1);
  EXPECT_EQ(specs[0]->multiplier, 1.0);
  EXPECT_EQ(specs[0]->alpha, 0.05);
  EXPECT_EQ(specs[1], nullptr);
  EXPECT_EQ(specs[2], nullptr);
  ASSERT_NE(specs[3], nullptr);
  EXPECT_EQ(specs[3]->sides, 1);
  EXPECT_EQ(specs[3]->limit_stat, 2);
  EXPECT_EQ(specs[3]->multiplier, 2.0);
  EXPECT_EQ(specs[3]->alpha, 0.0) << "a later chart without ALPHA= keeps 0";
  // The alpha kept for the whole graph is still the one from the first chart, whatever the fourth
  // chart's own entry holds.
  EXPECT_EQ(state_.limit_alpha, 0.05);
  EXPECT_EQ(state_.category_var, static_cast<uint32_t>(kRegion));
  EXPECT_EQ(state_.axis_kind_x, kAxisDiscrete);
}

// Statistic 4 without a response plots _PERCENT_ and is recorded as 4. A sum has nothing to add up
// without a response, so statistic 1 falls back to the frequency and is recorded as 3.
TEST_F(PlotWriterTest, PercentChartWithoutResponse) {
  TestStatement bar("VBAR");
  bar.variable(opt::plot::slot::x, kRegion).number(opt::vbar::slot::stat, 4);
  ASSERT_EQ(write(bar), 0);
  EXPECT_EQ(take(), "BarChartParm X=Region Y=_PERCENT_ / LegendLabel=\"Percent\" NAME=\"VBAR\";");
  EXPECT_EQ(entries(state_.summary_stats), std::vector<int32_t>{4});
  EXPECT_FALSE(state_.flag(opt::mark::count_response));
  TestStatement frequency("VBAR");
  frequency.variable(opt::plot::slot::x, kRegion).number(opt::vbar::slot::stat, 1);
  ASSERT_EQ(write(frequency), 0);
  EXPECT_EQ(take(), "BarChartParm X=Region Y=_FREQUENCY_ / LegendLabel=\"Frequency\" NAME=\"VBAR1\";");
  EXPECT_EQ(entries(state_.summary_stats), (std::vector<int32_t>{4, 3}));
}

// The first chart fixes the category variable, here Shop. A refused chart does not change it,
// which is why the second bar chart on Shop still passes. Bars and boxes report the clash with
// different messages, and the list of messages grows across the statements.
TEST_F(PlotWriterTest, CategoryVariablesMustAgree) {
  TestStatement box("VBOX");
  box.variable(opt::plot::slot::x, kShop).variable(opt::plot::slot::y, kSales);
  ASSERT_EQ(write(box), 0);
  take();
  TestStatement bar("VBAR");
  bar.variable(opt::plot::slot::x, kRegion).variable(opt::plot::slot::y, kSales);
  EXPECT_EQ(write(bar), 1);
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::category_differs)});
  TestStatement same("VBAR");
  same.variable(opt::plot::slot::x, kShop).variable(opt::plot::slot::y, kSales);
  EXPECT_EQ(write(same), 0);
  TestStatement other_box("HBOX");
  other_box.variable(opt::plot::slot::x, kRegion).variable(opt::plot::slot::y, kCost);
  EXPECT_EQ(write(other_box), 1);
  EXPECT_EQ(message_ids(), (std::vector<std::string>{id(msg::chart::category_differs),
                                                     id(msg::chart::box_category_differs)}));
  take();
}

TEST_F(PlotWriterTest, LongLabelsAreKeptWhole) {
  TestStatement bar("VBAR");
  // Note has a label of its own, which would normally appear without the statistic. STATLABEL asks
  // for the statistic as well, hence the flag value 1 in the list.
  bar.variable(opt::plot::slot::x, kRegion)
      .variable(opt::plot::slot::y, kNote)
      .flag(opt::plot::flag::statlabel);
  ASSERT_EQ(write(bar, true), 0);
  // The whole label and " (Sum)": no cut at a buffer's length.
  EXPECT_EQ(state_.longest_y_label, 300 + 6);
  EXPECT_EQ(entries(state_.summary_label_flags), std::vector<int32_t>{1});
  take();
}

// The format is stored with the input's own variable, so it outlasts the statement. The second
// write finds a format in place and leaves no further message.
TEST_F(PlotWriterTest, NumericCategoryWithoutFormatGetsBest6) {
  TestStatement bar("VBAR");
  bar.variable(opt::plot::slot::x, kCost);
  ASSERT_EQ(write(bar), 0);
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::category_format_best6)});
  const VarInfo* info = nullptr;
  ASSERT_TRUE(host::get_variable(state_.input_data, kCost, &info).ok());
  EXPECT_EQ(host::variable_format_name(*info), "BEST");
  EXPECT_EQ(info->format_width, 6);
  ASSERT_EQ(write(bar), 0);
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::category_format_best6)}) << "given once";
  take();
}

}  // namespace
}  // namespace vutest
