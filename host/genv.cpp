/*
 * Finds the host's title and graphics records through named slots, then reads, fills or frees
 * them. Title lines hang off the outer table; the graphics control block, by default looked up
 * from the step table, points to an options block kept in an outer-table slot. Naming a graph
 * entry fetches that options block, which is made with defaults on first use, and leaves the last
 * prefix and sequence in it for the next name. A separate routine matches a module name against
 * the host's trace option.
 */
#include "genv.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "messages.h"
#include "named_slots.h"
#include "objects.h"
#include "pool.h"
#include "services.h"

namespace {

constexpr std::string_view kControlSlot = "__GCB_GRAPH";
constexpr std::string_view kOptionsSlot = "__GCB_GOPTIONS";
constexpr std::string_view kSubLibrarySlots[] = {"__RVX_GSUBLIB", "__GCB_GSUBLIB"};
constexpr std::string_view kBase36 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// The catalogue word that replaces a default first title, cut to this many characters.
constexpr host::CatalogueWord kReplacedTitle = msg::host::word_default_title;
constexpr int32_t kReplacedTitleMax = 32;
constexpr int32_t kTraceOption = 4163;
constexpr int64_t kTraceBufferSize = 1024;
constexpr int32_t kTraceClass = 28;

TitleStore* title_store() {
  NamedSlotTable* outer = host::outer_table();
  if (outer == nullptr) return nullptr;
  return static_cast<TitleStore*>(host::find_named_slot(outer, kTitleStoreSlot).block);
}

// A null store or an unknown kind gives an empty list, so callers see a count of 0 and no match.
TitleLine* title_list(TitleStore* store, char kind) {
  if (store == nullptr) return nullptr;
  switch (kind) {
    case 'T': return store->titles;
    case 'F': return store->footnotes;
    case 'N': return store->notes;
    default: return nullptr;
  }
}

// A default first title can be replaced by a catalogue text when the host asks for it.
void replace_default_title(TitleLine& node, int32_t* out_length, char** out_text) {
  // Starts at 0, so the title stays as it is unless the option is read and is nonzero.
  double language_change = 0;
  if (host_get_system_option_by_name("RVXLANGCHG", 10, 0, 0, 4, &language_change, 0, host::step_table()) !=
          0 ||
      language_change == 0)
    return;
  const char* message = nullptr;
  int64_t message_length = 0;
  if (host_get_message_text(kReplacedTitle.set, kReplacedTitle.number, &message, &message_length) != 0 ||
      message == nullptr)
    return;
  // A 40-character message is cut to 32, and a negative length becomes 0.
  int32_t copied = static_cast<int32_t>(std::clamp<int64_t>(message_length, 0, kReplacedTitleMax));
  if (node.text == nullptr) return;
  std::memcpy(node.text, message, static_cast<size_t>(copied));
  *out_length = copied;
  *out_text = copied > 0 ? node.text : nullptr;
  // The caller has checked that items[0] exists; its value must follow the new text length.
  node.items[0].value = copied;
}

// The sign is dropped before the lookup: -5 gives '5', 10 gives 'A', 36 gives 'Z'.
char base36_digit(int64_t value) {
  // Out-of-table values (a sequence past the 36-digit range) take the last digit.
  value = std::clamp<int64_t>(std::llabs(value), 0, static_cast<int64_t>(kBase36.size()) - 1);
  return kBase36[static_cast<size_t>(value)];
}

// Fields carry no terminator: "WORK" in 8 bytes gets four blanks, and longer text is cut. Empty
// text skips the copy because its data pointer may be null.
void blank_fill(char* field, size_t size, std::string_view text) {
  std::memset(field, ' ', size);
  if (!text.empty()) std::memcpy(field, text.data(), std::min(size, text.size()));
}

// The cast to uint8_t keeps characters above 127 from becoming negative table indexes.
bool is_blank(char c) {
  return c == ' ' || (host::g_context->char_class[static_cast<uint8_t>(c)] & kCharBlank) != 0;
}

bool is_name_char(char c) {
  return c == '_' || (host::g_context->char_class[static_cast<uint8_t>(c)] & kCharNameMask) != 0;
}

char upper(char c) { return static_cast<char>(host::g_context->upcase_map[static_cast<uint8_t>(c)]); }

// Every sub-block pointer of the options block.
std::array<void**, 12> sub_blocks(GraphicsOptionsBlock& block) {
  // Holds 4 + 1 + 7 addresses; another sub-block field would need a larger array. Addresses rather
  // than values are returned so that the caller can clear the fields.
  std::array<void**, 12> all{};
  size_t k = 0;
  for (void*& p : block.sub_blocks_a) all[k++] = &p;
  all[k++] = &block.sub_block_b;
  for (void*& p : block.sub_blocks_c) all[k++] = &p;
  return all;
}

// Note items 'D' and 'M' take 88 bytes instead of 64, so an item array of a note has to be walked
// by byte offset.
size_t item_size(char kind, char code) {
  return kind == 'N' && (code == 'D' || code == 'M') ? 88 : sizeof(TitleItem);
}

}  // namespace

