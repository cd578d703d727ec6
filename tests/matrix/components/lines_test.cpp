// REFLINE and DROPLINE of the panel procedure: the lines, their labels and attributes, and
// what the writers record for the data and render steps.
#include <string>
#include <vector>

#include "matrix_options.h"
#include "tests/matrix/components/component_fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

namespace opt = matrix_options;
using Messages = std::vector<std::string>;

// Checks the writers of REFLINE and DROPLINE in two ways: by the exact text they return, and by
// what they record in state_ for later steps, such as variable lists, unclipped positions and
// legend names. Tables of cases run against one shared state_, so the lists checked after a loop
// hold what all its rows added, in the order they ran. Failure tests change a parsed statement
// before it is written, which shows how far the text gets before the writer stops.
const std::string kQuote = "(*ESC*){unicode '0022'x}";
const std::string kAmpersand = "(*ESC*){unicode '0026'x}";

// Reads a positions list into a vector for comparison. A list that was not made and an empty one
// both give an empty vector, so a test that cares about the difference checks the list itself as
// well.
std::vector<double> doubles(host::List& list) {
  std::vector<double> values;
  int32_t count = 0;
  if (!list || list.count(count).failed()) return values;
  // Positions in a host list count from 1, hence the closed upper bound.
  for (int32_t i = 1; i <= count; ++i) {
    host::Value value;
    bool found = false;
    EXPECT_TRUE(list.get(i, value, found, kArgDouble).ok());
    // A missing entry becomes -999 rather than being skipped, so the vector keeps its length and
    // the other values stay at their places.
    values.push_back(found ? value.as_double() : -999);
  }
  return values;
}

// Each writer has two entrances: one takes statement text and parses it anew, the other takes a
// node that is already parsed. Tests that alter a slot need the second, since parsing the text
// again would undo the change.
class LineTest : public MatrixComponentTest {
 protected:
  std::string reference(std::string_view statement, std::initializer_list<int> marks = {}) {
    return write(
        statement,
        [](const StatementNode& s, GraphState& g, host::Stream& out) {
          return matrix_write_reference_lines(s, g, out);
        },
        marks);
  }
  std::string reference(const StatementNode& statement) {
    return write(statement, [](const StatementNode& s, GraphState& g, host::Stream& out) {
      return matrix_write_reference_lines(s, g, out);
    });
  }
  std::string drop(std::string_view statement) {
    return write(statement, [](const StatementNode& s, GraphState& g, host::Stream& out) {
      return matrix_write_drop_line(s, g, out);
    });
  }
  std::string drop(const StatementNode& statement) {
    return write(statement, [](const StatementNode& s, GraphState& g, host::Stream& out) {
      return matrix_write_drop_line(s, g, out);
    });
  }
  // The value slot of a parsed statement, to give it a variable the input does not have.
  static OptionSlot& slot_of(const StatementNode* statement, int32_t number) {
    // The reference points into the parsed node itself, so a change made through it is what the
    // writer sees when the same node is passed on.
    return const_cast<StatementNode*>(statement)->options[number];
  }
  std::string legend_owner(std::string_view name) {
    host::Value owner;
    bool found = false;
    // The lookup itself has to succeed even for an unknown name; whether the name is there is told
    // by found.
    EXPECT_TRUE(
        state_.legend_names.get(host::Value::atom(host::make_atom(name)), owner, found, kArgAtom).ok());
    return found ? std::string(host::atom_text(owner.as_atom())) : "<none>";
  }
};

// The messages are compared row by row only for the reference line labels. The other tables leave
// them empty and check once after the loop that nothing was reported.
struct Case {
  const char* statement;
  std::string written;
  Messages messages;
};

