/*
 * Answers the host's graphics calls, among them option reads, a small colour registry, the clock
 * and display colours, from one global GraphicsHost. install_graphics_services creates that object
 * and registers the free functions, most of which reach it through G(). Option and colour names
 * are put in upper case both when stored and when looked up, so their case does not matter. At
 * step start begin_step can place fresh records in the step table, and a hook at step end reports
 * a display or registry keys left open.
 */
#include "graphics.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <ctime>
#include <string_view>

#include "emulator/core/host.h"
#include "emulator/core/program.h"
#include "graphics_internal.h"
#include "host/pool.h"

namespace emu {

// Callers hold a raw pointer to this as their key. The GraphicsHost owns it and keeps it after the
// close with open set to false, which is how a second close is recognised.
struct RegistryKey {
  bool root = false;  // "COLORNAMES" itself; otherwise one colour set under it
  std::string set;
  bool open = true;
};

namespace {

namespace svc = host::svc;

// One instance for the whole process; a later install replaces it and thereby frees the records
// and registry keys of the earlier one.
std::unique_ptr<GraphicsHost> g_graphics;

GraphicsHost& G() { return graphics_host(); }

// ---------------------------------------------------------------- options

const char* get_graphics_option(const char* name, int64_t* out_length) {
  // The returned pointer refers to the string inside the option map, so it holds until that option
  // is set again or the GraphicsHost is replaced. An unknown or null name gives nullptr and length
  // 0.
  const std::string* value = name ? G().graphics_option(name) : nullptr;
  if (out_length) *out_length = value ? static_cast<int64_t>(value->size()) : 0;
  return value ? value->c_str() : nullptr;
}

int32_t get_system_option(int32_t, int32_t option, int32_t, int32_t, int32_t, char** inout_buffer,
                          int64_t* inout_length, int32_t, NamedSlotTable*) {
  const std::string* value = G().system_option(option);
  // An unset option is reported before the buffer is checked, so a caller can test for existence
  // without a buffer.
  if (value == nullptr) return kStatusNotFound;
  if (inout_buffer == nullptr || *inout_buffer == nullptr || inout_length == nullptr || *inout_length < 0)
    return -1;
  // The caller's buffer holds *inout_length bytes; a longer value is cut there.
  size_t copied = std::min(value->size(), static_cast<size_t>(*inout_length));
  // No terminating null is written; *inout_length goes in as the room and comes back as the bytes
  // copied. A 10-byte value with room for 4 yields its first 4 bytes and the length 4.
  std::memcpy(*inout_buffer, value->data(), copied);
  *inout_length = static_cast<int64_t>(copied);
  return 0;
}

int32_t get_system_option_by_name(const char* name, int64_t length, int32_t, int32_t, int32_t kind,
                                  double* out_value, int32_t, NamedSlotTable*) {
  constexpr int32_t kNumeric = 4;
  // A single kind of value is served here; another kind is refused with -1 even if the option
  // exists, whereas a missing option gives kStatusNotFound.
  if (name == nullptr || length <= 0 || out_value == nullptr || kind != kNumeric) return -1;
  std::optional<double> value = G().numeric_option(std::string(name, static_cast<size_t>(length)));
  if (!value) return kStatusNotFound;
  *out_value = *value;
  return 0;
}

// ---------------------------------------------------------------- registry

constexpr int32_t kRegistryText = 3;
constexpr int32_t kRegistryBinary = 1;

// Walks two levels: without a parent the one name that opens is COLORNAMES, and under that root
// key a name opens the colour set so called. A set without user colours, or a key asked for under
// a set, gives kStatusNotFound. The name is not null-terminated, hence the explicit length.
int32_t registry_open(NamedSlotTable*, void* parent_key, const char* name, int32_t name_length,
                      void** out_key) {
  if (name == nullptr || name_length <= 0 || out_key == nullptr) return -1;
  std::string wanted = upper(std::string_view(name, static_cast<size_t>(name_length)));
  auto* parent = static_cast<RegistryKey*>(parent_key);
  RegistryKey* key = nullptr;
  if (parent == nullptr && wanted == "COLORNAMES")
    key = G().registry_key(true, "");
  else if (parent != nullptr && parent->root)
    key = G().registry_key(false, wanted);
  if (key == nullptr) return kStatusNotFound;
  *out_key = key;
  return 0;
}

// Returns 0 even for an unknown or already closed key; such a mistake shows up as a problem
// reported by the GraphicsHost.
int32_t registry_close(NamedSlotTable*, void* key) {
  G().registry_close(static_cast<RegistryKey*>(key));
  return 0;
}

// ---------------------------------------------------------------- clock

int32_t today(int32_t* out_a, int32_t* out_b, int32_t* out_year) {
  FixedClock now = G().now();
  *out_a = now.month;
  *out_b = now.day;
  *out_year = now.year;
  return 0;
}

// Seconds since midnight: 01:02:03 gives 3600 + 120 + 3 = 3723.
double time_now() {
  FixedClock now = G().now();
  return now.hour * 3600.0 + now.minute * 60.0 + now.second;
}

// Shared base of the three functions below. It drops the fraction and whole days, and gives 0 for
// zero, negative or NaN input. For 90061.5 it yields 90061 % 86400 = 3661, from which hour, minute
// and second each come out as 1.
int64_t whole_seconds(double time) { return time > 0 ? static_cast<int64_t>(time) % 86400 : 0; }
int32_t hour_of(double time) { return static_cast<int32_t>(whole_seconds(time) / 3600); }
int32_t minute_of(double time) { return static_cast<int32_t>(whole_seconds(time) % 3600 / 60); }
int32_t second_of(double time) { return static_cast<int32_t>(whole_seconds(time) % 60); }

// ---------------------------------------------------------------- display colours

// Display colour codes 1 to 15 of the display manager, in 16-bit intensities.
constexpr std::array<std::array<uint16_t, 3>, 16> kDisplayPalette = {{
    {0, 0, 0},              // 0: none
    {0, 0, 65535},          // 1 blue
    {65535, 0, 0},          // 2 red
    {65535, 0, 32896},      // 3 pink
    {0, 65535, 0},          // 4 green
    {0, 65535, 65535},      // 5 cyan
    {65535, 65535, 0},      // 6 yellow
    {65535, 65535, 65535},  // 7 white
    {65535, 32896, 0},      // 8 orange
    {0, 0, 0},              // 9 black
    {65535, 0, 65535},      // 10 magenta
    {32896, 32896, 32896},  // 11 gray
    {41120, 20560, 0},      // 12 brown
    {65535, 65535, 65535},  // 13 system background
    {49344, 49344, 49344},  // 14 secondary background
    {0, 0, 0},              // 15 system foreground
}};

int32_t display_open(NamedSlotTable*, int32_t) {
  // display_opens counts the opens over the object's life, while display_depth is the current
  // nesting that display_close takes down again.
  ++G().display_opens;
  ++G().display_depth;
  return 0;
}

int32_t display_close(NamedSlotTable*) {
  // The depth must not go below zero, or a later open would look like a closed display.
  if (G().display_depth == 0) {
    G().host().problem("display closed without being open");
    return -1;
  }
  --G().display_depth;
  return 0;
}

int32_t get_display_color(int32_t code, uint16_t* out_rgb) {
  // Reading without an open display is reported, but the colour is still delivered.
  if (G().display_depth == 0)
    G().host().problem("display colour " + std::to_string(code) + " read without an open display");
  // Entry 0 exists so that a code can index the palette directly; code 0 itself is refused. On
  // success three values are written to out_rgb.
  if (code < 1 || code >= static_cast<int32_t>(kDisplayPalette.size()) || out_rgb == nullptr) return -1;
  std::copy_n(kDisplayPalette[static_cast<size_t>(code)].begin(), 3, out_rgb);
  return 0;
}

int32_t graphics_prepare(NamedSlotTable** step_table, int32_t) {
  // Counted before the check, so calls that fail are included.
  ++G().prepare_calls;
  return step_table != nullptr && *step_table != nullptr ? 0 : -1;
}

int32_t registry_read(NamedSlotTable*, void* key, const char* name, int32_t name_length, int32_t* out_type,
                      char* buffer, int64_t* inout_length, int32_t, int32_t);

}  // namespace

// ---------------------------------------------------------------- GraphicsHost

GraphicsHost::GraphicsHost(Host& host) : host_(host) {
  // Present from the start, so reads of these numbers succeed until clear_system_option removes
  // them. The VARNAMES and VUTRACE options of an OPTIONS statement write to 4429 and 4163.
  system_options_[4429] = "V7";
  system_options_[4163] = "";
  numeric_options_["RVXLANGCHG"] = 0;
}

GraphicsHost::~GraphicsHost() = default;

void GraphicsHost::set_graphics_option(const std::string& name, std::string value) {
  graphics_options_[upper(name)] = std::move(value);
}
const std::string* GraphicsHost::graphics_option(const std::string& name) const {
  auto it = graphics_options_.find(upper(name));
  return it == graphics_options_.end() ? nullptr : &it->second;
}
void GraphicsHost::set_system_option(int32_t number, std::string value) {
  system_options_[number] = std::move(value);
}
void GraphicsHost::clear_system_option(int32_t number) { system_options_.erase(number); }
const std::string* GraphicsHost::system_option(int32_t number) const {
  auto it = system_options_.find(number);
  return it == system_options_.end() ? nullptr : &it->second;
}
void GraphicsHost::set_numeric_option(const std::string& name, double value) {
  numeric_options_[upper(name)] = value;
}
std::optional<double> GraphicsHost::numeric_option(const std::string& name) const {
  auto it = numeric_options_.find(upper(name));
  if (it == numeric_options_.end()) return std::nullopt;
  return it->second;
}

void GraphicsHost::set_active_color_set(std::string name) { active_set_ = upper(name); }
void GraphicsHost::set_user_color(const std::string& set, const std::string& name,
                                  std::array<uint8_t, 3> rgb) {
  user_colors_[upper(set)][upper(name)] = rgb;
}

// The set name must already be in upper case, as registry_open passes it, because it is compared
// with the stored names as it stands. Each call makes a new key, so opening the same set twice
// needs two closes.
RegistryKey* GraphicsHost::registry_key(bool root, const std::string& set) {
  if (!root && !user_colors_.count(set)) return nullptr;
  registry_keys_.push_back(std::make_unique<RegistryKey>(RegistryKey{root, set, true}));
  return registry_keys_.back().get();
}

// Compares addresses before touching the key, so a pointer that did not come from registry_key is
// reported without being dereferenced.
void GraphicsHost::registry_close(RegistryKey* key) {
  for (auto& owned : registry_keys_) {
    if (owned.get() == key) {
      if (!owned->open) host_.problem("registry key closed twice");
      owned->open = false;
      return;
    }
  }
  host_.problem("close of a registry key the host did not open");
}

int GraphicsHost::open_registry_keys() const {
  return static_cast<int>(
      std::count_if(registry_keys_.begin(), registry_keys_.end(), [](const auto& k) { return k->open; }));
}

FixedClock GraphicsHost::now() const {
  // A clock set with fix_clock stands still and gives repeatable output; otherwise the system time
  // is taken in UTC, not local time.
  if (clock_) return *clock_;
  std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  // std::tm counts years from 1900 and months from 0, so both are shifted to calendar numbers.
  return FixedClock{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                    parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

namespace {
// Puts a block in a named slot of the table. The slot is reserved with a null handle, as the
// GraphicsHost keeps ownership of the block through its unique_ptr members; a full table leaves
// the record out silently.
template <typename T>
void place(SlotTable& table, const std::string& name, T* block) {
  int32_t index = table.reserve(nullptr);
  if (index < 0) return;
  table.slots[index].name = name;
  table.store(index, block);
}
}  // namespace

void GraphicsHost::begin_step() {
  SlotTable* step = host_.step_table();
  if (step == nullptr || !place_step_records_) return;
  // Assigning the new records frees those of the previous step, so pointers from an earlier step
  // table must not be used after this. run_mode_ is copied here, which is why a changed run mode
  // shows in the next step's record.
  control_ = std::make_unique<GraphControlBlock>(GraphControlBlock{nullptr, nullptr});
  sublibrary_ = std::make_unique<GraphSubLibrary>(GraphSubLibrary{nullptr, device_color_code_});
  run_mode_record_ = std::make_unique<ExecutiveRunMode>(ExecutiveRunMode{run_mode_});
  place(*step, "__GCB_GRAPH", control_.get());
  if (!sublibrary_slot_.empty()) place(*step, sublibrary_slot_, sublibrary_.get());
  place(*step, "__EXECUTIVE_RUNMODE", run_mode_record_.get());
  display_depth = 0;
}

// ---------------------------------------------------------------- installation

namespace {

// Reads one value of an open key: the root key knows ACTIVE, the name of the active colour set,
// and a set key knows its colours by name. *out_type tells the caller whether text or raw bytes
// were delivered.
int32_t registry_read(NamedSlotTable*, void* key, const char* name, int32_t name_length, int32_t* out_type,
                      char* buffer, int64_t* inout_length, int32_t, int32_t) {
  auto* registry = static_cast<RegistryKey*>(key);
  if (registry == nullptr || !registry->open || name == nullptr || name_length <= 0 || out_type == nullptr ||
      buffer == nullptr || inout_length == nullptr)
    return -1;
  std::string wanted = upper(std::string_view(name, static_cast<size_t>(name_length)));
  std::string value;
  if (registry->root) {
    const std::string& active = G().active_set_name();
    if (wanted != "ACTIVE" || active.empty()) return kStatusNotFound;
    *out_type = kRegistryText;
    value = active;
  } else {
    const auto* colors = G().user_colors_of(registry->set);
    if (colors == nullptr) return kStatusNotFound;
    auto it = colors->find(wanted);
    if (it == colors->end()) return kStatusNotFound;
    *out_type = kRegistryBinary;
    // A colour is delivered as its three raw bytes in stored order, not as hex text, so the length
    // must be given explicitly: a zero byte would otherwise end the string.
    value.assign(reinterpret_cast<const char*>(it->second.data()), 3);
  }
  // A negative length counts as no room. The value is cut to the room given and *inout_length
  // returns the bytes copied.
  size_t copied = std::min(value.size(), static_cast<size_t>(std::max<int64_t>(*inout_length, 0)));
  std::memcpy(buffer, value.data(), copied);
  *inout_length = static_cast<int64_t>(copied);
  return 0;
}

}  // namespace

GraphicsHost& graphics_host() {
  if (!g_graphics) throw std::logic_error("the graphics services are not installed");
  return *g_graphics;
}

void install_graphics_services(Host& host) {
  // The hook looks up graphics_host() when it runs, so no step may begin before the assignment
  // below has made the object.
  host.add_step_begin_hook([&host] { graphics_begin_step(host); });
  g_graphics = std::make_unique<GraphicsHost>(host);
  host.install<svc::host_get_graphics_option>(get_graphics_option);
  host.install<svc::host_get_system_option>(get_system_option);
  host.install<svc::host_get_system_option_by_name>(get_system_option_by_name);
  host.install<svc::host_registry_open>(registry_open);
  host.install<svc::host_registry_read>(registry_read);
  host.install<svc::host_registry_close>(registry_close);
  host.install<svc::host_today>(today);
  host.install<svc::host_time_now>(time_now);
  host.install<svc::host_hour>(hour_of);
  host.install<svc::host_minute>(minute_of);
  host.install<svc::host_second>(second_of);
  host.install<svc::host_display_open>(display_open);
  host.install<svc::host_display_close>(display_close);
  host.install<svc::host_get_display_color>(get_display_color);
  host.install<svc::host_graphics_prepare>(graphics_prepare);

  host.add_step_end_hook([&host](StepReport& report) {
    // Hooks of an earlier host stay registered after another host is installed; without this test
    // they would report the new host's state in the wrong step report.
    if (!g_graphics || &g_graphics->host() != &host) return;
    if (g_graphics->display_depth != 0) report.problems.push_back("display left open at step end");
    // Counts keys from earlier steps too, so a key that is not closed is reported again at each
    // later step end.
    if (int open = g_graphics->open_registry_keys())
      report.problems.push_back(std::to_string(open) + " registry key(s) left open at step end");
  });
}

void graphics_begin_step(Host&) { graphics_host().begin_step(); }

}  // namespace emu
