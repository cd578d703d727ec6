// Colour statistics and colour responses, data-label values, box display lists, the limit
// overlay of summarized line charts and the statistic tables.
#include "chart/plot_options/option_groups.h"
#include "chart/plot_writer.h"
#include "chart_options.h"
#include "host/object_handles.h"
#include "tests/chart/plot_writer/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;
namespace flag = opt::plot::flag;

// Text of an atom for comparison. Null is turned into a visible word, so a missing title fails
// with a readable message.
std::string atom_text(HostAtom atom) {
  return atom == nullptr ? "(none)" : std::string(host::atom_text(atom));
}

// The colour variable is summarized like the response and gets a summary entry and an ordinal of
// its own.
TEST_F(PlotWriterTest, ColourResponseOfASummarizedBar) {
  // Cost has no label: the statistic is named in the legend title.
  TestStatement bar("VBAR");
  bar.variable(slot::x, kRegion).variable(slot::y, kCost).variable(slot::colorresponse, kSales);
  ASSERT_EQ(write(bar), 0);
  EXPECT_EQ(take(),
            "BarChartParm X=Region Y=_Sum1_Cost_ / LegendLabel=\"Cost (Sum)\" ColorResponse=_Sum2_Sales_ "
            "NAME=\"VBAR\";");
  // The summary lists are parallel, with one index per column: index 0 is the bar's Cost and index
  // 1 the colour's Sales. A colour statistic is the plain code plus 10, so a sum is 1 for the bar
  // and 11 for the colour.
  EXPECT_EQ(entries(state_.summary_responses), (std::vector<int32_t>{kCost, kSales}));
  EXPECT_EQ(entries(state_.summary_stats), (std::vector<int32_t>{1, 11}));
  EXPECT_EQ(entries(state_.summary_axes), (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(entries(state_.summary_kinds), (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(entries(state_.summary_label_flags), (std::vector<int32_t>{1, 0}));
  // The title takes the variable's label with the statistic added, and no separate label is kept.
  EXPECT_EQ(atom_text(state_.color_response_name), "Sales in k$ (Sum)");
  EXPECT_EQ(state_.color_response_label, nullptr);

  TestStatement mean("HBAR");
  category_roles(mean);
  // colorstat 12 changes the colour column only: the bar keeps its sum as _Sum3_Sales_ and the
  // colour becomes _Mean4_Sales_. The ordinals run on from the two entries of the first chart.
  mean.variable(slot::colorresponse, kSales).number(opt::vbar::slot::colorstat, 12).flag(flag::nostatlabel);
  ASSERT_EQ(write(mean), 0);
  EXPECT_EQ(take(),
            "BarChartParm X=Region Y=_Sum3_Sales_ / orient=horizontal LegendLabel=\"Sales in k$\" "
            "ColorResponse=_Mean4_Sales_ NAME=\"HBAR\";");
  // With nostatlabel the statistic is not named; the variable's name and its label are kept apart.
  EXPECT_EQ(atom_text(state_.color_response_name), "Sales");
  EXPECT_EQ(atom_text(state_.color_response_label), "Sales in k$");
  EXPECT_TRUE(message_ids().empty());
}

// Counts need no variable: colour code 13 names the frequency column and 14 the percent column,
// both without an ordinal.
TEST_F(PlotWriterTest, CountColoursAndTheirSummaryEntries) {
  TestStatement frequency("VBAR");
  frequency.variable(slot::x, kRegion).number(opt::vbar::slot::colorstat, 13);
  ASSERT_EQ(write(frequency), 0);
  EXPECT_EQ(take(),
            "BarChartParm X=Region Y=_FREQUENCY_ / LegendLabel=\"Frequency\" ColorResponse=_FREQUENCY_ "
            "NAME=\"VBAR\";");
  EXPECT_EQ(atom_text(state_.color_response_name), "Frequency");
  // The colour entry carries its chart's kind: the lists stay parallel.
  EXPECT_EQ(entries(state_.summary_responses), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(entries(state_.summary_kinds), (std::vector<int32_t>{1, 1}));
  // Code 3 is the bar's own frequency and 13 the same statistic asked for as a colour.
  EXPECT_EQ(entries(state_.summary_stats), (std::vector<int32_t>{3, 13}));

  TestStatement percent("DOT");
  percent.variable(slot::x, kRegion).number(opt::vbar::slot::colorstat, 14);
  ASSERT_EQ(write(percent), 0);
  EXPECT_NE(take().find(" ColorResponse=_PERCENT_"), std::string::npos);
  EXPECT_EQ(atom_text(state_.color_response_name), "Percent");
  // The lists grow from statement to statement: two entries of kind 1 from the bar, then two of
  // kind 3 from the dot plot.
  EXPECT_EQ(entries(state_.summary_kinds), (std::vector<int32_t>{1, 1, 3, 3}));
  EXPECT_TRUE(message_ids().empty());
}

// A mean needs a variable to work on. Without one the colour is left out and a message names the
// statistic, but the bar is still written and the result is 0.
TEST_F(PlotWriterTest, ColourStatisticWithoutAResponseIsDropped) {
  TestStatement bar("VBAR");
  bar.variable(slot::x, kRegion).number(opt::vbar::slot::colorstat, 12);
  ASSERT_EQ(write(bar), 0);
  EXPECT_EQ(take(), "BarChartParm X=Region Y=_FREQUENCY_ / LegendLabel=\"Frequency\" NAME=\"VBAR\";");
  ASSERT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::color_stat_needs_response)});
  EXPECT_EQ(message_args(0), std::vector<std::string>{"MEAN"});
  // Only the bar's own frequency is listed; an entry for the dropped colour would make the summary
  // step produce a column that no plot uses.
  EXPECT_EQ(entries(state_.summary_stats), std::vector<int32_t>{3});
}

// Both a count statistic and a response are given: the count wins, and the response is reported as
// ignored. These bars write option words for it and no column name.
TEST_F(PlotWriterTest, BasicBarsColourByFrequency) {
  TestStatement bar("VBARBASIC");
  bar.variable(slot::x, kRegion)
      .number(opt::vbarbasic::slot::colorstat, 13)
      .variable(slot::colorresponse, kCost);
  ASSERT_EQ(write(bar), 0);
  const std::string text = take();
  EXPECT_NE(text.find(" colorstat=freq colorByFreq=true"), std::string::npos) << text;
  EXPECT_EQ(text.find("ColorResponse"), std::string::npos) << text;
  ASSERT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::color_response_ignored)});
  EXPECT_EQ(message_args(0), (std::vector<std::string>{"FREQ", "VBARBASIC"}));
  // The state has to agree with the text, so it records a count and the title Frequency, not Cost.
  EXPECT_EQ(state_.color_stat_is_count, 1u);
  EXPECT_EQ(atom_text(state_.color_response_name), "Frequency");
}

