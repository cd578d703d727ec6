// The character code of a SYMBOLCHAR statement is kept in a block of the run until the
// symbol writer has written it; a run that ends before, or whose parse fails, frees it too.
#include <string>
#include <vector>

#include "tests/support/message_id.h"
#include "tests/template/runs/run_fixture.h"

using vutest::id;

namespace runs_test {
namespace {

struct SymbolRunCase {
  const char* program;
  int32_t code;
};

constexpr SymbolRunCase kRuns[] = {
    // clang-format off
    // Stopped by a plot writer before the symbol statement.
    {"proc vuchart data=d; vbox g; symbolchar name=s char='03b1'x; run;", 112},
    {"proc vumatrix data=d; panelby g; vbox g; symbolchar name=s char='03b1'x; run;", 112},
    // A parse error after the symbol statement.
    {"proc vuchart data=d; symbolchar name=s char='03b1'x; scatter x=x y=y / nosuchoption; run;", 112},
    {"proc vumatrix data=d; panelby g; symbolchar name=s char='03b1'x; scatter x=x y=y / nosuchoption; run;", 112},
    // A parse error in the symbol statement itself, after its code: the parser drops it.
    {"proc vuchart data=d; symbolchar name=s char='03b1'x nosuchoption; scatter x=x y=y; run;", 112},
    {"proc vumatrix data=d; panelby g; symbolchar name=s char='03b1'x nosuchoption; scatter x=x y=y; run;", 112},
    // Written: the writer frees it.
    {"proc vuchart data=d; symbolchar name=s char='03b1'x; scatter x=x y=y / markerattrs=(symbol=s); run;", 0},
    {"proc vumatrix data=d; panelby g; symbolchar name=s char='03b1'x; scatter x=x y=y / markerattrs=(symbol=s); run;", 0},
    // clang-format on
};

class SymbolCodeTest : public ProgramTest {
 protected:
  SymbolCodeTest() { write_file("d.csv", "x,y,g\n1,2,a\n2,3,a\n3,5,b\n"); }
};

TEST_F(SymbolCodeTest, EveryRunFreesItsCharacterCodes) {
  for (const SymbolRunCase& c : kRuns) {
    SCOPED_TRACE(c.program);
    const StepResult step = run_step(c.program);
    EXPECT_EQ(step.code, c.code);
    EXPECT_EQ(step.problems, std::vector<std::string>{});
  }
}

// Both procedures take a code as four hexadecimal digits in quotes followed by x and write
// that literal, so that the symbol is the character of that code.
TEST_F(SymbolCodeTest, BothProceduresTakeTheCodeLiteral) {
  struct Procedure {
    const char* head;  // the step up to its symbol statement
    std::string not_a_code;
    std::string wrong_length;
  };
  const Procedure procedures[] = {
      {"proc vuchart data=d;", id(msg::chart::symbol_code_form), id(msg::chart::symbol_code_digits)},
      {"proc vumatrix data=d; panelby g;", id(msg::matrix::symbol_code_form),
       id(msg::matrix::symbol_code_digits)},
  };
  const std::string not_a_code =
      "ERROR: A symbol character code must be four hexadecimal digits in quotes followed by x, as in '03B1'x.";
  const std::string wrong_length =
      "ERROR: A symbol character code must have exactly four hexadecimal digits.";
  const std::string plot = " scatter x=x y=y / markerattrs=(symbol=up); run;";
  for (const Procedure& procedure : procedures) {
    SCOPED_TRACE(procedure.head);
    const std::string head = std::string(procedure.head) + " symbolchar name=up char=";
    const std::string text = compiled_template(head + "'2191'x;" + plot);
    EXPECT_EQ(statement_of(text, "SymbolChar"), "SymbolChar char='2191'X NAME=UP / ;");

    // Quoted digits without the x are a text, not a code.
    const std::pair<std::string, std::pair<std::string, std::string>> refused[] = {
        {"'2191';", {procedure.not_a_code, not_a_code}},
        {"\"2191\";", {procedure.not_a_code, not_a_code}},
        {"'219'x;", {procedure.wrong_length, wrong_length}},
    };
    for (const auto& [code, message] : refused) {
      SCOPED_TRACE(code);
      const StepResult step = run_step(head + code + plot);
      EXPECT_EQ(step.code, 112);
      EXPECT_EQ(step.problems, std::vector<std::string>{});
      EXPECT_EQ(module_messages(), std::vector<std::string>{message.first});
      EXPECT_EQ(module_message_texts(), std::vector<std::string>{message.second});
    }
  }
}

}  // namespace
}  // namespace runs_test
