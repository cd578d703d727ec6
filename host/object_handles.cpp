/*
 * Turns C++ calls into arrays of ObjArg records for the host and reads the results back from the
 * same records. Args collects inputs and empty out records in order, the invoke and attribute
 * functions hand the array over, and result returns a record as a Value that converts by kind.
 * Object owns one host object together with its release style; create_object fills it, and the
 * list, map, stream and table classes add thin wrappers that fix the method number and argument
 * order.
 */
#include "object_handles.h"

#include <bit>
#include <cstring>
#include <utility>

#include "host/object_keys.h"
#include "services.h"

namespace host {
namespace {

// Mode bytes for method::open, sent as its only argument.
constexpr uint8_t kOpenWrite = 79;
constexpr uint8_t kOpenRead = 73;

constexpr char kParentKey[] = "^P_S_T^";

// The key stays zero here; Args::push and Args::value set it on their own copy.
ObjArg make_record(uint8_t kind, uint64_t value, int64_t length = 0, void* pointer = nullptr) {
  ObjArg record{};
  record.kind = kind;
  record.value = value;
  record.length = length;
  record.pointer = pointer;
  return record;
}

uint64_t word_of(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Positive host codes end up as plain success, because method_status keeps only negative ones.
// Code that needs the raw number, such as lookup, calls the host itself.
Status call_on(HostObject* object, uint32_t number, Args& args) {
  return method_status(host_invoke_method(object, nullptr, number, args.count(), args.data()));
}

}  // namespace

// ---------------------------------------------------------------- Value

Value Value::int32(int32_t v) { return Value(make_record(kArgInt32, static_cast<uint32_t>(v))); }
Value Value::int64(int64_t v) { return Value(make_record(kArgInt64, static_cast<uint64_t>(v))); }
// The bits are stored unchanged, not converted: 1.0 becomes 0x3FF0000000000000, and as_double
// turns it back.
Value Value::real(double v) { return Value(make_record(kArgDouble, std::bit_cast<uint64_t>(v))); }
Value Value::atom(HostAtom v) { return Value(make_record(kArgAtom, word_of(v))); }
Value Value::text(std::string_view v) {
  return Value(make_record(kArgText, 0, static_cast<int64_t>(v.size()), const_cast<char*>(v.data())));
}
Value Value::pointer(const void* v) { return Value(make_record(kArgRawPointer, word_of(v))); }
Value Value::object(HostObject* v) { return Value(make_record(kArgObject, word_of(v))); }

// A flag sits in the upper half, so 0x0000000100000000 reads as 1. A double is truncated, 2.9 to
// 2. Other kinds give their low 32 bits, so an int64 of 0x100000005 reads as 5.
int32_t Value::as_int32() const {
  switch (record_.kind) {
    case kArgFlag32: return static_cast<int32_t>(record_.value >> 32);
    case kArgDouble: return static_cast<int32_t>(as_double());
    default: return static_cast<int32_t>(static_cast<uint32_t>(record_.value));
  }
}

// An int32 record goes through as_int32 to get its sign back: a stored 0xFFFFFFFF gives -1, not
// 4294967295.
int64_t Value::as_int64() const {
  switch (record_.kind) {
    case kArgInt32: return as_int32();
    case kArgDouble: return static_cast<int64_t>(as_double());
    default: return static_cast<int64_t>(record_.value);
  }
}

// Integer kinds are converted by value, the rest are taken as the bits of a double. as_int32 and
// as_double call each other, but only for kinds the other one handles itself, so the calls end.
double Value::as_double() const {
  switch (record_.kind) {
    case kArgInt32: return as_int32();
    case kArgInt64: return static_cast<double>(as_int64());
    default: return std::bit_cast<double>(record_.value);
  }
}

HostAtom Value::as_atom() const { return reinterpret_cast<HostAtom>(static_cast<uintptr_t>(record_.value)); }

// A wrong kind, a null pointer or a length of zero or less gives an empty view. Otherwise the view
// points at the record's characters and lasts only as long as they do.
std::string_view Value::as_text() const {
  if (record_.kind != kArgText || record_.pointer == nullptr || record_.length <= 0) return {};
  return {static_cast<const char*>(record_.pointer), static_cast<size_t>(record_.length)};
}

void* Value::as_pointer() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(record_.value)); }
HostObject* Value::as_object() const { return static_cast<HostObject*>(as_pointer()); }

// ---------------------------------------------------------------- Args

