// The modules parse their steps through the host services, as `vuhost run` and
// `vuhost parse` run them.
#include <cstdlib>
#include <sstream>
#include <string>

#include "emulator/core/all_services.h"
#include "emulator/core/program.h"
#include "tests/host/statement/fixture.h"
#include "tests/support/file_text.h"
#include "tests/support/host_session.h"

namespace {

using namespace vutest;

// Holds copies of what a run produced, because the host that produced it is gone when the test
// looks.
struct RunResult {
  std::vector<emu::StepOutcome> outcomes;
  std::string log;
};

// Each call uses a new host, so options and messages from one program cannot reach the next. The
// services are installed before the run, and the log is copied out before the host is destroyed on
// return.
RunResult run_program(const std::string& program, const std::filesystem::path& library) {
  RunResult result;
  emu::Host host;
  emu::install_all_services(host);
  {
    emu::RunSettings settings;
    settings.module_dir = VU_TEST_MODULE_DIR;
    settings.library_dir = library.string();
    // The qualified name selects the support function that takes a host and settings, not this
    // wrapper.
    result.outcomes = vutest::run_program(host, settings, program);
  }
  for (const std::string& line : host.log_lines()) result.log += line + "\n";
  return result;
}

class ModuleParseTest : public testing::Test {
 protected:
  ModuleParseTest() { folder_.write("class.csv", kClassCsv); }
  TempFolder folder_;
};

// The statement is split over two lines to show that the reported line belongs to the unexpected
// token, not to the start of the statement. Five blanks precede the slash on the third line, hence
// column 6.
TEST_F(ModuleParseTest, SyntaxErrorNamesThePlaceAndEndsTheStepWith112) {
  RunResult result = run_program(
      "proc vuchart data=class;\n"
      "  scatter x=height\n"
      "     / y=weight;\n"
      "run;\n",
      folder_.path());
  ASSERT_EQ(result.outcomes.size(), 1u);
  EXPECT_EQ(result.outcomes[0].return_code, 112);
  // A step stopped by an error must still end without reported problems, the same demand as for a
  // step that succeeds.
  EXPECT_TRUE(result.outcomes[0].problems.empty());
  EXPECT_NE(result.log.find("ERROR: line 3, column 6: syntax error at \"/\"; expected \"Y\""),
            std::string::npos)
      << result.log;
}

TEST_F(ModuleParseTest, ErrorPlaceCountsFromTheStartOfTheProgramLine) {
  RunResult result = run_program(
      "proc vuchart data=class; run;\n"
      "proc vuchart data=class;   scatter x=height y=weight / bogus;\n"
      "  scatter x=height y=nosuch; run;\n",
      folder_.path());
  EXPECT_NE(result.log.find("ERROR: line 2, column 56: syntax error at \"bogus\""), std::string::npos)
      << result.log;
  // The second error is in the statement after the bad one, so this also shows that parsing goes
  // on after a syntax error. Here nosuch starts after "  scatter x=height y=", which is 21
  // characters.
  EXPECT_NE(result.log.find("ERROR: line 3, column 22: variable nosuch"), std::string::npos) << result.log;
}

TEST_F(ModuleParseTest, ParsedStepsLeaveNothingBehind) {
  // Both modules, with and without body statements, with BY and with the DEBUG option.
  RunResult result = run_program(
      "options debug='sem';\n"
      "proc vuchart data=class; by sex; scatter x=height y=weight; run;\n"
      "proc vuchart data=class; run;\n"
      "proc vumatrix data=class; panelby sex; scatter x=age y=weight; run;\n",
      folder_.path());
  ASSERT_EQ(result.outcomes.size(), 3u);
  // The chart and the panels with a plot run; an empty body stops.
  const int32_t expected_codes[] = {0, 112, 0};
  // The size check above must stop the test on failure, because this loop indexes expected_codes
  // by outcome and that array has three entries.
  for (size_t i = 0; i < result.outcomes.size(); ++i) {
    const emu::StepOutcome& outcome = result.outcomes[i];
    EXPECT_EQ(outcome.return_code, expected_codes[i]) << outcome.procedure;
    for (const std::string& problem : outcome.problems) ADD_FAILURE() << outcome.procedure << ": " << problem;
  }
  // The only error is the empty body's own message.
  const std::string empty_body = "ERROR: No plot statement was given; there is nothing to draw.";
  const size_t error = result.log.find("ERROR");
  // substr throws when it starts past the end, so a log without any error is compared from
  // position 0 instead, which gives an ordinary test failure with the log printed.
  EXPECT_EQ(result.log.substr(error == std::string::npos ? 0 : error, empty_body.size()), empty_body)
      << result.log;
  // The search starts one character after the first hit, so finding nothing means the log has
  // exactly one "ERROR".
  EXPECT_EQ(result.log.find("ERROR", error + 1), std::string::npos) << result.log;
  // The option names only sem, so semantic trace lines must appear and syntax trace lines must
  // not.
  EXPECT_NE(result.log.find("SEM: "), std::string::npos) << result.log;
  EXPECT_EQ(result.log.find("SYN: "), std::string::npos) << result.log;
}

// Runs the vuhost program itself through the shell, with both output streams sent to a file so
// that a failure can show what was printed.
TEST_F(ModuleParseTest, VuhostParsePrintsTheRecords) {
  std::filesystem::path program = folder_.write("p.vu",
                                                "proc vuchart data=class;\n"
                                                "  by descending sex;\n"
                                                "  scatter x=height y=weight;\n"
                                                "run;\n");
  std::filesystem::path out = folder_.path() / "out.txt";
  std::string command = std::string(VU_TEST_VUHOST) + " parse " + program.string() + " --lib " +
                        folder_.path().string() + " > " + out.string() + " 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << vutest::file_text(out);
  // Names are printed as the data set has them, not as the program spells them: class becomes
  // CLASS and height becomes Height. The BY list comes after the statement records, although BY is
  // written before SCATTER.
  const std::string expected =
      "step 1 VUCHART (line 1)\n"
      "VUCHART\n"
      "  flags 7\n"
      "  slot 1 data set CLASS\n"
      "SCATTER\n"
      "  flags none\n"
      "  slot 2 variables (Height)\n"
      "  slot 3 variables (Weight)\n"
      "BY DESCENDING Sex\n";
  // A substring search is used, so other text before or after the records does not fail the test.
  EXPECT_NE(vutest::file_text(out).find(expected), std::string::npos) << vutest::file_text(out);
}

// SCATTER lacks its y= part, which is a statement error. Only the exit status matters here, so the
// output is discarded.
TEST_F(ModuleParseTest, VuhostParseFailsOnStatementErrors) {
  std::filesystem::path program = folder_.write("p.vu", "proc vuchart data=class; scatter x=height; run;\n");
  std::string command = std::string(VU_TEST_VUHOST) + " parse " + program.string() + " --lib " +
                        folder_.path().string() + " > /dev/null 2>&1";
  EXPECT_NE(std::system(command.c_str()), 0);
}

TEST_F(ModuleParseTest, VuhostGrammarPrintsTheDescriptor) {
  std::filesystem::path out = folder_.path() / "out.txt";
  std::string command = std::string(VU_TEST_VUHOST) + " grammar orvvucha > " + out.string() + " 2>&1";
  // Stops the test on failure, since the text would then be an error message and the number
  // parsing below would have nothing valid to read.
  ASSERT_EQ(std::system(command.c_str()), 0) << vutest::file_text(out);
  const std::string text = vutest::file_text(out);
  // Format 1; the first nonterminal follows the end-of-input terminal; 19 token classes.
  EXPECT_NE(text.find("format               1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("token classes        19\n"), std::string::npos) << text;
  EXPECT_NE(text.find("ProductionLhs"), std::string::npos) << text;
  std::istringstream lines(text);
  std::string line;
  long first = -1, terminals = -2;
  while (std::getline(lines, line)) {
    // Values start at offset 21, after a padded label: "format" plus 15 blanks, or "token classes"
    // plus 8. A change to that padding must be matched here. The rfind call with position 0 tests
    // only whether the line begins with the label.
    if (line.rfind("first nonterminal", 0) == 0) first = std::stol(line.substr(21));
    if (line.rfind("terminal count", 0) == 0) terminals = std::stol(line.substr(21));
  }
  EXPECT_EQ(first, terminals + 1);
}

}  // namespace
