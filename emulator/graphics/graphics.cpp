#include "graphics.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <ctime>
#include <string_view>

#include "emulator/core/host.h"
#include "emulator/core/program.h"
#include "host/pool.h"

namespace emu {

struct RegistryKey {
  bool root = false;  // "COLORNAMES" itself; otherwise one colour set under it
  std::string set;
  bool open = true;
};

namespace {

namespace svc = host::svc;

std::unique_ptr<GraphicsHost> g_graphics;

GraphicsHost& G() { return graphics_host(); }

std::string upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

// ---------------------------------------------------------------- options

const char* get_graphics_option(const char* name, int64_t* out_length) {
  const std::string* value = name ? G().graphics_option(name) : nullptr;
  if (out_length) *out_length = value ? static_cast<int64_t>(value->size()) : 0;
  return value ? value->c_str() : nullptr;
}

int32_t get_system_option(int32_t, int32_t option, int32_t, int32_t, int32_t, char** inout_buffer,
                          int64_t* inout_length, int32_t, NamedSlotTable*) {
  const std::string* value = G().system_option(option);
  if (value == nullptr) return kStatusNotFound;
  if (inout_buffer == nullptr || *inout_buffer == nullptr || inout_length == nullptr || *inout_length < 0)
    return -1;
  // The caller's buffer holds *inout_length bytes; a longer value is cut there.
  size_t copied = std::min(value->size(), static_cast<size_t>(*inout_length));
  std::memcpy(*inout_buffer, value->data(), copied);
  *inout_length = static_cast<int64_t>(copied);
  return 0;
}

int32_t get_system_option_by_name(const char* name, int64_t length, int32_t, int32_t, int32_t kind,
                                  double* out_value, int32_t, NamedSlotTable*) {
  constexpr int32_t kNumeric = 4;
  if (name == nullptr || length <= 0 || out_value == nullptr || kind != kNumeric) return -1;
  std::optional<double> value = G().numeric_option(std::string(name, static_cast<size_t>(length)));
  if (!value) return kStatusNotFound;
  *out_value = *value;
  return 0;
}

// ---------------------------------------------------------------- registry

constexpr int32_t kRegistryText = 3;
constexpr int32_t kRegistryBinary = 1;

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

double time_now() {
  FixedClock now = G().now();
  return now.hour * 3600.0 + now.minute * 60.0 + now.second;
}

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
  ++G().display_opens;
  ++G().display_depth;
  return 0;
}

int32_t display_close(NamedSlotTable*) {
  if (G().display_depth == 0) {
    G().host().problem("display closed without being open");
    return -1;
  }
  --G().display_depth;
  return 0;
}

int32_t get_display_color(int32_t code, uint16_t* out_rgb) {
  if (G().display_depth == 0)
    G().host().problem("display colour " + std::to_string(code) + " read without an open display");
  if (code < 1 || code >= static_cast<int32_t>(kDisplayPalette.size()) || out_rgb == nullptr) return -1;
  std::copy_n(kDisplayPalette[static_cast<size_t>(code)].begin(), 3, out_rgb);
  return 0;
}

int32_t graphics_prepare(NamedSlotTable** step_table, int32_t) {
  ++G().prepare_calls;
  return step_table != nullptr && *step_table != nullptr ? 0 : -1;
}

// ---------------------------------------------------------------- colour classification

struct HostColorName {
  std::string_view name;
  std::array<uint8_t, 3> rgb;
};
constexpr HostColorName kHostColorNames[] = {
    {"BLACK", {0, 0, 0}},           {"WHITE", {255, 255, 255}}, {"RED", {255, 0, 0}},
    {"GREEN", {0, 128, 0}},         {"BLUE", {0, 0, 255}},      {"YELLOW", {255, 255, 0}},
    {"CYAN", {0, 255, 255}},        {"MAGENTA", {255, 0, 255}}, {"GRAY", {128, 128, 128}},
    {"GREY", {128, 128, 128}},      {"ORANGE", {255, 165, 0}},  {"PINK", {255, 192, 203}},
    {"BROWN", {165, 42, 42}},       {"PURPLE", {128, 0, 128}},  {"NAVY", {0, 0, 128}},
    {"LIGHTGRAY", {211, 211, 211}},
};

bool hex_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// The host's own view of a colour value: "C" with its bytes, or "c" for a text it does not take as a colour.
int32_t classify_color(const char* text, int64_t length, ColorClassification* out_result, int32_t) {
  if (out_result == nullptr) return -1;
  out_result->class_byte = 'c';
  std::memset(out_result->rgb, 0, sizeof out_result->rgb);
  if (text == nullptr || length <= 0) return 0;
  std::string value = upper(std::string_view(text, static_cast<size_t>(length)));
  std::string_view digits;
  if (value.size() == 8 && value.rfind("CX", 0) == 0) digits = std::string_view(value).substr(2);
  if (value.size() == 7 && value[0] == '#') digits = std::string_view(value).substr(1);
  if (digits.size() == 6 && hex_digits(digits)) {
    for (size_t i = 0; i < 3; ++i)
      out_result->rgb[i] = static_cast<uint8_t>(std::stoi(std::string(digits.substr(2 * i, 2)), nullptr, 16));
    out_result->class_byte = 'C';
    return 0;
  }
  for (const HostColorName& entry : kHostColorNames) {
    if (entry.name == value) {
      std::copy(entry.rgb.begin(), entry.rgb.end(), out_result->rgb);
      out_result->class_byte = 'C';
      break;
    }
  }
  return 0;
}

int32_t registry_read(NamedSlotTable*, void* key, const char* name, int32_t name_length, int32_t* out_type,
                      char* buffer, int64_t* inout_length, int32_t, int32_t);

// ---------------------------------------------------------------- title store memory

TrackedPool& store_pool(Host& host) { return *host.outer_table().pool; }

void free_block(Host& host, void* block) {
  if (block) store_pool(host).release(block, 0, pool_flags::kFreeAny);
}

void free_line(Host& host, TitleLine* line) {
  auto* bytes = reinterpret_cast<uint8_t*>(line->items);
  for (int64_t offset = 0; bytes && offset + static_cast<int64_t>(sizeof(TitleItem)) <= line->item_bytes;
       offset += static_cast<int64_t>(sizeof(TitleItem))) {
    auto* item = reinterpret_cast<TitleItem*>(bytes + offset);
    if (std::string_view("FGVZ").find(item->code) != std::string_view::npos) free_block(host, item->block);
  }
  free_block(host, line->items);
  free_block(host, line->text);
  free_block(host, line);
}

void free_list(Host& host, TitleLine*& list) {
  while (list) {
    TitleLine* next = list->next;
    free_line(host, list);
    list = next;
  }
}

// Cleanup of the title store when the host discards the outer table.
void title_store_cleanup(NamedSlotTable* table, int32_t index) {
  Host& host = Host::current();
  SlotTable* slots = host.table_of(table);
  if (slots == nullptr) return;
  auto* store = static_cast<TitleStore*>(slots->block_at(index));
  if (store == nullptr) return;
  free_list(host, store->titles);
  free_list(host, store->footnotes);
  free_list(host, store->notes);
  slots->pool->release(store, 0, pool_flags::kFreeAny);
  slots->store(index, nullptr);
}

TitleLine*& list_of(TitleStore& store, char kind) {
  return kind == 'T' ? store.titles : kind == 'F' ? store.footnotes : store.notes;
}

// ---------------------------------------------------------------- statement tokens

struct Token {
  enum Kind { kWord, kQuoted, kEquals } kind;
  std::string text;
};

std::vector<Token> tokenize(const std::string& text, size_t from) {
  std::vector<Token> tokens;
  size_t i = from;
  while (i < text.size()) {
    char c = text[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '=') {
      tokens.push_back({Token::kEquals, "="});
      ++i;
    } else if (c == '\'' || c == '"') {
      std::string value;
      size_t j = i + 1;
      for (; j < text.size(); ++j) {
        if (text[j] == c) {
          if (j + 1 < text.size() && text[j + 1] == c) {
            value += c;
            ++j;
            continue;
          }
          break;
        }
        value += text[j];
      }
      if (j >= text.size()) throw std::runtime_error("unterminated quoted string");
      tokens.push_back({Token::kQuoted, value});
      i = j + 1;
    } else {
      size_t j = i;
      while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j])) && text[j] != '=' &&
             text[j] != '\'' && text[j] != '"')
        ++j;
      tokens.push_back({Token::kWord, text.substr(i, j - i)});
      i = j;
    }
  }
  return tokens;
}

