/*
 * Checks the table that leads from plot keywords to template statements, and then the plot writer
 * itself, one statement record at a time. A test fills a TestStatement slot by slot, write() turns
 * it into template text and updates state_, and take() hands over the text written since the last
 * take. state_ lives on between the writes of a test, so name suffixes, summary numbers, the style
 * index and the subpixel state depend on the order of the calls. The last test also passes the
 * texts to the template compiler, first one by one and then together.
 */
#include "chart/plot_kinds.h"
#include "chart/plot_writer.h"
#include "chart_options.h"

#include <cstring>

#include "chart/plot_options/option_tables.h"
#include "compiler/template_compiler.h"
#include "tests/chart/plot_writer/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

namespace opt = chart_options;

TEST(PlotStatementRows, KeywordsToTemplateStatements) {
  struct Case {
    const char* keyword;
    const char* statement;
    ElementKind element;
    uint16_t marks;
  };
  const uint16_t bar = kMarkBarChart;
  // VBAR and VBARPARM share the statement BarChartParm and differ in their marks: one is
  // summarized, the other brings its own data. The marks are compared as a whole, so a bit too
  // many fails like a missing one. DOT is a scatter plot marked horizontal, since its categories
  // lie on Y.
  const Case cases[] = {
      {"VBARBASIC", "BarChart", ElementKind::fills,
       static_cast<uint16_t>(bar | kMarkOwnDataBar | kMarkBasicBar)},
      {"HBARBASIC", "BarChart", ElementKind::fills,
       static_cast<uint16_t>(bar | kMarkOwnDataBar | kMarkBasicBar | kMarkHorizontal)},
      {"VBAR", "BarChartParm", ElementKind::fills, static_cast<uint16_t>(bar | kMarkSummarizedChart)},
      {"VBARPARM", "BarChartParm", ElementKind::fills, static_cast<uint16_t>(bar | kMarkOwnDataBar)},
      {"HBARPARM", "BarChartParm", ElementKind::fills,
       static_cast<uint16_t>(bar | kMarkOwnDataBar | kMarkHorizontal)},
      {"HBAR", "BarChartParm", ElementKind::fills,
       static_cast<uint16_t>(bar | kMarkSummarizedChart | kMarkHorizontal)},
      {"DOT", "ScatterPlot", ElementKind::markers,
       static_cast<uint16_t>(kMarkSummarizedChart | kMarkHorizontal)},
      {"SPLINE", "SeriesPlot", ElementKind::lines, 0},
      {"VLINE", "SeriesPlot", ElementKind::lines,
       static_cast<uint16_t>(kMarkSummarizedChart | kMarkSummarizedLine)},
      {"HLINE", "SeriesPlot", ElementKind::lines,
       static_cast<uint16_t>(kMarkSummarizedChart | kMarkSummarizedLine | kMarkHorizontal)},
      {"ELLIPSEPARM", "EllipseParm", ElementKind::fills, 0},
      {"ELLIPSE", "Ellipse", ElementKind::fills, 0},
      {"HEATMAPPARM", "HeatMapParm", ElementKind::fills, 0},
      {"HEATMAP", "HeatMap", ElementKind::fills, 0},
      {"HBOX", "BoxPlot", ElementKind::fills, static_cast<uint16_t>(kMarkBoxPlot | kMarkHorizontal)},
      {"DENSITY", "DensityPlot", ElementKind::lines, kMarkBinPlot},
      {"SCATTER", "ScatterPlot", ElementKind::markers, 0},
      {"WATERFALL", "WaterfallChart", ElementKind::fills, 0},
      {"BLOCK", "BlockPlot", ElementKind::fills, 0},
  };
  for (const Case& c : cases) {
    const PlotKindRow* row = chart_plot_kind(c.keyword);
    // The row is read on the next lines, so a null result has to end the test here.
    ASSERT_NE(row, nullptr) << c.keyword;
    EXPECT_EQ(row->statement, c.statement) << c.keyword;
    EXPECT_EQ(row->element, c.element) << c.keyword;
    EXPECT_EQ(row->marks, c.marks) << c.keyword;
  }
  // A keyword without a row gives null. LOESS does have a row, but with the fit mark and an empty
  // statement name, so a row that is found does not promise a statement to write.
  EXPECT_EQ(chart_plot_kind("REFLINE"), nullptr);
  const PlotKindRow* fit = chart_plot_kind("LOESS");
  ASSERT_NE(fit, nullptr);
  EXPECT_TRUE(fit->has(kMarkFit));
  EXPECT_TRUE(fit->statement.empty());
}

