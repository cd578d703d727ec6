/*
 * Tests the writers that turn one title or footnote line into an EntryTitle or EntryFootnote
 * statement of template text. LineBuilder collects coded items and their joined text in call
 * order, then hands both to tpl_write_title_line, and the tests compare the exact string that
 * comes out. Item order matters: attributes set before the first text end up in the options after
 * the slash, while those set between two texts go in front of the later one. Segments with by
 * values go into a host map as dynamic variables when a map is passed. The plain writer takes a
 * bare string instead of items and is tested apart.
 */
#include <cstring>
#include <deque>
#include <string>

#include "template/template_status.h"
#include "template/text/template_out.h"
#include "template/text/text_escape.h"
#include "template/text/titles.h"
#include "tests/template/text/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace {

using namespace std::string_literals;

// The items of one title line, as the host's title store holds them.
class LineBuilder {
 public:
  // Texts share one buffer with a blank between them, and the item holds the zero-based offset and
  // the length of its own part. T("Group #byval1").T("and") gives offset 0, length 13, then offset
  // 14, length 3. The offset must be taken after the blank is added and before the text is.
  LineBuilder& T(const std::string& text) {
    if (!text_.empty()) text_ += ' ';
    TitleItem& item = add('T');
    item.value = static_cast<int64_t>(text_.size());
    item.length = static_cast<int64_t>(text.size());
    text_ += text;
    return *this;
  }
  // The item keeps a bare pointer into the stored font name, so the string must stay where it is
  // while later items are added. Appending to a deque leaves its elements in place; a vector could
  // move them and leave the pointer dangling.
  LineBuilder& F(const std::string& font) {
    fonts_.push_back(font);
    TitleItem& item = add('F');
    item.value = static_cast<int64_t>(font.size());
    item.block = fonts_.back().data();
    return *this;
  }
  LineBuilder& C(const std::string& color) { return colored('C', color); }
  LineBuilder& O(const std::string& color) { return colored('O', color); }
  LineBuilder& H(double v) { return measured('H', v); }
  LineBuilder& S(double v) { return measured('S', v); }
  LineBuilder& W(double v) { return measured('W', v); }
  // A unit belongs to the measure given just before it: H(2).I('C') becomes size=2cm and
  // W(4).I('P') becomes pad=4pct.
  LineBuilder& I(char unit) {
    add('I').letter = unit;
    return *this;
  }
  LineBuilder& J(char justify) {
    add('J').letter = justify;
    return *this;
  }
  LineBuilder& E() {
    add('E');
    return *this;
  }
  LineBuilder& P() {
    add('P');
    return *this;
  }
  LineBuilder& B(int thickness) {
    add('B').value = thickness;
    return *this;
  }

  // The items are passed with their length in bytes, not their count. Without a map, a text with a
  // by value stays a literal.
  host::Status write(TemplateOut& out, char kind, int32_t line, host::Map* dynamic_values = nullptr) const {
    return tpl_write_title_line(out, kind, line, static_cast<int32_t>(text_.size()), text_.data(),
                                static_cast<int32_t>(items_.size() * sizeof(TitleItem)), items_.data(),
                                dynamic_values);
  }
  // Expects success, so a test of a failing line has to call write() itself.
  std::string written(char kind, int32_t line) const {
    std::string text;
    TemplateOut out(text);
    EXPECT_TRUE(write(out, kind, line).ok());
    return text;
  }

 private:
  // The reference is good only until the next item is added, since the vector may then reallocate;
  // callers fill the item at once.
  TitleItem& add(char code) {
    items_.push_back(TitleItem{});
    items_.back().code = code;
    return items_.back();
  }
  // The color field has a fixed width, padded with blanks and without a terminating null; a longer
  // name is cut to the field.
  LineBuilder& colored(char code, const std::string& color) {
    TitleItem& item = add(code);
    std::memset(item.color, ' ', sizeof item.color);
    std::memcpy(item.color, color.data(), std::min(color.size(), sizeof item.color));
    return *this;
  }
  LineBuilder& measured(char code, double v) {
    add(code).number = v;
    return *this;
  }
  std::string text_;
  std::vector<TitleItem> items_;
  std::deque<std::string> fonts_;
};

