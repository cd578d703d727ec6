/*
 * Runs the numbered-method object model behind the host's class records. Each class publishes hash
 * buckets of method entries, and an entry leads to a static function that turns the handle into a
 * live object, checks its class, and only then runs the registered callable on a Call wrapping the
 * raw argument records. Objects come into the handle table through create and leave it through
 * release, and a one-entry cache in front of that table must be dropped on release. Atoms and
 * stored texts live in storage that never moves, so records may point into them for as long as the
 * system lives. Failures come back as negative statuses, with the words a user reads remembered on
 * the host.
 */
#include <strings.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "objects.h"

namespace emu {
namespace {

bool is_textual(uint8_t kind) { return kind == kArgText || kind == kArgAtom; }
bool is_numeric(uint8_t kind) { return kind == kArgInt32 || kind == kArgInt64 || kind == kArgDouble; }

// Call it only after is_numeric: any kind other than the two integers is read as the bits of a
// double. A 32-bit value sits in the low half of the word, so 0xFFFFFFFF must pass through
// uint32_t and int32_t to read as -1.
double number_of(const ObjArg& record) {
  switch (record.kind) {
    case kArgInt32: return static_cast<int32_t>(static_cast<uint32_t>(record.value));
    case kArgInt64: return static_cast<double>(static_cast<int64_t>(record.value));
    default: return std::bit_cast<double>(record.value);
  }
}

// The kind already in the out record picks the format. Integers truncate toward zero, so 2.9 is
// written as 2, and a 32-bit -1 is stored as 0x00000000FFFFFFFF, the form number_of reads back.
void write_number(ObjArg& out, double v) {
  switch (out.kind) {
    case kArgInt32: out.value = static_cast<uint32_t>(static_cast<int32_t>(v)); break;
    case kArgInt64: out.value = static_cast<uint64_t>(static_cast<int64_t>(v)); break;
    default: out.value = std::bit_cast<uint64_t>(v); break;
  }
}

// Sizes are compared first because a view has no terminator to stop at, and the empty test keeps a
// possibly null data pointer away from strncasecmp.
bool family_equal(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.empty() || strncasecmp(a.data(), b.data(), a.size()) == 0);
}

}  // namespace

// ---------------------------------------------------------------- Call

ObjArg* Call::find(int16_t key) const {
  for (int32_t i = 0; i < count; ++i)
    if (args[i].key == key) return &args[i];
  return nullptr;
}

// The count goes down only on records with key 0, because && skips n-- for the others. With keys
// 0, 5, 0 and n = 1, the first record lowers n to 0, the second leaves it alone and the third is
// returned.
ObjArg* Call::positional(int n) const {
  for (int32_t i = 0; i < count; ++i)
    if (args[i].key == 0 && n-- == 0) return &args[i];
  return nullptr;
}

// Taking null lets callers pass the result of find directly: an absent argument and one of the
// wrong kind both come out as nothing.
std::optional<std::string_view> Call::text(const ObjArg* record) const {
  if (record == nullptr) return std::nullopt;
  return system.text_of(*record);
}

// Doubles are not converted, so a caller that accepts them has to look at the record's kind
// itself.
std::optional<int64_t> Call::integer(const ObjArg* record) {
  if (record == nullptr) return std::nullopt;
  switch (record->kind) {
    case kArgInt32: return static_cast<int32_t>(static_cast<uint32_t>(record->value));
    case kArgInt64: return static_cast<int64_t>(record->value);
    default: return std::nullopt;
  }
}

// A null result does not tell a wrong kind from a record that holds a null pointer.
void* Call::pointer(const ObjArg* record) {
  if (record == nullptr || (record->kind != kArgRawPointer && record->kind != kArgRecord)) return nullptr;
  return reinterpret_cast<void*>(static_cast<uintptr_t>(record->value));
}

// Only the kind is checked here; whether the handle belongs to a live object is settled by
// ObjectSystem::find.
HostObject* Call::object(const ObjArg* record) {
  if (record == nullptr || record->kind != kArgObject) return nullptr;
  return reinterpret_cast<HostObject*>(static_cast<uintptr_t>(record->value));
}