TEST_F(LineTest, ReferenceLinesAtValuesAndAtAColumn) {
  // Each literal position becomes a statement of its own, on the y axis unless AXIS says
  // otherwise. Literals are written after a small x or y, columns after a capital one, and texts
  // have a blank before the quote.
  const Case cases[] = {
      // clang-format off
      {"refline 10 20;", "ReferenceLine y=10 / clip=true;ReferenceLine y=20 / clip=true;", {}},
      {"refline 5 / axis=x;", "ReferenceLine x=5 / clip=true;", {}},
      {"refline 5 / axis=y;", "ReferenceLine y=5 / clip=true;", {}},
      // A position is data: it is written at its full length, not rounded to six digits.
      {"refline (1234567.5, -0.25);", "ReferenceLine y=1234567.5 / clip=true;ReferenceLine y=-0.25 / clip=true;", {}},
      {"refline 'A' 'B';", "ReferenceLine y= \"A\" / clip=true;ReferenceLine y= \"B\" / clip=true;", {}},
      {"refline Sales / axis=x;", "ReferenceLine X=Sales / clip=true;", {}},
      {"refline Cost;", "ReferenceLine Y=Cost / clip=true;", {}},
      // clang-format on
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reference(c.statement), c.written) << c.statement;
    EXPECT_EQ(result_, 0) << c.statement;
  }
  EXPECT_TRUE(message_ids().empty());
  // Only the two rows with a column add to the lists, Sales first and then Cost; literal positions
  // leave no variable behind.
  EXPECT_EQ(entries(state_.ref_value_columns), (std::vector<int32_t>{kSales, kCost}));
  EXPECT_EQ(entries(state_.registered_vars), (std::vector<int32_t>{kSales, kCost}));
}

TEST_F(LineTest, ReferenceLineLabels) {
  // A bare LABEL repeats the position or the column. Label texts are paired with literal positions
  // in order, so with three positions and two texts the third line gets an empty label. A column
  // is one statement and takes only the first text.
  const Case cases[] = {
      // clang-format off
      {"refline 'A' / axis=x label;", "ReferenceLine x= \"A\" / clip=true CURVELABEL=\"A\";", {}},
      {"refline 1.5 / label;", "ReferenceLine y=1.5 / clip=true CURVELABEL=\"1.5\";", {}},
      {"refline 1 2 3 / label=('one' 'two');", "ReferenceLine y=1 / clip=true CURVELABEL=\"one\";ReferenceLine y=2 / clip=true CURVELABEL=\"two\";ReferenceLine y=3 / clip=true CURVELABEL=\"\";", {}},
      // A label column cannot label literal positions: one message, the positions label.
      {"refline 1 2 / label=Cost;", "ReferenceLine y=1 / clip=true CURVELABEL=\"1\";ReferenceLine y=2 / clip=true CURVELABEL=\"2\";", {id(msg::matrix::label_variable_at_values)}},
      {"refline 'P' 'Q' / label=Cost;", "ReferenceLine y= \"P\" / clip=true CURVELABEL=\"P\";ReferenceLine y= \"Q\" / clip=true CURVELABEL=\"Q\";", {id(msg::matrix::label_variable_at_values)}},
      {"refline 4 / label='Goal 50% & \"more\"';",
       "ReferenceLine y=4 / clip=true CURVELABEL=\"Goal 50(*ESC*){unicode '0025'x} " + kAmpersand + " " +
           kQuote + "more" + kQuote + "\";",
       {}},
      {"refline Sales / label;", "ReferenceLine Y=Sales / clip=true CURVELABEL=Sales;", {}},
      {"refline Sales / label='Target';", "ReferenceLine Y=Sales / clip=true CURVELABEL=\"Target\";", {}},
      {"refline Sales / label=('First' 'Second');", "ReferenceLine Y=Sales / clip=true CURVELABEL=\"First\";", {}},
      {"refline Sales / label=Region;", "ReferenceLine Y=Sales / clip=true CURVELABEL=Region;", {}},
      // The split options are written with or without a label.
      {"refline 4 / splitchar='*' splitcharnodrop splitjustify=right;", "ReferenceLine y=4 / clip=true CurveLabelSplit=true CurveLabelSplitChar=\"*\" CurveLabelSplitCharDrop=false CurveLabelSplitJustify=Right;", {}},
      {"refline 4 / label labelpos=auto;", "ReferenceLine y=4 / clip=true CURVELABEL=\"4\" CurveLabelPosition=Auto;", {}},
      {"refline 4 / label labelpos=min;", "ReferenceLine y=4 / clip=true CURVELABEL=\"4\" CurveLabelPosition=Min;", {}},
      {"refline 4 / label labelpos=max;", "ReferenceLine y=4 / clip=true CURVELABEL=\"4\" CurveLabelPosition=Max;", {}},
      // The label's text attributes: colour, family, size, weight, style.
      {"refline 4 / label labelattrs=GraphLabelText(style=italic weight=bold size=7pt family='Mono' color=red);", "ReferenceLine y=4 / clip=true CURVELABEL=\"4\" CurveLabelAttrs=GraphLabelText( Color=CXFF0000 Family=\"Mono\" Size=7pt Weight=bold Style=italic );", {}},
      {"refline 4 / labelattrs=GraphDataText;", "ReferenceLine y=4 / clip=true CurveLabelAttrs=GraphDataText;", {}},
      // clang-format on
  };
  for (const Case& c : cases) {
    // Cleared for every row, because state and messages carry over within a test and each row
    // expects only its own messages.
    host_.messages().clear();
    EXPECT_EQ(reference(c.statement), c.written) << c.statement;
    EXPECT_EQ(result_, 0) << c.statement;
    EXPECT_EQ(message_ids(), c.messages) << c.statement;
  }
}

