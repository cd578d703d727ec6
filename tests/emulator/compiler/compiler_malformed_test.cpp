// Templates the compiler refuses: each error names the line, the column and what is wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/template_compiler.h"
#include "tests/emulator/compiler/refused_cases.h"

namespace emu {
namespace {

// The lines that open and close a template for what stands directly inside begingraph (titles, attribute
// maps).
const std::string kGraphHead = "define statgraph t;\nbegingraph;\n\n";
const std::string kGraphTail = "\nendgraph;\nend;\n";

// A case holds a description, the template text, the expected line and column, both counted from
// 1, and the expected problem text. The position depends on the fault: an empty value is reported
// at its = sign, a name that is not plain at its first character, a layout still open at the end
// of the text at the statement that opened it, and a mismatched closing keyword at that keyword.
// In "ScatterPlot X= / size=1;" the = is the fourteenth character, hence column 14.
TEST(CompileMalformed, IsRejectedWithPositionAndProblem) {
  // Several texts hold more than one fault, so they also fix which one is reported. "ScatterPlot
  // X=a / primary;" lacks the role Y= as well, yet the bare word is expected, so a missing role
  // must not hide it. Some map cases, such as the Value inside RangeAttrMap, close nothing,
  // because the misplaced statement must be refused before the end of the text matters. Adding or
  // removing a line ahead of the fault in a case moves its expected line number too.
  const std::vector<RefusedCase> cases = {
      // clang-format off
      {"empty text", "  \n", 2, 1, "empty template: define statgraph expected"},
      {"no define", "begingraph;", 1, 1, "the template must begin with define statgraph, found name \"begingraph\""},
      {"define without statgraph", "define graph t;", 1, 8, "define statgraph expected, found name \"graph\""},
      {"no begingraph", "define statgraph t;\nend;", 2, 1, "the template defines no graph: begingraph expected before end;"},
      {"no end", "define statgraph t;\nbegingraph;\nendgraph;\n", 1, 1, "define statgraph opened here is not closed: end; expected before the end of the text"},
      {"second define", "define statgraph t;\ndefine statgraph u;", 2, 1, "define statgraph may stand only once, at the start"},
      {"second begingraph", "define statgraph t;\nbegingraph;\nendgraph;\nbegingraph;", 4, 1, "begingraph may stand only once"},
      {"value inside a range map", kGraphHead + "RangeAttrMap name=\"r\";\nValue \"a\";\n", 5, 1, "\"Value\" cannot stand inside RangeAttrMap; EndRangeAttrMap; expected"},
      {"text after end", kHead + kTail + "ScatterPlot X=a;", 7, 1, "text after end;"},
      {"missing endlayout", kHead + "ScatterPlot X=a Y=b;\nendgraph;\nend;", 5, 1, "endgraph; found while the layout overlay opened at line 3, column 1 is still open (endlayout; expected)"},
      {"layout open at end of text", kHead + "ScatterPlot X=a Y=b;\n", 3, 1, "the layout overlay opened here is not closed: endlayout; expected before the end of the text"},
      {"extra endlayout", kHead + "endlayout;\nendlayout;\nendgraph;\nend;", 5, 1, "endlayout; closes no open block"},
      {"end inside a graph", kHead + "endlayout;\nend;", 5, 1, "end; found while the begingraph opened at line 2, column 1 is still open (endgraph; expected)"},
      {"wrong block end", kHead + "InnerMargin / align=top;\nendlayout;\n" + kTail, 5, 1, "endlayout; does not close the InnerMargin opened at line 4, column 1 (EndInnerMargin; expected)"},
      {"unbalanced quote", kHead + "EntryTitle \"abc;\n" + kTail, 4, 12, "unterminated string: no closing \""},
      {"unbalanced single quote", kHead + "ScatterPlot X='a b;\n" + kTail, 4, 15, "unterminated string: no closing '"},
      // A text that does not split into tokens is refused as such, even where a statement
      // before the malformed token is at fault too.
      {"malformed token after a faulty statement", kHead + "ScaterPlot X=a;\nEntryTitle \"abc;\n" + kTail, 5, 12, "unterminated string: no closing \""},
      {"malformed token later in the faulty list", kHead + "ScatterPlot X=a / markerattrs=(colour=red size=8zz);\n" + kTail, 4, 48, "malformed number \"8zz\""},
      {"no terminator at end", kHead + "ScatterPlot X=a Y=b", 4, 1, "statement \"ScatterPlot\" is not terminated by ';'"},
      {"no terminator in options", kHead + "ScatterPlot X=a Y=b / primary=true", 4, 1, "statement \"ScatterPlot\" is not terminated by ';'"},
      {"no terminator after end keyword", kHead + "endlayout\nendgraph;\nend;", 5, 1, "';' expected after endlayout, found name \"endgraph\""},
      {"unknown keyword", kHead + "ScaterPlot X=a;\n" + kTail, 4, 1, "unknown statement keyword \"ScaterPlot\""},
      {"unknown layout kind", kHead + "layout overlap;\n" + kTail, 4, 8, "unknown layout kind \"overlap\""},
      {"layout without kind", kHead + "layout / border=true;\n" + kTail, 4, 8, "layout kind expected after layout, found '/'"},
      {"option without value", kHead + "ScatterPlot X=a Y=b / primary= ;\n" + kTail, 4, 30, "the value of primary= in ScatterPlot is empty"},
      {"role without value", kHead + "ScatterPlot X= / size=1;\n" + kTail, 4, 14, "the value of X= in ScatterPlot is empty"},
      {"member without value", kHead + "ScatterPlot X=a / markerattrs=(color= size=2);\n" + kTail, 4, 37, "the value of color= in markerattrs=() in ScatterPlot is empty"},
      {"bare option word", kHead + "ScatterPlot X=a / primary;\n" + kTail, 4, 19, "option \"primary\" of ScatterPlot has no value: it takes one of true"},
      {"undeclared dynamic in option", kHead + "Histogram h / nbins=_nbins_ binaxis=false;\n" + kTail, 4, 21, "dynamic variable \"_nbins_\" is used but not declared"},
      {"undeclared dynamic deep in axis options",
       "define statgraph t;\nbegingraph;\nlayout overlay / "
       "xaxisopts=(discreteopts=(tickValueList=_ticklist_));\n" +
           kTail,
       3, 57, "dynamic variable \"_ticklist_\" is used but not declared"},
      {"undeclared dynamic title text", "define statgraph t;\nbegingraph;\nEntryTitle TITLE1;\nendgraph;\nend;", 3, 12, "dynamic variable \"TITLE1\" is used but not declared"},
      {"dynamic after begingraph", "define statgraph t;\nbegingraph;\ndynamic d;\nendgraph;\nend;", 3, 1, "dynamic declarations must come before begingraph"},
      {"empty dynamic", "define statgraph t;\ndynamic ;\nbegingraph;\nendgraph;\nend;", 2, 1, "dynamic statement names no variable"},
      {"plot outside begingraph", "define statgraph t;\nScatterPlot X=a;", 2, 1, "\"ScatterPlot\" stands outside begingraph ... endgraph"},
      {"value outside its map", kHead + "Value \"a\";\n" + kTail, 4, 1, "\"Value\" stands outside a DiscreteAttrMap block"},
      {"plot inside a map", kGraphHead + "DiscreteAttrMap name=\"m\";\nScatterPlot X=a;\n", 5, 1, "\"ScatterPlot\" cannot stand inside DiscreteAttrMap; EndDiscreteAttrMap; expected"},
      {"second slash", kHead + "ScatterPlot X=a Y=b / primary=true / jitter=auto;\n" + kTail, 4, 36, "second '/' in statement \"ScatterPlot\""},
      {"unclosed parenthesis", kHead + "ScatterPlot X=a / markerattrs=(color=red;\n" + kTail, 4, 41, "';' inside the parentheses opened at line 4, column 31; ')' expected"},
      {"stray punctuation", kHead + "ScatterPlot X=a , Y=b;\n" + kTail, 4, 17, "unexpected ',' in statement \"ScatterPlot\""},
      {"malformed range", kGraphHead + "RangeAttrMap name=\"r\";\nRange 0 10 / rangeColor=red;\n", 5, 9, "'-' expected between the ends of the range, found number \"10\""},
      {"range bound word", kGraphHead + "RangeAttrMap name=\"r\";\nRange max-min /;\n", 5, 7, "the lower end of the range must be a number or one of its words, found name \"max\""},
      {"malformed number", kHead + "ScatterPlot X=a / size=12abc;\n" + kTail, 4, 24, "malformed number \"12abc\""},
      // A name that is not plain must be a name literal.
      {"role name holding a blank", kHead + "ScatterPlot X=body mass Y=height;\n" + kTail, 4, 15, "name \"body mass\" in X= is not a plain name (letters, digits and underscores, not starting with a digit); write it as the name literal 'body mass'n"},
      {"option name holding a blank", kHead + "ScatterPlot X=a / group=my var primary=true;\n" + kTail, 4, 25, "name \"my var\" in group= is not a plain name (letters, digits and underscores, not starting with a digit); write it as the name literal 'my var'n"},
      {"name holding a sign", kHead + "ScatterPlot X=a Y=b-c;\n" + kTail, 4, 19, "name \"b-c\" in Y= is not a plain name (letters, digits and underscores, not starting with a digit); write it as the name literal 'b-c'n"},
      {"name holding a period", kHead + "ScatterPlot X=a / freq=w.;\n" + kTail, 4, 24, "name \"w.\" in freq= is not a plain name (letters, digits and underscores, not starting with a digit); write it as the name literal 'w.'n"},
      {"name holding a colon", kHead + "BubblePlot X=a Y=b Size=GraphData:size;\n" + kTail, 4, 25, "name \"GraphData:size\" in Size= is not a plain name (letters, digits and underscores, not starting with a digit); write it as the name literal 'GraphData:size'n"},
      {"name starting with a digit", kHead + "ScatterPlot X=2020 sales;\n" + kTail, 4, 15, "name \"2020 sales\" in X= is not a plain name (letters, digits and underscores, not starting with a digit); write it as the name literal '2020 sales'n"},
      {"column by position holding a blank", kHead + "Histogram body mass / binaxis=false;\n" + kTail, 4, 11, "name \"body mass\" in the column of Histogram is not a plain name (letters, digits and underscores, not starting with a digit); write it as the name literal 'body mass'n"},
      {"role name pair holding a blank", kHead + "ScatterPlot X=a / rolename=(_tipvar1_= a b);\n" + kTail, 4, 40, "name \"a b\" in rolename=(_tipvar1_=) is not a plain name (letters, digits and underscores, not starting with a digit); write it as the name literal 'a b'n"},
      {"name list entry holding a sign", "define statgraph t;\nbegingraph;\nlayout datapanel classvars=(A B-C);\nendlayout;\nendgraph;\nend;", 3, 31, "name \"B-C\" in the classvars=() list is not a plain name (letters, digits and underscores, not starting with a digit); write it as the name literal 'B-C'n"},
      {"attribute variable holding a blank",
       "define statgraph t;\nbegingraph;\nDiscreteAttrVar attrvar=ID_my var var='my var'n attrmap=\"m\";\n"
       "endgraph;\nend;",
       3, 25,
       "name \"ID_my var\" in attrvar= is not a plain name (letters, digits and underscores, not starting with a digit); write it as the name literal 'ID_my var'n"},
      {"dynamic declaration holding a sign", "define statgraph t;\ndynamic a b.c;\nbegingraph;\nendgraph;\nend;", 2, 11, "name \"b.c\" in the dynamic statement is not a plain name (letters, digits and underscores, not starting with a digit); write it as the name literal 'b.c'n"},
      {"undeclared name literal title", "define statgraph t;\nbegingraph;\nEntryTitle 'by line'n;\nendgraph;\nend;", 3, 12, "dynamic variable \"by line\" is used but not declared"},
      // clang-format on
  };
  // The name cases above turn on where a name ends. After a role or option, words separated by
  // blanks form one name until something else begins: in "group=my var primary=true" the word
  // primary is followed by = and starts a new option, which leaves "my var" as the refused name.
  // In classvars=(A B-C) a blank separates entries instead, so A passes and B-C alone is refused,
  // at column 31.
  expect_refused(cases);
}

// What the language takes: the options of each statement and list, on their side of "/",
// in the forms of their values, with the roles each statement requires.
TEST(CompileMalformed, LanguageTableRefusesWhatTheStatementDoesNotTake) {
  const std::string panel = "define statgraph t;\nbegingraph;\n";
  // A missing role is reported at the start of the statement, an unknown option at its name and a
  // value of the wrong form at the value: after "ScatterPlot X=a Y=b / ", bogus stands at column
  // 23, while the yes of primary=yes stands at column 31. Nested lists are named from the inside
  // out, as in linearopts=() in yaxisopts=() in layout overlay. A known word on the wrong side of
  // the slash gets a message about its place, so "ScatterPlot X=a / Y=b;" is refused for Y at
  // column 19 and not for a missing role.
  const std::vector<RefusedCase> cases = {
      // clang-format off
      {"unknown option", kHead + "ScatterPlot X=a Y=b / bogus=1;\n" + kTail, 4, 23, "\"bogus\" is not an option of ScatterPlot"},
      {"option of another statement", kHead + "ScatterPlot X=a Y=b / binaxis=false;\n" + kTail, 4, 23, "\"binaxis\" is not an option of ScatterPlot"},
      {"unknown member of a bundle", kHead + "ScatterPlot X=a Y=b / markerattrs=(colour=red);\n" + kTail, 4, 36, "\"colour\" is not an option of markerattrs=() in ScatterPlot"},
      {"unknown member deep in an axis list", "define statgraph t;\nbegingraph;\nlayout overlay / yaxisopts=(linearopts=(bogus=1));\n" + kTail, 3, 41, "\"bogus\" is not an option of linearopts=() in yaxisopts=() in layout overlay"},
      {"unknown word option", kHead + "ScatterPlot X=a Y=b / bogus;\n" + kTail, 4, 23, "\"bogus\" is not an option of ScatterPlot"},
      {"required role missing", kHead + "ScatterPlot X=a;\n" + kTail, 4, 1, "ScatterPlot needs the role Y="},
      {"one of two roles missing", kHead + "HighLowPlot High=h Low=l;\n" + kTail, 4, 1, "HighLowPlot needs the role X= or Y="},
      {"limit of a band missing", kHead + "BandPlot X=a LimitUpper=u;\n" + kTail, 4, 1, "BandPlot needs the role LimitLower="},
      {"column by position missing", kHead + "Histogram / binaxis=false;\n" + kTail, 4, 1, "Histogram needs a column (a plain name, a name literal or an eval expression) standing alone before '/'"},
      {"class variables of a panel missing", panel + "layout datapanel / rows=2;\nendlayout;\nendgraph;\nend;", 3, 1, "layout datapanel needs the role classvars="},
      {"option before the slash", kHead + "ScatterPlot X=a Y=b primary=true;\n" + kTail, 4, 21, "\"primary\" is an option of ScatterPlot: it stands after '/', not before it"},
      {"role after the slash", kHead + "ScatterPlot X=a / Y=b;\n" + kTail, 4, 19, "\"Y\" is a role of ScatterPlot: it stands before '/', not after it"},
      {"word not in the list", kHead + "ScatterPlot X=a Y=b / primary=yes;\n" + kTail, 4, 31, "the value of primary= in ScatterPlot must be one of true; found name \"yes\""},
      {"name where a quoted text", kHead + "ScatterPlot X=a Y=b / NAME=Fit;\n" + kTail, 4, 28, "the value of NAME= in ScatterPlot must be a quoted text; found name \"Fit\""},
      {"unit where a plain number", kHead + "ScatterPlot X=a Y=b / DataTransparency=5px;\n" + kTail, 4, 40, "the value of DataTransparency= in ScatterPlot must be a number; found number \"5px\""},
      {"list where one value", kHead + "Histogram h / nbins=(1 2);\n" + kTail, 4, 21, "the value of nbins= in Histogram must be a number or a declared dynamic variable; found list \"(1 2)\""},
      {"foreign word in a word list", kHead + "Histogram h / Display=(fill border);\n" + kTail, 4, 23, "the value of Display= in Histogram must be a list of the words markers Fill Outline Values Label Line FillPattern Finalbar Connect; found list \"(fill border)\""},
      {"value standing alone where none may", kHead + "ScatterPlot X=a Y=b \"t\";\n" + kTail, 4, 21, "ScatterPlot takes no value standing alone before '/': found string \"t\""},
      {"second value standing alone", kHead + "Histogram a \"b\";\n" + kTail, 4, 13, "Histogram takes at most 1 value standing alone before '/': found another, string \"b\""},
      {"value standing alone of the wrong form", kGraphHead + "EntryTitle 5;\n" + kGraphTail, 4, 12, "the value standing alone in EntryTitle must be a quoted text or a declared dynamic variable; found number \"5\""},
      {"empty value before the next option", kHead + "BarChartParm X=c Y= Y=_Mean1_rate_;\n" + kTail, 4, 19, "the value of Y= in BarChartParm is empty"},
      {"missing semicolon between plots", kHead + "ScatterPlot X=a Y=b\nScatterPlot X=c Y=d;\n" + kTail, 5, 1, "';' expected before \"ScatterPlot\": the statement \"ScatterPlot\" begun at line 4, column 1 is not terminated"},
      {"missing semicolon after options", kHead + "ScatterPlot X=a Y=b / primary=true\nendlayout;\nendgraph;\nend;", 5, 1, "';' expected before \"endlayout\": the statement \"ScatterPlot\" begun at line 4, column 1 is not terminated"},
      {"missing semicolon after a column", kHead + "Histogram h\nDensityPlot h;\n" + kTail, 5, 1, "';' expected before \"DensityPlot\": the statement \"Histogram\" begun at line 4, column 1 is not terminated"},
      {"list function of another statement", kHead + "ScatterPlot X=a Y=b / normal(mu=1);\n" + kTail, 4, 23, "\"normal\" is not an option of ScatterPlot"},
      {"undeclared dynamic standing alone", kGraphHead + "EntryTitle TITLE1;\n" + kGraphTail, 4, 12, "dynamic variable \"TITLE1\" is used but not declared"},
      // clang-format on
  };
  expect_refused(cases);
}

// The depth of nesting is set by the input, so the compiler has to stop at a fixed depth. Code
// that recursed through 100000 levels could exhaust the stack and end the whole test program
// instead of failing one test. Parentheses and blocks have the same bound of 200 but separate
// messages, so each is tried on its own.
TEST(CompileMalformed, HostileNestingIsRejectedNotOverflowed) {
  std::string lists = kHead + "ScatterPlot X=a / markerattrs=";
  // The parentheses balance, so the refusal cannot come from an unclosed list. The statement also
  // lacks the role Y=, and the depth must be reported ahead of that.
  lists += std::string(100000, '(') + std::string(100000, ')') + ";\n" + kTail;
  CompileResult result = compile(lists);
  // ASSERT_FALSE leaves the test if the text compiled, so the error is read only after a refusal.
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error->problem, "parentheses nested more than 200 deep");

