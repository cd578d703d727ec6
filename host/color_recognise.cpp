// Recognition of colour texts: the forms of hexadecimal codes, display and named colours,
// colour words and short codes, and the user colours of the host registry.
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "color_internal.h"
#include "genv.h"
#include "named_slots.h"
#include "services.h"

namespace color_detail {
namespace {

using namespace color_tables;

// Asks the character class table of the host, so g_context must be set before a text is
// recognised. The cast to an unsigned byte keeps characters above 127 from becoming negative
// indexes.
bool is_hex_digit(char c) {
  return (host::g_context->char_class[static_cast<uint8_t>(c)] & kCharHexDigit) != 0;
}

bool all_hex(const char* text, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (!is_hex_digit(text[i])) return false;
  return true;
}

// Reads the most significant digit first: "1A" gives 1 * 16 + 10 = 26. A character that is not a
// digit counts as 0 and still takes its place, so "F" and a blank give 240.
int hex_value(const char* text, size_t count) {
  int value = 0;
  for (size_t i = 0; i < count; ++i) {
    char c = text[i];
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                       : 0;
    value = value * 16 + digit;
  }
  return value;
}

// A text shorter than the prefix is no special case: substr stops at its end and the comparison
// then fails.
bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Binary search of blank-padded names of `width` characters.
template <typename Entry>
const Entry* find_name(const Entry* table, size_t count, std::string_view key, size_t width) {
  // The key is cut or blank-filled to `width`, which must not exceed these 16 characters. Table
  // names are compared by width and need no terminator.
  std::array<char, 16> padded{};
  std::fill(padded.begin(), padded.end(), ' ');
  std::copy_n(key.data(), std::min(key.size(), width), padded.begin());
  std::string_view wanted(padded.data(), width);
  size_t low = 0, high = count;
  // The entry sought, if present, lies in [low, high), and both branches drop `mid`, so the range
  // shrinks until it is empty. GOLD among the 43 named colours visits rows 21, 10, 16, 13, 15 and
  // 14.
  while (low < high) {
    size_t mid = (low + high) / 2;
    std::string_view name(table[mid].name, width);
    if (name == wanted) return &table[mid];
    if (name < wanted)
      low = mid + 1;
    else
      high = mid;
  }
  return nullptr;
}

// ---------------------------------------------------------------- colour words

struct ColorWord {
  std::string_view word;
  // Counts from 1, so that 0 can mean that no word was found; the value tables are read at code -
  // 1.
  int code;
};

constexpr ColorWord kLightnessWords[] = {{"BLACK", 1},  {"VERY DARK", 2},  {"DARK", 3},
                                         {"MEDIUM", 4}, {"VERY LIGHT", 5}, {"LIGHT", 6},
                                         {"WHITE", 7},  {"VERYDARK", 2},   {"VERYLIGHT", 5}};
// Follows the word codes and not the order of brightness: VERY LIGHT has code 5 and gives 0.83,
// LIGHT has code 6 and gives 0.67.
constexpr double kLightness[] = {0.0, 0.25, 0.37, 0.5, 0.83, 0.67, 1.0};
// GRAYISH must stand before GRAY, and GREYISH before GREY: the first match wins, and the shorter
// word would leave "ISH" behind.
constexpr ColorWord kSaturationWords[] = {{"GRAYISH", 1}, {"GRAY", 2},    {"MODERATE", 3}, {"STRONG", 4},
                                          {"VIVID", 5},   {"GREYISH", 1}, {"GREY", 2}};
constexpr double kSaturation[] = {0.25, 0.0, 0.5, 0.75, 1.0};
// These share their numbering with kHues, so both index kHueDegrees.
constexpr ColorWord kHueModifiers[] = {{"BLUISH", 1},   {"PURPLISH", 2},  {"REDDISH", 3}, {"ORANGISH", 4},
                                       {"BROWNISH", 5}, {"YELLOWISH", 6}, {"GREENISH", 7}};
constexpr ColorWord kHues[] = {{"BLUE", 1},  {"PURPLE", 2}, {"RED", 3},  {"ORANGE", 4},
                               {"BROWN", 5}, {"YELLOW", 6}, {"GREEN", 7}};
// The circle starts at blue, with red at 120 and green at 240; orange and brown share 160.
constexpr double kHueDegrees[] = {0, 60, 120, 160, 160, 180, 240};
// Blue at 0 and green at 240 are neighbours across the end of the circle. Mixing them needs 360
// added to blue, hence the two named codes.
constexpr int kHueBlue = 1;
constexpr int kHueGreen = 7;

// Takes the first table word that `rest` begins with, together with the blanks after it, and
// returns its code. Without a match it returns 0 and leaves `rest` alone, so the next table can be
// tried at the same place. No blank is needed between words: "DARKRED" gives DARK, then RED.
template <size_t N>
int take_word(std::string_view& rest, const ColorWord (&table)[N]) {
  for (const ColorWord& entry : table) {
    if (starts_with(rest, entry.word)) {
      rest.remove_prefix(entry.word.size());
      size_t blanks = rest.find_first_not_of(' ');
      rest.remove_prefix(blanks == std::string_view::npos ? rest.size() : blanks);
      return entry.code;
    }
  }
  return 0;
}

// Takes the optional words in one fixed order: lightness, saturation, modifier, then one or two
// hues. The modifiers must be tried before the hues, or GREEN would match the start of GREENISH.
// `color_spec` is written only once the words are known to make a colour.
bool parse_color_words(const Field& field, ColorSpec& color_spec) {
  Field words = field;
  std::replace_if(
      words.begin(), words.end(), [](char c) { return c == '-' || c == '_'; }, ' ');
  std::string_view rest(words.data(), words.size());
  size_t start = rest.find_first_not_of(' ');
  if (start == std::string_view::npos) return false;
  rest.remove_prefix(start);
  int lightness = take_word(rest, kLightnessWords);
  int saturation = take_word(rest, kSaturationWords);
  int modifier = take_word(rest, kHueModifiers);
  int hue1 = take_word(rest, kHues);
  int hue2 = modifier == 0 && hue1 != 0 ? take_word(rest, kHues) : 0;
  // Black, white and gray are colours without a hue. A lone DARK or VIVID is not, and the text
  // goes on to the short codes.
  bool is_color = modifier != 0 || hue1 != 0 || lightness == 1 || lightness == 7 || saturation == 2;
  if (!is_color) return false;

  // A missing word means medium lightness and full saturation, which is the plain hue.
  double l = lightness ? kLightness[lightness - 1] : 0.5;
  double s = saturation ? kSaturation[saturation - 1] : 1.0;
  double h = 0;
  if (modifier != 0) {
    double m = kHueDegrees[modifier - 1];
    double base = hue1 ? kHueDegrees[hue1 - 1] : 0;
    // Without the added turn, GREENISH BLUE would mix 0 with 240 the long way round. With it, 360
    // moves a quarter of the way to 240 and gives 330.
    if (modifier == kHueGreen && hue1 == kHueBlue) base += 360;
    if (modifier == kHueBlue && hue1 == kHueGreen) m += 360;
    // A modifier pulls the hue a quarter of the way towards itself: REDDISH ORANGE is 160 - (160 -
    // 120) * 0.25 = 150.
    h = base - (base - m) * 0.25;
    if (h < 0) h += 360;
  } else if (hue1 != 0 && hue2 != 0) {
    double a = kHueDegrees[hue1 - 1];
    double b = kHueDegrees[hue2 - 1];
    if (hue1 == kHueBlue && hue2 == kHueGreen) a += 360;
    if (hue1 == kHueGreen && hue2 == kHueBlue) b += 360;
    // Two hues meet halfway: PURPLE RED is (60 + 120) / 2 = 90, and BLUE GREEN, with blue at 360,
    // is 300.
    h = (a + b) / 2;
  } else if (hue1 != 0) {
    h = kHueDegrees[hue1 - 1];
  }
  color_spec.state = kColorHls;
  color_spec.component[0] = static_cast<double>(static_cast<int64_t>(h) % 360);
  color_spec.component[1] = l;
  color_spec.component[2] = s;
  color_spec.component[3] = 0;
  // The conversion receives nothing but the spec, so the state and the components have to be in
  // place first.
  color_hls_to_rgb(&color_spec);
  return true;
}

// ---------------------------------------------------------------- short codes

struct CodeToken {
  std::string_view token;
  // Must stay within 1 to 15, as parse_short_code packs it into four bits.
  int code;
};
constexpr CodeToken kShortModifiers[] = {{"VPA", 1}, {"VLI", 2}, {"VDA", 3}, {"VDE", 4}, {"PA", 5},
                                         {"BI", 6},  {"LI", 7},  {"MO", 8},  {"ME", 9},  {"ST", 10},
                                         {"DA", 11}, {"DE", 12}, {"VI", 13}};
// Two-letter tokens come before the single letters they begin with; otherwise B would match first
// in "BL" and leave an L that no token takes.
constexpr CodeToken kShortHues[] = {{"BL", 1}, {"WH", 2}, {"YG", 3}, {"GR", 4}, {"PK", 5},
                                    {"OL", 6}, {"BR", 7}, {"LG", 8}, {"R", 9},  {"O", 10},
                                    {"Y", 11}, {"G", 12}, {"B", 13}, {"P", 14}, {"V", 15}};

// Skips blanks ahead of the token, where take_word drops those behind it. When nothing matches,
// `rest` keeps its blanks.
template <size_t N>
int take_token(std::string_view& rest, const CodeToken (&table)[N]) {
  size_t start = rest.find_first_not_of(' ');
  if (start == std::string_view::npos) return 0;
  for (const CodeToken& entry : table) {
    if (starts_with(rest.substr(start), entry.token)) {
      rest.remove_prefix(start + entry.token.size());
      return entry.code;
    }
  }
  return 0;
}

// Packs an optional modifier and up to three hues into a two-byte key, four bits for each code.
// "BLR" has no modifier, BL is 1 and R is 9, so the key is 0x01 0x90, which kShortCodes holds.
// "VIV" is modifier 13 and hue 15, key 0xDF 0x00.
bool parse_short_code(const Field& field, ColorSpec& color_spec) {
  std::string_view rest(field.data(), field.size());
  int modifier = take_token(rest, kShortModifiers);
  int hues[3] = {0, 0, 0};
  for (int& hue : hues) {
    hue = take_token(rest, kShortHues);
    if (hue == 0) break;
  }
  // Text left over means that this is not a short code, even when the tokens before it would make
  // a known key.
  if (rest.find_first_not_of(' ') != std::string_view::npos) return false;
  uint8_t key[2] = {static_cast<uint8_t>(modifier * 16 + hues[0]),
                    static_cast<uint8_t>(hues[1] * 16 + hues[2])};
  const ShortCode* end = kShortCodes + kShortCodeCount;
  // The lower bound is the first row not below the key, which may be a different row or the end,
  // so equality is tested afterwards.
  const ShortCode* found = std::lower_bound(
      kShortCodes, end, key,
      [](const ShortCode& entry, const uint8_t* k) { return std::memcmp(entry.key, k, 2) < 0; });
  if (found == end || std::memcmp(found->key, key, 2) != 0) return false;
  set_rgb_bytes(color_spec, found->rgb);
  return true;
}

// ---------------------------------------------------------------- display colours

bool display_wanted() {
  // A block in slot 31 settles the question by itself. Otherwise the run mode slot decides by its
  // display flag, and both its presence and its block are tested before the flag is read.
  NamedSlotTable* step = host::step_table();
  if (host::slot_block(step, 31) != nullptr) return true;
  host::FoundSlot run_mode = host::find_named_slot(step, "__EXECUTIVE_RUNMODE");
  if (!run_mode.found || run_mode.block == nullptr) return false;
  return (static_cast<const ExecutiveRunMode*>(run_mode.block)->flags & kRunModeDisplay) != 0;
}

// Asks the open display for its own colour when one is wanted; otherwise uses the fixed named
// colour that the table row refers to.
void display_color(const DisplayColor& entry, ColorSpec& color_spec) {
  if (display_wanted()) {
    NamedSlotTable* step = host::step_table();
    // Starts as black, the result if the host fills in nothing.
    uint16_t rgb[3] = {0, 0, 0};
    host_display_open(step, 1);
    host_get_display_color(entry.display_code, rgb);
    host_display_close(step);
    // Display colours have 16 bits per component, so 65535 becomes 1.0.
    set_rgb(color_spec, rgb[0] / 65535.0, rgb[1] / 65535.0, rgb[2] / 65535.0);
    return;
  }
  color_from_palette(entry.named_entry, &color_spec);
}

}  // namespace

// ---------------------------------------------------------------- recognition

// Recognises the upper-cased text (`n` characters of `field`); fills `entry` and returns the form.
int32_t recognise(const Field& field, size_t n, ColorCacheEntry& entry) {
  // The order of the tests is part of the rules: hexadecimal forms first, then display names,
  // single names, colour words and short codes. Several prefixes are final, so a bad digit after
  // "CX" or "#" returns kFormNone at once and no later form is tried. `entry` is written only
  // after a form has matched.
  std::string_view text(field.data(), n);
  ColorSpec& color_spec = entry.color_spec;
  // Two digits become a fraction of 255: "80" is 128 / 255, about 0.502.
  auto pair = [&](size_t at) { return hex_value(field.data() + at, 2) / 255.0; };
  auto cmyk_from = [&](size_t at) {
    color_spec.state = kColorCmyk;
    for (int i = 0; i < 4; ++i) color_spec.component[i] = pair(at + 2 * static_cast<size_t>(i));
    return kFormCmyk;
  };
  auto hue_model = [&](ColorState state, int32_t form) {
    color_spec.state = state;
    // Three digits can exceed a full turn and are wrapped: "1E0" is 480, which becomes 120.
    color_spec.component[0] = hex_value(field.data() + 1, 3) % 360;
    color_spec.component[1] = pair(4);
    color_spec.component[2] = pair(6);
    color_spec.component[3] = 0;
    return form;
  };

  if (n == 8 && all_hex(field.data(), 8)) return cmyk_from(0);
  if (n >= 9 && (starts_with(text, "CMYK") || (text[0] == 'K' && all_hex(field.data() + 1, 8)))) {
    size_t prefix = starts_with(text, "CMYK") ? 4 : 1;
    // The digits may be fewer or more than eight. The components come from the first eight places
    // after the prefix, and hex_value counts a place without a digit as 0.
    if (n <= 16 && all_hex(field.data() + prefix, n - prefix)) return cmyk_from(prefix);
    return kFormNone;
  }
  if (n == 8 && starts_with(text, "CX")) {
    if (!all_hex(field.data() + 2, 6)) return kFormNone;
    set_rgb(color_spec, pair(2), pair(4), pair(6));
    // The text itself is kept as the code. The blanks go in first because the copy covers just
    // eight characters.
    std::memset(entry.code, ' ', sizeof entry.code);
    std::memcpy(entry.code, field.data(), 8);
    return kFormCx;
  }
  if (n == 7 && text[0] == '#') {
    if (!all_hex(field.data() + 1, 6)) return kFormNone;
    set_rgb(color_spec, pair(1), pair(3), pair(5));
    return kFormHash;
  }
  if (n >= 9) {
    // A prefix without eight digits behind it is not an error here: the text may still be a name
    // or colour words.
    size_t prefix = starts_with(text, "RGBA") ? 4 : text[0] == 'A' ? 1 : 0;
    if (prefix != 0 && all_hex(field.data() + prefix, 8)) {
      if (n != prefix + 8) return kFormNone;
      color_spec.state = kColorRgba;
      for (int i = 0; i < 4; ++i) color_spec.component[i] = pair(prefix + 2 * static_cast<size_t>(i));
      return kFormRgba;
    }
  }
  if (n == 8 && text[0] == 'H') {
    if (!all_hex(field.data() + 1, 7)) return kFormNone;
    return hue_model(kColorHls, kFormHls);
  }
  // A blank after GRAY, or the word GRAYISH, leaves the text to the colour words below. "GRAY80"
  // is gray 128 / 255.
  if (n >= 6 && text[4] != ' ' && (starts_with(text, "GRAY") || starts_with(text, "GREY")) &&
      !starts_with(text, "GRAYISH") && !starts_with(text, "GREYISH")) {
    if (!all_hex(field.data() + 4, 2)) return kFormNone;
    color_spec.state = kColorGray;
    color_spec.component[0] = pair(4);
    color_spec.component[1] = color_spec.component[2] = color_spec.component[3] = 0;
    return kFormGray;
  }
  // find_name cuts its key to the width, so the length test keeps a longer text from matching on
  // its first eight characters.
  if (n <= 8) {
    if (const DisplayColor* dm = find_name(kDisplayColors, 15, text, 8)) {
      display_color(*dm, color_spec);
      return kFormDisplay;
    }
  }
  // Two-word colours are colour words: the seven-character match is for single names.
  size_t last = text.find_last_not_of(' ');
  std::string_view word = last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
  // Without this test "MAGENTA RED" would be cut to "MAGENTA" and lose its second hue.
  if (!word.empty() && word.find(' ') == std::string_view::npos) {
    if (const NamedColor* named = find_name(kNamedColors, 43, text.substr(0, 7), 7)) {
      set_rgb_bytes(color_spec, named->rgb);
      return kFormNamed;
    }
  }
  if (parse_color_words(field, color_spec)) return kFormColorWords;
  if (parse_short_code(field, color_spec)) return kFormShortCode;
  // Has the layout of the H form. V texts are not refused early for bad digits as H texts are, so
  // "VIVIDRED" has already been read as colour words.
  if (n == 8 && text[0] == 'V' && all_hex(field.data() + 1, 7)) return hue_model(kColorHsv, kFormHsv);
  return kFormNone;
}

// A user colour of the active set in the host registry.
bool registry_color(const char* text, int64_t length, ColorSpec& color_spec) {
  // Goes through two levels: the ACTIVE value under COLORNAMES names a set, and the key of that
  // set holds the colours by name. A step that fails ends the search with false, after closing the
  // keys opened so far.
  NamedSlotTable* step = host::step_table();
  void* names_key = nullptr;
  if (host_registry_open(step, nullptr, "COLORNAMES", 10, &names_key) != 0) return false;
  bool found = false;
  std::array<char, 32> active{};
  int32_t type = 0;
  int64_t active_length = static_cast<int64_t>(active.size());
  if (host_registry_read(step, names_key, "ACTIVE", 6, &type, active.data(), &active_length, 32, 0) == 0 &&
      type == 3 && active_length > 0) {
    // The length has come back from the host, so it is limited to the buffer before it serves as
    // the length of the key name.
    active_length = std::min<int64_t>(active_length, static_cast<int64_t>(active.size()));
    void* set_key = nullptr;
    if (host_registry_open(step, names_key, active.data(), static_cast<int32_t>(active_length), &set_key) ==
        0) {
      std::array<char, 32> value{};
      int64_t value_length = static_cast<int64_t>(value.size());
      if (host_registry_read(step, set_key, text, static_cast<int32_t>(length), &type, value.data(),
                             &value_length, 32, 0) == 0 &&
          type == 1 && value_length == 3) {
        // In this state the three bytes lie at the start of component[0], which is then not a
        // usable number. The components are cleared first so that the bytes around them are zero.
        color_spec.state = kColorRgbBytes;
        color_spec.component[0] = color_spec.component[1] = color_spec.component[2] =
            color_spec.component[3] = 0;
        std::memcpy(&color_spec.component[0], value.data(), 3);
        found = true;
      }
      host_registry_close(step, set_key);
    }
  }
  host_registry_close(step, names_key);
  return found;
}

}  // namespace color_detail