// A *line of 0 asks for the count, which is written back to *line while the other outputs stay
// untouched. Any other value selects a line.
int32_t genv_get_title_line(char kind, int32_t* line, int32_t* out_length, char** out_text,
                            int32_t* out_item_bytes, TitleItem** out_items) {
  if (line == nullptr) return 0;
  TitleLine* list = title_list(title_store(), kind);
  if (*line == 0) {
    int32_t count = 0;
    // Titles and footnotes ascend by number, so the last node's number is the result: titles 1 and
    // 3 give 3, not 2. Notes are counted by node.
    for (TitleLine* node = list; node != nullptr; node = node->next)
      count = kind == 'N' ? count + 1 : node->number;
    *line = count;
    return 0;
  }
  *out_length = 0;
  *out_text = nullptr;
  *out_item_bytes = 0;
  *out_items = nullptr;
  TitleLine* found = nullptr;
  int32_t position = 0;
  for (TitleLine* node = list; node != nullptr && found == nullptr; node = node->next) {
    ++position;
    if ((kind == 'N' ? position : node->number) == *line) found = node;
  }
  if (found == nullptr) return 0;
  *out_length = found->text_length;
  if (found->text_length > 0) *out_text = found->text;
  *out_item_bytes = found->item_bytes;
  *out_items = found->items;
  if (kind == 'T' && *line == 1 && found->items != nullptr &&
      found->item_bytes >= static_cast<int32_t>(sizeof(TitleItem)) && found->items[0].code == 'X')
    replace_default_title(*found, out_length, out_text);
  return 0;
}

// Builds 'G', four prefix characters from date and hour, and three sequence digits. At 14:05:07
// the hour digit is 'E' and the sequence is 5 * 600 + 7 * 10 = 3070, written "2DA" (2 * 1296 + 13
// * 36 + 10).
host::Status genv_make_graph_entry_name(char* out_name) {
  NamedSlotTable* table = host::step_table();
  host::FoundSlot control = host::find_named_slot(table, kControlSlot);
  if (control.found) table = control.owner;
  // The table goes in by address, so the block is looked up in whichever table this call leaves
  // there.
  host_graphics_prepare(&table, 2);
  GraphicsOptionsBlock* block = genv_get_graph_block(nullptr, table);

  int32_t a = 0, b = 0, year = 0;
  host_today(&a, &b, &year);
  double now = host_time_now();
  int32_t hour = host_hour(now), minute = host_minute(now), second = host_second(now);

  out_name[0] = 'G';
  out_name[1] = base36_digit(year % 34);
  out_name[2] = base36_digit(int64_t{a} + 1);
  out_name[3] = base36_digit(int64_t{b} + 1);
  out_name[4] = base36_digit(hour);
  // Ten numbers fall to each second. If the prefix is unchanged and the kept sequence has reached
  // this value, the next one up is taken: a second name at 3070 becomes 3071, "2DB".
  int64_t sequence = int64_t{minute} * 600 + int64_t{second} * 10;
  // Without an options block there is no kept prefix to continue from.
  if (block != nullptr && std::memcmp(out_name + 1, block->graph_prefix, 4) == 0 &&
      block->graph_sequence >= sequence)
    sequence = int64_t{block->graph_sequence} + 1;
  out_name[5] = base36_digit((sequence / 1296) % 37);
  out_name[6] = base36_digit(((sequence % 1296) / 36) % 37);
  out_name[7] = base36_digit((sequence % 36) % 37);
  if (block == nullptr)
    return control.block == nullptr ? host::Status() : host::Status(host::kStatusNoObject);
  // Kept for the comparison in the next call; without both values, two names made in the same
  // second would be equal.
  std::memcpy(block->graph_prefix, out_name + 1, 4);
  block->graph_sequence = static_cast<int32_t>(sequence);
  return {};
}

