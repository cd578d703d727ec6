// Data label positions, segment labels and label bundles; error bars, justification and
// curve labels.
#include <optional>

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

using LabelsTest = PlotWriterTest;

// Both groups run over a bare GroupRun, so a row is judged by the position left in the run's
// context and by the messages, not by text. With limits in play the label goes to code 3 on
// vertical bars and to code 5 on horizontal ones.
TEST_F(LabelsTest, StatisticLabelPositionOfCharts) {
  struct Case {
    const char* what;
    const char* keyword;
    StatementFill fill;
    // An empty optional means that the context must hold no position at all, which is a different
    // result from holding some code.
    std::optional<int32_t> position;
    // Tells apart two ways of reaching the same code. Position 3 is expected both when the user
    // gave no position and when the user's 1 was replaced, but only the replacement reports a
    // message.
    bool moved;  // (854, 66)
  };
  const Case cases[] = {
      {"mean bars with limits: at the bottom", "VBAR",
       [](TestStatement& s) {
         // Statistic code 2 matters as much as the limits do. The row about sums sets limits and
         // position 1 without it, and there the position stays 1.
         category_roles(s);
         s.number(opt::vbar::slot::stat, 2).number(slot::limits, 1);
       },
       3, false},
      {"horizontal: at the right", "HBAR",
       [](TestStatement& s) {
         category_roles(s);
         // Naming a limit statistic is enough to count as having limits; the limits option itself
         // is not set in this row.
         s.number(opt::vbar::slot::stat, 2).number(slot::limitstat, 2);
       },
       5, false},
      {"a position of the user's above the data stays", "VBAR",
       [](TestStatement& s) {
         category_roles(s);
         // Position 2 survives the limits that turn position 1 into 3 in the next row, so having
         // limits is not by itself a reason to override the user.
         s.number(opt::vbar::slot::stat, 2).number(slot::limits, 1).number(slot::datalabelpos, 2);
       },
       2, false},
      {"at the data with limits moves", "VBAR",
       [](TestStatement& s) {
         category_roles(s);
         // Position 1 collides with the limits: the context ends at 3 and the user is told through
         // data_labels_at_bottom.
         s.number(opt::vbar::slot::stat, 2).number(slot::limits, 1).number(slot::datalabelpos, 1);
       },
       3, true},
      {"own limits at the data move", "VBARPARM",
       [](TestStatement& s) {
         category_roles(s);
         // A limit variable takes the place of the statistic and limits options on the PARM
         // charts. An upper limit alone is enough here, a lower one alone in the next row.
         s.variable(slot::limitupper, kCost).number(slot::datalabelpos, 1);
       },
       3, true},
      {"own limits without a position", "HBARPARM",
       [](TestStatement& s) {
         category_roles(s);
         s.variable(slot::limitlower, kCost);
       },
       5, false},
      {"sums have no limits to move for", "VBAR",
       [](TestStatement& s) {
         category_roles(s);
         // Without the mean statistic the limits have no effect, so the user's position 1 is kept
         // and nothing is reported.
         s.number(slot::limits, 1).number(slot::datalabelpos, 1);
       },
       1, false},
      {"no limits, no position", "VBAR", category_roles, std::nullopt, false},
      {"line chart position", "VLINE",
       [](TestStatement& s) {
         category_roles(s);
         s.number(slot::datalabelpos, 3);
       },
       3, false},
  };
  for (const Case& c : cases) {
    TestStatement statement(c.keyword);
    c.fill(statement);
    GroupRun run(statement, state_);
    EXPECT_EQ(run.run({write_data_label_position, write_label_attributes}), 0) << c.what;
    EXPECT_EQ(run.context().stat_label_position, c.position) << c.what;
    // The position must travel through the context to a later step; if either group wrote it as an
    // option, this would fail.
    EXPECT_EQ(run.text(), "") << c.what;
    EXPECT_EQ(message_ids(), c.moved ? std::vector<std::string>{id(msg::chart::data_labels_at_bottom)}
                                     : std::vector<std::string>{})
        << c.what;
    // The messages belong to the fixture's host and outlive a row. Left in place, the id from a
    // row that moves its label would turn up in the next row's comparison.
    host_.messages().clear();
  }
}