// Three charts in one fixture: the colour state must follow the latest chart and not keep what the
// one before it left.
TEST_F(PlotWriterTest, HeatMapColours) {
  TestStatement plain("HEATMAP");
  xy_roles(plain);
  ASSERT_EQ(write(plain), 0);
  // Counting is what happens when nothing is asked for, so no option is written, yet the state
  // still records a count and its title.
  EXPECT_EQ(take().find("colorstat"), std::string::npos);
  EXPECT_EQ(state_.color_stat_is_count, 1u);
  EXPECT_EQ(atom_text(state_.color_response_name), "Frequency");

  TestStatement response("HEATMAP");
  xy_roles(response);
  response.variable(slot::colorresponse, kWeight);
  ASSERT_EQ(write(response), 0);
  // A response without a statistic is summed. The column is the plain Weight, with no summary
  // ordinal.
  EXPECT_NE(take().find(" colorstat=sum ColorResponse=Weight"), std::string::npos);
  EXPECT_EQ(state_.color_stat_is_count, 0u);
  EXPECT_EQ(atom_text(state_.color_response_name), "Weight");

  TestStatement mean("HEATMAP");
  xy_roles(mean);
  mean.number(opt::heatmap::slot::colorstat, 12);
  ASSERT_EQ(write(mean), 0);
  // Unlike the VBAR case, the statistic stays in the text although its variable is missing; the
  // message is the same. It is also the only message of the three charts.
  EXPECT_NE(take().find(" colorstat=mean"), std::string::npos);
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::color_stat_needs_response)});
}

