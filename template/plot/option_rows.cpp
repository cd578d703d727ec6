/*
 * Gives writers a typed view of a statement's option slots and implements the small option forms
 * built on it. Every typed read goes through slot(), which hides options that are absent, out of
 * range or consumed, so the accessors and row writers need no checks of their own for these. The
 * row writers return whether they wrote something, and write no option name until they know that a
 * value follows.
 */
#include "template/plot/option_rows.h"

#include <cmath>

#include "template/text/template_numbers.h"
#include "template/text/template_out.h"

// The count is clamped to 0 through 512 because consumed_ has 8 words of 64 bits; a larger slot
// number would index past the array.
StatementOptions::StatementOptions(const StatementNode& node, int32_t slot_count)
    : node_(&node), slot_count_(slot_count < 0 ? 0 : (slot_count > 512 ? 512 : slot_count)) {}

const OptionSlot* StatementOptions::slot(int32_t number) const {
  if (number < 0 || number >= slot_count_ || node_->options == nullptr) return nullptr;
  const auto index = static_cast<size_t>(number);
  // Option 130 is bit 2 of word 2. The range test above must come first, as it keeps both this
  // index and the one into the node's options within bounds.
  if ((consumed_[index / 64] >> (index % 64)) & 1u) return nullptr;
  const OptionSlot& found = node_->options[index];
  return found.kind == SlotAbsent ? nullptr : &found;
}

bool StatementOptions::any_given(std::span<const int32_t> numbers) const {
  for (const int32_t number : numbers)
    if (given(number)) return true;
  return false;
}

double StatementOptions::number(int32_t number, double fallback) const {
  const OptionSlot* found = slot(number);
  return found != nullptr && found->kind == SlotNumber ? slot_number(*found) : fallback;
}

int32_t StatementOptions::code(int32_t number) const {
  const double value = this->number(number, 0);
  if (!std::isfinite(value) || value > 2147483647.0 || value < -2147483648.0) return 0;
  return static_cast<int32_t>(value);
}

std::string_view StatementOptions::text(int32_t number) const {
  const OptionSlot* found = slot(number);
  if (found == nullptr || (found->kind != SlotName && found->kind != SlotText)) return {};
  const int32_t length = slot_count(*found);
  if (length <= 0 || found->pointer_word == nullptr) return {};
  // A view into the parser's record, not a copy: it is bounded by the slot's count, needs no
  // terminating zero, and must not outlive the record.
  return {static_cast<const char*>(found->pointer_word), static_cast<size_t>(length)};
}

bool StatementOptions::holds_number(int32_t number) const {
  const OptionSlot* found = slot(number);
  return found != nullptr && found->kind == SlotNumber;
}

// Variables are recognized by exclusion: a kind that is not a number, name, text or collection
// counts as one, provided it has a positive count and a pointer. A new slot kind would therefore
// pass as a variable unless it is excluded here.
bool StatementOptions::holds_variable(int32_t number) const {
  const OptionSlot* found = slot(number);
  return found != nullptr && found->kind != SlotNumber && found->kind != SlotName &&
         found->kind != SlotText && found->kind != SlotCollection && slot_count(*found) > 0 &&
         found->pointer_word != nullptr;
}

int32_t StatementOptions::variable(int32_t number) const {
  if (!holds_variable(number)) return 0;
  // The test above guarantees a slot and at least one element, so neither needs checking again.
  return static_cast<const int32_t*>(slot(number)->pointer_word)[0];
}

void StatementOptions::consume(int32_t number) {
  // Bounded by the size of the bit set, not by slot_count_. A bit beyond the count has no effect,
  // since slot() refuses that number anyway.
  if (number < 0 || number >= 512) return;
  const auto index = static_cast<size_t>(number);
  consumed_[index / 64] |= uint64_t{1} << (index % 64);
}

std::string_view StatementOptions::keyword() const {
  // The explicit length 2 keeps the zero byte in the search set; a plain literal would end at it.
  // When neither byte is found, end is npos and the whole field is the keyword.
  std::string_view field(node_->keyword, kStatementKeywordBytes);
  const size_t end = field.find_first_of(std::string_view(" \0", 2));
  return field.substr(0, end);
}

// ---------------------------------------------------------------- enumerated words

std::string_view enum_word_of(std::span<const EnumWord> words, int32_t code) {
  for (const EnumWord& entry : words)
    if (entry.code == code) return entry.word;
  return {};
}

bool write_enum_word_row(TemplateOut& out, const StatementOptions& options, const EnumWordRow& row) {
  if (!options.holds_number(row.option)) return false;
  std::string_view word = enum_word_of(row.words, options.code(row.option));
  if (word.empty()) word = row.fallback;
  // Both the table's word and the fallback are settled before the name goes out, so an unknown
  // code leaves the output untouched.
  if (word.empty()) return false;
  out.option(row.name).text(word);
  return true;
}

// ---------------------------------------------------------------- flag switches

bool flag_is_set(std::span<const uint8_t, 32> flags, int32_t number) {
  // The sign is tested before the conversion, since -1, used for a flag that a procedure lacks,
  // would become a huge unsigned number.
  return number >= 0 && statement_flag(flags.data(), static_cast<unsigned>(number));
}

bool write_flag_switch_row(TemplateOut& out, std::span<const uint8_t, 32> flags, const FlagSwitchRow& row) {
  if (!flag_is_set(flags, row.flag)) return false;
  out.text(row.text);
  return true;
}

int32_t write_flag_switch_rows(TemplateOut& out, std::span<const uint8_t, 32> flags,
                               std::span<const FlagSwitchRow> rows) {
  int32_t written = 0;
  for (const FlagSwitchRow& row : rows) written += write_flag_switch_row(out, flags, row) ? 1 : 0;
  return written;
}

// ---------------------------------------------------------------- numbers with units

void write_number_with_unit(TemplateOut& out, double value, int32_t unit) {
  out.number(value).text(tpl_size_unit_text(unit));
}

bool write_number_unit_row(TemplateOut& out, const StatementOptions& options, const NumberUnitRow& row) {
  if (!options.holds_number(row.option)) return false;
  out.option(row.name);
  // The exact form applies only to rows without a unit option; with one, the number is written the
  // ordinary way even if exact is set. A unit option that was not given passes code 0 to the unit
  // table.
  if (row.exact && row.unit_option <= 0) {
    out.data_number(options.number(row.option));
    return true;
  }
  write_number_with_unit(out, options.number(row.option),
                         row.unit_option > 0 ? options.code(row.unit_option) : 0);
  return true;
}

// ---------------------------------------------------------------- quoted user text

bool write_quoted_text_row(TemplateOut& out, const StatementOptions& options, const QuotedTextRow& row) {
  // Presence decides here, not has_text(), so an option given as an empty text still writes its
  // name, followed by an empty quoted text.
  if (!options.given(row.option)) return false;
  out.option(row.name).quoted_text(options.text(row.option));
  return true;
}