// Both statements set the DATALABEL flag and differ only in the variable, so the flag alone must
// not mark the run as having a label variable.
TEST_F(LabelsTest, DataLabelVariableOfCharts) {
  TestStatement named("VBAR");
  category_roles(named);
  named.flag(flag::datalabel).variable(opt::vbar::slot::datalabel, kCost);
  GroupRun with(named, state_);
  ASSERT_EQ(with.run({write_data_label_position, write_label_attributes}), 0);
  EXPECT_TRUE(with.context().data_label_variable);
  TestStatement plain("VBAR");
  category_roles(plain);
  plain.flag(flag::datalabel);
  GroupRun without(plain, state_);
  ASSERT_EQ(without.run({write_data_label_position, write_label_attributes}), 0);
  EXPECT_FALSE(without.context().data_label_variable);
}

// A split character without a position brings in TopRight and a message, but only for some plots.
// The rows share one run state: the second SCATTER is named SCATTER1, so reordering or inserting
// rows changes the expected names.
TEST_F(LabelsTest, SplitLabelsWithoutAPosition) {
  const WrittenCase cases[] = {
      {"line chart, even without DATALABEL", "VLINE",
       [](TestStatement& s) {
         // The split character alone triggers TopRight on a line chart. The split options
         // themselves are not written, as there is no DATALABEL flag.
         category_roles(s);
         s.text(slot::splitchar, "/");
       },
       "SeriesPlot X=Region Y=_Sum1_Sales_ / dataLabelPosition=TopRight LegendLabel=\"Sales in k$\" "
       "NAME=\"VLINE\";"},
      {"dot chart with a position of its own", "DOT",
       [](TestStatement& s) {
         // A position given by the user holds back the TopRight default and its message. Position
         // 5 does not appear in the written text either.
         s.variable(slot::x, kRegion)
             .text(slot::splitchar, "/")
             .number(slot::datalabelpos, 5)
             .flag(opt::mark::cycle_attrs);
       },
       "ScatterPlot Y=Region X=_FREQUENCY_ / LegendLabel=\"Frequency\" NAME=\"DOT\";"},
      {"scatter without DATALABEL", "SCATTER",
       [](TestStatement& s) {
         xy_roles(s);
         s.text(slot::splitchar, "/");
       },
       "ScatterPlot X=Sales Y=Cost / subpixel=off LegendLabel=\"Cost\" NAME=\"SCATTER\";"},
      {"scatter with DATALABEL", "SCATTER",
       [](TestStatement& s) {
         // Compared with the row before, only the flag is new. It brings the TopRight position,
         // the message, the response as label variable and the split options.
         xy_roles(s);
         s.text(slot::splitchar, "/").flag(flag::datalabel);
       },
       "ScatterPlot X=Sales Y=Cost / subpixel=off dataLabelPosition=TopRight LegendLabel=\"Cost\" "
       "DataLabel=Cost "
       "DataLabelSplit=true "
       "DataLabelSplitChar=\"/\" NAME=\"SCATTER1\";"},
      {"box plots never", "VBOX",
       [](TestStatement& s) {
         // Box plots write the same split options as the scatter but get neither a position nor a
         // message.
         category_roles(s);
         s.text(slot::splitchar, "/").flag(flag::datalabel);
       },
       "BoxPlot X=Region Y=Sales / LegendLabel=\"Sales in k$\" DataLabel=Sales DataLabelSplit=true "
       "DataLabelSplitChar=\"/\" NAME=\"VBOX\";"},
      {"a position of its own", "NEEDLE",
       [](TestStatement& s) {
         xy_roles(s);
         s.number(slot::datalabelpos, 10);
       },
       "NeedlePlot X=Sales Y=Cost / dataLabelPosition=Center LegendLabel=\"Cost\" NAME=\"NEEDLE\";"},
  };
  expect_written(cases);
  // One message comes from the line chart and one from the scatter with DATALABEL. The other rows
  // must add none, or the count here is wrong.
  EXPECT_EQ(message_ids(), (std::vector<std::string>{id(msg::chart::split_labels_top_right),
                                                     id(msg::chart::split_labels_top_right)}));
}

