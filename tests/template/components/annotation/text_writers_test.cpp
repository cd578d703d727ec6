// The writer of a drawing instruction's text over a row made by the test: its attributes,
// label and options, the specials of its background, border and label, the rows it drops and
// the pieces of a text continued over several rows.
#include <algorithm>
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

// Makes annotation rows in memory, passes them to the DrawText writers and compares the exact
// text, the returned code and the logged messages. The draw_text helper joins the two outputs of
// the statement writer, so a test sees one whole statement, while continuation pieces are written
// through a single output of their own. Loops over cases clear the messages before each case,
// because the fixture keeps them between calls. Statements that are expected to be written also go
// through compile_problem, which must return an empty string.
class TextWritersTest : public AnnotationTest {
 protected:
  // A text statement as the driver completes it: head and pieces, then the options.
  std::string draw_text(const AnnoRow& row, int32_t* result = nullptr) {
    // The writer needs two buffers because continuation pieces belong between the label and the
    // options. No piece comes in between here, so plain concatenation gives the finished
    // statement, with the slash and the semicolon coming from the options.
    std::string head;
    std::string options;
    TemplateOut out(head);
    TemplateOut option_out(options);
    const int32_t written = anno_write_draw_text(row, host_create_text_context(0), out, option_out).code();
    if (result != nullptr) *result = written;
    EXPECT_TRUE(out.status().ok());
    return head + options;
  }
};

