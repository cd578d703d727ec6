// Lists, associative arrays (and property tables, which are associative arrays whose
// parent sits under "^P_S_T^"), and the iterators both hand out.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "classes.h"

namespace emu {
namespace {

// Narrows the container's size_t to the 32-bit integer that callers receive. The value is exact
// for up to 2147483647 entries.
int32_t deliver_count(ObjArg& out, size_t count) {
  return deliver_integer(&out, static_cast<int32_t>(count));
}

// The cursor that lists and maps both hand out. It owns its entries and keeps no link to the
// collection, so later adds, puts or clears on the source don't move it or change what it walks.
class IteratorObject : public EmuObject {
 public:
  struct Entry {
    ObjArg key;
    ObjArg value;
  };
  std::vector<Entry> entries;  // a snapshot taken when the iterator was made
  // Runs from 0 to entries.size() inclusive. The upper end means "past the last entry", and an
  // empty iterator starts there.
  size_t position = 0;

  int32_t first(Call&) {
    position = 0;
    return 0;
  }
  // Moving past the last entry is allowed; reading there then answers "absent".
  int32_t next(Call&) {
    // Stops at the size instead of counting on. With two entries, a second next gives 2, a third
    // leaves it at 2, and first brings it back to 0.
    if (position < entries.size()) ++position;
    return 0;
  }
  // Serves both the current_key and the current_value getter, with key choosing the half of the
  // entry. It doesn't advance, so reading key and then value sees the same entry.
  int32_t current(ObjArg& out, bool key) {
    if (position >= entries.size()) return kStatusNotFound;
    return system().deliver(out, key ? entries[position].key : entries[position].value);
  }
};

// Shared end of each iterate method. The caller's first argument must already be an object slot.
// It is written only once creation has succeeded, so a failing call leaves it as it was.
int32_t make_iterator(EmuObject& source, Call& call, std::vector<IteratorObject::Entry> entries) {
  ObjArg* out = call.positional(0);
  if (out == nullptr || out->kind != kArgObject) return kStatusBadArgument;
  ObjectSystem& system = source.system();
  // The result is dereferenced without a check, so define_collection_classes must have run on this
  // system before anything iterates.
  ClassInfo* info = system.find_class("collection", "iterator", false);
  EmuObject* made = nullptr;
  // An argument-less call for the constructor path, carrying the source's handle along.
  Call none{system, 0, nullptr, source.handle()};
  if (int32_t status = system.create(*info, none, made); status < 0) return status;
  // The cast holds because the class name looked up above is registered with IteratorObject.
  // Registering it with another type would break this line.
  auto* iterator = static_cast<IteratorObject*>(made);
  iterator->entries = std::move(entries);
  out->value = reinterpret_cast<uintptr_t>(made->handle());
  return 0;
}

// An ordered list whose positions, as callers see them, count from 1. The methods subtract 1
// before touching items.
class ListObject : public EmuObject {
 public:
  std::vector<ObjArg> items;