TEST_F(LineTest, ReferenceLineOptionsInTheirOrder) {
  // The statement gives its options in a different order on purpose of the comparison: the text
  // follows the writer's order, from the offset to the transparency. DISCRETETHICKNESS becomes two
  // options, a switch and the value, and the line pattern is written as a number.
  EXPECT_EQ(reference("refline 2 / transparency=0.3 labelpos=max splitchar='*' labelattrs=(style=italic)"
                      " lineattrs=GraphData2(thickness=2px pattern=longdash color=blue) legendlabel='Goal'"
                      " name='r1' dataskin=gloss discretethickness=0.4 discreteoffset=-0.25 noclip label;"),
            "ReferenceLine y=2 / discreteOffset=-0.25 clip=false useDiscreteThickness=true"
            " discreteLineThickness=0.4 dataskin=gloss NAME=\"r1\" LegendLabel=\"Goal\""
            " Lineattrs=GraphData2( Color=CX0000FF Pattern=5 Thickness=2px) CURVELABEL=\"2\""
            " CurveLabelSplit=true CurveLabelSplitChar=\"*\" CurveLabelAttrs=( Style=italic )"
            " CurveLabelPosition=Max DataTransparency=0.3;");
  EXPECT_EQ(result_, 0);
  // A named line is entered in the legend map as one that stands alone.
  EXPECT_EQ(legend_owner("r1"), "<Empty>");
}

TEST_F(LineTest, ReferenceLineNamesAndLineStyles) {
  // A name without LEGENDLABEL gets the text "Reference Line"; a LEGENDLABEL without a name is
  // written by itself.
  const Case cases[] = {
      // clang-format off
      {"refline 1 / name='r';", "ReferenceLine y=1 / clip=true NAME=\"r\" LegendLabel=\"Reference Line\";", {}},
      {"refline 1 / legendlabel='Mean';", "ReferenceLine y=1 / clip=true LegendLabel=\"Mean\";", {}},
      {"refline 1 / lineattrs=GraphFit;", "ReferenceLine y=1 / clip=true Lineattrs=GraphFit;", {}},
      {"refline 1 / lineattrs=(pattern=dash);", "ReferenceLine y=1 / clip=true Lineattrs=( Pattern=20);", {}},
      // The thickness is written at its full length (no 8-character field).
      {"refline 1 / lineattrs=(thickness=0.000123456in);", "ReferenceLine y=1 / clip=true Lineattrs=( Thickness=0.000123456in);", {}},
      {"refline 1 / dataskin=none;", "ReferenceLine y=1 / clip=true dataskin=none;", {}},
      {"refline 1 / dataskin=matte;", "ReferenceLine y=1 / clip=true dataskin=matte;", {}},
      {"refline 1 / discreteoffset=0.5;", "ReferenceLine y=1 / discreteOffset=0.5 clip=true;", {}},
      // clang-format on
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reference(c.statement), c.written) << c.statement;
    EXPECT_EQ(result_, 0) << c.statement;
  }
  EXPECT_TRUE(message_ids().empty());
  // Only the first row gives a name, so this is the one name that can be looked up after the
  // table.
  EXPECT_EQ(legend_owner("r"), "<Empty>");
}

