/*
 * Resolves a repeated base name by looking up its use count in the caller's map and appending that
 * count to the trimmed name.
 */
#include "template/text/unique_name.h"

#include "host/object_handles.h"

host::Status tpl_make_unique_name(host::Map& name_use_counter, std::string& name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (!name_use_counter) return {};
  const host::Value key = host::Value::atom(host::make_atom(name));
  bool present = false;
  VU_TRY(name_use_counter.contains(key, present));
  if (!present) return name_use_counter.add(key, host::Value::int32(1));
  host::Value count;
  bool found = false;
  VU_TRY(name_use_counter.get(key, count, found, kArgInt32));
  if (!found) return {};
  const int32_t uses = count.as_int32();
  // With a stored count of 1, "bar" becomes "bar1" and the count becomes 2.
  std::string unique = name + std::to_string(uses);
  VU_TRY(name_use_counter.put(key, host::Value::int32(uses + 1)));
  name = std::move(unique);
  return {};
}