  // These layouts are never closed. The depth has to be reported while they are being opened,
  // since reading on to the end of the text would lead to the message about a layout that is not
  // closed.
  std::string blocks = "define statgraph t;begingraph;";
  for (int i = 0; i < 100000; ++i) blocks += "layout overlay;";
  result = compile(blocks);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error->problem, "blocks nested more than 200 deep");

  // The accepted side of the bound: 199 layouts inside begingraph make 200 open blocks, counting
  // begingraph as one, and 200 is not more than 200. Each layout gets its own endlayout before the
  // graph and the template are closed, so no block is left open to cause a different refusal.
  std::string deep_but_allowed = "define statgraph t;begingraph;";
  for (int i = 0; i < 199; ++i) deep_but_allowed += "layout gridded;";
  for (int i = 0; i < 199; ++i) deep_but_allowed += "endlayout;";
  deep_but_allowed += "endgraph;end;";
  EXPECT_TRUE(compile(deep_but_allowed).ok());
}

// The nesting test compares error->problem, which holds the text alone; message() puts the
// position in front of it, and this test fixes the wording and punctuation of that prefix. The
// helper compile_ok prints the same message when a template that should compile is refused.
TEST(CompileMalformed, MessageCarriesLineAndColumn) {
  const CompileResult result = compile(kHead + "Foo;\n" + kTail);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error->message(), "line 4, column 1: unknown statement keyword \"Foo\"");
}

}  // namespace
}  // namespace emu