// Unsummarized plots name the variable itself, each with its own option: MarkerColorGradient for a
// scatter, ColorResponse for a series.
TEST_F(PlotWriterTest, ColourResponsesOfOtherPlots) {
  const WrittenCase cases[] = {
      {"scatter gradient", "SCATTER",
       [](TestStatement& s) {
         xy_roles(s);
         s.variable(slot::colorresponse, kWeight);
       },
       "ScatterPlot X=Sales Y=Cost / subpixel=off LegendLabel=\"Cost\" MarkerColorGradient=Weight "
       "NAME=\"SCATTER\";"},
      {"series response", "SERIES",
       [](TestStatement& s) {
         xy_roles(s);
         s.variable(slot::colorresponse, kWeight);
       },
       "SeriesPlot X=Sales Y=Cost / LegendLabel=\"Cost\" ColorResponse=Weight NAME=\"SERIES\";"},
  };
  expect_written(cases);
}

TEST_F(PlotWriterTest, ColourResponseThroughARangeAttributeMap) {
  // Both the switch and the map of known identifiers have to be in place before the write. The map
  // must be created before an entry can be added.
  state_.rattrmap_usable = 1;
  ASSERT_TRUE(host::Map::create(state_.rattrmap_ids).ok());
  ASSERT_TRUE(
      state_.rattrmap_ids.add(host::Value::atom(host::make_atom("heat")), host::Value::int32(1)).ok());
  TestStatement mapped("SCATTER");
  xy_roles(mapped);
  // A known identifier joins the map and the column in one name: heat, an underscore and the
  // column in capitals give heat_WEIGHT.
  mapped.variable(slot::colorresponse, kWeight).name(slot::rattrid, "heat");
  ASSERT_EQ(write(mapped), 0);
  EXPECT_EQ(take(),
            "ScatterPlot X=Sales Y=Cost / subpixel=off LegendLabel=\"Cost\" colorResponse=heat_WEIGHT "
            "NAME=\"SCATTER\";");

  TestStatement unknown("SCATTER");
  xy_roles(unknown);
  // An identifier missing from the map is reported, and the plot falls back to the plain gradient
  // it would have had without one.
  unknown.variable(slot::colorresponse, kWeight).name(slot::rattrid, "cold");
  ASSERT_EQ(write(unknown), 0);
  EXPECT_EQ(take(),
            "ScatterPlot X=Sales Y=Cost / subpixel=off LegendLabel=\"Cost\" MarkerColorGradient=Weight "
            "NAME=\"SCATTER1\";");
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::unknown_range_map_id)});

  TestStatement bar("VBAR");
  category_roles(bar);
  // For a summarized chart the summary column is the part in capitals, so heat and _Sum2_Weight_
  // give heat__SUM2_WEIGHT_ with two underscores. The ordinal is 2 because the scatters before it
  // added no summary entries.
  bar.variable(slot::colorresponse, kWeight).name(slot::rattrid, "heat");
  ASSERT_EQ(write(bar), 0);
  EXPECT_EQ(take(),
            "BarChartParm X=Region Y=_Sum1_Sales_ / LegendLabel=\"Sales in k$\" "
            "colorResponse=heat__SUM2_WEIGHT_ NAME=\"VBAR\";");
}

// Region is a character variable and cannot drive a colour scale. This is an error and not a
// dropped option: write returns 1.
TEST_F(PlotWriterTest, CharacterColourResponseStopsTheStatement) {
  TestStatement scatter("SCATTER");
  xy_roles(scatter);
  scatter.variable(slot::colorresponse, kRegion);
  EXPECT_EQ(write(scatter), 1);
  ASSERT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::role_needs_number)});
  // The first argument starts with a blank, which is part of what is compared.
  EXPECT_EQ(message_args(0), (std::vector<std::string>{" COLORRESPONSE", "COLORRESPONSE=", "Region"}));
}

