// Marker options and line attributes of panel plots, with the style defaults that tell
// several plots of one kind apart and the style index they move on.
#include <string>
#include <vector>

#include "matrix/plot_options/option_groups.h"
#include "matrix_options.h"
#include "tests/matrix/plot_writer/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;

// Runs the marker step and then the line step over one statement and compares the text they leave.
// The run record state_ lives through a whole test, so the style index, cycling mode and group
// variable set for one check still hold for the next, and the order of the checks matters.
class MarkersLinesTest : public MatrixPlotWriterTest {
 protected:
  // The index starts at 1, so the first cycled style of a test is the first of its series, such as
  // GraphData1, and expected numbers can be counted up from there.
  void SetUp() override { state_.style_index = 1; }
  // The marker and line groups in the writer's order.
  std::string markers_and_lines(const TestStatement& statement, int32_t expected = 0) {
    // Both steps run in one call and so share a context. The default marker and line styles then
    // carry the same number, and one statement moves the index by one, not by two.
    EXPECT_EQ(run_group(statement,
                        [](MatrixPlotContext& context) -> host::Status {
                          VU_TRY(write_marker_options(context));
                          return write_line_attributes(context);
                        }),
              expected);
    return take();
  }
  std::string group_text(const TestStatement& statement, const MatrixGroups& group) {
    EXPECT_EQ(run_group(statement, group), 0);
    return take();
  }
};

TEST_F(MarkersLinesTest, SeveralLineChartsTakeTheNextStyle) {
  state_.cycling_mode = CyclingMode::lines;
  TestStatement first("VLINE"), second("VLINE");
  EXPECT_EQ(markers_and_lines(first), " Markerattrs=GraphData1 Lineattrs=GraphData1");
  EXPECT_EQ(markers_and_lines(second), " Markerattrs=GraphData2 Lineattrs=GraphData2");
  EXPECT_EQ(state_.style_index, 3);

  TestStatement coloured("VLINE");
  // An option of the user's goes in parentheses behind the style element instead of replacing it,
  // so this statement still uses up number 3.
  coloured.text(slot::markerattrs_color, "red");
  EXPECT_EQ(markers_and_lines(coloured), " Markerattrs=GraphData3( Color=CXFF0000) Lineattrs=GraphData3");

  // A style element of the user's keeps the index where it is.
  TestStatement named("VLINE");
  // Only the line style is named. The markers still show GraphData4, the current index, but the
  // number is not used up, so the next chart to cycle would get it again.
  named.name(slot::lineattrs, "GraphData9");
  EXPECT_EQ(markers_and_lines(named), " Markerattrs=GraphData4 Lineattrs=GraphData9");
  EXPECT_EQ(state_.style_index, 4);

  // Grouped charts cycle through their groups.
  state_.group_var = kRegion;
  TestStatement grouped("VLINE");
  EXPECT_EQ(markers_and_lines(grouped), "");
  EXPECT_EQ(state_.style_index, 4);
}

TEST_F(MarkersLinesTest, LineStyleMarkOfLineCharts) {
  state_.cycling_mode = CyclingMode::lines;
  TestStatement line("VLINE");
  EXPECT_EQ(run_group(line,
                      [](MatrixPlotContext& context) -> host::Status {
                        (void)write_line_attributes(context);
                        // The mark lives in the context, which the test cannot read after the run,
                        // so the lambda turns it into a status: user_error when the line step has
                        // set it.
                        return context.line_style_default ? host::Status::user_error() : host::Status();
                      }),
            host::kUserError)
      << "the limits scatter after the chart takes the same style";
}

// The filled circle is only a fallback: the cycling flag, a symbol given by the user or a group
// variable each suppress it. The cycling mode is left alone here, so the flagged plot gets no
// GraphData style either.
TEST_F(MarkersLinesTest, DotMarkersDefault) {
  TestStatement dot("DOT");
  EXPECT_EQ(markers_and_lines(dot), " Markerattrs=(symbol=circlefilled)");
  TestStatement cycling("DOT");
  cycling.flag(opt::mark::cycle_attrs);
  EXPECT_EQ(markers_and_lines(cycling), "");
  TestStatement given("DOT");
  given.text(slot::markerattrs_symbol, "square");
  EXPECT_EQ(markers_and_lines(given), " Markerattrs=( Symbol=square)");
  state_.group_var = kRegion;
  EXPECT_EQ(markers_and_lines(dot), "");
}

