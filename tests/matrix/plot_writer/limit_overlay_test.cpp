// The invisible scatter plot after a summarized line chart with limits: its roles on the
// chart's own summary column, its group, error-bar attributes and limit columns.
#include <string>

#include "matrix/plot_options/option_groups.h"
#include "matrix_options.h"
#include "template/plot/plot_codes.h"
#include "tests/matrix/plot_writer/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;
namespace flag = opt::plot::flag;
// Checks write_limit_overlay, which adds a Scatterplot statement for the error bars after a
// summarized line chart with limits. line_chart_then_scatter runs the chart's roles and statistics
// first, because the scatter names the columns they create, then writes a separator and the
// overlay; scatter() returns what follows the separator. mean_limits() fills the basic statement,
// and tests add options to it or set the run's state beforehand.
constexpr int kStat = opt::vbar::slot::stat;

// The chart's roles and statistics (which make its limits), then the scatter alone.
host::Status line_chart_then_scatter(MatrixPlotContext& context) {
  for (MatrixPlotGroup step : {write_plot_roles, write_summary_statistics}) {
    VU_TRY(step(context));
  }
  context.out.text("|");
  return write_limit_overlay(context);
}

class LimitOverlayTest : public MatrixPlotWriterTest {
 protected:
  // The text after the chart's own roles.
  std::string scatter(const TestStatement& statement, int32_t expected_result = 0) {
    EXPECT_EQ(run_group(statement, line_chart_then_scatter), expected_result);
    const std::string text = take();
    // If the run stops before the separator is written, find() gives npos, npos + 1 wraps to 0 and
    // the whole text comes back.
    return text.substr(text.find('|') + 1);
  }
  // As the expected texts show, sides is 1 for both limits, 2 for the upper and 3 for the lower
  // one. Statistic 2 on kCost gives the column _Mean1_Cost_ in the first chart.
  static void mean_limits(TestStatement& s, int sides) {
    s.variable(slot::x, kRegion).variable(slot::y, kCost).number(kStat, 2).number(slot::limits, sides);
  }
};

TEST_F(LimitOverlayTest, OnlyLineChartsWithLimits) {
  TestStatement plain("VLINE");
  // This line chart has no limits and the VBAR below has them, so neither condition is enough
  // alone.
  plain.variable(slot::x, kRegion).variable(slot::y, kCost);
  EXPECT_EQ(scatter(plain), "");
  TestStatement bar("VBAR");
  mean_limits(bar, 1);
  EXPECT_EQ(scatter(bar), "");
}

TEST_F(LimitOverlayTest, SidesAndAxesOfTheLimitColumns) {
  struct Case {
    const char* keyword;
    int sides;
    const char* written;
  };
  // Each is the n-th summarized chart of the run: its columns carry n.
  const Case cases[] = {
      // clang-format off
      {"HLINE", 1, " Scatterplot Y=Region X=_Mean1_Cost_ / markerattrs=(size=0) XErrorUpper=_ERRORUPPER1_ XErrorLower=_ERRORLOWER1_;"},
      {"VLINE", 2, " Scatterplot X=Region Y=_Mean2_Cost_ / markerattrs=(size=0) YErrorUpper=_ERRORUPPER2_;"},
      {"VLINE", 3, " Scatterplot X=Region Y=_Mean3_Cost_ / markerattrs=(size=0) YErrorLower=_ERRORLOWER3_;"},
      // clang-format on
  };
  // state_ is kept over the loop, which is why the columns are numbered 1, 2, 3; a reset here
  // would break the later rows. HLINE swaps the axes: category on Y, mean on X, and error roles
  // with an X prefix.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    TestStatement line(c.keyword);
    mean_limits(line, c.sides);
    EXPECT_EQ(scatter(line), c.written);
  }
  // The scatter names the chart's column: no summary entry of its own.
  EXPECT_EQ(entries(state_.summary_kinds), (std::vector<int32_t>{kSummaryLine, kSummaryLine, kSummaryLine}));
  EXPECT_EQ(entries(state_.summary_responses), (std::vector<int32_t>{kCost, kCost, kCost}));
  // The horizontal scatter's statistic runs along X.
  EXPECT_EQ(state_.axis_kind_y, 25u);
}

TEST_F(LimitOverlayTest, GroupLayoutCapsAndNumbers) {
  // write_group_roles is not one of the steps run here, so the test records the run's group
  // variable and name itself.
  state_.group_var = kShop;
  state_.group_var_name = host::make_atom("Shop");
  state_.group_display = 2;
  TestStatement line("VLINE");
  mean_limits(line, 1);
  line.variable(slot::group, kShop)
      .number(slot::grouporder, 3)
      .number(slot::clusterwidth, 0.5)
      .flag(flag::nolimitcaps)
      .number(slot::transparency, 0.25)
      .number(slot::discreteoffset, -0.2)
      .number(slot::limitcapscale, 2);
  // Codes become words: group_display 2 from the state gives cluster, grouporder 3 gives
  // descending.
  EXPECT_EQ(scatter(line),
            " Scatterplot X=Region Y=_Mean1_Cost_ / markerattrs=(size=0) Group=Shop groupdisplay=cluster"
            " grouporder=descending clusterwidth=0.5 ErrorBarCapShape=none"
            " YErrorUpper=_ERRORUPPER1_ YErrorLower=_ERRORLOWER1_ DataTransparency=0.25 discreteOffset=-0.2"
            " errorBarCapScale=2;");
  EXPECT_EQ(state_.group_order, 3u);

  // A group with an attribute variable names it; categories ordered by response take no group order.
  ASSERT_TRUE(host::Map::create(state_.group_attr_vars).ok());
  // The key is the upper-case name SHOP, although the variable is spelled Shop.
  ASSERT_TRUE(
      state_.group_attr_vars
          .put(host::Value::atom(host::make_atom("SHOP")), host::Value::atom(host::make_atom("__ATTRVAR1__")))
          .ok());
  state_.category_order = kOrderResponseAscending;
  // With 0 no groupdisplay is written. The columns below carry the number 2, since the state still
  // counts the first chart.
  state_.group_display = 0;
  TestStatement mapped("HLINE");
  mean_limits(mapped, 2);
  mapped.variable(slot::group, kShop).number(slot::grouporder, 2);
  EXPECT_EQ(scatter(mapped),
            " Scatterplot Y=Region X=_Mean2_Cost_ / markerattrs=(size=0) Group=__ATTRVAR1__ "
            "XErrorUpper=_ERRORUPPER2_;");
}