// An out record that accepts any kind is turned into a 32-bit one, so the caller must read the
// kind back. The 32-bit form keeps the low 32 bits only; a caller expecting larger values asks for
// the 64-bit kind.
int32_t deliver_integer(ObjArg* out, int64_t v) {
  if (out == nullptr) return kStatusBadArgument;
  switch (out->kind) {
    case kArgAny: out->kind = kArgInt32; [[fallthrough]];
    case kArgInt32: out->value = static_cast<uint32_t>(static_cast<int32_t>(v)); return 0;
    case kArgInt64: out->value = static_cast<uint64_t>(v); return 0;
    case kArgDouble: out->value = std::bit_cast<uint64_t>(static_cast<double>(v)); return 0;
    default: return kStatusBadArgument;
  }
}

// ---------------------------------------------------------------- ClassInfo

namespace {

// An identifier of the host's tables as words of a message: "write_text" -> "write text".
std::string spaced(std::string_view identifier) {
  std::string words(identifier);
  std::replace(words.begin(), words.end(), '_', ' ');
  return words;
}

// What a user reads for a call whose method name is a bare verb: the verb and what the call
// makes or reads ("add entry"). A class whose method means more says so where it defines it;
// a method not listed here is its name read as words ("write text"). The root's create names
// the class it makes (ObjectSystem::create_words).
struct MethodWords {
  method::Method number;
  std::string_view words;
};
constexpr MethodWords kMethodWords[] = {
    {method::add, "add entry"},
    {method::find, "find entry"},
    {method::contains, "look up entry"},
    {method::get, "get entry"},
    {method::get_typed, "get entry"},
    {method::put, "put entry"},
    {method::insert_at, "insert entry"},
    {method::iterate, "create iterator"},
    {method::clear, "clear entries"},
    {method::first, "get first entry"},
    {method::next, "get next entry"},
    {method::commit, "commit rows"},
    {method::publish, "publish table"},
    {method::render, "render graph"},
    {method::compile, "compile template"},
};

// The table wins over the method's own name. A number that has no name either still gives readable
// text, since method_name answers "method N".
std::string method_words(uint32_t number) {
  for (const MethodWords& method : kMethodWords)
    if (method.number == number) return std::string(method.words);
  return spaced(method_name(number));
}

// The attributes an attribute call reads or sets, by their names: "get current key and
// current value"; the one that failed when a single attribute did.
std::string attribute_words(std::string_view verb, int32_t count, const ObjArg* args) {
  // The callers reject a negative count first, so only zero needs a case of its own here.
  std::string words(verb);
  if (count == 0) return words + " attributes";
  // The first-item test comes before the last-item test, so one key gives "get a" and not "get and
  // a"; three keys give "get a, b and c".
  for (int32_t i = 0; i < count; ++i)
    words += (i == 0 ? " " : i + 1 == count ? " and " : ", ") + spaced(key_name(args[i].key));
  return words;
}

// The attribute calls in either direction: how the reports name the call, and where the class
// keeps the accessor of a key (its setters or its getters).
template <typename Accessor>
struct AttributeCall {
  const char* verb;  // "set" or "get"
  const char* what;  // "set attributes"
  const Accessor* (ClassInfo::*accessor)(int16_t key) const;
};

// The member pointer is the only real difference between the directions; attributes_entry applies
// it to the object's class to find the accessor.
constexpr AttributeCall<Setter> kSetAttributes{"set", "set attributes", &ClassInfo::setter};
constexpr AttributeCall<Getter> kGetAttributes{"get", "get attributes", &ClassInfo::getter};

}  // namespace

