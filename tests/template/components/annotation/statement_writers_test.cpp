// Each drawing instruction's writer over a row made by the test (the text's in
// text_writers_test.cpp): the exact statement text, the options it leaves out, the rows it
// drops, and the compiler's view of what it wrote.
#include <string>
#include <vector>

#include "host/services.h"
#include "template/components/annotation_writers.h"
#include "template/text/template_out.h"
#include "tests/template/components/annotation/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace annotation_test {
namespace {

using C = AnnoColumn;
using Writer = host::Status (*)(const AnnoRow&, TemplateOut&);

// One row, the writer it is given to and the exact text wanted. The comparison is on the whole
// string, so blanks, the order of options and the case of keywords all count.
struct WriterCase {
  const char* what;
  Writer writer;
  Cells cells;
  // In the table below an empty text marks the case whose expected string holds escapes.
  // kAmpersand and its fellows are arrays, not literals, so they cannot be joined to a literal
  // there; the loop builds that string instead.
  const char* expected;  // "" when the row is dropped
  Messages messages = {};
};

using StatementWritersTest = AnnotationTest;

// The positions stand before the slash and the options after it, in an order fixed for each
// statement. DRAWSPACE, for example, precedes the attribute groups of a rectangle, an oval and an
// arrow but follows those of a line, a polygon and a polyline. Options a statement does not have
// are dropped without a message, such as the corner radius of an oval or the line colour of a
// vertex.
TEST_F(StatementWritersTest, ShapesWritePositionsThenCheckedOptionsInTheirGroups) {
  // An attribute group opens its parentheses with its first attribute, so a style element alone
  // gives lineAttrs=GraphData1 and one with a colour gives lineAttrs=GraphData1( COLOR=red). A
  // fill transparency of 0.5 without a colour opens fillAttrs for a rectangle, but for a polygon
  // it becomes the plain TRANSPARENCY=0.5. Character coordinates come after the numeric ones,
  // which is why X1="A" follows Y2=3. The last case guards the digits: 1960000123.5 printed with
  // six significant digits would be 1.96e+09.
  const WriterCase cases[] = {
      // clang-format off
      {"the rectangle of the example",
       anno_write_draw_rectangle,
       {{C::X1, number(10)},
        {C::Y1, number(20)},
        {C::Width, number(5)},
        {C::Height, number(3)},
        {C::DrawSpace, text("DATAVALUE")},
        {C::FillColor, text("red")},
        {C::LineStyleElement, text("GraphOutlines")},
        {C::LineColor, text("blue")},
        {C::Display, text("FILL")}},
       " DrawRectangle X=10 Y=20 WIDTH=5 HEIGHT=3 / DRAWSPACE=DATAVALUE fillAttrs=( COLOR=red)"
       " outlineAttrs=GraphOutlines( COLOR=blue) DISPLAY=(FILL);"},
      {"a rectangle with every option",
       anno_write_draw_rectangle,
       {{C::X1, number(1)},
        {C::Y1, number(2)},
        {C::Width, number(30)},
        {C::Height, number(40)},
        {C::X1Space, text("wallpercent")},
        {C::Y1Space, text("WALLPERCENT")},
        {C::DiscreteOffset, number(0.25)},
        {C::Layer, text("BACK")},
        {C::Transparency, number(0.5)},
        {C::XAxis, text("X2")},
        {C::YAxis, text("Y")},
        {C::DrawSpace, text("GRAPHPERCENT")},
        {C::FillStyleElement, text("GraphData2")},
        {C::FillColor, text("CXFF8000")},
        {C::FillTransparency, number(0.75)},
        {C::LineStyleElement, text("GraphBorderLines")},
        {C::LineColor, text("black")},
        {C::LinePattern, text("dot")},
        {C::LineThickness, number(2)},
        {C::Rotate, number(-15)},
        {C::Display, text("ALL")},
        {C::CornerRadius, number(0.2)},
        {C::Anchor, text("BOTTOMLEFT")},
        {C::WidthUnit, text("PERCENT")},
        {C::HeightUnit, text("PIXEL")},
        {C::Url, text("http://example.org/a?b=1&c=%41")}},
       " DrawRectangle X=1 Y=2 WIDTH=30 HEIGHT=40 / XSPACE=wallpercent YSPACE=WALLPERCENT DISCRETEOFFSET=0.25"
       " LAYER=BACK TRANSPARENCY=0.5 XAXIS=X2 YAXIS=Y DRAWSPACE=GRAPHPERCENT"
       " fillAttrs=GraphData2( COLOR=CXFF8000 TRANSPARENCY=0.75)"
       " outlineAttrs=GraphBorderLines( COLOR=black PATTERN=dot THICKNESS=2) ROTATE=-15 DISPLAY=ALL"
       " CORNERRADIUS=0.2 ANCHOR=BOTTOMLEFT WIDTHUNIT=PERCENT HEIGHTUNIT=PIXEL"
       " URL=\"http://example.org/a?b=1&c=%41\";"},
      {"fill transparency alone opens the rectangle's fill group",
       anno_write_draw_rectangle,
       {{C::X1, number(1)},
        {C::Y1, number(1)},
        {C::Width, number(2)},
        {C::Height, number(2)},
        {C::FillTransparency, number(0.5)}},
       " DrawRectangle X=1 Y=1 WIDTH=2 HEIGHT=2 / fillAttrs=( TRANSPARENCY=0.5);"},
      {"an oval has no corner radius",
       anno_write_draw_oval,
       {{C::X1, number(1)},
        {C::Y1, number(2)},
        {C::Width, number(3)},
        {C::Height, number(4)},
        {C::CornerRadius, number(0.5)},
        {C::LinePattern, number(4)},
        {C::Rotate, number(45)},
        {C::Display, text("outline")}},
       " DrawOval X=1 Y=2 WIDTH=3 HEIGHT=4 / outlineAttrs=( PATTERN=4) ROTATE=45 DISPLAY=(outline);"},
      {"a line names its points X1 to Y2",
       anno_write_draw_line,
       {{C::X1, number(1)},
        {C::Y1, number(2)},
        {C::X2, number(3)},
        {C::Y2, number(4)},
        {C::X1Space, text("DATAVALUE")},
        {C::Y1Space, text("DATAVALUE")},
        {C::X2Space, text("DATAPIXEL")},
        {C::Y2Space, text("DATAPERCENT")}},
       " DrawLine X1=1 Y1=2 X2=3 Y2=4 / X1SPACE=DATAVALUE Y1SPACE=DATAVALUE X2SPACE=DATAPIXEL"
       " Y2SPACE=DATAPERCENT;"},
      {"a character X1 fills in for a missing number, quoted",
       anno_write_draw_line,
       {{C::X1, number(kMissing)},
        {C::XC1, text("A")},
        {C::Y1, number(1)},
        {C::X2, number(2)},
        {C::Y2, number(3)}},
       " DrawLine Y1=1 X2=2 Y2=3 X1=\"A\" /;"},
      {"the numeric X1 wins over the character one", anno_write_draw_line, {{C::X1, number(3)}, {C::XC1, text("A")}, {C::Y1, number(1)}, {C::X2, number(2)}, {C::Y2, number(3)}}, " DrawLine X1=3 Y1=1 X2=2 Y2=3 /;"},
      {"character coordinates are escaped", anno_write_draw_line, {{C::XC1, text("R&D")}, {C::YC1, text("50%")}, {C::XC2, text("say \"x\"")}, {C::YC2, text("b")}}, ""},  // expected text built below
      {"a style element alone has no parentheses",
       anno_write_draw_line,
       {{C::X1, number(0)},
        {C::Y1, number(0)},
        {C::X2, number(1)},
        {C::Y2, number(1)},
        {C::LineStyleElement, text("GraphData1")}},
       " DrawLine X1=0 Y1=0 X2=1 Y2=1 / lineAttrs=GraphData1;"},
      {"the line group closes where DRAWSPACE stands",
       anno_write_draw_line,
       {{C::X1, number(0)},
        {C::Y1, number(0)},
        {C::X2, number(1)},
        {C::Y2, number(1)},
        {C::LineStyleElement, text("GraphData1")},
        {C::LineColor, text("red")},
        {C::DrawSpace, text("LAYOUTPERCENT")},
        {C::Url, text("a.html")}},
       " DrawLine X1=0 Y1=0 X2=1 Y2=1 / lineAttrs=GraphData1( COLOR=red) DRAWSPACE=LAYOUTPERCENT "
       "URL=\"a.html\";"},
      {"an arrow closes its line group at the head scale",
       anno_write_draw_arrow,
       {{C::X1, number(1)},
        {C::Y1, number(2)},
        {C::X2, number(3)},
        {C::Y2, number(4)},
        {C::DrawSpace, text("DATAVALUE")},
        {C::LineColor, text("red")},
        {C::LineThickness, number(2)},
        {C::Scale, number(0.5)},
        {C::Shape, text("FILLED")},
        {C::Direction, text("out")}},
       " DrawArrow X1=1 Y1=2 X2=3 Y2=4 / DRAWSPACE=DATAVALUE lineAttrs=( COLOR=red THICKNESS=2)"
       " ARROWHEADSCALE=0.5 ARROWHEADSHAPE=FILLED ARROWHEADDIRECTION=out;"},
      {"a polygon's transparency without a fill colour stands alone", anno_write_begin_polygon, {{C::X1, number(1)}, {C::Y1, number(2)}, {C::FillTransparency, number(0.5)}}, " BeginPolygon X=1 Y=2 / TRANSPARENCY=0.5;"},
      {"a polygon with fill and outline",
       anno_write_begin_polygon,
       {{C::X1, number(1)},
        {C::Y1, number(2)},
        {C::Display, text("FILL")},
        {C::FillColor, text("green")},
        {C::FillTransparency, number(0.25)},
        {C::LineStyleElement, text("GraphOutlines")},
        {C::LineThickness, number(3)},
        {C::DrawSpace, text("DATAVALUE")}},
       " BeginPolygon X=1 Y=2 / DISPLAY=(FILL) fillAttrs=( COLOR=green TRANSPARENCY=0.25)"
       " outlineAttrs=GraphOutlines( THICKNESS=3) DRAWSPACE=DATAVALUE;"},
      {"a polyline",
       anno_write_begin_polyline,
       {{C::X1, number(-1)},
        {C::YC1, text("Q1")},
        {C::LineColor, text("blue")},
        {C::DrawSpace, text("DATAVALUE")}},
       " BeginPolyline X=-1 Y=\"Q1\" / lineAttrs=( COLOR=blue) DRAWSPACE=DATAVALUE;"},
      {"a vertex writes its spaces bare", anno_write_draw_vertex, {{C::X1, number(1)}, {C::Y1, number(2)}, {C::X1Space, text("DATAVALUE")}, {C::LineColor, text("red")}}, " Draw X=1 Y=2 / XSPACE=DATAVALUE;"},
      {"a vertex without options", anno_write_draw_vertex, {{C::X1, number(1)}, {C::Y1, number(2)}}, " Draw X=1 Y=2 /;"},
      {"data values near 2e9 are written exactly", anno_write_draw_vertex, {{C::X1, number(1999999999)}, {C::Y1, number(1960000123.5)}}, " Draw X=1999999999 Y=1960000123.5 /;"},
      // clang-format on
  };
  for (const WriterCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The session keeps its messages from one case to the next, so without this the comparison
    // below would also see those of earlier cases.
    clear_messages();
    std::string written;
    TemplateOut out(written);
    const AnnoRow row = make_row(c.cells);
    std::string expected = c.expected;
    // Only the case with the character coordinates gets here. "R&D", "50%" and "say "x"" cover the
    // three characters that are escaped in quoted user text: the ampersand, the percent sign and
    // the double quote. YC2 is plain and stays as it is.
    if (expected.empty())
      expected = std::string(" DrawLine X1=\"R") + kAmpersand + "D\" Y1=\"50" + kPercent + "\" X2=\"say " +
                 kQuote + "x" + kQuote + "\" Y2=\"b\" /;";
    EXPECT_EQ(c.writer(row, out).code(), 0);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(messages(), c.messages);
    // The Begin writers leave their block open, because the vertices and the End statement are
    // written separately. The End is added here so that the compiler sees a complete block.
    // Comparing with "" rather than testing a flag puts the compiler's own message in the failure
    // report.
    EXPECT_EQ(compile_problem(c.writer == anno_write_begin_polygon    ? written + "EndPolygon;"
                              : c.writer == anno_write_begin_polyline ? written + "EndPolyline;"
                                                                      : written),
              "");
  }
}

// Every colour is read by the modules' one colour table: a known colour whose name is one name
// token, and a style reference, stand as given; any other known colour is written as its code;
// an unknown one is drawn gray and named with its column and row.
TEST_F(StatementWritersTest, ColoursAreWrittenAsOneWord) {
  // The four coordinates a line needs, so that the colour added in the loop is the only thing that
  // varies.
  const Cells base = {{C::X1, number(0)}, {C::Y1, number(0)}, {C::X2, number(1)}, {C::Y2, number(1)}};
  struct ColourCase {
    const char* colour;
    const char* written;
    Messages messages = {};
  };
  // Three outcomes are told apart. A text that can stand as one word is kept, as with red and
  // GraphData2:ContrastColor. A colour that is known but not one word is written as its code:
  // #336699 becomes CX336699, and "dark red" becomes CXBD0000 where "darkred" stays. Anything else
  // becomes CX808080 with a message. A colon does not make a style reference by itself: "a:b c"
  // has a blank in its second part and ends up gray.
  const ColourCase cases[] = {
      {"red", " lineAttrs=( COLOR=red)"},
      {"#336699", " lineAttrs=( COLOR=CX336699)"},
      {"GraphData2:ContrastColor", " lineAttrs=( COLOR=GraphData2:ContrastColor)"},
      // Colour words joined without a blank: dark (lightness 0.37) red (hue 120), full
      // saturation: m2 = 2 x 0.37 = 0.74, m1 = 0, so red is 0.74 x 255 + 0.5 = 189 (BD).
      {"darkred", " lineAttrs=( COLOR=darkred)"},
      {"dark red", " lineAttrs=( COLOR=CXBD0000)"},
      // The table reads the words up to the colour and leaves the rest unread, as it reads
      // every colour (the hue red, then ";x").
      {"red;x", " lineAttrs=( COLOR=CXFF0000)"},
      // No name of the table, no colour words, no short code: gray, named.
      {"navy", " lineAttrs=( COLOR=CX808080)", {id(msg::chart::data_color_not_recognized)}},
      {"a:b c", " lineAttrs=( COLOR=CX808080)", {id(msg::chart::data_color_not_recognized)}},
      // A lightness alone names no colour.
      {"light", " lineAttrs=( COLOR=CX808080)", {id(msg::chart::data_color_not_recognized)}},
      {"8000000", " lineAttrs=( COLOR=CX808080)", {id(msg::chart::data_color_not_recognized)}},
      // Nothing of an unknown colour reaches the template.
      {"x:\";y", " lineAttrs=( COLOR=CX808080)", {id(msg::chart::data_color_not_recognized)}},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.colour);
    clear_messages();
    Cells cells = base;
    cells.push_back({C::LineColor, text(c.colour)});
    std::string written;
    TemplateOut out(written);
    ASSERT_TRUE(anno_write_draw_line(make_row(cells), out).ok());
    // An unknown colour is replaced and not left out, unlike the other refused options, so
    // lineAttrs is present in each case.
    EXPECT_EQ(written, std::string(" DrawLine X1=0 Y1=0 X2=1 Y2=1 /") + c.written + ";");
    EXPECT_EQ(messages(), c.messages);
    if (!c.messages.empty()) {
      // The colour is named as the data gave it, not as the gray that replaced it. The final "1"
      // is the row number set by make_row.
      EXPECT_EQ(message_args(0), (std::vector<std::string>{c.colour, "LINECOLOR", "annotation", "1"}));
    }
    // Matters most for x:";y, whose quote or semicolon would cut the statement short if it got
    // into the template.
    EXPECT_EQ(compile_problem(written), "");
  }
}

