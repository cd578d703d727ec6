// Typed facade over host objects: an argument builder for method calls, typed values,
// and move-only handles that release their object when they go out of scope.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "abi.h"
#include "objects.h"
#include "status.h"

namespace host {

// One typed value (an ObjArg with key 0). A text value points at the caller's text,
// which must outlive the call it is passed to.
class Value {
 public:
  Value() = default;
  explicit Value(const ObjArg& record) : record_(record) {}
  static Value int32(int32_t v);
  static Value int64(int64_t v);
  static Value real(double v);
  static Value atom(HostAtom v);
  static Value text(std::string_view v);
  static Value pointer(const void* v);
  static Value object(HostObject* v);

  uint8_t kind() const { return record_.kind; }
  int32_t as_int32() const;  // kinds 3, 4, 13 (upper half) and 5 (truncated)
  int64_t as_int64() const;
  double as_double() const;  // kinds 3, 4 and 5
  HostAtom as_atom() const;
  std::string_view as_text() const;  // kind 20 only
  void* as_pointer() const;
  HostObject* as_object() const;
  const ObjArg& record() const { return record_; }
  ObjArg& record() { return record_; }

 private:
  ObjArg record_{};
};

// Builds the argument array of one call; out arguments receive their value in their own
// record. Texts given to text() are copied and live as long as the builder.
class Args {
 public:
  Args() = default;
  Args(const Args&) = delete;
  Args& operator=(const Args&) = delete;
  Args(Args&&) = default;
  Args& operator=(Args&&) = default;

  Args& byte(int16_t key, uint8_t v);
  Args& text(int16_t key, std::string_view v);
  Args& text_ref(int16_t key, const char* data, int64_t length);  // not copied
  Args& atom(int16_t key, HostAtom v);
  Args& int32(int16_t key, int32_t v);
  Args& int64(int16_t key, int64_t v);
  Args& real(int16_t key, double v);
  Args& flag32(int16_t key, int32_t v);
  Args& pointer(int16_t key, const void* v);  // kind 17
  Args& record(int16_t key, const void* v);   // kind 7
  Args& row_buffer(int16_t key, void* v);     // kind 11
  Args& object(int16_t key, HostObject* v);
  Args& compiled_template(int16_t key, HostObject* v);  // kind 27
  Args& result_location(int16_t key, const void* v);    // kind 67
  // A set of values passed by reference (kind 28): count in the second word.
  Args& typed_values(int16_t key, const ObjArg* values, int64_t count);
  Args& value(int16_t key, const Value& v);
  Args& raw(const ObjArg& record);

  Args& out_object(int16_t key);
  Args& out_int32(int16_t key);
  Args& out_int64(int16_t key);
  Args& out_double(int16_t key);
  Args& out_atom(int16_t key);
  Args& out_any(int16_t key);  // kind 2: the callee sets the kind
  Args& out_kind(int16_t key, uint8_t kind);

  int32_t count() const { return static_cast<int32_t>(records_.size()); }
  ObjArg* data() { return records_.empty() ? nullptr : records_.data(); }
  const ObjArg& at(size_t index) const { return records_.at(index); }
  // First record with `key`, or null.
  const ObjArg* find(int16_t key) const;
  // The delivered value of record `index`; a kind-28 record that points at its value is followed.
  Value result(size_t index) const;
  // The delivered value of the first record with `key` (a zero value when there is none).
  Value result_of(int16_t key) const;

 private:
  Args& push(int16_t key, uint8_t kind, uint64_t value, int64_t length = 0, void* pointer = nullptr);
  std::vector<ObjArg> records_;
  std::deque<std::string> texts_;
};

// Negative statuses fail; 0 and positive values are success.
inline Status method_status(int32_t code) { return Status(code < 0 ? code : 0); }

Status invoke(HostObject* object, uint32_t number, Args& args);
Status set_attributes(HostObject* object, Args& args);
Status get_attributes(HostObject* object, Args& args);

Status object_root(HostObject*& out);
// The root without a status, for code that cannot pass one up (the option-value callback).
HostObject* object_root_direct();

enum class ReleaseStyle : uint8_t { plain, clear_first, table_helper };

// Owns one host object and releases it when destroyed.
class Object {
 public:
  Object() = default;
  Object(HostObject* object, ReleaseStyle style) : object_(object), style_(style) {}
  ~Object() { (void)reset(); }
  Object(Object&& other) noexcept;
  Object& operator=(Object&& other) noexcept;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  HostObject* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // Gives up ownership without releasing.
  HostObject* detach();
  // Releases the object now (maps are cleared first).
  Status reset();
  // Takes ownership of `object`, releasing any object held before.
  Status adopt(HostObject* object, ReleaseStyle style);

