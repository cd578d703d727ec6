// The option-value callback of the VUCHART grammar: stores the option values that the
// grammar's own actions cannot (symbol character codes, inset pairs, axis ranges).
#pragma once

#include <cstdint>

#include "host/abi_parse.h"

// The parse fails with this error state when a character code is rejected.
inline constexpr std::int16_t kChartCallbackErrorState = 2000;

// Called by the host parser for each ModuleCallback action (41 inset pair, 42 character
// code, 43 axis range). Always returns 0; rejections go through the control block's error state.
int chart_store_option_value(void* host_word, TokenRecord* token, std::int16_t* action_record,
                             void* host_word2);

// Frees the character-code block that action 42 stored in `slot` and clears the slot's
// pointer and length, so that nothing refers to the freed block. Does nothing for a slot
// without a block.
void chart_release_character_code(OptionSlot& slot);
