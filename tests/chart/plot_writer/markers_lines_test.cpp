// Marker options and line attributes, with the style defaults that tell overlaid plots of
// one kind apart.
#include "chart/plot_writer.h"
#include "chart_options.h"
#include "tests/chart/plot_writer/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;

// Tests fill a statement, write it and compare the full plot text. Numbering of names, the style
// cycle and the line-plot state live in state_, so a later write within one test depends on the
// earlier ones.
class MarkersLinesTest : public PlotWriterTest {
 protected:
  // Writes one statement and hands back its text alone, so consecutive calls can be compared
  // separately. A nonzero result is reported without ending the test, and the text is still
  // compared.
  std::string written(const TestStatement& statement) {
    EXPECT_EQ(write(statement), 0);
    return take();
  }
};

TEST_F(MarkersLinesTest, MarkersDisplayOfLinePlots) {
  TestStatement series("SERIES");
  xy_roles(series);
  series.flag(opt::plot::flag::markers);
  EXPECT_EQ(written(series),
            "SeriesPlot X=Sales Y=Cost / display=(markers) LegendLabel=\"Cost\" NAME=\"SERIES\";");
  EXPECT_EQ(state_.line_plot_present, LinePlotState::subpixel_off) << "markers need no subpixel rendering";
  // Starts the second write from the forced state to show that a marker plot leaves it in place
  // and does not lower it to subpixel_off. The plot is now SERIES1 because the name count
  // continues in state_.
  state_.line_plot_present = LinePlotState::subpixel_forced;
  EXPECT_EQ(written(series),
            "SeriesPlot X=Sales Y=Cost / display=(markers) LegendLabel=\"Cost\" NAME=\"SERIES1\";");
  EXPECT_EQ(state_.line_plot_present, LinePlotState::subpixel_forced) << "asked for by the driver";
}

// Two counters advance from one chart to the next: the style element goes from GraphData1 to
// GraphData2, and the summary column from _Sum1_Sales_ to _Sum2_Sales_.
TEST_F(MarkersLinesTest, SeveralLineChartsCycleTheirStyle) {
  state_.cycling_mode = CyclingMode::lines;
  TestStatement line("VLINE");
  line.variable(slot::x, kRegion).variable(slot::y, kSales);
  EXPECT_EQ(written(line),
            "SeriesPlot X=Region Y=_Sum1_Sales_ / Markerattrs=GraphData1 Lineattrs=GraphData1 "
            "LegendLabel=\"Sales in k$\" NAME=\"VLINE\";");
  // A marker size without a style element refines the cycle's default and does not replace it, so
  // the size lands inside the parentheses of GraphData2. The line attributes take the same element
  // unchanged.
  TestStatement sized("VLINE");
  sized.variable(slot::x, kRegion).variable(slot::y, kSales).number(slot::markerattrs_size, 5);
  EXPECT_EQ(written(sized),
            "SeriesPlot X=Region Y=_Sum2_Sales_ / Markerattrs=GraphData2( Size=5) Lineattrs=GraphData2 "
            "LegendLabel=\"Sales in k$\" NAME=\"VLINE1\";");
}

// A group variable switches off the defaults a chart would otherwise get: the GraphData element of
// the cycle for VLINE and the circlefilled symbol for DOT.
TEST_F(MarkersLinesTest, GroupedChartsTakeNoStyleDefaults) {
  state_.cycling_mode = CyclingMode::lines;
  TestStatement line("VLINE");
  line.variable(slot::x, kRegion).variable(slot::y, kSales).variable(slot::group, kShop);
  EXPECT_EQ(written(line),
            "SeriesPlot X=Region Y=_Sum1_Sales_ / Group=Shop LegendLabel=\"Sales in k$\" NAME=\"VLINE\";")
      << "the groups draw the cycle";
  // A dot plot has its category on the Y axis, so the x slot is written as Y=Region, and without a
  // response the frequency column becomes X.
  TestStatement dot("DOT");
  dot.variable(slot::x, kRegion).variable(slot::group, kShop);
  EXPECT_EQ(written(dot),
            "ScatterPlot Y=Region X=_FREQUENCY_ / Group=Shop LegendLabel=\"Frequency\" NAME=\"DOT\";");
}