  Status invoke(uint32_t number, Args& args) { return host::invoke(object_, number, args); }
  Status set_attributes(Args& args) { return host::set_attributes(object_, args); }
  Status get_attributes(Args& args) { return host::get_attributes(object_, args); }
  // Entry count (attribute 158) of a list, associative array or iterator.
  Status count(int32_t& out);

 private:
  HostObject* object_ = nullptr;
  ReleaseStyle style_ = ReleaseStyle::plain;
};

// Creates family/class_name on `creator` (the object root when null) with the class's own
// arguments in `extra`; on success `out` owns the new object.
Status create_object(std::string_view family, std::string_view class_name, Args& extra, Object& out,
                     ReleaseStyle style = ReleaseStyle::plain, HostObject* creator = nullptr);

class Iterator : public Object {
 public:
  using Object::Object;
  Status first();
  Status next();
  Status key(Value& out);    // attribute 186, in the kind it was stored
  Status value(Value& out);  // attribute 187
};

class List : public Object {
 public:
  using Object::get;
  static Status create(List& out, HostObject* creator = nullptr);
  Status add(const Value& v);
  // 1-based position of `v`, 0 when absent.
  Status find(const Value& v, int32_t& position);
  // Value at 1-based `index`, delivered as `kind` (kArgAny: as stored); `found` false when absent.
  Status get(int32_t index, Value& out, bool& found, uint8_t kind = kArgAny);
  Status put(int32_t index, const Value& v);
  Status insert_front(const Value& v);  // insert_at position 1
  Status iterate(Iterator& out);
  Status clear();
};

class Map : public Object {
 public:
  using Object::get;
  static Status create(Map& out, HostObject* creator = nullptr);
  Status add(const Value& key, const Value& v);
  Status put(const Value& key, const Value& v);
  Status contains(const Value& key, bool& present);
  Status get(const Value& key, Value& out, bool& found, uint8_t kind = kArgAny);
  // The value under atom `key` with the kind it was stored with.
  Status get_typed(HostAtom key, Value& out, bool& found);
  Status iterate(Iterator& out);
  Status clear();
};

class Stream : public Object {
 public:
  using Object::Object;
  Status open_write();
  Status open_read();
  Status write(std::string_view text);
  Status size(int64_t& out);  // attribute 381
  Status read_all(std::string& out);
  // Appends the whole text of this stream (opened for reading) to `target`.
  Status append_to(Stream& target);
  Status close();
};

class MemoryStream : public Stream {
 public:
  static Status create(MemoryStream& out, HostObject* creator = nullptr);
};

class FlatFileStream : public Stream {
 public:
  static Status create(FlatFileStream& out, std::string_view path, HostObject* creator = nullptr);
};

class StringManager : public Object {
 public:
  static Status create(StringManager& out, HostObject* creator = nullptr);
  // Text of an atom, valid as long as the atom.
  Status text_of(HostAtom atom, std::string_view& out) const;
};

class PropertyTable : public Object {
 public:
  static Status create(PropertyTable& out, HostObject* creator = nullptr);
  Status set(HostAtom key, const Value& v);
  // The table asked next for properties it does not hold; it must outlive this table's use.
  Status set_parent(HostObject* parent);
  // Property read with inheritance; zero when found nowhere.
  double number(HostAtom key) const;
  Value property(HostAtom key) const;
};

// Atoms.
HostAtom make_atom(std::string_view text);
std::string_view atom_text(HostAtom atom);

}  // namespace host
