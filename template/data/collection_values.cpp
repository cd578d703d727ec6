/*
 * Turns entries of host lists and maps into plain texts and integers. The list readers set their
 * result to the default first, so an absent entry and a failing call both leave 0 or an empty
 * text; only the failing call is reported in the status.
 */
#include "template/data/collection_values.h"

std::string_view value_text(const host::Value& value) {
  if (value.kind() == kArgText) return value.as_text();
  if (value.kind() == kArgAtom) return host::atom_text(value.as_atom());
  return {};
}

host::Status list_int(host::List& list, int32_t index, int32_t& out) {
  out = 0;
  host::Value value;
  bool found = false;
  VU_TRY(list.get(index, value, found, kArgInt32));
  if (found) out = value.as_int32();
  return host::Status();
}

host::Status list_text(host::List& list, int32_t index, std::string_view& out) {
  out = {};
  host::Value value;
  bool found = false;
  VU_TRY(list.get(index, value, found));
  if (found) out = value_text(value);
  return host::Status();
}

host::Status map_get_by_name(host::Map& map, std::string_view name, host::Value& out, bool& found) {
  return map.get(host::Value::atom(host::make_atom(name)), out, found);
}