TEST_F(LabelsTest, SegmentLabelsBundlesAndFormats) {
  const WrittenCase cases[] = {
      {"basic bars", "VBARBASIC",
       [](TestStatement& s) {
         // Basic bars write the data label options under BarLabel names and switch segment labels
         // on with SegmentLabel=true, where summarized bars use SegmentLabelType=auto. Fit policy
         // 1 becomes Thin and weight 2 becomes bold.
         s.variable(slot::x, kRegion)
             .flag(flag::seglabel)
             .number(slot::seglabelfitpolicy, 1)
             .number(slot::datalabelattrs_weight, 2)
             .name(slot::datalabelformat, "comma6.");
       },
       "BarChart X=Region / SegmentLabel=true segmentLabelFitPolicy=Thin BarLabelAttrs=( Weight=bold ) "
       "BarLabelFormat=comma6. LegendLabel=\"Band\" NAME=\"VBARBASIC\";"},
      {"summarized bars", "VBAR",
       [](TestStatement& s) {
         category_roles(s);
         // The bundle has its own order, Color, Size, Family, whatever the order of the calls
         // here. Size 9 with unit code 6 becomes 9pt, and red becomes CXFF0000.
         s.flag(flag::seglabel)
             .number(slot::seglabelfitpolicy, 3)
             .text(slot::seglabelattrs_family, "Arial")
             .number(slot::seglabelattrs_size, 9)
             .number(slot::seglabelattrs_size_unit, 6)
             .text(slot::seglabelattrs_color, "red")
             .name(slot::seglabelformat, "dollar8.");
       },
       "BarChartParm X=Region Y=_Sum1_Sales_ / SegmentLabelType=auto segmentLabelFitPolicy=NoClip "
       "SegmentLabelAttrs=( Color=CXFF0000 Size=9pt Family=\"Arial\" ) SegmentLabelFormat=dollar8. "
       "LegendLabel=\"Sales in k$\" NAME=\"VBAR\";"},
      {"data labels: colour alone", "SCATTER",
       [](TestStatement& s) {
         xy_roles(s);
         // A single attribute still needs the parenthesised form; only a style element on its own,
         // as in the next row, is written bare.
         s.text(slot::datalabelattrs_color, "blue");
       },
       "ScatterPlot X=Sales Y=Cost / subpixel=off DataLabelAttrs=( Color=CX0000FF ) LegendLabel=\"Cost\" "
       "NAME=\"SCATTER\";"},
      {"data labels: style element alone", "NEEDLE",
       [](TestStatement& s) {
         xy_roles(s);
         s.name(slot::datalabelattrs, "GraphDataText");
       },
       "NeedlePlot X=Sales Y=Cost / DataLabelAttrs=GraphDataText LegendLabel=\"Cost\" NAME=\"NEEDLE\";"},
      {"data labels: size without unit, other weight and style codes", "NEEDLE",
       [](TestStatement& s) {
         xy_roles(s);
         // Without a unit the size is written as a plain 7. Weight 3 and style 9 both come out as
         // normal rather than being left out.
         s.number(slot::datalabelattrs_size, 7)
             .number(slot::datalabelattrs_weight, 3)
             .number(slot::datalabelattrs_style, 9);
       },
       "NeedlePlot X=Sales Y=Cost / DataLabelAttrs=( Size=7 Weight=normal Style=normal ) "
       "LegendLabel=\"Cost\" NAME=\"NEEDLE1\";"},
      {"waterfall bar labels", "WATERFALL",
       [](TestStatement& s) {
         category_roles(s);
         // Waterfall charts take the data label attributes too, but write them as BarLabelAttrs.
         // Style code 2 is italic.
         s.number(slot::datalabelattrs_style, 2);
       },
       "WaterfallChart Category=Region Response=Sales / BarLabelAttrs=( Style=italic ) LegendLabel=\"Sales "
       "in k$\" NAME=\"WATERFALL\";"},
      {"block values", "BLOCK",
       [](TestStatement& s) {
         // The fit policy and alignments are defaults, since the row sets none of them. A block
         // plot ends without a legend label or a name.
         s.variable(slot::x, kDay).variable(slot::y, kRegion).name(slot::valueattrs, "GraphValueText");
       },
       "BlockPlot X=Day Block=Region / ValueAttrs=GraphValueText Display=( Fill Outline Values ) "
       "valueFitPolicy=split valueHAlign=center valueVAlign=top;"},
      {"text", "TEXT",
       [](TestStatement& s) {
         xy_roles(s);
         s.variable(slot::text, kShop).text(slot::textattrs_color, "black").flag(opt::text::flag::strip);
       },
       "TextPlot X=Sales Y=Cost text=Shop / TextAttrs=( Color=CX000000 ) strip=true LegendLabel=\"Cost\" "
       "NAME=\"TEXT\";"},
      {"label strip with data labels", "SCATTER",
       [](TestStatement& s) {
         xy_roles(s);
         // A label strip needs labels to act on. DATALABEL supplies them here and a marker
         // character variable does in the next row; with the flag alone, in the last row,
         // LabelStrip is not written.
         s.flag(opt::scatter::flag::labelstrip).flag(flag::datalabel);
       },
       "ScatterPlot X=Sales Y=Cost / subpixel=off LabelStrip=true LegendLabel=\"Cost\" DataLabel=Cost "
       "NAME=\"SCATTER1\";"},
      {"label strip with marker characters", "SCATTER",
       [](TestStatement& s) {
         xy_roles(s);
         s.flag(opt::scatter::flag::labelstrip).variable(opt::scatter::slot::markerchar, kShop);
       },
       "ScatterPlot X=Sales Y=Cost / subpixel=off MarkerCharacter=Shop LabelStrip=true LegendLabel=\"Cost\" "
       "NAME=\"SCATTER2\";"},
      {"label strip without labels", "SCATTER",
       [](TestStatement& s) {
         xy_roles(s);
         s.flag(opt::scatter::flag::labelstrip);
       },
       "ScatterPlot X=Sales Y=Cost / subpixel=off LegendLabel=\"Cost\" NAME=\"SCATTER3\";"},
  };
  expect_written(cases);
  // Codes replaced by a default and the label strip dropped for want of labels are handled
  // silently, so a message from any row is a failure.
  EXPECT_TRUE(message_ids().empty());
}