struct Setting {
  std::string name;  // upper case
  std::string value;
};

// NAME=value pairs; a word without "=" is a flag with an empty value.
std::vector<Setting> settings_of(const std::vector<Token>& tokens) {
  std::vector<Setting> out;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != Token::kWord)
      throw std::runtime_error("expected an option name, found '" + tokens[i].text + "'");
    Setting setting{upper(tokens[i].text), {}};
    if (i + 1 < tokens.size() && tokens[i + 1].kind == Token::kEquals) {
      if (i + 2 >= tokens.size() || tokens[i + 2].kind == Token::kEquals)
        throw std::runtime_error("option " + setting.name + "= has no value");
      setting.value = tokens[i + 2].text;
      i += 2;
    }
    out.push_back(std::move(setting));
  }
  return out;
}

double parse_number(const std::string& text, const std::string& option) {
  try {
    size_t used = 0;
    double value = std::stod(text, &used);
    if (used == text.size()) return value;
  } catch (const std::exception&) {
  }
  throw std::runtime_error("option " + option + "= needs a number, found '" + text + "'");
}

struct UnitLetter {
  std::string_view unit;
  char letter;
};
constexpr UnitLetter kUnits[] = {{"IN", 'I'},  {"CM", 'C'},    {"PT", 'T'},
                                 {"PCT", 'P'}, {"CELLS", 'L'}, {"CELL", 'L'}};