// The label and words are built from the members, not the parameters, which have been moved from
// by then. This relies on family_ and name_ being declared before label_ and words_.
ClassInfo::ClassInfo(ObjectSystem& system, std::string family, std::string name, Factory factory,
                     ClassOptions options)
    : system_(system),
      family_(std::move(family)),
      name_(std::move(name)),
      label_(family_ + "/" + name_),
      words_(options.words.empty() ? spaced(name_) : std::string(options.words)),
      factory_(std::move(factory)),
      parent_(options.parent),
      creatable_(options.creatable) {
  // A mask of 15 gives 16 buckets. The mask has to be a power of two less one for number & mask to
  // reach each bucket, and the vector must not be resized later because the record keeps its data
  // pointer.
  buckets_.assign(static_cast<size_t>(options.bucket_mask) + 1, nullptr);
  record_.parent = parent_ ? parent_->record() : nullptr;
  record_.buckets = buckets_.data();
  record_.bucket_mask = options.bucket_mask;
  // The three entries carry this class as their data pointer, so a ClassInfo must stay at its
  // address; copying is deleted and the system holds it by unique_ptr.
  record_.set_attributes = {&ObjectSystem::set_attributes_entry, this};
  record_.get_attributes = {&ObjectSystem::get_attributes_entry, this};
  record_.release = {&ObjectSystem::release_entry, this};
}

// Classes are compared by address, so a later definition with the same family and name counts as a
// different class.
bool ClassInfo::is_a(const ClassInfo& other) const {
  for (const ClassInfo* c = this; c != nullptr; c = c->parent_)
    if (c == &other) return true;
  return false;
}

// Parents are not searched, unlike for getters and setters. method_entry asks the class that owns
// the slot, so a report has to be added to the class that defines the method.
const Method* ClassInfo::failure_report(uint32_t number) const {
  const auto found = failure_reports_.find(number);
  return found == failure_reports_.end() ? nullptr : &found->second;
}

// Redefining a number changes its slot in place. The published entry already points at that slot,
// so it picks up the new callable without touching the bucket chain.
void ClassInfo::add_method(uint32_t number, Method method, std::string_view words) {
  std::string said = words.empty() ? method_words(number) : std::string(words);
  for (MethodSlot& slot : slots_) {
    if (slot.number == number) {
      slot.method = std::move(method);
      slot.words = std::move(said);
      return;
    }
  }
  // Slots and entries live in deques because emplace_back there leaves existing elements where
  // they are; the chains and the entries' data hold raw pointers to them.
  MethodSlot& slot = slots_.emplace_back(MethodSlot{this, number, std::move(method), std::move(said)});
  // With the default mask, method 164 lands in bucket 164 & 15 = 4. The new entry becomes the head
  // of that bucket's chain.
  ObjMethodEntry*& bucket = buckets_[number & record_.bucket_mask];
  ObjMethodEntry& entry = entries_.emplace_back();
  entry.next = bucket;
  entry.data = &slot;
  entry.operation = {&ObjectSystem::method_entry, number};
  entry.number = number;
  bucket = &entry;
}

// The search starts at the class itself, so a child's getter hides its parent's for the same key.
// The pointer leads into the class's map and holds until that class goes away.
const Getter* ClassInfo::getter(int16_t key) const {
  for (const ClassInfo* c = this; c != nullptr; c = c->parent_) {
    auto it = c->getters_.find(key);
    if (it != c->getters_.end()) return &it->second;
  }
  return nullptr;
}

const Setter* ClassInfo::setter(int16_t key) const {
  for (const ClassInfo* c = this; c != nullptr; c = c->parent_) {
    auto it = c->setters_.find(key);
    if (it != c->setters_.end()) return &it->second;
  }
  return nullptr;
}

// ---------------------------------------------------------------- ObjectSystem

ObjectSystem::ObjectSystem(Host& host) : host_(host) {
  // The root class has no factory and is marked not creatable, so create_method cannot make a
  // second root.
  root_class_ = &add_class("", "root", nullptr, ClassOptions{nullptr, 15, false});
  // The root is put together by hand instead of through create, so it is not in objects_. That is
  // why find tests for it separately and release refuses it.
  root_ = std::make_unique<EmuObject>();
  root_->record_.object_class = root_class_->record();
  root_->class_ = root_class_;
  root_->system_ = this;
  root_->pool_ = std::make_unique<TrackedPool>(&host_, "object root");
  root_->record_.pool = &root_->pool_->base;
}

ObjectSystem* g_current_system = nullptr;

ObjectSystem::~ObjectSystem() {
  // The pointer is cleared only if it still names this system, so destroying one system does not
  // unset another that has become current.
  if (g_current_system == this) g_current_system = nullptr;
}

