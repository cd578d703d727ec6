// Whole steps of both procedures, read back from the log word for word: tick values of the
// wrong kind for their axis are named with the axis and the values, a variable of numbers
// that a few values made character is named with the first of them before its role refuses
// it, no message has a hole where a name belongs, a column the procedure made for a
// variable (a summarized response) is named by the variable, and an attribute map by the
// identifier the program gave it.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/host_session.h"
#include "tests/support/library_steps.h"

namespace {

using Lines = std::vector<std::string>;

using Case = vutest::LogCase;

class NamedValuesTest : public vutest::TemplateStepTest {
 protected:
  NamedValuesTest() : TemplateStepTest("vunamed") {
    // A step that ends well drew from a template the host compiled.
    done_steps_draw = true;
    // Numbers x and y, categories g, panels p.
    write_file("d.csv", "x,y,g,p\n1,2,a,u\n2,3,b,u\n3,1,a,v\n4,5,b,v\n");
    // Categories that read as numbers, kept character by the sidecar.
    write_file("digits.csv", "y,g\n2,1\n3,2\n1,1\n");
    write_file("digits.json", R"({"variables": {"G": {"type": "character"}}})");
    // Four numbers and four values that do not read as numbers.
    write_file("odd.csv", "g,y\na,1\na,inf\nb,2\nb,nan\na,3\na,1e999\nb,4\nb,0x10\n");
    // One number among texts.
    write_file("few.csv", "g,w\na,n/a\na,b\nb,c\nb,1\n");
    // A thousands separator in a quoted value.
    write_file("comma.csv", "g,q\na,\"1,234\"\na,2\nb,3\n");
    // A response whose sum is below 0 for one category.
    write_file("neg.csv", "y,g,p\n2,a,u\n-1,b,u\n-2,b,u\n");
    // Categories holding characters a template writes as escapes.
    write_file("signs.csv", "y,g,p\n1,50%,u\n2,a&b,v\n");
  }

