// The emulated host object system: classes by (family, name) with parents and numbered
// methods, objects with their own tracked pools and live counts, the root and its create
// method, and interned atoms. Other service families add their classes through
// ObjectSystem::define.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/host.h"
#include "host/abi.h"
#include "host/object_keys.h"
#include "host/objects.h"

struct HostAtomRecord {
  std::string text;
  const void* space;  // null: the plain name space; else the output context of a context atom
};

namespace emu {

// Argument keys and method numbers by the names the modules give them.
namespace key = host::key;
namespace method = host::method;

// The name the modules give a method number ("add" for 164), from host/object_keys.def;
// "method N" for a number they do not name.
std::string method_name(uint32_t number);
// The name the modules give an argument key or attribute ("row_length" for 335), from
// host/object_keys.def; "key N" for a number they do not name.
std::string key_name(int16_t number);

// A key's number as messages about a call show it: "(1810)".
inline std::string key_number(key::Key k) { return "(" + std::to_string(static_cast<int>(k)) + ")"; }

// Statuses of the emulated objects besides the shared ones of host/abi.h.
inline constexpr int32_t kStatusFailed = static_cast<int32_t>(0x80008003u);       // injected or refused
inline constexpr int32_t kStatusBadArgument = static_cast<int32_t>(0x80008004u);  // missing or wrong kind
inline constexpr int32_t kStatusBadState =
    static_cast<int32_t>(0x80008005u);  // e.g. write to a closed stream

class ObjectSystem;
class ClassInfo;
struct Call;

// Base of every emulated object; `record` is what the modules hold.
class EmuObject {
 public:
  EmuObject() = default;
  virtual ~EmuObject() = default;
  EmuObject(const EmuObject&) = delete;
  EmuObject& operator=(const EmuObject&) = delete;

  HostObject* handle() { return &record_; }
  ClassInfo& class_info() const { return *class_; }
  ObjectSystem& system() const { return *system_; }
  TrackedPool& pool() { return *pool_; }
  // Where the host was reading when the object was made (Host::place_id).
  int32_t place() const { return place_; }

 protected:
  friend class ObjectSystem;
  // Called once after construction with the create arguments; a negative status refuses the object.
  virtual int32_t on_create(Call&) { return 0; }
  // Called by the release entry before the object is destroyed.
  virtual void on_release() {}

 private:
  HostObject record_{};
  ClassInfo* class_ = nullptr;
  ObjectSystem* system_ = nullptr;
  std::unique_ptr<TrackedPool> pool_;
  int32_t place_ = 0;
};

// The arguments of one method, create or attribute call.
struct Call {
  ObjectSystem& system;
  int32_t count;
  ObjArg* args;
  HostObject* creator = nullptr;  // create: the object whose create method runs

  // First record with `key`, or null.
  ObjArg* find(int16_t key) const;
  // The n-th (from 0) record with key 0, or null.
  ObjArg* positional(int n) const;
  // Text of a counted text (kind 20) or of an atom (kind 66); nothing for other kinds.
  std::optional<std::string_view> text(const ObjArg* record) const;
  // Value of a 32- or 64-bit integer record; nothing for other kinds or a null record.
  static std::optional<int64_t> integer(const ObjArg* record);
  // Pointer of a raw-pointer (17) or record (7) argument, else null.
  static void* pointer(const ObjArg* record);
  // Object of a kind-12 argument, else null.
  static HostObject* object(const ObjArg* record);
};

// Writes an integer into an out record of kind 2, 3, 4 or 5.
int32_t deliver_integer(ObjArg* out, int64_t v);

using Method = std::function<int32_t(EmuObject&, Call&)>;
using Getter = std::function<int32_t(EmuObject&, ObjArg& out)>;
using Setter = std::function<int32_t(EmuObject&, const ObjArg& in)>;
using Factory = std::function<std::unique_ptr<EmuObject>()>;

struct ClassOptions {
  ClassInfo* parent = nullptr;
  uint32_t bucket_mask = 15;
  bool creatable = true;  // false: made only by other objects (iterators)
  // What a user calls an object of the class in a message ("associative array"); empty: the
  // class name, an underscore read as a space.
  std::string_view words = {};
};

// One class: the ObjClass record the modules read, and the emulator's tables behind it.
class ClassInfo {
 public:
  ClassInfo(ObjectSystem& system, std::string family, std::string name, Factory factory,
            ClassOptions options);
  ClassInfo(const ClassInfo&) = delete;
  ClassInfo& operator=(const ClassInfo&) = delete;