TEST_F(TemplateTextTest, TitleLineWithoutAttributes) {
  // A first line carries no size. The second title line takes its size from GraphLabelText, but
  // the second footnote line does not.
  EXPECT_EQ(LineBuilder().T("Sales").written('T', 1), "EntryTitle \"Sales\" /;");
  EXPECT_EQ(LineBuilder().T("Sales").written('T', 2),
            "EntryTitle \"Sales\" / textattrs=(size=GraphLabelText:fontsize);");
  EXPECT_EQ(LineBuilder().T("Sales").written('F', 2), "EntryFootnote \"Sales\" /;");
}

TEST_F(TemplateTextTest, TitleLineWithoutTextWritesNothing) {
  // Attributes alone produce no statement at all, not even the keyword, and this still counts as
  // success.
  EXPECT_EQ(LineBuilder().H(2).I('T').J('C').E().written('T', 1), "");
}

TEST_F(TemplateTextTest, TitleFontsAndFlags) {
  // Bold given before the font is cleared by it; a font without "/" is normal, in the segment.
  EXPECT_EQ(LineBuilder().E().F("Arial").T("x").written('T', 1),
            "EntryTitle \"x\" / textattrs=( family=\"Arial\");");
  EXPECT_EQ(LineBuilder().T("a").F("Arial/B").T("b").written('T', 1),
            "EntryTitle \"a\" textattrs=( family=\"Arial\" weight=bold) \"b\" /;");
  // The flags after the slash work in either case of letter, and italic is written last although
  // "i" comes before "N" here.
  EXPECT_EQ(
      LineBuilder().T("a").F("Times/i/N").T("b").written('T', 1),
      "EntryTitle \"a\" textattrs=( family=\"Times\" weight=normal style=normal style=italic) \"b\" /;");
  // The family name ends at the "%". Italic given after the font survives, unlike the bold given
  // before the font in the first case.
  EXPECT_EQ(
      LineBuilder().T("a").F("Courier%x").P().T("b").written('F', 1),
      "EntryFootnote \"a\" textattrs=( family=\"Courier\" weight=normal style=normal style=italic) \"b\" /;");
  EXPECT_EQ(LineBuilder().T("a").F("Ar\"i&l/B").T("b").written('T', 1),
            "EntryTitle \"a\" textattrs=( family=\"Ar"s + kQuoteEscape + "i" + kAmpersandEscape +
                "l\" weight=bold) \"b\" /;");
}

TEST_F(TemplateTextTest, TitleLineOptions) {
  // Output order is fixed by the writer, not by the items: halign goes before the text, color and
  // size after it.
  EXPECT_EQ(LineBuilder().J('L').C("CXFF0000").H(2).I('C').T("t").written('T', 1),
            "EntryTitle halign=left \"t\" / textattrs=( color=CXFF0000 size=2cm);");
  EXPECT_EQ(LineBuilder().C("CX0000FF").T("t").written('T', 3),
            "EntryTitle \"t\" / textattrs=( color=CX0000FF size=GraphLabelText:fontsize);");
  // The thickness is written for 3 but not for a border of 1 below, and centering adds
  // halignCenter=Graph to the options.
  EXPECT_EQ(LineBuilder().O("CX00FF00").B(3).W(4).I('P').J('C').T("x").written('T', 1),
            "EntryTitle halign=center \"x\" / backgroundcolor=CX00FF00 opaque=true border=true "
            "borderattrs=(thickness=3) pad=4pct halignCenter=Graph;");
  // A border of 1 without a pad gives the default pad; the outer space is then not written.
  EXPECT_EQ(LineBuilder().B(1).S(2).T("x").written('T', 1), "EntryTitle \"x\" / border=true pad=1pct;");
  // The outer space lies on the side away from the graph: above a title, below a footnote. Unit D
  // drops it.
  EXPECT_EQ(LineBuilder().S(3).I('T').T("x").written('T', 1), "EntryTitle \"x\" / pad=(top=3pt);");
  EXPECT_EQ(LineBuilder().S(3).I('T').T("x").written('F', 1), "EntryFootnote \"x\" / pad=(bottom=3pt);");
  EXPECT_EQ(LineBuilder().S(3).I('D').T("x").written('F', 1), "EntryFootnote \"x\" /;");
  // In unit L a pad counts 2.7pct per unit, so 2 gives 5.4pct.
  EXPECT_EQ(LineBuilder().B(2).W(2).I('L').T("x").written('T', 1),
            "EntryTitle \"x\" / border=true borderattrs=(thickness=2) pad=5.4pct;");
  // Unit D suppresses the pad altogether, including the 1pct that a border of 1 gets by default.
  EXPECT_EQ(LineBuilder().B(1).W(1).I('D').T("x").written('T', 1), "EntryTitle \"x\" / border=true;");
  EXPECT_TRUE(message_ids().empty());
}