// A colour column the data set reader read as numbers is read as the attribute maps read one:
// a whole number from 0 to 99999999 is the code of its eight digits, its leading zeros put back
// (CMYK: each of c, m, y becomes 1 - min(1, x (1 - k) + k)); any other number is an unknown
// colour, named as the data hold it.
TEST_F(StatementWritersTest, ColoursReadAsNumbersAreCodesOfEightDigits) {
  // Again a complete line, so that the result depends on the number alone.
  const Cells base = {{C::X1, number(0)}, {C::Y1, number(0)}, {C::X2, number(1)}, {C::Y2, number(1)}};
  struct NumberCase {
    double colour;
    const char* written;
    // Also selects the branch in the loop: an empty text means that the number is a valid code and
    // no message may appear.
    const char* named;  // in the unknown colour's message, or empty
  };
  // As a number 00801234 arrives as 801234, so it has to be padded to eight digits before it is
  // split into the pairs 00, 80, 12 and 34. They are read as hexadecimal: 80 is 128, or 0.502 of
  // 255, 12 is 18, or 0.0706, and 34 is the k of 52. The three refused numbers each break one
  // condition: 123456789 is above 99999999, 2.5 is not whole and -1 is below 0.
  const NumberCase cases[] = {
      // 00000000: no ink, white.
      {0, " lineAttrs=( COLOR=CXFFFFFF)", ""},
      // 00801234: k 52/255 = 0.2039; red 0.7961 (CB), green 1 - (0.502 x 0.7961 + 0.2039) = 0.3965
      // (65), blue 1 - (0.0706 x 0.7961 + 0.2039) = 0.7399 (BD).
      {801234, " lineAttrs=( COLOR=CXCB65BD)", ""},
      {123456789, " lineAttrs=( COLOR=CX808080)", "123456789"},
      {2.5, " lineAttrs=( COLOR=CX808080)", "2.5"},
      {-1, " lineAttrs=( COLOR=CX808080)", "-1"},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.colour);
    clear_messages();
    Cells cells = base;
    cells.push_back({C::LineColor, number(c.colour)});
    std::string written;
    TemplateOut out(written);
    ASSERT_TRUE(anno_write_draw_line(make_row(cells), out).ok());
    EXPECT_EQ(written, std::string(" DrawLine X1=0 Y1=0 X2=1 Y2=1 /") + c.written + ";");
    if (*c.named == '\0') {
      EXPECT_EQ(messages(), Messages{});
    } else {
      // Stops this test if the message is not the one wanted, since its arguments are compared
      // next.
      ASSERT_EQ(messages(), Messages{id(msg::chart::data_color_not_recognized)});
      // The number has to appear with all its digits, 123456789 and not a rounded form such as
      // 1.23457e+08, so that it can be found in the data.
      EXPECT_EQ(message_args(0), (std::vector<std::string>{c.named, "LINECOLOR", "annotation", "1"}));
    }
  }
}