Args& Args::push(int16_t key, uint8_t kind, uint64_t value, int64_t length, void* pointer) {
  ObjArg record = make_record(kind, value, length, pointer);
  record.key = key;
  // Push order matters: result(index) counts every record, inputs included, so moving an argument
  // shifts the index its caller reads.
  records_.push_back(record);
  return *this;
}

Args& Args::byte(int16_t key, uint8_t v) { return push(key, kArgByte, v); }
Args& Args::text(int16_t key, std::string_view v) {
  // A deque leaves its existing strings in place when it grows at the end. In a vector they could
  // move, and short texts held inside the string object would leave earlier records with stale
  // pointers.
  const std::string& kept = texts_.emplace_back(v);
  return push(key, kArgText, 0, static_cast<int64_t>(kept.size()), const_cast<char*>(kept.data()));
}
Args& Args::text_ref(int16_t key, const char* data, int64_t length) {
  return push(key, kArgText, 0, length, const_cast<char*>(data));
}
Args& Args::atom(int16_t key, HostAtom v) { return push(key, kArgAtom, word_of(v)); }
// The cast through uint32_t keeps the upper half zero: -1 is stored as 0x00000000FFFFFFFF.
Args& Args::int32(int16_t key, int32_t v) { return push(key, kArgInt32, static_cast<uint32_t>(v)); }
Args& Args::int64(int16_t key, int64_t v) { return push(key, kArgInt64, static_cast<uint64_t>(v)); }
Args& Args::real(int16_t key, double v) { return push(key, kArgDouble, std::bit_cast<uint64_t>(v)); }
// The value goes into the upper half and the lower half stays zero, which is where as_int32 looks
// for this kind: 1 is stored as 0x0000000100000000.
Args& Args::flag32(int16_t key, int32_t v) {
  return push(key, kArgFlag32, static_cast<uint64_t>(static_cast<uint32_t>(v)) << 32);
}
Args& Args::pointer(int16_t key, const void* v) { return push(key, kArgRawPointer, word_of(v)); }
Args& Args::record(int16_t key, const void* v) { return push(key, kArgRecord, word_of(v)); }
Args& Args::row_buffer(int16_t key, void* v) { return push(key, kArgRowBuffer, word_of(v)); }
Args& Args::object(int16_t key, HostObject* v) { return push(key, kArgObject, word_of(v)); }
Args& Args::compiled_template(int16_t key, HostObject* v) { return push(key, kArgTemplate, word_of(v)); }
Args& Args::result_location(int16_t key, const void* v) { return push(key, kArgResultLocation, word_of(v)); }
// Only the address is kept, so the array must stay alive until the call has returned.
Args& Args::typed_values(int16_t key, const ObjArg* values, int64_t count) {
  return push(key, kArgTyped, 0, count, const_cast<ObjArg*>(values));
}
// Works on a copy of the record, so the caller's Value keeps its own key. A text still points at
// the caller's characters.
Args& Args::value(int16_t key, const Value& v) {
  ObjArg record = v.record();
  record.key = key;
  records_.push_back(record);
  return *this;
}
Args& Args::raw(const ObjArg& record) {
  records_.push_back(record);
  return *this;
}

Args& Args::out_object(int16_t key) { return push(key, kArgObject, 0); }
Args& Args::out_int32(int16_t key) { return push(key, kArgInt32, 0); }
Args& Args::out_int64(int16_t key) { return push(key, kArgInt64, 0); }
Args& Args::out_double(int16_t key) { return push(key, kArgDouble, 0); }
Args& Args::out_atom(int16_t key) { return push(key, kArgAtom, 0); }
Args& Args::out_any(int16_t key) { return push(key, kArgAny, 0); }
Args& Args::out_kind(int16_t key, uint8_t kind) { return push(key, kind, 0); }

// The pointer leads into records_, so adding another argument may invalidate it.
const ObjArg* Args::find(int16_t key) const {
  for (const ObjArg& record : records_)
    if (record.key == key) return &record;
  return nullptr;
}

Value Args::result(size_t index) const {
  if (index >= records_.size()) return Value();
  const ObjArg& record = records_[index];
  // A typed record holds the address of its value, so the first ObjArg there is copied out in its
  // place. An index past the end or a null address gives a default Value.
  if (record.kind == kArgTyped) {
    if (record.pointer == nullptr) return Value();
    return Value(*static_cast<const ObjArg*>(record.pointer));
  }
  return Value(record);
}

// Only the first record with the key can be reached this way. Calls that use key::positional for
// several arguments therefore read by index instead.
Value Args::result_of(int16_t key) const {
  for (size_t i = 0; i < records_.size(); ++i)
    if (records_[i].key == key) return result(i);
  return Value();
}