TEST_F(TemplateTextTest, TitleSizeUnits) {
  // A size of 1.5 is scaled for some units: A counts 12pt each (18pt), L and blank 9pt each
  // (13.5pt). D drops the size, and an unknown unit leaves the bare number.
  const std::pair<char, std::string> cases[] = {
      {'A', "size=18pt"},   {'C', "size=1.5cm"}, {'I', "size=1.5in"},
      {'P', "size=1.5pct"}, {'T', "size=1.5pt"}, {'L', "size=13.5pt"},
      {' ', "size=13.5pt"}, {'D', ""},           {'Z', "size=1.5"},
  };
  for (const auto& [unit, size] : cases) {
    // With the size dropped the parentheses are still written, empty.
    const std::string expected =
        "EntryTitle \"a\" textattrs=(" + (size.empty() ? "" : " " + size) + ") \"b\" /;";
    EXPECT_EQ(LineBuilder().T("a").H(1.5).I(unit).T("b").written('T', 1), expected) << unit;
  }
  // Numbers are not cut to a field: 1.2345e-05 needs more than 8 characters.
  EXPECT_EQ(LineBuilder().T("a").H(0.000012345).I('T').T("b").written('T', 1),
            "EntryTitle \"a\" textattrs=( size=1.2345e-05pt) \"b\" /;");
  // A size without a unit item is written without unit.
  EXPECT_EQ(LineBuilder().T("a").H(1.5).T("b").written('T', 1),
            "EntryTitle \"a\" textattrs=( size=1.5) \"b\" /;");
}

TEST_F(TemplateTextTest, TitleUnknownColorIsGrayWithAMessage) {
  EXPECT_EQ(LineBuilder().T("a").C("NOSUCH").T("b").written('T', 1),
            "EntryTitle \"a\" textattrs=( color=CX808080) \"b\" /;");
  // An assertion that ends the test on failure, because the next line reads the first message.
  ASSERT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::color_not_recognized)});
  EXPECT_EQ(host_.messages()[0].args, std::vector<std::string>{"NOSUCH"});
}

TEST_F(TemplateTextTest, TitleSegmentTextsAreEscaped) {
  EXPECT_EQ(LineBuilder().T("50% & \"more\"").written('T', 1), "EntryTitle \"50"s + kPercentEscape + " " +
                                                                   kAmpersandEscape + " " + kQuoteEscape +
                                                                   "more" + kQuoteEscape + "\" /;");
}

// Uses EXPECT because the fatal ASSERT macros need a function returning void. A missing name is
// reported as a failure and gives an empty string, without reading the value.
std::string dynamic_value(host::Map& map, const std::string& name) {
  host::Value value;
  bool found = false;
  EXPECT_TRUE(map.get(host::Value::atom(host::make_atom(name)), value, found).ok());
  EXPECT_TRUE(found) << name;
  return found ? std::string(tpl_atom_text(value.as_atom())) : std::string();
}