// An option is not worth losing the row for: the writer skips it, issues the message of the check
// that refused it and still returns success. A refused position is treated differently, as the
// tests further down show.
TEST_F(StatementWritersTest, RefusedOptionsAreLeftOutAndTheStatementStillWritten) {
  const Cells base = {{C::X1, number(0)}, {C::Y1, number(0)}, {C::X2, number(1)}, {C::Y2, number(1)}};
  struct OptionCase {
    AnnoColumn column;
    AnnoValue value;
    Messages messages;
  };
  // Several values lie just beyond their limit: -0.51 where the offset ends at -0.5, and 47 where
  // the pattern numbers end at 46. Layer appears with an unknown word and with a number, which
  // give different messages, the second being about the type of the column. The last three are
  // empty rather than wrong and must stay silent.
  const OptionCase cases[] = {
      {C::Transparency, number(2), {id(msg::chart::annotation_not_fraction)}},
      {C::DiscreteOffset, number(-0.51), {id(msg::chart::annotation_not_offset)}},
      {C::LineThickness, number(0), {id(msg::chart::annotation_not_positive)}},
      {C::LinePattern, number(0.5), {id(msg::chart::annotation_line_pattern)}},
      {C::LinePattern, text("47"), {id(msg::chart::annotation_value_invalid)}},
      {C::Layer, text("top"), {id(msg::chart::annotation_value_invalid)}},
      {C::Layer, number(1), {id(msg::chart::annotation_column_numeric)}},
      {C::LineStyleElement, text("Graph Data1"), {id(msg::chart::annotation_value_invalid)}},
      {C::Url, text("a\"b"), {id(msg::chart::annotation_text_unsafe)}},
      {C::Url, text("a\x7f"), {id(msg::chart::annotation_text_unsafe)}},
      // nothing to write, nothing to say
      {C::Transparency, number(kMissing), {}},
      {C::Layer, text(""), {}},
      {C::LineColor, text(""), {}},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(anno_column_info(c.column).name);
    clear_messages();
    Cells cells = base;
    cells.push_back({c.column, c.value});
    std::string written;
    TemplateOut out(written);
    EXPECT_TRUE(anno_write_draw_line(make_row(cells), out).ok());
    // The slash is written even when no option follows it. No empty lineAttrs=() may remain
    // either: thickness, pattern, style element and colour belong to that group, and it must not
    // be opened before one of them is known to be usable.
    EXPECT_EQ(written, " DrawLine X1=0 Y1=0 X2=1 Y2=1 /;");
    EXPECT_EQ(messages(), c.messages);
  }
}

