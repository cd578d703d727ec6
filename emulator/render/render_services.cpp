// Installation of the render services, their counters and output folder, the produced
// tables, and the services of interface 329 they need.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/host.h"
#include "host/service_types.h"
#include "render/arguments.h"
#include "render/produced_table.h"
#include "render/render.h"
#include "render/render_internal.h"

namespace emu {
namespace {

namespace svc = host::svc;

struct RenderState {
  RenderCounters counters;
  std::map<std::string, std::shared_ptr<const render::Table>> tables;
  // The step's produced tables by the digest of their values, to find an equal one.
  // Tables that take the values of an earlier one are not listed: it stands for them.
  std::unordered_map<uint64_t, std::vector<std::weak_ptr<const render::Table>>> tables_by_values;
  std::map<std::string, int64_t> name_uses;
  std::set<std::string> told;
  OutputLimits limits{1'000'000, 100'000'000, 0, 10'000, 0};
  // No in-line escape character unless a program sets one; functions in braces.
  TextContext text_context{'\0', '{', '}', nullptr, nullptr};
  HostObject* output_context = nullptr;
  HostObject* last_template = nullptr;
  Host* host = nullptr;
};

RenderState& state() {
  static RenderState s;
  return s;
}

// The current output context and its limits record are the host's standing state: looking
// them up acquires nothing, so these lookups are not among the calls the fault switch fails.
HostObject* get_output_context() { return state().output_context; }

TextContext* get_limits_context(int32_t) { return &state().text_context; }

TextContext* create_text_context(int32_t) {
  if (Host::current().should_fail("host_create_text_context", "create text context", "")) return nullptr;
  return &state().text_context;
}

int32_t release_named(const char* name, int64_t length) {
  if (name == nullptr || length < 0) return kStatusBadArgument;
  return state().tables.erase(std::string(name, static_cast<size_t>(length))) ? 0 : kStatusNotFound;
}

}  // namespace

namespace {

int32_t get_text_item(const char* name, void** out_item) {
  static int by_line_item = 0;
  const bool by_line = name != nullptr && std::string_view(name) == "BYLINE";
  if (out_item != nullptr) *out_item = by_line ? &by_line_item : nullptr;
  return by_line ? 1 : 0;
}

}  // namespace

void install_render_services(Host& host) {
  install_object_services(host);
  ObjectSystem& system = object_system();
  RenderState& s = state();
  if (s.host == &host && system.find_class("rvx", "manager") != nullptr) return;
  s = RenderState{};
  s.host = &host;
  render::define_summary_class(system);
  render::define_template_classes(system);
  render::define_renderer_classes(system);
  render::use_host_data_services(host);
  system.extend<EmuObject>(system.root_class()).method(method::take_document, [](EmuObject&, Call& call) {
    ObjArg* out = call.find(key::document);
    auto view = render::compiled_template(state().last_template);
    if (out == nullptr || !view) {
      render::issue(render::kMessageRenderError,
                    {"take_document", "no compiled template has been published or rendered yet"});
      return kStatusNotFound;
    }
    render::put_pointer(out, view->document());
    return 0;
  });
  s.output_context = render::make_output_context(system);
  s.text_context.limits = &s.limits;
  s.text_context.member = render::make_output_registry(system);
  // Produced tables live as long as the step that made them.
  host.add_step_end_hook([&host](StepReport&) {
    if (state().host != &host) return;
    state().tables.clear();
    state().tables_by_values.clear();
    state().name_uses.clear();
    state().told.clear();
  });
  host.install<svc::host_get_output_context>(get_output_context);
  host.install<svc::host_get_limits_context>(get_limits_context);
  host.install<svc::host_create_text_context>(create_text_context);
  host.install<svc::host_release_named>(release_named);
  // The host's title items: the BY line is always on in this host. A fuller title service
  // may install its own.
  if (host.is_trap(svc::host_get_text_item::interface_number, svc::host_get_text_item::slot))
    host.install<svc::host_get_text_item>(get_text_item);
}

RenderCounters render_counters() { return state().counters; }

std::string render_output_dir() { return Host::current().run_folders().out_dir; }

namespace render {

void note_summary_run() { ++state().counters.summary_runs; }
bool first_time_in_step(const std::string& text) { return state().told.insert(text).second; }

void issue_once(uint64_t template_serial, int32_t number, const std::vector<std::string>& args) {
  std::string told = "told\n" + std::to_string(template_serial) + "\n" + std::to_string(number);
  for (const std::string& arg : args) told += "\n" + arg;
  if (first_time_in_step(told)) issue(number, args);
}
void note_compile(bool ok) { ++(ok ? state().counters.compiles : state().counters.failed_compiles); }
void note_publish() { ++state().counters.publishes; }
void note_pages_drawn(int64_t pages) {
  state().limits.page_counter =
      static_cast<int32_t>(std::min<int64_t>(pages, std::numeric_limits<int32_t>::max()));
}
void note_render() { ++state().counters.renders; }
void note_template_used(HostObject* compiled) { state().last_template = compiled; }

std::map<std::string, std::shared_ptr<const Table>>& produced_tables() { return state().tables; }

const Table* store_produced_table(Table table) {
  std::vector<std::weak_ptr<const Table>>* equal_digest = nullptr;
  bool shared = false;
  if (table.row_count() > 0) {
    equal_digest = &state().tables_by_values[table.values_digest()];
    std::erase_if(*equal_digest, [](const std::weak_ptr<const Table>& earlier) { return earlier.expired(); });
    for (const std::weak_ptr<const Table>& candidate : *equal_digest) {
      const std::shared_ptr<const Table> earlier = candidate.lock();
      if (table.same_values(*earlier)) {
        table.share_values_of(*earlier);
        shared = true;
        break;
      }
    }
  }
  auto stored = std::make_shared<const Table>(std::move(table));
  state().tables[stored->name] = stored;
  if (equal_digest != nullptr && !shared) equal_digest->push_back(stored);
  return stored.get();
}

std::string unique_table_name(const std::string& base) {
  std::string stem = base.empty() ? "Table" : base;
  std::string name;
  do {
    name = stem + "#" + std::to_string(++state().name_uses[stem]);
  } while (state().tables.count(name));
  return name;
}

}  // namespace render
}  // namespace emu
