// REFLINE statements written over a run record: the lines, their labels, and what the
// writer records for the data steps.
#include "chart/component_writers.h"
#include "chart_options.h"
#include "tests/chart/components/component_fixture.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace chart_test {
namespace {

using Messages = std::vector<std::string>;
// These tests write REFLINE statements and compare the text, the status in result, the messages
// and the lists kept in the graph record. One statement can produce several ReferenceLine
// statements, one for each literal value, or a single one for a column. prepare() parses all the
// statements of a test, lines() then writes them by index, and the record carries its lists from
// one call to the next. kQuote is the escaped form of a double quote.
const std::string kQuote = "(*ESC*){unicode '0022'x}";

class ReferenceLineTest : public ComponentTest {
 protected:
  std::string lines(int n) { return write(n, chart_write_reference_lines); }
};

// A range includes its end: 0 to 10 by 5 gives lines at 0, 5 and 10. Without AXIS= the lines go to
// y. The role is spelled in lower case for literal values and in upper case for a column, and the
// comparison is exact.
TEST_F(ReferenceLineTest, ValueLists) {
  const WrittenStatement cases[] = {
      // clang-format off
      {"refline 1 5 / axis=x", "ReferenceLine x=1 / clip=true;ReferenceLine x=5 / clip=true;"},
      {"refline 0 to 10 by 5", "ReferenceLine y=0 / clip=true;ReferenceLine y=5 / clip=true;ReferenceLine y=10 / clip=true;"},
      {"refline (2.5, 1234567)", "ReferenceLine y=2.5 / clip=true;ReferenceLine y=1234567 / clip=true;"},
      {"refline 'A' 'B\"&'", "ReferenceLine y= \"A\" / clip=true;ReferenceLine y= \"B" + kQuote +
                                 "(*ESC*){unicode '0026'x}\" / clip=true;"},
      {"refline 'Q1' / axis=x2", "ReferenceLine x= \"Q1\" / clip=true xaxis=x2;"},
      {"refline x / axis=x", "ReferenceLine X=x / clip=true;"},
      {"refline g", "ReferenceLine Y=g / clip=true;"},
      // clang-format on
  };
  expect_written(cases, [&] { return lines(0); });
}

TEST_F(ReferenceLineTest, LiteralPositionsAreKeptPerAxis) {
  prepare(
      "refline 10 / noclip axis=y2; refline 3 4 / axis=x; refline 7 / axis=x2 noclip; refline 8 / noclip;");
  EXPECT_EQ(lines(0), "ReferenceLine y=10 / clip=false yaxis=y2;");
  EXPECT_EQ(doubles(graph().ref_values_y2), std::vector<double>{10});
  // A statement creates the list of its own axis only, so a line on y2 leaves the y list absent
  // rather than empty.
  EXPECT_FALSE(graph().ref_values_y);
  // Without NOCLIP the list exists but stays empty.
  EXPECT_EQ(lines(1), "ReferenceLine x=3 / clip=true;ReferenceLine x=4 / clip=true;");
  EXPECT_TRUE(graph().ref_values_x);
  EXPECT_EQ(doubles(graph().ref_values_x), std::vector<double>{});
  EXPECT_EQ(lines(2), "ReferenceLine x=7 / clip=false xaxis=x2;");
  EXPECT_EQ(doubles(graph().ref_values_x2), std::vector<double>{7});
  EXPECT_EQ(lines(3), "ReferenceLine y=8 / clip=false;");
  EXPECT_EQ(doubles(graph().ref_values_y), std::vector<double>{8});
  // The y line written last added 8 to its own list and left the y2 value from the first statement
  // alone.
  EXPECT_EQ(doubles(graph().ref_values_y2), std::vector<double>{10});
  // Literal values are kept apart from columns, so after four such statements the column list
  // still does not exist.
  EXPECT_FALSE(graph().ref_value_columns);
}

TEST_F(ReferenceLineTest, ColumnLinesRecordTheirColumnsUnderTheirOwnAxis) {
  prepare("refline v / axis=x2 label=lab; refline v / label=v; refline y / label;");
  EXPECT_EQ(lines(0), "ReferenceLine X=v / clip=true xaxis=x2 CURVELABEL=lab;");
  // The lists hold input column numbers: v is 5, lab is 4 and y is 2.
  EXPECT_EQ(integers(graph().ref_value_columns), std::vector<int32_t>{5});
  EXPECT_EQ(integers(graph().ref_label_columns), std::vector<int32_t>{4});
  EXPECT_EQ(graph().axis_kind_x2, kAxisLinear);
  // The column was drawn on x2, so only that axis learns its kind.
  EXPECT_EQ(graph().axis_kind_x, kAxisUnknown);
  // A label column that is the value column is not recorded twice.
  EXPECT_EQ(lines(1), "ReferenceLine Y=v / clip=true CURVELABEL=v;");
  EXPECT_EQ(integers(graph().ref_label_columns), std::vector<int32_t>{4});
  EXPECT_EQ(lines(2), "ReferenceLine Y=y / clip=true CURVELABEL=y;");
  // Value columns, unlike a label column equal to its value column, are recorded for every
  // statement. v therefore appears twice, once for x2 and once for y, followed by y itself.
  EXPECT_EQ(integers(graph().ref_value_columns), (std::vector<int32_t>{5, 5, 2}));
  EXPECT_EQ(graph().axis_kind_y, kAxisLinear);
}

TEST_F(ReferenceLineTest, TheColumnNameLabelsAsANameLiteralUnderTheMark) {
  prepare("refline y / label;");
  // The mark has to be set between parsing and writing, because the writer consults it when it
  // writes a name. It affects the value column and the label taken from it alike.
  mark(chart_options::mark::name_literals);
  EXPECT_EQ(lines(0), "ReferenceLine Y='y'n / clip=true CURVELABEL='y'n;");
}

// A list of label texts is matched to the values by position, and a value beyond its end gets an
// empty label: the third of 1 2 3 with two texts. A single text is repeated on every line. A label
// variable cannot serve literal values, so each value labels itself and a message is given. A
// column is one line and takes only the first text. The last field of each case holds the messages
// expected.
TEST_F(ReferenceLineTest, Labels) {
  const WrittenStatement cases[] = {
      // clang-format off
      {"refline 1 2 3 / label=('a' 'b')", "ReferenceLine y=1 / clip=true CURVELABEL=\"a\";ReferenceLine y=2 / clip=true CURVELABEL=\"b\";ReferenceLine y=3 / clip=true CURVELABEL=\"\";", {}},
      {"refline 1 2 / label=lab", "ReferenceLine y=1 / clip=true CURVELABEL=\"1\";ReferenceLine y=2 / clip=true CURVELABEL=\"2\";", {id(msg::chart::label_variable_at_values)}},
      {"refline 'A' / axis=x label", "ReferenceLine x= \"A\" / clip=true CURVELABEL=\"A\";", {}},
      {"refline 1.5 / label", "ReferenceLine y=1.5 / clip=true CURVELABEL=\"1.5\";", {}},
      {"refline 1 2 / label='Goal \"%\"'",
       "ReferenceLine y=1 / clip=true CURVELABEL=\"Goal " + kQuote + "(*ESC*){unicode '0025'x}" + kQuote +
           "\";ReferenceLine y=2 / clip=true CURVELABEL=\"Goal " + kQuote + "(*ESC*){unicode '0025'x}" +
           kQuote + "\";",
       {}},
      {"refline x / label='Mean'", "ReferenceLine Y=x / clip=true CURVELABEL=\"Mean\";", {}},
      {"refline x / label=('First' 'Second')", "ReferenceLine Y=x / clip=true CURVELABEL=\"First\";", {}},
      // The place of a label is written whether or not a label is asked for.
      {"refline 4 / labelloc=outside", "ReferenceLine y=4 / clip=true CurveLabelLocation=Outside;", {}},
      {"refline 4 / label labelloc=inside labelpos=auto", "ReferenceLine y=4 / clip=true CURVELABEL=\"4\" CurveLabelLocation=Inside CurveLabelPosition=Max;", {id(msg::chart::automatic_label_inside)}},
      {"refline 4 / label labelloc=outside labelpos=auto", "ReferenceLine y=4 / clip=true CURVELABEL=\"4\" CurveLabelLocation=Outside CurveLabelPosition=Auto;", {}},
      {"refline 4 / label labelpos=min", "ReferenceLine y=4 / clip=true CURVELABEL=\"4\" CurveLabelPosition=Min;", {}},
      {"refline 4 / splitchar='\"' splitcharnodrop splitjustify=center label='a\"b'",
       "ReferenceLine y=4 / clip=true CURVELABEL=\"a" + kQuote +
           "b\" CurveLabelSplit=true CurveLabelSplitChar=\"" + kQuote +
           "\" CurveLabelSplitCharDrop=false CurveLabelSplitJustify=Center;",
       {}},
      {"refline 4 / label labelattrs=GraphLabelText(style=italic size=7pt color=red family='Mono' weight=bold)", "ReferenceLine y=4 / clip=true CURVELABEL=\"4\" CurveLabelAttrs=GraphLabelText( Color=CXFF0000 Size=7pt Family=\"Mono\" Weight=bold Style=italic );", {}},
      // clang-format on
  };
  expect_written(cases, [&] { return lines(0); });
}

// The program gives the options in a scrambled order to show that the output order is fixed, with
// the offset before clip and the transparency last. DISCRETETHICKNESS= becomes two options, the
// switch and the value.
TEST_F(ReferenceLineTest, OptionGroupsInTheirOrder) {
  prepare(
      "refline 2 / transparency=0.3 labelpos=max lineattrs=GraphData2(thickness=2px pattern=longdash "
      "color=blue)"
      " legendlabel='L & \"M\"' name='r\"1' axis=y2 dataskin=gloss discretethickness=0.4 discreteoffset=-0.25"
      " noclip label;"
      " refline 3 / name='ref' dataskin=none lineattrs=GraphFit;");
  EXPECT_EQ(lines(0),
            "ReferenceLine y=2 / discreteOffset=-0.25 clip=false useDiscreteThickness=true"
            " discreteLineThickness=0.4 DataSkin=gloss yaxis=y2 NAME=\"r" +
                kQuote + "1\" LegendLabel=\"L (*ESC*){unicode '0026'x} " + kQuote + "M" + kQuote +
                "\" Lineattrs=GraphData2( Color=CX0000FF Pattern=5 Thickness=2px) CURVELABEL=\"2\""
                " CurveLabelPosition=Max DataTransparency=0.3;");
  // A named line without LEGENDLABEL= gets the default label "Reference Line", whereas the line
  // above kept the one it was given.
  EXPECT_EQ(lines(1),
            "ReferenceLine y=3 / clip=true DataSkin=none NAME=\"ref\" LegendLabel=\"Reference Line\""
            " Lineattrs=GraphFit;");
  host::Value owner;
  bool found = false;
  ASSERT_TRUE(
      graph().legend_names.get(host::Value::atom(host::make_atom("ref")), owner, found, kArgAtom).ok());
  ASSERT_TRUE(found);
  EXPECT_EQ(host::atom_text(owner.as_atom()), "<Empty>");
  // The name is looked up with its plain quote, since the map holds it as given and only the
  // written NAME= is escaped.
  ASSERT_TRUE(
      graph().legend_names.get(host::Value::atom(host::make_atom("r\"1")), owner, found, kArgAtom).ok());
  EXPECT_TRUE(found);
}

// The limits themselves are allowed: 0.5 and -0.5 are written, 0.51 is refused.
TEST_F(ReferenceLineTest, AnOffsetOutsideHalfACategoryStopsTheStatement) {
  prepare(
      "refline 1 / discreteoffset=0.5; refline 1 2 / discreteoffset=0.51; refline 1 / discreteoffset=-0.5;");
  EXPECT_EQ(lines(0), "ReferenceLine y=1 / discreteOffset=0.5 clip=true;");
  EXPECT_EQ(result, 0);
  // The offset is the first option written, so the text breaks off right after the slash. The line
  // for the second value, 2, is never begun.
  EXPECT_EQ(lines(1), "ReferenceLine y=1 /");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(messages(), Messages{id(msg::chart::discrete_offset_range)});
  EXPECT_EQ(lines(2), "ReferenceLine y=1 / discreteOffset=-0.5 clip=true;");
  // The failure does not carry over: the next statement starts with a fresh status and is written
  // whole.
  EXPECT_EQ(result, 0);
}

TEST_F(ReferenceLineTest, AColumnTheHostCannotDescribeStopsAtOnce) {
  prepare("refline v / label; refline 1 / label=lab;");
  // A value column that the input does not have.
  OptionSlot& values = body(0)->options[chart_options::refline::slot::values];
  static_cast<int32_t*>(values.pointer_word)[0] = 99;
  // The keyword is written before the column is looked up, so it is all that remains in the stream
  // when the lookup fails.
  EXPECT_EQ(lines(0), "ReferenceLine");
  EXPECT_EQ(result, kStatusNotFound);
  // A column is recorded only after it has been found, so the data steps never see number 99.
  EXPECT_FALSE(graph().ref_value_columns);
}

TEST_F(ReferenceLineTest, NoValuesWriteNothing) {
  prepare("refline 1;");
  OptionSlot& values = body(0)->options[chart_options::refline::slot::values];
  // The slot is emptied after parsing to reach the writer with no values. This counts as nothing
  // to do, not as an error: no text is written and the status is 0.
  values.kind = SlotAbsent;
  EXPECT_EQ(lines(0), "");
  EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace chart_test