TEST_F(TextWritersTest, TextWritesAttributesAndLabelThenItsOptions) {
  const AnnoRow row = make_row({{C::Label, text("Peak & trough")},
                                {C::TextStyleElement, text("GraphLabelText")},
                                {C::TextColor, text("red")},
                                {C::TextFont, text("Big \"Font\"")},
                                {C::TextSize, number(12)},
                                {C::TextWeight, text("bold")},
                                {C::TextStyle, text("italic")},
                                {C::X1, number(5)},
                                {C::YC1, text("Q1")},
                                {C::X1Space, text("DATAVALUE")},
                                {C::Y1Space, text("DATAVALUE")},
                                {C::DiscreteOffset, number(0.1)},
                                {C::Layer, text("FRONT")},
                                {C::Transparency, number(0.2)},
                                {C::Justify, text("LEFT")},
                                {C::Border, text("TRUE")},
                                {C::XAxis, text("X")},
                                {C::YAxis, text("Y2")},
                                {C::DrawSpace, text("DATAVALUE")},
                                {C::FillColor, text("yellow")},
                                {C::FillTransparency, number(0.5)},
                                {C::LineStyleElement, text("GraphBorderLines")},
                                {C::LineColor, text("black")},
                                {C::LinePattern, text("2")},
                                {C::LineThickness, number(1)},
                                {C::Rotate, number(30)},
                                {C::Anchor, text("TOPLEFT")},
                                {C::Width, number(20)},
                                {C::WidthUnit, text("PERCENT")},
                                {C::Url, text("u.html")}});
  // The comparison is exact, down to the two blanks after DrawText and before the label. X1 is
  // numeric and gives a bare X=5, while the character YC1 gives a quoted Y="Q1". The quotes inside
  // the font name and the ampersand of the label must come out as the fixture's kQuote and
  // kAmpersand, not as raw characters.
  const std::string expected =
      std::string("DrawText  TEXTATTRS=GraphLabelText( COLOR=red FAMILY=\"Big ") + kQuote + "Font" + kQuote +
      "\" SIZE=12 WEIGHT=bold STYLE=italic)  \"Peak " + kAmpersand +
      " trough\" / X=5 Y=\"Q1\" XSPACE=DATAVALUE YSPACE=DATAVALUE DISCRETEOFFSET=0.1 LAYER=FRONT"
      " TRANSPARENCY=0.2 JUSTIFY=LEFT BORDER=TRUE XAXIS=X YAXIS=Y2 DRAWSPACE=DATAVALUE"
      " backgroundAttrs=( COLOR=yellow TRANSPARENCY=0.5) BORDERATTRS=GraphBorderLines( COLOR=black PATTERN=2"
      " THICKNESS=1) ROTATE=30 ANCHOR=TOPLEFT WIDTH=20 WIDTHUNIT=PERCENT URL=\"u.html\";";
  // Starts at a value that no test expects, so the 0 below has to come from the writer.
  int32_t result = -1;
  const std::string written = draw_text(row, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(written, expected);
  EXPECT_EQ(messages(), Messages{});
  EXPECT_EQ(compile_problem(written), "");
}

TEST_F(TextWritersTest, TextBackgroundBorderAndLabelSpecials) {
  struct TextCase {
    const char* what;
    Cells cells;
    const char* expected;
  };
  // Without a fill transparency the writer adds its own lower-case transparency=0; a given one
  // appears as upper-case TRANSPARENCY, as in the test above. In the in-line function case the
  // label splits into three items, "R", {sup '2'} and " = 0.9": the escape mark disappears and the
  // blank before the equals sign stays.
  const TextCase cases[] = {
      // clang-format off
      {"a fill colour without transparency draws an opaque background", {{C::Label, text("a")}, {C::FillColor, text("yellow")}}, "DrawText  \"a\" / X=1 Y=2 backgroundAttrs=( COLOR=yellow transparency=0);"},
      {"a fill transparency without a colour is dropped", {{C::Label, text("a")}, {C::FillTransparency, number(0.5)}}, "DrawText  \"a\" / X=1 Y=2;"},
      {"attributes without a style element", {{C::Label, text("a")}, {C::TextColor, text("red")}}, "DrawText  TEXTATTRS=( COLOR=red)  \"a\" / X=1 Y=2;"},
      {"a style element alone", {{C::Label, text("a")}, {C::TextStyleElement, text("GraphValueText")}}, "DrawText  TEXTATTRS=GraphValueText \"a\" / X=1 Y=2;"},
      {"blank font and style element are left out", {{C::Label, text("a")}, {C::TextStyleElement, text("")}, {C::TextFont, text("")}}, "DrawText  \"a\" / X=1 Y=2;"},
      {"in-line functions stay items of their own", {{C::Label, text("R(*ESC*){sup '2'} = 0.9")}}, "DrawText  \"R\" {sup '2'} \" = 0.9\" / X=1 Y=2;"},
      {"the numeric X gives the coordinate", {{C::Label, text("a")}, {C::X1, number(1)}, {C::XC1, text("A")}, {C::YC1, text("B")}}, "DrawText  \"a\" / X=1 Y=\"B\";"},
      {"a border style element alone", {{C::Label, text("a")}, {C::LineStyleElement, text("GraphBorderLines")}}, "DrawText  \"a\" / X=1 Y=2 BORDERATTRS=GraphBorderLines;"},
      // clang-format on
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    clear_messages();
    // At (1, 2) unless the case places the text itself.
    Cells cells = c.cells;
    // Looks at the X columns only, so a case that sets X1 or XC1 must give its own Y as well, or
    // the row would have no complete position.
    const bool placed = std::any_of(cells.begin(), cells.end(), [](const auto& cell) {
      return cell.first == C::X1 || cell.first == C::XC1;
    });
    // These cells produce the X=1 Y=2 in the expected texts of the cases that give no position.
    if (!placed) cells.insert(cells.end(), {{C::X1, number(1)}, {C::Y1, number(2)}});
    const std::string written = draw_text(make_row(cells));
    EXPECT_EQ(written, c.expected);
    EXPECT_EQ(messages(), Messages{});
    EXPECT_EQ(compile_problem(written), "");
  }
}

TEST_F(TextWritersTest, TextNeedsATextLabelAndAPosition) {
  // Here messages holds the expected message identifiers, and row_left_out the arguments of the
  // last of them: the statement, the row number and the column at fault.
  struct TextCase {
    const char* what;
    Cells cells;
    Messages messages;
    std::vector<std::string> row_left_out;  // the arguments of the row's message
  };
  const AnnoValue one = number(1);
  // The column is named by its numeric form even when the character one was used: a blank YC1 is
  // reported as Y1. With no position at all there is still one message, and it names X1.
  const TextCase cases[] = {
      // clang-format off
      {"no label", {{C::X1, one}, {C::Y1, one}}, {id(msg::chart::annotation_value_missing)}, {"TEXT", "1", "LABEL"}},
      // A text starts with a label (a continuation piece may be blank).
      {"a blank label", {{C::Label, text("")}, {C::X1, one}, {C::Y1, one}}, {id(msg::chart::annotation_value_missing)}, {"TEXT", "1", "LABEL"}},
      {"a numeric label", {{C::Label, number(3)}, {C::X1, one}, {C::Y1, one}}, {id(msg::chart::annotation_value_missing)}, {"TEXT", "1", "LABEL"}},
      {"no position", {{C::Label, text("a")}}, {id(msg::chart::annotation_value_missing)}, {"TEXT", "1", "X1"}},
      {"a missing Y", {{C::Label, text("a")}, {C::X1, one}, {C::Y1, number(kMissing)}}, {id(msg::chart::annotation_value_missing)}, {"TEXT", "1", "Y1"}},
      {"a blank character Y", {{C::Label, text("a")}, {C::XC1, text("A")}, {C::YC1, text("")}}, {id(msg::chart::annotation_value_missing)}, {"TEXT", "1", "Y1"}},
      // clang-format on
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    clear_messages();
    int32_t result = -1;
    // Head and options must both be empty, since a dropped row may not leave half a statement in
    // the template.
    EXPECT_EQ(draw_text(make_row(c.cells), &result), "");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(messages(), c.messages);
    // Picks the last message, so each case must expect at least one; with an empty list the
    // unsigned subtraction would wrap around.
    EXPECT_EQ(message_args(c.messages.size() - 1), c.row_left_out);
  }

  // A continuation piece is placed with its text: it needs a label only.
  clear_messages();
  std::string piece;
  TemplateOut out(piece);
  // A row without any cells lacks both label and position, yet only the label is reported, under
  // the name TEXTCONT.
  EXPECT_EQ(anno_write_text_continuation(make_row({}), host_create_text_context(0), out).code(),
            host::kUserError);
  // The piece would land inside a statement already begun, so a failed one must add nothing to it.
  EXPECT_EQ(piece, "");
  EXPECT_EQ(messages(), Messages{id(msg::chart::annotation_value_missing)});
  EXPECT_EQ(message_args(0), (std::vector<std::string>{"TEXTCONT", "1", "LABEL"}));
}

TEST_F(TextWritersTest, TextContinuationWritesOnlyItsPiece) {
  std::string piece;
  TemplateOut out(piece);
  EXPECT_EQ(anno_write_text_continuation(
                make_row({{C::Label, text("more")}, {C::TextWeight, text("BOLD")}, {C::X1, number(3)}}),
                host_create_text_context(0), out)
                .code(),
            0);
  // The leading blank separates the piece from whatever precedes it. X1=3 leaves no trace, and
  // there is no slash or semicolon, because the options and the end of the statement are not the
  // piece's to write.
  EXPECT_EQ(piece, " TEXTATTRS=( WEIGHT=BOLD)  \"more\"");
}

}  // namespace
}  // namespace annotation_test
