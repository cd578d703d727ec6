// Reading a statement's options, and the small option forms that many writers share:
// an enumerated word, a flag switch and a number with its unit. Each procedure keeps its
// own tables of rows (its option numbers); the writing rules live here once.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "host/abi.h"
#include "host/abi_parse.h"

class TemplateOut;

// The options of one statement as a writer sees them. The parser's records are never
// changed: an option that a writer has used up is remembered here and reads as absent
// from then on, so a later option group does not write it again.
class StatementOptions {
 public:
  // `slot_count` is the number of slots of the statement's option block.
  StatementOptions(const StatementNode& node, int32_t slot_count);

  const StatementNode& node() const { return *node_; }
  // The slot of option `number`, or null when it was not given, is out of range or was used up.
  const OptionSlot* slot(int32_t number) const;
  bool given(int32_t number) const { return slot(number) != nullptr; }
  // True when any of the options is given (a bundle's style element and members, say).
  bool any_given(std::span<const int32_t> numbers) const;
  // A single value (kind 1) or `fallback` when the option holds none.
  double number(int32_t number, double fallback = 0) const;
  // An enumerated code truncated to an integer; 0 when absent.
  int32_t code(int32_t number) const;
  // A name or quoted text (kinds 3 and 5); empty when absent.
  std::string_view text(int32_t number) const;
  // Given and not empty: NAME='' names nothing and TITLE='' titles nothing.
  bool has_text(int32_t number) const { return !text(number).empty(); }
  // The first variable of a variable option; 0 when the option holds no variable.
  int32_t variable(int32_t number) const;
  bool holds_number(int32_t number) const;
  bool holds_variable(int32_t number) const;
  // Marks option `number` as used up for the rest of the statement.
  void consume(int32_t number);

  // The statement keyword: its upper-case characters up to the first blank or zero byte.
  std::string_view keyword() const;

 private:
  const StatementNode* node_;
  int32_t slot_count_;
  std::array<uint64_t, 8> consumed_{};  // one bit per slot, 512 slots
};

// True when the keyword begins with `prefix` (keywords are compared on fixed-length prefixes).
inline bool keyword_begins(std::string_view keyword, std::string_view prefix) {
  return keyword.substr(0, prefix.size()) == prefix;
}

// ---------------------------------------------------------------- enumerated words

// Template word of one code of an enumerated option.
struct EnumWord {
  int32_t code;
  std::string_view word;
};

// " name=word" for the option's code. A code without a word writes `fallback` when the
// row has one, else nothing at all (never a bare " name=").
struct EnumWordRow {
  int32_t option;
  std::string_view name;
  std::span<const EnumWord> words;
  std::string_view fallback = {};
};

// The word of `code`, empty when the table has none.
std::string_view enum_word_of(std::span<const EnumWord> words, int32_t code);
// Writes the row when its option is given; true when something was written.
bool write_enum_word_row(TemplateOut& out, const StatementOptions& options, const EnumWordRow& row);

// ---------------------------------------------------------------- flag switches

// `text` written as it stands when flag `flag` of the statement's flags is set.
struct FlagSwitchRow {
  int32_t flag;
  std::string_view text;
};

// Flag N of a 32-byte flag area: byte N / 8, mask 0x80 >> N % 8.
bool flag_is_set(std::span<const uint8_t, 32> flags, int32_t number);
bool write_flag_switch_row(TemplateOut& out, std::span<const uint8_t, 32> flags, const FlagSwitchRow& row);
// Every row in order; returns how many were written.
int32_t write_flag_switch_rows(TemplateOut& out, std::span<const uint8_t, 32> flags,
                               std::span<const FlagSwitchRow> rows);

// ---------------------------------------------------------------- numbers with units

// " name=" and the number ("%g"), then the unit word of the unit option when it is given.
struct NumberUnitRow {
  int32_t option;
  int32_t unit_option;  // 0: the number has no unit
  std::string_view name;
  // Written so that it reads back as given (a bin edge the user set must reach the renderer
  // as it is), rather than as "%g" of six digits.
  bool exact = false;
};

// Writes the number and its unit word straight after it (the shared unit table,
// tpl_size_unit_text).
void write_number_with_unit(TemplateOut& out, double value, int32_t unit);
bool write_number_unit_row(TemplateOut& out, const StatementOptions& options, const NumberUnitRow& row);

// ---------------------------------------------------------------- quoted user text

// " name=" and the option's text between double quotes, escaped (labels, names, split
// characters): user text can neither end the string nor reach the host's macro processing.
struct QuotedTextRow {
  int32_t option;
  std::string_view name;
};
bool write_quoted_text_row(TemplateOut& out, const StatementOptions& options, const QuotedTextRow& row);