  // The library folder as the host names it.
  std::string library() const { return std::filesystem::absolute(dir).lexically_normal().string(); }
};

std::string texts_not_discrete(const std::string& statement, const std::string& values) {
  return "WARNING: The " + statement + " statement's VALUES=(" + values +
         ") lists texts, which only a discrete axis takes, and its axis is not discrete; the tick values are left out.";
}

std::string no_category(const std::string& values, const std::string& variable) {
  return "WARNING: Renderer, X axis: the tick values " + values +
         " name none of the values of the character variable " + variable +
         " that the axis shows; no category is shown.";
}

TEST_F(NamedValuesTest, TickValuesOfTheWrongKindNameTheAxisAndTheValues) {
  expect_cases({
      // clang-format off
      // Numbers on an axis of texts: quoted as the category list takes them, they name none.
      {"numbers on a category axis of texts", "proc vuchart data=d; vbar g / response=y; xaxis values=(1 2 3); run;", 0, {no_category("\"1\" \"2\" \"3\"", "g")}},
      {"numbers on a panel category axis of texts", "proc vumatrix data=d; panelby p; vbar g / response=y; colaxis values=(1 2 3); run;", 0, {no_category("\"1\" \"2\" \"3\"", "g")}},
      // Texts where the axis is not discrete: left out by the axis writer, which says so.
      {"texts on a linear axis", "proc vuchart data=d; scatter x=x y=y; xaxis values=('young' 'old'); run;", 0, {texts_not_discrete("XAXIS", "'young' 'old'")}},
      {"texts on a linear Y axis", "proc vuchart data=d; scatter x=x y=y; yaxis values=('a'); run;", 0, {texts_not_discrete("YAXIS", "'a'")}},
      {"texts on a panel axis typed linear", "proc vumatrix data=d; panelby p; scatter x=x y=y; colaxis values=('young' 'old') type=linear; run;", 0, {texts_not_discrete("COLAXIS", "'young' 'old'")}},
      // The panel axis of undecided type is drawn linear for its numbers: the axis writer
      // leaves the texts out and says so, as on a linear axis. (It once wrote them into its
      // discrete list, and the renderer said they were not shown.)
      {"texts on an undecided panel axis of numbers", "proc vumatrix data=d; panelby p; scatter x=x y=y; colaxis values=('young' 'old'); run;", 0, {texts_not_discrete("COLAXIS", "'young' 'old'")}},
      {"texts on an undecided panel axis of a fit", "proc vumatrix data=d; panelby p; loess x=x y=y; colaxis values=('young' 'old'); run;", 0, {texts_not_discrete("COLAXIS", "'young' 'old'")}},
      {"texts on an undecided panel row axis of numbers", "proc vumatrix data=d; panelby p; scatter x=x y=y; rowaxis values=('a'); run;", 0, {texts_not_discrete("ROWAXIS", "'a'")}},
      // Numbers on a discrete axis of numbers that are none of its values: the renderer names them.
      {"numbers a discrete axis of numbers does not show", "proc vuchart data=d; scatter x=x y=y; xaxis type=discrete values=(2 7); run;", 0, {"WARNING: Renderer, X axis: the tick values \"7\" match no value of the numeric variable x on the discrete axis; they are not shown."}},
      // Values of the right kind say nothing.
      {"texts naming categories", "proc vuchart data=d; vbar g / response=y; xaxis values=('b' 'x'); run;", 0, {}},
      {"texts naming panel categories", "proc vumatrix data=d; panelby p; vbar g / response=y; colaxis values=('b'); run;", 0, {}},
      // Texts are compared, and shown, as the data hold them, not as the template writes them.
      {"texts with signs naming categories", "proc vuchart data=signs; vbar g / response=y; xaxis values=('50%' 'x'); run;", 0, {}},
      {"texts with signs naming panel categories", "proc vumatrix data=signs; panelby p; vbar g / response=y; colaxis values=('a&b'); run;", 0, {}},
      {"texts with signs naming no category", "proc vuchart data=signs; vbar g / response=y; xaxis values=('5%' 'a&'); run;", 0, {no_category("\"5%\" \"a&\"", "g")}},
      {"numbers naming categories that read as numbers", "proc vuchart data=digits; vbar g / response=y; xaxis values=(2 1); run;", 0, {}},
      {"numbers naming panel categories that read as numbers", "proc vumatrix data=digits; panelby g; vbar g / response=y; colaxis values=(2 1); run;", 0, {}},
      {"numbers on a linear axis", "proc vuchart data=d; scatter x=x y=y; xaxis values=(0 to 10 by 5); run;", 0, {}},
      {"numbers on an undecided panel axis of numbers", "proc vumatrix data=d; panelby p; scatter x=x y=y; colaxis values=(0 to 10 by 5); run;", 0, {}},
      // clang-format on
  });
}

const std::string kOddNote =
    "NOTE: Variable y of data set odd is character: its value \"inf\" in data row 2 (line 3 of the file) does not read as a number, though 4 of its 8 non-missing values do.";
const std::string kFewNote =
    "NOTE: Variable w of data set few is character: its value \"n/a\" in data row 1 (line 2 of the file) does not read as a number, though 1 of its 4 non-missing values do.";
const std::string kCommaNote =
    "NOTE: Variable q of data set comma is character: its value \"1,234\" in data row 1 (line 2 of the file) does not read as a number, though 2 of its 3 non-missing values do.";

// The refusal names what the user wrote for the role (the option, or the statement for the
// variable it names by position) and the variable.
std::string needs_number(const std::string& subject, const std::string& variable) {
  return "ERROR: " + subject + " needs a numeric variable; " + variable + " is character.";
}

TEST_F(NamedValuesTest, AVariableMadeCharacterIsNamedWithTheValueThatMadeItSo) {
  expect_cases({
      // clang-format off
      {"half of the values odd", "proc vuchart data=odd; vbar g / response=y; run;", 112, {kOddNote, needs_number("RESPONSE=", "y")}},
      {"half of the values odd under panels", "proc vumatrix data=odd; panelby g; vbar g / response=y; run;", 112, {kOddNote, needs_number("RESPONSE=", "y")}},
      {"one number among texts", "proc vuchart data=few; histogram w; run;", 112, {kFewNote, needs_number("The HISTOGRAM statement", "w")}},
      {"one number among texts under panels", "proc vumatrix data=few; panelby g; histogram w; run;", 112, {kFewNote, needs_number("The HISTOGRAM statement", "w")}},
      {"a thousands separator", "proc vuchart data=comma; highlow x=g high=q low=q; run;", 112, {kCommaNote, needs_number("HIGH=", "q")}},
      {"a thousands separator under panels", "proc vumatrix data=comma; panelby g; vbox q; run;", 112, {kCommaNote, needs_number("The VBOX statement", "q")}},
      // A variable of texts alone is refused without a note.
      {"texts only", "proc vuchart data=d; vbar g / response=g; run;", 112, {needs_number("RESPONSE=", "g")}},
      {"texts only under panels", "proc vumatrix data=d; panelby p; vbar g / response=g; run;", 112, {needs_number("RESPONSE=", "g")}},
      // clang-format on
  });
}

TEST_F(NamedValuesTest, EveryMessageNamesWhatItIsAbout) {
  const std::string empty_legend_entry =
      "WARNING: Renderer, DiscreteLegend1: no plot or legend item is named ''; its legend entry is not drawn.";
  const std::string empty_colour =
      "WARNING: The color '' is not recognized; gray (CX808080) is used instead.";
  const std::string tip_format =
      "WARNING: Renderer, ScatterPlot: tipformat= gives the variable g the format bogus9., which the host does not know; the default format is used.";
  // A summarized chart draws the statistic's column of its response; its tip is the
  // response the user named.
  const std::string summary_tip_format =
      "WARNING: Renderer, BarChartParm: tipformat= gives the variable y the format bogus9., which the host does not know; the default format is used.";
  // The sums of y by g are 2 (a) and -3 (b): the log axis cannot show -3, the sum of y.
  const std::string summary_log_axis =
      "NOTE: Renderer, Y axis: a log axis cannot show the value -3 of y in BarChartParm VBAR; a linear axis is drawn instead.";
  expect_cases({
      // clang-format off
      {"a quoted procedure name", "proc \"vuchart\" data=d; scatter x=x y=y; run;", 112, {"ERROR: line 1: procedure \"vuchart\" not found: a procedure is named by a word, without quotes."}},
      {"a quoted panel procedure name", "proc 'vumatrix' data=d; panelby p; scatter x=x y=y; run;", 112, {"ERROR: line 1: procedure 'vumatrix' not found: a procedure is named by a word, without quotes."}},
      {"no procedure name", "proc ; run;", 112, {"ERROR: line 1: procedure '' not found."}},
      {"an empty data set name",
       "proc vuchart data=''; scatter x=x y=y; run;",
       112,
       {"ERROR: line 1, column 19: data set '' in the library folder " + library() +
        " cannot be opened: a data set needs a name"}},
      {"an empty data set name under panels",
       "proc vumatrix data=''; panelby p; scatter x=x y=y; run;",
       112,
       {"ERROR: line 1, column 20: data set '' in the library folder " + library() +
        " cannot be opened: a data set needs a name"}},
      {"an empty colour", "proc vuchart data=d; scatter x=x y=y / markerattrs=(color=''); run;", 0, {empty_colour}},
      {"an empty colour under panels", "proc vumatrix data=d; panelby p; scatter x=x y=y / markerattrs=(color=''); run;", 0, {empty_colour}},
      {"an empty plot and legend name", "proc vuchart data=d; scatter x=x y=y / name=''; keylegend ''; run;", 0, {empty_legend_entry}},
      {"an empty plot and legend name under panels", "proc vumatrix data=d; panelby p; scatter x=x y=y / name=''; keylegend ''; run;", 0, {empty_legend_entry}},
      {"a tip format the host does not know", "proc vuchart data=d; scatter x=x y=y / tip=(g x) tipformat=(bogus9. best.); run;", 0, {tip_format}},
      {"a tip format the host does not know under panels", "proc vumatrix data=d; panelby p; scatter x=x y=y / tip=(g x) tipformat=(bogus9. best.); run;", 0, {tip_format}},
      {"a tip format the host does not know on a summarized chart", "proc vuchart data=d; vbar g / response=y tip=(y) tipformat=(bogus9.); run;", 0, {summary_tip_format}},
      {"a tip format the host does not know on a summarized chart under panels", "proc vumatrix data=d; panelby p; vbar g / response=y tip=(y) tipformat=(bogus9.); run;", 0, {summary_tip_format}},
      {"a log axis of a summarized response", "proc vuchart data=neg; vbar g / response=y; yaxis type=log; run;", 0, {summary_log_axis}},
      {"a log axis of a summarized response under panels", "proc vumatrix data=neg; panelby p; vbar g / response=y; rowaxis type=log; run;", 0, {summary_log_axis}},
      // clang-format on
  });
}

// An attribute map none of whose values is a formatted value of its variable gives the
// variable no attributes. The renderer names the map by the identifier the program gave it
// (ATTRID=), the values it lists and a value of the variable as the map would have to list it:
// formatted ("4.0" for 4 of format 5.1). Values are compared as the map and the data hold them,
// also those with characters that the template writes as escapes (a tab, a percent sign).
TEST_F(NamedValuesTest, AnAttributeMapThatMatchesNoValueIsNamedAsTheProgramNamesIt) {
  write_file("cars.csv", "mpg,cyl,p\n30,4,u\n20,6,u\n15,8,v\n28,.,v\n");
  write_file("cars.json", R"({"variables": {"cyl": {"format": "5.1"}}})");
  write_file("counts.csv", "ID,VALUE,MARKERCOLOR\nCyl,4,red\nCyl,6,blue\nCyl,8,green\n");
  // A map lists numbers as "%g" writes them ("4"): it lists "4.0" as a text.
  write_file("formatted.csv", "ID,VALUE,MARKERCOLOR\nCyl,4.0,red\nCyl,12.0,blue\n");
  write_file("formatted.json", R"({"variables": {"VALUE": {"type": "character"}}})");
  // A BY group whose first value is missing shows a value that is not.
  write_file("late.csv", "mpg,cyl,p\n28,.,u\n30,4,u\n15,8,v\n12,8,v\n");
  write_file("late.json", R"({"variables": {"cyl": {"format": "5.1"}}})");
  write_file("odd.csv", "x,y,g,p\n1,2,\"a\tb\",u\n2,3,50%,v\n");
  write_file("tabs.csv", "ID,VALUE,MARKERCOLOR\nodd,\"a\tb\",red\nodd,\"c\td\",blue\n");
  write_file("signs.csv", "ID,VALUE,MARKERCOLOR\nodd,x,red\nodd,50%,blue\n");
  write_file("others.csv", "ID,VALUE,MARKERCOLOR\nodd,\"c\td\",red\nodd,75%,blue\n");
  write_file("teams.csv", "x,y,Big Team\n1,2,u\n2,3,v\n");
  write_file("fills.csv", "ID,VALUE,MARKERCOLOR\nfills,w,red\n");
  const std::string counts =
      "WARNING: Renderer, attribute map Cyl: none of its values \"4\" \"6\" \"8\" is a formatted value of cyl (such as \"4.0\"); it gives cyl no attributes.";
  // The log shows a tab as its byte, \x09.
  const std::string others =
      "WARNING: Renderer, attribute map odd: none of its values \"c\\x09d\" \"75%\" is a formatted value of g (such as \"a\\x09b\"); it gives g no attributes.";
  const std::string fills =
      "WARNING: Renderer, attribute map fills: none of its values \"w\" is a formatted value of Big Team (such as \"u\"); it gives Big Team no attributes.";
  expect_cases({
      // clang-format off
      {"numbers the format shows otherwise", "proc vuchart data=cars dattrmap=counts; scatter x=mpg y=mpg / group=cyl attrid=Cyl; run;", 0, {counts}},
      {"numbers the format shows otherwise, under panels", "proc vumatrix data=cars dattrmap=counts; panelby p; scatter x=mpg y=mpg / group=cyl attrid=Cyl; run;", 0, {counts}},
      {"numbers as the format shows them", "proc vuchart data=cars dattrmap=formatted; scatter x=mpg y=mpg / group=cyl attrid=Cyl; run;", 0, {}},
      {"numbers as the format shows them, under panels", "proc vumatrix data=cars dattrmap=formatted; panelby p; scatter x=mpg y=mpg / group=cyl attrid=Cyl; run;", 0, {}},
      // Each BY group is judged by its own values, and shows one that is not missing.
      {"BY groups", "proc vuchart data=late dattrmap=formatted; by p; scatter x=mpg y=mpg / group=cyl attrid=Cyl; run;", 0, {"WARNING: Renderer, attribute map Cyl (BY group p=v): none of its values \"4.0\" \"12.0\" is a formatted value of cyl (such as \"8.0\"); it gives cyl no attributes."}},
      {"BY groups under panels",
       "proc vumatrix data=late dattrmap=counts; by p; panelby mpg; scatter x=mpg y=mpg / group=cyl "
       "attrid=Cyl; run;",
       0,
       {"WARNING: Renderer, attribute map Cyl (BY group p=u): none of its values \"4\" \"6\" \"8\" is a formatted value of cyl (such as \"4.0\"); it gives cyl no attributes.",
        "WARNING: Renderer, attribute map Cyl (BY group p=v): none of its values \"4\" \"6\" \"8\" is a formatted value of cyl (such as \"8.0\"); it gives cyl no attributes."}},
      {"a tab in a value", "proc vuchart data=odd dattrmap=tabs; scatter x=x y=y / group=g attrid=odd; run;", 0, {}},
      {"a tab in a value, under panels", "proc vumatrix data=odd dattrmap=tabs; panelby p; scatter x=x y=y / group=g attrid=odd; run;", 0, {}},
      {"a percent sign in a value", "proc vuchart data=odd dattrmap=signs; scatter x=x y=y / group=g attrid=odd; run;", 0, {}},
      {"a percent sign in a value, under panels", "proc vumatrix data=odd dattrmap=signs; panelby p; scatter x=x y=y / group=g attrid=odd; run;", 0, {}},
      {"such values matching none", "proc vuchart data=odd dattrmap=others; scatter x=x y=y / group=g attrid=odd; run;", 0, {others}},
      {"such values matching none, under panels", "proc vumatrix data=odd dattrmap=others; panelby p; scatter x=x y=y / group=g attrid=odd; run;", 0, {others}},
      // A name with a blank in it: the map is named by its identifier all the same.
      {"a variable named by a name literal", "options varnames=any; proc vuchart data=teams dattrmap=fills; scatter x=x y=y / group='Big Team'n attrid=fills; run;", 0, {fills}},
      {"a variable named by a name literal, under panels", "options varnames=any; proc vumatrix data=teams dattrmap=fills; panelby x; scatter x=x y=y / group='Big Team'n attrid=fills; run;", 0, {fills}},
      // clang-format on
  });
}

// A name whose blank at its start or end would be unseen is shown in quotes: it is that blank
// that keeps it from naming the variable. A quote inside such a name is doubled.
TEST_F(NamedValuesTest, ANameWithABlankAtItsEndIsQuoted) {
  write_file("months.csv", "x,month name\n1,2\n2,3\n");
  const std::string colour = " is not recognized; gray (CX808080) is used instead.";
  expect_cases({
      // clang-format off
      {"a trailing blank", "proc vuchart data=months; scatter x=x y='month name 'n; run;", 112, {"ERROR: line 1, column 41: variable 'month name ' not found"}},
      {"a leading blank under panels", "proc vumatrix data=months; panelby x; scatter x=x y=' month name'n; run;", 112, {"ERROR: line 1, column 53: variable ' month name' not found"}},
      {"a name without blanks around it stands as it is", "proc vuchart data=months; scatter x=x y=month; run;", 112, {"ERROR: line 1, column 41: variable month not found"}},
      {"a colour with a trailing blank and a quote", "proc vuchart data=d; scatter x=x y=y / markerattrs=(color=\"navy's \"); run;", 0, {"WARNING: The color 'navy''s '" + colour}},
      // clang-format on
  });
}

}  // namespace
