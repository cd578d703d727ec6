// The host's graphics records as the modules see them: title store, graphics control block,
// sub-library record, run mode, and the module-owned graphics options block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "abi.h"
#include "status.h"

struct GrammarDescriptor;

// One attribute item of a title, footnote or note line.
struct TitleItem {
  char code;    // "X" default title, "T" text, "F" font, "C" colour, "O" background, "H" height...
  char letter;  // "I" unit letter, "J" justification
  uint8_t reserved0[6];
  int64_t value;   // "X" line text length; "T" text offset; "F" font text length; "B" thickness
  int64_t length;  // "T" text length
  void* block;     // host block owned by items "F" (font text), "G", "V" and "Z"
  double number;   // "H", "S", "W"
  char color[16];  // "C", "O"
  uint8_t reserved1[8];
};
static_assert(sizeof(TitleItem) == 64);
static_assert(offsetof(TitleItem, value) == 8);
static_assert(offsetof(TitleItem, block) == 24);

struct TitleLine {
  TitleLine* next;
  int32_t number;  // titles and footnotes in ascending number; notes in order of entry
  int32_t text_length;
  int32_t item_bytes;
  char* text;
  TitleItem* items;
};

// Host-owned, kept in the named slot kTitleStoreSlot of the outer table.
struct TitleStore {
  TitleLine* titles;
  TitleLine* footnotes;
  TitleLine* notes;
};
inline constexpr char kTitleStoreSlot[] = "__GCB_TITLES";
// The host keeps at least this many bytes for the text of a default first title.
inline constexpr int32_t kDefaultTitleCapacity = 32;

struct GraphicsOptionsBlock;

// "__GCB_GRAPH" of the step table.
struct GraphControlBlock {
  void* host_word;
  GraphicsOptionsBlock* options;
};

// "__RVX_GSUBLIB" or "__GCB_GSUBLIB" of the step table.
struct GraphSubLibrary {
  GraphicsOptionsBlock* options;
  char device_color_code;  // "G": the device draws in gray levels
};

// "__EXECUTIVE_RUNMODE" of the step table.
struct ExecutiveRunMode {
  int32_t flags;
};
inline constexpr int32_t kRunModeDisplay = 2;

struct GraphicsOptionsBlock {
  int16_t version;  // 1
  double scale;     // -1.0
  double extents[4];
  void* reserved_pointer;
  int32_t graph_sequence;  // last graph-entry sequence number
  void* sub_blocks_a[4];
  void* reserved_pointer2;
  void* sub_block_b;
  char text_area[112];  // its third 8-character field is the device name
  char size_text[8];    // "8.00    "
  uint8_t small_codes[4];
  char names[20][8];
  int16_t unset_fields[13];
  int16_t limits[5];  // 1200, 2, -1, 4, 0
  int16_t settings[13];
  uint8_t zero_byte;
  char graph_prefix[4];  // last graph-entry prefix
  uint8_t flags[3];
  char blanks[4];
  char mode_letters[2];  // "N", "G"
  void* sub_blocks_c[7];
  uint8_t one_bytes[2];
  int32_t one_word;
  NamedSlotTable* owner_table;
  uint8_t reserved[5824];
};
static_assert(sizeof(GraphicsOptionsBlock) == 6368);
static_assert(offsetof(GraphicsOptionsBlock, text_area) == 112);
inline constexpr size_t kDeviceFieldOffset = 16;

// Title, footnote or note line; with *line == 0 it gives the count. Always 0.
int32_t genv_get_title_line(char kind, int32_t* line, int32_t* out_length, char** out_text,
                            int32_t* out_item_bytes, TitleItem** out_items);
// Eight characters, no terminator. Fails with kStatusNoObject when the graphics control
// block has no options block and none could be made: the name is written but not kept, and
// the next one may repeat it.
host::Status genv_make_graph_entry_name(char* out_name);
GraphSubLibrary* genv_find_gsublib(NamedSlotTable* table);
GraphicsOptionsBlock* genv_get_graph_block(GraphSubLibrary* sublib, NamedSlotTable* table);
GraphicsOptionsBlock* genv_create_graph_options();
int32_t genv_init_graph_options(GraphicsOptionsBlock* block);
void genv_free_graph_options(NamedSlotTable* table, int32_t slot_index);
int32_t genv_module_traced(const char* module_name);
void genv_clear_note_lines(const GrammarDescriptor* parser_source);
