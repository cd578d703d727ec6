// The type sub-lists of a panel axis: which sub-list each option reaches on a linear, log,
// time, discrete or undecided axis, what they leave in the run record, and their messages.
#include <string>
#include <vector>

#include "tests/matrix/components/component_fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

struct SublistCase {
  std::string statement;
  uint32_t kind;
  std::string type;      // the " type=" word
  std::string sublists;  // what follows it, up to the closing " )"
  bool horizontal = false;

  // The axis's list: the row axis of a horizontal chart reversed, both shown, the type and
  // the sub-lists.
  std::string expected() const {
    const bool row = statement.starts_with("rowaxis");
    const std::string head = row ? " rowAxisOpts=(" : " columnAxisOpts=(";
    const std::string reverse = row && horizontal ? " reverse=true" : "";
    return head + reverse + " display=all altdisplay=all type=" + type + sublists + " )";
  }
};

class AxisSublistTest : public MatrixComponentTest {
 protected:
  const std::function<std::string(const SublistCase&)> axis_list = [this](const SublistCase& c) {
    return write_axis(c.statement, c.kind, c.horizontal);
  };
  // "(1 2 ... n)" of the numbers 1 to n, and the same as a tick list.
  static std::string numbers(int n) { return "(1 to " + std::to_string(n) + ")"; }
  static std::string tick_list(int n, bool quoted) {
    std::string list = " tickvaluelist=( ";
    for (int i = 1; i <= n; ++i) list += quoted ? "\"" + std::to_string(i) + "\" " : std::to_string(i) + " ";
    return list + ")";
  }
};

const std::string kX = " viewmin=_xviewmin_ viewmax=_xviewmax_";
const std::string kY = " viewmin=_yviewmin_ viewmax=_yviewmax_";
const std::string kSplitRotate = " TickValueFitPolicy=SplitRotate";

TEST_F(AxisSublistTest, TickValuesAndTheirViewRange) {
  expect_cases(
      {
          // clang-format off
          {"rowaxis values=(0 to 100 by 50) minor;", kAxisLinear, "linear", " linearopts=( tickvaluelist=( 0 50 100 ) viewmin=0 viewmax=100 MinorTicks=true )"},
          // Undecided: both sub-lists get the values, quoted in the discrete one; the row axis
          // has no default fit policy.
          {"rowaxis values=(0 to 100 by 50) minor;", kAxisUnknown, "auto", " discreteopts=( tickvaluelist=( \"0\" \"50\" \"100\" ) ) linearopts=( tickvaluelist=( 0 50 100 ) viewmin=0 viewmax=100 MinorTicks=true )"},
          {"colaxis values=(1 2 3) valueshint;", kAxisLinear, "linear", " linearopts=( tickvaluelist=( 1 2 3 )" + kX + " )"},
          {"colaxis values=(1 2 3) valueshint min=0;", kAxisLinear, "linear", " linearopts=( tickvaluelist=( 1 2 3 ) viewmin=0 viewmax=_xviewmax_ )"},
          {"colaxis min=5;", kAxisLinear, "linear", " linearopts=( viewmin=5 viewmax=_xviewmax_ )"},
          {"colaxis values=(-2.5 10);", kAxisLog, "log", " logopts=( tickvaluelist=( -2.5 10 ) viewmin=-2.5 viewmax=10 )"},
          {"colaxis values=(3 1 2);", kAxisTime, "time", " timeopts=( tickvaluelist=( 3 1 2 ) viewmin=1 viewmax=3 )"},
          // clang-format on
      },
      axis_list);
}