  ObjClass* record() { return &record_; }
  const std::string& family() const { return family_; }
  const std::string& name() const { return name_; }
  const std::string& label() const { return label_; }  // "family/name", used in live counts
  const std::string& words() const { return words_; }  // "memory stream", used in messages
  ClassInfo* parent() const { return parent_; }
  bool creatable() const { return creatable_ && factory_ != nullptr; }
  std::unique_ptr<EmuObject> make() const { return factory_(); }
  bool is_a(const ClassInfo& other) const;

  // Later definitions of the same number replace earlier ones in this class. `words`: what a
  // user reads for the call when it fails ("get first row"), where the class means more by
  // the method than the object system's own words for it say.
  void add_method(uint32_t number, Method method, std::string_view words = {});
  // What the host says when a call of method `number` fails for a reason of its own (the
  // fault-injection switch): a method that reports its own failures reports this one too.
  void add_failure_report(uint32_t number, Method report) { failure_reports_[number] = std::move(report); }
  const Method* failure_report(uint32_t number) const;
  void add_getter(int16_t key, Getter getter) { getters_[key] = std::move(getter); }
  void add_setter(int16_t key, Setter setter) { setters_[key] = std::move(setter); }
  const Getter* getter(int16_t key) const;  // searched in the parents too
  const Setter* setter(int16_t key) const;

 private:
  struct MethodSlot {
    ClassInfo* owner;
    uint32_t number;
    Method method;
    std::string words;  // the call in a failure's ERROR ("add entry")
  };
  friend class ObjectSystem;
  ObjectSystem& system_;
  std::string family_;
  std::string name_;
  std::string label_;
  std::string words_;
  Factory factory_;
  ClassInfo* parent_;
  bool creatable_;
  ObjClass record_{};
  std::vector<ObjMethodEntry*> buckets_;
  std::deque<ObjMethodEntry> entries_;
  std::deque<MethodSlot> slots_;
  std::map<int16_t, Getter> getters_;
  std::map<int16_t, Setter> setters_;
  std::map<uint32_t, Method> failure_reports_;
};

// Typed front of a class definition: methods take the object as T&.
template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}
  ClassBuilder& method(uint32_t number, int32_t (T::*fn)(Call&), std::string_view words = {}) {
    info_.add_method(
        number,
        [fn](EmuObject& self, Call& call) {
          T* object = as(self);
          return object ? (object->*fn)(call) : kStatusBadArgument;
        },
        words);
    return *this;
  }
  // Any callable taking (T&, Call&), kept as it is: a method runs once per row fed, and a
  // function wrapped in a second std::function cost a call through each.
  template <class F>
  requires std::is_invocable_r_v<int32_t, F&, T&, Call&> ClassBuilder& method(uint32_t number, F fn,
                                                                              std::string_view words = {}) {
    info_.add_method(
        number,
        [fn = std::move(fn)](EmuObject& self, Call& call) mutable {
          T* object = as(self);
          return object ? std::invoke(fn, *object, call) : kStatusBadArgument;
        },
        words);
    return *this;
  }
  ClassBuilder& getter(int16_t key, std::function<int32_t(T&, ObjArg&)> fn) {
    info_.add_getter(key, [fn = std::move(fn)](EmuObject& self, ObjArg& out) {
      T* object = as(self);
      return object ? fn(*object, out) : kStatusBadArgument;
    });
    return *this;
  }
  ClassBuilder& setter(int16_t key, std::function<int32_t(T&, const ObjArg&)> fn) {
    info_.add_setter(key, [fn = std::move(fn)](EmuObject& self, const ObjArg& in) {
      T* object = as(self);
      return object ? fn(*object, in) : kStatusBadArgument;
    });
    return *this;
  }
  ClassInfo& info() { return info_; }
  operator ClassInfo&() { return info_; }  // NOLINT: a builder stands for its class

 private:
  // Null when a child class was given an object type unrelated to this class's. An object
  // of exactly T, the usual case, needs no search of its bases (methods run once per row).
  static T* as(EmuObject& self) {
    if (typeid(self) == typeid(T)) return static_cast<T*>(&self);
    return dynamic_cast<T*>(&self);
  }
  ClassInfo& info_;
};

class ObjectSystem {
 public:
  explicit ObjectSystem(Host& host);
  ~ObjectSystem();  // frees what is left without calling the host (it may be gone)
  ObjectSystem(const ObjectSystem&) = delete;
  ObjectSystem& operator=(const ObjectSystem&) = delete;

  Host& host() { return host_; }

