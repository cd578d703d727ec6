// DROPLINE statements written over a run record: the point, the options, and what the
// writer records for the data steps.
#include "chart/component_writers.h"
#include "chart_options.h"
#include "tests/chart/components/component_fixture.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace chart_test {
namespace {

using Messages = std::vector<std::string>;
// These tests write DROPLINE statements one at a time and check three results of each write: the
// text, the status in result, and what was added to the graph record. That record is shared by all
// the statements of one test, so the lists in it grow from one line() call to the next and the
// order of the calls matters. Program text is parsed by prepare() first, and a test may then alter
// a parsed option before the write. kQuote is the escaped form of a double quote.
const std::string kQuote = "(*ESC*){unicode '0022'x}";

class DropLineTest : public ComponentTest {
 protected:
  std::string line(int n) { return write(n, chart_write_drop_line); }
};

// X is written before Y whatever the order in the program. A quoted text gets a space after the
// equals sign, while numbers and column names follow it directly, and 1234567 keeps all its
// digits.
TEST_F(DropLineTest, NumbersTextsAndVariables) {
  const WrittenStatement cases[] = {
      {"dropline x=5 y=10", "Dropline X=5 Y=10 / clip=true;"},
      {"dropline y=10 x=5", "Dropline X=5 Y=10 / clip=true;"},
      {"dropline x=\"Jan\" y=2.5", "Dropline X= \"Jan\" Y=2.5 / clip=true;"},
      {"dropline x='a\"b' y=g", "Dropline X= \"a" + kQuote + "b\" Y=g / clip=true;"},
      {"dropline x=x y=1234567", "Dropline X=x Y=1234567 / clip=true;"},
      {"dropline x=1 y=2 / dropto=x", "Dropline X=1 Y=2 / clip=true DropTo=x;"},
      {"dropline x=1 y=2 / dropto=y", "Dropline X=1 Y=2 / clip=true DropTo=y;"},
      {"dropline x=1 y=2 / dropto=both", "Dropline X=1 Y=2 / clip=true DropTo=both;"},
  };
  expect_written(cases, [&] { return line(0); });
}

TEST_F(DropLineTest, CoordinatesAreRecordedUnderTheLinesOwnAxes) {
  prepare(
      "dropline x=5 y=10; dropline x=5 y=10 / noclip; dropline x=6 y=11 / noclip x2axis y2axis;"
      " dropline x=x y=3 / x2axis; dropline x=1 y=v;");
  EXPECT_EQ(line(0), "Dropline X=5 Y=10 / clip=true;");
  // The first line creates both lists although it is clipped, but leaves them empty. Positions are
  // added only under NOCLIP, so the same 5 and 10 appear after line(1).
  EXPECT_TRUE(graph().ref_values_x);
  EXPECT_TRUE(graph().ref_values_y);
  EXPECT_EQ(doubles(graph().ref_values_x), std::vector<double>{});
  EXPECT_EQ(doubles(graph().ref_values_y), std::vector<double>{});
  EXPECT_EQ(line(1), "Dropline X=5 Y=10 / clip=false;");
  EXPECT_EQ(doubles(graph().ref_values_x), std::vector<double>{5});
  EXPECT_EQ(doubles(graph().ref_values_y), std::vector<double>{10});
  EXPECT_EQ(line(2), "Dropline X=6 Y=11 / clip=false XAxis=x2 YAxis=y2;");
  EXPECT_EQ(doubles(graph().ref_values_x2), std::vector<double>{6});
  EXPECT_EQ(doubles(graph().ref_values_y2), std::vector<double>{11});
  // The third line went to the secondary axes, so the primary list still holds only the 5 from the
  // line before.
  EXPECT_EQ(doubles(graph().ref_values_x), std::vector<double>{5});
  // Literal positions never create the variable list; the first column, x in the next statement,
  // does.
  EXPECT_FALSE(graph().drop_line_vars);
  EXPECT_EQ(line(3), "Dropline X=x Y=3 / clip=true XAxis=x2;");
  EXPECT_EQ(integers(graph().drop_line_vars), std::vector<int32_t>{1});
  EXPECT_EQ(graph().axis_kind_x2, kAxisLinear);
  // Only a column sets the kind of an axis. The literal x positions of the first two lines have
  // left the primary axis unknown.
  EXPECT_EQ(graph().axis_kind_x, kAxisUnknown);
  EXPECT_EQ(line(4), "Dropline X=1 Y=v / clip=true;");
  // The list collects column numbers over all statements: 1 for x from line(3), then 5 for v.
  EXPECT_EQ(integers(graph().drop_line_vars), (std::vector<int32_t>{1, 5}));
}

// The options come out in the writer's fixed order, and sub-options in a fixed order too: colour,
// pattern, then thickness. A quoted label is written as escaped text, a bare one as a column name.
// The size "2 px" is joined to 2px.
TEST_F(DropLineTest, OptionGroupsInTheirOrder) {
  prepare(
      "dropline x=1 y=2 / name='d\"1' lineattrs=GraphData1(thickness=2px color=red pattern=dash)"
      " legendlabel='L & M' labelattrs=(weight=bold size=6) label='Peak \"p\"' dropto=both discreteoffset=0.5"
      " transparency=0.2 dataskin=matte noclip y2axis;"
      " dropline x=1 y=2 / lineattrs=(thickness=2 px) labelattrs=GraphValueText label=lab;");
  EXPECT_EQ(line(0),
            "Dropline X=1 Y=2 / clip=false DataSkin=matte DataTransparency=0.2 DiscreteOffset=0.5"
            " DropTo=both Label=\"Peak " +
                kQuote + "p" + kQuote +
                "\" LabelAttrs=( Size=6 Weight=bold ) LegendLabel=\"L (*ESC*){unicode '0026'x} M\""
                " Lineattrs=GraphData1( Color=CXFF0000 Pattern=20 Thickness=2px ) Name=\"d" +
                kQuote + "1\" YAxis=y2;");
  EXPECT_EQ(line(1),
            "Dropline X=1 Y=2 / clip=true Label=lab LabelAttrs=GraphValueText Lineattrs=( Thickness=2px );");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(messages(), Messages{});
}

// -0.51 lies just outside the limit. The transparency, written before the offset, stays in the
// stream, while DropTo and the closing semicolon are never reached.
TEST_F(DropLineTest, AnOffsetOutsideHalfACategoryStopsTheStatement) {
  prepare("dropline x=1 y=2 / transparency=0.5 discreteoffset=-0.51 dropto=x;");
  EXPECT_EQ(line(0), "Dropline X=1 Y=2 / clip=true DataTransparency=0.5");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(messages(), Messages{id(msg::chart::discrete_offset_range)});
}

TEST_F(DropLineTest, AFailingRoleStopsAtOnce) {
  prepare("dropline x=x y=y;");
  OptionSlot& y = body(0)->options[chart_options::dropline::slot::y];
  // The slot points to column numbers, so replacing the first one after parsing gives Y a column
  // that cannot be found, which no program text could do here.
  static_cast<int32_t*>(y.pointer_word)[0] = 99;
  EXPECT_EQ(line(0), "Dropline X=x");
  EXPECT_EQ(result, kStatusNotFound);
  // X was resolved and written before Y failed, yet it is not recorded: variables enter the list
  // only once both roles have succeeded.
  EXPECT_FALSE(graph().drop_line_vars);
}

}  // namespace
}  // namespace chart_test