GraphSubLibrary* genv_find_gsublib(NamedSlotTable* table) {
  if (table == nullptr) table = host::step_table();
  if (table == nullptr) return nullptr;
  // The names are tried in order, and a slot that exists without a block does not end the search.
  for (std::string_view name : kSubLibrarySlots) {
    host::FoundSlot found = host::find_named_slot(table, name);
    if (found.found && found.block != nullptr) return static_cast<GraphSubLibrary*>(found.block);
  }
  return nullptr;
}

GraphicsOptionsBlock* genv_get_graph_block(GraphSubLibrary* sublib, NamedSlotTable* table) {
  if (table == nullptr) table = host::step_table();
  if (table == nullptr) return nullptr;
  auto* control = static_cast<GraphControlBlock*>(host::find_named_slot(table, kControlSlot).block);
  if (control == nullptr) return nullptr;
  // The control block caches the pointer, so creation is tried again only while it is null. It can
  // still be null afterwards.
  if (control->options == nullptr) control->options = genv_create_graph_options();
  if (sublib == nullptr) sublib = genv_find_gsublib(host::step_table());
  // The sub-library shares the control block's options, but one that already has its own keeps
  // them.
  if (sublib != nullptr && sublib->options == nullptr) sublib->options = control->options;
  return control->options;
}

GraphicsOptionsBlock* genv_create_graph_options() {
  NamedSlotTable* outer = host::outer_table();
  if (outer == nullptr) return nullptr;
  host::FoundSlot found = host::find_named_slot(outer, kOptionsSlot);
  GraphicsOptionsBlock* block = static_cast<GraphicsOptionsBlock*>(found.block);
  // The slot may have been found in a table other than the one searched from; an absent slot is to
  // be owned by the outer table.
  NamedSlotTable* owner = found.found ? found.owner : outer;
  if (block == nullptr) {
    // Absent, or present without a block: a fresh block with its defaults, kept in the slot.
    bool created = false;
    block = static_cast<GraphicsOptionsBlock*>(host::get_or_create_named_slot(
        outer, outer, kOptionsSlot, genv_free_graph_options, sizeof(GraphicsOptionsBlock), &created));
    if (block == nullptr) return nullptr;
    // Defaults go into a new block only, since initializing clears the kept graph prefix and
    // sequence.
    if (created) genv_init_graph_options(block);
  }
  block->owner_table = owner;
  int64_t length = 0;
  // The device name is refreshed on each call, also for an existing block; at most 8 characters
  // are read, and a null option leaves the field blank.
  const char* device = host_get_graphics_option("DEVICE", &length);
  std::string_view device_text = device ? std::string_view(device, strnlen(device, 8)) : std::string_view();
  blank_fill(block->text_area + kDeviceFieldOffset, 8, device_text);
  return block;
}