  // Defines family/name with objects of type T (T derives from EmuObject and is
  // default-constructible; a child class's T derives from its parent's T).
  template <class T>
  ClassBuilder<T> define(std::string family, std::string name, ClassOptions options = {}) {
    Factory factory = [] { return std::unique_ptr<EmuObject>(new T()); };
    return ClassBuilder<T>(add_class(std::move(family), std::move(name), std::move(factory), options));
  }
  // Adds to a class already defined (e.g. more methods of the root).
  template <class T = EmuObject>
  ClassBuilder<T> extend(ClassInfo& info) {
    return ClassBuilder<T>(info);
  }
  // Families compare ignoring case ("rvx" and "Rvx" are one family); null when absent.
  // Classes that only other objects make are found only with creatable_only false.
  ClassInfo* find_class(std::string_view family, std::string_view name, bool creatable_only = true);
  ClassInfo& root_class() { return *root_class_; }
  HostObject* root() { return root_->handle(); }

  // The live object behind a handle, or null.
  EmuObject* find(HostObject* handle);
  template <class T>
  T* find_as(HostObject* handle) {
    return dynamic_cast<T*>(find(handle));
  }
  // Makes an object of `info` as the create method does: on_create, pool, live count.
  int32_t create(ClassInfo& info, Call& args, EmuObject*& out);
  // The create method (147) of the root, for other creators too (e.g. a renderer manager):
  // 143 family, 146 class, 144 out object, plus the class's own arguments.
  int32_t create_method(EmuObject& creator, Call& call);
  // A create call in words a user reads: "create memory stream", the class named by its words.
  std::string create_words(const Call& call);
  // Release entry: on_release, live count, destruction. Failure for an object not alive.
  int32_t release(HostObject* handle);

  // Atoms: interned for the life of the system; equal texts in one name space give one atom.
  HostAtom intern(std::string_view text, const void* space = nullptr);
  bool is_atom(HostAtom atom) const { return atoms_.count(atom) != 0; }
  // A stored copy of a value: texts are interned so the record stays valid.
  ObjArg keep(const ObjArg& in);
  // Writes `stored` into the out record `out` in the kind `out` asks for (2: as stored,
  // 28: through the third word, pointing at `stored`). kStatusBadArgument when it cannot.
  int32_t deliver(ObjArg& out, const ObjArg& stored);
  // Texts of kinds 20 and 66 compare by text, numbers by value, the rest by their word.
  bool same_value(const ObjArg& a, const ObjArg& b) const;
  std::optional<std::string_view> text_of(const ObjArg& record) const;

 private:
  friend class ClassInfo;
  ClassInfo& add_class(std::string family, std::string name, Factory factory, ClassOptions options);
  static int32_t method_entry(HostObject* object, void* data, uint32_t selector, int32_t count, ObjArg* args);
  static int32_t set_attributes_entry(HostObject* object, void* data, uint32_t selector, int32_t count,
                                      ObjArg* args);
  static int32_t get_attributes_entry(HostObject* object, void* data, uint32_t selector, int32_t count,
                                      ObjArg* args);
  static int32_t release_entry(HostObject* object, void* data, uint32_t selector, int32_t count,
                               ObjArg* args);
  // What the two attribute entries do alike, over the call's direction (object_system.cpp).
  template <typename Direction>
  static int32_t attributes_entry(HostObject* object, void* data, int32_t count, ObjArg* args,
                                  const Direction& call);
  // Checks the object is alive and of a class that has `info` in its chain.
  EmuObject* checked(HostObject* handle, const ClassInfo& info, const char* what);

  Host& host_;
  std::deque<std::unique_ptr<ClassInfo>> classes_;
  ClassInfo* root_class_ = nullptr;
  std::unique_ptr<EmuObject> root_;
  std::unordered_map<HostObject*, std::unique_ptr<EmuObject>> objects_;
  // The object found last: a module feeding rows calls the same object once per row, and a
  // table look-up per call was a good part of the row's cost. Cleared when it is released.
  HostObject* last_handle_ = nullptr;
  EmuObject* last_object_ = nullptr;
  std::deque<HostAtomRecord> atom_storage_;
  std::map<const void*, std::map<std::string, HostAtom, std::less<>>> atom_index_;  // by name space
  std::unordered_set<HostAtom> atoms_;
};

// Installs the object services (root, atoms) and the classes of collections, streams,
// the string manager and property tables. The system lives as long as `host`.
void install_object_services(Host& host);
// The object system of the current host (install_object_services must have run).
ObjectSystem& object_system();

}  // namespace emu