TEST_F(LabelsTest, ErrorBarsAndJustification) {
  const WrittenCase cases[] = {
      {"scatter error bars without caps", "SCATTER",
       [](TestStatement& s) {
         xy_roles(s);
         // One side of an error bar may be given without the other. ErrorBarCapShape=none is
         // written because error roles are present; the next row sets the same flag without them
         // and gets nothing.
         s.variable(slot::yerrorupper, kWeight)
             .variable(slot::xerrorlower, kDay)
             .flag(opt::scatter::flag::noerrorcaps);
       },
       "ScatterPlot X=Sales Y=Cost / subpixel=off YErrorUpper=Weight XErrorLower=Day ErrorBarCapShape=none "
       "LegendLabel=\"Cost\" NAME=\"SCATTER\";"},
      {"no cap shape without error bars", "SCATTER",
       [](TestStatement& s) {
         xy_roles(s);
         s.flag(opt::scatter::flag::noerrorcaps);
       },
       "ScatterPlot X=Sales Y=Cost / subpixel=off LegendLabel=\"Cost\" NAME=\"SCATTER1\";"},
      {"step error bars and justification", "STEP",
       [](TestStatement& s) {
         xy_roles(s);
         // A step plot names its roles ErrorUpper and ErrorLower, without the Y that the scatter
         // writes. Justify code 2 becomes Right.
         s.variable(slot::yerrorupper, kWeight)
             .variable(slot::yerrorlower, kDay)
             .number(opt::step::slot::justify, 2);
       },
       "StepPlot X=Sales Y=Cost / ErrorUpper=Weight ErrorLower=Day Justify=Right LegendLabel=\"Cost\" "
       "NAME=\"STEP\";"},
      {"other justification codes centre", "STEP",
       [](TestStatement& s) {
         xy_roles(s);
         // An unlisted code falls back to Center instead of dropping the option, unlike connect or
         // group display codes that have no word.
         s.number(opt::step::slot::justify, 9);
       },
       "StepPlot X=Sales Y=Cost / Justify=Center LegendLabel=\"Cost\" NAME=\"STEP1\";"},
  };
  expect_written(cases);
  TestStatement failing("SCATTER");
  xy_roles(failing);
  // Variable 99 cannot be found, while the upper role is valid, so the failure falls between two
  // options of the same group.
  failing.variable(slot::yerrorupper, kWeight).variable(slot::yerrorlower, 99);
  EXPECT_EQ(write(failing), kStatusNotFound);
  // The text shows where writing stopped: the upper role is out, the lower role is not, and no
  // semicolon closes the statement.
  EXPECT_EQ(take(), "ScatterPlot X=Sales Y=Cost / subpixel=off YErrorUpper=Weight");
}