TEST_F(LimitOverlayTest, ErrorBarAttributesByFirstCaseThatApplies) {
  // The third row sets both a line style and a line colour, and only the colour is written. A
  // style alone becomes a reference to its contrast colour, GraphData3:contrastcolor.
  const WrittenCase cases[] = {
      {"limit attributes with members", "VLINE",
       [](TestStatement& s) {
         s.name(slot::limitattrs, "GraphError")
             .text(slot::limitattrs_color, "CX0000FF")
             .number(slot::limitattrs_pattern, 2)
             .number(slot::limitattrs_thickness, 2)
             .number(slot::limitattrs_thickness_unit, 1);
       },
       " ErrorBarAttrs=GraphError( Color=CX0000FF Pattern=2 Thickness=2px)"},
      {"limit style element only", "VLINE", [](TestStatement& s) { s.name(slot::limitattrs, "GraphError"); },
       " ErrorBarAttrs=GraphError"},
      {"line colour before line style", "VLINE",
       [](TestStatement& s) {
         s.name(slot::lineattrs, "GraphData3").text(slot::lineattrs_color, "CXFF0000");
       },
       " ErrorBarAttrs=(color=CXFF0000)"},
      {"line style", "VLINE", [](TestStatement& s) { s.name(slot::lineattrs, "GraphData3"); },
       " ErrorBarAttrs=(color=GraphData3:contrastcolor)"},
  };
  for (const WrittenCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The release restarts the chart numbering, so each row finds _Mean1_Cost_ and _ERRORUPPER1_;
    // the input is put back afterwards.
    graph_state_release(state_).ok();
    state_.input_data = input_;
    TestStatement line(c.keyword);
    mean_limits(line, 2);
    c.fill(line);
    EXPECT_EQ(scatter(line), std::string(" Scatterplot X=Region Y=_Mean1_Cost_ / markerattrs=(size=0)") +
                                 c.written + " YErrorUpper=_ERRORUPPER1_;");
  }
}

TEST_F(LimitOverlayTest, CycledLineTakesTheContrastOfItsElement) {
  // Several line charts cycle the style's elements; the line took GraphData2 and moved the
  // index on.
  state_.cycling_mode = CyclingMode::lines;
  // The index already points at the next element, so the line's own one is a step back: 3 - 1
  // gives GraphData2.
  state_.style_index = 3;
  TestStatement line("VLINE");
  mean_limits(line, 3);
  EXPECT_EQ(scatter(line),
            " Scatterplot X=Region Y=_Mean1_Cost_ / markerattrs=(size=0)"
            " errorBarAttrs=(color=GraphData2:contrastcolor) YErrorLower=_ERRORLOWER1_;");
  // A group variable in the state is enough to suppress the cycled colour: the statement itself
  // holds no group, and no Group= is written.
  state_.group_var = kShop;
  TestStatement grouped("VLINE");
  mean_limits(grouped, 3);
  EXPECT_EQ(scatter(grouped),
            " Scatterplot X=Region Y=_Mean2_Cost_ / markerattrs=(size=0) YErrorLower=_ERRORLOWER2_;");
}

TEST_F(LimitOverlayTest, UnknownSidesDrawBothAndAreRecordedSo) {
  TestStatement line("VLINE");
  mean_limits(line, 7);
  EXPECT_EQ(scatter(line),
            " Scatterplot X=Region Y=_Mean1_Cost_ / markerattrs=(size=0)"
            " YErrorUpper=_ERRORUPPER1_ YErrorLower=_ERRORLOWER1_;");
  host::Value value;
  bool found = false;
  // Limits are stored under the chart's number, 1 for the first. The spec holds 1 in place of the
  // given 7, so its readers see the sides that were drawn.
  ASSERT_TRUE(state_.summary_limits.get(1, value, found).ok());
  ASSERT_TRUE(found);
  EXPECT_EQ(static_cast<const LimitSpec*>(value.as_pointer())->sides, 1);
}

TEST_F(LimitOverlayTest, DiscreteOffsetOutsideItsRangeStops) {
  TestStatement line("VLINE");
  mean_limits(line, 1);
  // -0.6 is refused with status 1, while the -0.2 of the group layout test passes.
  line.number(slot::discreteoffset, -0.6);
  // The status is checked inside scatter(); the returned text is not needed.
  scatter(line, 1);
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::matrix::discrete_offset_range)});
}

}  // namespace
}  // namespace vutest
