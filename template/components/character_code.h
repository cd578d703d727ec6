// The symbol character code that both procedures' option-value callbacks store: four
// hexadecimal digits in quotes followed by a letter ('03B1'x), checked and kept in an option
// slot for the symbol writer, which writes the literal as it was given.
#pragma once

#include <cstdint>

#include "host/abi_parse.h"
#include "host/messages.h"
#include "host/status.h"

// How one procedure writes and reports a character code.
struct CharacterCodeForm {
  host::MessageRef<> not_hexadecimal;  // not a quoted string, or a character that is no digit
  host::MessageRef<> wrong_length;     // not exactly four characters between the quotes
  std::int16_t error_state;            // the parse error state a rejection sets
};

// The parse control block of the current step, or null outside a step.
ParseControlBlock* tpl_current_control_block();

// A host call that failed inside an option-value callback cannot be passed up through the
// host parser: its failure is reported here (lack of memory as such, anything else through
// the host's object-error service) and the parse fails with `error_state`.
void tpl_fail_parse(ParseControlBlock& control, host::Status status, std::int16_t error_state);

// Checks the code in `token` and stores the token's text, upper-cased, in slot `slot_number`
// of `options` (kind 3, a pool block of the slot's own). A rejection issues its message and
// sets the control block's error state; a failed allocation is reported and fails the parse.
void tpl_store_character_code(ParseControlBlock& control, OptionBlock* options, const TokenRecord& token,
                              int slot_number, const CharacterCodeForm& form);

// Frees the block that a stored code holds in `slot` and clears the slot's pointer and
// length, so that nothing refers to the freed block. Does nothing for a slot without a block.
void tpl_release_character_code(OptionSlot& slot);

// Frees the codes still held in slot `slot` of the SYMBOLCHAR statements from `first` on: a
// run that stops before its symbol writer reaches them, or whose parse failed, ends with them.
void tpl_release_character_codes(StatementNode* first, int slot);