int32_t genv_init_graph_options(GraphicsOptionsBlock* block) {
  // Clearing must come first, as the later lines set just the nonzero defaults. It also wipes the
  // sub-block pointers, so a block that still owns sub-blocks must not be passed here.
  std::memset(block, 0, sizeof *block);
  block->version = 1;
  block->scale = -1.0;
  const double extents[4] = {-1.0, -1.0, 0.0625, -0.0625};
  std::copy(std::begin(extents), std::end(extents), block->extents);
  std::memset(block->text_area, ' ', sizeof block->text_area);
  std::memcpy(block->size_text, "8.00    ", 8);
  const uint8_t small_codes[4] = {10, 1, 13, 5};
  std::copy(std::begin(small_codes), std::end(small_codes), block->small_codes);
  for (auto& name : block->names) std::memset(name, ' ', 8);
  // Pairs of an index into names and its text; the other names stay blank. names[4] becomes
  // "DEFAULT" plus one blank.
  constexpr std::pair<int, std::string_view> kNamedFields[] = {
      {4, "DEFAULT"}, {9, "DEFAULT"}, {14, "LOCAL"}, {15, "ORVWTR"}, {19, "WORK"}};
  for (auto [index, text] : kNamedFields) blank_fill(block->names[index], 8, text);
  std::fill(std::begin(block->unset_fields), std::end(block->unset_fields), int16_t{-1});
  const int16_t limits[5] = {1200, 2, -1, 4, 0};
  std::copy(std::begin(limits), std::end(limits), block->limits);
  const int16_t settings[13] = {0, 3, 20, 0, 0, 3, 3, 0, 0, 3, 3, 0, 0};
  std::copy(std::begin(settings), std::end(settings), block->settings);
  block->flags[0] = 0x4A;
  block->flags[1] = 0x07;
  block->flags[2] = 0x88;
  std::memset(block->blanks, ' ', sizeof block->blanks);
  block->mode_letters[0] = 'N';
  block->mode_letters[1] = 'G';
  block->one_bytes[0] = block->one_bytes[1] = 1;
  block->one_word = 1;
  return 0;
}

// Given to the slot when the block is created. The index argument is ignored because the slot is
// looked up again by name.
void genv_free_graph_options(NamedSlotTable* table, int32_t) {
  if (table == nullptr) table = host::outer_table();
  if (table == nullptr) return;
  host::FoundSlot options = host::find_named_slot(table, kOptionsSlot);
  host::FoundSlot control = host::find_named_slot(table, kControlSlot);
  auto* block = static_cast<GraphicsOptionsBlock*>(options.block);
  if (block == nullptr) return;
  // Sub-blocks go before the block that holds their pointers, and they come from the slot pool,
  // not from the owner table's pool.
  for (void** sub_block : sub_blocks(*block)) {
    if (*sub_block == nullptr) continue;
    util_pool_free(host_get_slot_pool(), *sub_block, 0, pool_flags::kFreeAny);
    *sub_block = nullptr;
  }
  util_pool_free(options.owner->pool, block, 0, pool_flags::kFreeAny);
  // An empty slot makes the next genv_create_graph_options build a fresh block instead of
  // returning the freed one.
  host_store_slot(options.owner, options.index, nullptr);
  auto* control_block = static_cast<GraphControlBlock*>(control.block);
  // The control block is cleared only if it points to this very block; another options block stays
  // attached.
  if (control_block != nullptr && control_block->options == block) control_block->options = nullptr;
}

