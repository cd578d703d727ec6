// INSET statements written over a run record: the two layout blocks, plain texts and label
// and value pairs, the column gutter under a title, and the Unicode font switch.
#include "template/components/inset.h"
#include "chart/component_writers.h"
#include "tests/chart/components/component_fixture.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace chart_test {
namespace {

using Messages = std::vector<std::string>;

// Expected when no POSITION is given; with one, halign and valign stand in its place. The leading
// space lets it follow Border= directly.
const std::string kAutoAlign = " autoAlign=(TopLeft TopRight BottomRight BottomLeft Bottom Top Right Left)";
// Appended straight to a style element's name, as in GraphValueText(family=...), with no space
// between.
const std::string kUnicode = "(family=GraphUnicodeText:FontFamily)";

// An inset is the only statement of each program here, so it is always body statement 0. The
// writer has the signature that write expects and needs no lambda.
class InsetTest : public ComponentTest {
 protected:
  std::string inset(int n) { return write(n, chart_write_inset); }
};

TEST_F(InsetTest, WholeInsets) {
  struct Case {
    std::string statement;
    std::string expected;
    Messages messages = {};
  };
  // Plain texts go into an inner grid without columns, pairs into one with two. The gutter is 5
  // without a title; with one it depends on the lengths: a title of 20 characters over the longest
  // label and value of 4 each gives 50. A text family given by the user stays in place of the
  // Unicode font, though the message is still issued.
  const Case cases[] = {
      // clang-format off
      {"inset 'First' 'Second';",
       "Layout Gridded / Border=false" + kAutoAlign +
           ";Layout Gridded;Entry halign=left \"First\" / textattrs=GraphValueText;"
           "Entry halign=left \"Second\" / textattrs=GraphValueText;endlayout;endlayout;"},
      {"inset ('Mean'='12.5' 'N'='40') / title='Summary of the sales' border position=topright;", "Layout Gridded / Border=true halign=right valign=top; Entry \"Summary of the sales\" / textattrs=GraphLabelText;Layout Gridded / columns=2 columngutter=50;Entry halign=left \"Mean\" / textattrs=GraphValueText;Entry halign=right \"12.5\" / textattrs=GraphValueText;Entry halign=left \"N\" / textattrs=GraphValueText;Entry halign=right \"40\" / textattrs=GraphValueText;endlayout;endlayout;"},
      // A background makes the inset opaque; aligned entries lose the pad on their inner side.
      {"inset ('a'='b') / backcolor=red labelalign=right valuealign=left textattrs=(size=10pt color=blue) position=right noborder;", "Layout Gridded / Border=false BackgroundColor=CXFF0000 Opaque=true halign=right;Layout Gridded / columns=2 columngutter=5;Entry halign=right \"a\" / textattrs=( Color=CX0000FF Size=10pt) pad=(right=0);Entry halign=left \"b\" / textattrs=( Color=CX0000FF Size=10pt) pad=(left=0);endlayout;endlayout;"},
      // An empty value writes no entry; the pair slots hold no size unit.
      {"inset ('Label'='' 'c'='d') / textattrs=GraphDataText(size=10) opaque valuealign=center;",
       "Layout Gridded / Border=false Opaque=true" + kAutoAlign +
           ";Layout Gridded / columns=2 columngutter=5;"
           "Entry halign=left \"Label\" / textattrs=GraphDataText( Size=10);"
           "Entry halign=left \"c\" / textattrs=GraphDataText( Size=10);"
           "Entry halign=center \"d\" / textattrs=GraphDataText( Size=10);endlayout;endlayout;"},
      {"inset 'x' / title='T' titleattrs=(color=red weight=bold) textattrs=GraphDataText valuealign=right;",
       "Layout Gridded / Border=false" + kAutoAlign +
           "; Entry \"T\" / textattrs=GraphLabelText( Color=CXFF0000 Weight=bold);Layout Gridded;"
           "Entry halign=right \"x\" / textattrs=GraphDataText;endlayout;endlayout;"},
      // One text that needs the Unicode font sets every text of the inset in it.
      {"inset 'plain' \"e(*ESC*){unicode '0301'x}\" / title=\"T(*ESC*){unicode '0301'x}\";",
       "Layout Gridded / Border=false" + kAutoAlign +
           "; Entry \"T\" {unicode '0301'x} / textattrs=GraphLabelText" + kUnicode +
           ";Layout Gridded;Entry halign=left \"plain\" / textattrs=GraphValueText" + kUnicode +
           ";Entry halign=left \"e\" {unicode '0301'x} / textattrs=GraphValueText" + kUnicode +
           ";endlayout;endlayout;",
       {id(msg::chart::inset_needs_unicode)}},
      {"inset ('a'=\"e(*ESC*){unicode '0301'x}\") / textattrs=(family='Arial');",
       "Layout Gridded / Border=false" + kAutoAlign +
           ";Layout Gridded / columns=2 columngutter=5;"
           "Entry halign=left \"a\" / textattrs=( Family=\"Arial\");"
           "Entry halign=right \"e\" {unicode '0301'x} / textattrs=( Family=\"Arial\");endlayout;endlayout;",
       {id(msg::chart::inset_needs_unicode)}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    prepare(c.statement);
    EXPECT_EQ(inset(0), c.expected);
    // The Unicode message is a note only: the cases that expect it must succeed like the rest.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(messages(), c.messages);
  }
}

// Calls the computation directly with lengths in characters: the title, the longest label and the
// longest value.
TEST_F(InsetTest, ColumnGutterUnderALongTitle) {
  struct Case {
    int64_t title, label, value;
    int32_t gutter;
  };
  // The gutter widens the pairs only where the title is longer than label and value together. 10
  // over 6 and 4 leaves nothing and gives 0, and a title of 9 also gives 0 instead of a negative
  // width; 10 over 6 and 1 leaves three characters and gives 6.
  const Case cases[] = {{30, 6, 4, 93}, {12, 3, 1, 37}, {10, 6, 4, 0},
                        {9, 6, 4, 0},   {10, 6, 1, 6},  {1, 0, 0, 7}};
  for (const Case& c : cases)
    EXPECT_EQ(tpl_inset_column_gutter(c.title, c.label, c.value), c.gutter)
        << c.title << " over " << c.label << " and " << c.value;
}

TEST_F(InsetTest, TheLongestLabelCountsWhateverThePairOrder) {
  // The longest label, of 6 characters, stands in the middle pair. With the title of 10 and values
  // of 1 this is the row {10, 6, 1, 6} of the table above; taking the first or last pair's label
  // would give another gutter.
  prepare("inset ('ab'='1' 'abcdef'='2' 'abcd'='3') / title='0123456789';");
  EXPECT_NE(inset(0).find("columns=2 columngutter=6;"), std::string::npos);
  // Characters, not bytes: a two-byte letter counts once.
  prepare("inset ('\xC3\xA9\xC3\xA9'='1') / title='0123';");
  // Title 4, label 2 and value 1 leave one character, hence a gutter of 1. Counted in bytes the
  // label would be 4, longer with its value than the title, and the gutter would fall to 0.
  EXPECT_NE(inset(0).find("columns=2 columngutter=1;"), std::string::npos);
}

TEST_F(InsetTest, AnUnreadableBackgroundColourIsReported) {
  prepare("inset 'a' / backcolor=nosuchcolour;");
  // A bad colour does not cost the user the inset: the step goes on with result 0 and the entry is
  // written.
  const std::string text = inset(0);
  EXPECT_EQ(result, 0);
  EXPECT_NE(text.find("Entry halign=left \"a\""), std::string::npos) << text;
  // Only the presence of a message is checked, not which one it is.
  EXPECT_FALSE(messages().empty());
}

}  // namespace
}  // namespace chart_test
