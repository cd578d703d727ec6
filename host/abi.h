// Binary records shared by the modules and the host. The host owns every record
// here except the three static records of a module (descriptor, procedure record,
// version stamp); field order and the fixed offsets are part of the format.
#pragma once

#include <cstddef>
#include <cstdint>

#if __has_include("abi_parse.h")
#include "abi_parse.h"
#endif

struct HostContext;
struct StepRecord;
struct NamedSlotTable;
struct HostObject;
struct ObjClass;
struct ObjArg;
struct DataSetHandle;
struct RowCursor;

// ---------------------------------------------------------------- module frame

struct ProcedureRecord {
  uint16_t field_00;       // 0
  uint16_t field_02;       // 0xFFFF
  uint32_t field_04;       // 1024
  uint32_t field_08;       // 1024
  char module_name[8];     // no terminator
  uint32_t field_14;       // 0
  void (*main_routine)();  // the procedure's main routine
  uint32_t field_20;       // 3
  uint32_t field_24;       // 9683
  uint32_t property_mask;
  uint32_t field_2c;  // 15
};
static_assert(sizeof(ProcedureRecord) == 48);
static_assert(offsetof(ProcedureRecord, module_name) == 0x0C);
static_assert(offsetof(ProcedureRecord, field_14) == 0x14);
static_assert(offsetof(ProcedureRecord, main_routine) == 0x18);
static_assert(offsetof(ProcedureRecord, field_20) == 0x20);
static_assert(offsetof(ProcedureRecord, field_24) == 0x24);
static_assert(offsetof(ProcedureRecord, property_mask) == 0x28);
static_assert(offsetof(ProcedureRecord, field_2c) == 0x2C);

// 26 words, each a text pointer, a number or zero.
struct VersionStamp {
  const char* release;            // 0
  const char* build_location;     // 1
  const char* empty_2;            // 2
  int64_t build_time;             // 3: seconds since 1970-01-01 UTC
  const char* build_id_label_1;   // 4
  const char* build_id_1;         // 5
  const char* build_id_label_2;   // 6
  const char* build_id_2;         // 7
  const char* empty_8;            // 8
  const char* version_word;       // 9: "version"
  const char* separator;          // 10: "::"
  const char* empty_11;           // 11
  const char* hotfix_field;       // 12: patchable, 65 characters
  const char* build_id_13;        // 13
  const char* image_description;  // 14: patchable, 65 characters
  const char* build_id_15;        // 15
  const char* build_datetime;     // 16: "Www Mmm dd hh:mm:ss ZZZ yyyy"
  uint64_t zero[9];               // 17 to 25
};
static_assert(sizeof(VersionStamp) == 208);
static_assert(offsetof(VersionStamp, build_time) == 3 * 8);
static_assert(offsetof(VersionStamp, hotfix_field) == 12 * 8);
static_assert(offsetof(VersionStamp, build_datetime) == 16 * 8);

struct ModuleDescriptor {
  char marker[24];  // "ORV_Image_Information="
  uint32_t magic;   // 0xB0BDEBED
  uint32_t eight;   // 8
  char short_release[6];
  char full_release[20];
  char build_date[30];                               // "Mmm dd yyyy"
  const ProcedureRecord* const* procedure_list_ptr;  // points at procedure_list below
  const char* notice;
  char list_version[8];                      // "001"
  const ProcedureRecord* procedure_list[2];  // one record, then null
  VersionStamp stamp;
};
static_assert(sizeof(ModuleDescriptor) == 336);
static_assert(offsetof(ModuleDescriptor, magic) == 0x18);
static_assert(offsetof(ModuleDescriptor, eight) == 0x1C);
static_assert(offsetof(ModuleDescriptor, short_release) == 0x20);
static_assert(offsetof(ModuleDescriptor, full_release) == 0x26);
static_assert(offsetof(ModuleDescriptor, build_date) == 0x3A);
static_assert(offsetof(ModuleDescriptor, procedure_list_ptr) == 0x58);
static_assert(offsetof(ModuleDescriptor, notice) == 0x60);
static_assert(offsetof(ModuleDescriptor, list_version) == 0x68);
static_assert(offsetof(ModuleDescriptor, procedure_list) == 0x70);
static_assert(offsetof(ModuleDescriptor, stamp) == 0x80);