TEST_F(MarkersLinesTest, MarkerCharactersReplaceTheMarkerAttributes) {
  TestStatement scatter("SCATTER");
  scatter.variable(slot::markerchar, kShop)
      .number(slot::markerattrs_size, 5)
      .number(slot::markercharattrs_size, 9)
      .number(slot::markercharattrs_size_unit, 6)
      .text(slot::markercharattrs_family, "Arial");
  EXPECT_EQ(markers_and_lines(scatter), " MarkerCharacter=Shop");
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::matrix::markers_beside_characters)});
  EXPECT_EQ(group_text(scatter, write_marker_char_attributes), "")
      << "without the role's mark, as when the group runs alone";
  // The third argument prepares the context before the step runs. It sets the mark that opens the
  // character attributes, and size 9 with unit 6 comes out as 9pt.
  EXPECT_EQ(run_group(scatter, write_marker_char_attributes,
                      [](MatrixPlotContext& context) { context.marker_char = true; }),
            0);
  EXPECT_EQ(take(), " MarkerCharacterAttrs=( Family=\"Arial\" Size=9pt)");

  // The size unit is one option for both sizes.
  TestStatement sized("SCATTER");
  sized.number(slot::markerattrs_size, 5).number(slot::markercharattrs_size_unit, 6);
  EXPECT_EQ(markers_and_lines(sized), " Markerattrs=( Size=5pt)");

  TestStatement unknown("SCATTER");
  // No column has the position 99, so the failed lookup has to come back through the helper's
  // lambda as the status, with no text written before it.
  unknown.variable(slot::markerchar, 99);
  EXPECT_EQ(markers_and_lines(unknown, kStatusNotFound), "");
}