// Takes each function's complete set of cells and removes one required value at a time, so that a
// message can only be about that value.
TEST_F(StatementWritersTest, EveryFunctionNeedsItsColumns) {
  const AnnoValue one = number(1);
  const Cells two_points = {{C::X1, one}, {C::Y1, one}, {C::X2, one}, {C::Y2, one}};
  const Cells box = {{C::X1, one}, {C::Y1, one}, {C::Width, one}, {C::Height, one}};
  const Cells point = {{C::X1, one}, {C::Y1, one}};
  struct RequiredCase {
    const char* function;
    Writer writer;
    Cells complete;
  };
  // IMAGE is not in the table because it needs its file and no coordinates; the image test below
  // covers it.
  const RequiredCase cases[] = {
      {"LINE", anno_write_draw_line, two_points},    {"ARROW", anno_write_draw_arrow, two_points},
      {"RECTANGLE", anno_write_draw_rectangle, box}, {"OVAL", anno_write_draw_oval, box},
      {"POLYGON", anno_write_begin_polygon, point},  {"POLYLINE", anno_write_begin_polyline, point},
      {"POLYCONT", anno_write_draw_vertex, point},
  };
  for (const RequiredCase& c : cases) {
    SCOPED_TRACE(c.function);
    // Each required column is taken out in turn and in three ways, so LINE with its four columns
    // is tried with 12 rows and POLYCONT with its two with 6.
    for (size_t dropped = 0; dropped < c.complete.size(); ++dropped) {
      // Each required value absent, missing, and given only as a blank text.
      Cells absent;
      Cells missing;
      Cells blank;
      for (size_t i = 0; i < c.complete.size(); ++i) {
        if (i != dropped) {
          absent.push_back(c.complete[i]);
          missing.push_back(c.complete[i]);
          blank.push_back(c.complete[i]);
          continue;
        }
        // The value is present here but is not a number, which must count the same as a column
        // that is not there.
        missing.push_back({c.complete[i].first, number(kMissing)});
        // Each numeric coordinate has a character column that can stand in for it, X1 having XC1
        // and so on. WIDTH and HEIGHT have none and map to themselves.
        const AnnoColumn character = c.complete[i].first == C::X1   ? C::XC1
                                     : c.complete[i].first == C::Y1 ? C::YC1
                                     : c.complete[i].first == C::X2 ? C::XC2
                                     : c.complete[i].first == C::Y2 ? C::YC2
                                                                    : c.complete[i].first;
        if (character != c.complete[i].first) blank.push_back({character, text("")});
      }
      for (const Cells& cells : {absent, missing, blank}) {
        clear_messages();
        std::string written;
        TemplateOut out(written);
        // Code 1 tells the caller that the row was dropped; it goes with an empty output and a
        // single message. The index printed on failure says which column was taken out.
        EXPECT_EQ(c.writer(make_row(cells), out).code(), 1) << dropped;
        EXPECT_EQ(written, "");
        EXPECT_EQ(messages(), Messages{id(msg::chart::annotation_value_missing)});
        // The message names the numeric column even when the row held a blank character one: a row
        // with an empty XC1 is reported as lacking X1.
        const std::string lacking(anno_column_info(c.complete[dropped].first).name);
        EXPECT_EQ(message_args(0), (std::vector<std::string>{c.function, "1", lacking}));
      }
    }
  }
}

