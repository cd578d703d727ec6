// Reading parsed statements: keyword prefixes, flag bits and option slots.
#pragma once

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

#include "host/abi_parse.h"

namespace tpl {

// Keywords are compared over the literal's length only, so "VBAR" also matches VBARPARM.
inline bool keyword_is(const StatementNode* statement, std::string_view word) {
  return word.size() <= kStatementKeywordBytes &&
         std::memcmp(statement->keyword, word.data(), word.size()) == 0;
}

// Length of the keyword without trailing blanks or padding.
inline std::string_view keyword_of(const StatementNode* statement) {
  size_t length = 0;
  while (length < kStatementKeywordBytes && statement->keyword[length] != '\0') ++length;
  while (length > 0 && statement->keyword[length - 1] == ' ') --length;
  return {statement->keyword, length};
}

// A row of a procedure's table of body statements: the keyword, compared over its own
// length, and what the procedure's pass does with such a statement.
template <class Action>
struct KeywordAction {
  std::string_view keyword;
  Action action;
};

// The first row whose keyword the statement's keyword begins with; null when none does.
template <class Rows>
auto find_keyword_action(const Rows& rows, const StatementNode* statement) -> decltype(&*std::begin(rows)) {
  for (const auto& row : rows)
    if (keyword_is(statement, row.keyword)) return &row;
  return nullptr;
}

inline bool has_flag(const StatementNode* statement, unsigned bit) {
  return statement_flag(statement->flags.bytes, bit);
}
inline void clear_flag(StatementNode* statement, unsigned bit) {
  if (bit < kStatementFlagCount)
    statement->flags.bytes[statement_flag_byte(bit)] &= static_cast<uint8_t>(~statement_flag_mask(bit));
}

inline const OptionSlot* option_slot(const StatementNode* statement, int number) {
  return statement->options == nullptr ? nullptr : &statement->options[number];
}
inline OptionSlot* option_slot(StatementNode* statement, int number) {
  return statement->options == nullptr ? nullptr : &statement->options[number];
}
inline bool option_given(const StatementNode* statement, int number) {
  const OptionSlot* slot = option_slot(statement, number);
  return slot != nullptr && slot->kind != SlotAbsent;
}
// A number or keyword code; 0 when absent.
inline double option_number(const StatementNode* statement, int number) {
  return option_given(statement, number) ? slot_number(*option_slot(statement, number)) : 0.0;
}
inline int32_t option_code(const StatementNode* statement, int number) {
  return static_cast<int32_t>(option_number(statement, number));
}
// A name or quoted text (kinds 3 and 5); empty when absent.
inline std::string_view option_text(const StatementNode* statement, int number) {
  if (!option_given(statement, number)) return {};
  const OptionSlot& slot = *option_slot(statement, number);
  int32_t length = slot_count(slot);
  if (length <= 0 || slot.pointer_word == nullptr) return {};
  return {static_cast<const char*>(slot.pointer_word), static_cast<size_t>(length)};
}
// Variable numbers of a variable option; count 0 when absent.
inline int32_t option_variable_count(const StatementNode* statement, int number) {
  if (!option_given(statement, number)) return 0;
  const OptionSlot& slot = *option_slot(statement, number);
  return slot.pointer_word == nullptr ? 0 : slot_count(slot);
}
inline int32_t option_variable(const StatementNode* statement, int number, int32_t index = 0) {
  if (index < 0 || index >= option_variable_count(statement, number)) return 0;
  return static_cast<const int32_t*>(option_slot(statement, number)->pointer_word)[index];
}

}  // namespace tpl