// A reference cannot say "none", so a call without a current system ends the process with a
// message.
ObjectSystem& object_system() {
  if (g_current_system == nullptr) {
    std::fprintf(stderr, "the object services are not installed\n");
    std::abort();
  }
  return *g_current_system;
}

// The returned reference stays good as more classes are added, because the deque holds pointers to
// the ClassInfo objects and not the objects themselves.
ClassInfo& ObjectSystem::add_class(std::string family, std::string name, Factory factory,
                                   ClassOptions options) {
  classes_.push_back(
      std::make_unique<ClassInfo>(*this, std::move(family), std::move(name), std::move(factory), options));
  return *classes_.back();
}

ClassInfo* ObjectSystem::find_class(std::string_view family, std::string_view name, bool creatable_only) {
  // The latest definition wins, so a family may replace a class.
  for (auto it = classes_.rbegin(); it != classes_.rend(); ++it) {
    // The class name must match exactly, case included; only the family is compared loosely.
    ClassInfo& info = **it;
    if ((info.creatable() || !creatable_only) && family_equal(info.family(), family) && info.name() == name)
      return &info;
  }
  return nullptr;
}

// Misses are not cached, so a handle that becomes live later is found. A cached hit skips the
// table, which is correct only because release clears the cache for the handle it removes.
EmuObject* ObjectSystem::find(HostObject* handle) {
  if (handle == nullptr) return nullptr;
  if (handle == root_->handle()) return root_.get();
  if (handle == last_handle_) return last_object_;
  auto it = objects_.find(handle);
  if (it == objects_.end()) return nullptr;
  last_handle_ = handle;
  last_object_ = it->second.get();
  return last_object_;
}

// An object of a derived class passes. The two failures are reported with different messages, but
// the caller gets null for both.
EmuObject* ObjectSystem::checked(HostObject* handle, const ClassInfo& info, const char* what) {
  EmuObject* object = find(handle);
  if (object == nullptr) {
    host_.problem(std::string(what) + " of " + info.label() + " called on an object that is not alive");
    return nullptr;
  }
  if (!object->class_info().is_a(info)) {
    host_.problem(std::string(what) + " of " + info.label() + " called on an object of " +
                  object->class_info().label());
    return nullptr;
  }
  return object;
}

// Class, system and pool are set before on_create, so the object can use them there. It enters the
// table only after on_create succeeds; until then find does not know its handle, and a refused
// object is destroyed without on_release or a live count.
int32_t ObjectSystem::create(ClassInfo& info, Call& args, EmuObject*& out) {
  out = nullptr;
  std::unique_ptr<EmuObject> object = info.make();
  if (!object) return kStatusFailed;
  object->class_ = &info;
  object->system_ = this;
  object->pool_ = std::make_unique<TrackedPool>(&host_, "object " + info.label());
  object->record_.object_class = info.record();
  object->record_.pool = &object->pool_->base;
  int32_t status = object->on_create(args);
  if (status < 0) return status;
  object->place_ = host_.object_created(info.label().c_str());
  // The raw pointer is taken before ownership moves into the table; the object itself does not
  // move, so the pointer and its handle stay valid.
  out = object.get();
  objects_.emplace(object->handle(), std::move(object));
  return 0;
}

// The out record must already have the object kind when the call arrives, and its value is written
// only once creation has succeeded.
int32_t ObjectSystem::create_method(EmuObject& creator, Call& call) {
  std::optional<std::string_view> family = call.text(call.find(key::family));
  std::optional<std::string_view> name = call.text(call.find(key::class_name));
  ObjArg* out = call.find(key::created);
  if (!family || !name || out == nullptr || out->kind != kArgObject) {
    host_.problem("create on " + creator.class_info().label() + " without a family " +
                  key_number(key::family) + ", a class " + key_number(key::class_name) +
                  " or an out object " + key_number(key::created));
    return kStatusBadArgument;
  }
  ClassInfo* info = find_class(*family, *name);
  if (info == nullptr) {
    host_.problem("create of an unknown class " + std::string(*family) + "/" + std::string(*name));
    return kStatusNotFound;
  }
  // The new object sees the full argument list, family and class records included, so its
  // on_create looks up its own arguments by key. The creator's handle is added for classes that
  // depend on who made them.
  Call made_by{*this, call.count, call.args, creator.handle()};
  EmuObject* object = nullptr;
  if (int32_t status = create(*info, made_by, object); status < 0) return status;
  out->value = reinterpret_cast<uintptr_t>(object->handle());
  return 0;
}

