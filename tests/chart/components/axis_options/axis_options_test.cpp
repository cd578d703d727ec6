// The axis options writer over axis statements parsed in this process: the list of one
// axis, its sub-lists and what it leaves in the run record.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "chart/component_writers.h"
#include "chart_options.h"
#include "host/object_handles.h"
#include "tests/chart/driver/driver_fixture.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace chart_test {
namespace {

using Messages = std::vector<std::string>;
namespace opt = chart_options;

// What the run record holds before the call.
struct Before {
  // write_parsed() stores this in the kinds of all four axes, so a case need not say which axis
  // its statement names.
  uint32_t kind = kAxisLinear;  // of the statement's axis
  // Goes to the writer as an argument and is not put into the run record. In the cases below,
  // modes 2 and 3 give X axes placeholders as view range, and modes 1 and 4 give them to Y axes.
  int32_t mode = 0;             // view_axis_mode
  // With the default 0 no case expects _ticklist_; discrete_categories() sets the variable
  // together with its type.
  uint32_t category_var = 0;
  uint32_t category_type = 0;
  int32_t category_order = 0;
  uint32_t box = 0;
  // Equal by default, and equal lengths split the label on the Y side, so Y and Y2 cases with
  // default lengths carry labelFitPolicy=Split.
  int32_t longest_x = 0, longest_y = 0;
  std::function<void(GraphState&)> adjust = {};  // flags the caller sets after the copy
};

// Calls the axis options writer directly: parse() supplies the statement nodes, write_parsed()
// fills the run record from a Before and hands one node to the writer, and read() returns what the
// section stream received. Tests of one statement use write(); a test that needs several lists in
// one record calls write_parsed() itself.
class AxisOptionsTest : public PassTest {
 protected:
  void SetUp() override { write_standard_data(); }

  // Parses one axis statement and writes it; returns the text the section received.
  std::string write(const std::string& statement, const Before& setup = {}) {
    parse(statement);
    // An ASSERT inside parse() returns from parse() only, so the failure is asked for here before
    // a node is used.
    if (HasFatalFailure()) return {};
    return write_parsed(0, setup);
  }

  // Writes body statement n of the parse as the driver does: flags copied, then the call.
  std::string write_parsed(int n, const Before& setup) {
    GraphState& graph = run().graph;
    StatementNode* axis = body(n);
    // ASSERT returns without a value and cannot stand in a function that returns a string; the
    // null check below ends the call instead.
    EXPECT_NE(axis, nullptr);
    if (axis == nullptr) return {};
    for (uint32_t* kind : {&graph.axis_kind_x, &graph.axis_kind_y, &graph.axis_kind_x2, &graph.axis_kind_y2})
      *kind = setup.kind;
    // These fields are set on each call, defaults included, so values of an earlier statement do
    // not carry over. log_base_x and the saved axis texts are not among them.
    graph.category_var = setup.category_var;
    graph.category_var_type = setup.category_type;
    graph.category_order = setup.category_order;
    graph.box_present = setup.box;
    graph.longest_x_label = setup.longest_x;
    graph.longest_y_label = setup.longest_y;
    // The size comes from the record, so the node's flag bytes must be at least as many as
    // stmt_flags holds.
    std::memcpy(graph.stmt_flags.data(), axis->flags.bytes, graph.stmt_flags.size());
    // Has to come after the copy, which would overwrite the flags it sets.
    if (setup.adjust) setup.adjust(graph);
    host::MemoryStream section;
    EXPECT_TRUE(host::MemoryStream::create(section, run().root).ok());
    EXPECT_TRUE(section.open_write().ok());
    EXPECT_TRUE(chart_write_axis_options(*axis, graph, section, setup.mode).ok());
    return read(section);
  }

