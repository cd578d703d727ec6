// Readers of the statement records that the host parser leaves in the step's control block.
// The grammar fixes which form each slot holds; these readers return nothing (or an empty
// view) for an absent option and never read past what the slot says it holds.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "abi.h"

namespace host {

// ---------------------------------------------------------------- walking

// The control block hung into the current step record by the parser set-up, or null.
ParseControlBlock* step_parse_control();

// The procedure statement of a parse, or null when the parse produced none.
const StatementNode* procedure_statement(const ParseControlBlock* control);

// Body statements in source order: the nodes after the procedure statement.
class StatementList {
 public:
  class Iterator {
   public:
    explicit Iterator(const StatementNode* node) : node_(node) {}
    const StatementNode& operator*() const { return *node_; }
    const StatementNode* operator->() const { return node_; }
    Iterator& operator++() {
      node_ = node_->next;
      return *this;
    }
    bool operator==(const Iterator& other) const = default;

   private:
    const StatementNode* node_;
  };
  explicit StatementList(const StatementNode* first) : first_(first) {}
  Iterator begin() const { return Iterator(first_); }
  Iterator end() const { return Iterator(nullptr); }
  bool empty() const { return first_ == nullptr; }

 private:
  const StatementNode* first_;
};
StatementList body_statements(const ParseControlBlock* control);

// ---------------------------------------------------------------- keywords

// Prefix test: the first literal.size() bytes of the keyword field equal the literal, so a
// short keyword also matches its longer extensions (VBAR matches VBARPARM).
bool keyword_starts_with(const StatementNode& node, std::string_view literal);

// A keyword table entry: the literal and the value the table gives for it.
struct KeywordEntry {
  std::string_view literal;
  int value;
};

// True when no literal is preceded by a shorter literal that it extends, so that a
// first-match scan finds XAXISTABLE before XAXIS.
constexpr bool keywords_longer_first(std::span<const KeywordEntry> table) {
  for (std::size_t later = 0; later < table.size(); ++later)
    for (std::size_t earlier = 0; earlier < later; ++earlier)
      if (table[later].literal.size() > table[earlier].literal.size() &&
          table[later].literal.substr(0, table[earlier].literal.size()) == table[earlier].literal)
        return false;
  return true;
}

// The value of the first entry whose literal prefixes the node's keyword; nullopt when none.
// Tables are checked with keywords_longer_first where they are declared.
std::optional<int> match_keyword(const StatementNode& node, std::span<const KeywordEntry> table);

// ---------------------------------------------------------------- flags

// Bit N of a 32-byte flag area (the node's own, or a copy of it).
bool flag_set(const std::uint8_t* flags, unsigned bit);
bool statement_flag_set(const StatementNode& node, unsigned bit);

// ---------------------------------------------------------------- slots

// Slot k of the statement's option block. The grammar decides how many slots a statement
// has; callers name only slots that their statement's grammar gives it.
const OptionSlot& statement_slot(const StatementNode& node, int slot);

bool slot_given(const OptionSlot& slot);
// A single number (kind 1 without a list behind it).
std::optional<double> slot_read_number(const OptionSlot& slot);
// An enumerated keyword value: its code, truncated to an integer.
std::optional<int> slot_read_code(const OptionSlot& slot);
// A name (kind 3) or text (kind 5) that is not a list: pointer and length, no terminator.
std::optional<std::string_view> slot_read_text(const OptionSlot& slot);
// Numeric, enumerated and value lists: the doubles of the slot.
std::span<const double> slot_read_numbers(const OptionSlot& slot);
// Variable references: numbers of the variables in the input data set, from 1.
std::span<const std::int32_t> slot_read_variables(const OptionSlot& slot);
std::optional<std::int32_t> slot_read_variable(const OptionSlot& slot);
// A data-set option: the host's handle, or null.
DataSetHandle* slot_read_data_set(const OptionSlot& slot);
// A collection made by the option-value callback (kind 99), or null.
HostObject* slot_read_collection(const OptionSlot& slot);

// Text lists, through the host's list services.
std::int32_t slot_text_list_count(const OptionSlot& slot);
std::optional<std::string_view> slot_text_list_item(const OptionSlot& slot, std::int32_t index);

}  // namespace host