// These cases fix the default label text, its placement and the plots that go without a name. A
// series with a curve label gets no NAME, whereas high-low and band plots keep theirs.
TEST_F(LabelsTest, CurveLabels) {
  const WrittenCase cases[] = {
      {"the response label by default", "SERIES",
       [](TestStatement& s) {
         xy_roles(s);
         // The flag alone takes the label of the response, here Cost, and places it Inside at End.
         s.flag(flag::curvelabel);
       },
       "SeriesPlot X=Sales Y=Cost / CurveLabel=\"Cost\" CurveLabelLocation=Inside CurveLabelPosition=End "
       "LegendLabel=\"Cost\";"},
      {"a text of the user's, escaped", "SERIES",
       [](TestStatement& s) {
         xy_roles(s);
         // The ampersand is replaced by a unicode escape holding its hexadecimal code, 0026, so
         // the quoted string carries no raw ampersand.
         s.flag(flag::curvelabel).text(slot::curvelabel, "A & B");
       },
       "SeriesPlot X=Sales Y=Cost / CurveLabel=\"A (*ESC*){unicode '0026'x} B\" CurveLabelLocation=Inside "
       "CurveLabelPosition=End LegendLabel=\"Cost\";"},
      {"outside: no position", "SERIES",
       [](TestStatement& s) {
         xy_roles(s);
         // The End default belongs to inside labels only. Location 2 is written as Outside with no
         // position option.
         s.flag(flag::curvelabel).number(slot::curvelabelloc, 2);
       },
       "SeriesPlot X=Sales Y=Cost / CurveLabel=\"Cost\" CurveLabelLocation=Outside LegendLabel=\"Cost\";"},
      {"outside with AUTO", "SPLINE",
       [](TestStatement& s) {
         xy_roles(s);
         // AUTO is accepted once the label lies outside, and no message results. Inside, the same
         // code 1 is replaced and reported, as AutoPositionInsideIsReported checks.
         s.flag(flag::curvelabel).number(slot::curvelabelloc, 2).number(slot::curvelabelpos, 1);
       },
       "SeriesPlot X=Sales Y=Cost / splineType=quadraticbezier CurveLabel=\"Cost\" "
       "CurveLabelLocation=Outside "
       "CurveLabelPosition=Auto LegendLabel=\"Cost\";"},
      {"start and min", "STEP",
       [](TestStatement& s) {
         xy_roles(s);
         s.flag(flag::curvelabel).number(slot::curvelabelpos, 4);
       },
       "StepPlot X=Sales Y=Cost / CurveLabel=\"Cost\" CurveLabelLocation=Inside CurveLabelPosition=Start "
       "LegendLabel=\"Cost\";"},
      {"parametric line: the slope", "LINEPARM",
       [](TestStatement& s) {
         // A parametric line has no response to name, so its label is built from the slope: 0.5
         // gives the text "slope=0.5". Its default position is Max, not End.
         s.number(slot::x, 0).number(slot::y, 1).number(slot::slope, 0.5).flag(flag::curvelabel);
       },
       "LineParm X=0 Y=1 slope=0.5 / extend=true clip=false CurveLabel=\"slope=0.5\" "
       "CurveLabelLocation=Inside "
       "CurveLabelPosition=Max LegendLabel=\"LineParm\";"},
      {"parametric line: the slope variable", "LINEPARM",
       [](TestStatement& s) {
         // A slope given as a variable makes the label the bare variable name without quotes.
         // Position code 2 becomes Min.
         s.number(slot::x, 0)
             .number(slot::y, 1)
             .variable(slot::slope, kWeight)
             .flag(flag::curvelabel)
             .number(slot::curvelabelpos, 2);
       },
       "LineParm X=0 Y=1 slope=Weight / extend=true clip=false CurveLabel=Weight CurveLabelLocation=Inside "
       "CurveLabelPosition=Min LegendLabel=\"LineParm\";"},
      {"parametric line: a missing slope", "LINEPARM",
       [](TestStatement& s) {
         // A missing slope is written as a period, both in the slope option and inside the label
         // text.
         s.number(slot::x, 0)
             .number(slot::y, 1)
             .number(slot::slope, module_missing_value())
             .flag(flag::curvelabel);
       },
       "LineParm X=0 Y=1 slope=. / extend=true clip=false CurveLabel=\"slope=.\" CurveLabelLocation=Inside "
       "CurveLabelPosition=Max LegendLabel=\"LineParm\";"},
      {"split labels", "SERIES",
       [](TestStatement& s) {
         xy_roles(s);
         // The split character acts on the curve label alone. DATALABEL is not set, so no TopRight
         // position and no split message follow.
         s.flag(flag::curvelabel)
             .text(slot::splitchar, "/")
             .flag(flag::splitcharnodrop)
             .number(slot::splitjustify, 2);
       },
       "SeriesPlot X=Sales Y=Cost / CurveLabel=\"Cost\" CurveLabelLocation=Inside CurveLabelPosition=End "
       "CurveLabelSplit=true CurveLabelSplitChar=\"/\" CurveLabelSplitCharDrop=false "
       "CurveLabelSplitJustify=Right LegendLabel=\"Cost\";"},
      {"curve label attributes: size before family, closed with a blank", "SERIES",
       [](TestStatement& s) {
         xy_roles(s);
         // Attributes without the flag do not make a curve label, so the plot gets its name. It is
         // plain SERIES although earlier rows wrote series too: a plot that goes without a name
         // uses up no number.
         s.text(slot::curvelabelattrs_family, "Arial")
             .number(slot::curvelabelattrs_size, 8)
             .number(slot::curvelabelattrs_size_unit, 6)
             .text(slot::curvelabelattrs_color, "red");
       },
       "SeriesPlot X=Sales Y=Cost / CurveLabelAttrs=( Color=CXFF0000 Size=8pt Family=\"Arial\" ) "
       "LegendLabel=\"Cost\" NAME=\"SERIES\";"},
      {"label attributes of high-low plots", "HIGHLOW",
       [](TestStatement& s) {
         s.variable(slot::x, kRegion)
             .variable(slot::high, kSales)
             .variable(slot::low, kCost)
             .name(slot::labelattrs, "GraphLabelText");
       },
       "HighLowPlot X=Region High=Sales Low=Cost / LabelAttrs=GraphLabelText LegendLabel=\"HighLow\" "
       "NAME=\"HIGHLOW\";"},
      {"band labels", "BAND",
       [](TestStatement& s) {
         // The upper text switches the label on without the CURVELABEL flag, and the placement
         // defaults follow.
         s.variable(slot::x, kSales)
             .variable(slot::upper, kCost)
             .number(slot::lower, 0)
             .text(slot::curvelabelupper, "u");
       },
       "BandPlot X=Sales LimitUpper=Cost LimitLower=0 / CurveLabelUpper=\"u\" CurveLabelLocation=Inside "
       "CurveLabelPosition=End LegendLabel=\"Band\" NAME=\"BAND\";"},
      {"both band labels", "BAND",
       [](TestStatement& s) {
         // The lower text is set first but the upper is written first. One location serves both
         // labels, and as it is Outside no position is written. The double quotes become 0022
         // escapes, which keeps them from ending the string.
         s.variable(slot::x, kSales)
             .variable(slot::upper, kCost)
             .number(slot::lower, 0)
             .text(slot::curvelabellower, "low \"l\"")
             .text(slot::curvelabelupper, "up")
             .number(slot::curvelabelloc, 2);
       },
       "BandPlot X=Sales LimitUpper=Cost LimitLower=0 / CurveLabelUpper=\"up\" CurveLabelLower=\"low "
       "(*ESC*){unicode '0022'x}l(*ESC*){unicode '0022'x}\" CurveLabelLocation=Outside LegendLabel=\"Band\" "
       "NAME=\"BAND1\";"},
  };
  expect_written(cases);
  EXPECT_TRUE(message_ids().empty());
}

