/*
 * Parses the TITLE, FOOTNOTE, NOTE and OPTIONS statements and keeps their results.
 * handle_statement picks the statement by keyword; tokenize splits the rest into words, quoted
 * texts and equals signs. For titles, footnotes and notes draft_line turns the tokens into a
 * draft, which title_statement copies into pool memory and links into one of the three lists of
 * the title store. OPTIONS settings go through the kHostOptions table to setters of the
 * GraphicsHost. Parse errors are thrown as exceptions and logged in handle_statement.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "emulator/core/host.h"
#include "emulator/core/program.h"
#include "graphics.h"
#include "graphics_internal.h"
#include "host/pool.h"

namespace emu {

using graphics_detail::hex_digits;

namespace {

// ---------------------------------------------------------------- title store memory

TrackedPool& store_pool(Host& host) { return *host.outer_table().pool; }

// Tolerates null, so callers can pass pointers that were not filled.
void free_block(Host& host, void* block) {
  if (block) store_pool(host).release(block, 0, pool_flags::kFreeAny);
}

// Releases a line with everything it owns. The blocks hanging off the items go first, since their
// addresses are lost once the item array is released; the line itself goes last.
void free_line(Host& host, TitleLine* line) {
  auto* bytes = reinterpret_cast<uint8_t*>(line->items);
  // item_bytes is a size in bytes, not a count, so the loop advances by item size and stops before
  // an incomplete item.
  for (int64_t offset = 0; bytes && offset + static_cast<int64_t>(sizeof(TitleItem)) <= line->item_bytes;
       offset += static_cast<int64_t>(sizeof(TitleItem))) {
    auto* item = reinterpret_cast<TitleItem*>(bytes + offset);
    // Items with these codes own a separate block, such as the font text of an F item; for other
    // codes the block field is not released.
    if (std::string_view("FGVZ").find(item->code) != std::string_view::npos) free_block(host, item->block);
  }
  free_block(host, line->items);
  free_block(host, line->text);
  free_block(host, line);
}

// The list head is taken by reference and ends up null, so the store can be used again straight
// away. The next pointer is read before the line that holds it is freed.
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
  // The lists must be freed before this, as the store holds their heads. Clearing the slot
  // afterwards leaves no pointer to released memory in the table.
  slots->pool->release(store, 0, pool_flags::kFreeAny);
  slots->store(index, nullptr);
}

// Returns a reference to the head pointer itself, so callers can relink the first line. A kind
// other than T or F selects the notes.
TitleLine*& list_of(TitleStore& store, char kind) {
  return kind == 'T' ? store.titles : kind == 'F' ? store.footnotes : store.notes;
}

// ---------------------------------------------------------------- statement tokens

struct Token {
  enum Kind { kWord, kQuoted, kEquals } kind;
  std::string text;
};

// Scans from the given offset, which lets callers skip the statement keyword. Words end at a
// space, an equals sign or a quote, so H=2in'A' becomes H, =, 2in and the quoted A without needing
// blanks. Case is kept; callers change it where they need to.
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
          // A doubled quote stands for one quote character and does not end the string: 'it''s'
          // gives it's. The other kind of quote is ordinary text here.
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
    // A quoted string may be a value but not a name, so it is refused at this position.
    if (tokens[i].kind != Token::kWord)
      throw std::runtime_error("expected an option name, found '" + tokens[i].text + "'");
    Setting setting{upper(tokens[i].text), {}};
    if (i + 1 < tokens.size() && tokens[i + 1].kind == Token::kEquals) {
      if (i + 2 >= tokens.size() || tokens[i + 2].kind == Token::kEquals)
        throw std::runtime_error("option " + setting.name + "= has no value");
      setting.value = tokens[i + 2].text;
      // Steps over the equals sign and the value; the loop's own increment then reaches the next
      // name. DEBUG DEVICE=png gives DEBUG with an empty value, then DEVICE with png.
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
    // The whole text has to be a number: in "12x" stod reads 12 but uses 2 of 3 characters, so it
    // is refused. Exceptions from stod are swallowed, so that each bad text ends in the one
    // message below, which names the option.
    if (used == text.size()) return value;
  } catch (const std::exception&) {
  }
  throw std::runtime_error("option " + option + "= needs a number, found '" + text + "'");
}

struct UnitLetter {
  std::string_view unit;
  char letter;
};
// Units are compared whole and not by prefix, so the singular and plural forms of a cell need an
// entry each.
constexpr UnitLetter kUnits[] = {{"IN", 'I'},  {"CM", 'C'},    {"PT", 'T'},
                                 {"PCT", 'P'}, {"CELLS", 'L'}, {"CELL", 'L'}};

// "2in", "12pt", "3" -> number and unit letter (0 when no unit is written).
std::pair<double, char> parse_measure(const std::string& text, const std::string& option) {
  // Walks back over the letters at the end to find where the unit begins. For "12pt" the split is
  // at 2, giving 12 and T; a text of letters alone leaves no number and is refused by
  // parse_number.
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
// Long and short names share a code, and the code is what the stored item carries. Names are
// matched whole, so an abbreviation works when it has an entry here.
constexpr TitleOption kTitleOptions[] = {
    {"COLOR", 'C'}, {"C", 'C'},   {"BCOLOR", 'O'}, {"HEIGHT", 'H'}, {"H", 'H'},
    {"SPACE", 'S'}, {"PAD", 'W'}, {"FONT", 'F'},   {"F", 'F'},      {"JUSTIFY", 'J'},
    {"J", 'J'},     {"BOX", 'B'}, {"BORDER", 'B'}, {"BOLD", 'E'},   {"ITALIC", 'P'},
};

}  // namespace

// Finds the store by its slot name in the outer table, so titles can outlast a step table. With
// create false a missing store gives nullptr, which lets callers clear or count lines without
// making one.
TitleStore* GraphicsHost::title_store(bool create) {
  SlotTable& outer = host_.outer_table();
  int32_t index = 0;
  if (outer.find(kTitleStoreSlot, &index)) return static_cast<TitleStore*>(outer.block_at(index));
  if (!create) return nullptr;
  auto* store = static_cast<TitleStore*>(outer.pool->allocate(sizeof(TitleStore), pool_flags::kSlotBlock));
  if (store == nullptr) return nullptr;
  // The handle ties title_store_cleanup to the slot, so that the lists inside the store are freed
  // along with it.
  CallbackHandle* handle =
      host_.new_callback_handle(reinterpret_cast<void*>(&title_store_cleanup), nullptr, &outer.base);
  index = outer.reserve(handle);
  // Without a slot nothing would own the store, so it is released here.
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
  // Points at the link that leads to the current line, not at the line itself, so that removing
  // the first line and a middle one is the same step. After a removal the link stays put, because
  // it already leads to the next line.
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

// A parsed line held in ordinary containers, so an error while parsing leaves no pool memory
// behind. title_statement copies it into the pool once it is complete.
struct LineDraft {
  std::string text;
  std::vector<TitleItem> items;
  std::vector<std::string> fonts;  // font text of each "F" item, in item order
  bool has_attributes = false;
  // Options written after the last text ("COLOR=", "BOLD"): they apply to no text, so they
  // are named in a warning and left out of the line.
  std::vector<std::string> trailing_options;
  // Marks how far the items count; whatever was added after the last text is cut off at the end of
  // draft_line.
  size_t items_to_last_text = 0;  // items up to and including the last text
  size_t fonts_to_last_text = 0;
};

LineDraft draft_line(const std::vector<Token>& tokens) {
  LineDraft draft;
  // The returned reference holds until the next item is added, as the vector may move its items
  // then.
  auto add_item = [&](char code) -> TitleItem& {
    draft.items.push_back(TitleItem{});
    draft.items.back().code = code;
    return draft.items.back();
  };
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    if (token.kind == Token::kQuoted) {
      // A text makes the options before it effective, so they are no longer candidates for the
      // warning.
      draft.trailing_options.clear();
      if (!draft.text.empty()) draft.text += ' ';
      TitleItem& item = add_item('T');
      // The texts are joined with single blanks and each T item records its offset and length.
      // 'Sales' 'Report' becomes "Sales Report" with items at offset 0, length 5, and offset 6,
      // length 6. The offset must be taken after the blank is added.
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
    // BOLD and ITALIC are plain switches without a value; the options handled below need an equals
    // sign and a value.
    if (option->code == 'E' || option->code == 'P') {
      draft.trailing_options.push_back(name);
      add_item(option->code);
      continue;
    }
    // Listed as trailing until a later text clears the list.
    draft.trailing_options.push_back(name + "=");
    if (i + 2 >= tokens.size() || tokens[i + 1].kind != Token::kEquals ||
        tokens[i + 2].kind == Token::kEquals)
      throw std::runtime_error("option " + name + " needs =value");
    const std::string& value = tokens[i + 2].text;
    i += 2;
    switch (option->code) {
      case 'C':
      case 'O': {
        // Checked before the copy below, which writes value.size() bytes into the item's fixed
        // colour field. Shorter names are padded with blanks by the memset.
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
        // The item has room for the length but not the text, so the font goes into the parallel
        // list until title_statement gives it a block.
        add_item('F').value = static_cast<int64_t>(value.size());
        draft.fonts.push_back(value);
        break;
      case 'J': {
        // The first letter decides, in either case: center and C both give C. An empty value
        // becomes 0 and fails the test below.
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
  // Cuts off the options after the last text. Without a text both counts are 0 and nothing is
  // left.
  draft.items.resize(draft.items_to_last_text);
  draft.fonts.resize(draft.fonts_to_last_text);
  // Worked out anew because the cut may have taken the sole attributes: 'A' COLOR=red leaves just
  // the T item, so the line counts as plain text.
  draft.has_attributes = std::any_of(draft.items.begin(), draft.items.end(),
                                     [](const TitleItem& item) { return item.code != 'T'; });
  return draft;
}

}  // namespace

void GraphicsHost::title_statement(const ProgramStatement& statement, char kind, int32_t number,
                                   size_t words_at) {
  // Parsing comes before any change to the store, so a statement with an error leaves the existing
  // lines in place.
  LineDraft draft = draft_line(tokenize(statement.text, words_at));
  if (!draft.trailing_options.empty()) {
    std::string names;
    for (const std::string& name : draft.trailing_options) names += (names.empty() ? "" : ", ") + name;
    host_.log("WARNING: line " + std::to_string(statement.line) + ": " + statement_keyword(statement.text) +
              ": the options " + names + " apply to no text: options apply to the texts that follow them.");
  }
  // A new line replaces the one with its number and drops the higher ones: TITLE2 removes titles 2
  // to 10. For a note the number is one past the existing count, so earlier notes stay.
  clear_lines(kind, number);
  // A bare TITLE or one with an empty text and no attributes ends here; it has cleared lines and
  // adds none.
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
  // A line of plain texts is stored without items, as the joined text says everything.
  if (draft.has_attributes) {
    size_t font = 0;
    for (TitleItem& item : draft.items) {
      if (item.code != 'F') continue;
      // Fonts were collected in item order, so the index moves on with F items alone. The blocks
      // are attached to the draft's items before the array is copied below, since the stored copy
      // must carry their addresses; from then on the line owns them and free_line releases them.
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
  // For titles and footnotes clear_lines has removed this number and the higher ones, so the
  // search ends at the end of the list.
  line->next = *link;
  *link = line;
}

// Replaces the whole title list with one line numbered 1. Unlike a TITLE statement it always
// stores an item, even for plain text, and returns quietly if there is no store.
void GraphicsHost::set_default_title(const std::string& text) {
  clear_lines('T', 1);
  TitleStore* store = title_store(true);
  if (store == nullptr) return;
  TrackedPool& pool = store_pool(host_);
  auto* line = static_cast<TitleLine*>(pool.allocate(sizeof(TitleLine), pool_flags::kSlotBlock));
  line->number = 1;
  line->text_length = static_cast<int32_t>(text.size());
  // The block has room for at least kDefaultTitleCapacity characters and a terminating null, even
  // when the text is shorter; text_length and the X item hold the real length.
  int64_t capacity = std::max<int64_t>(static_cast<int64_t>(text.size()) + 1, kDefaultTitleCapacity + 1);
  line->text = static_cast<char*>(pool.allocate(capacity, pool_flags::kSlotBlock));
  std::memcpy(line->text, text.c_str(), text.size() + 1);
  line->item_bytes = sizeof(TitleItem);
  line->items = static_cast<TitleItem*>(pool.allocate(sizeof(TitleItem), pool_flags::kSlotBlock));
  line->items[0].code = 'X';
  line->items[0].value = static_cast<int64_t>(text.size());
  // The list is empty after the clearing above, so putting the line at the head cannot break the
  // ascending order.
  line->next = store->titles;
  store->titles = line;
}

void GraphicsHost::note_statement(const ProgramStatement& statement, size_t words_at) {
  std::vector<Token> tokens = tokenize(statement.text, words_at);
  // A NOTE without words deletes the notes entered so far. The tokens serve for this test alone;
  // title_statement splits the text again.
  if (tokens.empty()) {
    TitleStore* store = title_store(false);
    if (store) free_list(host_, store->notes);
    return;
  }
  // Numbers the new note one past those in the list. With three notes stored it becomes number 4,
  // so the clearing in title_statement finds nothing to remove.
  int32_t count = 0;
  if (TitleStore* store = title_store(false))
    for (TitleLine* line = store->notes; line; line = line->next) ++count;
  title_statement(statement, 'N', count + 1, words_at);
}

namespace {

// How the host keeps an option's value: a keyword in upper case, as the host stores every
// keyword whatever case it was typed in (the modules compare VARNAMES with "ANY" byte for
// byte); a text as written; a number as the number it reads.
enum class OptionForm { keyword, text, number };

// One row of the option table. The store function gets the name in upper case and the value
// already brought into its form and checked against keywords, so it has to check no more than its
// own syntax.
struct HostOption {
  std::string_view name;
  OptionForm form;
  std::span<const std::string_view> keywords;  // the keyword values it takes; empty: any word
  void (*store)(GraphicsHost& host, const std::string& name, const std::string& value);
};

void store_graphics_option(GraphicsHost& host, const std::string& name, const std::string& value) {
  host.set_graphics_option(name, value);
}

void store_number(GraphicsHost& host, const std::string& name, const std::string& value) {
  host.set_numeric_option(name, parse_number(value, name));
}

// USERCOLOR='NAME RRGGBB' adds a user colour to the active set.
void store_user_color(GraphicsHost& host, const std::string&, const std::string& value) {
  std::vector<Token> parts = tokenize(value, 0);
  // The hex test comes before the conversion, so that stoi below meets nothing but digits. The
  // active set must be named first, which works within one statement because options are applied
  // from left to right.
  if (parts.size() != 2 || parts[1].text.size() != 6 || !hex_digits(parts[1].text) ||
      host.active_set_name().empty())
    throw std::runtime_error("USERCOLOR= takes 'NAME RRGGBB' after COLORSET=, not '" + value + "'");
  std::array<uint8_t, 3> rgb{};
  // Takes two hex digits per channel: FF8000 gives 255, 128 and 0.
  for (size_t i = 0; i < 3; ++i)
    rgb[i] = static_cast<uint8_t>(std::stoi(parts[1].text.substr(2 * i, 2), nullptr, 16));
  host.set_user_color(host.active_set_name(), parts[0].text, rgb);
}

void store_clock(GraphicsHost& host, const std::string&, const std::string& value) {
  FixedClock clock;
  // Catches text after the seconds. A proper value fills exactly six fields; "2024-03-04
  // 05:06:07x" fills seven and is refused, as is a shorter text.
  char extra = 0;
  if (std::sscanf(value.c_str(), "%d-%d-%d %d:%d:%d%c", &clock.year, &clock.month, &clock.day, &clock.hour,
                  &clock.minute, &clock.second, &extra) != 6)
    throw std::runtime_error("CLOCK= takes 'YYYY-MM-DD HH:MM:SS', not '" + value + "'");
  host.fix_clock(clock);
}

constexpr std::string_view kVarnamesValues[] = {"ANY", "V7"};

// Writes the same entry as SYSOPT4163= would, so whichever comes later counts.
void store_trace(GraphicsHost& host, const std::string&, const std::string& value) {
  host.set_system_option(4163, value);
}

void store_name_literals(GraphicsHost& host, const std::string&, const std::string& value) {
  host.set_system_option(4429, value);
}

// Takes effect with the next begin_step, which copies the flags into the run-mode record. A
// fraction is dropped.
void store_run_mode(GraphicsHost& host, const std::string& name, const std::string& value) {
  host.set_run_mode(static_cast<int32_t>(parse_number(value, name)));
}

void store_color_set(GraphicsHost& host, const std::string&, const std::string& value) {
  host.set_active_color_set(value);
}

// Names stand in upper case because settings_of delivers them so. SYSOPTn is not listed, as
// options_statement handles it before searching here.
constexpr HostOption kHostOptions[] = {
    {"DEVICE", OptionForm::keyword, {}, store_graphics_option},
    {"DEBUG", OptionForm::text, {}, store_graphics_option},
    {"MISSING", OptionForm::text, {}, store_graphics_option},
    {"VUTRACE", OptionForm::text, {}, store_trace},
    {"VARNAMES", OptionForm::keyword, kVarnamesValues, store_name_literals},
    {"RVXLANGCHG", OptionForm::number, {}, store_number},
    {"RUNMODE", OptionForm::number, {}, store_run_mode},
    {"COLORSET", OptionForm::keyword, {}, store_color_set},
    {"USERCOLOR", OptionForm::text, {}, store_user_color},
    {"CLOCK", OptionForm::text, {}, store_clock},
};

// SYSOPTn=text sets system option n as written.
std::optional<int32_t> system_option_number(const std::string& name) {
  // Requires one to nine digits after SYSOPT, so the largest value, 999999999, fits in an int32_t
  // and stoi cannot overflow. SYSOPT4429 gives 4429, while SYSOPT alone gives nothing and is then
  // treated as an unknown option.
  if (name.rfind("SYSOPT", 0) != 0 || name.size() <= 6 || name.size() > 15 ||
      !std::all_of(name.begin() + 6, name.end(), [](unsigned char c) { return std::isdigit(c); }))
    return std::nullopt;
  return std::stoi(name.substr(6));
}

}  // namespace

void GraphicsHost::options_statement(const ProgramStatement& statement) {
  // The whole text is split into settings before the first one is stored, so a syntax error such
  // as a missing value changes no option.
  for (const Setting& setting : settings_of(tokenize(statement.text, std::string("OPTIONS").size()))) {
    const std::string& name = setting.name;
    if (std::optional<int32_t> number = system_option_number(name)) {
      set_system_option(*number, setting.value);
      continue;
    }
    const HostOption* option = nullptr;
    for (const HostOption& entry : kHostOptions)
      if (entry.name == name) option = &entry;
    // An unknown option is just a warning, and the remaining options of the statement still apply.
    if (option == nullptr) {
      host_.log("WARNING: line " + std::to_string(statement.line) + ": option " + name +
                " is not known; it is ignored.");
      continue;
    }
    // Keywords are brought to upper case before the check, so VARNAMES=any passes and is stored as
    // ANY. The message below quotes the value as typed.
    std::string value = option->form == OptionForm::keyword ? upper(setting.value) : setting.value;
    if (!option->keywords.empty() &&
        std::find(option->keywords.begin(), option->keywords.end(), value) == option->keywords.end()) {
      std::string known;
      for (std::string_view keyword : option->keywords)
        known += (known.empty() ? "" : " or ") + std::string(keyword);
      throw std::runtime_error("option " + name + "= takes " + known + ", not '" + setting.value + "'");
    }
    option->store(*this, name, value);
  }
}

// Runs one statement and reports how it went: Run when it was carried out, Failed when an
// exception was logged, Unknown when the keyword is none of these. Exceptions derived from
// std::exception do not leave this method.
ProgramRunner::StatementResult GraphicsHost::handle_statement(const ProgramStatement& statement) {
  using Result = ProgramRunner::StatementResult;
  std::string keyword = statement_keyword(statement.text);
  try {
    if (keyword == "OPTIONS") {
      options_statement(statement);
      return Result::Run;
    }
    if (keyword == "NOTE") {
      note_statement(statement, keyword.size());
      return Result::Run;
    }
    for (auto [word, kind] : {std::pair<std::string_view, char>{"TITLE", 'T'}, {"FOOTNOTE", 'F'}}) {
      if (keyword.rfind(word, 0) != 0) continue;
      std::string digits = keyword.substr(word.size());
      // TITLE without a number means TITLE1.
      int32_t number = 1;
      if (!digits.empty()) {
        // The order of the tests matters: stoi runs once the text is known to be one or two
        // digits, so it cannot throw. TITLE10 passes, TITLE0 and TITLE11 do not.
        if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }) ||
            digits.size() > 2 || (number = std::stoi(digits)) < 1 || number > 10)
          throw std::runtime_error(std::string(word) + " takes a line number from 1 to 10, not '" + digits +
                                   "'");
      }
      title_statement(statement, kind, number, keyword.size());
      return Result::Run;
    }
    // NOTE2, OPTIONS1: these two are not numbered.
    return Result::Unknown;
  } catch (const std::exception& error) {
    host_.log("ERROR: line " + std::to_string(statement.line) + ": " + keyword + ": " + error.what() +
              "; the statement is ignored.");
    return Result::Failed;
  }
}

void register_graphics_statements(ProgramRunner& runner, Host&) {
  for (const char* keyword : {"TITLE", "FOOTNOTE", "NOTE", "OPTIONS"})
    runner.on_statement(keyword, [](const ProgramStatement& statement) {
      // Looks up the GraphicsHost when the statement runs, not when it is registered, so
      // statements reach the one installed last.
      return graphics_host().handle_statement(statement);
    });
}

}  // namespace emu
