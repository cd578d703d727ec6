/*
 * Turns the parser's raw statement records into checked values. A caller goes from the step's
 * control block to the procedure statement and the nodes after it, identifies a node by its
 * keyword, then reads its flags and option slots. The slot readers test the slot's kind before
 * using its payload and give nothing, null or an empty view when the form does not fit. Returned
 * views and spans borrow the memory they point at.
 */
#include "statement.h"

#include <cstring>

#include "services.h"

namespace host {

ParseControlBlock* step_parse_control() {
  if (g_context == nullptr || g_context->step == nullptr) return nullptr;
  return static_cast<ParseControlBlock*>(g_context->step->parse_control_slot);
}

const StatementNode* procedure_statement(const ParseControlBlock* control) {
  return control ? control->procedure_statement : nullptr;
}

// A null control block or a parse without a procedure statement gives an empty list, so callers
// can loop without a check.
StatementList body_statements(const ParseControlBlock* control) {
  const StatementNode* proc = procedure_statement(control);
  return StatementList(proc ? proc->next : nullptr);
}

bool keyword_starts_with(const StatementNode& node, std::string_view literal) {
  // An empty literal would match every node, and one longer than the keyword field would compare
  // bytes beyond it.
  if (literal.empty() || literal.size() > kStatementKeywordBytes) return false;
  return std::memcmp(node.keyword, literal.data(), literal.size()) == 0;
}

std::optional<int> match_keyword(const StatementNode& node, std::span<const KeywordEntry> table) {
  // Table order decides: for a node XAXISTABLE, an XAXIS entry placed first would win.
  for (const KeywordEntry& entry : table)
    if (keyword_starts_with(node, entry.literal)) return entry.value;
  return std::nullopt;
}

bool flag_set(const std::uint8_t* flags, unsigned bit) {
  return flags != nullptr && statement_flag(flags, bit);
}

bool statement_flag_set(const StatementNode& node, unsigned bit) { return flag_set(node.flags.bytes, bit); }

const OptionSlot& statement_slot(const StatementNode& node, int slot) { return node.options[slot]; }

bool slot_given(const OptionSlot& slot) { return slot.kind != SlotAbsent; }

std::optional<double> slot_read_number(const OptionSlot& slot) {
  // A non-null pointer word means a list stands behind the slot, which slot_read_numbers reads
  // instead.
  if (slot.kind != SlotNumber || slot.pointer_word != nullptr) return std::nullopt;
  return slot_number(slot);
}

std::optional<int> slot_read_code(const OptionSlot& slot) {
  // The range test comes before the cast because converting an out-of-range double to int is
  // undefined. NaN fails both comparisons and is refused too, while a fraction passes and is
  // truncated, 3.7 giving 3.
  std::optional<double> value = slot_read_number(slot);
  // Codes are small whole numbers; anything else is not a code of this grammar.
  if (!value || !(*value > -2147483648.0 && *value < 2147483648.0)) return std::nullopt;
  return static_cast<int>(*value);
}

std::optional<std::string_view> slot_read_text(const OptionSlot& slot) {
  if (slot.kind != SlotName && slot.kind != SlotText) return std::nullopt;
  const std::int32_t length = slot_count(slot);
  // Zero length with a null pointer is valid and gives an empty view, which differs from nullopt
  // for a slot that holds no text.
  if (length < 0 || (length > 0 && slot.pointer_word == nullptr)) return std::nullopt;
  return std::string_view(static_cast<const char*>(slot.pointer_word), static_cast<std::size_t>(length));
}

std::span<const double> slot_read_numbers(const OptionSlot& slot) {
  // A single number has no pointer word, so it gives an empty span here.
  if (slot.kind == SlotAbsent || slot.pointer_word == nullptr) return {};
  const std::int32_t count = slot_count(slot);
  if (count <= 0) return {};
  return {static_cast<const double*>(slot.pointer_word), static_cast<std::size_t>(count)};
}

std::span<const std::int32_t> slot_read_variables(const OptionSlot& slot) {
  // The excluded kinds hold no variable numbers; reading their payload as 32-bit integers would
  // give meaningless values.
  if (slot.kind == SlotAbsent || slot.kind == SlotNumber || slot.kind == SlotName || slot.kind == SlotText ||
      slot.kind == SlotCollection || slot.pointer_word == nullptr)
    return {};
  const std::int32_t count = slot_count(slot);
  if (count <= 0) return {};
  return {static_cast<const std::int32_t*>(slot.pointer_word), static_cast<std::size_t>(count)};
}

std::optional<std::int32_t> slot_read_variable(const OptionSlot& slot) {
  std::span<const std::int32_t> numbers = slot_read_variables(slot);
  if (numbers.empty()) return std::nullopt;
  return numbers.front();
}

DataSetHandle* slot_read_data_set(const OptionSlot& slot) {
  if (slot.kind == SlotAbsent) return nullptr;
  return static_cast<DataSetHandle*>(slot_value_pointer(slot));
}

HostObject* slot_read_collection(const OptionSlot& slot) {
  if (slot.kind != SlotCollection) return nullptr;
  return static_cast<HostObject*>(slot_value_pointer(slot));
}

std::int32_t slot_text_list_count(const OptionSlot& slot) {
  if (slot.kind != SlotText) return 0;
  const std::int32_t count = host_list_count(&slot);
  return count > 0 ? count : 0;
}

std::optional<std::string_view> slot_text_list_item(const OptionSlot& slot, std::int32_t index) {
  if (slot.kind != SlotText || index < 0) return std::nullopt;
  int64_t length = 0;
  const char* text = host_list_item(&slot, index, &length);
  if (text == nullptr || length < 0) return std::nullopt;
  return std::string_view(text, static_cast<std::size_t>(length));
}

}  // namespace host