  // The section stream arrives open for writing, so it is closed before it is opened again for
  // reading. Reading does not use up the content: a saved axis stream can be read here and still
  // be added to afterwards.
  static std::string read(host::MemoryStream& stream) {
    std::string text;
    EXPECT_TRUE(stream.close().ok());
    EXPECT_TRUE(stream.open_read().ok());
    EXPECT_TRUE(stream.read_all(text).ok());
    EXPECT_TRUE(stream.close().ok());
    return text;
  }
};

// One row of the tables below. expected is the whole text of the list, blanks included, and a row
// without messages expects none.
struct Case {
  std::string statement;
  Before setup;
  std::string expected;
  Messages messages = {};
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Case. A
// failing row is then shown by its statement instead of a dump of its bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.statement; }

// The tables below share one parameterized test, so a new rule needs only a new row.
class AxisCases : public AxisOptionsTest, public ::testing::WithParamInterface<Case> {};

TEST_P(AxisCases, WritesTheListByTheRules) {
  const Case& c = GetParam();
  EXPECT_EQ(write(c.statement, c.setup), c.expected);
  EXPECT_EQ(messages(), c.messages);
}

Before kind(uint32_t axis_kind) {
  Before setup;
  setup.kind = axis_kind;
  return setup;
}
// REVERSE is set as a flag in the record and not written in the statement, so these rows also show
// that the writer goes by the record.
Before discrete_categories(bool reverse = false) {
  Before setup = kind(kAxisDiscrete);
  setup.category_var = 3;
  setup.category_type = 2;
  if (reverse) setup.adjust = [](GraphState& g) { g.set_flag(opt::axis::flag::reverse); };
  return setup;
}
// The kind matters along with the mode: mode 2 gives a linear X axis its placeholders and a
// discrete one none.
Before mode(uint32_t axis_kind, int32_t view_axis_mode) {
  Before setup = kind(axis_kind);
  setup.mode = view_axis_mode;
  return setup;
}
// The kind stays linear. Lengths of 10 and 5 split the label on the X side, 5 and 5 on the Y side.
Before labels(int32_t longest_x, int32_t longest_y) {
  Before setup;
  setup.longest_x = longest_x;
  setup.longest_y = longest_y;
  return setup;
}

// Equal label lengths split the Y side's label.
constexpr const char* kYSplit = " labelFitPolicy=Split";

// An X or X2 axis with a discrete block gets TickValueFitPolicy=SplitRotate when no policy is
// given. A Y axis has no such default, so its block disappears when nothing else is in it. TYPE=
// wins over the recorded kind, as the row with a linear record and type=discrete shows.
INSTANTIATE_TEST_SUITE_P(
    BareAndCategoryAxes, AxisCases,
    ::testing::Values(
        Case{"xaxis;", kind(kAxisLinear), " xaxisopts=( type=linear )"},
        Case{"xaxis;", discrete_categories(),
             " xaxisopts=( type=discrete discreteopts=( TickValueFitPolicy=SplitRotate "
             "tickValueList=_ticklist_ ) )"},
        // A reversed X axis takes no category tick list; a Y axis takes it only reversed.
        Case{"xaxis;", discrete_categories(true),
             " xaxisopts=( reverse=true type=discrete discreteopts=( TickValueFitPolicy=SplitRotate ) )"},
        Case{"yaxis;", discrete_categories(), " yaxisopts=(" + std::string(kYSplit) + " type=discrete )"},
        Case{"y2axis;", discrete_categories(true),
             " y2axisopts=( reverse=true" + std::string(kYSplit) +
                 " type=discrete discreteopts=( tickValueList=_ticklist_ ) )"},
        // Kind 0: type auto, the discrete block before the linear one.
        Case{"x2axis min=1;", kind(0),
             " x2axisopts=( type=auto discreteopts=( TickValueFitPolicy=SplitRotate ) linearopts=( viewmin=1 "
             ") )"},
        Case{"xaxis type=discrete;", kind(kAxisLinear),
             " xaxisopts=( type=discrete discreteopts=( TickValueFitPolicy=SplitRotate ) )"},
        Case{"xaxis;", kind(kAxisLog), " xaxisopts=( type=log )"},
        Case{"xaxis;", kind(kAxisTime), " xaxisopts=( type=time )"}));

Before with_flags(std::initializer_list<int> bits) {
  Before setup;
  // The array behind an initializer_list does not outlive the call, but the lambda runs later, so
  // it captures a vector of its own by value.
  std::vector<int> kept(bits);
  setup.adjust = [kept](GraphState& g) {
    for (int bit : kept) g.set_flag(bit);
  };
  return setup;
}

// The NO options are turned into a list of the parts left, in the fixed order ticks, tickvalues,
// line, label: noticks with nolabel leaves "tickvalues line". With the four parts off,
// display=none takes the place of an empty list. REFTICKS starts from line and ticks and adds
// tickvalues and label on request.
INSTANTIATE_TEST_SUITE_P(
    DisplayLists, AxisCases,
    ::testing::Values(
        Case{"xaxis display=none;", {}, " xaxisopts=( display=none type=linear )"},
        Case{"xaxis display=all;", {}, " xaxisopts=( display=all type=linear )"},
        Case{"xaxis display=(noline);", {}, " xaxisopts=( display=( ticks tickvalues label ) type=linear )"},
        Case{
            "xaxis display=(noticks nolabel);", {}, " xaxisopts=( display=( tickvalues line ) type=linear )"},
        Case{"xaxis display=(noticks novalues noline nolabel);",
             {},
             " xaxisopts=( display=none type=linear )"},
        // All four parts off wins over DISPLAY=ALL.
        Case{"xaxis display=all;",
             with_flags({opt::axis::flag::display_noticks, opt::axis::flag::display_novalues,
                         opt::axis::flag::display_noline, opt::axis::flag::display_nolabel}),
             " xaxisopts=( display=none type=linear )"},
        Case{"xaxis refticks;", {}, " xaxisopts=( displaysecondary=(line ticks) type=linear )"},
        Case{"xaxis refticks=(label);", {}, " xaxisopts=( displaysecondary=(line ticks label) type=linear )"},
        Case{"xaxis display=all refticks=(values label) reverse;",
             {},
             " xaxisopts=( reverse=true displaysecondary=(line ticks tickvalues label) display=all "
             "type=linear )"}));

// X splits its label when its length is greater than Y's, and Y when X's is not greater, so the
// two sides do not split together: 6 against 5 splits on X2 and not on Y2, 5 against 5 on Y and
// not on X. A position at an end of the axis, left or right for X and top or bottom for Y,
// withholds the split, while center and datacenter keep it.
INSTANTIATE_TEST_SUITE_P(
    LabelFitPolicy, AxisCases,
    ::testing::Values(
        Case{"xaxis;", labels(10, 5), " xaxisopts=( labelFitPolicy=Split type=linear )"},
        Case{"xaxis;", labels(5, 5), " xaxisopts=( type=linear )"},
        Case{"x2axis;", labels(6, 5), " x2axisopts=( labelFitPolicy=Split type=linear )"},
        Case{"yaxis;", labels(5, 5), " yaxisopts=( labelFitPolicy=Split type=linear )"},
        Case{"y2axis;", labels(6, 5), " y2axisopts=( type=linear )"},
        Case{"xaxis labelpos=left;", labels(10, 5), " xaxisopts=( LabelPosition=Left type=linear )"},
        Case{"xaxis labelpos=right;", labels(10, 5), " xaxisopts=( LabelPosition=Right type=linear )"},
        Case{"xaxis labelpos=center;", labels(10, 5),
             " xaxisopts=( LabelPosition=Center labelFitPolicy=Split type=linear )"},
        Case{"yaxis labelposition=top;", labels(5, 5), " yaxisopts=( LabelPosition=Top type=linear )"},
        Case{"yaxis labelpos=bottom;", labels(5, 5), " yaxisopts=( LabelPosition=Bottom type=linear )"},
        Case{"y2axis labelpos=datacenter;", labels(5, 5),
             " y2axisopts=( LabelPosition=DataCenter labelFitPolicy=Split type=linear )"},
        // An axis table outside the graph: no split whatever the lengths.
        Case{"xaxis;", with_flags({opt::mark::outside_table}), " xaxisopts=( type=linear )"},
        Case{"yaxis;", with_flags({opt::mark::outside_table}), " yaxisopts=( type=linear )"}));

// An option that the axis type cannot use is dropped without a message: INTEGER is written for
// linear but not for log, and the thresholds for linear and log but not for time. GRIDATTRS counts
// only together with GRID. Names come out as values, the pattern dash as 20 and blue as CX0000FF,
// and a style element stays in front of its parentheses.
INSTANTIATE_TEST_SUITE_P(
    CommonOptions, AxisCases,
    ::testing::Values(
        Case{
            "xaxis reverse label='Height' tickstyle=inside offsetmin=0.1 offsetmax=0.05"
            " labelattrs=(color=red size=12pt weight=bold) valueattrs=GraphValueText(style=italic);",
            {},
            " xaxisopts=( reverse=true Label=\"Height\" TickStyle=Inside offsetmin=0.1 offsetmax=0.05"
            " LabelAttrs=( Color=CXFF0000 Size=12pt Weight=bold) TickValueAttrs=GraphValueText( Style=italic)"
            " type=linear )"},
        // User text in the label cannot end the string or reach the macro processing.
        Case{"xaxis label='Weight \"kg\" & 5%';",
             {},
             " xaxisopts=( Label=\"Weight (*ESC*){unicode '0022'x}kg(*ESC*){unicode '0022'x} "
             "(*ESC*){unicode '0026'x} 5(*ESC*){unicode '0025'x}\" type=linear )"},
        Case{"yaxis valueshalign=center;",
             {},
             " yaxisopts=( labelFitPolicy=Split TickValueHAlign=center type=linear )"},
        Case{"y2axis valueshalign=left tickstyle=across;",
             {},
             " y2axisopts=( labelFitPolicy=Split TickStyle=Across TickValueHAlign=left type=linear )"},
        // INBETWEEN is no tick style of its own: the discrete block takes it.
        Case{"xaxis tickstyle=inbetween;", kind(kAxisDiscrete),
             " xaxisopts=( type=discrete discreteopts=( TickValueFitPolicy=SplitRotate tickType=inBetween ) "
             ")"},
        Case{"xaxis tickstyle=inbetween;", kind(kAxisLinear), " xaxisopts=( type=linear )"},
        Case{"xaxis grid gridattrs=GraphGridLines(color=blue thickness=2px pattern=dash);",
             {},
             " xaxisopts=( type=linear griddisplay=on GridAttrs=GraphGridLines( Color=CX0000FF Thickness=2px"
             " Pattern=20) )"},
        Case{"xaxis gridattrs=(color=blue);", {}, " xaxisopts=( type=linear )"},
        Case{"xaxis integer;", {}, " xaxisopts=( type=linear linearopts=( Integer=true ) )"},
        Case{"xaxis integer;", kind(kAxisLog), " xaxisopts=( type=log )"},
        Case{"xaxis thresholdmin=0.2 thresholdmax=0.8;",
             {},
             " xaxisopts=( type=linear linearopts=( thresholdmin=0.2 thresholdmax=0.8 ) )"},
        Case{"xaxis thresholdmin=0.2;", kind(kAxisLog),
             " xaxisopts=( type=log logopts=( thresholdmin=0.2 ) )"},
        Case{"xaxis thresholdmin=0.2;", kind(kAxisTime), " xaxisopts=( type=time )"}));

// A blank follows the last number too, as in the writer's list: numbers(1, 3) is "1 2 3 ". With
// first above last the result is empty.
std::string numbers(int first, int last) {
  std::string text;
  for (int i = first; i <= last; ++i) text += std::to_string(i) + " ";
  return text;
}

// The view range comes from the smallest and largest tick, not the first and last: 5 1 3 keeps its
// order but gives viewmin=1 and viewmax=5. VALUESHINT keeps the ticks and gives up this range, so
// only MIN=0 is left. At 1001 values the list is dropped whole, not cut at 1000, and MAX= or the
// placeholders of the view mode supply the range. VALUESDISPLAY without VALUES writes nothing.
INSTANTIATE_TEST_SUITE_P(
    TickValues, AxisCases,
    ::testing::Values(
        Case{"xaxis values=(0 to 100 by 25);",
             {},
             " xaxisopts=( type=linear linearopts=( tickvaluelist=( 0 25 50 75 100 ) viewmin=0 viewmax=100 ) "
             ")"},
        Case{"xaxis values=(5 1 3);", kind(kAxisLog),
             " xaxisopts=( type=log logopts=( tickvaluelist=( 5 1 3 ) viewmin=1 viewmax=5 ) )"},
        // Values that identify data are written exactly.
        Case{"xaxis values=(0.1234567 1234567);",
             {},
             " xaxisopts=( type=linear linearopts=( tickvaluelist=( 0.1234567 1234567 ) viewmin=0.1234567"
             " viewmax=1234567 ) )"},
        Case{"xaxis values=(1 2 3) valueshint min=0;",
             {},
             " xaxisopts=( type=linear linearopts=( tickvaluelist=( 1 2 3 ) viewmin=0 ) )"},
        // On a discrete axis the numbers are quoted and no view range follows; they hold
        // instead of the category list, which joined with them would drop them.
        Case{"xaxis values=(1 2);", discrete_categories(),
             " xaxisopts=( type=discrete discreteopts=( tickvaluelist=( \"1\" \"2\" ) "
             "TickValueFitPolicy=SplitRotate ) )"},
        Case{"xaxis values=(1 to 1000);",
             {},
             " xaxisopts=( type=linear linearopts=( tickvaluelist=( " + numbers(1, 1000) +
                 ") viewmin=1 viewmax=1000 ) )"},
        Case{"xaxis values=(1 to 1001) max=20;",
             {},
             " xaxisopts=( type=linear linearopts=( viewmax=20 ) )",
             {id(msg::matrix::too_many_tick_values)}},
        Case{"x2axis values=(1 to 1001);",
             mode(kAxisLinear, 3),
             " x2axisopts=( type=linear linearopts=( viewmin=__VIEWMIN2__ viewmax=__VIEWMAX2__ ) )",
             {id(msg::matrix::too_many_tick_values)}},
        // Texts: a discrete axis only, escaped, with their display texts; no category list then.
        Case{
            "xaxis values=('A' 'B&C') valuesdisplay=('Alpha' '5%');", discrete_categories(),
            " xaxisopts=( type=discrete discreteopts=( tickvaluelist=(  \"A\" \"B(*ESC*){unicode '0026'x}C\")"
            " tickdisplaylist=( \"Alpha\" \"5(*ESC*){unicode '0025'x}\") TickValueFitPolicy=SplitRotate ) )"},
        // Texts on an axis that is not discrete are left out with a warning.
        Case{"xaxis values=('A' 'B') valuesdisplay=('a' 'b');",
             kind(kAxisLinear),
             " xaxisopts=( type=linear )",
             {id(msg::chart::text_values_not_discrete)}},
        Case{"xaxis values=('A' 'B');",
             kind(0),
             " xaxisopts=( type=auto discreteopts=( TickValueFitPolicy=SplitRotate ) )",
             {id(msg::chart::text_values_not_discrete)}},
        Case{"xaxis valuesdisplay=('a' 'b');", kind(kAxisDiscrete),
             " xaxisopts=( type=discrete discreteopts=( TickValueFitPolicy=SplitRotate ) )"}));

// Mode 2 fills X and X2 but not Y, and mode 1 fills Y2 but not X. X and Y use __VIEWMIN__, X2 and
// Y2 use __VIEWMIN2__. MIN= replaces only its own end, so mode 4 with min=3 still writes
// viewmax=__VIEWMAX__. A discrete axis gets no view range. RANGES is kept on linear and time axes
// and dropped on log and discrete ones.
INSTANTIATE_TEST_SUITE_P(
    ViewRangesAndRanges, AxisCases,
    ::testing::Values(
        Case{"xaxis min=1 max=2;", {}, " xaxisopts=( type=linear linearopts=( viewmin=1 viewmax=2 ) )"},
        Case{"xaxis min=0.1234567;", {}, " xaxisopts=( type=linear linearopts=( viewmin=0.1234567 ) )"},
        Case{"xaxis;", mode(kAxisLinear, 2),
             " xaxisopts=( type=linear linearopts=( viewmin=__VIEWMIN__ viewmax=__VIEWMAX__ ) )"},
        Case{"x2axis;", mode(kAxisTime, 2),
             " x2axisopts=( type=time timeopts=( viewmin=__VIEWMIN2__ viewmax=__VIEWMAX2__ ) )"},
        Case{"yaxis min=3;", mode(kAxisLinear, 4),
             " yaxisopts=( labelFitPolicy=Split type=linear linearopts=( viewmin=3 viewmax=__VIEWMAX__ ) )"},
        Case{"y2axis;", mode(kAxisLog, 1),
             " y2axisopts=( labelFitPolicy=Split type=log logopts=( viewmin=__VIEWMIN2__ "
             "viewmax=__VIEWMAX2__ ) )"},
        Case{"yaxis;", mode(kAxisLinear, 2), " yaxisopts=( labelFitPolicy=Split type=linear )"},
        Case{"xaxis;", mode(kAxisLinear, 1), " xaxisopts=( type=linear )"},
        Case{"xaxis;", mode(kAxisDiscrete, 2),
             " xaxisopts=( type=discrete discreteopts=( TickValueFitPolicy=SplitRotate ) )"},
        Case{"xaxis ranges=(min-10 20-max);",
             {},
             " xaxisopts=( type=linear linearopts=( includeRanges=(MIN-10 20-MAX ) ) )"},
        Case{"xaxis ranges=(0.5-1.25);", kind(kAxisTime),
             " xaxisopts=( type=time timeopts=( includeRanges=(0.5-1.25 ) ) )"},
        Case{"xaxis ranges=(1-2);", kind(kAxisLog), " xaxisopts=( type=log )"},
        Case{"xaxis ranges=(1-2);", kind(kAxisDiscrete),
             " xaxisopts=( type=discrete discreteopts=( TickValueFitPolicy=SplitRotate ) )"}));

// A policy is written only in a block that accepts it. THIN fits both the discrete and the linear
// block, so an X axis of kind 0 gets it twice, while SPLITROTATE fits only the discrete one. On a
// time axis STAGGERTHIN is written for X2, but THIN is not written for Y. A block left with
// nothing in it is not written.
INSTANTIATE_TEST_SUITE_P(
    FitPolicies, AxisCases,
    ::testing::Values(
        Case{"xaxis fitpolicy=split;", kind(kAxisLinear), " xaxisopts=( type=linear )"},
        Case{"xaxis fitpolicy=thin;", kind(kAxisLinear),
             " xaxisopts=( type=linear linearopts=( TickValueFitPolicy=Thin ) )"},
        Case{"xaxis fitpolicy=split;", kind(kAxisDiscrete),
             " xaxisopts=( type=discrete discreteopts=( TickValueFitPolicy=Split ) )"},
        Case{"xaxis fitpolicy=stackedalwaysthin;", kind(kAxisDiscrete),
             " xaxisopts=( type=discrete discreteopts=( TickValueFitPolicy=StackedAlwaysThin ) )"},
        Case{"xaxis fitpolicy=thin;", kind(0),
             " xaxisopts=( type=auto discreteopts=( TickValueFitPolicy=Thin ) linearopts=( "
             "TickValueFitPolicy=Thin ) )"},
        Case{"xaxis fitpolicy=splitrotate;", kind(0),
             " xaxisopts=( type=auto discreteopts=( TickValueFitPolicy=SplitRotate ) )"},
        Case{"x2axis fitpolicy=staggerthin;", kind(kAxisTime),
             " x2axisopts=( type=time timeopts=( TickValueFitPolicy=StaggerThin ) )"},
        Case{"xaxis fitpolicy=splitalways;", kind(kAxisTime), " xaxisopts=( type=time )"},
        Case{"yaxis fitpolicy=thin;", kind(kAxisTime), " yaxisopts=( labelFitPolicy=Split type=time )"},
        Case{"xaxis fitpolicy=thin;", kind(kAxisLog), " xaxisopts=( type=log )"},
        Case{"yaxis fitpolicy=splitalways;", kind(kAxisDiscrete),
             " yaxisopts=( labelFitPolicy=Split type=discrete discreteopts=( TickValueFitPolicy=SplitAlways "
             ") )"},
        Case{"yaxis;", kind(0), " yaxisopts=( labelFitPolicy=Split type=auto )"}));

// On a discrete axis COLORBANDS= suppresses GRID and GRIDATTRS with it. COLORBANDSATTRS= alone
// does not, so that row keeps griddisplay=on, which follows the type block.
INSTANTIATE_TEST_SUITE_P(
    ColorBands, AxisCases,
    ::testing::Values(
        Case{"xaxis colorbands=odd grid;", kind(kAxisDiscrete),
             " xaxisopts=( type=discrete discreteopts=( TickValueFitPolicy=SplitRotate colorbands=odd ) )"},
        // NONE takes the grid away all the same.
        Case{"yaxis colorbands=none grid gridattrs=(color=red);", kind(kAxisDiscrete),
             " yaxisopts=( labelFitPolicy=Split type=discrete discreteopts=( colorbands=none ) )"},
        Case{"yaxis colorbands=even colorbandsattrs=(color=red transparency=0.5) grid;", kind(kAxisDiscrete),
             " yaxisopts=( labelFitPolicy=Split type=discrete discreteopts=( colorbands=even"
             " colorBandsAttrs=(Color=CXFF0000 Transparency=0.5) ) )"},
        Case{"yaxis colorbandsattrs=GraphBlock(transparency=0.25) grid;", kind(kAxisDiscrete),
             " yaxisopts=( labelFitPolicy=Split type=discrete discreteopts=( colorBandsAttrs=GraphBlock("
             " Transparency=0.25) ) griddisplay=on )"},
        // On a linear axis the bands are not written and the grid stays.
        Case{"xaxis colorbands=odd grid;", kind(kAxisLinear), " xaxisopts=( type=linear griddisplay=on )"}));

// write_parsed() does not set log_base_x itself, so the start value goes in through adjust.
Before log_record(uint32_t start) {
  Before setup = kind(kAxisLog);
  setup.adjust = [start](GraphState& g) { g.log_base_x = start; };
  return setup;
}

// LOGBASE=3 is refused with a message, but the writer still succeeds and, with exponent labels,
// writes Base=10. The log options go by the final type: type=log brings them in although the
// record says linear, and a linear axis drops LOGBASE silently.
INSTANTIATE_TEST_SUITE_P(
    LogAxes, AxisCases,
    ::testing::Values(Case{"xaxis logbase=2 logstyle=logexponent;", kind(kAxisLog),
                           " xaxisopts=( type=log logopts=( Base=2 TickIntervalStyle=LogExponent ) )"},
                      Case{"xaxis logvtype=expanded logbase=e;", kind(kAxisLog),
                           " xaxisopts=( type=log logopts=( valuesType=Expanded Base=e ) )"},
                      Case{"xaxis logbase=3 logvtype=exponent;",
                           kind(kAxisLog),
                           " xaxisopts=( type=log logopts=( valuesType=Exponent Base=10 ) )",
                           {id(msg::chart::bad_log_base)}},
                      Case{"xaxis logbase=2;", kind(kAxisLinear), " xaxisopts=( type=linear )"},
                      Case{"xaxis type=log logstyle=linear;", kind(kAxisLinear),
                           " xaxisopts=( type=log logopts=( TickIntervalStyle=Linear ) )"},
                      Case{"xaxis minor minorcount=4;", kind(kAxisLog),
                           " xaxisopts=( type=log logopts=( MinorTicks=true MinorTickCount=4 ) )"}));

// With LOGVTYPE=EXPONENT the base is left in the run record: e as 1, 2 as 2, and 10 both when
// LOGBASE is absent and when it is refused. The start values differ from the bases that could be
// recorded, 0 where a write is due and 7 where none is, so a missing or unwanted write shows.
TEST_F(AxisOptionsTest, ExponentLabelsRecordTheLogBase) {
  struct Record {
    std::string statement;
    uint32_t before;
    uint32_t after;
    Messages messages;
  };
  const Record records[] = {
      {"xaxis logbase=e logvtype=exponent;", 0, 1, {}},
      {"xaxis logbase=2 logvtype=exponent;", 0, 2, {}},
      {"xaxis logvtype=exponent;", 0, 10, {}},
      {"xaxis logbase=3 logvtype=exponent;", 0, 10, {id(msg::chart::bad_log_base)}},
      // Without exponent labels the record is left as it was.
      {"xaxis logbase=2;", 7, 7, {}},
      {"xaxis logbase=3;", 7, 7, {id(msg::chart::bad_log_base)}},
      {"xaxis logvtype=expanded;", 7, 7, {}},
  };
  for (const Record& r : records) {
    SCOPED_TRACE(r.statement);
    (void)write(r.statement, log_record(r.before));
    EXPECT_EQ(run().graph.log_base_x, r.after);
    EXPECT_EQ(messages(), r.messages);
  }
}

// INTERVAL needs a time axis, and NOTIMESPLIT is written there for X but not for Y. MINORCOUNT is
// written for linear but not for time, which still gets MinorTicks; on a discrete axis the minor
// options are dropped.
INSTANTIATE_TEST_SUITE_P(
    TimeAxesAndMinorTicks, AxisCases,
    ::testing::Values(
        Case{"xaxis interval=month minorinterval=week minor notimesplit;", kind(kAxisTime),
             " xaxisopts=( type=time timeopts=( MinorTicks=true SplitTickValue=false Interval=MONTH"
             " MinorTickInterval=WEEK ) )"},
        Case{"yaxis interval=tenday notimesplit;", kind(kAxisTime),
             " yaxisopts=( labelFitPolicy=Split type=time timeopts=( Interval=TENDAY ) )"},
        Case{"xaxis interval=year;", kind(kAxisLinear), " xaxisopts=( type=linear )"},
        Case{"xaxis minor minorcount=3;", kind(kAxisLinear),
             " xaxisopts=( type=linear linearopts=( MinorTicks=true MinorTickCount=3 ) )"},
        Case{"xaxis minor minorcount=3;", kind(kAxisTime),
             " xaxisopts=( type=time timeopts=( MinorTicks=true ) )"},
        Case{"xaxis minor minorcount=3 minorgrid;", kind(kAxisDiscrete),
             " xaxisopts=( type=discrete discreteopts=( TickValueFitPolicy=SplitRotate ) )"},
        Case{"xaxis minorgrid minorgridattrs=(color=blue thickness=2px pattern=dash);", kind(kAxisLinear),
             " xaxisopts=( type=linear linearopts=( minorgrid=true MinorGridAttrs=( Color=CX0000FF "
             "Thickness=2px"
             " Pattern=20) ) )"},
        // The minor grid attributes stand without MINORGRID.
        Case{"xaxis minorgridattrs=GraphGridLines;", kind(kAxisTime),
             " xaxisopts=( type=time timeopts=( MinorGridAttrs=GraphGridLines ) )"}));

// The format chooses its block: a character format, beginning with $, goes to the discrete block,
// a numeric one to linear, time or log. On a Y axis of kind 0 this creates just one block,
// discrete for $CHAR10. and linear for DOLLAR8.2. With no fitting block the format is dropped
// silently. Rotation is written for discrete and linear X axes but not for log.
INSTANTIATE_TEST_SUITE_P(
    FormatsAndRotation, AxisCases,
    ::testing::Values(
        Case{"xaxis valuesformat=$CHAR10.;", kind(kAxisLinear), " xaxisopts=( type=linear )"},
        Case{"yaxis valuesformat=$CHAR10.;", kind(kAxisDiscrete),
             " yaxisopts=( labelFitPolicy=Split type=discrete discreteopts=( TickValueFormat=$CHAR10. ) )"},
        Case{"yaxis valuesformat=$CHAR10.;", kind(0),
             " yaxisopts=( labelFitPolicy=Split type=auto discreteopts=( TickValueFormat=$CHAR10. ) )"},
        Case{"yaxis valuesformat=DOLLAR8.2;", kind(kAxisDiscrete),
             " yaxisopts=( labelFitPolicy=Split type=discrete )"},
        Case{"yaxis valuesformat=DOLLAR8.2;", kind(0),
             " yaxisopts=( labelFitPolicy=Split type=auto linearopts=( TickValueFormat=DOLLAR8.2 ) )"},
        Case{"yaxis tickvalueformat=DATE9.;", kind(kAxisTime),
             " yaxisopts=( labelFitPolicy=Split type=time timeopts=( TickValueFormat=DATE9. ) )"},
        Case{"yaxis valuesformat=BEST6.;", kind(kAxisLog),
             " yaxisopts=( labelFitPolicy=Split type=log logopts=( TickValueFormat=BEST6. ) )"},
        Case{"xaxis valuesrotate=vertical;", kind(kAxisDiscrete),
             " xaxisopts=( type=discrete discreteopts=( TickValueFitPolicy=SplitRotate "
             "TickValueRotation=Vertical"
             " ) )"},
        Case{"xaxis valuesrotate=diagonal2;", kind(kAxisLinear),
             " xaxisopts=( type=linear linearopts=( TickValueRotation=Diagonal2 ) )"},
        Case{"xaxis valuesrotate=diagonal;", kind(kAxisLog), " xaxisopts=( type=log )"}));

// The split character is user text inside a quoted string, so a double quote is escaped as in a
// label. On a linear axis the option is dropped.
INSTANTIATE_TEST_SUITE_P(
    SplitTicks, AxisCases,
    ::testing::Values(Case{"yaxis splitcharnodrop splitchar='\"' splitjustify=center;", kind(kAxisDiscrete),
                           " yaxisopts=( labelFitPolicy=Split type=discrete discreteopts=( "
                           "TickValueSplitCharDrop=false TickValueSplitChar=\"(*ESC*){unicode '0022'x}\" "
                           "TickValueSplitJustify=Center ) )"},
                      Case{"yaxis splitchar='/';", kind(kAxisLinear),
                           " yaxisopts=( labelFitPolicy=Split type=linear )"}));

// The sort order of a discrete Y axis and the category order it leaves.
struct SortCase {
  std::string statement;
  // Orders 4 and 5 give _InternalData and are kept, even against DISCRETEORDER=DATA; 0 and 2 are
  // replaced by the order of the statement.
  int32_t order_before;
  // Without a box plot, UNFORMATTED on type 2 writes a sort order when this is 0 and none when it
  // is 3.
  uint32_t category_var;
  // With a box plot, type 2 gets ascendingFormatted, while type 1 gets no sort order.
  uint32_t type;
  uint32_t box;
  std::string sort;  // written inside the discrete block; empty: no block
  // DATA is recorded as 1, FORMATTED as 2 and UNFORMATTED as 3; without the option the record
  // stays as it was.
  int32_t order_after;
};

// The record is checked along with the text because the two can differ: UNFORMATTED is recorded as
// 3 even where no sortOrder is written, and a box plot writes ascendingFormatted while the record
// stays 0.
TEST_F(AxisOptionsTest, DiscreteSortOrder) {
  const SortCase cases[] = {
      {"yaxis discreteorder=data;", 2, 3, 2, 0, " sortOrder=data", 1},
      {"yaxis discreteorder=formatted;", 0, 3, 1, 0, " sortOrder=ascendingFormatted", 2},
      {"yaxis discreteorder=data;", 4, 3, 2, 0, " sortOrder=_InternalData", 4},
      {"yaxis;", 5, 3, 2, 0, " sortOrder=_InternalData", 5},
      {"yaxis discreteorder=unformatted;", 0, 3, 2, 1, " sortOrder=ascendingFormatted", 3},
      {"yaxis discreteorder=unformatted;", 0, 3, 1, 1, "", 3},
      {"yaxis discreteorder=unformatted;", 0, 0, 2, 0, " sortOrder=ascendingformatted", 3},
      {"yaxis discreteorder=unformatted;", 0, 3, 2, 0, "", 3},
      // A box plot without a category variable type: the box rule does not hold.
      {"yaxis discreteorder=unformatted;", 0, 0, 0, 1, "", 3},
      {"yaxis;", 0, 3, 2, 1, " sortOrder=ascendingFormatted", 0},
      {"yaxis;", 0, 3, 2, 0, "", 0},
  };
  for (const SortCase& c : cases) {
    SCOPED_TRACE(c.statement + " order " + std::to_string(c.order_before));
    Before setup = kind(kAxisDiscrete);
    setup.category_order = c.order_before;
    setup.category_var = c.category_var;
    setup.category_type = c.type;
    setup.box = c.box;
    // With no sort order the whole discrete block must be missing, not merely empty.
    const std::string block = c.sort.empty() ? "" : " discreteopts=(" + c.sort + " )";
    EXPECT_EQ(write(c.statement, setup), " yaxisopts=( labelFitPolicy=Split type=discrete" + block + " )");
    EXPECT_EQ(run().graph.category_order, c.order_after);
  }
  // On a linear axis the order is neither written nor recorded.
  Before linear = kind(kAxisLinear);
  // DATA would be recorded as 1, so starting from 2 makes an unwanted change visible.
  linear.category_order = 2;
  EXPECT_EQ(write("yaxis discreteorder=data;", linear), " yaxisopts=( labelFitPolicy=Split type=linear )");
  EXPECT_EQ(run().graph.category_order, 2);
}

// The four kinds start as kAxisUnknown and only the one of the statement's axis may change, which
// catches a TYPE= stored in the field of another axis.
TEST_F(AxisOptionsTest, TypeReplacesTheRecordedKindOfItsAxis) {
  struct TypeCase {
    std::string statement;
    // A pointer to member lets a row name the GraphState field that its statement must change.
    uint32_t GraphState::*field;
    uint32_t kind;
  };
  const TypeCase cases[] = {
      {"xaxis type=discrete;", &GraphState::axis_kind_x, kAxisDiscrete},
      {"yaxis type=log;", &GraphState::axis_kind_y, kAxisLog},
      {"x2axis type=time;", &GraphState::axis_kind_x2, kAxisTime},
      {"y2axis type=linear;", &GraphState::axis_kind_y2, kAxisLinear},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.statement);
    (void)write(c.statement, kind(kAxisUnknown));
    const GraphState& graph = run().graph;
    for (uint32_t GraphState::*field : {&GraphState::axis_kind_x, &GraphState::axis_kind_y,
                                        &GraphState::axis_kind_x2, &GraphState::axis_kind_y2})
      EXPECT_EQ(graph.*field, field == c.field ? c.kind : kAxisUnknown);
  }
}

// The three statements are parsed once and written one by one through write_parsed(), so they
// share a single run record; write() would parse again for each.
TEST_F(AxisOptionsTest, TheListIsKeptAsTheAxisSavedText) {
  parse("xaxis label='First'; xaxis label='Second'; yaxis min=1;");
  ASSERT_FALSE(HasFatalFailure());
  GraphState& graph = run().graph;
  const std::string first = write_parsed(0, {});
  EXPECT_EQ(first, " xaxisopts=( Label=\"First\" type=linear )");
  ASSERT_TRUE(static_cast<bool>(graph.axis_opts_x));
  // Held only to compare identity: the second X list must not put a new stream in the place of
  // this one.
  HostObject* kept = graph.axis_opts_x.get();
  EXPECT_EQ(read(graph.axis_opts_x), first);
  // A second list goes on in the stream already kept: it holds what the section received.
  const std::string second = write_parsed(1, {});
  EXPECT_EQ(second, " xaxisopts=( Label=\"Second\" type=linear )");
  EXPECT_EQ(graph.axis_opts_x.get(), kept);
  // The stream was read and closed in between, and still the second list stands behind the first
  // instead of replacing it.
  EXPECT_EQ(read(graph.axis_opts_x), first + second);
  EXPECT_EQ(write_parsed(2, {}), " yaxisopts=( labelFitPolicy=Split type=linear linearopts=( viewmin=1 ) )");
  EXPECT_EQ(read(graph.axis_opts_y),
            " yaxisopts=( labelFitPolicy=Split type=linear linearopts=( viewmin=1 ) )");
  // No X2 statement was written, so its handle is still empty: a saved text exists only for an
  // axis that had a list.
  EXPECT_FALSE(static_cast<bool>(graph.axis_opts_x2));
}

}  // namespace
}  // namespace chart_test