TEST_F(LineTest, ReferenceColumnsAsNameLiterals) {
  // The same column serves as position and as label, and both places need the literal form.
  EXPECT_EQ(reference("refline A_response_name_of_thirty_chrs / label;", {opt::mark::name_literals}),
            "ReferenceLine Y='A_response_name_of_thirty_chrs'n / clip=true"
            " CURVELABEL='A_response_name_of_thirty_chrs'n;");
}

// Positions are collected over several statements, from both writers, into one list per axis. Only
// numbers of lines with NOCLIP count, so the x list ends as 5 and -1, and the y list as 7, 8 and
// 9.
TEST_F(LineTest, LiteralPositionsOfUnclippedLinesAreKeptPerAxis) {
  reference("refline 3 4 / axis=x;");
  // Without NOCLIP the list is made but stays empty.
  EXPECT_TRUE(state_.ref_values_x);
  EXPECT_EQ(doubles(state_.ref_values_x), std::vector<double>{});
  // The earlier statement concerned the x axis only, so the y list does not exist yet.
  EXPECT_FALSE(state_.ref_values_y);
  EXPECT_EQ(reference("refline 5 / axis=x noclip;"), "ReferenceLine x=5 / clip=false;");
  reference("refline 7 8 / noclip;");
  // A drop line has a coordinate on both axes and adds to both lists: -1 to x and 9 to y.
  drop("dropline x=-1 y=9 / noclip;");
  // Without NOCLIP the values 100 and 200 must not turn up in the lists below.
  drop("dropline x=100 y=200;");
  EXPECT_EQ(doubles(state_.ref_values_x), (std::vector<double>{5, -1}));
  EXPECT_EQ(doubles(state_.ref_values_y), (std::vector<double>{7, 8, 9}));
  // No statement here concerns the second axes, so their lists are not even made.
  EXPECT_FALSE(state_.ref_values_x2);
  EXPECT_FALSE(state_.ref_values_y2);
  // Texts are no positions on a continuous axis.
  reference("refline 'A' / noclip;");
  // The same three values as before: the text 'A' added nothing, not even a placeholder.
  EXPECT_EQ(doubles(state_.ref_values_y), (std::vector<double>{7, 8, 9}));
}

TEST_F(LineTest, LabelColumnsAreRecordedOnce) {
  reference("refline Sales / label=Sales;");
  EXPECT_EQ(entries(state_.ref_value_columns), std::vector<int32_t>{kSales});
  // The label is the value column itself, which is already recorded, so no label list is made.
  EXPECT_FALSE(state_.ref_label_columns);
  reference("refline Sales / label=Cost;");
  reference("refline Weight / label=Weight;");
  // Value columns are recorded once per statement, without a check for repeats: Sales stands twice
  // because two more statements followed the first and one of them uses it again.
  EXPECT_EQ(entries(state_.ref_value_columns), (std::vector<int32_t>{kSales, kSales, kWeight}));
  // Of the three label columns only Cost differs from its statement's value column, so it is the
  // only one listed.
  EXPECT_EQ(entries(state_.ref_label_columns), std::vector<int32_t>{kCost});
}

TEST_F(LineTest, AnOffsetOutsideHalfACategoryStopsTheStatement) {
  // The offset is checked while the first line is being written. The text ends after the slash,
  // and the line at 2 is not begun.
  EXPECT_EQ(reference("refline 1 2 / discreteoffset=0.7;"), "ReferenceLine y=1 /");
  EXPECT_EQ(result_, 1);
  EXPECT_EQ(message_ids(), Messages{id(msg::matrix::discrete_offset_range)});
  // The limit itself is allowed: -0.5 passes with result 0, while -0.51 below stops the statement
  // like 0.7 did.
  EXPECT_EQ(reference("refline 1 / discreteoffset=-0.5;"),
            "ReferenceLine y=1 / discreteOffset=-0.5 clip=true;");
  EXPECT_EQ(result_, 0);
  EXPECT_EQ(reference("refline 1 / discreteoffset=-0.51;"), "ReferenceLine y=1 /");
  EXPECT_EQ(result_, 1);
}