// Texts only a discrete axis takes; any other leaves them out with the procedure's warning.
// An axis of undecided type is drawn linear for the numbers on it (a character variable makes
// its axis discrete): it once wrote the texts into its discrete sub-list, which the renderer
// then refused, and now leaves them out as a linear axis does.
TEST_F(AxisSublistTest, TextValuesOnlyOnADiscreteAxis) {
  auto left_out = [](const char* keyword) {
    return std::string("WARNING: The ") + keyword +
           " statement's VALUES=('A' 'B') lists texts, which only a discrete axis takes, and its axis is not discrete; the tick values are left out.";
  };
  struct TextCase {
    SublistCase sublists;
    std::vector<std::string> messages;
  };
  const TextCase cases[] = {
      {{"colaxis values=(\"A\" \"B\");", kAxisDiscrete, "discrete",
        " discreteopts=( tickvaluelist=( \"A\" \"B\")" + kSplitRotate + " )"},
       {}},
      {{"colaxis values=(\"A\" \"B\");", kAxisLinear, "linear", " linearopts=(" + kX + " )"},
       {left_out("COLAXIS")}},
      {{"colaxis values=(\"A\" \"B\");", kAxisLog, "log", " logopts=(" + kX + " )"}, {left_out("COLAXIS")}},
      {{"colaxis values=(\"A\" \"B\");", kAxisTime, "time", " timeopts=(" + kX + " )"},
       {left_out("COLAXIS")}},
      {{"colaxis values=(\"A\" \"B\");", kAxisUnknown, "auto",
        " discreteopts=(" + kSplitRotate + " ) linearopts=(" + kX + " )"},
       {left_out("COLAXIS")}},
      // The row axis has no default fit policy: its empty discrete sub-list is left out.
      {{"rowaxis values=(\"A\" \"B\");", kAxisUnknown, "auto", " linearopts=(" + kY + " )"},
       {left_out("ROWAXIS")}},
  };
  for (const TextCase& c : cases) {
    host_.messages().clear();
    expect_cases({c.sublists}, axis_list);
    std::vector<std::string> texts;
    for (const emu::MessageRecord& record : host_.messages()) texts.push_back(record.text);
    EXPECT_EQ(texts, c.messages) << c.sublists.statement << " on " << c.sublists.type;
  }
}

TEST_F(AxisSublistTest, DisplayTextsFollowAnyTickValueList) {
  expect_cases(
      {
          // clang-format off
          {"colaxis valuesdisplay=(\"one\" \"two\");", kAxisLinear, "linear", " linearopts=(" + kX + " )"},
          {"colaxis values=(1 2) valuesdisplay=(\"one\" \"two\");", kAxisLinear, "linear", " linearopts=( tickvaluelist=( 1 2 ) viewmin=1 viewmax=2 tickdisplaylist=( \"one\" \"two\") )"},
          {"colaxis values=(\"a\" \"b\") valuesdisplay=(\"A\" \"B\");", kAxisDiscrete, "discrete",
           " discreteopts=( tickvaluelist=( \"a\" \"b\") tickdisplaylist=( \"A\" \"B\")" + kSplitRotate +
               " )"},
          {"colaxis values=(1 2) valuesdisplay=(\"one\" \"two\");", kAxisUnknown, "auto",
           " discreteopts=( tickvaluelist=( \"1\" \"2\" ) tickdisplaylist=( \"one\" \"two\")" + kSplitRotate +
               " ) linearopts=( tickvaluelist=( 1 2 ) viewmin=1 viewmax=2 tickdisplaylist=( \"one\" \"two\") "
               ")"},
          // Display texts are user text inside quotes.
          {"colaxis values=(1) valuesdisplay=('a \"b\"');", kAxisLinear, "linear", " linearopts=( tickvaluelist=( 1 ) viewmin=1 viewmax=1 tickdisplaylist=( \"a (*ESC*){unicode '0022'x}b(*ESC*){unicode '0022'x}\") )"},
          // clang-format on
      },
      axis_list);
}

TEST_F(AxisSublistTest, AThousandTickValuesAtMost) {
  expect_cases({{"colaxis values=" + numbers(1000) + ";", kAxisLinear, "linear",
                 " linearopts=(" + tick_list(1000, false) + " viewmin=1 viewmax=1000 )"}},
               axis_list);
  EXPECT_TRUE(message_ids().empty());
  // One message for the statement, even with two sub-lists; the view range falls back.
  expect_cases({{"colaxis values=" + numbers(1001) + ";", kAxisUnknown, "auto",
                 " discreteopts=(" + kSplitRotate + " ) linearopts=(" + kX + " )"}},
               axis_list);
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::matrix::too_many_tick_values)});
}