// "2in", "12pt", "3" -> number and unit letter (0 when no unit is written).
std::pair<double, char> parse_measure(const std::string& text, const std::string& option) {
  size_t split = text.size();
  while (split > 0 && std::isalpha(static_cast<unsigned char>(text[split - 1]))) --split;
  double value = parse_number(text.substr(0, split), option);
  std::string unit = upper(text.substr(split));
  if (unit.empty()) return {value, 0};
  for (const UnitLetter& entry : kUnits)
    if (entry.unit == unit) return {value, entry.letter};
  throw std::runtime_error("option " + option + "= has an unknown unit '" + unit + "'");
}

struct TitleOption {
  std::string_view name;
  char code;
};
constexpr TitleOption kTitleOptions[] = {
    {"COLOR", 'C'}, {"C", 'C'},   {"BCOLOR", 'O'}, {"HEIGHT", 'H'}, {"H", 'H'},
    {"SPACE", 'S'}, {"PAD", 'W'}, {"FONT", 'F'},   {"F", 'F'},      {"JUSTIFY", 'J'},
    {"J", 'J'},     {"BOX", 'B'}, {"BORDER", 'B'}, {"BOLD", 'E'},   {"ITALIC", 'P'},
};

}  // namespace

// ---------------------------------------------------------------- GraphicsHost

GraphicsHost::GraphicsHost(Host& host) : host_(host) {
  system_options_[4429] = "V7";
  system_options_[4163] = "";
  numeric_options_["RVXLANGCHG"] = 0;
}

GraphicsHost::~GraphicsHost() = default;

void GraphicsHost::set_graphics_option(const std::string& name, std::string value) {
  graphics_options_[upper(name)] = std::move(value);
}
void GraphicsHost::clear_graphics_option(const std::string& name) { graphics_options_.erase(upper(name)); }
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

