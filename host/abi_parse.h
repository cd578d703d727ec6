// Binary records of the statement parser: what the host parser builds and the
// modules read, and the compiled grammar that the modules hand to the host.
// Shared by both sides, so every size and fixed offset is asserted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// ---------------------------------------------------------------- option slots

enum SlotKind : std::uint8_t {
  SlotAbsent = 0,
  SlotNumber = 1,       // number, keyword code, numeric list, value list
  SlotName = 3,         // unquoted name or style element name
  SlotText = 5,         // quoted text or text list
  SlotCollection = 99,  // host collection made by the option-value callback
  SlotVariables = 2,    // what this host stores for variable references
  SlotDataSet = 4,      // what this host stores for a data set handle
};

struct OptionSlot {
  std::uint8_t host_byte;
  std::uint8_t kind;  // SlotKind
  std::uint8_t pad_[6];
  alignas(8) unsigned char value_word[8];  // double, 32-bit count in low half, or pointer
  void* pointer_word;
};
static_assert(sizeof(OptionSlot) == 24);
static_assert(offsetof(OptionSlot, kind) == 1);
static_assert(offsetof(OptionSlot, value_word) == 8);
static_assert(offsetof(OptionSlot, pointer_word) == 16);

// The value word holds one of three forms; these keep the reads free of aliasing faults.
inline double slot_number(const OptionSlot& slot) {
  double value;
  std::memcpy(&value, slot.value_word, sizeof value);
  return value;
}
inline void slot_set_number(OptionSlot& slot, double value) {
  std::memcpy(slot.value_word, &value, sizeof value);
}
inline std::int32_t slot_count(const OptionSlot& slot) {  // low half, little-endian
  std::int32_t value;
  std::memcpy(&value, slot.value_word, sizeof value);
  return value;
}
inline void slot_set_count(OptionSlot& slot, std::int32_t count) {
  std::memset(slot.value_word, 0, sizeof slot.value_word);
  std::memcpy(slot.value_word, &count, sizeof count);
}
inline void* slot_value_pointer(const OptionSlot& slot) {
  void* value;
  std::memcpy(&value, slot.value_word, sizeof value);
  return value;
}
inline void slot_set_value_pointer(OptionSlot& slot, void* pointer) {
  std::memcpy(slot.value_word, &pointer, sizeof pointer);
}

// An OptionBlock is the array of slots 0 .. N of one statement.
using OptionBlock = OptionSlot;

// ---------------------------------------------------------------- statement nodes

inline constexpr std::size_t kStatementKeywordBytes = 24;
inline constexpr std::size_t kStatementFlagBytes = 32;

struct StatementFlags {
  std::uint8_t bytes[kStatementFlagBytes];
};
static_assert(sizeof(StatementFlags) == 32);

// A statement holds this many flags. A flag number at or beyond the count reads as not
// set and is never set, so a procedure without some flag names this as its number.
inline constexpr unsigned kStatementFlagCount = kStatementFlagBytes * 8;
inline constexpr unsigned kNoStatementFlag = kStatementFlagCount;

// Bit N: byte N / 8, mask 0x80 >> (N % 8), most significant bit first.
inline constexpr std::size_t statement_flag_byte(unsigned bit) { return bit / 8; }
inline constexpr std::uint8_t statement_flag_mask(unsigned bit) {
  return static_cast<std::uint8_t>(0x80u >> (bit % 8));
}
inline bool statement_flag(const std::uint8_t* flags, unsigned bit) {
  return bit < kStatementFlagCount && (flags[statement_flag_byte(bit)] & statement_flag_mask(bit)) != 0;
}
inline void statement_set_flag(std::uint8_t* flags, unsigned bit) {
  if (bit < kStatementFlagCount) flags[statement_flag_byte(bit)] |= statement_flag_mask(bit);
}

struct StatementNode {
  StatementNode* next;
  char keyword[kStatementKeywordBytes];  // upper case, NUL padded
  std::uint8_t host_word1[8];
  StatementFlags flags;
  std::uint8_t host_word2[8];
  OptionBlock* options;
};
static_assert(sizeof(StatementNode) == 88);
static_assert(offsetof(StatementNode, next) == 0);
static_assert(offsetof(StatementNode, keyword) == 8);
static_assert(offsetof(StatementNode, flags) == 40);
static_assert(offsetof(StatementNode, options) == 80);