// The rows share one state, so their order matters. The last one reads _Sum4_Sales_ because the
// first VBAR and the two VLINE rows took ordinals 1 to 3, although their frequency and percent
// columns show no number.
TEST_F(PlotWriterTest, DataLabelValues) {
  const WrittenCase cases[] = {
      // clang-format off
      {"bar without response", "VBAR", [](TestStatement& s) { s.variable(slot::x, kRegion).flag(flag::datalabel); }, "BarChartParm X=Region Y=_FREQUENCY_ / LegendLabel=\"Frequency\" DataLabelType=auto NAME=\"VBAR\";"},
      {"line of percentages", "VLINE",
       [](TestStatement& s) {
         // Statistic 4 is the percentage. A line chart labels its points by naming the column,
         // while a bar asks for DataLabelType=auto.
         s.variable(slot::x, kRegion).number(opt::vbar::slot::stat, 4).flag(flag::datalabel);
       },
       "SeriesPlot X=Region Y=_PERCENT_ / LegendLabel=\"Percent\" DataLabel=_PERCENT_ NAME=\"VLINE\";"},
      {"line of frequencies", "VLINE", [](TestStatement& s) { s.variable(slot::x, kRegion).flag(flag::datalabel); }, "SeriesPlot X=Region Y=_FREQUENCY_ / LegendLabel=\"Frequency\" DataLabel=_FREQUENCY_ NAME=\"VLINE1\";"},
      {"histogram", "HISTOGRAM", [](TestStatement& s) { s.variable(slot::x, kSales).flag(flag::datalabel); }, "Histogram Sales / binaxis=false LegendLabel=\"Sales in k$\" DataLabelType=Auto;"},
      {"histogram percent", "HISTOGRAM",
       [](TestStatement& s) {
         // Code 4 in the histogram's own slot selects Percent; the row before leaves the slot
         // empty and gets Auto.
         s.variable(slot::x, kSales).flag(flag::datalabel).number(opt::histogram::slot::datalabel, 4);
       },
       "Histogram Sales / binaxis=false LegendLabel=\"Sales in k$\" DataLabelType=Percent;"},
      {"scatter shows its response", "SCATTER",
       [](TestStatement& s) {
         // Only the flag is given, with no label variable, so the y column is shown.
         xy_roles(s);
         s.flag(flag::datalabel);
       },
       "ScatterPlot X=Sales Y=Cost / subpixel=off LegendLabel=\"Cost\" DataLabel=Cost NAME=\"SCATTER\";"},
      {"basic bar with a fit policy", "VBARBASIC",
       [](TestStatement& s) {
         // Basic bars have options of their own for this: barLabel=TRUE, and policy code 1 written
         // as None.
         s.variable(slot::x, kRegion).flag(flag::datalabel).number(slot::datalabelfitpolicy, 1);
       },
       "BarChart X=Region / LegendLabel=\"Band\" barLabel=TRUE barLabelFitPolicy=None "
       "NAME=\"VBARBASIC\";"},
      {"bar split labels", "VBAR",
       [](TestStatement& s) {
         // Giving a split character is enough to get the policy splitalways, which no slot here
         // asks for. Justify code 2 is Right.
         category_roles(s);
         s.flag(flag::datalabel).text(slot::splitchar, "/").number(slot::splitjustify, 2);
       },
       "BarChartParm X=Region Y=_Sum4_Sales_ / LegendLabel=\"Sales in k$\" DataLabelType=auto "
       "DataLabelFitPolicy=splitalways DataLabelSplitChar=\"/\" DataLabelSplitJustify=Right NAME=\"VBAR1\";"},
      // clang-format on
  };
  expect_written(cases);
}

