// The object services of interfaces 329 and 335: the root, atoms, and the installation
// of the object family's classes.
#include <cstdio>
#include <cstring>
#include <memory>

#include "classes.h"

namespace emu {

// Null until install_object_services first runs, which also uses it to recognise a host it has
// already set up.
extern ObjectSystem* g_current_system;

namespace {

namespace svc = host::svc;

ObjectSystem& S() { return object_system(); }

// The out slot is cleared before the host is asked whether this call should fail, so a failing
// call leaves null there and not a stale pointer.
int32_t get_object_root(HostObject** out_root, int32_t) {
  if (out_root == nullptr) return kStatusBadArgument;
  *out_root = nullptr;
  if (S().host().should_fail("get object root", "get object root", "object system")) return kStatusFailed;
  *out_root = S().root();
  return 0;
}

// Returns the root without consulting the host's failure check, so it has no status to report.
HostObject* get_object_root_direct() { return S().root(); }

// A length of -1 takes the text up to its terminating zero byte.
std::optional<std::string_view> text_argument(const char* text, int64_t length) {
  // With -1 there must be a pointer, as the end has to be searched for.
  if (length == -1) return text ? std::optional<std::string_view>(text) : std::nullopt;
  // A null pointer is accepted only with length 0, which gives an empty text. Negative lengths
  // other than -1 are refused.
  if (length < 0 || (length > 0 && text == nullptr)) return std::nullopt;
  return std::string_view(text ? text : "", static_cast<size_t>(length));
}

// Having no status to return, it reports a bad text as a problem on the host and answers with a
// null atom. An empty text is valid and is interned.
HostAtom make_string(const char* text, int64_t length) {
  std::optional<std::string_view> value = text_argument(text, length);
  if (!value) {
    S().host().problem("host_make_string with an invalid text (length " + std::to_string(length) + ")");
    return nullptr;
  }
  return S().intern(*value);
}

// Same text rules as make_string, but the context goes along to intern.
HostAtom make_context_atom(HostObject* context, const char* text, int64_t length) {
  std::optional<std::string_view> value = text_argument(text, length);
  if (!value) {
    S().host().problem("host_make_context_atom with an invalid text (length " + std::to_string(length) + ")");
    return nullptr;
  }
  return S().intern(*value, context);
}

// Interns the catalogue text for a set and number. A pair that isn't listed is reported and gives
// null.
HostAtom message_atom(int32_t set, int32_t number, int32_t) {
  const MessageCatalogue::Entry* entry = S().host().catalogue().find(set, number);
  if (entry == nullptr) {
    S().host().problem("message " + std::to_string(set) + "-" + std::to_string(number) +
                       " is not in the catalogue");
    return nullptr;
  }
  return S().intern(entry->text);
}

// Both outputs are reset first where present, so each failure leaves null and 0. The text pointer
// is borrowed from the atom: callers must not free it, nor use it after the atom is gone.
int32_t string_text(HostObject*, HostAtom atom, const char** out_text, int64_t* out_length) {
  if (out_text) *out_text = nullptr;
  if (out_length) *out_length = 0;
  if (out_text == nullptr || out_length == nullptr || !S().is_atom(atom)) return kStatusBadArgument;
  *out_text = atom->text.c_str();
  *out_length = static_cast<int64_t>(atom->text.size());
  return 0;
}

// Adds nothing to EmuObject; it gives the string_manager class a type of its own to register.
class StringManagerObject : public EmuObject {};

}  // namespace

void install_object_services(Host& host) {
  // Installing twice on the same host does nothing. A different host gets a new system, which then
  // becomes the current one.
  if (g_current_system != nullptr && &g_current_system->host() == &host) return;
  // Shared ownership lets the hook's copy keep the system alive after this function returns; the
  // global is only a plain pointer.
  auto system = std::make_shared<ObjectSystem>(host);
  g_current_system = system.get();
  // The host keeps its step-end hooks for its whole life, so the hook owns the system.
  host.add_step_end_hook([system](StepReport&) {});

  // Attaches create to the root class, forwarding to the system that the receiving object belongs
  // to.
  system->extend<EmuObject>(system->root_class()).method(method::create, [](EmuObject& root, Call& call) {
    return root.system().create_method(root, call);
  });
  define_collection_classes(*system);
  define_stream_classes(*system);
  system->define<StringManagerObject>("rvx", "string_manager");

  host.install<svc::host_get_object_root>(get_object_root);
  host.install<svc::host_get_object_root_direct>(get_object_root_direct);
  host.install<svc::host_make_string>(make_string);
  host.install<svc::host_make_context_atom>(make_context_atom);
  host.install<svc::host_message_atom>(message_atom);
  host.install<svc::host_string_text>(string_text);
}

}  // namespace emu