// A role that fails ends the writer with its result, so that the run ends.
TEST_F(LineTest, AFailingRoleEndsTheReferenceLines) {
  const StatementNode* value = parse("refline Sales / label;");
  ASSERT_NE(value, nullptr);
  // The slot's pointer leads to the variable numbers. Overwriting the first with 99 makes the role
  // fail in the writer, after parsing has already succeeded.
  static_cast<int32_t*>(slot_of(value, opt::refline::slot::values).pointer_word)[0] = 99;
  // The keyword is written before the column is resolved, so it is all that remains. The column is
  // not recorded either.
  EXPECT_EQ(reference(*value), "ReferenceLine");
  EXPECT_EQ(result_, kStatusNotFound);
  EXPECT_FALSE(state_.ref_value_columns);

  const StatementNode* label = parse("refline Sales / label=Cost;");
  ASSERT_NE(label, nullptr);
  static_cast<int32_t*>(slot_of(label, opt::refline::slot::label_32).pointer_word)[0] = 99;
  // The value column is resolved and written first, so the text reaches clip=true and ends where
  // the label would begin.
  EXPECT_EQ(reference(*label), "ReferenceLine Y=Sales / clip=true");
  EXPECT_EQ(result_, kStatusNotFound);
  EXPECT_FALSE(state_.ref_label_columns);
}

TEST_F(LineTest, ReferenceLinesWithoutValuesWriteNothing) {
  const StatementNode* statement = parse("refline 1;");
  ASSERT_NE(statement, nullptr);
  // The node was parsed with a value; only its kind is changed, which is what tells the writer
  // that there is nothing to draw.
  slot_of(statement, opt::refline::slot::values).kind = SlotAbsent;
  EXPECT_EQ(reference(*statement), "");
  EXPECT_EQ(result_, 0);
}

TEST_F(LineTest, DropLines) {
  // X and Y are independent: each may be a number, a text or a column, in any of the mixtures
  // below. Numbers keep their full length, as 0.000123456 and 1234567.5 show.
  const Case cases[] = {
      // clang-format off
      {"dropline x=5 y=10;", "Dropline X=5 Y=10 / clip=true;", {}},
      {"dropline x=5 y=10 / noclip;", "Dropline X=5 Y=10 / clip=false;", {}},
      {"dropline x=0.000123456 y=1234567.5;", "Dropline X=0.000123456 Y=1234567.5 / clip=true;", {}},
      {"dropline x=Sales y=10 / dropto=x;", "Dropline X=Sales Y=10 / clip=true DropTo=x;", {}},
      {"dropline x=1 y=Cost / dropto=y;", "Dropline X=1 Y=Cost / clip=true DropTo=y;", {}},
      {"dropline x='Mon' y=3 / dropto=both;", "Dropline X= \"Mon\" Y=3 / clip=true DropTo=both;", {}},
      {"dropline x=1 y=2 / dataskin=pressed;", "Dropline X=1 Y=2 / clip=true DataSkin=pressed;", {}},
      {"dropline x=1 y=2 / label='Peak';", "Dropline X=1 Y=2 / clip=true Label=\"Peak\";", {}},
      {"dropline x=1 y=2 / label=Region;", "Dropline X=1 Y=2 / clip=true Label=Region;", {}},
      {"dropline x=1 y=2 / labelattrs=(style=italic);", "Dropline X=1 Y=2 / clip=true LabelAttrs=( Style=italic );", {}},
      {"dropline x=1 y=2 / labelattrs=GraphLabelText;", "Dropline X=1 Y=2 / clip=true LabelAttrs=GraphLabelText;", {}},
      {"dropline x=1 y=2 / legendlabel='A&B';", "Dropline X=1 Y=2 / clip=true LegendLabel=\"A" + kAmpersand + "B\";", {}},
      {"dropline x=1 y=2 / lineattrs=GraphFit;", "Dropline X=1 Y=2 / clip=true Lineattrs=GraphFit;", {}},
      {"dropline x=1 y=2 / lineattrs=(thickness=0.000123456in);", "Dropline X=1 Y=2 / clip=true Lineattrs=( Thickness=0.000123456in );", {}},
      {"dropline x=1 y=2 / discreteoffset=-0.5;", "Dropline X=1 Y=2 / clip=true DiscreteOffset=-0.5;", {}},
      // clang-format on
  };
  for (const Case& c : cases) {
    EXPECT_EQ(drop(c.statement), c.written) << c.statement;
    EXPECT_EQ(result_, 0) << c.statement;
  }
  EXPECT_TRUE(message_ids().empty());
  // The point's variables and the label's: a summary table carries them.
  EXPECT_EQ(entries(state_.drop_line_vars), (std::vector<int32_t>{kSales, kCost, kRegion}));
  // No legend entry is recorded for a drop line.
  int32_t names = 0;
  // Counted after the whole table, which includes a row with LEGENDLABEL: the legend text alone
  // makes no entry.
  ASSERT_TRUE(state_.legend_names.count(names).ok());
  EXPECT_EQ(names, 0);
}