// ---------------------------------------------------------------- memory

struct MemPool {
  void* (*allocate)(MemPool* pool, int64_t size, uint32_t flags);
  void (*free)(MemPool* pool, void* block, int64_t size, uint32_t flags);
};

// Scratch memory of a step: callers note the position and later set the pool back to it.
struct ScratchPool {
  void* (*allocate)(ScratchPool* pool, int64_t size);
  int64_t (*mark)(ScratchPool* pool);
  void (*release_to)(ScratchPool* pool, int64_t mark);
};

// A slot index holds the page number in its upper 16 bits and the entry in the lower 16.
struct NamedSlotTable {
  NamedSlotTable* parent;
  MemPool* pool;
  void*** pages;
};

// Cleanup routine that the host calls once when it discards the table of a module block.
using SlotCleanupFn = void (*)(NamedSlotTable* table, int32_t slot_index);

// ---------------------------------------------------------------- context

struct StepRecord {
  void* outer;               // the value 1, or the enclosing level's record
  void* parse_control_slot;  // where the parser set-up hangs its control block
  ScratchPool* scratch;
  NamedSlotTable* slots;
};

struct LocaleRecord {
  int32_t active;
};

// Character search object made by the host; its first operation returns the index of
// the first character of the text that belongs to its set, or -1.
struct StringSearch {
  int64_t (*find_first)(StringSearch* self, const char* text, int64_t length);
};

struct StringSearchHolder {
  StringSearch* search;
};

using HostFn = void (*)();

struct HostContext {
  HostFn* const* interfaces;  // table of service entries per interface number
  uint8_t* interface_used;    // one byte per interface number
  StepRecord* step;
  MemPool* pool_a;
  uint8_t upcase_map[256];
  uint8_t char_class[256];  // 8 blank; 1|2|4 name character; 0x80 hexadecimal digit
  LocaleRecord* locale;
  MemPool* pool_b;
  StringSearchHolder* string_search;
  StepRecord* alt_step;
  int32_t mode;
  // The stub leaves the service it calls here, so one host entry can serve several slots.
  int32_t call_interface;
  int32_t call_slot;
};

inline constexpr uint8_t kCharBlank = 8;
inline constexpr uint8_t kCharNameMask = 1 | 2 | 4;
inline constexpr uint8_t kCharHexDigit = 0x80;

// ---------------------------------------------------------------- objects

struct ObjArg {
  int16_t key;   // 0 = positional
  uint8_t kind;  // ObjArgKind
  uint8_t pad[5];
  uint64_t value;  // value, or where an out value is delivered
  int64_t length;  // length of a counted text
  void* pointer;   // text pointer; typed value pointer for kind 28
};
static_assert(sizeof(ObjArg) == 32);
static_assert(offsetof(ObjArg, kind) == 2);
static_assert(offsetof(ObjArg, value) == 8);
static_assert(offsetof(ObjArg, length) == 16);
static_assert(offsetof(ObjArg, pointer) == 24);

enum ObjArgKind : uint8_t {
  kArgByte = 1,
  kArgAny = 2,
  kArgInt32 = 3,
  kArgInt64 = 4,
  kArgDouble = 5,
  kArgRecord = 7,
  kArgRowBuffer = 11,
  kArgObject = 12,
  kArgFlag32 = 13,  // upper half of the value word
  kArgRawPointer = 17,
  kArgText = 20,
  kArgTemplate = 27,
  kArgTyped = 28,
  kArgIntPair = 50,
  kArgAtom = 66,
  kArgResultLocation = 67,
};

using ObjOperationFn = int32_t (*)(HostObject* object, void* data, uint32_t selector, int32_t count,
                                   ObjArg* args);

struct ObjEntry {
  ObjOperationFn fn;
  void* data;
};