RegistryKey* GraphicsHost::registry_key(bool root, const std::string& set) {
  if (!root && !user_colors_.count(set)) return nullptr;
  registry_keys_.push_back(std::make_unique<RegistryKey>(RegistryKey{root, set, true}));
  return registry_keys_.back().get();
}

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
  if (clock_) return *clock_;
  std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  return FixedClock{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                    parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

namespace {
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
  control_ = std::make_unique<GraphControlBlock>(GraphControlBlock{nullptr, nullptr});
  sublibrary_ = std::make_unique<GraphSubLibrary>(GraphSubLibrary{nullptr, device_color_code_});
  run_mode_record_ = std::make_unique<ExecutiveRunMode>(ExecutiveRunMode{run_mode_});
  place(*step, "__GCB_GRAPH", control_.get());
  if (!sublibrary_slot_.empty()) place(*step, sublibrary_slot_, sublibrary_.get());
  place(*step, "__EXECUTIVE_RUNMODE", run_mode_record_.get());
  display_depth = 0;
}

TitleStore* GraphicsHost::title_store(bool create) {
  SlotTable& outer = host_.outer_table();
  int32_t index = 0;
  if (outer.find(kTitleStoreSlot, &index)) return static_cast<TitleStore*>(outer.block_at(index));
  if (!create) return nullptr;
  auto* store = static_cast<TitleStore*>(outer.pool->allocate(sizeof(TitleStore), pool_flags::kSlotBlock));
  if (store == nullptr) return nullptr;
  CallbackHandle* handle =
      host_.new_callback_handle(reinterpret_cast<void*>(&title_store_cleanup), nullptr, &outer.base);
  index = outer.reserve(handle);
  if (index < 0) {
    outer.pool->release(store, 0, pool_flags::kFreeAny);
    return nullptr;
  }
  outer.slots[index].name = kTitleStoreSlot;
  outer.store(index, store);
  return store;
}

void GraphicsHost::clear_lines(char kind, int32_t from_number) {
  TitleStore* store = title_store(false);
  if (store == nullptr) return;
  TitleLine** link = &list_of(*store, kind);
  while (*link) {
    if ((*link)->number >= from_number) {
      TitleLine* gone = *link;
      *link = gone->next;
      free_line(host_, gone);
    } else {
      link = &(*link)->next;
    }
  }
}

namespace {

struct LineDraft {
  std::string text;
  std::vector<TitleItem> items;
  std::vector<std::string> fonts;  // font text of each "F" item, in item order
  bool has_attributes = false;
  // Options written after the last text ("COLOR=", "BOLD"): they apply to no text, so they
  // are named in a warning and left out of the line.
  std::vector<std::string> trailing_options;
  size_t items_to_last_text = 0;  // items up to and including the last text
  size_t fonts_to_last_text = 0;
};

LineDraft draft_line(const std::vector<Token>& tokens) {
  LineDraft draft;
  auto add_item = [&](char code) -> TitleItem& {
    draft.items.push_back(TitleItem{});
    draft.items.back().code = code;
    return draft.items.back();
  };
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    if (token.kind == Token::kQuoted) {
      draft.trailing_options.clear();
      if (!draft.text.empty()) draft.text += ' ';
      TitleItem& item = add_item('T');
      item.value = static_cast<int64_t>(draft.text.size());
      item.length = static_cast<int64_t>(token.text.size());
      draft.text += token.text;
      draft.items_to_last_text = draft.items.size();
      draft.fonts_to_last_text = draft.fonts.size();
      continue;
    }
    if (token.kind != Token::kWord) throw std::runtime_error("unexpected '='");
    std::string name = upper(token.text);
    const TitleOption* option = nullptr;
    for (const TitleOption& entry : kTitleOptions)
      if (entry.name == name) option = &entry;
    if (option == nullptr)
      throw std::runtime_error("unknown title option or unquoted text '" + token.text + "'");
    draft.has_attributes = true;
    if (option->code == 'E' || option->code == 'P') {
      draft.trailing_options.push_back(name);
      add_item(option->code);
      continue;
    }
    draft.trailing_options.push_back(name + "=");
    if (i + 2 >= tokens.size() || tokens[i + 1].kind != Token::kEquals ||
        tokens[i + 2].kind == Token::kEquals)
      throw std::runtime_error("option " + name + " needs =value");
    const std::string& value = tokens[i + 2].text;
    i += 2;
    switch (option->code) {
      case 'C':
      case 'O': {
        if (value.size() > 16)
          throw std::runtime_error("colour '" + value + "' is longer than 16 characters");
        TitleItem& item = add_item(option->code);
        std::memset(item.color, ' ', sizeof item.color);
        std::memcpy(item.color, value.data(), value.size());
        break;
      }
      case 'H':
      case 'S':
      case 'W': {
        auto [number, unit] = parse_measure(value, name);
        add_item(option->code).number = number;
        if (unit) add_item('I').letter = unit;
        break;
      }
      case 'F':
        add_item('F').value = static_cast<int64_t>(value.size());
        draft.fonts.push_back(value);
        break;
      case 'J': {
        char letter =
            value.empty() ? 0 : static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
        if (letter != 'L' && letter != 'C' && letter != 'R')
          throw std::runtime_error("JUSTIFY= takes LEFT, CENTER or RIGHT, not '" + value + "'");
        add_item('J').letter = letter;
        break;
      }
      case 'B': add_item('B').value = static_cast<int64_t>(parse_number(value, name)); break;
    }
  }
  draft.items.resize(draft.items_to_last_text);
  draft.fonts.resize(draft.fonts_to_last_text);
  draft.has_attributes = std::any_of(draft.items.begin(), draft.items.end(),
                                     [](const TitleItem& item) { return item.code != 'T'; });
  return draft;
}

}  // namespace

