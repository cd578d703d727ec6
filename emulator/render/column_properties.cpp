// "rvx"/"column_properties": the numbers that go with a column of a produced table.
#include "render/renderer_objects.h"

namespace emu::render {
namespace {

// Value-initialised first, so the fields not set here are zero rather than indeterminate; the kind
// tag marks the payload as a double.
ObjArg double_record(double number) {
  ObjArg value{};
  value.kind = kArgDouble;
  put_double(&value, number);
  return value;
}

}  // namespace

// The entries in name order, each name as an atom.
int32_t properties_iterate(PropertiesObject& self, Call& call) {
  std::vector<std::pair<ObjArg, ObjArg>> entries;
  for (const auto& [name, value] : self.values) {
    ObjArg key{};
    key.kind = kArgAtom;
    // The record carries the interned atom's address as an integer, not the characters of the
    // name.
    key.value = reinterpret_cast<uintptr_t>(call.system.intern(name));
    entries.emplace_back(key, value);
  }
  return deliver_entry_iterator(self, call, std::move(entries));
}

int32_t properties_get(PropertiesObject& self, Call& call) {
  std::optional<std::string> key = text_of(call.positional(0));
  ObjArg* out = call.positional(1);
  // Checked before the lookup, so a call without an output argument is a bad argument even when
  // the name is unknown.
  if (!key || out == nullptr) return kStatusBadArgument;
  auto it = self.values.find(*key);
  if (it == self.values.end()) return kStatusNotFound;  // also "^P_S_T^": no parent
  return call.system.deliver(*out, it->second);
}

// Returns null when the class is not found or no object is made of it, so callers must check.
PropertiesObject* make_properties(ObjectSystem& system, double observation_count,
                                  const ColumnDescription& column) {
  ClassInfo* info = system.find_class("rvx", "column_properties", false);
  auto* properties = info ? make_owned_as<PropertiesObject>(*info, system) : nullptr;
  if (properties != nullptr) {
    for (const auto& [name, number] : column.properties) properties->values[name] = double_record(number);
    // Stored after the column's own properties, so it replaces one of the same name: 5 there and a
    // count of 12 leave 12.
    properties->values[std::string(kObservationCount)] = double_record(observation_count);
  }
  return properties;
}

}  // namespace emu::render
