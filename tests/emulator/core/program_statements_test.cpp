// Whole programs: host statements inside a step, the system options as the host keeps them,
// and the programs and run settings the host refuses, each with its message and position.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "emulator/core/all_services.h"
#include "emulator/core/program.h"
#include "tests/support/host_session.h"
#include "tests/support/library_steps.h"

namespace {

class ProgramStatements : public vutest::TemplateStepTest {
 protected:
  ProgramStatements() : TemplateStepTest("vu_program") {
    write_file("body.csv", "body mass,height\n60,170\n72,181\n");
  }
  // The template of step K of the host (the host numbers its steps across the runs).
  std::string step_template(int step) const {
    return vutest::file_text(out_dir / ("step" + std::to_string(step) + ".template"));
  }
  // The lines of the log from line `from` on that begin with ERROR.
  std::vector<std::string> errors(size_t from = 0) const {
    std::vector<std::string> lines;
    for (size_t k = from; k < host.log_lines().size(); ++k)
      if (host.log_lines()[k].rfind("ERROR:", 0) == 0) lines.push_back(host.log_lines()[k]);
    return lines;
  }
};

// A keyword option is kept in upper case: the modules compare VARNAMES with "ANY" and write
// names as name literals however the option was typed.
TEST_F(ProgramStatements, VarnamesInAnyCaseGivesTheTemplateOfAny) {
  std::vector<std::string> templates;
  for (const char* value : {"ANY", "any", "Any"}) {
    SCOPED_TRACE(value);
    templates.push_back(compiled_template(std::string("options varnames=") + value +
                                          "; proc vuchart data=body; scatter x='body mass'n y=height; run;"));
    EXPECT_NE(templates.back().find("ScatterPlot X='body mass'n Y='height'n"), std::string::npos)
        << templates.back();
  }
  EXPECT_EQ(templates[1], templates[0]);
  EXPECT_EQ(templates[2], templates[0]);
}

// TITLE, FOOTNOTE and OPTIONS between PROC and RUN are the host's: they hold for that step, as
// they do for the steps after it, and the step's own statements are parsed without them.
TEST_F(ProgramStatements, GlobalStatementsInsideAStepHoldForThatStep) {
  const std::vector<emu::StepOutcome> outcomes = run_program(
      "proc vuchart data=body;\n"
      "  title 'Inside';\n"
      "  scatter x='body mass'n y=height;\n"
      "  options varnames=any;\n"
      "  footnote 'Foot';\n"
      "run;\n"
      "proc vuchart data=body; scatter x=height y=height; run;\n");
  ASSERT_EQ(outcomes.size(), 2u);
  for (const emu::StepOutcome& outcome : outcomes) {
    EXPECT_EQ(outcome.return_code, 0);
    EXPECT_EQ(outcome.problems, std::vector<std::string>{});
  }
  EXPECT_EQ(errors(), std::vector<std::string>{});
  const int first = host.step_number() - 1;
  for (int step : {first, first + 1}) {
    SCOPED_TRACE(step);
    const std::string text = step_template(step);
    EXPECT_NE(text.find("EntryTitle \"Inside\";"), std::string::npos) << text;
    EXPECT_NE(text.find("EntryFootnote \"Foot\";"), std::string::npos) << text;
  }
  EXPECT_NE(step_template(first).find("ScatterPlot X='body mass'n Y='height'n"), std::string::npos);
  EXPECT_NE(step_template(first + 1).find("ScatterPlot X='height'n Y='height'n"), std::string::npos);
}

// Programs the host refuses: each with its message, naming the line and column of the fault,
// and a step that ends with return code 112 and leaves nothing behind.
TEST_F(ProgramStatements, StatementsTheHostRefusesAreNamedWithTheirPosition) {
  struct Case {
    const char* program;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      // clang-format off
      {"proc vuchart data=body;\n  by;\n  scatter x=height y=height;\nrun;", {"ERROR: line 2, column 5: syntax error at \";\": a BY statement names at least one variable"}},
      {"proc vuchart data=body;\n  scatter x=height y=height;\n  xaxis values=('01JAN2001'd to '01JAN2017'd by eon);\nrun;", {"ERROR: line 3, column 49: BY EON is not an interval; the intervals are SECOND, MINUTE, HOUR, DAY, TENDAY, WEEK, SEMIMONTH, MONTH, QUARTER, SEMIYEAR and YEAR"}},
      {"proc vuchart data=body;\n  scatter x=height y=height;\n  xaxis values=(15000 to 16000 by month);\nrun;", {"ERROR: line 3, column 17: BY MONTH steps from a date, time or datetime constant, and 15000 is none"}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const size_t from = host.log_lines().size();
    const emu::StepOutcome outcome = run(c.program);
    EXPECT_EQ(outcome.return_code, 112);
    EXPECT_EQ(outcome.problems, std::vector<std::string>{});
    EXPECT_EQ(errors(from), c.errors);
  }
}

// A statement that is neither a host statement nor in a step is an error that names it, and the
// run counts it, so that a program that ran nothing does not pass for one that succeeded. A
// comment ends at its first "*/": what follows is program text.
TEST_F(ProgramStatements, StatementsTheHostDoesNotKnowAreErrorsThatNameThem) {
  auto unknown = [](int line, int column, const std::string& name) {
    return "ERROR: line " + std::to_string(line) + ", column " + std::to_string(column) + ": statement " +
           name + " is neither a host statement nor in a procedure step; it is not run.";
  };
  struct Case {
    const char* what;
    std::string program;
    std::vector<std::string> errors;
    std::vector<int32_t> codes;  // of the steps that ran
  };
  const Case cases[] = {
      // clang-format off
      {"a misspelt PROC", "prc vuchart data=body; scatter x=height y=height; run;", {unknown(1, 1, "PRC"), unknown(1, 24, "SCATTER")}, {}},
      {"a misspelt PROC of the panel procedure", "prc vumatrix data=body;\n  panelby height;\nrun;", {unknown(1, 1, "PRC"), unknown(2, 3, "PANELBY")}, {}},
      {"a comment in a comment swallows PROC", "/* a /* b */ c */ proc vuchart data=body; scatter x=height y=height; run;", {unknown(1, 14, "C"), unknown(1, 43, "SCATTER")}, {}},
      {"the same before the panel procedure", "/* a\n /* b */\n c */ proc vumatrix data=body; panelby height; scatter x=height y=height; run;", {unknown(3, 2, "C"), unknown(3, 32, "PANELBY"), unknown(3, 48, "SCATTER")}, {}},
      {"a comment ends at its first end", "/* a /* b */ proc vuchart data=body; scatter x=height y=height; run;", {}, {0}},
      {"a word that only begins like a host statement", "notes 'n'; proc vumatrix data=body; panelby height; scatter x=height y=height; run;", {unknown(1, 1, "NOTES")}, {0}},
      {"a statement that begins with no word", "%let a=1;", {unknown(1, 1, "\"%let\"")}, {}},
      // A numbered title is a title, a title followed by other letters is no host statement.
      {"a title followed by letters", "titles 'x';\ntitle2 'y';", {unknown(1, 1, "TITLES")}, {}},
      {"a host statement the host refuses", "title11 'x';", {"ERROR: line 1: TITLE11: TITLE takes a line number from 1 to 10, not '11'; the statement is ignored."}, {}},
      // RUN and QUIT end a step; outside one they ask for nothing.
      {"RUN and QUIT outside a step", "run; quit; proc vuchart data=body; scatter x=height y=height; run; run;", {}, {0}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t from = host.log_lines().size();
    emu::ProgramRunner runner(host, {VU_TEST_MODULE_DIR, dir.string(), out_dir.string(), 0});
    emu::add_service_statements(host, runner);
    std::vector<int32_t> codes;
    for (const emu::StepOutcome& outcome : runner.run(c.program)) {
      codes.push_back(outcome.return_code);
      EXPECT_EQ(outcome.problems, std::vector<std::string>{});
    }
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(errors(from), c.errors);
    EXPECT_EQ(runner.statement_errors(), c.errors.size());
  }
}

// A run whose folders cannot serve it stops before its first step, with one message.
TEST_F(ProgramStatements, RunSettingsWhoseFoldersCannotServeAreRefusedBeforeTheFirstStep) {
  write_file("a-file", "");
  const std::string lib = dir.string(), file = (dir / "a-file").string();
  struct Case {
    std::string library;
    std::string out;
    std::string message;
  };
  const Case cases[] = {
      {lib + "/no-such-folder", "",
       "the library folder " + lib + "/no-such-folder does not exist; no step is run"},
      {file, "", "the library folder " + file + " is not a folder; no step is run"},
      {lib, file, "the output folder " + file + " is not a folder; no step is run"},
      {lib, file + "/out",
       "the output folder " + file + "/out cannot be made: Not a directory; no step is run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const int steps_before = host.step_number();
    emu::ProgramRunner runner(host, {VU_TEST_MODULE_DIR, c.library, c.out, 0});
    try {
      runner.run("proc vuchart data=body; scatter x=height y=height; run;");
      ADD_FAILURE() << "the run was not refused";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
    EXPECT_EQ(host.step_number(), steps_before);
  }
  // A folder that is made for the run is fine.
  emu::ProgramRunner runner(host, {VU_TEST_MODULE_DIR, lib, (dir / "new" / "out").string(), 0});
  const std::vector<emu::StepOutcome> outcomes =
      runner.run("proc vuchart data=body; scatter x=height y=height; run;");
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].return_code, 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "new" / "out"));
}

}  // namespace
