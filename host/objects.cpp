/*
 * Calls on host objects end in a function pointer taken from the object's class. Numbered methods
 * are searched through the class and its parents, while the attribute and release calls go
 * straight to a fixed entry of the object's own class. The property lookup is built on the
 * numbered path: it asks an object for the key, then for its parent object, and repeats there.
 */
#include "objects.h"
#include "host/object_keys.h"

#include <cstring>

namespace host {
namespace {

constexpr char kParentKey[] = "^P_S_T^";

// One body serves set, get and release because the caller passes the class member to use; an entry
// without a function gives kStatusNoMethod.
int32_t call_entry(HostObject* object, ObjEntry ObjClass::*entry, uint32_t selector, int32_t count,
                   ObjArg* args) {
  if (object == nullptr || object->object_class == nullptr) return kStatusNoObject;
  const ObjEntry& fixed = object->object_class->*entry;
  if (fixed.fn == nullptr) return kStatusNoMethod;
  return fixed.fn(object, fixed.data, selector, count, args);
}

}  // namespace

int32_t host_invoke_method(HostObject* object, ObjClass* object_class, uint32_t number, int32_t count,
                           ObjArg* args) {
  if (object == nullptr) return kStatusNoObject;
  ObjClass* current = object_class ? object_class : object->object_class;
  if (current == nullptr) return kStatusNoObject;
  for (; current != nullptr; current = current->parent) {
    if (current->buckets == nullptr) continue;
    // The low bits of the number pick the bucket: with a mask of 7, methods 2 and 10 both fall in
    // bucket 2, so the chain is compared by full number.
    for (ObjMethodEntry* entry = current->buckets[number & current->bucket_mask]; entry != nullptr;
         entry = entry->next) {
      if (entry->number == number)
        return entry->operation.fn(object, entry->data, entry->operation.selector, count, args);
    }
  }
  return kStatusNoMethod;
}

ObjArg* host_get_pst_property(ObjArg* out, HostObject* object, HostAtom key, int32_t inherit,
                              int32_t* out_status) {
  std::memset(out, 0, sizeof(ObjArg));
  int32_t result = kStatusNotFound;
  // The first object counts as step 0, so up to 65 objects are asked; a longer chain ends with the
  // not-found status set above.
  for (int parents = 0; object != nullptr && parents <= kMaxPropertyParents; ++parents) {
    ObjArg query[2] = {};
    query[0].kind = kArgAtom;
    query[0].value = reinterpret_cast<uintptr_t>(key);
    query[1].kind = kArgTyped;
    int32_t status = host_invoke_method(object, nullptr, method::get, 2, query);
    if (status == 0) {
      // The value comes back in one of two shapes: the record itself takes another kind, or it
      // stays kArgTyped and points to the record with the value.
      if (query[1].kind != kArgTyped) {
        std::memcpy(out, &query[1], sizeof(ObjArg));
      } else if (query[1].pointer != nullptr) {
        std::memcpy(out, query[1].pointer, sizeof(ObjArg));
      }
      result = 0;  // a typed value without its pointer leaves the zero value
      break;
    }
    if (!is_not_found(status) || inherit == 0) {
      result = status;
      break;
    }
    ObjArg ask_parent[2] = {};
    ask_parent[0].kind = kArgText;
    ask_parent[0].length = sizeof(kParentKey) - 1;
    ask_parent[0].pointer = const_cast<char*>(kParentKey);
    ask_parent[1].kind = kArgObject;
    if (int32_t asked = host_invoke_method(object, nullptr, method::get, 2, ask_parent); asked != 0) {
      result = is_not_found(asked) ? kStatusNotFound : asked;
      break;
    }
    // A null parent ends the loop with the result still at not found.
    object = reinterpret_cast<HostObject*>(static_cast<uintptr_t>(ask_parent[1].value));
  }
  if (out_status != nullptr) *out_status = result;
  return out;
}

int32_t host_set_attributes(HostObject* object, int32_t count, ObjArg* args) {
  return call_entry(object, &ObjClass::set_attributes, kSelectorSetAttributes, count, args);
}

int32_t host_get_attributes(HostObject* object, int32_t count, ObjArg* args) {
  return call_entry(object, &ObjClass::get_attributes, kSelectorGetAttributes, count, args);
}

int32_t host_release_object(HostObject* object) {
  return call_entry(object, &ObjClass::release, kSelectorRelease, 0, nullptr);
}

int32_t host_release_table_helper(HostObject* object) {
  ObjArg arg{};
  arg.key = key::output;
  arg.kind = kArgRawPointer;
  return call_entry(object, &ObjClass::release, kSelectorRelease, 1, &arg);
}

}  // namespace host