TEST_F(TemplateTextTest, TitleSegmentsWithByValuesBecomeDynamicVariables) {
  host::Map map;
  ASSERT_TRUE(host::Map::create(map).ok());
  std::string text;
  TemplateOut out(text);
  // The number after the underscore counts the by-value segments only: "and" stays a literal and
  // takes none, so the third text is TITLE3_2. The stored value is escaped like a literal, which
  // shows in its percent sign.
  ASSERT_TRUE(LineBuilder().T("Group #byval1").T("and").T("50% #byval2").write(out, 'T', 3, &map).ok());
  EXPECT_EQ(text, "EntryTitle TITLE3_1 \"and\" TITLE3_2 / textattrs=(size=GraphLabelText:fontsize);");
  EXPECT_EQ(dynamic_value(map, "TITLE3_1"), "Group #byval1");
  EXPECT_EQ(dynamic_value(map, "TITLE3_2"), "50"s + kPercentEscape + " #byval2");

  text.clear();
  ASSERT_TRUE(LineBuilder().T("#byval1").write(out, 'F', 1, &map).ok());
  EXPECT_EQ(text, "EntryFootnote FOOTNOTE1_1 /;");
  int32_t count = 0;
  ASSERT_TRUE(map.count(count).ok());
  // The two title variables are still in the map beside FOOTNOTE1_1.
  EXPECT_EQ(count, 3);

  // Without a map the same segment is a literal.
  EXPECT_EQ(LineBuilder().T("Group #byval1").written('T', 1), "EntryTitle \"Group #byval1\" /;");
}

TEST_F(TemplateTextTest, PlainTitleLinesOfTheDriver) {
  struct Case {
    char kind;
    int32_t line;
    std::string text;
    std::string expected;
  };
  // A plain line without options ends right after the text, with no slash before the semicolon.
  const Case cases[] = {
      {'T', 1, "Sales & more", "EntryTitle \"Sales "s + kAmpersandEscape + " more\";"},
      {'T', 2, "Second", "EntryTitle \"Second\" / textattrs=(size=GraphLabelText:fontsize);"},
      {'F', 2, "Foot \"note\"", "EntryFootnote \"Foot "s + kQuoteEscape + "note" + kQuoteEscape + "\";"},
  };
  for (const Case& c : cases) {
    std::string text;
    TemplateOut out(text);
    ASSERT_TRUE(tpl_write_plain_title_line(out, c.kind, c.line, c.text, nullptr).ok());
    EXPECT_EQ(text, c.expected);
  }

  host::Map map;
  ASSERT_TRUE(host::Map::create(map).ok());
  std::string text;
  TemplateOut out(text);
  // The whole line becomes one variable, named by kind and line without a segment number, and its
  // value keeps the "&" as given. The next call appends to the same text and stays a literal
  // although a map is passed.
  ASSERT_TRUE(tpl_write_plain_title_line(out, 'T', 2, "By #byval1 & co", &map).ok());
  ASSERT_TRUE(tpl_write_plain_title_line(out, 'F', 1, "no by value", &map).ok());
  EXPECT_EQ(text,
            "EntryTitle TITLE2 / textattrs=(size=GraphLabelText:fontsize);EntryFootnote \"no by value\";");
  EXPECT_EQ(dynamic_value(map, "TITLE2"), "By #byval1 & co");
}

TEST_F(TemplateTextTest, TitleSegmentWithoutMemoryStopsTheLine) {
  std::string text;
  TemplateOut out(text);
  fail_next_call();
  EXPECT_EQ(LineBuilder().T("a").write(out, 'T', 1).code(), kStatusOutOfMemory);
  // The keyword is already written when the segment fails and is not taken back, so a caller that
  // gets an error may hold part of a statement.
  EXPECT_EQ(text, "EntryTitle");
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(emu::own_message::out_of_memory)});
}

}  // namespace
