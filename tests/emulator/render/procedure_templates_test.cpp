// Whole steps of both procedures whose templates hold more values than any fixed count would
// allow, and formats given as the user wrote them: each template compiles, is drawn and the
// step ends 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/host_session.h"
#include "tests/support/library_steps.h"

namespace rendertest {
namespace {

class ProcedureTemplateTest : public vutest::TemplateStepTest {
 protected:
  ProcedureTemplateTest() : vutest::TemplateStepTest("procedure_templates") {
    write_file("a.csv", "x,y,g\n1,2,a\n2,3,a\n3,5,b\n");
  }
  // The records of what the last run drew.
  size_t renders() const {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out_dir)) {
      if (entry.path().extension() != ".jsonl") continue;
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) count += !line.empty();
    }
    return count;
  }
};

// `count` pieces made by `piece`, each followed by `separator`.
std::string pieces(int count, const std::function<std::string(int)>& piece, const std::string& separator) {
  std::string out;
  for (int k = 0; k < count; ++k) out += piece(k) + separator;
  return out;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The automatic legend names every plot (SCATTER, SCATTER1 ... by the plot names' rule); a
// KEYLEGEND names what it is given; a title joins its pieces with blanks; an annotation text
// holds a piece for each TEXTCONT row.
TEST_F(ProcedureTemplateTest, ManyEntriesCompileAndAreDrawn) {
  write_file("anno.csv",
             "function,x1,y1,label,drawspace\ntext,50,50,first,graphpercent\n" +
                 pieces(
                     299, [](int k) { return "textcont,,,piece" + std::to_string(k) + ","; }, "\n"));
  const std::string scatters = pieces(
      256, [](int) { return "scatter x=x y=y;"; }, " ");
  const std::string automatic_legend =
      "DiscreteLegend " + quoted("SCATTER") +
      pieces(
          255, [](int k) { return " " + quoted("SCATTER" + std::to_string(k + 1)); }, "") +
      ";";
  const std::string named = pieces(
      300, [](int k) { return "scatter x=x y=y / name=\"p" + std::to_string(k + 1) + "\";"; }, " ");
  const std::string names = pieces(
      300, [](int k) { return quoted("p" + std::to_string(k + 1)); }, " ");
  const std::string legend = "DiscreteLegend " + names.substr(0, names.size() - 1) + " /";
  const std::string annotation =
      quoted("first") +
      pieces(
          299, [](int k) { return " " + quoted("piece" + std::to_string(k)); }, "") +
      " /";
  const std::string title_pieces = pieces(
      1000, [](int k) { return quoted("t" + std::to_string(k + 1)); }, " ");
  const std::string joined_title = pieces(
                                       999, [](int k) { return "t" + std::to_string(k + 1) + " "; }, "") +
                                   "t1000";
  struct Case {
    std::string what;
    std::string program;
    std::string drawn;  // what the template holds
  };
  const std::vector<Case> cases = {
      // clang-format off
      {"256 overlaid plots and their legend", "proc vuchart data=a; " + scatters + " run;", automatic_legend},
      {"256 plots in each panel and their legend", "proc vumatrix data=a; panelby g; " + scatters + " run;", automatic_legend},
      {"a key legend of 300 names", "proc vuchart data=a; " + named + " keylegend " + names + "; run;", legend},
      {"a key legend of 300 names under panels", "proc vumatrix data=a; panelby g; " + named + " keylegend " + names + "; run;", legend},
      {"a title of 1,000 pieces", "title1 " + title_pieces + "; proc vuchart data=a; scatter x=x y=y; run;", "EntryTitle " + quoted(joined_title) + ";"},
      {"a title of 1,000 pieces over panels", "title1 " + title_pieces + "; proc vumatrix data=a; panelby g; scatter x=x y=y; run;", "EntryTitle " + quoted(joined_title) + ";"},
      {"an annotation text of 300 pieces", "proc vuchart data=a vuanno=anno; scatter x=x y=y; run;", annotation},
      {"an annotation text of 300 pieces under panels", "proc vumatrix data=a vuanno=anno; panelby g; scatter x=x y=y; run;", annotation},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = compiled_template(c.program);
    EXPECT_NE(text.find(c.drawn), std::string::npos) << text.substr(0, 2000);
    EXPECT_EQ(renders(), 1u);
  }
}

// A format name without a period reaches the template as the user wrote it; one the host
// does not know is named once a place (BY group) the template is drawn for, naming the place,
// and drawn with the default format. The warning is the user's concern, not a fault of the
// module: the test support does not count it as one.
TEST_F(ProcedureTemplateTest, FormatsWithoutAPeriodCompileAndAnUnknownOneIsNamedOncePerPlace) {
  struct Case {
    std::string what;
    std::string program;
    std::vector<std::string> written;
    std::vector<std::string> warnings;  // none when the host knows every format
  };
  const auto unknown = [](const std::string& place) {
    return "WARNING: Renderer, BarChartParm" + place +
           ": SegmentLabelFormat=dollar names no format the host knows; the default format is used.";
  };
  const std::vector<Case> cases = {
      // clang-format off
      {"a known axis format without a period", "proc vuchart data=a; scatter x=x y=y; yaxis valuesformat=best; run;", {"TickValueFormat=best"}, {}},
      {"an unknown segment label format", "proc vuchart data=a; vbar g / response=y seglabel seglabelformat=dollar; run;", {" SegmentLabelFormat=dollar"}, {unknown("")}},
      {"an unknown bar label format", "proc vuchart data=a; vbarbasic g / response=y datalabel datalabelformat=comma; run;", {" BarLabelFormat=comma"}, {"WARNING: Renderer, BarChart: BarLabelFormat=comma names no format the host knows; the default format is used."}},
      {"one warning for each BY group", "proc vuchart data=a; by g; vbar g / response=y seglabel seglabelformat=dollar; run;", {" SegmentLabelFormat=dollar"}, {unknown(" (BY group g=a)"), unknown(" (BY group g=b)")}},
      {"panels with both formats", "proc vumatrix data=a; panelby g; vbar g / response=y seglabel seglabelformat=dollar; rowaxis valuesformat=best; run;", {"TickValueFormat=best", " SegmentLabelFormat=dollar"}, {unknown("")}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = compiled_template(c.program);
    for (const std::string& written : c.written) EXPECT_NE(text.find(written), std::string::npos) << text;
    std::vector<std::string> warnings;
    for (const emu::MessageRecord& m : host.messages())
      if (m.set == 970 && m.number == 17) warnings.push_back(m.text);
    EXPECT_EQ(warnings, c.warnings);
    EXPECT_GE(renders(), 1u);
  }
}

// A format the host does not know that a list gives a variable is named where a table shows
// which variable the role's column is: once for each place (BY group) the template is drawn
// for, naming it, and by the variable the user named even where the template draws a column
// made for it (a summarized chart's "_Sum1_y_").
TEST_F(ProcedureTemplateTest, AnUnknownFormatOfAVariableIsNamedOncePerPlaceByTheVariable) {
  struct Case {
    std::string what;
    std::string program;
    std::string variable;  // as the warning names it
    std::string statement;
    std::vector<std::string> places;  // as the warnings name them
  };
  const std::vector<Case> cases = {
      // clang-format off
      {"a scatter plot in BY groups", "proc vuchart data=a; by g; scatter x=x y=y / tip=(y) tipformat=(bogus5.); run;", "y", "ScatterPlot", {" (BY group g=a)", " (BY group g=b)"}},
      {"a summarized chart in BY groups", "proc vuchart data=a; by g; vbar g / response=y tip=(y) tipformat=(bogus5.); run;", "y", "BarChartParm", {" (BY group g=a)", " (BY group g=b)"}},
      {"a summarized chart in panel cells", "proc vumatrix data=a; panelby g; vbar g / response=y tip=(y x) tipformat=(bogus5. bogus5.); run;", "y", "BarChartParm", {""}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    (void)compiled_template(c.program);
    std::vector<std::string> warnings;
    for (const emu::MessageRecord& m : host.messages())
      if (m.set == 970 && m.number == 18) warnings.push_back(m.text);
    std::vector<std::string> expected;
    for (const std::string& place : c.places)
      expected.push_back("WARNING: Renderer, " + c.statement + place + ": tipformat= gives the variable " +
                         c.variable +
                         " the format bogus5., which the host does not know; the default format is used.");
    EXPECT_EQ(warnings, expected);
  }
}

// A format whose width lies outside the range of its format (0 as 400) is no format the host
// takes: the warning names the width and the range, where the template is drawn, and its values
// are drawn with the default format; so is one a list gives a variable, named by the variable.
TEST_F(ProcedureTemplateTest, AFormatWidthOutsideItsRangeIsNamed) {
  struct Case {
    std::string what;
    std::string program;
    std::string written;
    std::vector<std::string> warnings;
  };
  const std::vector<Case> cases = {
      // clang-format off
      {"an axis format 400 wide", "proc vuchart data=a; scatter x=x y=y; yaxis valuesformat=best400.; run;", "TickValueFormat=best400.", {"WARNING: Renderer, layout overlay: TickValueFormat=best400. is no format the host takes: its width 400 is outside 1 to 32; the default format is used."}},
      {"a segment label format 0 wide in panel cells", "proc vumatrix data=a; panelby g; vbar g / response=y seglabel seglabelformat=best0.; run;", " SegmentLabelFormat=best0.", {"WARNING: Renderer, BarChartParm: SegmentLabelFormat=best0. is no format the host takes: its width 0 is outside 1 to 32; the default format is used."}},
      {"a variable's format in BY groups", "proc vuchart data=a; by g; scatter x=x y=y / tip=(y) tipformat=(400.2); run;", "400.2",
       {"WARNING: Renderer, ScatterPlot (BY group g=a): tipformat= gives the variable y the format 400.2, which the host does not take: its width 400 is outside 1 to 32; the default format is used.",
        "WARNING: Renderer, ScatterPlot (BY group g=b): tipformat= gives the variable y the format 400.2, which the host does not take: its width 400 is outside 1 to 32; the default format is used."}},
      {"a variable's date format in panel cells", "proc vumatrix data=a; panelby g; vbar g / response=y tip=(y) tipformat=(date4.); run;", "date4.", {"WARNING: Renderer, BarChartParm: tipformat= gives the variable y the format date4., which the host does not take: its width 4 is outside 5 to 11; the default format is used."}},
      {"widths at the ends of their ranges", "proc vuchart data=a; scatter x=x y=y / tip=(y) tipformat=(date11.); yaxis valuesformat=best32.; run;", "TickValueFormat=best32.", {}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = compiled_template(c.program);
    EXPECT_NE(text.find(c.written), std::string::npos) << text;
    std::vector<std::string> warnings;
    for (const emu::MessageRecord& m : host.messages())
      if (m.text.rfind("WARNING: Renderer", 0) == 0) warnings.push_back(m.text);
    EXPECT_EQ(warnings, c.warnings);
  }
}

}  // namespace
}  // namespace rendertest
