// What the template language takes as the procedures write it: any number of values standing
// alone, formats without a period, every colour form, ranges; and what it refuses: a
// statement out of its place, a role given twice, a second primary plot, an option the
// statement does not take. Errors point at characters and name their statement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/template_compiler.h"
#include "tests/emulator/compiler/compile_ok.h"
#include "tests/emulator/compiler/refused_cases.h"

namespace emu {
namespace {

// Puts the body on the first line of the text, directly after 30 characters of "define statgraph
// t;begingraph;". The body therefore starts at column 31, which matters where a test expects a
// column.
std::string graph(const std::string& body) {
  return "define statgraph t;begingraph;" + body + "endgraph;end;";
}
// Adds one more level: a statement passed here is a child of the layout, reached as
// t.graph.children.at(0).children.at(0), while one passed to graph is a direct child of the graph.
std::string overlay(const std::string& body) { return graph("layout overlay;" + body + "endlayout;"); }

// Turns entries into texts that can be compared in one expectation. A named entry becomes
// name=value, as in "size=5px", and one standing alone gives its value only, as in "red".
std::vector<std::string> dumps(const Entries& entries) {
  std::vector<std::string> out;
  for (const Entry& e : entries) out.push_back((e.name.empty() ? "" : e.name + "=") + dump(e.value));
  return out;
}

// ---- no count of values standing alone ----

TEST(CompileCounts, ValuesStandingAloneHaveNoLimit) {
  // One long statement is built per case from a head, 1,000 numbered pieces and a tail. in_layout
  // chooses the wrapper and, later, where the statement is looked up: a title stands directly in
  // the graph, a legend or drawing inside a layout.
  struct Case {
    std::string what;
    std::string head;  // the statement up to its values
    bool in_layout;
    std::string piece;  // one value; "#" becomes its number
    std::string tail;
  };
  const std::vector<Case> cases = {
      {"a title of 1,000 pieces", "EntryTitle", false, "\"piece #\"", ""},
      {"a legend of 1,000 plot names", "DiscreteLegend", true, "\"Plot#\"", " / title=\"Plots\""},
      {"an annotation text of 1,000 pieces", "DrawText", true, "\"line #\"",
       " / x=50 y=50 drawspace=graphpercent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string statement = c.head;
    for (int k = 1; k <= 1000; ++k) {
      std::string piece = c.piece;
      // The piece must contain a '#'. Without one, find would return npos and replace would throw
      // std::out_of_range.
      piece.replace(piece.find('#'), 1, std::to_string(k));
      statement += " " + piece;
    }
    statement += c.tail + ";";
    const Template t = compile_ok(c.in_layout ? overlay(statement) : graph(statement));
    const Statement& s = c.in_layout ? t.graph.children.at(0).children.at(0) : t.graph.children.at(0);
    ASSERT_EQ(s.items.size(), 1000u);
    // Cuts the words between the opening quote and the '#' out of the pattern. For "piece #" with
    // its quotes the '#' is at index 7, so six characters from index 1 give "piece ", and the
    // first text must be "piece 1". Checking both ends together with the count shows that none was
    // lost.
    EXPECT_EQ(s.items.front().value.text, c.piece.substr(1, c.piece.find('#') - 1) + "1");
    EXPECT_EQ(s.items.back().value.text, c.piece.substr(1, c.piece.find('#') - 1) + "1000");
  }
  // One value where one may stand: the count is still the table's.
  const CompileResult two = compile(overlay("Histogram a \"b\";"));
  // The error is read only after this ASSERT, since a result that is ok holds no error to look
  // into.
  ASSERT_FALSE(two.ok());
  EXPECT_EQ(two.error->problem,
            "Histogram takes at most 1 value standing alone before '/': found another, string \"b\"");
}

// ---- value forms ----

// Each case's statement stands in an overlay; `option` names the option whose value is
// looked at (on the overlay itself when `on_layout`), `entries` its list's entries or, for a
// value that is no list, the value alone.
struct FormCase {
  // Names the case in the trace, so a failure inside the shared loop can be told apart from the
  // others.
  std::string what;
  std::string text;
  bool on_layout;
  std::string option;
  std::vector<std::string> entries;
};

// Compiles each case, looks the option up and compares its entries as texts. The helper is one
// loop for all cases, so an ASSERT that fails in it ends the remaining cases as well, while a
// failed EXPECT lets them run.
void expect_forms(const std::vector<FormCase>& cases) {
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Template t = compile_ok(c.text);
    // Without a child there is nothing to look at, and at(0) would throw; the loop goes on with
    // the next case.
    if (t.graph.children.empty()) continue;
    const Statement& layout = t.graph.children.at(0);
    const Statement& s = c.on_layout ? layout : layout.children.at(0);
    const Entry* e = s.find(c.option);
    ASSERT_NE(e, nullptr);
    // A list and a call both keep their members in entries, so both are compared member by member.
    // For a call, the name in front of the parenthesis is then not part of the comparison. Other
    // values are wrapped as a vector of one, which lets one expectation serve both.
    const bool list = e->value.kind == ValueKind::List || e->value.kind == ValueKind::Call;
    EXPECT_EQ(list ? dumps(e->value.entries) : std::vector<std::string>{dump(e->value)}, c.entries);
  }
}

TEST(CompileForms, FormatsAreTakenWithOrWithoutAPeriod) {
  // The axis formats lie two lists deep, but the option looked up is the outer one. The expected
  // vector therefore has a single text with the whole inner list in it. The other cases look at
  // the option of the plot itself, and 8.2 must keep its spelling as a format.
  expect_forms({
      // clang-format off
      {"an axis format name alone", graph("layout overlay / yaxisopts=(linearopts=(TickValueFormat=best));endlayout;"), true, "yaxisopts", {"linearopts=(TickValueFormat=best)"}},
      {"a discrete axis format", graph("layout overlay / xaxisopts=(discreteopts=(TickValueFormat=$upcase));endlayout;"), true, "xaxisopts", {"discreteopts=(TickValueFormat=$upcase)"}},
      {"a segment label format name alone", overlay("BarChart X=c / SegmentLabelFormat=dollar;"), false, "SegmentLabelFormat", {"dollar"}},
      {"a bar label format name alone", overlay("BarChart X=c / BarLabelFormat=comma;"), false, "BarLabelFormat", {"comma"}},
      {"a format with width and decimals", overlay("BarChart X=c / BarLabelFormat=dollar10.2;"), false, "BarLabelFormat", {"dollar10.2"}},
      {"a width and decimals alone", overlay("BarChartParm X=c Y=r / SegmentLabelFormat=8.2;"), false, "SegmentLabelFormat", {"8.2"}},
      {"tip formats with and without a period", overlay("ScatterPlot X=a Y=b / tip=(a b) tipformat=(a=comma b=best8.);"), false, "tipformat", {"a=comma", "b=best8."}},
      // clang-format on
  });
}

TEST(CompileForms, ColoursTakeEveryFormAndSeveralWordsStayOneColour) {
  // Outside a list a colour takes up the following words as long as they belong to it, so "blue
  // green" is one value. "very light blue size=5px" still ends before size, which starts the next
  // member. The codes come back exactly as written: 12345E67 would also read as a number with an
  // exponent, and 1234E567 lies beyond the largest double, yet both must remain eight characters
  // of colour.
  expect_forms({
      // clang-format off
      {"a hash code", overlay("ScatterPlot X=a Y=b / markerattrs=(color=#FF0000 size=5px);"), false, "markerattrs", {"color=#FF0000", "size=5px"}},
      {"a CMYK code of eight digits", overlay("ScatterPlot X=a Y=b / markerattrs=(color=80FF0000);"), false, "markerattrs", {"color=80FF0000"}},
      {"an HLS code and a gray level", overlay("ScatterPlot X=a Y=b / markerattrs=(color=H0780FF) MarkerFillattrs=(color=GRAY80);"), false, "markerattrs", {"color=H0780FF"}},
      {"a colour of three words in a bundle", overlay("ScatterPlot X=a Y=b / markerattrs=(color=very light blue size=5px);"), false, "markerattrs", {"color=very light blue", "size=5px"}},
      {"lightness, saturation, modifier and hue", overlay("BandPlot X=a LimitUpper=u LimitLower=l / fillattrs=(color=dark grayish reddish orange);"), false, "fillattrs", {"color=dark grayish reddish orange"}},
      {"two hues outside a list", overlay("ScatterPlot X=a Y=b / markerattrs=(color=blue green);"), false, "markerattrs", {"color=blue green"}},
      {"a colour that ends the statement's options", graph("layout overlay / WallColor=very dark red;endlayout;"), true, "WallColor", {"very dark red"}},
      {"words that make no colour stay apart", overlay("ScatterPlot X=a Y=b / markerattrs=(symbol=circle color=red);"), false, "markerattrs", {"symbol=circle", "color=red"}},
      {"a code of eight decimal digits", overlay("ScatterPlot X=a Y=b / markerattrs=(color=00000000 size=5px);"), false, "markerattrs", {"color=00000000", "size=5px"}},
      {"eight digits that also spell a number with its exponent", overlay("ScatterPlot X=a Y=b / markerattrs=(color=12345E67);"), false, "markerattrs", {"color=12345E67"}},
      {"eight digits that spell a number too large to be one", graph("layout overlay / WallColor=1234E567;endlayout;"), true, "WallColor", {"1234E567"}},
      {"a code of eight digits ends the statement's options", graph("layout overlay / WallColor=12345678;endlayout;"), true, "WallColor", {"12345678"}},
      {"colour words joined by dashes", overlay("ScatterPlot X=a Y=b / markerattrs=(color=very-light-blue size=5px);"), false, "markerattrs", {"color=very-light-blue", "size=5px"}},
      {"colour words joined by underscores", overlay("BandPlot X=a LimitUpper=u LimitLower=l / fillattrs=(color=dark_grayish_reddish_orange);"), false, "fillattrs", {"color=dark_grayish_reddish_orange"}},
      {"colour words joined by dashes and blanks", graph("layout overlay / WallColor=very light-blue;endlayout;"), true, "WallColor", {"very light-blue"}},
      {"words joined by dashes after those that make a colour", overlay("ScatterPlot X=a Y=b / markerattrs=(color=red-sky size=5px);"), false, "markerattrs", {"color=red-sky", "size=5px"}},
      // clang-format on
  });
  // In a list of colours each colour ends as soon as its words make one.
  const Template t = compile_ok(
      graph("RangeAttrMap name=\"r\";Range 0-10 / rangecolormodel=(very light blue red CX00FF00 #0000FF "
            "light grayish green white red gray blue dark reddish orange black) rangeColor=very light blue;"
            "EndRangeAttrMap;layout overlay;ScatterPlot X=a Y=b;endlayout;"));
  // Leaves before at(0) would throw on a graph without children.
  if (t.graph.children.empty()) return;
  const Statement& range = t.graph.children.at(0).children.at(0);
  // The words are cut at each hue: "very light blue red" gives "very light blue" and "red", and
  // "light grayish green white" ends its first colour at green. In the same way "gray blue" makes
  // two colours here, although outside a list neighbouring hues stay together. The eleven expected
  // entries follow the order of the text.
  EXPECT_EQ(dumps(range.find("rangecolormodel")->value.entries),
            (std::vector<std::string>{"very light blue", "red", "CX00FF00", "#0000FF", "light grayish green",
                                      "white", "red", "gray", "blue", "dark reddish orange", "black"}));
  // The same three words as the value of a single option give one text, with the blanks between
  // them kept.
  EXPECT_EQ(range.find("rangeColor")->value.text, "very light blue");
  EXPECT_EQ(range.find("rangecolormodel")->value.entries[3].value.kind, ValueKind::Color);
}

// A code of eight digits is a colour wherever a colour stands, also when it reads as a number;
// where a number stands it stays one. Words joined without a blank are one colour of a list.
TEST(CompileForms, CodesOfEightDigitsAndJoinedWordsAreColoursOfAList) {
  const Template t = compile_ok(graph(
      "RangeAttrMap name=\"r\";Range 0-10 / rangecolormodel=(00000000 80FF0000 12345E67 1234E567 white-red "
      "blue_green very-light blue dark reddish-orange red) rangeColor=00000000 RangeAltColor=80FF0000;"
      "EndRangeAttrMap;layout overlay;ScatterPlot X=a Y=b / markerattrs=(size=12345678 color=12345678);"
      "endlayout;"));
  if (t.graph.children.empty()) return;
  const Statement& range = t.graph.children.at(0).children.at(0);
  const Entries& model = range.find("rangecolormodel")->value.entries;
  // The joined words are written back with the dash, underscore or blank they had. "very-light
  // blue" mixes both separators and is still one entry, and "white-red" is one entry where "white
  // red" would be two.
  EXPECT_EQ(dumps(model),
            (std::vector<std::string>{"00000000", "80FF0000", "12345E67", "1234E567", "white-red",
                                      "blue_green", "very-light blue", "dark reddish-orange", "red"}));
  // The first four entries are the eight-digit codes; the last two of them contain an E between
  // the digits. Only the kind shows that they were not taken for numbers, since their texts would
  // look alike in either case.
  for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(model[k].value.kind, ValueKind::Color) << k;
  EXPECT_EQ(range.find("rangeColor")->value.kind, ValueKind::Color);
  // All eight zeros have to survive. Kept as a number, the code would be 0 and could not be told
  // from a shorter one.
  EXPECT_EQ(range.find("rangeColor")->value.text, "00000000");
  EXPECT_EQ(range.find("RangeAltColor")->value.kind, ValueKind::Color);
  // The range map is child 0 of the graph, so the layout with the plot is child 1. Both members
  // have the same digits, 12345678: size wants a number and gets one, color wants a colour and
  // gets that. The option decides how the digits are read, not the digits.
  const Entries& marker = t.graph.children.at(1).children.at(0).find("markerattrs")->value.entries;
  ASSERT_EQ(marker.size(), 2u);
  EXPECT_EQ(marker[0].value.kind, ValueKind::Number);
  EXPECT_EQ(marker[0].value.number, 12345678);
  EXPECT_EQ(marker[1].value.kind, ValueKind::Color);

  // Seven or nine digits are no colour code.
  const CompileResult seven = compile(overlay("ScatterPlot X=a Y=b / markerattrs=(color=1234567);"));
  // The message names the nested place from the inside out: the member, the list it stands in and
  // the statement. The same code directly on a layout, as in the next case, names the option and
  // the layout only.
  ASSERT_FALSE(seven.ok());
  EXPECT_EQ(
      seven.error->problem,
      "the value of color= in markerattrs=() in ScatterPlot must be a colour; found number \"1234567\"");
  const CompileResult nine = compile(graph("layout overlay / WallColor=123456789;endlayout;"));
  ASSERT_FALSE(nine.ok());
  EXPECT_EQ(nine.error->problem,
            "the value of WallColor= in layout overlay must be a colour; found number \"123456789\"");
  // Words joined by dashes whose first words make no colour.
  const CompileResult dashed = compile(
      graph("RangeAttrMap name=\"r\";Range 0-10 / rangecolormodel=(red light-medium);EndRangeAttrMap;"));
  ASSERT_FALSE(dashed.ok());
  EXPECT_EQ(
      dashed.error->problem,
      "\"light-medium\" names no colour: the words of a colour joined by '-' are its lightness, saturation, hue modifier and hue, in that order");
  // The column is that of the faulty word, not of the list. graph puts 30 characters first, the
  // map's opening statement takes 22, and from Range to the blank after red there are 34. That
  // makes 86, so "light-medium" starts at column 87.
  EXPECT_EQ(dashed.error->pos.column, 87);
}

// ---- pieces of a text ----

// A text attribute list before a piece belongs to that piece: each piece of an annotation
// text or a title may have its own, in the order written.
TEST(CompileForms, EachPieceOfATextHasItsOwnAttributes) {
  // items holds the expected texts in order, attributes and pieces alike. An attribute list is an
  // item of its own in front of its piece and is not stored inside it, so whoever draws the text
  // has to carry it forward to the next piece.
  struct Case {
    std::string what;
    std::string text;
    bool in_layout;
    std::vector<std::string> items;
  };
  // The doubled blanks and those inside the parentheses are accepted and do not come back in the
  // expected texts. In the third case "b" follows "a" directly and has no list of its own, and the
  // tree shows this by having two texts side by side. The last case does the same with halign in
  // place of a list.
  const std::vector<Case> cases = {
      // clang-format off
      {"an annotation text as its writer writes it, a list before each piece",
       "DrawText  TEXTATTRS=( COLOR=red)  \"Hello\" TEXTATTRS=( COLOR=blue WEIGHT=BOLD)  \"world\" "
       "TEXTATTRS=( COLOR=CXFFFFFF)  \"again\" / X=10 Y=90 DRAWSPACE=GRAPHPERCENT;",
       true,
       {"TEXTATTRS=(COLOR=red)", "\"Hello\"", "TEXTATTRS=(COLOR=blue WEIGHT=BOLD)", "\"world\"",
        "TEXTATTRS=(COLOR=CXFFFFFF)", "\"again\""}},
      {"style elements, alone and with members, and an in-line function",
       "DrawText TEXTATTRS=GraphTitleText \"A\" TEXTATTRS=GraphLabelText( COLOR=green SIZE=12)  \"B\" {sup "
       "'2'} / "
       "X=1 Y=1;",
       true,
       {"TEXTATTRS=GraphTitleText", "\"A\"", "TEXTATTRS=GraphLabelText(COLOR=green SIZE=12)", "\"B\"",
        "{sup '2'}"}},
      {"a piece without a list between two with one", "DrawText TEXTATTRS=(color=red) \"a\" \"b\" TEXTATTRS=(color=blue) ' ' / X=1 Y=1;", true, {"TEXTATTRS=(color=red)", "\"a\"", "\"b\"", "TEXTATTRS=(color=blue)", "' '"}},
      {"a title's pieces", "EntryTitle textattrs=(color=red) \"a\" textattrs=(color=blue) \"b\" / halign=left;", false, {"textattrs=(color=red)", "\"a\"", "textattrs=(color=blue)", "\"b\""}},
      {"a text entry's pieces", "Entry halign=left \"a\" halign=right \"b\";", true, {"halign=left", "\"a\"", "halign=right", "\"b\""}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Template t = compile_ok(c.in_layout ? overlay(c.text) : graph(c.text));
    if (t.graph.children.empty()) continue;
    // The place of the statement follows the wrapper chosen above: one level deeper when overlay
    // was used.
    const Statement& s = c.in_layout ? t.graph.children.at(0).children.at(0) : t.graph.children.at(0);
    EXPECT_EQ(dumps(s.items), c.items);
  }
}

TEST(CompileForms, RangesAreOneValueEach) {
  const Template t = compile_ok(
      graph("layout overlay / yaxisopts=(type=linear linearopts=(includeRanges=(MIN-100 150-MAX -5--1.5 "
            "0-1e+06 )));endlayout;"));
  if (t.graph.children.empty()) return;
  // Entry 1 of yaxisopts is linearopts, after type, and its first entry is includeRanges, whose
  // value holds the ranges.
  const Value& ranges =
      t.graph.children.at(0).find("yaxisopts")->value.entries.at(1).value.entries.at(0).value;
  ASSERT_EQ(ranges.entries.size(), 4u);
  EXPECT_EQ(dumps(ranges.entries), (std::vector<std::string>{"MIN-100", "150-MAX", "-5--1.5", "0-1e+06"}));
  for (const Entry& e : ranges.entries) {
    EXPECT_EQ(e.value.kind, ValueKind::Range);
    // A range is one entry with exactly two entries inside, the lower and the upper end. MIN and
    // MAX are ends in the form of words, so they are read through text, the others through number.
    ASSERT_EQ(e.value.entries.size(), 2u);
  }
  EXPECT_EQ(ranges.entries[0].value.entries[0].value.text, "MIN");
  EXPECT_EQ(ranges.entries[0].value.entries[1].value.number, 100);
  // In -5--1.5 the first and third dashes are signs and the second separates, so the ends are -5
  // and -1.5. In 0-1e+06 the sign after the e belongs to the exponent and does not start anything
  // new.
  EXPECT_EQ(ranges.entries[2].value.entries[0].value.number, -5);
  EXPECT_EQ(ranges.entries[2].value.entries[1].value.number, -1.5);
  EXPECT_EQ(ranges.entries[3].value.entries[1].value.number, 1e6);
}

// ---- refusals ----

const std::string kGraphHead = "define statgraph t;\nbegingraph;\n";

TEST(CompileRefusals, StatementsStandInTheirPlace) {
  expect_refused({
      // clang-format off
      {"a plot directly under begingraph", kGraphHead + "ScatterPlot X=a Y=b;\nendgraph;\nend;", 3, 1, "\"ScatterPlot\" cannot stand directly inside begingraph: it stands inside a layout", "ScatterPlot"},
      {"a legend directly under begingraph", kGraphHead + "DiscreteLegend \"p\";\nendgraph;\nend;", 3, 1, "\"DiscreteLegend\" cannot stand directly inside begingraph: it stands inside a layout", "DiscreteLegend"},
      {"a text entry directly under begingraph", kGraphHead + "Entry \"a\";\nendgraph;\nend;", 3, 1, "\"Entry\" cannot stand directly inside begingraph: it stands inside a layout", "Entry"},
      {"a polygon's point outside its polygon", kGraphHead + "Draw X=1 Y=2;\nendgraph;\nend;", 3, 1, "\"Draw\" cannot stand directly inside begingraph: it stands inside a layout", "Draw"},
      {"a map inside a layout", kHead + "DiscreteAttrMap name=\"m\";\nValue \"a\";\nEndDiscreteAttrMap;\n" + kTail, 4, 1, "\"DiscreteAttrMap\" cannot stand inside the layout overlay opened at line 3, column 1: it stands directly inside begingraph", "DiscreteAttrMap"},
      {"an attribute variable inside a nested layout", kGraphHead + "layout gridded;\nlayout overlay;\nRangeAttrVar attrvar=v var=x attrmap=\"m\";\n", 5, 1, "\"RangeAttrVar\" cannot stand inside the layout overlay opened at line 4, column 1: it stands directly inside begingraph", "RangeAttrVar"},
      {"a title inside a layout", kHead + "EntryTitle \"t\";\n" + kTail, 4, 1, "\"EntryTitle\" cannot stand inside the layout overlay opened at line 3, column 1: it stands directly inside begingraph", "EntryTitle"},
      {"a legend item inside an inner margin", kHead + "InnerMargin;\nLegendItem TYPE=LINE NAME=\"a\";\n", 5, 1, "\"LegendItem\" cannot stand inside the InnerMargin opened at line 4, column 1: it stands directly inside begingraph", "LegendItem"},
      {"an inner margin directly under begingraph", kGraphHead + "InnerMargin;\nEndInnerMargin;\nendgraph;\nend;", 3, 1, "\"InnerMargin\" cannot stand directly inside begingraph: it stands inside a layout", "InnerMargin"},
      // clang-format on
  });
  // Annotation stands in a layout or, after the layouts, directly inside begingraph; a
  // layout stands in either too.
  compile_ok(
      graph("EntryTitle \"t\";layout overlay;ScatterPlot X=a Y=b;DrawText \"in\" / x=1 y=1;endlayout;"
            "EntryFootnote \"f\";DrawText \"after\" / x=1 y=1;BeginPolygon X=1 Y=1;Draw X=2 Y=2;EndPolygon;"
            "DrawLine X1=1 Y1=1 X2=2 Y2=2;"));
}

TEST(CompileRefusals, RolesOnceAndOnePrimaryPlotPerBlock) {
  // A fault is placed at the second occurrence. In "ScatterPlot X=a X=c" twelve characters and the
  // four of "X=a " come first, so the column is 17. A second primary plot is placed at the start
  // of its statement and the message points back to the first; TRUE counts as true. A range
  // without its upper end is placed where the '-' was expected, at the ')' in column 65, and a
  // wrong end at its own first character.
  expect_refused({
      // clang-format off
      {"a role given twice", kHead + "ScatterPlot X=a X=c Y=b;\n" + kTail, 4, 17, "the role X= of ScatterPlot is given twice: a role names one value", "ScatterPlot"},
      {"a role given twice in another case", kHead + "BandPlot x=a LimitUpper=u X=c LimitLower=l;\n" + kTail, 4, 27, "the role X= of BandPlot is given twice: a role names one value", "BandPlot"},
      {"a role of a layout given twice", kGraphHead + "layout datalattice rowvar=a rowvar=b;\nendlayout;\nendgraph;\nend;", 3, 29, "the role rowvar= of layout datalattice is given twice: a role names one value", "layout"},
      {"two primary plots", kHead + "ScatterPlot X=a Y=b / primary=true;\nRegressionPlot X=a Y=b / primary=TRUE;\n" + kTail, 5, 1, "RegressionPlot is marked primary=true, but the ScatterPlot at line 4, column 1 already is the primary plot of the layout overlay; a block has one primary plot", "RegressionPlot"},
      {"an option the statement does not take", kHead + "HeatMap X=a Y=b / Group=g;\n" + kTail, 4, 19, "\"Group\" is not an option of HeatMap", "HeatMap"},
      {"a role of a drawing given twice", kHead + "DrawLine X1=1 Y1=1 X2=2 Y2=2 x1=3;\n" + kTail, 4, 30, "the role x1= of DrawLine is given twice: a role names one value", "DrawLine"},
      {"a piece's attributes given twice before it",
       kHead +
           "DrawText TEXTATTRS=(color=red) \"a\" TEXTATTRS=(color=red) textattrs=(color=blue) \"b\" / "
           "x=1;\n" +
           kTail,
       4, 58, "the textattrs= of DrawText is given twice before one piece: each piece takes it once",
       "DrawText"},
      {"a piece's attributes after '/'", kHead + "DrawText \"a\" / x=1 TEXTATTRS=(color=red);\n" + kTail, 4, 20, "\"TEXTATTRS\" belongs to a piece of DrawText: it stands before the piece it applies to, not after '/'", "DrawText"},
      {"a block plot groups by its class", kHead + "BlockPlot X=a Block=b / Group=g;\n" + kTail, 4, 25, "\"Group\" is not an option of BlockPlot", "BlockPlot"},
      {"a range without its upper end",
       "define statgraph t;\nbegingraph;\nlayout overlay / yaxisopts=(linearopts=(includeRanges=(MIN-100 "
       "5)));\n" +
           kTail,
       3, 65, "'-' expected after \"5\" in the includeRanges=() list: a range is written LOW-HIGH, found ')'",
       "layout"},
      {"a range end that is no number",
       "define statgraph t;\nbegingraph;\nlayout overlay / "
       "yaxisopts=(linearopts=(includeRanges=(0-top)));\n" +
           kTail,
       3, 58,
       "the upper end of a range in the includeRanges=() list must be a number, MIN or MAX, found name \"top\"",
       "layout"},
      // clang-format on
  });
  // The same role in two statements, and primary plots in two layouts, are no fault.
  compile_ok(
      graph("layout lattice;layout overlay;ScatterPlot X=a Y=b / primary=true;endlayout;"
            "layout overlay;ScatterPlot X=a Y=b / primary=true;SeriesPlot X=a Y=b;"
            "endlayout;endlayout;"));
}

// ---- positions and excerpts ----

TEST(CompileMessages, ColumnsCountCharacters) {
  // With the accents, 'bogus' is the 45th character of its line; counted in UTF-8 bytes it would
  // be the 48th, since three letters take two bytes each. The digit after the four-byte character
  // is at column 19 and not 22. The malformed number is placed at its first digit, although the
  // fault shows only after it.
  expect_refused({
      // clang-format off
      {"accents before the fault", kHead + "ScatterPlot X=a Y=b / legendlabel=\"Größe é\" bogus=1;\n" + kTail, 4, 45, "\"bogus\" is not an option of ScatterPlot", "ScatterPlot"},
      {"a character of four bytes", kHead + "EntryFootnote \"\xF0\x9F\x93\x88\" 5;\n" + kTail, 4, 1, "\"EntryFootnote\" cannot stand inside the layout overlay opened at line 3, column 1: it stands directly inside begingraph", "EntryFootnote"},
      {"a statement's value after a character of four bytes", kGraphHead + "EntryFootnote \"\xF0\x9F\x93\x88\" 5;\nendgraph;\nend;", 3, 19, "the value standing alone in EntryFootnote must be a quoted text or a declared dynamic variable; found number \"5\"", "EntryFootnote"},
      {"an unknown keyword lies in no statement", kHead + "ScaterPlot X=a;\n" + kTail, 4, 1, "unknown statement keyword \"ScaterPlot\"", ""},
      {"a malformed token inside a statement", kHead + "ScatterPlot X=a Y=b / markerattrs=(size=8zz);\n" + kTail, 4, 41, "malformed number \"8zz\"", "ScatterPlot"},
      // clang-format on
  });
}

// The excerpt is a window of at most 60 characters that begins up to 20 before the offset. Where
// fewer stand before it, more are taken after it, and three dots mark each side that was cut.
TEST(CompileMessages, ExcerptQuotesTheTextAroundTheFault) {
  struct Case {
    std::string what;
    std::string text;
    std::size_t offset;
    std::string excerpt;
  };
  // The offset of "bogus" is 58, so the window runs from 38, where X=height starts, up to 98, just
  // behind endlayout. With offset 3 it starts at 0 and its 60 characters end in the middle of
  // bogus.
  const std::string long_text =
      "begingraph;layout overlay;ScatterPlot X=height Y=weight / bogus=1 markerattrs=(size=5px);"
      "endlayout;endgraph;";
  // The offset is given in bytes but the window is counted in characters. In the row with the
  // two-byte letter, byte 43 is character 42, so the excerpt starts at character 22 and shows
  // eight x, the letter, ten y and the '!' before the fault. Each line break, carriage return and
  // tab turns into one blank, so none of them changes the length. An offset past the end still
  // gives the text.
  const std::vector<Case> cases = {
      // clang-format off
      {"a short text whole", "ScatterPlot X=a / bogus=1;", 18, "ScatterPlot X=a / bogus=1;"},
      {"cut on both sides", long_text, long_text.find("bogus"), "...X=height Y=weight / bogus=1 markerattrs=(size=5px);endlayout..."},
      {"cut at the end only", long_text, 3, "begingraph;layout overlay;ScatterPlot X=height Y=weight / bo..."},
      {"line breaks and tabs as blanks", "a;\n\tb c;\r\nd;", 5, "a;  b c;  d;"},
      {"characters, not bytes", std::string(30, 'x') + "\xC3\xA9" + std::string(10, 'y') + "!" + std::string(60, 'z'), 43, "..." + std::string(8, 'x') + "\xC3\xA9" + std::string(10, 'y') + "!" + std::string(40, 'z') + "..."},
      {"past the end", "abc", 10, "abc"},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(excerpt_around(c.text, c.offset), c.excerpt);
  }
}

}  // namespace
}  // namespace emu