  int32_t add(Call& call) {
    const ObjArg* v = call.positional(0);
    if (v == nullptr) return kStatusBadArgument;
    items.push_back(system().keep(*v));
    return 0;
  }
  int32_t find(Call& call) {
    const ObjArg* v = call.positional(0);
    if (v == nullptr) return kStatusBadArgument;
    // 0 is free to mean "not in the list" because real positions start at 1. A missing value is
    // therefore still an ordinary answer and not an error status. With duplicates the lowest
    // position wins: looking for a in a, b, a gives 1.
    int32_t position = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      if (system().same_value(items[i], *v)) {
        position = static_cast<int32_t>(i + 1);
        break;
      }
    }
    return deliver_integer(call.positional(1), position);
  }
  int32_t get(Call& call) {
    std::optional<int64_t> index = Call::integer(call.positional(0));
    ObjArg* out = call.positional(1);
    if (!index || out == nullptr) return kStatusBadArgument;
    // The index is compared as a signed 64-bit number before the cast to size_t, so 0 and negative
    // indexes are turned away here and can't wrap into huge ones.
    if (*index < 1 || *index > static_cast<int64_t>(items.size())) return kStatusNotFound;
    return system().deliver(*out, items[static_cast<size_t>(*index - 1)]);
  }
  int32_t put(Call& call) {
    std::optional<int64_t> index = Call::integer(call.positional(0));
    const ObjArg* v = call.positional(1);
    if (!index || v == nullptr) return kStatusBadArgument;
    // Only replaces existing items. An index of size + 1 is refused, unlike in insert_at, so put
    // can't grow the list.
    if (*index < 1 || *index > static_cast<int64_t>(items.size())) return kStatusNotFound;
    items[static_cast<size_t>(*index - 1)] = system().keep(*v);
    return 0;
  }
  // Takes the value first and the position second, the reverse of put.
  int32_t insert_at(Call& call) {
    const ObjArg* v = call.positional(0);
    std::optional<int64_t> position = Call::integer(call.positional(1));
    if (v == nullptr || !position) return kStatusBadArgument;
    // One more than the size is accepted and appends. With three items, positions 1 to 4 are
    // valid, and on an empty list only 1 is.
    if (*position < 1 || *position > static_cast<int64_t>(items.size()) + 1) return kStatusNotFound;
    items.insert(items.begin() + (*position - 1), system().keep(*v));
    return 0;
  }
  int32_t iterate(Call& call) {
    std::vector<IteratorObject::Entry> entries;
    for (size_t i = 0; i < items.size(); ++i) {
      ObjArg key{};
      key.kind = kArgInt32;
      // Iterator keys are the same 1-based positions that get and put accept.
      key.value = static_cast<uint32_t>(i + 1);
      entries.push_back({key, items[i]});
    }
    return make_iterator(*this, call, std::move(entries));
  }
  int32_t clear(Call&) {
    items.clear();
    return 0;
  }
};

// Keeps the entries in a vector for ordered iteration and a hash index from encoded key to vector
// position for lookup. Both must change together: each index value is a valid position in entries.
class MapObject : public EmuObject {
 public:
  std::vector<IteratorObject::Entry> entries;  // in insertion order
  // Positions stay right because entries are only appended or cleared as a whole. Removing a
  // single entry would mean renumbering those behind it.
  std::unordered_map<std::string, size_t> index;

  // Keys are texts or atoms (an atom and a text with the same characters are one key),
  // numbers (integers and doubles of equal value are one key) or objects (the object itself).
  std::optional<std::string> key_of(const ObjArg* key) const {
    if (key == nullptr) return std::nullopt;
    // The prefix keeps an object's number apart from ordinary texts and numeric keys. A null
    // object matches none of the branches and ends as "no key".
    if (key->kind == kArgObject && key->value != 0) return "\x01object:" + std::to_string(key->value);
    if (key->kind == kArgInt32 || key->kind == kArgInt64 || key->kind == kArgDouble) {
      double number = 0;
      if (key->kind == kArgDouble)
        std::memcpy(&number, &key->value, sizeof number);
      else if (key->kind == kArgInt32)
        number = static_cast<int32_t>(static_cast<uint32_t>(key->value));
      else
        number = static_cast<double>(static_cast<int64_t>(key->value));
      // The two zeros compare equal but differ in their bytes, and the key is built from bytes.
      if (number == 0) number = 0;  // one key for 0 and -0
      // A leading zero byte followed by the eight bytes of the double. Int32 5, int64 5 and double
      // 5.0 all become the same nine bytes, while the text "5" stays a different key.
      std::string encoded(1, '\0');
      encoded.append(reinterpret_cast<const char*>(&number), sizeof number);
      return encoded;
    }
    if (key->kind != kArgText && key->kind != kArgAtom) return std::nullopt;
    std::optional<std::string_view> text = system().text_of(*key);
    if (!text) return std::nullopt;
    return std::string(*text);
  }
  // Returns null with kStatusBadArgument for an unusable key, or with kStatusNotFound for an
  // absent one. The pointer leads into entries, so use it before the next add or clear.
  const ObjArg* lookup(const ObjArg* key, int32_t& status) const {
    std::optional<std::string> text = key_of(key);
    if (!text) {
      status = kStatusBadArgument;
      return nullptr;
    }
    auto it = index.find(*text);
    status = it == index.end() ? kStatusNotFound : 0;
    return it == index.end() ? nullptr : &entries[it->second].value;
  }
  // Adding an existing key replaces its value and keeps its place.
  int32_t add(Call& call) {
    const ObjArg* key = call.positional(0);
    const ObjArg* v = call.positional(1);
    std::optional<std::string> text = key_of(key);
    if (!text || v == nullptr) return kStatusBadArgument;
    // entries.size() is the position the new entry is about to take. If the key is already there,
    // emplace changes nothing and returns the old position.
    auto [it, inserted] = index.emplace(*text, entries.size());
    if (inserted) {
      entries.push_back({system().keep(*key), system().keep(*v)});
    } else {
      // The key first stored stays too: after adding 5 and then 5.0, iteration still yields the
      // integer key.
      entries[it->second].value = system().keep(*v);
    }
    return 0;
  }
  int32_t contains(Call& call) {
    int32_t status = 0;
    const ObjArg* found = lookup(call.positional(0), status);
    // Only an unusable key is an error here. An absent key succeeds and delivers 0.
    if (status == kStatusBadArgument) return status;
    return deliver_integer(call.positional(1), found != nullptr ? 1 : 0);
  }
  int32_t get(Call& call) {
    ObjArg* out = call.positional(1);
    if (out == nullptr) return kStatusBadArgument;
    int32_t status = 0;
    const ObjArg* found = lookup(call.positional(0), status);
    if (found == nullptr) return status;
    return system().deliver(*out, *found);
  }
  int32_t get_typed(Call& call) {
    ObjArg* out = call.positional(1);
    if (out == nullptr) return kStatusBadArgument;
    // Overwrites the kind the caller left in the out slot before sharing get, so delivery starts
    // from kArgAny. The change remains even if the lookup then fails.
    out->kind = kArgAny;
    return get(call);
  }
  // Passing entries by value makes the copy that becomes the iterator's snapshot.
  int32_t iterate(Call& call) { return make_iterator(*this, call, entries); }
  int32_t clear(Call&) {
    entries.clear();
    index.clear();
    return 0;
  }
};

}  // namespace

