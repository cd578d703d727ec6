#include "template/text/unique_name.h"

#include "host/object_handles.h"

void tpl_make_unique_name(host::Map& name_use_counter, std::string& name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  const host::Value key = host::Value::atom(host::make_atom(name));
  bool present = false;
  if (name_use_counter.contains(key, present).failed()) return;
  if (!present) {
    (void)name_use_counter.add(key, host::Value::int32(1));
    return;
  }
  host::Value count;
  bool found = false;
  if (name_use_counter.get(key, count, found, kArgInt32).failed() || !found) return;
  const int32_t uses = count.as_int32();
  std::string unique = name + std::to_string(uses);
  if (name_use_counter.put(key, host::Value::int32(uses + 1)).ok()) name = std::move(unique);
}
