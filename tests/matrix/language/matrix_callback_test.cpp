// The VUMATRIX option-value callback over real parses: the symbol character code of
// SYMBOLCHAR CHAR=, its rejections and its failed allocations, with the emulated host's
// pools and messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/stub.h"
#include "matrix/matrix_option_callback.h"
#include "template/components/character_code.h"
#include "tests/matrix/language/matrix_parse.h"
#include "tests/support/grammar_cases.h"
#include "tests/support/host_session.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace {

class MatrixCallback : public testing::Test {
 protected:
  MatrixCallback() {
    matrix.control.option_value_callback = matrix_store_option_value;
    host::g_context->step->parse_control_slot = &matrix.control;
  }
  ~MatrixCallback() override { host::g_context->step->parse_control_slot = nullptr; }

  std::vector<std::string> messages() { return vutest::message_ids(session.host()); }

  vutest::HostSession session;
  MatrixParse matrix;
};

TEST_F(MatrixCallback, QuotedCodeIsStoredUpperCased) {
  ASSERT_TRUE(matrix.parse("vumatrix; symbolchar name=a char='03b1'x / scale=2;")) << matrix.diagnostics();
  OptionSlot& code = matrix.statement()->options[2];
  ASSERT_EQ(code.kind, SlotName);
  EXPECT_EQ(MatrixParse::text(code), "'03B1'X");  // the whole token, case converted
  EXPECT_EQ(matrix.statement()->options[3].kind, SlotAbsent);
  EXPECT_EQ(slot_number(matrix.statement()->options[7]), 2);  // options after the code still parse
  EXPECT_TRUE(messages().empty());

  tpl_release_character_code(code);
  EXPECT_EQ(code.pointer_word, nullptr);
  vutest::expect_clean(session.end_step());
}

class MatrixCallbackRejects : public MatrixCallback, public testing::WithParamInterface<RefusedSymbolCode> {};

TEST_P(MatrixCallbackRejects, CodeIsRefusedWithItsMessage) {
  const std::string message = GetParam().fault == SymbolCodeFault::form ? id(msg::matrix::symbol_code_form)
                                                                        : id(msg::matrix::symbol_code_digits);
  EXPECT_FALSE(matrix.parse(std::string("vumatrix; symbolchar name=a char=") + GetParam().value + ";"));
  EXPECT_EQ(matrix.control.error_state, kMatrixCallbackErrorState);
  EXPECT_EQ(messages(), std::vector<std::string>{message});
  vutest::expect_clean(session.end_step());  // the work buffer is freed on every path
}

INSTANTIATE_TEST_SUITE_P(All, MatrixCallbackRejects, testing::ValuesIn(kRefusedSymbolCodes));

TEST_F(MatrixCallback, LaterCallbacksOfAFailedParseDoNothing) {
  EXPECT_FALSE(matrix.parse("vumatrix; symbolchar name=a char='03G1'x; symbolchar name=b char='0041'x;"));
  ASSERT_NE(matrix.statement(1), nullptr);
  EXPECT_EQ(matrix.statement(1)->options[2].kind, SlotAbsent);
  EXPECT_EQ(messages(), std::vector<std::string>{id(msg::matrix::symbol_code_form)});
  vutest::expect_clean(session.end_step());
}

// The callback called directly, as the host parser does, on a statement of its own.
class MatrixCallbackDirect : public MatrixCallback {
 protected:
  MatrixCallbackDirect() {
    node.options = slots;
    matrix.control.current_statement = &node;
  }
  int store(const char* text, std::int16_t opcode = OpModuleCallback41) {
    TokenRecord token{};
    token.terminal = TokQS;
    token.length = static_cast<std::uint16_t>(std::char_traits<char>::length(text));
    token.text = text;
    std::int16_t action[] = {opcode, 1, 2};
    return matrix_store_option_value(nullptr, &token, action, nullptr);
  }
  OptionSlot slots[13]{};
  StatementNode node{};
};

// The callback cannot pass the failure up through the host parser: it says so itself, or
// the step would end with 112 and nothing in the log.
TEST_F(MatrixCallbackDirect, AFailedAllocationFailsTheParseAndIsReported) {
  for (int call : {1, 2}) {  // the work copy, then the stored block
    matrix.control.error_state = 0;
    session.host().set_fail_call(session.host().failable_calls() + call);
    EXPECT_EQ(store("'03B1'x"), 0);
    EXPECT_EQ(matrix.control.error_state, kMatrixCallbackErrorState) << "call " << call;
    EXPECT_EQ(slots[2].kind, SlotAbsent);
    session.host().set_fail_call(0);
  }
  EXPECT_EQ(messages(), (std::vector<std::string>{id(emu::own_message::out_of_memory),
                                                  id(emu::own_message::out_of_memory)}));
  vutest::expect_clean(session.end_step());
}

TEST_F(MatrixCallbackDirect, OtherActionsAndATokenTooShortForItsQuotes) {
  EXPECT_EQ(store("'03B1'x", OpModuleCallback42), 0);  // not this grammar's action
  EXPECT_EQ(slots[2].kind, SlotAbsent);
  EXPECT_EQ(matrix.control.error_state, 0);
  EXPECT_EQ(store("'x"), 0);
  EXPECT_EQ(matrix.control.error_state, kMatrixCallbackErrorState);
  EXPECT_EQ(messages(), std::vector<std::string>{id(msg::matrix::symbol_code_digits)});
  host::g_context->step->parse_control_slot = nullptr;
  matrix.control.error_state = 0;
  EXPECT_EQ(store("'03B1'x"), 0);  // no control block: nothing to do
  EXPECT_EQ(slots[2].kind, SlotAbsent);
}

}  // namespace
