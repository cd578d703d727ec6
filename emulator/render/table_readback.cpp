// The read-back passes: output items open produced tables, "Rvx"/"Table_helper" walks them.
#include "render/renderer_objects.h"

namespace emu::render {

// Opens produced tables as item objects and steps a bound walker through them. Opening creates an
// item and a table object, ties them together by handle and files the item under a new token,
// which the caller's record carries until closing looks it up and erases it. Binding loads
// position -1, and each later move loads 0 or one past the position read from the table object, so
// the walker keeps only a handle.
int32_t opener_open_item(OpenerObject& self, Call& call) {
  ObjArg* record = call.positional(0);
  ObjArg* out = call.positional(1);
  std::optional<std::string> path = text_of(call.find(key::path));
  if (record == nullptr || out == nullptr || !path)
    return refuse("open_item", "open_item needs the item record " + key_number(key::positional) +
                                   ", an out item " + key_number(key::positional) + " and the path " +
                                   key_number(key::path));
  std::shared_ptr<const Table> table = table_named(path);
  if (table == nullptr)
    return refuse("open_item", "there is no produced output item " + *path, kStatusNotFound);
  ClassInfo* item_class = call.system.find_class("rvx", "output_item", false);
  ClassInfo* table_class = call.system.find_class("rvx", "produced_table", false);
  Call none{call.system, 0, nullptr};
  EmuObject* item_object = nullptr;
  EmuObject* table_object = nullptr;
  if (int32_t status = call.system.create(*item_class, none, item_object); status < 0) return status;
  // The item exists by now but no token leads to it yet, so a failure here has to release it
  // before returning.
  if (int32_t status = call.system.create(*table_class, none, table_object); status < 0) {
    (void)call.system.release(item_object->handle());
    return status;
  }
  auto* item = static_cast<ItemObject*>(item_object);
  static_cast<ProducedTableObject*>(table_object)->attach(table);
  item->table_handle = table_object->handle();
  uint64_t token = self.next_token++;
  self.items[token] = item->handle();
  record->value = token;
  put_pointer(out, item->handle());
  return 0;
}

int32_t opener_close_item(OpenerObject& self, Call& call) {
  ObjArg* record = call.positional(0);
  // A null record takes the same path as an unknown token, and so does a second close, because the
  // first one erased the entry.
  auto it = record ? self.items.find(record->value) : self.items.end();
  if (it == self.items.end())
    return refuse("close_item", "the item record names no open item", kStatusNotFound);
  // The item may already be gone, so it is released only if its handle still resolves; the token
  // is dropped either way.
  if (call.system.find_as<ItemObject>(it->second) != nullptr) (void)call.system.release(it->second);
  self.items.erase(it);
  return 0;
}

int32_t walker_bind(WalkerObject& self, Call& call) {
  auto* table = call.system.find_as<ProducedTableObject>(object_of(call.positional(0)));
  if (table == nullptr) return refuse("bind_table", "bind_table needs a produced table (positional 0)");
  self.table_handle = table->handle();
  table->load(-1);
  return 0;
}

int32_t walker_move(WalkerObject& self, bool first) {
  ProducedTableObject* table = self.table();
  if (table == nullptr)
    return refuse(first ? "first" : "next", "the table walker is not bound to a live table", kStatusBadState);
  table->load(first ? 0 : table->position + 1);
  return 0;
}

}  // namespace emu::render