void GraphicsHost::title_statement(const ProgramStatement& statement, char kind, int32_t number,
                                   size_t words_at) {
  LineDraft draft = draft_line(tokenize(statement.text, words_at));
  if (!draft.trailing_options.empty()) {
    std::string names;
    for (const std::string& name : draft.trailing_options) names += (names.empty() ? "" : ", ") + name;
    host_.log("WARNING: line " + std::to_string(statement.line) + ": " + statement_keyword(statement.text) +
              ": the options " + names + " apply to no text: options apply to the texts that follow them.");
  }
  clear_lines(kind, number);
  if (draft.text.empty() && !draft.has_attributes) return;
  TitleStore* store = title_store(true);
  if (store == nullptr) throw std::runtime_error("no memory for the title store");
  TrackedPool& pool = store_pool(host_);
  auto* line = static_cast<TitleLine*>(pool.allocate(sizeof(TitleLine), pool_flags::kSlotBlock));
  line->number = number;
  line->text_length = static_cast<int32_t>(draft.text.size());
  line->text =
      static_cast<char*>(pool.allocate(static_cast<int64_t>(draft.text.size()) + 1, pool_flags::kSlotBlock));
  std::memcpy(line->text, draft.text.c_str(), draft.text.size() + 1);
  if (draft.has_attributes) {
    size_t font = 0;
    for (TitleItem& item : draft.items) {
      if (item.code != 'F') continue;
      const std::string& text = draft.fonts[font++];
      item.block = pool.allocate(static_cast<int64_t>(text.size()) + 1, pool_flags::kSlotBlock);
      std::memcpy(item.block, text.c_str(), text.size() + 1);
    }
    line->item_bytes = static_cast<int32_t>(draft.items.size() * sizeof(TitleItem));
    line->items = static_cast<TitleItem*>(pool.allocate(line->item_bytes, pool_flags::kSlotBlock));
    std::memcpy(line->items, draft.items.data(), static_cast<size_t>(line->item_bytes));
  }
  // Titles and footnotes stand in ascending number, notes in order of entry.
  TitleLine** link = &list_of(*store, kind);
  while (*link && (kind == 'N' || (*link)->number < number)) link = &(*link)->next;
  line->next = *link;
  *link = line;
}

void GraphicsHost::set_default_title(const std::string& text) {
  clear_lines('T', 1);
  TitleStore* store = title_store(true);
  if (store == nullptr) return;
  TrackedPool& pool = store_pool(host_);
  auto* line = static_cast<TitleLine*>(pool.allocate(sizeof(TitleLine), pool_flags::kSlotBlock));
  line->number = 1;
  line->text_length = static_cast<int32_t>(text.size());
  int64_t capacity = std::max<int64_t>(static_cast<int64_t>(text.size()) + 1, kDefaultTitleCapacity + 1);
  line->text = static_cast<char*>(pool.allocate(capacity, pool_flags::kSlotBlock));
  std::memcpy(line->text, text.c_str(), text.size() + 1);
  line->item_bytes = sizeof(TitleItem);
  line->items = static_cast<TitleItem*>(pool.allocate(sizeof(TitleItem), pool_flags::kSlotBlock));
  line->items[0].code = 'X';
  line->items[0].value = static_cast<int64_t>(text.size());
  line->next = store->titles;
  store->titles = line;
}

void GraphicsHost::note_statement(const ProgramStatement& statement, size_t words_at) {
  std::vector<Token> tokens = tokenize(statement.text, words_at);
  if (tokens.empty()) {
    TitleStore* store = title_store(false);
    if (store) free_list(host_, store->notes);
    return;
  }
  int32_t count = 0;
  if (TitleStore* store = title_store(false))
    for (TitleLine* line = store->notes; line; line = line->next) ++count;
  title_statement(statement, 'N', count + 1, words_at);
}