// AUTO inside is replaced by the plot's own default position. The message argument names that
// replacement, END for the series and MAX for the parametric line.
TEST_F(LabelsTest, AutoPositionInsideIsReported) {
  TestStatement series("SERIES");
  xy_roles(series);
  series.flag(flag::curvelabel).number(slot::curvelabelpos, 1);
  ASSERT_EQ(write(series), 0);
  EXPECT_EQ(take(),
            "SeriesPlot X=Sales Y=Cost / CurveLabel=\"Cost\" CurveLabelLocation=Inside "
            "CurveLabelPosition=End LegendLabel=\"Cost\";");
  TestStatement line("LINEPARM");
  line.number(slot::x, 0)
      .number(slot::y, 1)
      .number(slot::slope, 2)
      .flag(flag::curvelabel)
      .number(slot::curvelabelpos, 1);
  ASSERT_EQ(write(line), 0);
  EXPECT_EQ(take(),
            "LineParm X=0 Y=1 slope=2 / extend=true clip=false CurveLabel=\"slope=2\" "
            "CurveLabelLocation=Inside CurveLabelPosition=Max LegendLabel=\"LineParm\";");
  EXPECT_EQ(message_ids(), (std::vector<std::string>{id(msg::chart::automatic_label_inside),
                                                     id(msg::chart::automatic_label_inside)}));
  EXPECT_EQ(message_args(0), std::vector<std::string>{"END"});
  EXPECT_EQ(message_args(1), std::vector<std::string>{"MAX"});
}