// A label variable is looked up among the columns of all the planned charts, later ones included,
// before it is carried as an extra variable.
TEST_F(PlotWriterTest, DataLabelColumnsOfSummarizedCharts) {
  TestStatement other("VBAR");
  category_roles(other);
  other.variable(opt::vbar::slot::datalabel, kCost).flag(flag::datalabel);
  TestStatement line("VLINE");
  category_roles(line);
  line.number(opt::vbar::slot::stat, 2).flag(flag::datalabel);
  TestStatement colour("VBAR");
  category_roles(colour);
  colour.variable(slot::colorresponse, kCost)
      .variable(opt::vbar::slot::datalabel, kCost)
      .flag(flag::datalabel);
  TestStatement carried("VBAR");
  category_roles(carried);
  carried.variable(opt::vbar::slot::datalabel, kWeight).flag(flag::datalabel);
  // The statements are linked before planning, which starts from the first node. The entries are
  // then Sales sum 1, Sales mean 2, Sales sum 3 with Cost as colour 4, and Sales sum 5.
  other.then(line).then(colour).then(carried);
  // Has to run before the first write: the first chart already names _Sum4_Cost_, a column that
  // belongs to the third.
  chart_plan_summary_columns(&other.node(), state_);
  // The list must exist before a write can add a variable to it.
  ASSERT_TRUE(host::List::create(state_.plot_carried_vars).ok());

  // A later chart's response (here the colour response) is in the summary table under that
  // chart's column; the variable is not carried as well.
  ASSERT_EQ(write(other), 0);
  EXPECT_NE(take().find(" DataLabel=_Sum4_Cost_"), std::string::npos);
  EXPECT_EQ(entries(state_.plot_carried_vars), std::vector<int32_t>{});

  ASSERT_EQ(write(line), 0);
  // With the flag alone, a line shows its own column, here the mean at ordinal 2.
  EXPECT_NE(take().find(" DataLabel=_Mean2_Sales_"), std::string::npos);

  ASSERT_EQ(write(colour), 0);
  EXPECT_NE(take().find(" DataLabel=_Sum4_Cost_"), std::string::npos)
      << "the colour column, its entry's ordinal";

  // A variable that no chart summarises is carried into the table as it is.
  ASSERT_EQ(write(carried), 0);
  EXPECT_NE(take().find(" DataLabel=Weight"), std::string::npos);
  EXPECT_EQ(entries(state_.plot_carried_vars), std::vector<int32_t>{kWeight});
}

// The display list is written only when an option touches it. It then has to name every part to be
// shown, since it stands in place of the renderer's own choice.
TEST_F(PlotWriterTest, BoxDisplayLists) {
  const WrittenCase cases[] = {
      {"notches", "VBOX",
       [](TestStatement& s) {
         category_roles(s);
         s.flag(flag::notches);
       },
       "BoxPlot X=Region Y=Sales / LegendLabel=\"Sales in k$\" NAME=\"VBOX\" display=( notches caps mean "
       "median fill outliers);"},
      {"nothing left keeps the caps", "VBOX",
       [](TestStatement& s) {
         category_roles(s);
         // All five parts are switched off, which would leave the list empty; caps is written
         // although nocaps is set.
         s.flag(flag::nocaps)
             .flag(flag::nomean)
             .flag(flag::nomedian)
             .flag(flag::nofill)
             .flag(flag::nooutliers);
       },
       "BoxPlot X=Region Y=Sales / LegendLabel=\"Sales in k$\" NAME=\"VBOX1\" display=( caps);"},
      {"connect alone", "VBOX",
       [](TestStatement& s) {
         category_roles(s);
         // Connecting adds a word at the end of the list and a separate connect= option, so the
         // default parts must be spelled out as well. Code 1 is the mean.
         s.number(slot::connect, 1);
       },
       "BoxPlot X=Region Y=Sales / LegendLabel=\"Sales in k$\" NAME=\"VBOX2\" display=( caps mean median "
       "fill outliers connect) connect=mean;"},
      {"no flags: the renderer's display", "VBOX", category_roles,
       "BoxPlot X=Region Y=Sales / LegendLabel=\"Sales in k$\" NAME=\"VBOX3\";"},
  };
  expect_written(cases);
}

