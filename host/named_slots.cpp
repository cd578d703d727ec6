/*
 * Finds or creates zero-filled memory blocks that hang off host slot tables by name. Lookup asks
 * the host for an index and an owning table, then reads the block pointer from that owner's pages.
 * Creation registers the cleanup routine, reserves a slot, names it and stores a block from the
 * table's pool. The table getters read g_context, so mcn_main must have set it first.
 */
#include "named_slots.h"

#include <cstring>

#include "pool.h"
#include "services.h"

namespace host {

NamedSlotTable* step_table() { return g_context->step->slots; }
NamedSlotTable* outer_table() { return step_table()->parent; }
NamedSlotTable* top_table() {
  NamedSlotTable* outer = outer_table();
  return outer ? outer->parent : nullptr;
}

void* slot_block(NamedSlotTable* table, int32_t index) {
  if (table == nullptr || table->pages == nullptr) return nullptr;
  // The upper 16 bits of the index choose the page, the lower 16 the entry: 65538 (0x10002) is
  // page 1, entry 2.
  void** page = table->pages[static_cast<uint32_t>(index) >> 16];
  return page ? page[index & 0xFFFF] : nullptr;
}

FoundSlot find_named_slot(NamedSlotTable* search, std::string_view name) {
  FoundSlot result;
  NamedSlotTable* owner = nullptr;
  int32_t index = 0;
  int32_t status =
      host_find_named_slot(search, 0, name.data(), static_cast<int32_t>(name.size()), &index, &owner);
  if (status != 0) return result;
  result.found = true;
  // A null owner from the host is read as the searched table itself, so slot_block has a table to
  // work on.
  result.owner = owner ? owner : search;
  result.index = index;
  result.block = slot_block(result.owner, index);
  return result;
}

void* create_named_slot(NamedSlotTable* table, std::string_view name, SlotCleanupFn cleanup, int64_t size) {
  void* handle = nullptr;
  if (host_register_callback(reinterpret_cast<void*>(cleanup), &handle, table, g_module_data) != 0)
    return nullptr;
  int32_t index = 0;
  if (host_alloc_slot(table, &index, 0, handle) < 0) return nullptr;
  host_define_named_slot(table, 1, name.data(), static_cast<int32_t>(name.size()), index);
  void* block = util_pool_alloc_flags(table->pool, size, pool_flags::kSlotBlock);
  if (block == nullptr) {
    host_report_no_memory(size);
    return nullptr;
  }
  std::memset(block, 0, static_cast<size_t>(size));
  host_store_slot(table, index, block);
  return block;
}

void* get_or_create_named_slot(NamedSlotTable* search, NamedSlotTable* create_in, std::string_view name,
                               SlotCleanupFn cleanup, int64_t size, bool* created) {
  if (created) *created = false;
  FoundSlot found = find_named_slot(search, name);
  if (found.found && found.block != nullptr) return found.block;
  if (found.found) {
    // The slot exists without a block: give it a fresh one and keep it there.
    void* block = util_pool_alloc_flags(found.owner->pool, size, pool_flags::kSlotBlock);
    if (block == nullptr) {
      host_report_no_memory(size);
      return nullptr;
    }
    std::memset(block, 0, static_cast<size_t>(size));
    // The index counts within the owner, which may differ from create_in, so both pool and store
    // use the owner.
    host_store_slot(found.owner, found.index, block);
    if (created) *created = true;
    return block;
  }
  void* block = create_named_slot(create_in, name, cleanup, size);
  if (block && created) *created = true;
  return block;
}

}  // namespace host