int32_t ObjectSystem::release(HostObject* handle) {
  auto it = objects_.find(handle);
  if (it == objects_.end()) {
    host_.problem(handle == root_->handle() ? "release of the object root"
                                            : "release of an object that is not alive");
    return kStatusNotFound;
  }
  // The object leaves the table and the cache before on_release runs. If on_release releases other
  // objects the iterator is no longer needed, and a second release of this handle is reported
  // instead of repeated.
  std::unique_ptr<EmuObject> object = std::move(it->second);
  objects_.erase(it);
  if (handle == last_handle_) last_handle_ = nullptr, last_object_ = nullptr;
  object->on_release();
  // The object is still alive here, so its class and place can be read; it is destroyed when the
  // function returns.
  host_.object_released(object->class_info().label().c_str(), object->place());
  return 0;
}

// The table is generated from the shared definition list: keys expand to nothing and each method
// becomes a row of its number and its name as a string.
std::string method_name(uint32_t number) {
  struct NamedMethod {
    uint32_t number;
    std::string_view name;
  };
  static constexpr NamedMethod kMethods[] = {
#define VU_KEY(number, name)
#define VU_METHOD(number, name) {number, #name},
#include "host/object_keys.def"
#undef VU_KEY
#undef VU_METHOD
  };
  for (const NamedMethod& method : kMethods)
    if (method.number == number) return std::string(method.name);
  return "method " + std::to_string(number);
}

// Mirrors method_name with the macros swapped, so here the keys make rows and the methods vanish.
std::string key_name(int16_t number) {
  struct NamedKey {
    int16_t number;
    std::string_view name;
  };
  static constexpr NamedKey kKeys[] = {
#define VU_KEY(number, name) {number, #name},
#define VU_METHOD(number, name)
#include "host/object_keys.def"
#undef VU_KEY
#undef VU_METHOD
  };
  for (const NamedKey& key : kKeys)
    if (key.number == number) return std::string(key.name);
  return "key " + std::to_string(number);
}

// Classes that cannot be created directly are included in the search, so a refused create still
// gets their words. An unknown class is named as the caller wrote it, with underscores as spaces.
std::string ObjectSystem::create_words(const Call& call) {
  const std::optional<std::string_view> family = call.text(call.find(key::family));
  const std::optional<std::string_view> name = call.text(call.find(key::class_name));
  if (!family || !name) return "create";
  const ClassInfo* info = find_class(*family, *name, false);
  return "create " + (info ? info->words() : spaced(*name));
}

namespace {

// The words of the ERROR that reports a call the host answered with a failure: the call with
// what it made or read, and the object's class ("add entry", "list object"). A not-found
// answer is no refusal: the modules take it as an answer, and a call per row may get it.
template <typename Words>
void remember_failure(Host& host, Words&& call, const ClassInfo& info, int32_t status) {
  // The words arrive as a callable and are built only past this test, so successful and not-found
  // calls pay nothing for them.
  if (status >= 0 || status == kStatusNotFound) return;
  host.remember_failed_call({call(), info.words() + " object", status});
}

}  // namespace

