// The tables of cases that both procedures' grammar tests run over their own language: an
// option in its slot, a list in order, a step refused at its token; and the checks of each.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/grammar_parse.h"

// Variables of WORK.CLASS in order.
enum ClassVariable { kName = 1, kSex = 2, kAge = 3, kHeight = 4, kWeight = 5 };
constexpr int kProcedure = -1;

// One slot (or only flags) of one statement.
struct SlotCase {
  const char* step;
  int statement;  // kProcedure, or the index after the procedure statement
  int slot;       // -1: flags only
  std::uint8_t kind;
  double number;     // kind 1
  const char* text;  // kinds 3 and 5
  int unit_slot = -1;
  double unit = 0;  // 0: the unit slot stays absent
  std::vector<int> flags = {};
};

inline void PrintTo(const SlotCase& c, std::ostream* out) { *out << c.step << " slot " << c.slot; }

inline void expect_slot_case(GrammarParse& parse, const SlotCase& c) {
  ASSERT_TRUE(parse.parse(c.step)) << parse.diagnostics();
  StatementNode* node =
      c.statement == kProcedure ? parse.control.procedure_statement : parse.statement(c.statement);
  ASSERT_NE(node, nullptr);
  if (c.slot >= 0) {
    const OptionSlot& slot = node->options[c.slot];
    ASSERT_EQ(slot.kind, c.kind);
    if (c.kind == SlotNumber) {
      EXPECT_EQ(slot_number(slot), c.number);
    }
    if (c.kind == SlotName || c.kind == SlotText) {
      EXPECT_EQ(GrammarParse::text(slot), c.text);
    }
  }
  if (c.unit_slot >= 0) {
    const OptionSlot& unit = node->options[c.unit_slot];
    if (c.unit == 0) {
      EXPECT_EQ(unit.kind, SlotAbsent);
    } else {
      ASSERT_EQ(unit.kind, SlotNumber);
      EXPECT_EQ(slot_number(unit), c.unit);
    }
  }
  for (int bit : c.flags)
    EXPECT_TRUE(statement_flag(node->flags.bytes, static_cast<unsigned>(bit))) << "bit " << bit;
  int set_bits = 0;
  for (unsigned bit = 0; bit < 256; ++bit) set_bits += statement_flag(node->flags.bytes, bit);
  EXPECT_EQ(set_bits, static_cast<int>(c.flags.size())) << "no other flag bit is set";
}

// Lists: numbers (value lists, code lists), texts and variables.
struct ListCase {
  const char* step;
  int slot;
  std::vector<double> numbers = {};
  std::vector<std::string> texts = {};
  std::vector<std::int32_t> variables = {};
};

inline void PrintTo(const ListCase& c, std::ostream* out) { *out << c.step << " slot " << c.slot; }

inline void expect_list_case(GrammarParse& parse, const ListCase& c) {
  ASSERT_TRUE(parse.parse(c.step)) << parse.diagnostics();
  ASSERT_NE(parse.statement(), nullptr);
  const OptionSlot& slot = parse.statement()->options[c.slot];
  if (!c.numbers.empty()) {
    EXPECT_EQ(GrammarParse::numbers(slot), c.numbers);
  }
  if (!c.texts.empty()) {
    EXPECT_EQ(GrammarParse::texts(slot), c.texts);
  }
  if (!c.variables.empty()) {
    EXPECT_EQ(slot.kind, SlotVariables);
    EXPECT_EQ(GrammarParse::variables(slot), c.variables);
  }
}

// Steps the language refuses, each for one reason; the first diagnostic names the token
// where the step goes wrong.
struct Rejected {
  const char* step;
  const char* token;
};

inline void PrintTo(const Rejected& c, std::ostream* out) { *out << c.step; }

inline void expect_rejected(GrammarParse& parse, const Rejected& c) {
  EXPECT_FALSE(parse.parse(c.step));
  EXPECT_NE(parse.control.error_state, 0);
  ASSERT_FALSE(parse.host.diagnostics.empty());
  EXPECT_EQ(parse.host.diagnostics.front().token, c.token) << parse.diagnostics();
}

// The procedure statement alone (`procedure`, its name) reads WORK.CLASS, the default data
// set; with DATA=MAP it reads WORK.MAP.
inline void expect_default_data_set_unless_data_given(GrammarParse& parse, const std::string& procedure) {
  ASSERT_TRUE(parse.parse(procedure + ";")) << parse.diagnostics();
  const OptionSlot& data = parse.control.procedure_statement->options[1];
  ASSERT_EQ(data.kind, SlotDataSet);
  EXPECT_EQ(parse.host.data_set_of(data)->name, "WORK.CLASS");

  ASSERT_TRUE(parse.parse(procedure + " data=map;")) << parse.diagnostics();
  EXPECT_EQ(parse.host.data_set_of(parse.control.procedure_statement->options[1])->name, "WORK.MAP");
}

// Character codes that SYMBOLCHAR CHAR= refuses, each the same way in both languages: not a
// quoted text followed by x, or not four hexadecimal digits inside the quotes.
enum class SymbolCodeFault { form, digits };

struct RefusedSymbolCode {
  const char* value;
  SymbolCodeFault fault;
};

inline void PrintTo(const RefusedSymbolCode& c, std::ostream* out) { *out << c.value; }

inline constexpr RefusedSymbolCode kRefusedSymbolCodes[] = {
    {"'3B1'x", SymbolCodeFault::digits},                                        // three digits
    {"'03B1F'x", SymbolCodeFault::digits},                                      // five
    {"''x", SymbolCodeFault::digits},                                           // none
    {"'03B1'", SymbolCodeFault::form},                                          // no x after the quote
    {"\"03B1\"", SymbolCodeFault::form},   {"'03G1'x", SymbolCodeFault::form},  // G is no hexadecimal digit
    {"03B1", SymbolCodeFault::form},                                            // not a quoted string
    {"x03B1", SymbolCodeFault::form},
};

// The suites LANGUAGE##Slots, LANGUAGE##Lists and LANGUAGE##Rejects, each running the cases
// that the language's test instantiates over a fresh PARSE, and the data set test of the
// procedure statement PROCEDURE.
#define VU_GRAMMAR_CASE_SUITES(LANGUAGE, PARSE, PROCEDURE)                    \
  class LANGUAGE##Slots : public testing::TestWithParam<SlotCase> {};         \
  TEST_P(LANGUAGE##Slots, OptionLandsInItsSlot) {                             \
    PARSE parse;                                                              \
    expect_slot_case(parse, GetParam());                                      \
  }                                                                           \
  class LANGUAGE##Lists : public testing::TestWithParam<ListCase> {};         \
  TEST_P(LANGUAGE##Lists, ListHoldsItsItemsInOrder) {                         \
    PARSE parse;                                                              \
    expect_list_case(parse, GetParam());                                      \
  }                                                                           \
  class LANGUAGE##Rejects : public testing::TestWithParam<Rejected> {};       \
  TEST_P(LANGUAGE##Rejects, StepFailsAtTheToken) {                            \
    PARSE parse;                                                              \
    expect_rejected(parse, GetParam());                                       \
  }                                                                           \
  TEST(LANGUAGE##Grammar, ProcedureTakesTheDefaultDataSetUnlessDataIsGiven) { \
    PARSE parse;                                                              \
    expect_default_data_set_unless_data_given(parse, PROCEDURE);              \
  }