TEST_F(MarkersLinesTest, FilledOutlinedMarkers) {
  struct Case {
    const char* what;
    const char* keyword;
    bool filled;
    bool markers;
    const char* written;
  };
  const Case cases[] = {
      {"fill without the flag", "SCATTER", false, false, ""},
      {"scatter", "SCATTER", true, false,
       " filledOutlinedMarkers=true MarkerFillattrs=(Color=CX0000FF) MarkerOutlineattrs=( Thickness=2px)"},
      {"series without markers", "SERIES", true, false, ""},
      {"series with markers", "SERIES", true, true,
       " filledOutlinedMarkers=true MarkerFillattrs=(Color=CX0000FF) MarkerOutlineattrs=( Thickness=2px)"},
      {"a fill plot", "BAND", true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestStatement statement(c.keyword);
    // Each case gets the same fill colour and outline thickness, so only the keyword and the two
    // flags decide. Blue is written as CX0000FF, and thickness 2 with unit 1 as 2px.
    statement.text(slot::markerfillattrs_color, "blue")
        .number(slot::markeroutlineattrs_thickness, 2)
        .number(slot::markeroutlineattrs_thickness_unit, 1);
    if (c.filled) statement.flag(opt::plot::flag::filledoutlinedmarkers);
    if (c.markers) statement.flag(opt::plot::flag::markers);
    EXPECT_EQ(group_text(statement, write_marker_options), c.written);
  }
}

TEST_F(MarkersLinesTest, FillPlotsWriteNoMarkerAttributes) {
  for (const char* keyword : {"BAND", "VBAR", "VBARBASIC"}) {
    SCOPED_TRACE(keyword);
    TestStatement statement(keyword);
    statement.text(slot::markerattrs_color, "red");
    EXPECT_EQ(group_text(statement, write_marker_options), "");
  }
}

TEST_F(MarkersLinesTest, DensityCurvesByCyclingMode) {
  TestStatement density("DENSITY");
  // Outside the cycling modes a density takes only the thickness of the fit style, and the index
  // stays at 1.
  EXPECT_EQ(markers_and_lines(density), " LineAttrs=(thickness=GraphFit:lineThickness)");
  EXPECT_EQ(state_.style_index, 1);

  state_.cycling_mode = CyclingMode::two_densities;
  EXPECT_EQ(markers_and_lines(density), " Lineattrs=GraphFit");
  EXPECT_EQ(markers_and_lines(density), " Lineattrs=GraphFit2");

  state_.cycling_mode = CyclingMode::many_densities;
  state_.style_index = 1;
  EXPECT_EQ(markers_and_lines(density), " Lineattrs=GraphData1(thickness=GraphFit:lineThickness)");
  EXPECT_EQ(markers_and_lines(density), " Lineattrs=GraphData2(thickness=GraphFit:lineThickness)");
  TestStatement coloured("DENSITY");
  coloured.text(slot::lineattrs_color, "red");
  // The fit thickness moves inside the parentheses with the user's colour, and this third curve
  // brings the index to 4.
  EXPECT_EQ(markers_and_lines(coloured),
            " Lineattrs=GraphData3( Color=CXFF0000 Thickness=GraphFit:lineThickness)");
  EXPECT_EQ(state_.style_index, 4);

  state_.cycling_mode = CyclingMode::none;
  EXPECT_EQ(markers_and_lines(coloured), " Lineattrs=( Color=CXFF0000 Thickness=GraphFit:lineThickness)");
  TestStatement thick("DENSITY");
  thick.number(slot::lineattrs_thickness, 3);
  EXPECT_EQ(markers_and_lines(thick), " Lineattrs=( Thickness=3)");
  state_.cycling_mode = CyclingMode::two_densities;
  // Back to 1, or the curve would not take GraphFit, the first of the two fit styles.
  state_.style_index = 1;
  EXPECT_EQ(markers_and_lines(coloured), " Lineattrs=GraphFit( Color=CXFF0000)") << "the fit style is thick";
}

// A group variable stops line charts from cycling, but not ellipses. Both keywords draw on one
// index, the first taking 1 and the second 2, and the pattern goes behind the style element.
TEST_F(MarkersLinesTest, EllipsesCycleTheirOutlinesAlsoWhenGrouped) {
  state_.cycling_mode = CyclingMode::ellipses;
  state_.group_var = kRegion;
  TestStatement first("ELLIPSE"), second("ELLIPSEPARM");
  EXPECT_EQ(markers_and_lines(first), " OutLineAttrs=GraphData1");
  second.number(slot::lineattrs_pattern, 2);
  EXPECT_EQ(markers_and_lines(second), " OutLineAttrs=GraphData2( Pattern=2)");
}

TEST_F(MarkersLinesTest, LinesAndOutlinesOfOtherPlots) {
  struct Case {
    const char* what;
    const char* keyword;
    void (*fill)(TestStatement&);
    const char* written;
  };
  // The plot kind decides the word: Lineattrs for a series, OutLineAttrs for bands, heat maps,
  // bars and texts, nothing for a scatter. A unit without a thickness writes nothing, so no empty
  // parentheses appear.
  const Case cases[] = {
      {"series", "SERIES", [](TestStatement& s) { s.text(slot::lineattrs_color, "red"); },
       " Lineattrs=( Color=CXFF0000)"},
      {"a unit alone", "SERIES", [](TestStatement& s) { s.number(slot::lineattrs_thickness_unit, 1); }, ""},
      {"markers take no lines", "SCATTER", [](TestStatement& s) { s.text(slot::lineattrs_color, "red"); },
       ""},
      {"band outline", "BAND", [](TestStatement& s) { s.name(slot::lineattrs, "GraphFit"); },
       " OutLineAttrs=GraphFit"},
      {"heat-map outline", "HEATMAP", [](TestStatement& s) { s.number(slot::lineattrs_thickness, 2); },
       " OutLineAttrs=( Thickness=2)"},
      {"bar outline", "VBAR", [](TestStatement& s) { s.text(opt::vbar::slot::outlineattrs_color, "red"); },
       " OutLineAttrs=( Color=CXFF0000)"},
      {"text outline", "TEXT",
       [](TestStatement& s) {
         s.number(opt::text::slot::outlineattrs_thickness, 1)
             .number(opt::text::slot::outlineattrs_thickness_unit, 6);
       },
       " OutLineAttrs=( Thickness=1pt)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestStatement statement(c.keyword);
    c.fill(statement);
    EXPECT_EQ(group_text(statement, write_line_attributes), c.written);
  }
}

}  // namespace
}  // namespace vutest