// The data pointer is the slot stored by add_method, which gives the callable, the owning class
// and, through it, the system.
int32_t ObjectSystem::method_entry(HostObject* handle, void* data, uint32_t, int32_t count, ObjArg* args) {
  auto* slot = static_cast<ClassInfo::MethodSlot*>(data);
  ObjectSystem& system = slot->owner->system_;
  // Methods run once per row: their description is built only when it is shown.
  EmuObject* object = system.find(handle);
  if (object == nullptr || !object->class_info().is_a(*slot->owner)) {
    // "method " takes 7 characters and a 32-bit number at most 10 digits, so 24 bytes are enough.
    // to_chars writes no terminator, so one is put at the position it returns.
    char number[24] = "method ";
    *std::to_chars(number + 7, number + sizeof number - 1, slot->number).ptr = '\0';
    // This repeats the test that has just failed, this time for the message it reports to the
    // host.
    object = system.checked(handle, *slot->owner, number);
    if (object == nullptr) return host::kStatusNoObject;
  }
  if (count < 0 || (count > 0 && args == nullptr)) return kStatusBadArgument;
  auto what = [&] {
    return "method " + std::to_string(slot->number) + " of " + object->class_info().label();
  };
  Call call{system, count, args};
  auto words = [&] { return slot->number == method::create ? system.create_words(call) : slot->words; };
  // Injection comes before the method runs, so an injected failure leaves the object as it was.
  if (system.host_.should_fail_described(what)) {
    // The status of the report is dropped: it runs only for what it says, and the caller gets
    // kStatusFailed.
    if (const Method* report = slot->owner->failure_report(slot->number)) (void)(*report)(*object, call);
    remember_failure(system.host_, words, object->class_info(), kStatusFailed);
    return kStatusFailed;
  }
  // Whatever a method's code throws fails this call and is reported at step end; it never
  // unwinds through the module that called it.
  try {
    // Zero and positive statuses pass through unchanged; only negative ones count as failures.
    const int32_t status = slot->method(*object, call);
    if (status < 0) remember_failure(system.host_, words, object->class_info(), status);
    return status;
  } catch (const std::exception& error) {
    system.host_.problem(what() + " failed: " + error.what());
    remember_failure(system.host_, words, object->class_info(), kStatusFailed);
    return kStatusFailed;
  }
}

// Shared body of the two attribute entries. Unlike method_entry it goes straight through checked
// and builds its description on each call.
template <typename Direction>
int32_t ObjectSystem::attributes_entry(HostObject* handle, void* data, int32_t count, ObjArg* args,
                                       const Direction& call) {
  auto* info = static_cast<ClassInfo*>(data);
  ObjectSystem& system = info->system_;
  EmuObject* object = system.checked(handle, *info, call.what);
  if (object == nullptr) return host::kStatusNoObject;
  if (count < 0 || (count > 0 && args == nullptr)) return kStatusBadArgument;
  if (system.host_.should_fail((std::string(call.what) + " of " + info->label()).c_str())) {
    const auto all = [&] { return attribute_words(call.verb, count, args); };
    remember_failure(system.host_, all, object->class_info(), kStatusFailed);
    return kStatusFailed;
  }
  // Records are handled in order and the first failure ends the call without undoing anything. If
  // the second of three keys is refused, the first stays applied and the third is not looked at.
  for (int32_t i = 0; i < count; ++i) {
    // The lookup begins at the object's own class, not at the class the entry was registered for,
    // so a child's accessors apply even when the call came through a parent's entry.
    const auto* accessor = (object->class_info().*call.accessor)(args[i].key);
    if (accessor == nullptr) return kStatusNotFound;
    if (int32_t status = (*accessor)(*object, args[i]); status < 0) {
      // Only the refused key is named, by passing a count of one and the address of its record.
      const auto refused = [&] { return attribute_words(call.verb, 1, &args[i]); };
      remember_failure(system.host_, refused, object->class_info(), status);
      return status;
    }
  }
  return 0;
}

int32_t ObjectSystem::set_attributes_entry(HostObject* handle, void* data, uint32_t, int32_t count,
                                           ObjArg* args) {
  return attributes_entry(handle, data, count, args, kSetAttributes);
}

int32_t ObjectSystem::get_attributes_entry(HostObject* handle, void* data, uint32_t, int32_t count,
                                           ObjArg* args) {
  return attributes_entry(handle, data, count, args, kGetAttributes);
}

// Releasing never fails by injection: a failure path must still be able to clean up.
int32_t ObjectSystem::release_entry(HostObject* handle, void* data, uint32_t, int32_t, ObjArg*) {
  // The class serves only to reach the system; release finds the object by its handle.
  auto* info = static_cast<ClassInfo*>(data);
  return info->system_.release(handle);
}

// ---------------------------------------------------------------- atoms and values

