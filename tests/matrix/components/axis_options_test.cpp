// ROWAXIS and COLAXIS: the list around the type sub-lists: shown parts, reference ticks,
// label, offsets, text styles, label position, type and grid.
#include <string>
#include <vector>

#include "matrix_options.h"
#include "tests/matrix/components/component_fixture.h"

namespace vutest {
namespace {

namespace opt = matrix_options;

// One statement with the state it is written under and the text it must give. The text covers the
// whole axis list from its leading blank to the last parenthesis, so the order of the options and
// the blanks inside parentheses are part of what is expected.
struct AxisCase {
  std::string statement;
  uint32_t kind;  // recorded for both axes before the call
  // Turns the default order of the row axis round; the column axis does not depend on it in these
  // cases.
  bool horizontal;
  std::vector<int> marks;  // flags the driver sets for the call
  std::string written;
};

class AxisOptionsTest : public MatrixComponentTest {
 protected:
  // A callable member, so that each test can hand it to expect_cases as it is. It captures the
  // fixture because write_axis works on the state of the running test.
  const std::function<std::string(const AxisCase&)> axis_list = [this](const AxisCase& c) {
    return write_axis(c.statement, c.kind, c.horizontal, c.marks);
  };
};

// The end of a column axis list when nothing follows the type. The first parenthesis closes
// linearopts and the second the whole list, so a case with griddisplay=on, which goes between the
// two, has to spell its ending out.
const std::string kColumnLinear = " type=linear linearopts=( viewmin=_xviewmin_ viewmax=_xviewmax_ ) )";
const std::string kRowLinear = " type=linear linearopts=( viewmin=_yviewmin_ viewmax=_yviewmax_ ) )";

// The label goes before the type and the grid after the type's sub-list. Grid attributes are
// translated on the way: color=red becomes CXFF0000 and pattern=dash becomes 20, while the style
// element GraphGridLines keeps its name in front of the parentheses.
TEST_F(AxisOptionsTest, LabelAndGridOfALinearColumnAxis) {
  expect_cases(
      {
          // clang-format off
          {"colaxis label=\"Weight (kg)\" grid;", kAxisLinear, false, {}, " columnAxisOpts=( display=all altdisplay=all Label=\"Weight (kg)\" type=linear linearopts=( viewmin=_xviewmin_ viewmax=_xviewmax_ ) griddisplay=on )"},
          // The driver's grid mark on the row axis of a dot chart reads as GRID.
          {"rowaxis;", kAxisLinear, false, {opt::axis::flag::grid}, " rowAxisOpts=( display=all altdisplay=all type=linear linearopts=( viewmin=_yviewmin_ viewmax=_yviewmax_ ) griddisplay=on )"},
          {"colaxis grid gridattrs=GraphGridLines(color=red thickness=2px pattern=dash);", kAxisLinear, false, {}, " columnAxisOpts=( display=all altdisplay=all type=linear linearopts=( viewmin=_xviewmin_ viewmax=_xviewmax_ ) griddisplay=on GridAttrs=GraphGridLines( Color=CXFF0000 Thickness=2px Pattern=20) )"},
          // Grid attributes without GRID write nothing.
          {"colaxis gridattrs=(color=red);", kAxisLinear, false, {}, " columnAxisOpts=( display=all altdisplay=all" + kColumnLinear},
          // clang-format on
      },
      axis_list);
}

// For the row axis, reverse=true is written when exactly one of the two holds: the chart is
// horizontal or REVERSE is given. Both together cancel out, as in the first case. The column axis
// follows REVERSE alone, and the option comes first in the list.
TEST_F(AxisOptionsTest, ReverseOfTheRowAxisUndoesTheOrderOfHorizontalCharts) {
  expect_cases(
      {
          // clang-format off
          {"rowaxis reverse;", kAxisLinear, true, {}, " rowAxisOpts=( display=all altdisplay=all" + kRowLinear},
          {"rowaxis reverse;", kAxisLinear, false, {}, " rowAxisOpts=( reverse=true display=all altdisplay=all" + kRowLinear},
          {"rowaxis;", kAxisLinear, true, {}, " rowAxisOpts=( reverse=true display=all altdisplay=all" + kRowLinear},
          {"colaxis reverse;", kAxisLinear, true, {}, " columnAxisOpts=( reverse=true display=all altdisplay=all" + kColumnLinear},
          // clang-format on
      },
      axis_list);
}

// DISPLAY= takes parts away from ticks, tickvalues, line and label, and the rest is written in
// that order: nolabel leaves ( ticks tickvalues line ). ALTERNATE adds the two secondary lists and
// shares the parts out: with nolabel, the values stay in display and altdisplaysecondary and leave
// the other two lists.
TEST_F(AxisOptionsTest, ShownParts) {
  // Taking all four parts away one by one must give the same text as display=none.
  const std::string none = " columnAxisOpts=( display=none altdisplay=none" + kColumnLinear;
  // ALTERNATE without DISPLAY= is not the same as with display=all: it writes short fixed lists,
  // without blanks inside the parentheses, where display=all writes all in each of the four
  // places.
  expect_cases(
      {
          // clang-format off
          {"colaxis display=(noticks novalues noline nolabel);", kAxisLinear, false, {}, none},
          {"colaxis display=none;", kAxisLinear, false, {}, none},
          {"colaxis display=none alternate;",
           kAxisLinear,
           false,
           {},
           " columnAxisOpts=( display=none altdisplay=none displaysecondary=none altdisplaysecondary=none" +
               kColumnLinear},
          {"colaxis display=(nolabel);",
           kAxisLinear,
           false,
           {},
           " columnAxisOpts=( display=( ticks tickvalues line ) altdisplay=( ticks tickvalues line )" +
               kColumnLinear},
          // The label item stays in a list without ticks and values, and the label shows as a blank.
          {"colaxis display=(noticks novalues nolabel) label=\"Age\";", kAxisLinear, false, {}, " columnAxisOpts=( display=( line label ) altdisplay=( line label ) Label=\" \"" + kColumnLinear},
          {"colaxis display=(nolabel) alternate;",
           kAxisLinear,
           false,
           {},
           " columnAxisOpts=( display=( ticks tickvalues line ) altdisplay=( ticks line ) displaysecondary=( "
           "ticks line )"
           " altdisplaysecondary=( ticks tickvalues line )" +
               kColumnLinear},
          {"colaxis display=(noline) alternate;",
           kAxisLinear,
           false,
           {},
           " columnAxisOpts=( display=( ticks tickvalues label ) altdisplay=( ticks tickvalues label )"
           " displaysecondary=( ticks tickvalues ) altdisplaysecondary=( ticks tickvalues )" +
               kColumnLinear},
          {"colaxis alternate;",
           kAxisLinear,
           false,
           {},
           " columnAxisOpts=( display=(ticks tickvalues label) altdisplay=(ticks) displaysecondary=(ticks)"
           " altdisplaysecondary=(ticks tickvalues)" +
               kColumnLinear},
          {"colaxis alternate display=all;",
           kAxisLinear,
           false,
           {},
           " columnAxisOpts=( display=all altdisplay=all displaysecondary=all altdisplaysecondary=all" +
               kColumnLinear},
          // clang-format on
      },
      axis_list);
}

// Reference ticks use the secondary lists. Bare REFTICKS gives (line ticks), and VALUES and LABEL
// add tickvalues and label to it. ALTERNATE needs the same lists for itself, so in the last case
// REFTICKS leaves no trace and the text is that of alternate display=all alone.
TEST_F(AxisOptionsTest, ReferenceTicksOnlyWithoutAlternate) {
  expect_cases(
      {
          {"colaxis refticks=(values label);",
           kAxisLinear,
           false,
           {},
           " columnAxisOpts=( display=all altdisplay=all displaysecondary=(line ticks tickvalues label)"
           " altdisplaysecondary=(line ticks tickvalues label)" +
               kColumnLinear},
          {"rowaxis refticks;",
           kAxisLinear,
           false,
           {},
           " rowAxisOpts=( display=all altdisplay=all displaysecondary=(line ticks) "
           "altdisplaysecondary=(line "
           "ticks)" +
               kRowLinear},
          {"colaxis refticks=(values label) alternate display=all;",
           kAxisLinear,
           false,
           {},
           " columnAxisOpts=( display=all altdisplay=all displaysecondary=all altdisplaysecondary=all" +
               kColumnLinear},
      },
      axis_list);
}

// An offset of 0 counts as given: offsetmin=0 is written as it stands, and only the missing
// offsetmax is filled with _offsetmax_, because the driver set the offset mark.
TEST_F(AxisOptionsTest, LabelOffsetsStylesAndPositions) {
  // The order written is fixed and does not follow the statement: LABELPOS= comes after
  // VALUEATTRS= in one case, yet LabelPosition precedes TickValueAttrs. Attributes without a style
  // element give bare parentheses, and a style element without attributes gives its name alone.
  expect_cases(
      {
          // clang-format off
          // The label is user text inside quotes: escaped.
          {"colaxis label='Say \"hi\" & 100%';",
           kAxisLinear,
           false,
           {},
           " columnAxisOpts=( display=all altdisplay=all Label=\"Say (*ESC*){unicode "
           "'0022'x}hi(*ESC*){unicode "
           "'0022'x} (*ESC*){unicode '0026'x} 100(*ESC*){unicode '0025'x}\"" +
               kColumnLinear},
          // A given offset wins over the driver's offset dynamics.
          {"colaxis offsetmin=0;", kAxisLinear, false, {opt::mark::offset}, " columnAxisOpts=( display=all altdisplay=all offsetmin=0 offsetmax=_offsetmax_" + kColumnLinear},
          {"colaxis offsetmin=0.05 offsetmax=0.1;", kAxisLinear, false, {}, " columnAxisOpts=( display=all altdisplay=all offsetmin=0.05 offsetmax=0.1" + kColumnLinear},
          {"colaxis labelattrs=(style=italic);", kAxisLinear, false, {}, " columnAxisOpts=( display=all altdisplay=all LabelAttrs=( Style=italic)" + kColumnLinear},
          {"colaxis labelattrs=GraphLabelText(color=red size=12pt family=\"Arial\" weight=bold)"
           " valueattrs=GraphValueText labelpos=left;",
           kAxisLinear,
           false,
           {},
           " columnAxisOpts=( display=all altdisplay=all LabelAttrs=GraphLabelText( Color=CXFF0000 Size=12pt"
           " Family=\"Arial\" Weight=bold) LabelPosition=Left TickValueAttrs=GraphValueText" +
               kColumnLinear},
          {"rowaxis labelpos=datacenter valueshalign=center;",
           kAxisLinear,
           false,
           {},
           " rowAxisOpts=( display=all altdisplay=all LabelPosition=DataCenter TickValueHAlign=center" +
               kRowLinear},
          {"rowaxis labelpos=top valueshalign=right;", kAxisLinear, false, {}, " rowAxisOpts=( display=all altdisplay=all LabelPosition=Top TickValueHAlign=right" + kRowLinear},
          // clang-format on
      },
      axis_list);
}

// An undecided axis is written as type=auto. Its column form has a discrete sub-list because the
// default fit policy SplitRotate fills it; the row axis has no such default, so that sub-list
// would be empty and is left out. In the colour band case GRID is given, yet griddisplay=on must
// be absent.
TEST_F(AxisOptionsTest, TypeFromTheStatementOrTheRoles) {
  expect_cases(
      {
          // clang-format off
          // TYPE= wins over the kind the roles recorded, and only its own sub-list follows.
          {"colaxis type=log;", kAxisDiscrete, false, {}, " columnAxisOpts=( display=all altdisplay=all type=log logopts=( viewmin=_xviewmin_ viewmax=_xviewmax_ ) )"},
          {"colaxis;", kAxisTime, false, {}, " columnAxisOpts=( display=all altdisplay=all type=time timeopts=( viewmin=_xviewmin_ viewmax=_xviewmax_ ) )"},
          // Undecided: a discrete and a linear sub-list, each only with content.
          {"colaxis;", kAxisUnknown, false, {}, " columnAxisOpts=( display=all altdisplay=all type=auto discreteopts=( TickValueFitPolicy=SplitRotate ) linearopts=( viewmin=_xviewmin_ viewmax=_xviewmax_ ) )"},
          {"rowaxis;", kAxisUnknown, false, {}, " rowAxisOpts=( display=all altdisplay=all type=auto linearopts=( viewmin=_yviewmin_ viewmax=_yviewmax_ ) )"},
          // Colour bands turn the grid off.
          {"colaxis grid colorbands=odd;", kAxisDiscrete, false, {}, " columnAxisOpts=( display=all altdisplay=all type=discrete discreteopts=( TickValueFitPolicy=SplitRotate colorbands=odd ) )"},
          // clang-format on
      },
      axis_list);
}

}  // namespace
}  // namespace vutest