TEST_F(AxisSublistTest, IntegerThresholdsAndFitPolicy) {
  expect_cases(
      {
          {"colaxis integer;", kAxisLinear, "linear", " linearopts=(" + kX + " Integer=true )"},
          {"colaxis integer;", kAxisLog, "log", " logopts=(" + kX + " )"},
          {"colaxis thresholdmin=0.5 thresholdmax=0.25;", kAxisLog, "log",
           " logopts=(" + kX + " thresholdmin=0.5 thresholdmax=0.25 )"},
          {"colaxis thresholdmin=0.5;", kAxisTime, "time", " timeopts=(" + kX + " )"},
          {"colaxis fitpolicy=split;", kAxisLinear, "linear", " linearopts=(" + kX + " )"},
          {"colaxis fitpolicy=split;", kAxisUnknown, "auto",
           " discreteopts=( TickValueFitPolicy=Split ) linearopts=(" + kX + " )"},
          {"colaxis fitpolicy=thin;", kAxisUnknown, "auto",
           " discreteopts=( TickValueFitPolicy=Thin ) linearopts=(" + kX + " TickValueFitPolicy=Thin )"},
          {"colaxis fitpolicy=rotate;", kAxisTime, "time",
           " timeopts=(" + kX + " TickValueFitPolicy=Rotate )"},
          {"rowaxis fitpolicy=thin;", kAxisTime, "time", " timeopts=(" + kY + " )"},
          {"colaxis fitpolicy=thin;", kAxisLog, "log", " logopts=(" + kX + " )"},
          // A discrete row axis gets no default fit policy: its empty sub-list is left out.
          {"colaxis;", kAxisDiscrete, "discrete", " discreteopts=(" + kSplitRotate + " )"},
          {"rowaxis;", kAxisDiscrete, "discrete", ""},
      },
      axis_list);
}

TEST_F(AxisSublistTest, DiscreteLook) {
  expect_cases(
      {
          // clang-format off
          {"colaxis colorbands=even colorbandsattrs=(color=red transparency=0.5);", kAxisDiscrete, "discrete",
           " discreteopts=(" + kSplitRotate +
               " colorbands=even colorBandsAttrs=(Color=CXFF0000 Transparency=0.5) )"},
          {"colaxis colorbandsattrs=GraphBands;", kAxisDiscrete, "discrete", " discreteopts=(" + kSplitRotate + " colorBandsAttrs=GraphBands )"},
          {"rowaxis splitcharnodrop splitchar=\"|\" splitjustify=center;", kAxisDiscrete, "discrete", " discreteopts=( TickValueSplitCharDrop=false TickValueSplitChar=\"|\" TickValueSplitJustify=Center )"},
          {"colaxis colorbands=odd;", kAxisLinear, "linear", " linearopts=(" + kX + " )"},
          {"colaxis minorgrid;", kAxisDiscrete, "discrete", " discreteopts=(" + kSplitRotate + " )"},
          {"colaxis minorgrid minorgridattrs=(color=red thickness=1px pattern=2);", kAxisLinear, "linear",
           " linearopts=(" + kX +
               " minorgrid=true MinorGridAttrs=( Color=CXFF0000 Thickness=1px Pattern=2) )"},
          // clang-format on
      },
      axis_list);
}

TEST_F(AxisSublistTest, DiscreteOrderSetsTheRunsCategoryOrder) {
  expect_cases({{"colaxis discreteorder=data;", kAxisDiscrete, "discrete",
                 " discreteopts=(" + kSplitRotate + " sortOrder=data )"}},
               axis_list);
  EXPECT_EQ(state_.category_order, kOrderData);
  state_.category_order = 0;
  expect_cases({{"colaxis discreteorder=data;", kAxisLinear, "linear", " linearopts=(" + kX + " )"}},
               axis_list);
  EXPECT_EQ(state_.category_order, 0);
  // Categories ordered by a response statistic keep their order, and the axis writes none.
  state_.category_order = kOrderResponseDescending;
  expect_cases({{"colaxis discreteorder=formatted;", kAxisUnknown, "auto",
                 " discreteopts=(" + kSplitRotate + " ) linearopts=(" + kX + " )"}},
               axis_list);
  EXPECT_EQ(state_.category_order, kOrderResponseDescending);

  // UNFORMATTED: formatted order for a character category of a box plot or of a plot
  // without a summarized category variable.
  state_.category_order = 0;
  state_.category_var_type = 2;
  state_.box_present = 1;
  expect_cases({{"rowaxis discreteorder=unformatted;", kAxisDiscrete, "discrete",
                 " discreteopts=( sortOrder=ascendingFormatted )"}},
               axis_list);
  state_.box_present = 0;
  expect_cases({{"rowaxis discreteorder=unformatted;", kAxisDiscrete, "discrete",
                 " discreteopts=( sortOrder=ascendingformatted )"}},
               axis_list);
  state_.category_var = kRegion;
  expect_cases({{"rowaxis discreteorder=unformatted;", kAxisDiscrete, "discrete", ""}}, axis_list);
  // Without the option, a box plot's character categories are sorted formatted.
  state_.category_var = 0;
  state_.box_present = 1;
  expect_cases({{"rowaxis;", kAxisDiscrete, "discrete", " discreteopts=( sortOrder=ascendingFormatted )"}},
               axis_list);
}

