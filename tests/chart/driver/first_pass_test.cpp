// The input check that needs a data set without variables, and the first statement pass.
#include <cstring>

#include "chart/first_pass.h"
#include "chart/input_checks.h"
#include "chart_options.h"
#include "emulator/data/data_set.h"
#include "emulator/dataservices/data_services.h"
#include "host/services.h"
#include "host/statement.h"
#include "tests/chart/driver/driver_fixture.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace chart_test {
namespace {

using Messages = std::vector<std::string>;

// Gives an empty string for a null atom, a failed lookup or null text, so a missing axis name can
// be compared with "". The text is copied by its length, not up to a terminator.
std::string atom_text(HostAtom atom) {
  const char* text = nullptr;
  int64_t length = 0;
  if (atom == nullptr || host_string_text(nullptr, atom, &text, &length) < 0 || text == nullptr) return {};
  return std::string(text, static_cast<size_t>(length));
}

// The legend's position is read from slot 2. EXPECT is used because ASSERT cannot return from a
// function that yields a value; a slot of another kind is therefore reported and still read.
double position_of(const StatementNode* legend) {
  const OptionSlot& slot = host::statement_slot(*legend, 2);
  EXPECT_EQ(slot.kind, SlotNumber);
  return slot_number(slot);
}

class InputCheckTest : public PassTest {};

TEST_F(InputCheckTest, InputWithoutVariablesStopsAfterItsMessage) {
  DataSetHandle* empty = emu::open_data_set(session.host(), emu::DataSet("EMPTY", {}));
  ASSERT_NE(empty, nullptr);
  // The run record is built by hand around the empty data set, without a parse, so it has no
  // procedure statement or root. The input check has to manage with the data set alone.
  run_ = std::make_unique<ChartRun>();
  run_->graph.input_data = empty;
  EXPECT_TRUE(chart_check_input_data(run()).stopped());
  EXPECT_EQ(run().code, 112);
  EXPECT_EQ(messages(), Messages{id(msg::chart::no_variables)});
  // The test opened this handle itself, so it closes it before TearDown ends the step and expects
  // nothing left over.
  emu::close_data_set(session.host(), empty);
}

class FirstPassTest : public PassTest {
 protected:
  void SetUp() override { write_standard_data(); }
  // Parses and runs the pass with no procedure options. Tests that need an option, or a change to
  // the run between parse and pass, call the two steps themselves.
  void first_pass(const std::string& statements) {
    parse(statements);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(chart_first_pass(run()).stopped());
  }
};

TEST_F(FirstPassTest, HighestPlotClassIsPrimaryAndKeepsItsPosition) {
  struct Case {
    const char* statements;
    int32_t primary_class;
    int32_t primary_index;
    const char* x_name;
    const char* y_name;
  };
  // The index counts body statements from 0, whether or not they are plots: in the KEYLEGEND case
  // TEXT is 1 and LOESS is 2, and LOESS wins. Order does not decide between classes: SCATTER beats
  // SERIES from either place, with index 1 or 0. HBAR puts its category g on Y and its response y
  // on X, and a histogram leaves the Y name empty.
  const Case cases[] = {
      {"scatter x=x y=y; vbox y / category=g; scatter x=y y=x;", 10, 1, "g", "y"},
      {"series x=x y=y; scatter x=y y=x;", 4, 1, "y", "x"},
      {"scatter x=x y=y; series x=y y=x;", 4, 0, "x", "y"},
      {"hbar g / response=y;", 9, 0, "y", "g"},
      {"keylegend; text x=x y=y text=g; loess x=y y=x;", 2, 2, "y", "x"},
      {"histogram x; density y;", 11, 0, "x", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements);
    first_pass(c.statements);
    if (HasFatalFailure()) return;
    EXPECT_EQ(run().state.kind.primaryClass, c.primary_class);
    EXPECT_EQ(run().state.kind.primaryIndex, c.primary_index);
    EXPECT_EQ(atom_text(run().graph.primary_x_name), c.x_name);
    EXPECT_EQ(atom_text(run().graph.primary_y_name), c.y_name);
    run_.reset();
  }
}

TEST_F(FirstPassTest, PlotKindsSetTheRunFlags) {
  first_pass("histogram x; histogram y; density y; vbox y;");
  EXPECT_EQ(run().state.plots.histogramCount, 2);
  EXPECT_EQ(run().state.kind.histogramOrDensity, 1);
  EXPECT_EQ(run().state.kind.boxPlot, 0) << "a box plot after a histogram does not reach its class";
  EXPECT_EQ(run().graph.box_present, 0u);
  run_.reset();

  // Y2AXIS moves the reversal of the horizontal box plot to the second Y axis, so the first one
  // must stay unreversed.
  first_pass("hbox y / category=g y2axis;");
  EXPECT_EQ(run().state.kind.boxPlot, 1);
  EXPECT_EQ(run().state.kind.horizontalChart, 1);
  EXPECT_EQ(run().graph.reverse_y2, 1u);
  EXPECT_EQ(run().graph.reverse_y, 0u);
  run_.reset();

  // The parameterised bar comes first and keeps summarizedChart at 0, yet the response and axis
  // lists are still made; the statistics list is not. Compare the next run, where VBAR comes first
  // and all five lists exist.
  first_pass("vbarparm category=g response=y; vbar g / limits=both; dot g;");
  EXPECT_EQ(run().state.kind.parmBarChart, 1);
  EXPECT_EQ(run().state.kind.summarizedChart, 0) << "a parameterised bar came first";
  EXPECT_EQ(run().state.kind.limitsRequested, 1);
  EXPECT_EQ(run().state.kind.dotChart, 1);
  EXPECT_EQ(run().state.kind.barChart, 1);
  EXPECT_EQ(run().state.plots.verticalSummaryCount, 2);
  EXPECT_TRUE(run().graph.summary_responses);
  EXPECT_TRUE(run().graph.summary_axes);
  EXPECT_FALSE(run().graph.summary_stats);
  run_.reset();

  first_pass("vbar g; vline g;");
  EXPECT_EQ(run().state.kind.summarizedChart, 1);
  for (const host::List* list :
       {&run().graph.summary_responses, &run().graph.summary_axes, &run().graph.summary_stats,
        &run().graph.summary_label_flags, &run().graph.summary_limits})
    EXPECT_TRUE(*list);
  EXPECT_EQ(run().graph.style_index, 1);
  run_.reset();

  // LOCATION=INSIDE keeps the table from counting as an outside one; the YAXISTABLE further down
  // gives no location and does count.
  first_pass("scatter x=x y=y; series x=x y=y; xaxistable y / location=inside;");
  EXPECT_FALSE(run().graph.summary_responses) << "no summarised chart, no summary lists";
  EXPECT_EQ(run().state.axes.outsideAxisTable, 0);
  run_.reset();
  first_pass("scatter x=x y=y; yaxistable y;");
  EXPECT_EQ(run().state.axes.outsideAxisTable, 1);
}

TEST_F(FirstPassTest, FitAsFirstPrimaryAsksForGroupMapsUnlessNoMarkers) {
  // The fit comes first although SCATTER follows. With NOMARKERS on the fit, the second run asks
  // for no group maps.
  first_pass("reg x=x y=y; scatter x=x y=y;");
  EXPECT_EQ(run().graph.group_map_mode, GroupMapMode::fits);
  run_.reset();
  first_pass("reg x=x y=y / nomarkers;");
  EXPECT_EQ(run().graph.group_map_mode, GroupMapMode::none);
}

TEST_F(FirstPassTest, CyclingIsDecidedUnlessNoCycleAttrs) {
  first_pass("scatter x=x y=y; scatter x=y y=x;");
  EXPECT_EQ(run().graph.cycling_mode, CyclingMode::same_keyword);
  EXPECT_EQ(run().graph.style_index, 1);
  run_.reset();
  // The option belongs to the procedure statement, which the first_pass helper cannot pass on, so
  // parse and pass are called separately.
  parse("scatter x=x y=y; scatter x=y y=x;", "nocycleattrs");
  ASSERT_FALSE(chart_first_pass(run()).stopped());
  EXPECT_EQ(run().graph.cycling_mode, CyclingMode::none);
  EXPECT_EQ(run().graph.style_index, 0);
}

// The free positions are handed out as RIGHT, BOTTOM, TOP, LEFT. The fifth legend finds none left:
// it brings the message, is not counted and keeps its slot absent. Body statement 0 is the scatter
// plot, so the legends are 1 to 5.
TEST_F(FirstPassTest, GradientLegendsTakeFreePositionsInOrder) {
  first_pass("scatter x=x y=y; gradlegend; gradlegend; gradlegend; gradlegend; gradlegend;");
  EXPECT_EQ(messages(), Messages{id(msg::chart::too_many_gradient_legends)});
  EXPECT_EQ(run().state.legends.gradientLegendCount, 4);
  EXPECT_EQ(position_of(body(1)), 3.0);  // RIGHT
  EXPECT_EQ(position_of(body(2)), 5.0);  // BOTTOM
  EXPECT_EQ(position_of(body(3)), 1.0);  // TOP
  EXPECT_EQ(position_of(body(4)), 7.0);  // LEFT
  EXPECT_EQ(host::statement_slot(*body(5), 2).kind, SlotAbsent) << "the fifth gets no position";
  EXPECT_EQ(run().state.legends.noLegendStatement, 0);
}

TEST_F(FirstPassTest, TakenGradientLegendPositionMovesByTheDefaultRule) {
  // The first legend gets TOP (1). The second also asks for TOP and moves to RIGHT (3), which then
  // makes the third one's own request for RIGHT fail, so it goes to BOTTOM (5). Each move brings
  // one message.
  first_pass(
      "scatter x=x y=y; gradlegend / position=top; gradlegend / position=top;"
      " gradlegend / position=right;");
  EXPECT_EQ(messages(), (Messages{id(msg::chart::gradient_legend_position_taken),
                                  id(msg::chart::gradient_legend_position_taken)}));
  EXPECT_EQ(position_of(body(1)), 1.0);
  EXPECT_EQ(position_of(body(2)), 3.0) << "moved to the first free of RIGHT, BOTTOM, TOP";
  EXPECT_EQ(position_of(body(3)), 5.0) << "RIGHT is taken now: BOTTOM";
  namespace position = chart_options::legend::code;
  // A legend at an edge also uses up the corners beside it: TOP, RIGHT and BOTTOM together take
  // all four corners, and only LEFT stays free.
  for (int32_t p : {position::position_top, position::position_topright, position::position_right,
                    position::position_bottomright, position::position_bottom, position::position_bottomleft,
                    position::position_topleft})
    EXPECT_TRUE(run().state.legends.legendPositionUsed.contains(p)) << p;
  EXPECT_FALSE(run().state.legends.legendPositionUsed.contains(position::position_left));
}

TEST_F(FirstPassTest, AxisStatementsRecordTypesReversalLabelsAndBands) {
  first_pass(
      "scatter x=x y=y; xaxis type=log reverse label='Width of the thing'; yaxis type=discrete "
      "colorbands=odd;"
      " x2axis type=time reverse; y2axis type=linear reverse label='ab'; xaxis reverse;");
  const GraphState& g = run().graph;
  // The second XAXIS statement gives no type and leaves the log type of the first in place.
  EXPECT_EQ(g.axis_kind_x, 23u);
  EXPECT_EQ(g.axis_kind_y, 25u);
  EXPECT_EQ(g.axis_kind_x2, 24u);
  EXPECT_EQ(g.axis_kind_y2, 22u);
  EXPECT_EQ(g.reverse_x, 0u) << "REVERSE twice toggles back";
  EXPECT_EQ(g.reverse_x2, 1u);
  EXPECT_EQ(g.reverse_y2, 1u);
  // The label lengths are kept per direction, not per axis: 'Width of the thing' on X has 18
  // characters, and 'ab' on Y2 gives 2 for Y.
  EXPECT_EQ(g.longest_x_label, 18);
  EXPECT_EQ(g.longest_y_label, 2);
  EXPECT_EQ(g.color_bands_y, 1u);
  EXPECT_EQ(g.color_bands_x, 0u);
  EXPECT_TRUE(messages().empty());
}

TEST_F(FirstPassTest, ConflictingDiscreteOrdersNameAnAxis) {
  struct Case {
    const char* statements;
    const char* named;
    int32_t order;
    uint32_t axis;
  };
  // Order codes seen here are 1 for data, 2 for formatted and 3 for unformatted; axis codes are 1
  // for X, 2 for Y and 3 for X2. In the second case Y is recorded first with order 1, then X2
  // replaces it, leaving order 3 on axis 3. The last case shows that Y2 does not count as the
  // category axis of a horizontal chart: X replaces it with order 2 on axis 1.
  const Case cases[] = {
      // The recorded X axis is the category axis of a vertical chart: the later order is refused.
      {"vbar g; xaxis discreteorder=data; yaxis discreteorder=formatted;", "YAXIS", 1, 1},
      // The recorded Y axis is not: it is named, and the X order replaces it.
      {"vbar g; yaxis discreteorder=data; x2axis discreteorder=unformatted;", "YAXIS", 3, 3},
      // In a horizontal chart Y is the category axis.
      {"hbar g; yaxis discreteorder=data; xaxis discreteorder=formatted;", "XAXIS", 1, 2},
      {"hbar g; y2axis discreteorder=data; xaxis discreteorder=formatted;", "Y2AXIS", 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements);
    first_pass(c.statements);
    if (HasFatalFailure()) return;
    EXPECT_EQ(messages(), Messages{id(msg::chart::discrete_order_conflict)});
    EXPECT_EQ(message_args(session.host(), id(msg::chart::discrete_order_conflict)),
              std::vector<std::string>{c.named});
    EXPECT_EQ(run().graph.category_order, c.order);
    EXPECT_EQ(run().graph.ordered_axis, c.axis);
    run_.reset();
  }
}

TEST_F(FirstPassTest, ResponseOrderWinsOverDiscreteOrderAndWarnsOnce) {
  // Three plots ask for a response order, but the repeat is reported once. DISCRETEORDER=DATA on
  // XAXIS would have left order 1 on axis 1; the values 4 and 3 show that the response order
  // stood, on the X2 axis named by VLINE.
  first_pass(
      "vbar g / response=y categoryorder=respasc; vbar g / response=x categoryorder=respdesc;"
      " vline g / response=y categoryorder=respasc x2axis; xaxis discreteorder=data;");
  EXPECT_EQ(messages(), Messages{id(msg::chart::category_order_repeated)});
  EXPECT_EQ(run().graph.category_order, 4);
  EXPECT_EQ(run().graph.ordered_axis, 3u);
  EXPECT_EQ(run().graph.category_var_type, 2u);
}

TEST_F(FirstPassTest, HeatMapBinsAreClearedWhenAxisRangesAreShared) {
  parse("heatmap x=x y=y / showxbins; heatmap x=x y=y / showybins;");
  // Sharing must be set after parse, which makes a new run record, and before the pass that reads
  // it.
  run().state.uniform.axis_scales_shared = true;
  EXPECT_FALSE(chart_first_pass(run()).stopped());
  EXPECT_EQ(messages(), Messages{id(msg::chart::show_bins_uniform)})
      << "only the first heat map is looked at";
  // Flag 81 is the first map's SHOWXBINS and is cleared; flag 82 is the second map's SHOWYBINS and
  // survives, because the pass looks no further than the first heat map.
  EXPECT_FALSE(host::statement_flag_set(*body(0), 81));
  EXPECT_TRUE(host::statement_flag_set(*body(1), 82));
  EXPECT_EQ(run().state.kind.computedHeatMap, 1);
  run_.reset();

  // The helper parses into a new run record, so the sharing set above is gone and the flag stays.
  first_pass("heatmap x=x y=y / showxbins;");
  EXPECT_EQ(messages(), Messages{}) << "no message without shared ranges";
  EXPECT_TRUE(host::statement_flag_set(*body(0), 81));
}

}  // namespace
}  // namespace chart_test