// Returns 0 when the module is not traced, else the value of the last matching entry. Entries are
// separated by blanks and have the form NAME, PREFIX* or either with =number.
int32_t genv_module_traced(const char* module_name) {
  // One byte more than the host may fill, for the terminating zero.
  std::array<char, kTraceBufferSize + 1> buffer{};
  char* pointer = buffer.data();
  int64_t length = kTraceBufferSize;
  if (host_get_system_option(0, kTraceOption, 0, 0, 0, &pointer, &length, 0, host::step_table()) != 0)
    return 0;
  if (length <= 0 || pointer == nullptr) return 0;
  length = std::min(length, kTraceBufferSize);
  // The host may have pointed to text elsewhere, or within the buffer itself, hence memmove, which
  // allows overlap.
  if (pointer != buffer.data()) std::memmove(buffer.data(), pointer, static_cast<size_t>(length));
  buffer[static_cast<size_t>(length)] = '\0';

  std::string_view name = module_name ? module_name : "";
  if (!name.empty() && name.front() == '-') {
    name.remove_prefix(1);
    while (!name.empty() && is_blank(name.front())) name.remove_prefix(1);
  }
  const char* text = buffer.data();
  int64_t n = length;
  int64_t i = 0;
  int64_t result = 0;
  int64_t rest = n;
  while (i < n) {
    while (i < n && is_blank(text[i])) ++i;
    if (i >= n) break;
    size_t matched_chars = 0;
    bool matched = false;
    while (i < n && !is_blank(text[i])) {
      // What precedes the star has matched so far, so "GPL*" takes GPLOT and a lone "*" takes any
      // module, even an empty name.
      if (text[i] == '*') {
        matched = true;
        ++i;
        break;
      }
      // Letters compare without regard to case through the host's upcase table.
      if (matched_chars < name.size() && upper(text[i]) == upper(name[matched_chars])) {
        ++i;
        ++matched_chars;
        continue;
      }
      break;
    }
    // Without a star the whole name must match and must end there, so an entry that goes on with
    // another name character is refused.
    if (!matched)
      matched = !name.empty() && matched_chars == name.size() && (i >= n || !is_name_char(text[i]));
    if (matched) {
      // An entry without a number, or with one that cannot be scanned, counts as 1.
      int64_t value = 1;
      if (i < n && text[i] == '=') {
        int64_t used = 0, number = 0;
        if (host_scan_number(text + i + 1, n - i - 1, 0, &used, &number) == 0) {
          value = number;
          i += 1 + used;
        }
      }
      // Later matches overwrite earlier ones, so "* GPLOT=0" turns tracing off for GPLOT alone.
      result = value;
      rest = i;
    }
    while (i < n && !is_blank(text[i])) ++i;
  }
  if (result == 0) return 0;
  // Passes on the text that follows the last matching entry; the zero byte added above ends it.
  host_set_trace_state(0, -1, text + rest, 0);
  host_enable_trace_class(0, kTraceClass, 1);
  host_set_trace_state(0, 0);
  return static_cast<int32_t>(std::clamp<int64_t>(result, INT32_MIN, INT32_MAX));
}

void genv_clear_note_lines(const GrammarDescriptor* parser_source) {
  // Runs before the early returns, so the parser object is released even when there is no title
  // store.
  host_release_parser_object(host_get_parser_handle(parser_source), 24, 0);
  NamedSlotTable* outer = host::outer_table();
  if (outer == nullptr) return;
  host::FoundSlot found = host::find_named_slot(outer, kTitleStoreSlot);
  auto* store = static_cast<TitleStore*>(found.block);
  if (store == nullptr) return;
  MemPool* pool = found.owner->pool;
  for (TitleLine* node = store->notes; node != nullptr;) {
    // Read before the node is freed, since the link lives inside it.
    TitleLine* next = node->next;
    if (node->text) util_pool_free(pool, node->text, 0, pool_flags::kFreeAny);
    auto* bytes = reinterpret_cast<uint8_t*>(node->items);
    // Steps by each item's own size: a 'D' item followed by a 'T' item puts the third at 88 + 64 =
    // 152. The loop stops when fewer than 64 bytes remain.
    for (int64_t offset = 0;
         bytes != nullptr && offset + static_cast<int64_t>(sizeof(TitleItem)) <= node->item_bytes;) {
      auto* item = reinterpret_cast<TitleItem*>(bytes + offset);
      // Items with these four codes own a block, which must be freed before the item array that
      // points to it.
      if (std::string_view("FGVZ").find(item->code) != std::string_view::npos && item->block != nullptr)
        util_pool_free(pool, item->block, 0, pool_flags::kFreeAny);
      offset += static_cast<int64_t>(item_size('N', item->code));
    }
    if (node->items) util_pool_free(pool, node->items, 0, pool_flags::kFreeAny);
    util_pool_free(pool, node, 0, pool_flags::kFreeAny);
    node = next;
  }
  // Leaves an empty list, so genv_get_title_line then counts 0 notes.
  store->notes = nullptr;
}