TEST_F(LabelsTest, GroupVariableAsCurveLabel) {
  // The group variable is known only through the run state here; the statement itself has no group
  // role. The name replaces the default label text and is written without quotes.
  state_.group_var_name = host::make_atom("Shop");
  TestStatement series("SERIES");
  xy_roles(series);
  series.flag(flag::curvelabel);
  ASSERT_EQ(write(series), 0);
  EXPECT_EQ(take(),
            "SeriesPlot X=Sales Y=Cost / CurveLabel=Shop CurveLabelLocation=Inside CurveLabelPosition=End "
            "LegendLabel=\"Cost\";");
  // The same statement is written again with one more flag, so any difference in text comes from
  // name literals. The label follows the roles into the 'name'n form, while the legend label stays
  // a plain string.
  series.flag(opt::mark::name_literals);
  ASSERT_EQ(write(series), 0);
  EXPECT_EQ(take(),
            "SeriesPlot X='Sales'n Y='Cost'n / CurveLabel='Shop'n CurveLabelLocation=Inside "
            "CurveLabelPosition=End LegendLabel=\"Cost\";");
}

TEST_F(LabelsTest, GroupedPlotWithATextLabelNamesNoPlacement) {
  TestStatement series("SERIES");
  xy_roles(series);
  series.flag(flag::curvelabel).text(slot::curvelabel, "x");
  GroupRun grouped(series, state_);
  // Set by hand because the groups run alone, without the steps of a whole statement.
  grouped.context().group_given = true;
  // The error and justify groups have nothing to write for this series, so the text that is
  // compared comes from the curve label group.
  ASSERT_EQ(grouped.run({write_error_roles, write_step_justify, write_curve_labels}), 0);
  EXPECT_EQ(grouped.text(), " CurveLabel=\"x\"");
  EXPECT_FALSE(grouped.context().curve_label) << "the plot then gets its name";
  // The same statement without the group flag is the control: its text label counts as a curve
  // label.
  GroupRun plain(series, state_);
  ASSERT_EQ(plain.run({write_error_roles, write_step_justify, write_curve_labels}), 0);
  EXPECT_TRUE(plain.context().curve_label);
}

