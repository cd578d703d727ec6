// Whole VUCHART steps with legend items and legends, read back from the template that the
// compiler was given.
#include "tests/chart/components/component_fixture.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace chart_test {
namespace {

// Each test here runs a complete step and compares the whole template, built from the fixture's
// fixed pieces (kHead, kOverlayHead, kScatterXY, kTail) with the legend text placed between them.
// The placement matters as much as the text: legend items stand before the overlay opens, and
// ordinary legends follow the plots inside it. kQuote is the escaped form of a double quote.
const std::string kQuote = "(*ESC*){unicode '0022'x}";

using LegendStepTest = ComponentStepTest;

// The item's name and the legend's entry must be escaped alike, or the legend would refer to a
// name that no item carries. KEYLEGEND turns position=bottom into Location=Outside with
// valign=bottom.
TEST_F(LegendStepTest, LegendItemsListedByAnOutsideLegend) {
  expect_template(
      "proc vuchart data=a; scatter x=x y=y;"
      " legenditem type=fill name='Target \"T\"' / fillattrs=(color=green) nooutline;"
      " legenditem type=marker name='Peak' / markerattrs=GraphData2(symbol=star);"
      " keylegend 'Target \"T\"' 'Peak' / title='Key' position=bottom; run;",
      kHead + "LegendItem TYPE=FILL NAME=\"Target " + kQuote + "T" + kQuote +
          "\" / FillAttrs=(Color=CX00FF00) FillDisplay=( Fill);"
          "LegendItem TYPE=MARKER NAME=\"Peak\" / Markerattrs=GraphData2( Symbol=star);" +
          kOverlayHead + kScatterXY + "DiscreteLegend \"Target " + kQuote + "T" + kQuote +
          "\" \"Peak\" / Location=Outside valign=bottom Title=\"Key\";" + kTail);
}

// A legend that lists no names gets those of the plots, here the scatter's default SCATTER and the
// reference line's escaped name. An inside legend without a position is given the whole autoAlign
// list to choose from.
TEST_F(LegendStepTest, AReferenceLineNameListedByAnInsideLegend) {
  expect_template(
      "proc vuchart data=a; scatter x=x y=y; refline 2 / name='r&1';"
      " discretelegend / location=inside exclude=('none') fillaspect=golden; run;",
      kHead + kOverlayHead + kScatterXY +
          "ReferenceLine y=2 / clip=true NAME=\"r(*ESC*){unicode '0026'x}1\" LegendLabel=\"Reference Line\";"
          "DiscreteLegend \"SCATTER\" \"r(*ESC*){unicode '0026'x}1\" / Location=Inside autoAlign=(TopLeft "
          "TopRight "
          "BottomRight"
          " BottomLeft Bottom Top Right Left) Exclude=( \"none\") itemsize=( fillAspectRatio=golden);" +
          kTail);
}

// Only the ratio is dropped. The itemsize group has already been asked for, so it stays as an
// empty pair of parentheses and the run goes on.
TEST_F(LegendStepTest, AZeroAspectIsLeftOutWithItsWarning) {
  expect_template("proc vuchart data=a; scatter x=x y=y; keylegend 'SCATTER' / fillaspect=0; run;",
                  kHead + kOverlayHead + kScatterXY +
                      "DiscreteLegend \"SCATTER\" / Location=Outside itemsize=();" + kTail,
                  {id(msg::chart::fill_aspect_not_positive)});
}

// With no name given, the legend needs a plot that has a colour response, and a title alone does
// not bring one about.
TEST_F(LegendStepTest, AGradientLegendWithoutAColouredPlotWritesNothing) {
  expect_template("proc vuchart data=a; scatter x=x y=y; gradlegend / title='T'; run;",
                  kHead + kOverlayHead + kScatterXY + kTail);
}

// Naming the plot is enough to get the legend written, even though the scatter has no
// COLORRESPONSE. The default side is halign=right.
TEST_F(LegendStepTest, AGradientLegendForANamedPlotTakesTheDefaultSide) {
  expect_template("proc vuchart data=a; scatter x=x y=y; gradlegend 'SCATTER' / notitle integer; run;",
                  kHead + kOverlayHead + kScatterXY +
                      "ContinuousLegend \"SCATTER\" / Location=Outside halign=right Integer=true;" + kTail);
}

// A gradient legend at the top takes the two corners beside it; a legend given one of them
// then stands outside the graph on that side, above it.
TEST_F(LegendStepTest, ALegendInACornerTheGradientLegendTookStandsAboveTheGraph) {
  // The corner legend moves out of the overlay into a gridded layout opened around it, which is
  // why one more endlayout comes before kTail. The gradient legend has no TITLE option and takes
  // its title from the colour response variable v.
  expect_template(
      "proc vuchart data=a; scatter x=x y=y / name='s' colorresponse=v;"
      " keylegend 's' / position=topleft; gradlegend 's' / position=top; run;",
      kHead + "layout gridded / rowgutter=5;DiscreteLegend \"s\" / Location=Outside halign=left valign=top;" +
          kOverlayHead +
          "ScatterPlot X=x Y=y / subpixel=off primary=true LegendLabel=\"y\" MarkerColorGradient=v "
          "NAME=\"s\";"
          "ContinuousLegend \"s\" / Location=Outside valign=top orient=horizontal title=\"v\";endlayout;" +
          kTail);
}

}  // namespace
}  // namespace chart_test