// The filled circle is a fallback. It gives way to the cycle_attrs mark and to a symbol of the
// user's own, and both variants are checked after the plain case.
TEST_F(MarkersLinesTest, DotMarkersDefault) {
  TestStatement dot("DOT");
  dot.variable(slot::x, kRegion);
  EXPECT_EQ(written(dot),
            "ScatterPlot Y=Region X=_FREQUENCY_ / Markerattrs=(symbol=circlefilled) "
            "LegendLabel=\"Frequency\" NAME=\"DOT\";");
  // The mark sits on the statement itself; state_.cycling_mode is not touched here. It suppresses
  // the default symbol, leaving no marker attributes at all.
  TestStatement cycling("DOT");
  cycling.variable(slot::x, kRegion).flag(opt::mark::cycle_attrs);
  EXPECT_EQ(written(cycling),
            "ScatterPlot Y=Region X=_FREQUENCY_ / LegendLabel=\"Frequency\" NAME=\"DOT1\";");
  TestStatement given("DOT");
  given.variable(slot::x, kRegion).text(slot::markerattrs_symbol, "square");
  EXPECT_EQ(written(given),
            "ScatterPlot Y=Region X=_FREQUENCY_ / Markerattrs=( Symbol=square) LegendLabel=\"Frequency\" "
            "NAME=\"DOT2\";");
}

// Marker characters and marker attributes exclude each other. Three statements cover both given
// together, the characters with their attributes spelled out, and the character attributes without
// a character variable.
TEST_F(MarkersLinesTest, MarkerCharacters) {
  // The character variable wins: the red marker colour is missing from the text and a message says
  // so. The style element for the characters is written bare, without parentheses.
  TestStatement both("SCATTER");
  xy_roles(both);
  both.variable(opt::scatter::slot::markerchar, kShop)
      .text(slot::markerattrs_color, "red")
      .name(opt::scatter::slot::markercharattrs, "GraphLabelText");
  EXPECT_EQ(written(both),
            "ScatterPlot X=Sales Y=Cost / subpixel=off MarkerCharacter=Shop "
            "MarkerCharacterAttrs=GraphLabelText LegendLabel=\"Cost\" NAME=\"SCATTER\";");
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::markers_beside_characters)})
      << "marker attributes dropped";

  // Numeric codes turn into words here: size 8 with unit 6 becomes 8pt, weight 2 becomes bold, and
  // blue becomes CX0000FF. The writer puts the colour first, though it is set last.
  TestStatement members("SCATTER");
  xy_roles(members);
  members.variable(opt::scatter::slot::markerchar, kShop)
      .text(opt::scatter::slot::markercharattrs_family, "Arial")
      .number(opt::scatter::slot::markercharattrs_size, 8)
      .number(opt::scatter::slot::markercharattrs_size_unit, 6)
      .number(opt::scatter::slot::markercharattrs_weight, 2)
      .text(opt::scatter::slot::markercharattrs_color, "blue");
  EXPECT_EQ(written(members),
            "ScatterPlot X=Sales Y=Cost / subpixel=off MarkerCharacter=Shop "
            "MarkerCharacterAttrs=( Color=CX0000FF Family=\"Arial\" Size=8pt Weight=bold) "
            "LegendLabel=\"Cost\" NAME=\"SCATTER1\";");

  // The reverse case: with no character variable, the character attributes are left out and the
  // marker colour is kept, red being written as CXFF0000.
  TestStatement without("SCATTER");
  xy_roles(without);
  without.name(opt::scatter::slot::markercharattrs, "GraphLabelText").text(slot::markerattrs_color, "red");
  EXPECT_EQ(written(without),
            "ScatterPlot X=Sales Y=Cost / subpixel=off Markerattrs=( Color=CXFF0000) LegendLabel=\"Cost\" "
            "NAME=\"SCATTER2\";")
      << "character attributes only with marker characters";
  EXPECT_EQ(message_ids().size(), 1u);
}