// A label the writer finds empty leaves the option out, with its placement: the plot is
// written as one without a curve label and so gets its name. An empty text the user gives is
// a curve label: it is written, placed, and takes the place of the plot's name.
TEST_F(LabelsTest, EmptyCurveLabels) {
  TestStatement density("DENSITY");
  // A density plot has no response, so the default label comes out empty. The AUTO position and
  // the split character are set to show that they are dropped with the label.
  density.variable(slot::x, kSales)
      .flag(flag::curvelabel)
      .number(slot::curvelabelpos, 1)
      .text(slot::splitchar, "/");
  GroupRun no_response(density, state_);
  ASSERT_EQ(no_response.run({write_error_roles, write_step_justify, write_curve_labels}), 0);
  EXPECT_EQ(no_response.text(), "");
  EXPECT_FALSE(no_response.context().curve_label);
  // Writing the whole statement shows the effect of the cleared curve_label field: NAME is present
  // and no curve label option is.
  ASSERT_EQ(write(density), 0);
  EXPECT_EQ(take(),
            "DensityPlot Sales / LineAttrs=(thickness=GraphFit:lineThickness) normal() "
            "LegendLabel=\"Normal\" NAME=\"DENSITY\";");

  TestStatement series("SERIES");
  xy_roles(series);
  // Setting an empty text differs from setting none. The option is written as two quotes with its
  // placement, and no NAME follows.
  series.flag(flag::curvelabel).text(slot::curvelabel, "");
  ASSERT_EQ(write(series), 0);
  EXPECT_EQ(take(),
            "SeriesPlot X=Sales Y=Cost / CurveLabel=\"\" CurveLabelLocation=Inside CurveLabelPosition=End "
            "LegendLabel=\"Cost\";");
  // Grouped, the empty text is written alone and the plot keeps its name.
  GroupRun grouped(series, state_);
  grouped.context().group_given = true;
  ASSERT_EQ(grouped.run({write_error_roles, write_step_justify, write_curve_labels}), 0);
  EXPECT_EQ(grouped.text(), " CurveLabel=\"\"");
  EXPECT_FALSE(grouped.context().curve_label);
  // This also covers the density plot's AUTO position. As its label is left out, the replacement
  // reported elsewhere must not be reported here.
  EXPECT_TRUE(message_ids().empty());
}

}  // namespace
}  // namespace vutest