// The order of the table matters, because an earlier row can take a keyword that begins with its
// own: with ELLIPSE ahead of ELLIPSEPARM, the longer keyword would end at the shorter one's row. j
// stays below i because a short keyword after a long one does no harm.
TEST(PlotStatementRows, NoRowIsHiddenByAnEarlierShorterOne) {
  const auto rows = chart_plot_kinds();
  for (size_t i = 0; i < rows.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      EXPECT_FALSE(keyword_begins(rows[i].keyword, rows[j].keyword))
          << rows[i].keyword << " is taken by the earlier row " << rows[j].keyword;
}

TEST_F(PlotWriterTest, HiddenHistogramBeforeDensity) {
  TestStatement density("DENSITY");
  density.variable(opt::plot::slot::x, kSales)
      .variable(opt::plot::slot::group, kRegion)
      .number(opt::plot::slot::scale, 2)
      .flag(opt::mark::hidden_histogram);
  // The hidden histogram is written first, fully transparent and with neither NAME nor
  // LegendLabel, so a legend has no name to list it by. It takes the group and SCALE=2, written as
  // count; the density statement repeats the group but not the scale.
  ASSERT_EQ(write(density), 0);
  EXPECT_EQ(take(),
            "Histogram Sales / dataTransparency=1 binaxis=false Group=Region scale=count;"
            "DensityPlot Sales / Group=Region LineAttrs=(thickness=GraphFit:lineThickness) normal() "
            "LegendLabel=\"Normal\" NAME=\"DENSITY\";");
  EXPECT_TRUE(state_.flag(opt::mark::count_response));
  // Without the mark no histogram is written. The name gets a 1 because this test has already used
  // DENSITY.
  TestStatement plain("DENSITY");
  plain.variable(opt::plot::slot::x, kSales);
  ASSERT_EQ(write(plain), 0);
  EXPECT_EQ(
      take(),
      "DensityPlot Sales / LineAttrs=(thickness=GraphFit:lineThickness) normal() LegendLabel=\"Normal\" "
      "NAME=\"DENSITY1\";");
}

TEST_F(PlotWriterTest, BlockInnerMarginAndDefaults) {
  TestStatement top("BLOCK");
  // POSITION=1 and 2 put the block into an inner margin at the top or bottom, where the label is
  // drawn by default and the values are centred vertically. With 3 there is no margin, and the
  // values go to the top.
  top.variable(opt::plot::slot::x, kDay)
      .variable(opt::plot::slot::y, kRegion)
      .number(opt::block::slot::position, 1);
  ASSERT_EQ(write(top), 0);
  EXPECT_EQ(take(),
            "InnerMargin / align=top; BlockPlot X=Day Block=Region / Display=( Fill Outline Values Label ) "
            "valueFitPolicy=split valueHAlign=center valueVAlign=center; "
            "EndInnerMargin;");
  // The statement set none of these flags; the writer records in state_ the defaults it chose.
  for (int bit :
       {opt::plot::flag::fill, opt::plot::flag::outline, opt::block::flag::values, opt::block::flag::label})
    EXPECT_TRUE(state_.flag(bit)) << bit;

  TestStatement bottom("BLOCK");
  bottom.variable(opt::plot::slot::x, kDay)
      .variable(opt::plot::slot::y, kRegion)
      .number(opt::block::slot::position, 2)
      .flag(opt::block::flag::nolabel)
      .flag(opt::plot::flag::nofill);
  ASSERT_EQ(write(bottom), 0);
  EXPECT_EQ(take(),
            "InnerMargin / align=bottom; BlockPlot X=Day Block=Region / Display=( Outline Values ) "
            "valueFitPolicy=split valueHAlign=center valueVAlign=center; "
            "EndInnerMargin;");
  // Both flags were true after the first block, so the writer must clear them as well as set them;
  // otherwise one block's display would carry over to the next.
  EXPECT_FALSE(state_.flag(opt::block::flag::label));
  EXPECT_FALSE(state_.flag(opt::plot::flag::fill));

  TestStatement plain("BLOCK");
  plain.variable(opt::plot::slot::x, kDay)
      .variable(opt::plot::slot::y, kRegion)
      .number(opt::block::slot::position, 3);
  ASSERT_EQ(write(plain), 0);
  EXPECT_EQ(take(),
            "BlockPlot X=Day Block=Region / Display=( Fill Outline Values ) valueFitPolicy=split "
            "valueHAlign=center valueVAlign=top;");
  EXPECT_FALSE(state_.flag(opt::block::flag::label)) << "no label default without an inner margin";
  EXPECT_TRUE(state_.flag(opt::block::flag::values));
}

TEST_F(PlotWriterTest, SubpixelRequestOfSeriesThenScatter) {
  TestStatement series("SERIES");
  series.variable(opt::plot::slot::x, kSales).variable(opt::plot::slot::y, kCost);
  TestStatement same("SCATTER");
  same.variable(opt::plot::slot::x, kSales).variable(opt::plot::slot::y, kCost);
  // The series has to come first: it marks a line plot as present, and the scatter plot's X and Y
  // are then held against those of the series.
  ASSERT_EQ(write(series), 0);
  EXPECT_EQ(state_.line_plot_present, LinePlotState::present);
  ASSERT_EQ(write(same), 0);
  EXPECT_EQ(state_.line_plot_present, LinePlotState::subpixel_off)
      << "the same X and Y need no subpixel rendering";
  EXPECT_EQ(state_.plot_marker_value, 0);
  take();
}

TEST_F(PlotWriterTest, SubpixelRequestKeptForOtherVariablesOrWhenAsked) {
  TestStatement series("SERIES");
  series.variable(opt::plot::slot::x, kSales).variable(opt::plot::slot::y, kCost);
  TestStatement other("SCATTER");
  // Y is Weight here and Cost in the series; that one difference is enough to keep the request.
  other.variable(opt::plot::slot::x, kSales).variable(opt::plot::slot::y, kWeight);
  ASSERT_EQ(write(series), 0);
  ASSERT_EQ(write(other), 0);
  EXPECT_EQ(state_.line_plot_present, LinePlotState::present);
  // Set by hand in place of the driver. Neither a further series, which would otherwise set
  // present, nor a scatter plot on the same variables may lower it.
  state_.line_plot_present = LinePlotState::subpixel_forced;
  ASSERT_EQ(write(series), 0);
  TestStatement same("SCATTER");
  same.variable(opt::plot::slot::x, kSales).variable(opt::plot::slot::y, kCost);
  ASSERT_EQ(write(same), 0);
  EXPECT_EQ(state_.line_plot_present, LinePlotState::subpixel_forced) << "asked by the driver";
  take();
}

TEST_F(PlotWriterTest, StyleIndexOfCyclingPlots) {
  // In this mode an ungrouped VLINE moves the index on, and the two writes bring it to 3. The
  // later checks count on from there, so a write added in between can shift them.
  state_.cycling_mode = CyclingMode::lines;
  TestStatement line("VLINE");
  line.variable(opt::plot::slot::x, kRegion).variable(opt::plot::slot::y, kSales);
  ASSERT_EQ(write(line), 0);
  ASSERT_EQ(write(line), 0);
  EXPECT_EQ(state_.style_index, 3);
  state_.group_var = kShop;
  TestStatement grouped("VLINE");
  grouped.variable(opt::plot::slot::x, kRegion)
      .variable(opt::plot::slot::y, kSales)
      .variable(opt::plot::slot::group, kShop);
  ASSERT_EQ(write(grouped), 0);
  EXPECT_EQ(state_.style_index, 3) << "a grouped line chart keeps the index";
  TestStatement scatter("SCATTER");
  scatter.variable(opt::plot::slot::x, kSales).variable(opt::plot::slot::y, kCost);
  // In this mode the scatter plot and the ellipse together move the index by one, from 3 to 4. A
  // single density does the same in the mode after it, from 4 to 5.
  state_.cycling_mode = CyclingMode::ellipses;
  ASSERT_EQ(write(scatter), 0);
  TestStatement ellipse("ELLIPSE");
  ellipse.variable(opt::plot::slot::x, kSales).variable(opt::plot::slot::y, kCost);
  ASSERT_EQ(write(ellipse), 0);
  EXPECT_EQ(state_.style_index, 4);
  state_.cycling_mode = CyclingMode::two_densities;
  TestStatement density("DENSITY");
  density.variable(opt::plot::slot::x, kSales);
  ASSERT_EQ(write(density), 0);
  EXPECT_EQ(state_.style_index, 5);
  take();
}

TEST_F(PlotWriterTest, RoleConstantsAndNamedRoles) {
  // The slope travels in the upper slot. A missing value is a legal slope and is written as a dot.
  TestStatement lineparm("LINEPARM");
  lineparm.number(opt::plot::slot::x, 1)
      .number(opt::plot::slot::y, 2.5)
      .number(opt::plot::slot::upper, module_missing_value());
  ASSERT_EQ(write(lineparm), 0);
  EXPECT_EQ(
      take(),
      "LineParm X=1 Y=2.5 slope=. / extend=true clip=false LegendLabel=\"LineParm\" NAME=\"LINEPARM\";");

  // Slope and both origins are not set and come out as 0. The role given as a number is written
  // SemiMajor=3, the one given as a variable has its role name in capitals, SEMIMINOR=Cost.
  TestStatement ellipse("ELLIPSEPARM");
  ellipse.number(opt::plot::slot::semimajor, 3).variable(opt::plot::slot::semiminor, kCost);
  ASSERT_EQ(write(ellipse), 0);
  EXPECT_EQ(
      take(),
      "EllipseParm slope=0 SemiMajor=3 SEMIMINOR=Cost XOrigin=0 YOrigin=0 / LegendLabel=\"EllipseParm\" "
      "NAME=\"ELLIPSEPARM\";");

  // One limit is a variable and the other a constant; unlike the two ellipse axes above, both keep
  // the same style of role name.
  TestStatement band("BAND");
  band.variable(opt::plot::slot::y, kSales)
      .variable(opt::plot::slot::upper, kCost)
      .number(opt::plot::slot::lower, 1);
  ASSERT_EQ(write(band), 0);
  EXPECT_EQ(take(),
            "BandPlot Y=Sales LimitUpper=Cost LimitLower=1 / LegendLabel=\"Sales in k$\" NAME=\"BAND\";");
  EXPECT_EQ(state_.axis_kind_x, kAxisLinear) << "limits of a Y band lie on X";

  TestStatement highlow("HIGHLOW");
  // With no Y variable the legend label falls back on HighLow; where Y is given, as for the band
  // above, the label of that variable is used.
  highlow.variable(opt::plot::slot::x, kRegion)
      .variable(opt::plot::slot::high, kSales)
      .variable(opt::plot::slot::low, kCost);
  ASSERT_EQ(write(highlow), 0);
  EXPECT_EQ(take(), "HighLowPlot X=Region High=Sales Low=Cost / LegendLabel=\"HighLow\" NAME=\"HIGHLOW\";");

  TestStatement text("TEXT");
  text.variable(opt::plot::slot::x, kSales)
      .variable(opt::plot::slot::y, kCost)
      .variable(opt::plot::slot::text, kShop);
  ASSERT_EQ(write(text), 0);
  EXPECT_EQ(take(), "TextPlot X=Sales Y=Cost text=Shop / LegendLabel=\"Cost\" NAME=\"TEXT\";");

  TestStatement vector("VECTOR");
  // An origin can be a number or a numeric variable; a vector with neither starts at 0, as
  // EveryPlotStatementCompiles shows.
  vector.variable(opt::plot::slot::x, kSales)
      .variable(opt::plot::slot::y, kCost)
      .number(opt::plot::slot::xorigin, 2)
      .variable(opt::plot::slot::yorigin, kWeight);
  ASSERT_EQ(write(vector), 0);
  EXPECT_EQ(take(),
            "VectorPlot X=Sales Y=Cost XOrigin=2 YOrigin=Weight / LegendLabel=\"Cost\" NAME=\"VECTOR\";");
}

TEST_F(PlotWriterTest, CharacterOriginEndsTheStatement) {
  TestStatement vector("VECTOR");
  vector.variable(opt::plot::slot::x, kSales)
      .variable(opt::plot::slot::y, kCost)
      .variable(opt::plot::slot::xorigin, kShop);
  // Shop is a character variable, which an origin cannot be. X and Y are already out when the
  // check fails, so the caller gets a return code of 1 and a text that has neither slash nor
  // semicolon.
  EXPECT_EQ(write(vector), 1);
  EXPECT_EQ(take(), "VectorPlot X=Sales Y=Cost") << "the statement stays incomplete";
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::role_needs_number)});
}