// The limits are drawn by a second plot with markers of size 0, so that only its error bars are
// visible. Its error columns carry the ordinal of the chart's own column, as in _Mean1_Sales_ and
// _ERRORUPPER1_.
TEST_F(PlotWriterTest, LimitOverlayOfLineCharts) {
  TestStatement upper("VLINE");
  category_roles(upper);
  // Limits code 2 asks for the upper side only; code 1 asks for both and 3 for the lower.
  upper.number(opt::vbar::slot::stat, 2).number(slot::limits, 2);
  ASSERT_EQ(write(upper), 0);
  EXPECT_EQ(take(),
            "SeriesPlot X=Region Y=_Mean1_Sales_ / LegendLabel=\"Sales in k$, 95(*ESC*){unicode '0025'x} "
            "Confidence Limits\" NAME=\"VLINE\"; Scatterplot X=Region Y=_Mean1_Sales_ / markerattrs=(size=0)"
            " YErrorUpper=_ERRORUPPER1_;");

  TestStatement both("HLINE");
  category_roles(both);
  // The horizontal line keeps X=Region and adds orient=horizontal, while the overlay swaps X and Y
  // itself and uses the XError options. The y2 axis is repeated there, or the bars would be drawn
  // against a different axis from the line.
  both.number(opt::vbar::slot::stat, 2).number(slot::limits, 1).flag(flag::y2axis);
  ASSERT_EQ(write(both), 0);
  EXPECT_EQ(
      take(),
      "SeriesPlot X=Region Y=_Mean2_Sales_ / yaxis=y2 orient=horizontal LegendLabel=\"Sales in k$, "
      "95(*ESC*){unicode '0025'x} Confidence Limits\" NAME=\"HLINE\"; Scatterplot Y=Region "
      "X=_Mean2_Sales_ / markerattrs=(size=0) XErrorUpper=_ERRORUPPER2_ XErrorLower=_ERRORLOWER2_ yaxis=y2;");
  // The overlay names the chart's columns: it adds no summary entry of its own.
  EXPECT_EQ(entries(state_.summary_kinds), (std::vector<int32_t>{2, 2}));
}

TEST_F(PlotWriterTest, LimitOverlayAttributes) {
  // With lines cycling, the error bars take their colour from the first data style element, to
  // match the line they belong to.
  state_.cycling_mode = CyclingMode::lines;
  TestStatement cycled("VLINE");
  category_roles(cycled);
  cycled.number(opt::vbar::slot::stat, 2)
      .number(slot::limits, 3)
      .number(slot::limitcapscale, 0.5)
      .number(slot::discreteoffset, 0.5)
      .flag(flag::nolimitcaps);
  ASSERT_EQ(write(cycled), 0);
  const std::string text = take();
  // Cuts off the line chart so that only the overlay is compared. If the overlay is missing,
  // substr throws and the test fails.
  const std::string overlay = text.substr(text.find(" Scatterplot"));
  EXPECT_EQ(overlay,
            " Scatterplot X=Region Y=_Mean1_Sales_ / markerattrs=(size=0) ErrorBarCapShape=none"
            " errorBarAttrs=(color=GraphData1:contrastcolor) YErrorLower=_ERRORLOWER1_ discreteOffset=0.5"
            " errorBarCapScale=0.5;");

  TestStatement coloured("VLINE");
  category_roles(coloured);
  // Cycling is still on, but a colour given by the user replaces the cycled one.
  coloured.number(opt::vbar::slot::stat, 2).number(slot::limits, 1).text(slot::limitattrs_color, "red");
  ASSERT_EQ(write(coloured), 0);
  const std::string second = take();
  // The search text runs on into YErrorUpper=, so nothing may be written between the user's colour
  // and the limits.
  EXPECT_NE(second.find(" ErrorBarAttrs=( Color=CXFF0000) YErrorUpper="), std::string::npos) << second;
}

