#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "emulator/core/all_services.h"
#include "emulator/core/program.h"
#include "emulator/data/data_library.h"
#include "emulator/dataservices/data_services.h"
#include "host/dataset.h"
#include "tests/support/host_session.h"

namespace {

TEST(ProgramText, StatementsSplitAtSemicolonsOutsideQuotesAndComments) {
  auto statements = emu::split_statements(
      "title1 'a;b' ;\n/* x; y */ proc vuchart data=class;\n* a comment; scatter x=a\n "
      "y=\"it\"\"s;\";\nrun;");
  ASSERT_EQ(statements.size(), 4u);
  EXPECT_EQ(statements[0].text, "title1 'a;b'");
  EXPECT_EQ(statements[1].text, "proc vuchart data=class");
  EXPECT_EQ(statements[1].line, 2);
  EXPECT_EQ(statements[2].text, "scatter x=a\n y=\"it\"\"s;\"");
  EXPECT_EQ(statements[2].line, 3);
  EXPECT_EQ(statements[3].text, "run");
}

TEST(ProgramText, CommentsKeepTheirShapeSoPositionsHold) {
  auto statements = emu::split_statements("x /* ab */ y;\n/* c\n */ z /*\n*/ w;");
  ASSERT_EQ(statements.size(), 2u);
  EXPECT_EQ(statements[0].text, "x          y");
  // A comment before a statement is no part of it: the statement starts at "z".
  EXPECT_EQ(statements[1].text, "z   \n   w");
  EXPECT_EQ(statements[1].line, 3);
  EXPECT_EQ(statements[1].column, 5);
}

TEST(ProgramText, AStepsTextKeepsEachStatementAtItsLineAndColumn) {
  const auto items = emu::parse_program(
      "proc template; define statgraph t;\n"
      "  begingraph; /* here */ layout overlay;\n"
      "* a comment statement;\n"
      "endlayout; endgraph; end;\n"
      "run;");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(emu::step_text_in_place(items[0].step, 1),
            "               define statgraph t;\n"
            "  begingraph;            layout overlay;\n"
            "\n"
            "endlayout; endgraph; end;");
}

// A text that ends inside a comment, a quoted text or a statement ends with what there is of
// its last statement, marked with what it ends inside and where that begins (the column in
// characters); the statements before it are whole.
TEST(ProgramText, AnUnfinishedEndIsTheLastStatementMarked) {
  struct Case {
    const char* text;
    size_t complete;  // statements before the unfinished one
    std::string last;
    int line, column;  // of the last statement
    emu::Unfinished unfinished;
    int unfinished_line, unfinished_column;
  };
  const Case cases[] = {
      {"title 'open;\n", 0, "title 'open;", 1, 1, emu::Unfinished::quoted_text, 1, 7},
      {"proc vuchart;\n/* never closed", 1, "", 2, 1, emu::Unfinished::comment, 2, 1},
      {"proc vuchart;\n  x=1 /* never\n closed", 1, "x=1", 2, 3, emu::Unfinished::comment, 2, 7},
      {"proc vuchart data=a;\nscatter x=a", 1, "scatter x=a", 2, 1, emu::Unfinished::statement, 2, 1},
      {"run; * a comment\n", 1, "", 1, 6, emu::Unfinished::comment_statement, 1, 6},
      // The statement's column counts bytes (it places text), the unfinished end's characters.
      {"title '\xC3\xA9';  '\xC3\xA9", 1, "'\xC3\xA9", 1, 14, emu::Unfinished::quoted_text, 1, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto statements = emu::split_statements(c.text);
    ASSERT_EQ(statements.size(), c.complete + 1);
    for (size_t k = 0; k < c.complete; ++k) EXPECT_EQ(statements[k].unfinished, emu::Unfinished::no);
    const emu::ProgramStatement& last = statements.back();
    EXPECT_EQ(last.text, c.last);
    EXPECT_EQ(last.line, c.line);
    EXPECT_EQ(last.column, c.column);
    EXPECT_EQ(last.unfinished, c.unfinished);
    EXPECT_EQ(last.unfinished_line, c.unfinished_line);
    EXPECT_EQ(last.unfinished_column, c.unfinished_column);
  }
}

// The unfinished end is the last item of a program; a step it falls in is no step of its own
// but the item's, for the error to name.
TEST(ProgramText, AnUnfinishedEndTakesTheStepItCutsShort) {
  struct Case {
    const char* text;
    size_t steps;           // complete steps before the end
    const char* procedure;  // of the step cut short; empty: none
    int step_line;
  };
  const Case cases[] = {
      {"proc vuchart; run; proc vumatrix;\n scatter x=a", 1, "VUMATRIX", 1},
      {"proc vuchart; run; proc vumatrix; run /* b", 1, "VUMATRIX", 1},
      {"proc vuchart; scatter x=a;\nproc vumatrix", 1, "VUMATRIX", 2},
      {"proc vuchart; run; title 'a", 1, "", 0},
      {"proc vuchart; scatter x=a; /* b", 0, "VUCHART", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto items = emu::parse_program(c.text);
    ASSERT_EQ(items.size(), c.steps + 1);
    for (size_t k = 0; k < c.steps; ++k) EXPECT_TRUE(items[k].is_step);
    ASSERT_TRUE(items.back().is_unfinished_end());
    EXPECT_EQ(items.back().step.procedure, c.procedure);
    if (*c.procedure != '\0') {
      EXPECT_EQ(items.back().step.line, c.step_line);
    }
  }
}

TEST(ProgramText, TextThatIsNotUtf8NamesItsPlace) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      // Text that is not UTF-8, with the column in characters: "é" (two bytes) is one.
      {"title 'a';\nproc vuchart des='\x80';\nrun;", "line 2, column 19: byte 0x80 is not valid UTF-8"},
      {"title '\xC3\xA9t\xE9';", "line 1, column 10: byte 0xE9 is not valid UTF-8"},
      {"title '\xC0\xAF';", "line 1, column 8: byte 0xC0 is not valid UTF-8"},          // overlong "/"
      {"title '\xED\xA0\x80';", "line 1, column 8: byte 0xED is not valid UTF-8"},      // a surrogate
      {"title '\xF4\x90\x80\x80';", "line 1, column 8: byte 0xF4 is not valid UTF-8"},  // past U+10FFFF
      {"title 'ab\xE2\x82", "line 1, column 10: byte 0xE2 is not valid UTF-8"},         // cut short
      {"/* \xFF */ run;", "line 1, column 4: byte 0xFF is not valid UTF-8"},            // comments too
  };
  for (const Case& c : cases) {
    try {
      emu::split_statements(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

TEST(ProgramText, WellFormedUtf8PassesAndAByteOrderMarkIsSkipped) {
  auto statements = emu::split_statements("\xEF\xBB\xBFtitle '\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80';");
  ASSERT_EQ(statements.size(), 1u);
  EXPECT_EQ(statements[0].text, "title '\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80'");
  EXPECT_EQ(statements[0].column, 1);
}

TEST(ProgramRunner, AnUnfinishedEndIsAnErrorAfterTheStepsBeforeIt) {
  emu::Host host;
  emu::install_all_services(host);
  std::vector<emu::StepOutcome> outcomes;
  {
    emu::ProgramRunner runner(host, {VU_TEST_MODULE_DIR, ".", "", 0});
    outcomes = runner.run("proc nosuch; run;\nproc nosuch2;\n  x='open");
    EXPECT_EQ(runner.statement_errors(), 1u);
  }
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].procedure, "NOSUCH");
  ASSERT_FALSE(host.log_lines().empty());
  EXPECT_EQ(
      host.log_lines().back(),
      "ERROR: line 3, column 5: the program ends inside a quoted text that begins here, with no closing quote; the NOSUCH2 step of line 2 is not run.");
}

TEST(ProgramRunner, AProgramThatIsNotUtf8RunsNoStep) {
  emu::Host host;
  emu::install_all_services(host);
  emu::ProgramRunner runner(host, {VU_TEST_MODULE_DIR, ".", "", 0});
  EXPECT_THROW(runner.run("proc vuchart data=a; run;\ntitle '\xFF';"), std::runtime_error);
  EXPECT_EQ(host.step_number(), 0);
}

TEST(ProgramRunner, TheMissingOptionIsHowAMissingByValueShows) {
  vutest::HostSession session(vutest::HostSession::Services::all);
  emu::Host& host = session.host();
  emu::ProgramRunner runner(host, {VU_TEST_MODULE_DIR, ".", "", 0});
  emu::add_service_statements(host, runner);
  runner.run("options missing='?';");
  DataSetHandle* data = emu::open_data_set(host, emu::parse_data_set("a", "n,x\n,1\n", "a.csv", nullptr, ""));
  std::string error;
  ASSERT_TRUE(emu::set_by_list(data, {{"n", false}}, false, &error)) << error;
  ASSERT_TRUE(host::view_next_group(data));
  EXPECT_EQ(host::by_line_text(data), "n=?");
  emu::close_data_set(host, data);
  vutest::expect_clean(session.end_step());
}

TEST(ProgramText, StepsRunFromProcToRun) {
  auto items = emu::parse_program(
      "options device=png; proc vuchart data=a; scatter x=b y=c; run; "
      "proc vumatrix data=a; run; footnote 'f';");
  ASSERT_EQ(items.size(), 4u);
  EXPECT_FALSE(items[0].is_step);
  ASSERT_TRUE(items[1].is_step);
  EXPECT_EQ(items[1].step.procedure, "VUCHART");
  ASSERT_EQ(items[1].step.statements.size(), 2u);
  EXPECT_EQ(items[1].step.statements[0].text, "vuchart data=a");
  EXPECT_EQ(items[2].step.procedure, "VUMATRIX");
  EXPECT_EQ(items[2].step.statements.size(), 1u);
  EXPECT_EQ(items[3].host_statement.text, "footnote 'f'");
}

// A global statement inside a step is run by the host before the step, where it stands
// among the items; the step keeps its own statements at their places.
TEST(ProgramText, GlobalStatementsInsideAStepComeBeforeIt) {
  const auto is_global = [](const std::string& keyword) {
    return keyword.rfind("TITLE", 0) == 0 || keyword == "OPTIONS";
  };
  const auto items = emu::parse_program(
      "proc vuchart data=a;\n  title2 'In';\n  scatter x=b y=c;\n  options varnames=any;\nrun;\ntitle "
      "'After';",
      is_global);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].host_statement.text, "title2 'In'");
  EXPECT_EQ(items[0].host_statement.line, 2);
  EXPECT_EQ(items[1].host_statement.text, "options varnames=any");
  ASSERT_TRUE(items[2].is_step);
  ASSERT_EQ(items[2].step.statements.size(), 2u);
  EXPECT_EQ(items[2].step.statements[1].text, "scatter x=b y=c");
  EXPECT_EQ(emu::step_text_in_place(items[2].step, 1), "\n\n  scatter x=b y=c;");
  EXPECT_EQ(items[3].host_statement.text, "title 'After'");
  // Without the host's statements a step holds all it is given.
  EXPECT_EQ(emu::parse_program("proc vuchart data=a; title 'In'; run;")[0].step.statements.size(), 2u);
}

TEST(ProgramRunner, EachStepRunsItsModuleAndEndsWithItsReturnCode) {
  emu::Host host;
  emu::install_all_services(host);
  std::vector<emu::StepOutcome> outcomes;
  {
    emu::ProgramRunner runner(host, {VU_TEST_MODULE_DIR, ".", "", 0});
    outcomes = runner.run("proc vuchart data=a; run; proc vumatrix data=a; run; proc nosuch; run;");
  }
  ASSERT_EQ(outcomes.size(), 3u);
  EXPECT_EQ(outcomes[0].return_code, 112);
  EXPECT_TRUE(outcomes[0].problems.empty());
  EXPECT_EQ(outcomes[1].return_code, 112);
  EXPECT_EQ(outcomes[2].return_code, 112);
  EXPECT_EQ(host.log_lines().back(), "ERROR: line 1: procedure NOSUCH not found.");
}

// A module kept loaded from one runner to the next serves the host of each step: its calls
// reach that host, not one that has gone since.
TEST(ProgramRunner, AModuleKeptLoadedWorksForTheHostOfEachStep) {
  // Each host stands where the last one did not, so that a module still holding the last
  // host's context cannot pass by finding the new one at the same address.
  std::vector<std::unique_ptr<char[]>> places_taken;
  const std::filesystem::path folders =
      std::filesystem::path(::testing::TempDir()) / ("vu_kept_modules_" + std::to_string(getpid()));
  for (const std::string library : {"first-folder", "second-folder", "third-folder"}) {
    std::filesystem::create_directories(folders / library);
    auto owned = std::make_unique<emu::Host>();
    emu::Host& host = *owned;
    emu::install_all_services(host);
    emu::RunSettings settings{VU_TEST_MODULE_DIR, (folders / library).string(), "", 0};
    settings.keep_modules_loaded = true;
    std::vector<emu::StepOutcome> outcomes;
    {
      emu::ProgramRunner runner(host, settings);
      outcomes =
          runner.run("proc vuchart data=nosuch; scatter x=a y=b; run; proc vumatrix data=nosuch; run;");
    }
    ASSERT_EQ(outcomes.size(), 2u);
    for (const emu::StepOutcome& outcome : outcomes) {
      EXPECT_EQ(outcome.return_code, 112);
      EXPECT_TRUE(outcome.problems.empty());
    }
    const std::string error = "/" + library + " cannot be opened: the folder has no file nosuch.csv";
    EXPECT_EQ(std::count_if(host.log_lines().begin(), host.log_lines().end(),
                            [&](const std::string& line) { return line.find(error) != std::string::npos; }),
              2)
        << library << ": " << ::testing::PrintToString(host.log_lines());
    owned.reset();
    places_taken.push_back(std::make_unique<char[]>(sizeof(emu::Host)));
  }
  std::filesystem::remove_all(folders);
}

// Runs a program of PROC TEMPLATE steps and checks that each ends with its return code and
// leaves nothing behind; gives the texts of the messages and the last line of the log.
struct TemplateSteps {
  std::vector<std::string> messages;
  std::string last_log_line;
};

TemplateSteps run_template_steps(const std::string& program, const std::vector<int32_t>& codes) {
  emu::Host host;
  emu::install_all_services(host);
  std::vector<emu::StepOutcome> outcomes;
  {
    emu::ProgramRunner runner(host, {VU_TEST_MODULE_DIR, ".", "", 0});
    emu::add_service_statements(host, runner);
    outcomes = runner.run(program);
  }
  EXPECT_EQ(outcomes.size(), codes.size());
  for (size_t k = 0; k < outcomes.size() && k < codes.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(outcomes[k].procedure, "TEMPLATE");
    EXPECT_EQ(outcomes[k].return_code, codes[k]);
    EXPECT_EQ(outcomes[k].problems, std::vector<std::string>{});
  }
  TemplateSteps steps;
  for (const auto& message : host.messages()) steps.messages.push_back(message.text);
  steps.last_log_line = host.log_lines().empty() ? "" : host.log_lines().back();
  return steps;
}

// A template file is a program: its PROC TEMPLATE step compiles the template with the
// modules' compiler and tells by its return code whether it compiled.
TEST(ProgramRunner, TemplateStepsCompileTheirTemplateAndNameTheProgramsPositions) {
  const std::string program =
      "proc template;\n"
      "define statgraph blank;\n"
      "begingraph;\n"
      "layout overlay; /* the cell */ ScatterPlot X=body mass\n"
      "  Y=height;\n"
      "endlayout;\n"
      "endgraph;\n"
      "end;\n"
      "run;\n"
      "proc template;\n"
      "  define statgraph literal; begingraph; layout overlay;\n"
      "    ScatterPlot X='body mass'n Y=height;\n"
      "    LineParm X=0 Y=0 slope=. / extend=true;\n"
      "  endlayout; endgraph; end;\n"
      "run;\n"
      "proc template; run;\n"
      "proc template store=x; define statgraph a; begingraph; endgraph; end; run;\n";
  const TemplateSteps steps = run_template_steps(program, {112, 0, 112, 112});
  EXPECT_EQ(
      steps.messages,
      (std::vector<std::string>{
          "ERROR: PROC TEMPLATE, line 4, column 46: name \"body mass\" in X= is not a plain name (letters, digits and underscores, not starting with a digit); write it as the name literal 'body mass'n; the template is not compiled.",
          "NOTE: Template literal compiled.",
          "ERROR: PROC TEMPLATE, line 16, column 6: empty template: define statgraph expected; the template is not compiled.",
          "ERROR: PROC TEMPLATE, line 17, column 15: PROC TEMPLATE takes no options, found \"store=x\"; the template is not compiled.",
      }));
  EXPECT_EQ(steps.last_log_line, "NOTE: PROCEDURE TEMPLATE (step 4) ended with return code 112.");
}

// A template file may give each piece of an annotation text its own attributes and write a
// colour in any form the host takes; a piece's attributes given twice are refused.
TEST(ProgramRunner, TemplateFilesTakeAttributesBeforeEachPieceAndEveryColourForm) {
  const std::string program =
      "proc template; define statgraph pieces; begingraph; layout overlay;\n"
      "  ScatterPlot X=a Y=b;\n"
      "  DrawText TEXTATTRS=(color=red) \"a\" TEXTATTRS=GraphLabelText(color=00000000) \"b\" / x=1 y=1;\n"
      "endlayout; endgraph; end; run;\n"
      "proc template; define statgraph colours; begingraph / datacolors=(80FF0000 very-light-blue red);\n"
      "  layout overlay / wallcolor=12345678; ScatterPlot X=a Y=b / markerattrs=(color=dark_red);\n"
      "endlayout; endgraph; end; run;\n"
      "proc template; define statgraph twice; begingraph; layout overlay;\n"
      "  DrawText TEXTATTRS=(color=red) TEXTATTRS=(color=blue) \"a\" / x=1 y=1;\n"
      "endlayout; endgraph; end; run;\n";
  EXPECT_EQ(
      run_template_steps(program, {0, 0, 112}).messages,
      (std::vector<std::string>{
          "NOTE: Template pieces compiled.",
          "NOTE: Template colours compiled.",
          "ERROR: PROC TEMPLATE, line 9, column 34: the TEXTATTRS= of DrawText is given twice before one piece: each piece takes it once; the template is not compiled.",
      }));
}

// A template file edited by hand is checked against the language as the modules' templates
// are: each fault is told with its place in the program and the statement it is in, and an
// axis written as several option lists compiles as one.
TEST(ProgramRunner, EditedTemplateFilesAreToldWhatIsWrongAndWhere) {
  const std::string program =
      "proc template;\n"
      "define statgraph empty; begingraph; layout overlay;\n"
      "  BarChartParm X=region Y= Y=_Mean1_rate_ / primary=true;\n"
      "endlayout; endgraph; end;\n"
      "run;\n"
      "proc template;\n"
      "define statgraph semicolon; begingraph; layout overlay;\n"
      "  ScatterPlot X=a Y=b\n"
      "  ScatterPlot X=c Y=d;\n"
      "endlayout; endgraph; end;\n"
      "run;\n"
      "proc template; define statgraph side; begingraph; layout overlay;\n"
      "  ScatterPlot X=a Y=b primary=true;\n"
      "endlayout; endgraph; end; run;\n"
      "proc template; define statgraph roles; begingraph; layout overlay;\n"
      "  HighLowPlot High=h Low=l / type=bar;\n"
      "endlayout; endgraph; end; run;\n"
      "proc template; define statgraph unknown; begingraph; layout overlay;\n"
      "  ScatterPlot X=a Y=b / bogus=1;\n"
      "endlayout; endgraph; end; run;\n"
      "proc template; define statgraph joined; begingraph;\n"
      "  layout overlay / yaxisopts=(labelFitPolicy=Split) yaxisopts=(type=linear "
      "linearopts=(Integer=true));\n"
      "  ScatterPlot X=a Y=b;\n"
      "endlayout; endgraph; end; run;\n";
  EXPECT_EQ(
      run_template_steps(program, {112, 112, 112, 112, 112, 0}).messages,
      (std::vector<std::string>{
          "ERROR: PROC TEMPLATE, line 3, column 26: the value of Y= in BarChartParm is empty; the template is not compiled.",
          "ERROR: PROC TEMPLATE, line 9, column 3: ';' expected before \"ScatterPlot\": the statement \"ScatterPlot\" begun at line 8, column 3 is not terminated; the template is not compiled.",
          "ERROR: PROC TEMPLATE, line 13, column 23: \"primary\" is an option of ScatterPlot: it stands after '/', not before it; the template is not compiled.",
          "ERROR: PROC TEMPLATE, line 16, column 3: HighLowPlot needs the role X= or Y=; the template is not compiled.",
          "ERROR: PROC TEMPLATE, line 19, column 25: \"bogus\" is not an option of ScatterPlot; the template is not compiled.",
          "NOTE: Template joined compiled.",
      }));
}

}  // namespace