HostAtom ObjectSystem::intern(std::string_view text, const void* space) {
  auto& index = atom_index_[space];
  auto it = index.find(text);
  if (it != index.end()) return it->second;
  // The deque never moves a stored record, so both the atom's address and the text inside it stay
  // valid as more are added.
  HostAtomRecord& record = atom_storage_.emplace_back(HostAtomRecord{std::string(text), space});
  index.emplace(record.text, &record);
  // This set is what is_atom consults, so an atom missing from it would be treated as unreadable
  // by text_of and deliver.
  atoms_.insert(&record);
  return &record;
}

// The view borrows its characters: from the caller's buffer for a counted text, from the interned
// record for an atom. Use keep when the text must outlive the call.
std::optional<std::string_view> ObjectSystem::text_of(const ObjArg& record) const {
  if (record.kind == kArgText) {
    // A null pointer is accepted with length 0 and reads as empty text; a negative length or a
    // null pointer with a length gives nothing.
    if (record.length < 0 || (record.length > 0 && record.pointer == nullptr)) return std::nullopt;
    return std::string_view(static_cast<const char*>(record.pointer), static_cast<size_t>(record.length));
  }
  if (record.kind == kArgAtom) {
    auto atom = reinterpret_cast<HostAtom>(static_cast<uintptr_t>(record.value));
    // The pointer is looked up in the set of known atoms before it is followed, so a word that is
    // no atom of this system is never dereferenced.
    if (!is_atom(atom)) return std::nullopt;
    return std::string_view(atom->text);
  }
  return std::nullopt;
}

// The key is reset because a stored value no longer belongs to an argument. Only counted texts
// need new storage; the other kinds are copied word for word, and a text that cannot be read is
// kept as empty.
ObjArg ObjectSystem::keep(const ObjArg& in) {
  ObjArg out = in;
  out.key = 0;
  if (in.kind == kArgText) {
    std::string_view text = text_of(in).value_or(std::string_view());
    HostAtom atom = intern(text, this);  // a private name space: stored texts are not atoms of the module
    out.length = static_cast<int64_t>(atom->text.size());
    out.pointer = atom->text.data();
  }
  return out;
}

int32_t ObjectSystem::deliver(ObjArg& out, const ObjArg& stored) {
  // Saved because copying the stored record overwrites the whole out record, including the key the
  // caller uses to recognise it.
  const int16_t key = out.key;
  if (out.kind == kArgAny || out.kind == stored.kind) {
    out = stored;
  } else if (out.kind == kArgTyped) {
    // Nothing is copied here: the caller gets the address of the stored record, so that record
    // must stay in place for as long as the caller reads it.
    out.pointer = const_cast<ObjArg*>(&stored);
  } else if (is_numeric(out.kind) && is_numeric(stored.kind)) {
    // The out kind decides the conversion: a stored double 2.9 asked for as a 32-bit integer
    // arrives as 2.
    write_number(out, number_of(stored));
  } else if (out.kind == kArgAtom && stored.kind == kArgText) {
    // The text goes into the plain name space, not the private one keep uses, so the caller
    // receives an ordinary atom.
    out.value = reinterpret_cast<uintptr_t>(intern(text_of(stored).value_or(std::string_view())));
  } else if (out.kind == kArgText && stored.kind == kArgAtom) {
    auto atom = reinterpret_cast<HostAtom>(static_cast<uintptr_t>(stored.value));
    if (!is_atom(atom)) return kStatusBadArgument;
    // The text handed out is the atom's own storage, which stays put for the life of the system.
    out.length = static_cast<int64_t>(atom->text.size());
    out.pointer = atom->text.data();
  } else {
    return kStatusBadArgument;
  }
  out.key = key;
  return 0;
}

// A counted text equals an atom with the same characters, and a 32-bit 5 equals a double 5.0. Two
// texts that cannot be read are not equal, even when their records are identical.
bool ObjectSystem::same_value(const ObjArg& a, const ObjArg& b) const {
  if (is_textual(a.kind) && is_textual(b.kind)) {
    auto ta = text_of(a);
    auto tb = text_of(b);
    return ta && tb && *ta == *tb;
  }
  if (is_numeric(a.kind) && is_numeric(b.kind)) return number_of(a) == number_of(b);
  return a.kind == b.kind && a.value == b.value;
}

}  // namespace emu