// Labels placed in the margin become axis tables after the chart, and the bar itself gets no
// DataLabelType.
TEST_F(PlotWriterTest, StatisticTables) {
  TestStatement top("VBAR");
  category_roles(top);
  // Position 2 is the top. A single table shows its values without a label.
  top.flag(flag::datalabel).number(slot::datalabelpos, 2);
  ASSERT_EQ(write(top), 0);
  EXPECT_EQ(take(),
            "BarChartParm X=Region Y=_Sum1_Sales_ / LegendLabel=\"Sales in k$\" NAME=\"VBAR\"; innermargin / "
            "align=top opaque=true;"
            "axistable x=Region value=_Sum1_Sales_ / labelPosition=min display=(values) "
            "LabelAttrs=GraphDataText ValueAttrs=GraphDataText; endinnermargin;");

  TestStatement limits("VBAR");
  category_roles(limits);
  // Limits with labels give three tables, in the order lower limit, mean, upper limit. No position
  // is set, so they go to the bottom, and each shows its label to tell the rows apart. Only the
  // limit tables drop missing values.
  limits.number(opt::vbar::slot::stat, 2).number(slot::limits, 1).flag(flag::datalabel);
  ASSERT_EQ(write(limits), 0);
  const std::string text = take();
  const std::string margin = text.substr(text.find(" innermargin"));
  EXPECT_EQ(margin,
            " innermargin / align=bottom opaque=true;"
            "axistable x=Region value=_ERRORLOWER2_ / droponmissing=true display=(label) labelPosition=min "
            "LabelAttrs=GraphDataText ValueAttrs=GraphDataText;"
            "axistable x=Region value=_Mean2_Sales_ / labelPosition=min display=(label) "
            "LabelAttrs=GraphDataText ValueAttrs=GraphDataText;"
            "axistable x=Region value=_ERRORUPPER2_ / droponmissing=true display=(label) labelPosition=min "
            "LabelAttrs=GraphDataText ValueAttrs=GraphDataText; endinnermargin;");
}

TEST_F(PlotWriterTest, StatisticTablesOfOneSidedLimitsShowOnlyTheirColumn) {
  // At the top the upper limit is the first table, the lower one the last: only the column
  // the summary step makes is shown.
  for (const int32_t sides : {2, 3}) {
    SCOPED_TRACE(sides);
    TestStatement chart("VBAR");
    category_roles(chart);
    chart.number(opt::vbar::slot::stat, 2).number(slot::limits, sides).flag(flag::datalabel);
    chart.number(slot::datalabelpos, 2);
    ASSERT_EQ(write(chart), 0);
    const std::string text = take();
    // The searches leave out the ordinal, which differs between the two rounds because both charts
    // share one state. For code 3 the text includes value=, so it looks at table columns only.
    EXPECT_EQ(text.find(sides == 2 ? "_ERRORLOWER" : "value=_ERRORUPPER"), std::string::npos) << text;
    EXPECT_NE(text.find(sides == 2 ? "value=_ERRORUPPER" : "value=_ERRORLOWER"), std::string::npos) << text;
  }
}

// A horizontal bar has its categories on the y axis, so the table names y=Region and stands at the
// side.
TEST_F(PlotWriterTest, StatisticTableTextAttributesAndSides) {
  state_.reverse_y = 1;
  TestStatement bar("HBAR");
  category_roles(bar);
  bar.flag(flag::datalabel)
      .number(slot::datalabelpos, 5)
      .number(slot::datalabelattrs_size, 9)
      .number(slot::datalabelattrs_size_unit, 6)
      .number(slot::datalabelattrs_weight, 2);
  ASSERT_EQ(write(bar), 0);
  const std::string text = take();
  EXPECT_EQ(
      text.substr(text.find(" innermargin")),
      " innermargin / align=right opaque=true;axistable y=Region value=_Sum1_Sales_ / labelPosition=min "
      "display=(values) valuehalign=center LabelAttrs=GraphDataText( Size=9pt Weight=bold ) "
      "ValueAttrs=GraphDataText( Size=9pt Weight=bold ); endinnermargin;");
}

}  // namespace
}  // namespace vutest
