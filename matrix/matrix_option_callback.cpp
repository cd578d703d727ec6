/*
 * Filters the parser's callback actions and hands the matching one to the shared character-code
 * routine with this procedure's messages and error state.
 */
#include "matrix/matrix_option_callback.h"

#include "template/components/character_code.h"

namespace {

// SYMBOLCHAR CHAR='hhhh'x: four hexadecimal digits in a quoted string with a suffix letter.
constexpr CharacterCodeForm kCharacterCode{host::MessageRef<>(msg::matrix::symbol_code_form),
                                           host::MessageRef<>(msg::matrix::symbol_code_digits),
                                           kMatrixCallbackErrorState};

}  // namespace

int matrix_store_option_value(void* /*host_word*/, TokenRecord* token, std::int16_t* action_record,
                              void* /*host_word2*/) {
  ParseControlBlock* control = tpl_current_control_block();
  // An error state already set makes the call a no-op, so the earlier error stands.
  if (!control || control->error_state != 0 || !action_record) return 0;
  if (action_record[0] != OpModuleCallback41) return 0;
  StatementNode* statement = control->current_statement;
  // Entry 2 is passed on below and may be 0; entry 1 is only tested.
  if (!statement || !statement->options || !token || action_record[1] < 1 || action_record[2] < 0) return 0;
  tpl_store_character_code(*control, statement->options, *token, action_record[2], kCharacterCode);
  return 0;
}