using ProcStatement = StatementNode;

// ---------------------------------------------------------------- parse control

// The token that the parser is about to match, as the option-value callback sees it.
struct TokenRecord {
  std::int16_t terminal;  // terminal code; 3 is QS
  std::uint16_t length;   // text length, capped at 65535
  std::uint8_t pad_[4];
  const char* text;  // the token as written (quotes and suffix kept), NUL-terminated
};
static_assert(sizeof(TokenRecord) == 16);
static_assert(offsetof(TokenRecord, length) == 2);
static_assert(offsetof(TokenRecord, text) == 8);

// ActionRecord: int16 array [opcode, argument count, arguments...].
using OptionValueCallback = int (*)(void* host_word, TokenRecord* token, std::int16_t* action_record,
                                    void* host_word2);

struct ParseControlBlock {
  StatementNode* procedure_statement;
  std::uint8_t host_0x08[8];
  StatementNode* current_statement;
  std::int16_t error_state;
  std::uint8_t host_0x1a[118];
  OptionValueCallback option_value_callback;
  std::uint8_t host_0x98[88];
  std::uint64_t parser_handle_b;
  std::uint64_t parser_handle_a;
  std::uint64_t parser_work_word;
  std::uint64_t parser_handle_c;
  std::uint8_t host_0x110[40];
  std::uint8_t syntax_trace;
  std::uint8_t semantic_trace;
  std::uint8_t host_0x13a[86];
};
static_assert(sizeof(ParseControlBlock) == 400);
static_assert(offsetof(ParseControlBlock, procedure_statement) == 0);
static_assert(offsetof(ParseControlBlock, current_statement) == 16);
static_assert(offsetof(ParseControlBlock, error_state) == 24);
static_assert(offsetof(ParseControlBlock, option_value_callback) == 144);
static_assert(offsetof(ParseControlBlock, parser_handle_b) == 240);
static_assert(offsetof(ParseControlBlock, parser_handle_a) == 248);
static_assert(offsetof(ParseControlBlock, parser_work_word) == 256);
static_assert(offsetof(ParseControlBlock, parser_handle_c) == 264);
static_assert(offsetof(ParseControlBlock, syntax_trace) == 312);
static_assert(offsetof(ParseControlBlock, semantic_trace) == 313);

// ---------------------------------------------------------------- grammar tables

enum GrammarOp : std::uint16_t {
  OpBeginProc = 1,
  OpBeginBy = 2,
  OpOpenStatement = 3,
  OpCloseStatement = 4,
  OpSetFlag = 5,
  OpSetValue = 6,
  OpAppendValue = 7,
  OpSetVariables = 8,
  OpBeginVariable = 9,
  OpVariableForm = 10,
  OpBeginDataSetName = 15,
  OpSetDataSet = 17,
  OpDefaultDataSet = 18,
  OpValueListItem = 19,
  OpCheckRange = 20,
  OpAppendEnum = 24,
  OpByItem = 29,
  OpScannerMode = 30,
  OpSetEnum = 33,
  OpDataSetOptions = 36,
  OpModuleCallback41 = 41,
  OpModuleCallback42 = 42,
  OpModuleCallback43 = 43,
};

// Terminal codes fixed by the format: 19 token classes, then 8 punctuation marks.
enum TokenClass : std::uint16_t {
  TokENDJB = 1,
  TokNAMEX,
  TokQS,
  TokINT,
  TokNBR,
  TokCOMPOUND,
  TokFMT,
  TokDATE,
  TokTIME,
  TokDATETIME,
  TokMISSING,
  TokVLITERAL,
  TokCATNAME,
  TokORVDS,
  TokRESERVED1,
  TokRESERVED2,
  TokRESERVED3,
  TokRESERVED4,
  TokRESERVED5,
  TokPercent = 20,
  TokLeftParen,
  TokRightParen,
  TokComma,
  TokMinus,
  TokSlash,
  TokColon,
  TokEquals,
  TokFirstKeyword = 28,
};
inline constexpr std::uint16_t kTokenClassCount = 19;
inline constexpr std::uint16_t kActionCodeBase = 0x8000;  // codes >= this are actions
inline constexpr std::uint16_t kGrammarCostCeiling = 127;
inline constexpr std::uint16_t kGrammarTableCount = 15;

