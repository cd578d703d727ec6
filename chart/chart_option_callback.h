// The option-value callback of the VUCHART grammar: stores the option values that the
// grammar's own actions cannot (symbol character codes, inset pairs, axis ranges).
#pragma once

#include <cstdint>

#include "host/abi_parse.h"
#include "host/status.h"

// The parse fails with this error state when a character code is rejected.
inline constexpr std::int16_t kChartCallbackErrorState = 2000;

// Called by the host parser for each ModuleCallback action (41 inset pair, 42 character
// code, 43 axis range). Always returns 0; rejections go through the control block's error state.
int chart_store_option_value(void* host_word, TokenRecord* token, std::int16_t* action_record,
                             void* host_word2);

// Releases every collection that the callback made in the current step's parse (the ranges
// of the axis statements, the pairs of INSET), also those of statements that failed to
// parse and were dropped, and marks their slots absent in the statements from `first` on.
// The first failing release is returned; every collection is released.
host::Status chart_release_option_collections(StatementNode* first);

// Frees the character-code block that action 42 stored in `slot` and clears the slot's
// pointer and length, so that nothing refers to the freed block. Does nothing for a slot
// without a block.
void chart_release_character_code(OptionSlot& slot);
