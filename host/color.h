// Colour texts to colour components, with a cache of every text seen that lives in a
// named slot of the host's top table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "abi.h"

// Colour models: the state of a ColorSpec.
enum ColorState : int32_t {
  kColorRgb = 0,
  kColorCmy = 1,
  kColorCmyk = 2,
  kColorHls = 3,  // blue at hue 0, red at 120, green at 240
  kColorHsv = 4,
  kColorHsv2 = 5,
  kColorGray = 6,
  kColorRgbBytes = 7,  // red, green, blue bytes in the first bytes of the first component
  kColorRgba = 8,
};

struct ColorSpec {
  int32_t state;
  double black_fraction;  // used when CMYK is wanted
  double component[4];
};
static_assert(sizeof(ColorSpec) == 48);

// What kind of text a colour was recognised as; 0 is not a colour.
enum ColorForm : int32_t {
  kFormNone = 0,
  kFormCx = 1,
  kFormHls = 2,
  kFormGray = 3,
  kFormCmyk = 4,
  kFormHsv = 5,
  kFormColorWords = 6,
  kFormDisplay = 7,
  kFormNamed = 8,
  kFormShortCode = 9,
  kFormHash = 10,
  kFormRegistry = 11,
  kFormRgba = 12,
};

struct ColorCacheEntry {
  int32_t text_length;
  int32_t text_length_copy;
  char* text;  // copy of the text as passed
  ColorSpec color_spec;
  int32_t form;
  ColorCacheEntry* next;
  uint8_t warned;
  char code[16];  // "CX" code of forms 1 and 11, else blanks
  uint8_t reserved[47];
};
static_assert(sizeof(ColorCacheEntry) == 144);
static_assert(offsetof(ColorCacheEntry, color_spec) == 16);
static_assert(offsetof(ColorCacheEntry, form) == 64);
static_assert(offsetof(ColorCacheEntry, next) == 72);
static_assert(offsetof(ColorCacheEntry, warned) == 80);
static_assert(offsetof(ColorCacheEntry, code) == 81);

inline constexpr int kColorFieldWidth = 80;

// Parses `text` into `color_spec` (its incoming state is the model wanted); returns the form.
int32_t color_parse_spec(const char* text, int64_t length, ColorSpec* color_spec, int32_t zero);
void color_to_cmy(ColorSpec* color_spec);
void color_hls_to_rgb(ColorSpec* color_spec);
void color_from_palette(int32_t entry, ColorSpec* color_spec);
ColorCacheEntry* color_get_cache();
// Whether the cache root holds this text, as color_parse_spec leaves it after reading one:
// false after a parse only when no entry could be made for the text (no cache, or no memory,
// which the host has been told), so that a text it could not read is not taken for one that
// is no colour.
bool color_cache_holds(const char* text, int64_t length);
void color_cache_cleanup(NamedSlotTable* table, int32_t slot_index);
void color_name_to_cx_code(char* name, int64_t length, char* out_code16);
void color_cache_lookup_reset(const char* code16, char* out16);

// Bytes of a color_spec in state 7.
inline const uint8_t* color_rgb_bytes(const ColorSpec& color_spec) {
  return reinterpret_cast<const uint8_t*>(&color_spec.component[0]);
}

namespace color_tables {

struct NamedColor {
  char name[8];  // up to 7 characters, blank-padded, then NUL
  uint8_t rgb[3];
};
static_assert(sizeof(NamedColor) == 11);

struct DisplayColor {
  char name[8];
  int32_t zero;
  int32_t display_code;
  int32_t named_entry;  // entry of the named-colour table used when no display is asked
};
static_assert(sizeof(DisplayColor) == 20);

struct ShortCode {
  uint8_t key[2];
  uint8_t rgb[3];
};
static_assert(sizeof(ShortCode) == 5);

extern const NamedColor kNamedColors[43];
extern const DisplayColor kDisplayColors[15];
extern const ShortCode kShortCodes[];
extern const size_t kShortCodeCount;

}  // namespace color_tables
