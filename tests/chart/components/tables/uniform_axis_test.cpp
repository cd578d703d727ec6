// The axis options of a run whose BY groups share their axis ranges, written over a run
// record: built-in lists by range mode, axis statements given the shared range, and the
// saved texts the outside axis tables repeat.
#include "chart/component_writers.h"
#include "chart_options.h"
#include "template/plot/statement_access.h"
#include "tests/chart/components/component_fixture.h"

namespace chart_test {
namespace {

// The whole option list of a discrete X axis whose BY groups share one tick list. Union keeps the
// listed ticks together with those of the data.
const std::string kDiscreteX =
    " xaxisopts=( type=discrete discreteopts=(tickvaluefitpolicy=SplitRotate tickValueList=_ticklist_"
    " tickValueListPolicy=Union))";
// The same list for X2, written as well because the built-in lists cover primary and secondary
// axes alike.
const std::string kDiscreteX2 =
    " x2axisopts=( type=discrete discreteopts=(tickvaluefitpolicy=SplitRotate tickValueList=_ticklist_"
    " tickValueListPolicy=Union))";

// Drives the writer of shared axis options with ranges set by the test. A mode selects which axes
// get a discrete list, a dynamic range or the fixed range found in the data.
class UniformAxisTest : public ComponentTest {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    // After a reset no axis counts as having data, so a test fills in just the ranges it needs.
    extents.reset();
  }
  // Writes the options with the axis statements X, Y, X2, Y2 given as body statement numbers
  // (-1 none).
  std::string uniform(int32_t mode, std::array<int, 4> statements = {-1, -1, -1, -1}, int32_t integer = 0,
                      int32_t reverse_all = 0, int32_t no_label_fit = 0) {
    // The writer expects the axes in the order X, Y, X2, Y2; a null entry means that the axis has
    // no statement and gets its built-in list.
    StatementNode* axes[4] = {};
    for (size_t i = 0; i < 4; ++i) axes[i] = statements[i] < 0 ? nullptr : body(statements[i]);
    // The fixture's write needs a statement to run on. The SCATTER, number 0, serves for that, and
    // the lambda ignores it.
    return write(0, [&](const StatementNode&, host::Stream& stream) {
      return chart_write_uniform_axis_options(graph(), extents, axes, stream, mode, integer, reverse_all,
                                              no_label_fit);
    });
  }
  std::string saved(host::MemoryStream& stream) {
    // Tells a text that was never saved apart from one that was saved empty.
    if (!stream) return "(none)";
    std::string text;
    EXPECT_TRUE(stream.open_read().ok());
    EXPECT_TRUE(stream.read_all(text).ok());
    EXPECT_TRUE(stream.close().ok());
    return text;
  }