TEST_F(PlotWriterTest, HeatMapColourRolesLeaveTheRecordUnchanged) {
  TestStatement heat("HEATMAPPARM");
  heat.variable(opt::plot::slot::x, kRegion)
      .variable(opt::plot::slot::y, kShop)
      .variable(opt::plot::slot::colorresponse, kSales);
  // The copy is taken before the write. The comparison below goes byte by byte, so a slot that the
  // writer changed for its own use and did not put back in full would show.
  const std::vector<OptionSlot> before = heat.slots();
  ASSERT_EQ(write(heat), 0);
  EXPECT_EQ(take(),
            "HeatMapParm X=Region Y=Shop ColorResponse=Sales / xBinAxis=false yBinAxis=false "
            "NAME=\"HEATMAPPARM\";");
  EXPECT_EQ(host::atom_text(state_.color_response_name), "Sales");
  EXPECT_EQ(host::atom_text(state_.color_response_label), "Sales in k$");
  EXPECT_EQ(std::memcmp(before.data(), heat.slots().data(), before.size() * sizeof(OptionSlot)), 0);

  TestStatement refused("HEATMAPPARM");
  refused.variable(opt::plot::slot::x, kRegion)
      .variable(opt::plot::slot::y, kShop)
      .variable(opt::plot::slot::colorresponse, kRegion);
  // A character response is turned down with the same message as a character origin. The arguments
  // name the role, the option and the variable.
  EXPECT_EQ(write(refused), 1);
  ASSERT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::role_needs_number)});
  EXPECT_EQ(message_args(0), (std::vector<std::string>{" COLORRESPONSE", "COLORRESPONSE=", "Region"}));
  take();
}