// Repacks the pairs because the iterator's entry type is private to this file. The source supplies
// the system and the handle, and needn't be a collection.
int32_t deliver_entry_iterator(EmuObject& source, Call& call,
                               std::vector<std::pair<ObjArg, ObjArg>> entries) {
  std::vector<IteratorObject::Entry> made;
  made.reserve(entries.size());
  for (auto& [key, value] : entries) made.push_back({key, value});
  return make_iterator(source, call, std::move(made));
}

void define_collection_classes(ObjectSystem& system) {
  // Not creatable by callers; make_iterator creates it through the system directly.
  system.define<IteratorObject>("collection", "iterator", {.creatable = false})
      .method(method::first, &IteratorObject::first)
      .method(method::next, &IteratorObject::next)
      .getter(key::count,
              [](IteratorObject& self, ObjArg& out) { return deliver_count(out, self.entries.size()); })
      .getter(key::current_key, [](IteratorObject& self, ObjArg& out) { return self.current(out, true); })
      .getter(key::current_value, [](IteratorObject& self, ObjArg& out) { return self.current(out, false); });

  system.define<ListObject>("collection", "list")
      .method(method::add, &ListObject::add)
      .method(method::find, &ListObject::find)
      .method(method::get, &ListObject::get)
      .method(method::put, &ListObject::put)
      .method(method::insert_at, &ListObject::insert_at)
      .method(method::iterate, &ListObject::iterate)
      .method(method::clear, &ListObject::clear)
      .getter(key::count,
              [](ListObject& self, ObjArg& out) { return deliver_count(out, self.items.size()); });

  // add and put share one function here, so put also inserts missing keys, unlike the list's. The
  // returned reference is kept because the property table below names it as its parent.
  ClassInfo& map = system.define<MapObject>("collection", "associativearray", {.words = "associative array"})
                       .method(method::add, &MapObject::add)
                       .method(method::put, &MapObject::add)
                       .method(method::contains, &MapObject::contains)
                       .method(method::get, &MapObject::get)
                       .method(method::get_typed, &MapObject::get_typed)
                       .method(method::iterate, &MapObject::iterate)
                       .method(method::clear, &MapObject::clear)
                       .getter(key::count, [](MapObject& self, ObjArg& out) {
                         return deliver_count(out, self.entries.size());
                       });

  // Every method comes from the associative array; a kind-28 get delivers through the third word.
  system.define<MapObject>("collection", "propertytable", {.parent = &map, .words = "property table"});
}

}  // namespace emu
