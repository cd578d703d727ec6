// Module blocks kept in host named slots, found by name and created on first use.
#pragma once

#include <string_view>

#include "abi.h"

namespace host {

NamedSlotTable* step_table();
NamedSlotTable* outer_table();  // parent of the step table
NamedSlotTable* top_table();    // parent of the outer table

// The block kept at `index` of `table`, or null.
void* slot_block(NamedSlotTable* table, int32_t index);

struct FoundSlot {
  bool found = false;
  NamedSlotTable* owner = nullptr;  // the table that holds the slot
  int32_t index = 0;
  void* block = nullptr;  // read from the owner table
};

FoundSlot find_named_slot(NamedSlotTable* search, std::string_view name);

// Creates the named slot in `table` with its cleanup routine and a fresh block of `size`
// bytes from the table's pool. Null when registration, reservation or allocation fails
// (allocation failure is reported to the host first).
void* create_named_slot(NamedSlotTable* table, std::string_view name, SlotCleanupFn cleanup, int64_t size);

// Finds the slot in `search` or creates it in `create_in`.
void* get_or_create_named_slot(NamedSlotTable* search, NamedSlotTable* create_in, std::string_view name,
                               SlotCleanupFn cleanup, int64_t size, bool* created = nullptr);

}  // namespace host