TEST_F(LineTest, DropLineOptionsInTheirOrder) {
  // After the clip option the names follow the alphabet, from DataSkin to Name, whatever the order
  // in the statement. The label attributes are written as colour, size, family and weight, which
  // is not the order used for reference lines, so the two expectations cannot be swapped.
  EXPECT_EQ(drop("dropline x=Sales y=Cost / name='d1' lineattrs=(color=red thickness=1.5px pattern=dash)"
                 " legendlabel='L' labelattrs=(size=8pt family='Arial' color=blue weight=bold) label='Peak'"
                 " dropto=both discreteoffset=0.25 transparency=0.5 dataskin=matte noclip;"),
            "Dropline X=Sales Y=Cost / clip=false DataSkin=matte DataTransparency=0.5 DiscreteOffset=0.25"
            " DropTo=both Label=\"Peak\" LabelAttrs=( Color=CX0000FF Size=8pt Family=\"Arial\" Weight=bold )"
            " LegendLabel=\"L\" Lineattrs=( Color=CXFF0000 Pattern=20 Thickness=1.5px ) Name=\"d1\";");
  EXPECT_EQ(result_, 0);
  // The label is a text here, so only the two coordinates are recorded.
  EXPECT_EQ(entries(state_.drop_line_vars), (std::vector<int32_t>{kSales, kCost}));
  // Literal coordinates only: the positions lists are not touched.
  EXPECT_FALSE(state_.ref_values_x);
  // NOCLIP is given, but both coordinates are columns, so there is no number to keep for either
  // axis.
  EXPECT_FALSE(state_.ref_values_y);
}

TEST_F(LineTest, DropLineFailures) {
  // The offset comes before DropTo in the writer's order, so the text ends after clip=true and
  // DropTo is missing too.
  EXPECT_EQ(drop("dropline x=1 y=2 / discreteoffset=0.6 dropto=x;"), "Dropline X=1 Y=2 / clip=true");
  EXPECT_EQ(result_, 1);
  // The id is taken from msg::chart, while the reference line test expects its range message from
  // msg::matrix.
  EXPECT_EQ(message_ids(), Messages{id(msg::chart::discrete_offset_range)});

  const StatementNode* statement = parse("dropline x=Sales y=Cost;");
  ASSERT_NE(statement, nullptr);
  static_cast<int32_t*>(slot_of(statement, opt::dropline::slot::y).pointer_word)[0] = 99;
  // X is resolved and written before Y fails, so it stays in the text.
  EXPECT_EQ(drop(*statement), "Dropline X=Sales");
  EXPECT_EQ(result_, kStatusNotFound);
  // The valid x variable is not recorded either: a failure at y leaves the list unmade.
  EXPECT_FALSE(state_.drop_line_vars);
}

}  // namespace
}  // namespace vutest