void GraphicsHost::options_statement(const ProgramStatement& statement) {
  for (const Setting& setting : settings_of(tokenize(statement.text, std::string("OPTIONS").size()))) {
    const std::string& name = setting.name;
    if (name == "DEVICE" || name == "DEBUG" || name == "MISSING") {
      set_graphics_option(name, setting.value);
    } else if (name == "VUTRACE") {
      set_system_option(4163, setting.value);
    } else if (name == "VARNAMES") {
      set_system_option(4429, setting.value);
    } else if (name.rfind("SYSOPT", 0) == 0 && name.size() > 6 &&
               std::all_of(name.begin() + 6, name.end(), [](unsigned char c) { return std::isdigit(c); })) {
      set_system_option(std::stoi(name.substr(6)), setting.value);
    } else if (name == "RVXLANGCHG") {
      set_numeric_option(name, parse_number(setting.value, name));
    } else if (name == "RUNMODE") {
      set_run_mode(static_cast<int32_t>(parse_number(setting.value, name)));
    } else if (name == "COLORSET") {
      set_active_color_set(setting.value);
    } else if (name == "USERCOLOR") {
      // USERCOLOR='NAME RRGGBB' adds a user colour to the active set.
      std::vector<Token> parts = tokenize(setting.value, 0);
      if (parts.size() != 2 || parts[1].text.size() != 6 || !hex_digits(parts[1].text) || active_set_.empty())
        throw std::runtime_error("USERCOLOR= takes 'NAME RRGGBB' after COLORSET=, not '" + setting.value +
                                 "'");
      std::array<uint8_t, 3> rgb{};
      for (size_t i = 0; i < 3; ++i)
        rgb[i] = static_cast<uint8_t>(std::stoi(parts[1].text.substr(2 * i, 2), nullptr, 16));
      set_user_color(active_set_, parts[0].text, rgb);
    } else if (name == "CLOCK") {
      FixedClock clock;
      char extra = 0;
      if (std::sscanf(setting.value.c_str(), "%d-%d-%d %d:%d:%d%c", &clock.year, &clock.month, &clock.day,
                      &clock.hour, &clock.minute, &clock.second, &extra) != 6)
        throw std::runtime_error("CLOCK= takes 'YYYY-MM-DD HH:MM:SS', not '" + setting.value + "'");
      fix_clock(clock);
    } else {
      host_.log("WARNING: line " + std::to_string(statement.line) + ": option " + name +
                " is not known; it is ignored.");
    }
  }
}

void GraphicsHost::handle_statement(const ProgramStatement& statement) {
  std::string keyword = statement_keyword(statement.text);
  try {
    if (keyword == "OPTIONS") {
      options_statement(statement);
      return;
    }
    if (keyword == "NOTE") {
      note_statement(statement, keyword.size());
      return;
    }
    for (auto [word, kind] : {std::pair<std::string_view, char>{"TITLE", 'T'}, {"FOOTNOTE", 'F'}}) {
      if (keyword.rfind(word, 0) != 0) continue;
      std::string digits = keyword.substr(word.size());
      int32_t number = 1;
      if (!digits.empty()) {
        if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }) ||
            digits.size() > 2 || (number = std::stoi(digits)) < 1 || number > 10)
          throw std::runtime_error(std::string(word) + " takes a line number from 1 to 10, not '" + digits +
                                   "'");
      }
      title_statement(statement, kind, number, keyword.size());
      return;
    }
    host_.log("WARNING: line " + std::to_string(statement.line) + ": statement " + keyword +
              " is not a host statement this host knows; it is ignored.");
  } catch (const std::exception& error) {
    host_.log("ERROR: line " + std::to_string(statement.line) + ": " + keyword + ": " + error.what() +
              "; the statement is ignored.");
  }
}

// ---------------------------------------------------------------- installation

namespace {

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
    value.assign(reinterpret_cast<const char*>(it->second.data()), 3);
  }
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
  host.install<svc::host_classify_color>(classify_color);

  host.add_step_end_hook([&host](StepReport& report) {
    if (!g_graphics || &g_graphics->host() != &host) return;
    if (g_graphics->display_depth != 0) report.problems.push_back("display left open at step end");
    if (int open = g_graphics->open_registry_keys())
      report.problems.push_back(std::to_string(open) + " registry key(s) left open at step end");
  });
}

void graphics_begin_step(Host&) { graphics_host().begin_step(); }

void register_graphics_statements(ProgramRunner& runner, Host&) {
  for (const char* keyword : {"TITLE", "FOOTNOTE", "NOTE", "OPTIONS"})
    runner.on_statement(
        keyword, [](const ProgramStatement& statement) { graphics_host().handle_statement(statement); });
}

}  // namespace emu