// Position values cannot be left out like options, so a bad one costs the whole row. Just one
// message is expected, the row's own, and not a second one about the value.
TEST_F(StatementWritersTest, ARefusedPositionDropsTheRowWithItsOwnMessage) {
  const AnnoValue one = number(1);
  struct PositionCase {
    const char* what;
    Writer writer;
    Cells cells;
    Messages messages;
    std::vector<std::string> row_left_out;  // the arguments of the row's message
  };
  // A value of the wrong type ends in the same message as a missing one, with function, row and
  // column as arguments. A size that is there but not above zero has its own message, which
  // carries the value as a fourth argument, such as "0" for the rectangle and "-2" for the oval.
  const PositionCase cases[] = {
      // clang-format off
      // A value of the wrong type is none, as the driver reads its column as absent.
      {"character X1", anno_write_draw_line, {{C::X1, text("a")}, {C::Y1, one}, {C::X2, one}, {C::Y2, one}}, {id(msg::chart::annotation_value_missing)}, {"LINE", "1", "X1"}},
      {"numeric XC2 without X2", anno_write_draw_arrow, {{C::X1, one}, {C::Y1, one}, {C::Y2, one}, {C::XC2, number(4)}}, {id(msg::chart::annotation_value_missing)}, {"ARROW", "1", "X2"}},
      {"width 0", anno_write_draw_rectangle, {{C::X1, one}, {C::Y1, one}, {C::Width, number(0)}, {C::Height, one}}, {id(msg::chart::annotation_position_not_positive)}, {"RECTANGLE", "1", "WIDTH", "0"}},
      {"negative height", anno_write_draw_oval, {{C::X1, one}, {C::Y1, one}, {C::Width, one}, {C::Height, number(-2)}}, {id(msg::chart::annotation_position_not_positive)}, {"OVAL", "1", "HEIGHT", "-2"}},
      // clang-format on
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.what);
    clear_messages();
    std::string written;
    TemplateOut out(written);
    EXPECT_EQ(c.writer(make_row(c.cells), out).code(), 1);
    // X and Y come before WIDTH and HEIGHT in the statement and are valid in the last two cases.
    // The output must be empty all the same, since a half statement would spoil the template for
    // the rows around it.
    EXPECT_EQ(written, "");
    EXPECT_EQ(messages(), c.messages);
    EXPECT_EQ(message_args(0), c.row_left_out);
  }
}

