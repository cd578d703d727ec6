// The option-value callback of the VUMATRIX grammar: stores the symbol character code, which
// the grammar's own actions cannot check.
#pragma once

#include <cstdint>

#include "host/abi_parse.h"

// The parse fails with this error state when a character code is rejected.
inline constexpr std::int16_t kMatrixCallbackErrorState = 2000;

// Called by the host parser for each ModuleCallback action; only action 41 (SYMBOLCHAR
// CHAR='hhhh') does anything. Always returns 0; rejections go through the control block's
// error state.
int matrix_store_option_value(void* host_word, TokenRecord* token, std::int16_t* action_record,
                              void* host_word2);