TEST_F(PlotWriterTest, HeatMapGroupThroughAnAttributeMap) {
  // The state is filled by hand with one usable attribute map whose id is colors.
  state_.dattrmap_usable = 1;
  ASSERT_TRUE(host::Map::create(state_.dattrmap_ids).ok());
  ASSERT_TRUE(
      state_.dattrmap_ids.add(host::Value::atom(host::make_atom("colors")), host::Value::int32(1)).ok());
  TestStatement heat("HEATMAPPARM");
  heat.variable(opt::plot::slot::x, kRegion)
      .variable(opt::plot::slot::y, kShop)
      .variable(opt::plot::slot::group, kRegion)
      .text(opt::plot::slot::attrid, "colors");
  // For a known id the group role names the map followed by the variable in capitals,
  // colors_REGION, rather than the variable itself.
  ASSERT_EQ(write(heat), 0);
  EXPECT_EQ(take(),
            "HeatMapParm X=Region Y=Shop colorGroup=colors_REGION / xBinAxis=false yBinAxis=false "
            "NAME=\"HEATMAPPARM\";");
  TestStatement unknown("HEATMAPPARM");
  unknown.variable(opt::plot::slot::x, kRegion)
      .variable(opt::plot::slot::y, kShop)
      .variable(opt::plot::slot::group, kShop)
      .text(opt::plot::slot::attrid, "other");
  // An unknown id does not stop the statement: it is reported, the write returns 0, and the role
  // falls back on the variable Shop.
  ASSERT_EQ(write(unknown), 0);
  EXPECT_EQ(take(),
            "HeatMapParm X=Region Y=Shop colorGroup=Shop / xBinAxis=false yBinAxis=false "
            "NAME=\"HEATMAPPARM1\";");
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::unknown_attribute_map_id)});
}