// Element types of the 15 tables, in descriptor order.
using ProductionPoolEntry = std::uint16_t;
using ProductionIndexEntry = std::uint16_t;
using ProductionLhsEntry = std::uint16_t;
using PredictionEntry = std::uint16_t;
using PredictionBaseEntry = std::int16_t;
using ActionOpcodeEntry = std::uint16_t;
using ActionArgIndexEntry = std::uint16_t;
using ActionArgPoolEntry = std::uint16_t;
using TerminalNameByte = std::uint8_t;
using TerminalNameIndexEntry = std::uint16_t;
using TerminalCodeEntry = std::uint16_t;
using DeletionCostEntry = std::uint8_t;
using InsertionCostEntry = std::uint8_t;
using RepairStringIndexEntry = std::uint16_t;
using RepairStringPoolEntry = std::uint16_t;
inline constexpr std::uint16_t kNoActionArguments = 0xFFFF;

struct GrammarTables {
  const ProductionPoolEntry* production_pool;
  const ProductionIndexEntry* production_index;
  const ProductionLhsEntry* production_lhs;
  const PredictionEntry* prediction_table;
  const PredictionBaseEntry* prediction_base;
  const ActionOpcodeEntry* action_opcodes;
  const ActionArgIndexEntry* action_arg_index;
  const ActionArgPoolEntry* action_arg_pool;
  const TerminalNameByte* terminal_name_table;
  const TerminalNameIndexEntry* terminal_name_index;
  const TerminalCodeEntry* terminal_codes;
  const DeletionCostEntry* deletion_costs;
  const InsertionCostEntry* insertion_costs;
  const RepairStringIndexEntry* repair_string_index;
  const RepairStringPoolEntry* repair_string_pool;
};
static_assert(sizeof(GrammarTables) == 120);

// Element counts of the 15 tables (the descriptor carries only some of them).
struct GrammarTableSizes {
  std::uint32_t production_pool, production_index, production_lhs, prediction_table, prediction_base,
      action_opcodes, action_arg_index, action_arg_pool, terminal_name_table, terminal_name_index,
      terminal_codes, deletion_costs, insertion_costs, repair_string_index, repair_string_pool;
};

struct GrammarDescriptor {
  std::uint16_t format;               // 0x00
  std::uint16_t first_nonterminal;    // 0x02 terminal count + 1
  std::uint16_t terminal_count;       // 0x04 also the code of "$$$"
  std::uint16_t prediction_entries;   // 0x06
  GrammarTables tables;               // 0x08 .. 0x7F
  std::uint16_t cost_ceiling;         // 0x80
  std::uint16_t header_value;         // 0x82 always 63
  std::uint16_t repair_pool_entries;  // 0x84
  std::uint8_t host_0x86[2];
  std::uint64_t registration_handle_1;  // 0x88
  std::uint64_t registration_handle_2;  // 0x90
  std::uint8_t host_0x98[40];
  std::uint16_t token_class_count;  // 0xC0
  std::uint8_t host_0xc2[54];
  std::uint64_t parser_instance;  // 0xF8
  std::uint8_t host_0x100[72];
};
static_assert(sizeof(GrammarDescriptor) == 328);
static_assert(offsetof(GrammarDescriptor, format) == 0x00);
static_assert(offsetof(GrammarDescriptor, first_nonterminal) == 0x02);
static_assert(offsetof(GrammarDescriptor, terminal_count) == 0x04);
static_assert(offsetof(GrammarDescriptor, prediction_entries) == 0x06);
static_assert(offsetof(GrammarDescriptor, tables) == 0x08);
static_assert(offsetof(GrammarDescriptor, cost_ceiling) == 0x80);
static_assert(offsetof(GrammarDescriptor, header_value) == 0x82);
static_assert(offsetof(GrammarDescriptor, repair_pool_entries) == 0x84);
static_assert(offsetof(GrammarDescriptor, registration_handle_1) == 0x88);
static_assert(offsetof(GrammarDescriptor, registration_handle_2) == 0x90);
static_assert(offsetof(GrammarDescriptor, token_class_count) == 0xC0);
static_assert(offsetof(GrammarDescriptor, parser_instance) == 0xF8);