TEST_F(AxisSublistTest, LogBaseAndItsRecord) {
  expect_cases({{"colaxis logbase=3 logvtype=expanded logstyle=linear;", kAxisLog, "log",
                 " logopts=(" + kX + " valuesType=Expanded Base=10 TickIntervalStyle=Linear )"}},
               axis_list);
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::matrix::bad_log_base)});
  EXPECT_EQ(state_.log_base_x, 0u);
  expect_cases({{"rowaxis logbase=e logvtype=exponent;", kAxisLog, "log",
                 " logopts=(" + kY + " valuesType=Exponent Base=e )"}},
               axis_list);
  EXPECT_EQ(state_.log_base_y, 1u);
  expect_cases(
      {{"colaxis logvtype=exponent;", kAxisLog, "log", " logopts=(" + kX + " valuesType=Exponent )"}},
      axis_list);
  EXPECT_EQ(state_.log_base_x, 10u);
  state_.log_base_x = 0;
  expect_cases({{"colaxis logbase=2;", kAxisLog, "log", " logopts=(" + kX + " Base=2 )"}}, axis_list);
  EXPECT_EQ(state_.log_base_x, 0u);
  // Log options on another axis type write nothing.
  expect_cases({{"colaxis logbase=2 logvtype=exponent;", kAxisLinear, "linear", " linearopts=(" + kX + " )"}},
               axis_list);
  EXPECT_EQ(state_.log_base_x, 0u);
}

TEST_F(AxisSublistTest, TimeMinorTicksFormatAndRotation) {
  expect_cases(
      {
          {"colaxis notimesplit interval=month minorinterval=week minor;", kAxisTime, "time",
           " timeopts=(" + kX +
               " MinorTicks=true SplitTickValue=false Interval=MONTH MinorTickInterval=WEEK )"},
          {"rowaxis notimesplit interval=year;", kAxisTime, "time", " timeopts=(" + kY + " Interval=YEAR )"},
          {"colaxis minorcount=4;", kAxisLinear, "linear", " linearopts=(" + kX + " MinorTickCount=4 )"},
          {"colaxis minorcount=4;", kAxisTime, "time", " timeopts=(" + kX + " )"},
          {"colaxis valuesformat=$UPCASE.;", kAxisUnknown, "auto",
           " discreteopts=(" + kSplitRotate + " TickValueFormat=$UPCASE. ) linearopts=(" + kX + " )"},
          {"colaxis valuesformat=DOLLAR8.;", kAxisUnknown, "auto",
           " discreteopts=(" + kSplitRotate + " ) linearopts=(" + kX + " TickValueFormat=DOLLAR8. )"},
          {"colaxis valuesformat=DOLLAR8.;", kAxisDiscrete, "discrete",
           " discreteopts=(" + kSplitRotate + " )"},
          {"colaxis valuesrotate=vertical;", kAxisUnknown, "auto",
           " discreteopts=(" + kSplitRotate + " TickValueRotation=Vertical ) linearopts=(" + kX +
               " TickValueRotation=Vertical )"},
          {"colaxis valuesrotate=diagonal2;", kAxisLog, "log", " logopts=(" + kX + " )"},
      },
      axis_list);
}

TEST_F(AxisSublistTest, CategoryTickListOnTheAxisThatCarriesTheCategories) {
  state_.category_var = kRegion;
  const std::string ticklist = " tickValueList=_ticklist_ tickValueListPolicy=Union";
  expect_cases(
      {
          {"colaxis;", kAxisDiscrete, "discrete", " discreteopts=(" + kSplitRotate + ticklist + " )"},
          {"rowaxis;", kAxisDiscrete, "discrete", ""},
          {"rowaxis;", kAxisDiscrete, "discrete", " discreteopts=(" + ticklist + " )", true},
          {"colaxis;", kAxisDiscrete, "discrete", " discreteopts=(" + kSplitRotate + " )", true},
          // Not after a tick value list of either kind.
          {"colaxis values=(1 2);", kAxisDiscrete, "discrete",
           " discreteopts=( tickvaluelist=( \"1\" \"2\" )" + kSplitRotate + " )"},
      },
      axis_list);
}

}  // namespace
}  // namespace vutest