// ---------------------------------------------------------------- calls

Status invoke(HostObject* object, uint32_t number, Args& args) { return call_on(object, number, args); }

Status set_attributes(HostObject* object, Args& args) {
  return method_status(host_set_attributes(object, args.count(), args.data()));
}

Status get_attributes(HostObject* object, Args& args) {
  return method_status(host_get_attributes(object, args.count(), args.data()));
}

// Sets out to null first and fills it only on success, so a caller never sees an old pointer after
// a failure. A success code without an object becomes kStatusNoObject.
Status object_root(HostObject*& out) {
  out = nullptr;
  HostObject* root = nullptr;
  int32_t status = host_get_object_root(&root, 0);
  if (status < 0) return Status(status);
  if (root == nullptr) return Status(kStatusNoObject);
  out = root;
  return Status();
}

HostObject* object_root_direct() { return host_get_object_root_direct(); }

HostAtom make_atom(std::string_view text) {
  return host_make_string(text.data(), static_cast<int64_t>(text.size()));
}

// Failure, a null atom and an empty text all give the same empty view; StringManager::text_of
// tells them apart.
std::string_view atom_text(HostAtom atom) {
  const char* text = nullptr;
  int64_t length = 0;
  if (atom == nullptr || host_string_text(nullptr, atom, &text, &length) < 0 || text == nullptr ||
      length <= 0)
    return {};
  return {text, static_cast<size_t>(length)};
}

// ---------------------------------------------------------------- Object

Object::Object(Object&& other) noexcept
    : object_(std::exchange(other.object_, nullptr)), style_(other.style_) {}

// The object held so far is released before the other handle is emptied into this one, so each
// object keeps a single owner. Self-assignment must be skipped, or reset would release the object
// being kept. The release status is dropped because the operator cannot return it.
Object& Object::operator=(Object&& other) noexcept {
  if (this != &other) {
    (void)reset();
    object_ = std::exchange(other.object_, nullptr);
    style_ = other.style_;
  }
  return *this;
}

HostObject* Object::detach() { return std::exchange(object_, nullptr); }

Status Object::reset() {
  // The handle is emptied before any host call, so a second reset, such as the destructor's after
  // an explicit one, finds null and does nothing.
  HostObject* object = std::exchange(object_, nullptr);
  if (object == nullptr) return Status();
  Status cleared;
  if (style_ == ReleaseStyle::clear_first) {
    Args none;
    cleared = call_on(object, method::clear, none);
  }
  // Released even when clearing failed: the object must not outlive its handle.
  int32_t released =
      style_ == ReleaseStyle::table_helper ? host_release_table_helper(object) : host_release_object(object);
  // When both steps fail, the earlier failure from clearing is the one reported.
  if (cleared.failed()) return cleared;
  return method_status(released);
}

// The new object is taken even when releasing the old one fails; the returned status speaks only
// of the old one. Passing the object already held would release it and then keep its pointer.
Status Object::adopt(HostObject* object, ReleaseStyle style) {
  Status status = reset();
  object_ = object;
  style_ = style;
  return status;
}

Status Object::count(int32_t& out) {
  out = 0;
  Args args;
  args.out_int32(key::count);
  VU_TRY(get_attributes(args));
  out = args.result(0).as_int32();
  return Status();
}

Status create_object(std::string_view family, std::string_view class_name, Args& extra, Object& out,
                     ReleaseStyle style, HostObject* creator) {
  if (creator == nullptr) VU_TRY(object_root(creator));
  Args args;
  // The records are copied, but their pointers still lead to the texts held by extra, which must
  // live until the host call returns.
  for (int32_t i = 0; i < extra.count(); ++i) args.raw(extra.at(static_cast<size_t>(i)));
  args.text(key::family, family).text(key::class_name, class_name).out_object(key::created);
  VU_TRY(call_on(creator, method::create, args));
  // Looked up by key because its index depends on extra: with no extra records it is 2, with one
  // it is 3.
  HostObject* made = args.result_of(key::created).as_object();
  if (made == nullptr) return Status(kStatusNoObject);
  return out.adopt(made, style);
}

// ---------------------------------------------------------------- Iterator

Status Iterator::first() {
  Args none;
  return invoke(method::first, none);
}

Status Iterator::next() {
  Args none;
  return invoke(method::next, none);
}

Status Iterator::key(Value& out) {
  Args args;
  args.out_any(key::current_key);
  VU_TRY(get_attributes(args));
  out = args.result(0);
  return Status();
}

