// Object dispatch of the module: numbered methods through the class chain, the three
// fixed entries of every class, and the property read with inheritance.
#pragma once

#include <cstdint>

#include "abi.h"
#include "host/object_keys.h"

namespace host {

// The object (or its class) was null: nothing to dispatch to.
inline constexpr int32_t kStatusNoObject = static_cast<int32_t>(0x80008002u);

inline constexpr uint32_t kSelectorSetAttributes = 1;
inline constexpr uint32_t kSelectorGetAttributes = 2;
inline constexpr uint32_t kSelectorRelease = 4;
// A property lookup gives up after this many parent steps (a cycle of parents).
inline constexpr int kMaxPropertyParents = 64;

inline bool is_not_found(int32_t status) {
  return (static_cast<uint32_t>(status) & kStatusMask) == static_cast<uint32_t>(kStatusNotFound);
}

// Runs method `number` of `object_class` (the object's own class when null) or of the
// nearest parent class that has it; 0x80008001 when none has it.
int32_t host_invoke_method(HostObject* object, ObjClass* object_class, uint32_t number, int32_t count,
                           ObjArg* args);

// Reads property `key` of `object`, asking the parent under "^P_S_T^" while it is absent
// (inherit != 0). Returns `out`, which holds 32 zero bytes when nothing was found.
// `out_status`, when given, receives 0 when the property was found, the not-found status
// when no table had it, or the status of a failing lookup.
ObjArg* host_get_pst_property(ObjArg* out, HostObject* object, HostAtom key, int32_t inherit,
                              int32_t* out_status = nullptr);

int32_t host_set_attributes(HostObject* object, int32_t count, ObjArg* args);
int32_t host_get_attributes(HostObject* object, int32_t count, ObjArg* args);
int32_t host_release_object(HostObject* object);
// A table walker is released with one argument (key 1863, kind 17, value 0).
int32_t host_release_table_helper(HostObject* object);

}  // namespace host