// The file name is copied unchanged, percent sign, ampersand and backslashes included, whereas a
// character coordinate in the same statement is escaped. A name that cannot stand between quotes
// therefore has no way into the statement and drops the row.
TEST_F(StatementWritersTest, ImagesQuoteTheirFileAsItStands) {
  struct ImageCase {
    const char* what;
    Cells cells;
    const char* expected;
    Messages messages = {};
  };
  // Only the file is required: the first case has no coordinates and is still written. Positions
  // are options here and follow the slash, again with the numeric Y ahead of the character X. Both
  // unit columns are written as SIZEUNIT, so a row that gives both has the word twice.
  const ImageCase cases[] = {
      // clang-format off
      {"size and unit", {{C::Image, text("logo.png")}, {C::Width, number(2)}, {C::WidthUnit, text("PIXEL")}}, " DrawImage \"logo.png\" / WIDTH=2 SIZEUNIT=PIXEL;"},
      {"every option",
       {{C::Image, text("c:\\img\\50%&more.png")},
        {C::XC1, text("Q&A")},
        {C::Y1, number(5)},
        {C::X1Space, text("DATAVALUE")},
        {C::Y1Space, text("DATAVALUE")},
        {C::DiscreteOffset, number(-0.2)},
        {C::Layer, text("BACK")},
        {C::Transparency, number(0.3)},
        {C::ImageScale, text("FIT")},
        {C::Border, text("TRUE")},
        {C::XAxis, text("X")},
        {C::YAxis, text("Y")},
        {C::DrawSpace, text("DATAVALUE")},
        {C::LineColor, text("gray")},
        {C::Rotate, number(90)},
        {C::Anchor, text("CENTER")},
        {C::Width, number(10)},
        {C::WidthUnit, text("PERCENT")},
        {C::Height, number(20)},
        {C::HeightUnit, text("PERCENT")},
        {C::Url, text("i.html")}},
       ""},
      {"a file with a quote is not drawn", {{C::Image, text("a\"b.png")}}, "", {id(msg::chart::annotation_file_unsafe)}},
      {"a blank file is not drawn", {{C::Image, text("")}}, "", {id(msg::chart::annotation_value_missing)}},
      {"no file", {{C::Width, number(2)}}, "", {id(msg::chart::annotation_value_missing)}},
      // clang-format on
  };
  for (const ImageCase& c : cases) {
    SCOPED_TRACE(c.what);
    clear_messages();
    std::string written;
    TemplateOut out(written);
    const int32_t result = anno_write_draw_image(make_row(c.cells), out).code();
    std::string expected = c.expected;
    // The case is found by its title, because its text needs kAmpersand and cannot be a literal in
    // the table. If the title changes in one place only, the expected text stays empty and the
    // test asks for a dropped row.
    if (std::string(c.what) == "every option")
      expected =
          std::string(" DrawImage \"c:\\img\\50%&more.png\" / Y=5 X=\"Q") + kAmpersand +
          "A\" XSPACE=DATAVALUE YSPACE=DATAVALUE DISCRETEOFFSET=-0.2 LAYER=BACK TRANSPARENCY=0.3"
          " SCALE=FIT BORDER=TRUE XAXIS=X YAXIS=Y DRAWSPACE=DATAVALUE borderAttrs=( COLOR=gray)"
          " ROTATE=90 ANCHOR=CENTER WIDTH=10 SIZEUNIT=PERCENT HEIGHT=20 SIZEUNIT=PERCENT URL=\"i.html\";";
    // In this table an empty text does mean a dropped row once the special case above has been
    // filled in, so the wanted code follows from it.
    EXPECT_EQ(result, expected.empty() ? 1 : 0);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(messages(), c.messages);
    // A dropped row leaves no statement to compile.
    if (!expected.empty()) {
      EXPECT_EQ(compile_problem(written), "");
    }
  }
}

}  // namespace
}  // namespace annotation_test