// The scatter plot needs just the filledoutlinedmarkers flag, since it consists of markers. Line
// plots such as STEP and SERIES must also have the markers flag for the fill and outline options
// to be written.
TEST_F(MarkersLinesTest, FilledOutlinedMarkers) {
  TestStatement scatter("SCATTER");
  xy_roles(scatter);
  // The outline thickness comes in two slots, value and unit: 1.5 with unit 1 is written as 1.5px.
  scatter.flag(opt::plot::flag::filledoutlinedmarkers)
      .text(slot::markerfillattrs_color, "red")
      .text(slot::markeroutlineattrs_color, "blue")
      .number(slot::markeroutlineattrs_thickness, 1.5)
      .number(slot::markeroutlineattrs_thickness_unit, 1);
  EXPECT_EQ(written(scatter),
            "ScatterPlot X=Sales Y=Cost / subpixel=off filledOutlinedMarkers=true "
            "MarkerFillattrs=(Color=CXFF0000) MarkerOutlineattrs=( Color=CX0000FF Thickness=1.5px) "
            "LegendLabel=\"Cost\" NAME=\"SCATTER\";");

  // A style element without members is written bare, MarkerFillattrs=GraphData2, where a colour
  // alone takes parentheses.
  TestStatement styled("STEP");
  xy_roles(styled);
  styled.flag(opt::plot::flag::markers)
      .flag(opt::plot::flag::filledoutlinedmarkers)
      .name(slot::markerfillattrs, "GraphData2");
  EXPECT_EQ(written(styled),
            "StepPlot X=Sales Y=Cost / display=(markers) filledOutlinedMarkers=true "
            "MarkerFillattrs=GraphData2 LegendLabel=\"Cost\" NAME=\"STEP\";");

  // Lacking the markers flag, both the filled-outlined flag and the fill colour vanish from the
  // text.
  TestStatement no_markers("SERIES");
  xy_roles(no_markers);
  no_markers.flag(opt::plot::flag::filledoutlinedmarkers).text(slot::markerfillattrs_color, "red");
  EXPECT_EQ(written(no_markers), "SeriesPlot X=Sales Y=Cost / LegendLabel=\"Cost\" NAME=\"SERIES\";")
      << "a line plot without markers";
}

// One unchanged statement is written five times, so the differences in its line attributes come
// from state_ alone. The name suffix counts up through DENSITY4 along the way.
TEST_F(MarkersLinesTest, DensityLineDefaults) {
  TestStatement density("DENSITY");
  density.variable(slot::x, kSales);
  EXPECT_EQ(written(density),
            "DensityPlot Sales / LineAttrs=(thickness=GraphFit:lineThickness) normal() "
            "LegendLabel=\"Normal\" NAME=\"DENSITY\";");

  // With two densities the first write takes GraphFit and the second GraphFit2. Neither carries a
  // thickness reference, unlike the lone density above and the GraphData elements below.
  state_.cycling_mode = CyclingMode::two_densities;
  EXPECT_EQ(written(density),
            "DensityPlot Sales / Lineattrs=GraphFit normal() LegendLabel=\"Normal\" NAME=\"DENSITY1\";");
  EXPECT_EQ(written(density),
            "DensityPlot Sales / Lineattrs=GraphFit2 normal() LegendLabel=\"Normal\" NAME=\"DENSITY2\";");

  state_.cycling_mode = CyclingMode::many_densities;
  // Pins the start of the cycle, so the GraphData1 expected next does not depend on what the
  // earlier writes did to the index.
  state_.style_index = 1;
  EXPECT_EQ(written(density),
            "DensityPlot Sales / Lineattrs=GraphData1(thickness=GraphFit:lineThickness) normal() "
            "LegendLabel=\"Normal\" NAME=\"DENSITY3\";");
  EXPECT_EQ(state_.style_index, 2);
  // The group is set in the state, not on the statement. It overrides the many_densities mode, and
  // the line falls back to the bare thickness default of a lone density.
  state_.group_var = kShop;
  EXPECT_EQ(written(density),
            "DensityPlot Sales / LineAttrs=(thickness=GraphFit:lineThickness) normal() "
            "LegendLabel=\"Normal\" NAME=\"DENSITY4\";")
      << "a grouped density takes no style of the cycle";
}