Status Iterator::value(Value& out) {
  Args args;
  args.out_any(key::current_value);
  VU_TRY(get_attributes(args));
  out = args.result(0);
  return Status();
}

// ---------------------------------------------------------------- List

namespace {

// A keyed or positional read: an absent entry is no failure, only `found` stays false.
Status lookup(HostObject* collection, uint32_t method, Args& args, Value& out, bool& found) {
  // The raw code is needed here, since is_not_found must see it before method_status reduces it.
  int32_t status = host_invoke_method(collection, nullptr, method, args.count(), args.data());
  // Neither out nor found is touched for an absent entry, so callers must set found to false
  // beforehand.
  if (is_not_found(status)) return Status();
  VU_TRY(method_status(status));
  // Index 1 is the out record; the callers push the key or position first, at index 0.
  out = args.result(1);
  found = true;
  return Status();
}

Status make_iterator(Object& collection, Iterator& out) {
  Args args;
  args.out_object(key::positional);
  VU_TRY(collection.invoke(method::iterate, args));
  HostObject* made = args.result(0).as_object();
  if (made == nullptr) return Status(kStatusNoObject);
  // The iterator has a handle of its own and is released plainly, even when it walks a map that is
  // cleared first.
  return out.adopt(made, ReleaseStyle::plain);
}

}  // namespace

Status List::create(List& out, HostObject* creator) {
  Args none;
  return create_object("collection", "list", none, out, ReleaseStyle::plain, creator);
}

Status List::add(const Value& v) {
  Args args;
  args.value(key::positional, v);
  return invoke(method::add, args);
}

Status List::find(const Value& v, int32_t& position) {
  position = 0;
  Args args;
  args.value(key::positional, v).out_int32(key::positional);
  VU_TRY(invoke(method::find, args));
  // Both records carry the same key, so the answer is taken by index: 0 is the value searched for,
  // 1 the position.
  position = args.result(1).as_int32();
  return Status();
}

Status List::get(int32_t index, Value& out, bool& found, uint8_t kind) {
  found = false;
  Args args;
  args.int32(key::positional, index).out_kind(key::positional, kind);
  // Object::get is spelled out because this class declares a get of its own with other parameters.
  return lookup(Object::get(), method::get, args, out, found);
}

Status List::put(int32_t index, const Value& v) {
  Args args;
  args.int32(key::positional, index).value(key::positional, v);
  return invoke(method::put, args);
}

Status List::insert_front(const Value& v) {
  Args args;
  // The value comes before the position here, the reverse of put.
  args.value(key::positional, v).int32(key::positional, 1);
  return invoke(method::insert_at, args);
}

Status List::iterate(Iterator& out) { return make_iterator(*this, out); }

Status List::clear() {
  Args none;
  return invoke(method::clear, none);
}

// ---------------------------------------------------------------- Map

Status Map::create(Map& out, HostObject* creator) {
  Args none;
  // With clear_first, reset invokes method::clear on the map before releasing it; lists are
  // released without that step.
  return create_object("collection", "associativearray", none, out, ReleaseStyle::clear_first, creator);
}

Status Map::add(const Value& key, const Value& v) {
  Args args;
  args.value(key::positional, key).value(key::positional, v);
  return invoke(method::add, args);
}

Status Map::put(const Value& key, const Value& v) {
  Args args;
  args.value(key::positional, key).value(key::positional, v);
  return invoke(method::put, args);
}

Status Map::contains(const Value& key, bool& present) {
  present = false;
  Args args;
  args.value(key::positional, key).out_int32(key::positional);
  VU_TRY(invoke(method::contains, args));
  // The host answers with a number, and anything but zero counts as present.
  present = args.result(1).as_int32() != 0;
  return Status();
}

Status Map::get(const Value& key, Value& out, bool& found, uint8_t kind) {
  found = false;
  Args args;
  args.value(key::positional, key).out_kind(key::positional, kind);
  return lookup(Object::get(), method::get, args, out, found);
}

Status Map::get_typed(HostAtom key, Value& out, bool& found) {
  found = false;
  Args args;
  args.atom(key::positional, key).out_any(key::positional);
  // The atom is record 0 and the out record is 1, the order lookup relies on.
  return lookup(Object::get(), method::get_typed, args, out, found);
}

Status Map::iterate(Iterator& out) { return make_iterator(*this, out); }

Status Map::clear() {
  Args none;
  return invoke(method::clear, none);
}

// ---------------------------------------------------------------- streams