struct ObjOperation {
  ObjOperationFn fn;
  uint32_t selector;
};

struct ObjMethodEntry {
  ObjMethodEntry* next;
  void* data;
  ObjOperation operation;
  uint32_t number;
};

struct ObjClass {
  ObjClass* parent;
  ObjMethodEntry** buckets;
  ObjEntry set_attributes;
  ObjEntry get_attributes;
  ObjEntry release;
  uint32_t bucket_mask;
};

struct HostObject {
  ObjClass* object_class;
  MemPool* pool;
};

struct HostAtomRecord;
using HostAtom = HostAtomRecord*;

inline constexpr int32_t kStatusNoMethod = static_cast<int32_t>(0x80008001u);
inline constexpr int32_t kStatusNotFound = static_cast<int32_t>(0x80008026u);
inline constexpr uint32_t kStatusMask = 0x803FFFFFu;

// ---------------------------------------------------------------- renderer columns

// One column of a data object's or produced table's chain (get-attributes key 331).
struct RenderedColumnInfo {
  RenderedColumnInfo* next;  // null after the last column
  HostAtom name;
  HostAtom label;
  HostAtom format;
  int32_t type;  // 1, 6, 20 character; 2 16-bit, 3 and 4 32-bit integer; 5 double; 66 pointer
  int32_t length;
  int32_t format_width;
  int32_t format_decimals;
  int32_t further;  // key 337
  int32_t pad;
  HostObject* properties;  // property table ("___NOBS___"), or null
  void* value;             // the current value
};
static_assert(sizeof(RenderedColumnInfo) == 72);
static_assert(offsetof(RenderedColumnInfo, name) == 8);
static_assert(offsetof(RenderedColumnInfo, type) == 32);
static_assert(offsetof(RenderedColumnInfo, further) == 48);
static_assert(offsetof(RenderedColumnInfo, properties) == 56);
static_assert(offsetof(RenderedColumnInfo, value) == 64);

// ---------------------------------------------------------------- data sets

struct DataSetHandle {
  int32_t (*read_row)(RowCursor* cursor);
  void* current_row;
  int32_t last_status;
  void* fast_row;
  uint32_t flags;  // 1: rows come through host_cursor_next; 2: every fetch is completed
};
inline constexpr uint32_t kHandleFastPath = 1;
inline constexpr uint32_t kHandleForceStatus = 2;

struct RowCursor {
  DataSetHandle* handle;
  uint64_t host_words[9];
};
static_assert(sizeof(RowCursor) == 80);

struct ObsBinding {
  void (*fast_copy)(ObsBinding* binding);
  const void* source_row;
  void* destination_row;
  int64_t position;
  uint32_t flags;  // 1: the fast copy routine applies
};
inline constexpr uint32_t kBindingFastCopy = 1;

struct VarInfo {
  int16_t format_width;
  int16_t format_decimals;
  int32_t length;
  int16_t name_length;
  int16_t label_length;
  int32_t type;  // 1 numeric, 2 character
  const char* name;
  const char* label;
  const char* format_name;
  int32_t format_name_length;
};
inline constexpr int32_t kVarNumeric = 1;
inline constexpr int32_t kVarCharacter = 2;
// The widest numeric format the host writes (the plain w.d form, BEST and the percent formats).
inline constexpr int32_t kWidestNumericFormat = 32;
// The renderer data object's type code of a column of doubles.
inline constexpr int32_t kColumnNumeric = 5;

struct OutputLimits {
  int64_t max_bins;
  int64_t max_observations;
  int32_t subpixel;
  int32_t max_panels;    // the most panel cells one graph may hold
  int32_t page_counter;  // set by the caller before a render, by the renderer to the pages it drew
};
static_assert(offsetof(OutputLimits, max_panels) == 20);
static_assert(offsetof(OutputLimits, page_counter) == 24);

struct TextContext {
  char escape_char;
  char function_open;
  char function_close;
  OutputLimits* limits;
  HostObject* member;  // get-attributes key 2620 gives the output-item opener
};