// Checks when GraphFit:lineThickness is added to attributes the user gave in part. It is added
// beside a colour alone or a GraphData default, and left out when the line has its own thickness,
// its own style element or a GraphFit default.
TEST_F(MarkersLinesTest, DensityLineAttributesKeepTheFitThickness) {
  // The fill member is a plain function pointer, so the lambdas in the table cannot capture
  // anything.
  struct Case {
    const char* what;
    CyclingMode mode;
    void (*fill)(TestStatement&);
    const char* written;
  };
  // The order of the rows matters: the expected names run from DENSITY to DENSITY4 because the
  // count continues across the loop. A row inserted in the middle renumbers those after it.
  const Case cases[] = {
      // clang-format off
      {"colour only", CyclingMode::none, [](TestStatement& s) { s.text(slot::lineattrs_color, "red"); }, "DensityPlot Sales / Lineattrs=( Color=CXFF0000 Thickness=GraphFit:lineThickness) normal() LegendLabel=\"Normal\" NAME=\"DENSITY\";"},
      {"own style element", CyclingMode::none, [](TestStatement& s) { s.name(slot::lineattrs, "GraphFit2").text(slot::lineattrs_color, "red"); }, "DensityPlot Sales / Lineattrs=GraphFit2( Color=CXFF0000) normal() LegendLabel=\"Normal\" NAME=\"DENSITY1\";"},
      {"own thickness", CyclingMode::none,
       [](TestStatement& s) {
         // Value 3 with unit 1 gives 3px, which takes the place of the reference to the fit
         // thickness.
         s.number(slot::lineattrs_thickness, 3).number(slot::lineattrs_thickness_unit, 1);
       },
       "DensityPlot Sales / Lineattrs=( Thickness=3px) normal() LegendLabel=\"Normal\" NAME=\"DENSITY2\";"},
      {"GraphFit default", CyclingMode::two_densities, [](TestStatement& s) { s.number(slot::lineattrs_pattern, 2); }, "DensityPlot Sales / Lineattrs=GraphFit( Pattern=2) normal() LegendLabel=\"Normal\" NAME=\"DENSITY3\";"},
      {"GraphData default", CyclingMode::many_densities, [](TestStatement& s) { s.number(slot::lineattrs_pattern, 2); }, "DensityPlot Sales / Lineattrs=GraphData1( Pattern=2 Thickness=GraphFit:lineThickness) normal() LegendLabel=\"Normal\" NAME=\"DENSITY4\";"},
      // clang-format on
  };
  for (const Case& c : cases) {
    state_.cycling_mode = c.mode;
    // Restarts the style cycle for each row, so that the GraphFit and GraphData1 defaults are the
    // first of their series. The name count is deliberately left running, as the expected texts
    // show.
    state_.style_index = 1;
    TestStatement density("DENSITY");
    density.variable(slot::x, kSales);
    c.fill(density);
    EXPECT_EQ(written(density), c.written) << c.what;
  }
}

