// Plot options through whole VUCHART steps: parsed by the host, written by the module and
// compiled by the host's template compiler.
#include <string>
#include <vector>

#include "tests/chart/driver/driver_fixture.h"
#include "tests/support/host_session.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace chart_test {
namespace {

using Messages = std::vector<std::string>;

// The constructor writes s.csv anew for each test: three months for each of two regions, which the
// steps read as data=s. The helper below runs a whole program and cuts one statement out of its
// template, so a test can compare that statement word for word and leave the rest alone.
class OptionStepTest : public TemplateStepTest {
 protected:
  OptionStepTest() {
    write_file("s.csv",
               "region,month,units,revenue\n"
               "East,1,120,360.5\nEast,2,40,820\nEast,3,130,395\n"
               "West,1,95,290\nWest,2,55,1130.25\nWest,3,88,270\n");
  }

  // The plot statement of the step's template that begins with `name`, up to its ";".
  std::string plot_statement(const std::string& program, const std::string& name, const Messages& messages) {
    const std::string text = compiled_template(program, messages);
    // The blank keeps a short name from matching a longer one: "Ellipse " does not stop at
    // "EllipseParm". The first match counts, so of two statements with one name just the earlier
    // is seen.
    const size_t start = text.find(name + " ");
    if (start == std::string::npos) return "no " + name + " in: " + text;
    // The + 1 takes the semicolon in. The cut falls at the first one after the name, even inside a
    // quoted label, so labels checked this way must hold none.
    return text.substr(start, text.find(';', start) + 1 - start);
  }
};

// NOCOLOUR is reported as unknown, yet keeps its place in the list as the grey CX808080.
// JITTER=UNIFORM is written as jitter=auto, with uniform=true next to the width in jitteropts.
TEST_F(OptionStepTest, ColourModelListAndUniformJitter) {
  EXPECT_EQ(
      plot_statement("proc vuchart data=s; scatter x=units y=revenue / colormodel=(red blue nocolour) "
                     "jitter=uniform jitterwidth=0.4 transparency=0.5; run;",
                     "ScatterPlot", {id(msg::chart::color_not_recognized)}),
      "ScatterPlot X=units Y=revenue / subpixel=off ColorModel=(CXFF0000 CX0000FF CX808080 ) jitter=auto "
      "jitteropts=(width=0.4 uniform=true) primary=true DataTransparency=0.5 LegendLabel=\"revenue\" "
      "NAME=\"SCATTER\";");
}

// BINWIDTH=20 is the user's own and is written as a number, while the count and start of the bins
// stay the dynamics _nbins_ and _binstart_.
TEST_F(OptionStepTest, HistogramBinsFromTheDynamicsOfSharedScales) {
  EXPECT_EQ(
      plot_statement("proc vuchart data=s uniform=scale; by region; histogram units / binwidth=20; run;",
                     "Histogram", {}),
      "Histogram units / primary=true nbins=_nbins_ binstart=_binstart_ binwidth=20 binaxis=false "
      "LegendLabel=\"units\";");
}

// The ampersand is written as its character code, hex 26, in the label and in the split character
// alike, so that the two still match. CURVELABELPOS=AUTO is reported and the label goes inside at
// the end.
TEST_F(OptionStepTest, CurveLabelOfAUsersTextWithItsPlacement) {
  EXPECT_EQ(
      plot_statement("proc vuchart data=s; series x=month y=units / curvelabel=\"Units & more\" "
                     "curvelabelpos=auto splitchar=\"&\" lineattrs=(color=red pattern=dash); run;",
                     "SeriesPlot", {id(msg::chart::automatic_label_inside)}),
      "SeriesPlot X=month Y=units / primary=true Lineattrs=( Color=CXFF0000 Pattern=20) CurveLabel=\"Units "
      "(*ESC*){unicode '0026'x} more\" CurveLabelLocation=Inside CurveLabelPosition=End CurveLabelSplit=true "
      "CurveLabelSplitChar=\"(*ESC*){unicode '0026'x}\" LegendLabel=\"units\";");
}

// With fill, outline and values all switched off nothing would be left to draw, so the three
// switches are ignored together and a message says so.
TEST_F(OptionStepTest, InvisibleBlockIsDrawnWhole) {
  EXPECT_EQ(plot_statement("proc vuchart data=s; series x=month y=units; "
                           "block x=month block=region / nofill nooutline novalues; run;",
                           "BlockPlot", {id(msg::chart::block_draws_nothing)}),
            "BlockPlot X=month Block=region / Display=(Fill Outline Values) valueFitPolicy=split "
            "valueHAlign=center valueVAlign=top;");
}

TEST_F(OptionStepTest, EllipseAndBandFills) {
  // The program runs once for each of the two checks. ALPHA=0.1 turns into the 90 of the ellipse
  // label, 100 * (1 - 0.1), and FILL alone leaves the outline out of Display. The band keeps the
  // style element GraphConfidence and overrides just its colour.
  const std::string program =
      "proc vuchart data=s; scatter x=units y=revenue; ellipse x=units y=revenue / alpha=0.1 "
      "fillattrs=(color=blue transparency=0.5) fill; band x=month upper=revenue lower=0 / "
      "fillattrs=(color=red) "
      "curvelabelupper=\"high\"; run;";
  EXPECT_EQ(
      plot_statement(program, "Ellipse", {}),
      "Ellipse X=units Y=revenue / Display=( Fill ) Alpha=0.1 FillAttrs=(Color=CX0000FF Transparency=0.5) "
      "Type=Predicted LegendLabel=\"90(*ESC*){unicode '0025'x} Prediction Ellipse\" NAME=\"ELLIPSE\";");
  EXPECT_EQ(
      plot_statement(program, "BandPlot", {}),
      "BandPlot X=month LimitUpper=revenue LimitLower=0 / CurveLabelUpper=\"high\" CurveLabelLocation=Inside "
      "CurveLabelPosition=End FillAttrs=GraphConfidence(Color=CXFF0000) LegendLabel=\"Band\" NAME=\"BAND\";");
}

// Unlike the unknown colour or the automatic label position above, an offset of 0.6 is not
// replaced by a default: the step ends.
TEST_F(OptionStepTest, DiscreteOffsetOutOfRangeStopsTheStep) {
  expect_stop("proc vuchart data=s; vbar region / response=units discreteoffset=0.6; run;",
              {id(msg::chart::discrete_offset_range)});
}

TEST_F(OptionStepTest, MeanBarWithLimitsAndItsStatisticTables) {
  const std::string program = "proc vuchart data=s; vbar region / response=units stat=mean limits=both; run;";
  EXPECT_EQ(
      plot_statement(program, "BarChartParm", {}),
      "BarChartParm X=region Y=_Mean1_units_ / primary=true ErrorUpper=_ERRORUPPER1_ "
      "ErrorLower=_ERRORLOWER1_ LegendLabel=\"units (Mean), 95(*ESC*){unicode '0025'x} Confidence Limits\" "
      "NAME=\"VBAR\";");
  // DATALABEL adds a table each for lower limit, mean and upper limit, in that order. The searched
  // text begins with the end of the bar statement, which pins the inner margin right behind the
  // bars.
  const std::string text = compiled_template(
      "proc vuchart data=s; vbar region / response=units stat=mean limits=both datalabel; run;");
  EXPECT_NE(text.find("Confidence Limits\" NAME=\"VBAR\"; innermargin / align=bottom opaque=true;"
                      "axistable x=region value=_ERRORLOWER1_ / droponmissing=true display=(label) "
                      "labelPosition=min LabelAttrs=GraphDataText ValueAttrs=GraphDataText;"
                      "axistable x=region value=_Mean1_units_ / labelPosition=min display=(label) "
                      "LabelAttrs=GraphDataText ValueAttrs=GraphDataText;"
                      "axistable x=region value=_ERRORUPPER1_ / droponmissing=true display=(label) "
                      "labelPosition=min LabelAttrs=GraphDataText ValueAttrs=GraphDataText; endinnermargin;"),
            std::string::npos)
      << text;
}

// The statistic table of labels outside the data area shows the statistic the chart draws:
// the percentages of a percent chart, not its counts.
TEST_F(OptionStepTest, StatisticTablesOfChartsWithoutResponseShowTheirStatistic) {
  struct Case {
    const char* statement;
    const char* margin;
  };
  // Without RESPONSE= the table's value is _FREQUENCY_, or _PERCENT_ under STAT=PCT. DATALABELPOS=
  // gives the side of the margin, and the horizontal bar puts its category on y= instead of x=.
  // That last row stops at the slash and leaves the table's options open.
  const Case cases[] = {
      // clang-format off
      {"vbar region / stat=pct datalabel datalabelpos=top;", " innermargin / align=top opaque=true;axistable x=region value=_PERCENT_ / labelPosition=min display=(values) LabelAttrs=GraphDataText ValueAttrs=GraphDataText; endinnermargin;"},
      {"vbar region / datalabel datalabelpos=top;", " innermargin / align=top opaque=true;axistable x=region value=_FREQUENCY_ / labelPosition=min display=(values) LabelAttrs=GraphDataText ValueAttrs=GraphDataText; endinnermargin;"},
      {"vline region / stat=pct datalabel datalabelpos=bottom;", " innermargin / align=bottom opaque=true;axistable x=region value=_PERCENT_ / labelPosition=min display=(values) LabelAttrs=GraphDataText ValueAttrs=GraphDataText; endinnermargin;"},
      {"hbar region / stat=pct datalabel datalabelpos=left;", " innermargin / align=left opaque=true;axistable y=region value=_PERCENT_ /"},
      // clang-format on
  };
  for (const Case& c : cases) {
    const std::string text = compiled_template(std::string("proc vuchart data=s; ") + c.statement + " run;");
    EXPECT_NE(text.find(c.margin), std::string::npos) << c.statement << "\n" << text;
  }
}

// Bars stacked by a group draw no limits: the label tables show the statistic alone.
TEST_F(OptionStepTest, StackedGroupedBarsWithLimitsHaveNoLimitTables) {
  const std::string text = compiled_template(
      "proc vuchart data=s; vbar region / response=units group=month stat=mean limits=both datalabel; run;",
      {id(msg::chart::limits_on_stacked_bars)});
  EXPECT_NE(text.find(" innermargin / align=bottom opaque=true;axistable x=region value=_Mean1_units_ / "
                      "labelPosition=min class=month display=(label) LabelAttrs=GraphDataText "
                      "ValueAttrs=GraphDataText; endinnermargin;"),
            std::string::npos)
      << text;
  // No limit column may turn up anywhere in the template, neither as an error role of the bars nor
  // as a table.
  EXPECT_EQ(text.find("_ERROR"), std::string::npos) << text;
}

TEST_F(OptionStepTest, SummarizedLineWithLimitsIsFollowedByItsOverlay) {
  const std::string text =
      compiled_template("proc vuchart data=s; vline region / response=units stat=mean limits=both; run;");
  // A bar carries its limits as error roles, but a line leaves them to a scatter plot laid over it
  // on the same X and Y, with markers of size 0 so that just the error bars show. The overlay has
  // no NAME, and the legend lists the line alone.
  EXPECT_NE(
      text.find("SeriesPlot X=region Y=_Mean1_units_ / primary=true LegendLabel=\"units (Mean), "
                "95(*ESC*){unicode '0025'x} Confidence Limits\" NAME=\"VLINE\"; Scatterplot X=region "
                "Y=_Mean1_units_ / markerattrs=(size=0) YErrorUpper=_ERRORUPPER1_ YErrorLower=_ERRORLOWER1_;"
                "DiscreteLegend \"VLINE\";"),
      std::string::npos)
      << text;
}

TEST_F(OptionStepTest, DensityCurvesAndHistogramOptions) {
  EXPECT_EQ(plot_statement("proc vuchart data=s; density units / type=kernel(c=0.5 weight=triangular); run;",
                           "DensityPlot", {}),
            "DensityPlot units / primary=true LineAttrs=(thickness=GraphFit:lineThickness) kernel( c=0.5 "
            "weightFunction=triangular) LegendLabel=\"Kernel, c=0.5\" NAME=\"DENSITY\";");
  // SIGMA=0 is refused and drops out of both normal() and the legend label; MU=3 stays in both.
  EXPECT_EQ(plot_statement("proc vuchart data=s; density units / type=normal(mu=3 sigma=0); run;",
                           "DensityPlot", {id(msg::chart::sigma_refused)}),
            "DensityPlot units / primary=true LineAttrs=(thickness=GraphFit:lineThickness) normal( mu=3) "
            "LegendLabel=\"Normal, (*ESC*){unicode mu}=3\" NAME=\"DENSITY\";");
  // The options come out in the writer's order, not the user's: WEIGHT= is last in the step but
  // stands ahead of scale, boundary and nbins in the template.
  EXPECT_EQ(plot_statement(
                "proc vuchart data=s; histogram units / scale=count boundary=upper nbins=4 weight=revenue; "
                "run;",
                "Histogram", {}),
            "Histogram units / primary=true binaxis=false Weight=revenue scale=count boundary=upper nbins=4 "
            "LegendLabel=\"units\";");
}

}  // namespace
}  // namespace chart_test