Status Stream::open_write() {
  Args args;
  args.byte(key::positional, kOpenWrite);
  return invoke(method::open, args);
}

Status Stream::open_read() {
  Args args;
  args.byte(key::positional, kOpenRead);
  return invoke(method::open, args);
}

Status Stream::write(std::string_view text) {
  Args args;
  // The text travels as a raw address and a separate byte count, not as a text record. Nothing is
  // copied, so the characters must stay valid during the call.
  args.pointer(key::data, text.data()).int64(key::capacity, static_cast<int64_t>(text.size()));
  return invoke(method::write_text, args);
}

Status Stream::size(int64_t& out) {
  out = 0;
  Args args;
  args.out_double(key::stream_size);
  VU_TRY(get_attributes(args));
  // The size arrives as a double, which holds whole numbers exactly up to 2^53.
  out = static_cast<int64_t>(args.result(0).as_double());
  return Status();
}

// Asks for the size, lets the host fill a buffer of that length, then trims it to the count
// delivered. The text is moved into out only at the end, so a failed call leaves out empty.
Status Stream::read_all(std::string& out) {
  out.clear();
  int64_t length = 0;
  VU_TRY(size(length));
  std::string buffer(static_cast<size_t>(length), '\0');
  Args args;
  args.pointer(key::data, buffer.data()).int64(key::capacity, length).out_int64(key::delivered);
  VU_TRY(invoke(method::read_text, args));
  int64_t delivered = args.result(2).as_int64();
  // A count outside the buffer is replaced by its full length, so resize never grows it. For a
  // length of 10, 7 stays 7, while 12 or -1 becomes 10.
  if (delivered < 0 || delivered > length) delivered = length;
  buffer.resize(static_cast<size_t>(delivered));
  out = std::move(buffer);
  return Status();
}

Status Stream::append_to(Stream& target) {
  Args args;
  // This stream is the source and receives the call; the target is only an argument.
  args.object(key::positional, target.get()).int32(key::append_whole, 1);
  return invoke(method::append_stream, args);
}

Status Stream::close() {
  Args none;
  return invoke(method::close, none);
}

Status MemoryStream::create(MemoryStream& out, HostObject* creator) {
  Args none;
  return create_object("rvx", "stream_memory", none, out, ReleaseStyle::plain, creator);
}

Status FlatFileStream::create(FlatFileStream& out, std::string_view path, HostObject* creator) {
  Args args;
  // The path is copied into args, which outlives the create call that reads it.
  args.text(key::name, path);
  return create_object("rvx", "stream_flatfile", args, out, ReleaseStyle::plain, creator);
}

// ---------------------------------------------------------------- string manager, property table

Status StringManager::create(StringManager& out, HostObject* creator) {
  Args none;
  return create_object("rvx", "string_manager", none, out, ReleaseStyle::plain, creator);
}

// A null atom or a negative host code is reported as a failure, while an atom with no text
// succeeds with an empty view.
Status StringManager::text_of(HostAtom atom, std::string_view& out) const {
  out = {};
  const char* text = nullptr;
  int64_t length = 0;
  if (atom == nullptr) return Status(kStatusNoObject);
  int32_t status = host_string_text(nullptr, atom, &text, &length);
  if (status < 0) return Status(status);
  if (text != nullptr && length > 0) out = {text, static_cast<size_t>(length)};
  return Status();
}

Status PropertyTable::create(PropertyTable& out, HostObject* creator) {
  Args none;
  return create_object("collection", "propertytable", none, out, ReleaseStyle::clear_first, creator);
}

Status PropertyTable::set(HostAtom key, const Value& v) {
  Args args;
  args.atom(key::positional, key).value(key::positional, v);
  return invoke(method::put, args);
}

Status PropertyTable::set_parent(HostObject* parent) {
  Args args;
  // The parent is stored through the same put as a property, under a fixed text key instead of an
  // atom. The length leaves out the closing zero byte: sizeof is 8, so 7 is passed. The constant
  // lives as long as the module, so no copy is needed.
  args.text_ref(key::positional, kParentKey, sizeof(kParentKey) - 1).object(key::positional, parent);
  return invoke(method::put, args);
}

Value PropertyTable::property(HostAtom key) const {
  // Starts zeroed, so a property the host does not fill in reads as zero.
  ObjArg out{};
  host_get_pst_property(&out, get(), key, 1);
  return Value(out);
}

// Integer properties are converted by value, so a stored int32 of 12 gives 12.0.
double PropertyTable::number(HostAtom key) const { return property(key).as_double(); }

}  // namespace host