  AxisExtents extents;
};

TEST_F(UniformAxisTest, BuiltInListsByRangeMode) {
  struct Case {
    int32_t mode;
    int32_t integer;
    std::string expected;
  };
  // Mode 4 gives X the tick list and Y the dynamic range, modes 2 and 3 do the reverse with the Y
  // axis reversed, and mode 2 also turns the grid on. Mode 1 sets only the Y ranges. The secondary
  // axes read variables of their own, __VIEWMIN2__ and __VIEWMAX2__. The integer switch shows in
  // the linear lists of mode 4 but not in the fixed range of mode 0.
  const Case cases[] = {
      // clang-format off
      {4, 1,
       kDiscreteX +
           " yaxisopts=( type=linear linearopts=( Integer=true viewmin=__VIEWMIN__ viewmax=__VIEWMAX__))" +
           kDiscreteX2 +
           " y2axisopts=( type=linear linearopts=( Integer=true viewmin=__VIEWMIN2__ viewmax=__VIEWMAX2__))"},
      {1, 0, " yaxisopts=( type=linear linearopts=( viewmin=__VIEWMIN__ viewmax=__VIEWMAX__)) y2axisopts=( type=linear linearopts=( viewmin=__VIEWMIN2__ viewmax=__VIEWMAX2__))"},
      {2, 0, " xaxisopts=( type=linear linearopts=( viewmin=__VIEWMIN__ viewmax=__VIEWMAX__)) yaxisopts=( type=discrete discreteopts=( tickValueList=_ticklist_ tickValueListPolicy=Union) reverse=true griddisplay=on) x2axisopts=( type=linear linearopts=( viewmin=__VIEWMIN2__ viewmax=__VIEWMAX2__)) y2axisopts=( type=discrete discreteopts=( tickValueList=_ticklist_ tickValueListPolicy=Union) reverse=true griddisplay=on)"},
      {3, 0, " xaxisopts=( type=linear linearopts=( viewmin=__VIEWMIN__ viewmax=__VIEWMAX__)) yaxisopts=( type=discrete discreteopts=( tickValueList=_ticklist_ tickValueListPolicy=Union) reverse=true) x2axisopts=( type=linear linearopts=( viewmin=__VIEWMIN2__ viewmax=__VIEWMAX2__)) y2axisopts=( type=discrete discreteopts=( tickValueList=_ticklist_ tickValueListPolicy=Union) reverse=true)"},
      // Mode 0 fixes the ranges found; an axis without data gets nothing.
      {0, 1, " xaxisopts=( type=linear linearopts=( viewmin=1 viewmax=12.5))"},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    prepare("scatter x=x y=y;");
    extents.reset();
    // Set in every case, though only mode 0 writes these numbers; the other modes must leave them
    // out in favour of their dynamic variables.
    extents.x_min = 1;
    extents.x_max = 12.5;
    EXPECT_EQ(uniform(c.mode, {-1, -1, -1, -1}, c.integer), c.expected);
    EXPECT_EQ(result, 0);
  }
}

TEST_F(UniformAxisTest, BuiltInListsBecomeTheSavedTexts) {
  prepare("scatter x=x y=y;");
  EXPECT_EQ(uniform(1),
            " yaxisopts=( type=linear linearopts=( viewmin=__VIEWMIN__ viewmax=__VIEWMAX__))"
            " y2axisopts=( type=linear linearopts=( viewmin=__VIEWMIN2__ viewmax=__VIEWMAX2__))");
  // Mode 1 writes nothing for the X axes, so nothing may be saved that an outside table could
  // repeat.
  EXPECT_EQ(saved(graph().axis_opts_x), "(none)");
  EXPECT_EQ(saved(graph().axis_opts_x2), "(none)");
  // The saved text is the Y axis's own list only, without the Y2 list that follows it in the
  // output.
  EXPECT_EQ(saved(graph().axis_opts_y),
            " yaxisopts=( type=linear linearopts=( viewmin=__VIEWMIN__ viewmax=__VIEWMAX__))");
}

TEST_F(UniformAxisTest, FixedRangesKeepEveryDigit) {
  prepare("scatter x=x y=y;");
  // Ten significant digits: a default six-digit format would shorten the value and shift the
  // shared range.
  extents.y_min = 0.1234567891;
  extents.y_max = 1e300;
  EXPECT_EQ(uniform(0), " yaxisopts=( type=linear linearopts=( viewmin=0.1234567891 viewmax=1e+300))");
}

TEST_F(UniformAxisTest, ResponseOrderAndLabelSplitComeFirst) {
  prepare("scatter x=x y=y;");
  // The response order on axis 2, the Y axis, puts the sort option first. The X labels, 9 against
  // 3, are the longer ones, so X gets the split; both come as separate lists ahead of the built-in
  // ones.
  graph().category_order = 4;
  graph().ordered_axis = 2;
  graph().primary_x_axis = 1;
  graph().longest_x_label = 9;
  graph().longest_y_label = 3;
  EXPECT_EQ(
      uniform(4),
      " yaxisopts=(discreteOpts=(sortOrder=_InternalData)) xaxisopts=(labelFitPolicy=Split)" + kDiscreteX +
          " yaxisopts=( type=linear linearopts=( viewmin=__VIEWMIN__ viewmax=__VIEWMAX__))" + kDiscreteX2 +
          " y2axisopts=( type=linear linearopts=( viewmin=__VIEWMIN2__ viewmax=__VIEWMAX2__))");
  // The Y side splits on equal lengths; no label fit splits nothing.
  graph().category_order = 0;
  // The split goes to the axis in use: with Y2 as the primary one it is written on y2axisopts.
  graph().primary_y_axis = 2;
  graph().longest_x_label = 3;
  EXPECT_NE(uniform(1).find(" y2axisopts=(labelFitPolicy=Split) y2axisopts=( type=linear"),
            std::string::npos);
  // The last argument switches the label fit off, although the lengths alone would still ask for a
  // split.
  EXPECT_EQ(uniform(1, {-1, -1, -1, -1}, 0, 0, 1).find("labelFitPolicy"), std::string::npos);
}

TEST_F(UniformAxisTest, AxisStatementsTakeTheSharedRange) {
  prepare("scatter x=x y=y; yaxis max=100; xaxis;");
  extents.y_min = 3;
  extents.y_max = 80;
  // Statement 2 is XAXIS and 1 is YAXIS. The missing minimum comes from the data, 3, while the
  // given max=100 stands against the data's 80.
  const std::string text = uniform(0, {2, 1, -1, -1});
  EXPECT_NE(text.find("viewmin=3 viewmax=100"), std::string::npos) << text;
  // The statement keeps the filled range for the rest of the run.
  EXPECT_EQ(tpl::option_number(body(1), chart_options::axis::slot::min), 3);
  EXPECT_EQ(tpl::option_number(body(1), chart_options::axis::slot::max), 100);
  // Without data the dynamic variables of the mode's side apply.
  prepare("scatter x=x y=y; yaxis;");
  extents.reset();
  // In mode 4 the Y axis is the one with the dynamic range, so its statement gets the variables'
  // names.
  const std::string dynamic = uniform(4, {-1, 1, -1, -1});
  EXPECT_NE(dynamic.find(" viewmin=__VIEWMIN__"), std::string::npos) << dynamic;
  EXPECT_NE(dynamic.find(" viewmax=__VIEWMAX__"), std::string::npos) << dynamic;
  // The dynamic names go only into the text. The slot stays not given, unlike the number filled in
  // above.
  EXPECT_FALSE(tpl::option_given(body(1), chart_options::axis::slot::min));
}

TEST_F(UniformAxisTest, ReversalAskedForTheRunIsGivenBack) {
  prepare("scatter x=x y=y; yaxis;");
  // The last argument given, 1, asks for all axes to be reversed. The writer turns the statement's
  // reverse flag for the time of writing and must restore it afterwards.
  const std::string text = uniform(0, {-1, 1, -1, -1}, 0, 1);
  EXPECT_NE(text.find("reverse=true"), std::string::npos) << text;
  EXPECT_FALSE(graph().flag(chart_options::axis::flag::reverse));
  prepare("scatter x=x y=y; yaxis reverse;");
  // A statement that already asks for REVERSE is turned back by the run's reversal, so the two
  // cancel out in the text, and its own flag still reads as set afterwards.
  EXPECT_EQ(uniform(0, {-1, 1, -1, -1}, 0, 1).find("reverse=true"), std::string::npos);
  EXPECT_TRUE(graph().flag(chart_options::axis::flag::reverse));
}

}  // namespace
}  // namespace chart_test