// Line options reach different template options by plot kind: a series writes them as Lineattrs,
// while the band and the heat map write the same slots as OutLineAttrs. Bars and text boxes fill
// outline slots of their own.
TEST_F(MarkersLinesTest, LinesAndOutlines) {
  // The keyword is part of the row because each case uses another plot kind. Their names therefore
  // carry no number, and the rows can be reordered.
  struct Case {
    const char* what;
    const char* keyword;
    void (*fill)(TestStatement&);
    const char* written;
  };
  const Case cases[] = {
      {"band outline", "BAND",
       [](TestStatement& s) {
         // The limits may differ in kind: the upper one is a variable and the lower one a number,
         // and a lower limit of 0 is still written as LimitLower=0.
         s.variable(slot::x, kSales)
             .variable(slot::upper, kCost)
             .number(slot::lower, 0)
             .number(slot::lineattrs_pattern, 14)
             .number(slot::lineattrs_thickness, 2)
             .number(slot::lineattrs_thickness_unit, 1);
       },
       "BandPlot X=Sales LimitUpper=Cost LimitLower=0 / OutLineAttrs=( Pattern=14 Thickness=2px) "
       "LegendLabel=\"Band\" NAME=\"BAND\";"},
      {"bar outline without unit", "VBAR",
       [](TestStatement& s) {
         // No unit is set, so the thickness stays a bare 1; the band above, with unit 1, gets 2px.
         s.variable(slot::x, kRegion)
             .variable(slot::y, kSales)
             .number(opt::vbar::slot::outlineattrs_thickness, 1);
       },
       "BarChartParm X=Region Y=_Sum1_Sales_ / OutLineAttrs=( Thickness=1) LegendLabel=\"Sales in k$\" "
       "NAME=\"VBAR\";"},
      {"series style element alone", "SERIES",
       [](TestStatement& s) {
         // With nothing to refine it, the style element is written without parentheses.
         xy_roles(s);
         s.name(slot::lineattrs, "GraphData3");
       },
       "SeriesPlot X=Sales Y=Cost / Lineattrs=GraphData3 LegendLabel=\"Cost\" NAME=\"SERIES\";"},
      {"heat-map outline", "HEATMAP",
       [](TestStatement& s) {
         // Black is written as CX000000, a colour value of zero that still counts as given. The
         // heat map has a name but no legend label.
         xy_roles(s);
         s.text(slot::lineattrs_color, "black");
       },
       "HeatMap X=Sales Y=Cost / xBinAxis=false yBinAxis=false OutLineAttrs=( Color=CX000000) "
       "NAME=\"HEATMAP\";"},
      {"text box outline", "TEXT",
       [](TestStatement& s) {
         // The text slot supplies the displayed variable, while the box outline is set through the
         // slot of the text options, not through lineattrs.
         xy_roles(s);
         s.variable(slot::text, kShop).name(opt::text::slot::outlineattrs, "GraphOutlines");
       },
       "TextPlot X=Sales Y=Cost text=Shop / OutLineAttrs=GraphOutlines LegendLabel=\"Cost\" NAME=\"TEXT\";"},
  };
  for (const Case& c : cases) {
    TestStatement statement(c.keyword);
    c.fill(statement);
    EXPECT_EQ(written(statement), c.written) << c.what;
  }
  EXPECT_TRUE(message_ids().empty());
}

// Outline and fill of one ellipse share a style number, and the number goes up by one with each
// ellipse written. The percent sign of the default label appears in its escaped form, unicode
// '0025'x.
TEST_F(MarkersLinesTest, SeveralEllipsesCycleOutlineAndFill) {
  state_.cycling_mode = CyclingMode::ellipses;
  TestStatement ellipse("ELLIPSE");
  xy_roles(ellipse);
  EXPECT_EQ(written(ellipse),
            "Ellipse X=Sales Y=Cost / OutLineAttrs=GraphData1 FillAttrs=GraphData1 Type=Predicted "
            "LegendLabel=\"95(*ESC*){unicode '0025'x} Prediction Ellipse\" NAME=\"ELLIPSE\";");
  EXPECT_EQ(written(ellipse),
            "Ellipse X=Sales Y=Cost / OutLineAttrs=GraphData2 FillAttrs=GraphData2 Type=Predicted "
            "LegendLabel=\"95(*ESC*){unicode '0025'x} Prediction Ellipse\" NAME=\"ELLIPSE1\";");
  // A parametric ellipse continues the same cycle at GraphData3. Its own fill colour replaces the
  // default for the fill alone, so the outline keeps the cycle's element. Slope and origin were
  // not given and are written as 0.
  TestStatement filled("ELLIPSEPARM");
  filled.number(slot::semimajor, 2).number(slot::semiminor, 1).text(slot::fillattrs_color, "red");
  EXPECT_EQ(
      written(filled),
      "EllipseParm slope=0 SemiMajor=2 SemiMinor=1 XOrigin=0 YOrigin=0 / "
      "OutLineAttrs=GraphData3 FillAttrs=(Color=CXFF0000) LegendLabel=\"EllipseParm\" NAME=\"ELLIPSEPARM\";");
}

}  // namespace
}  // namespace vutest