// Every plot statement comes out with its name, roles, " /" and ";", and the template
// compiler accepts it.
TEST_F(PlotWriterTest, EveryPlotStatementCompiles) {
  struct Case {
    const char* keyword;
    // A plain function pointer, so the lambdas below may capture nothing.
    void (*fill)(TestStatement&);
    const char* written;
  };
  auto xy = [](TestStatement& s) {
    s.variable(opt::plot::slot::x, kSales).variable(opt::plot::slot::y, kCost);
  };
  // All rows go through one writer, so their order counts. VBAR is the first summarized chart with
  // a response and HLINE the second, hence _Sum1_Sales_ and _Sum2_Cost_; swapping the two would
  // swap the numbers. No keyword appears twice, which keeps the names free of suffixes.
  const Case cases[] = {
      // clang-format off
      {"SCATTER", xy, "ScatterPlot X=Sales Y=Cost / subpixel=off LegendLabel=\"Cost\" NAME=\"SCATTER\";"},
      {"SERIES", xy, "SeriesPlot X=Sales Y=Cost / LegendLabel=\"Cost\" NAME=\"SERIES\";"},
      {"SPLINE", xy, "SeriesPlot X=Sales Y=Cost / splineType=quadraticbezier LegendLabel=\"Cost\" NAME=\"SPLINE\";"},
      {"NEEDLE", xy, "NeedlePlot X=Sales Y=Cost / LegendLabel=\"Cost\" NAME=\"NEEDLE\";"},
      {"STEP", xy, "StepPlot X=Sales Y=Cost / LegendLabel=\"Cost\" NAME=\"STEP\";"},
      {"VECTOR", xy, "VectorPlot X=Sales Y=Cost XOrigin=0 YOrigin=0 / LegendLabel=\"Cost\" NAME=\"VECTOR\";"},
      {"ELLIPSE", xy, "Ellipse X=Sales Y=Cost / Type=Predicted LegendLabel=\"95(*ESC*){unicode '0025'x} Prediction Ellipse\" NAME=\"ELLIPSE\";"},
      {"HEATMAP", xy, "HeatMap X=Sales Y=Cost / xBinAxis=false yBinAxis=false NAME=\"HEATMAP\";"},
      {"BUBBLE",
       [](TestStatement& s) {
         s.variable(opt::plot::slot::x, kSales)
             .variable(opt::plot::slot::y, kCost)
             .variable(opt::plot::slot::size, kWeight);
       },
       "BubblePlot X=Sales Y=Cost SIZE=Weight / LegendLabel=\"Cost\" NAME=\"BUBBLE\";"},
      {"POLYGON",
       [](TestStatement& s) {
         s.variable(opt::plot::slot::x, kSales)
             .variable(opt::plot::slot::y, kCost)
             .variable(opt::plot::slot::id, kShop);
       },
       "PolygonPlot X=Sales Y=Cost ID=Shop / LegendLabel=\"Cost\" NAME=\"POLYGON\";"},
      {"BAND",
       [](TestStatement& s) {
         s.variable(opt::plot::slot::x, kSales)
             .variable(opt::plot::slot::upper, kCost)
             .number(opt::plot::slot::lower, 0);
       },
       "BandPlot X=Sales LimitUpper=Cost LimitLower=0 / LegendLabel=\"Band\" NAME=\"BAND\";"},
      {"VBAR", [](TestStatement& s) { s.variable(opt::plot::slot::x, kRegion).variable(opt::plot::slot::y, kSales); }, "BarChartParm X=Region Y=_Sum1_Sales_ / LegendLabel=\"Sales in k$\" NAME=\"VBAR\";"},
      {"HBARPARM", [](TestStatement& s) { s.variable(opt::plot::slot::x, kRegion).variable(opt::plot::slot::y, kSales); }, "BarChartParm X=Region Y=Sales / orient=horizontal LegendLabel=\"Sales in k$\" NAME=\"HBARPARM\";"},
      {"VBARBASIC", [](TestStatement& s) { s.variable(opt::plot::slot::x, kRegion); }, "BarChart X=Region / LegendLabel=\"Band\" NAME=\"VBARBASIC\";"},
      {"HLINE", [](TestStatement& s) { s.variable(opt::plot::slot::x, kRegion).variable(opt::plot::slot::y, kCost); }, "SeriesPlot X=Region Y=_Sum2_Cost_ / orient=horizontal LegendLabel=\"Cost (Sum)\" NAME=\"HLINE\";"},
      {"DOT", [](TestStatement& s) { s.variable(opt::plot::slot::x, kRegion); }, "ScatterPlot Y=Region X=_FREQUENCY_ / Markerattrs=(symbol=circlefilled) LegendLabel=\"Frequency\" NAME=\"DOT\";"},
      {"VBOX", [](TestStatement& s) { s.variable(opt::plot::slot::x, kRegion).variable(opt::plot::slot::y, kSales); }, "BoxPlot X=Region Y=Sales / LegendLabel=\"Sales in k$\" NAME=\"VBOX\";"},
      {"HISTOGRAM", [](TestStatement& s) { s.variable(opt::plot::slot::x, kSales); }, "Histogram Sales / binaxis=false LegendLabel=\"Sales in k$\";"},
      {"DENSITY", [](TestStatement& s) { s.variable(opt::plot::slot::x, kSales).flag(opt::mark::hidden_histogram); }, "Histogram Sales / dataTransparency=1 binaxis=false;DensityPlot Sales / LineAttrs=(thickness=GraphFit:lineThickness) normal() LegendLabel=\"Normal\" NAME=\"DENSITY\";"},
      {"FRINGE", [](TestStatement& s) { s.variable(opt::plot::slot::x, kSales); }, "FringePlot Sales / LegendLabel=\"Sales in k$\" NAME=\"FRINGE\";"},
      {"LINEPARM",
       [](TestStatement& s) {
         s.number(opt::plot::slot::x, 0).number(opt::plot::slot::y, 1).number(opt::plot::slot::upper, 2);
       },
       "LineParm X=0 Y=1 slope=2 / extend=true clip=false LegendLabel=\"LineParm\" NAME=\"LINEPARM\";"},
      {"ELLIPSEPARM",
       [](TestStatement& s) {
         s.number(opt::plot::slot::semimajor, 2).number(opt::plot::slot::semiminor, 1);
       },
       "EllipseParm slope=0 SemiMajor=2 SemiMinor=1 XOrigin=0 YOrigin=0 / LegendLabel=\"EllipseParm\" "
       "NAME=\"ELLIPSEPARM\";"},
      {"HIGHLOW",
       [](TestStatement& s) {
         // The categories are on Y this time, so the legend label is Region and not HighLow.
         s.variable(opt::plot::slot::y, kRegion)
             .variable(opt::plot::slot::high, kSales)
             .variable(opt::plot::slot::low, kCost);
       },
       "HighLowPlot Y=Region High=Sales Low=Cost / LegendLabel=\"Region\" NAME=\"HIGHLOW\";"},
      {"HEATMAPPARM",
       [](TestStatement& s) {
         s.variable(opt::plot::slot::x, kSales)
             .variable(opt::plot::slot::y, kCost)
             .variable(opt::plot::slot::group, kShop);
       },
       "HeatMapParm X=Sales Y=Cost colorGroup=Shop / xBinAxis=false yBinAxis=false NAME=\"HEATMAPPARM\";"},
      {"WATERFALL", [](TestStatement& s) { s.variable(opt::plot::slot::x, kRegion).variable(opt::plot::slot::y, kSales); }, "WaterfallChart Category=Region Response=Sales / LegendLabel=\"Sales in k$\" NAME=\"WATERFALL\";"},
      {"TEXT",
       [](TestStatement& s) {
         s.variable(opt::plot::slot::x, kSales)
             .variable(opt::plot::slot::y, kCost)
             .variable(opt::plot::slot::text, kShop);
       },
       "TextPlot X=Sales Y=Cost text=Shop / LegendLabel=\"Cost\" NAME=\"TEXT\";"},
      {"BLOCK",
       [](TestStatement& s) {
         // Y carries the block variable. Position 2 brings the InnerMargin pair, so three
         // statements are compared and compiled as one text.
         s.variable(opt::plot::slot::x, kSales)
             .variable(opt::plot::slot::y, kShop)
             .number(opt::block::slot::position, 2);
       },
       "InnerMargin / align=bottom; BlockPlot X=Sales Block=Shop / Display=( Fill Outline Values Label ) "
       "valueFitPolicy=split valueHAlign=center valueVAlign=center; "
       "EndInnerMargin;"},
      // clang-format on
  };
  std::string all;
  for (const Case& c : cases) {
    TestStatement statement(c.keyword);
    c.fill(statement);
    // Ends the test at the first failed write, before a half-written piece can get into the joined
    // text.
    ASSERT_EQ(write(statement), 0) << c.keyword;
    const std::string text = take();
    EXPECT_EQ(text, c.written) << c.keyword;
    // The text gets a template around it and is compiled alone first, so that a failure names its
    // keyword.
    const emu::CompileResult compiled = emu::compile(wrap_in_template(text));
    EXPECT_TRUE(compiled.ok()) << c.keyword << ": "
                               << (compiled.error ? compiled.error->message() : std::string());
    all += text;
  }
  // The same statements also have to compile side by side in one template, where their names meet.
  EXPECT_TRUE(emu::compile(wrap_in_template(all)).ok());
  // front() is reached just when the expectation fails, and then there is a message to show.
  EXPECT_TRUE(message_ids().empty()) << message_ids().front();
}

}  // namespace
}  // namespace vutest
