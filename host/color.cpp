/*
 * Turns colour texts into components of a wanted colour model and remembers each text in a cache.
 * The cache is a linked list in a named slot: its root holds a copy of the entry used last, and
 * the entries behind it own the stored texts. color_parse_spec looks a text up there, recognises
 * it if it is new, and converts the caller's copy by way of RGB, with to_rgb first and from_rgb
 * second. The functions for CX codes and for mapping a code back to its text work on the same
 * list, so the "warned" marks and codes set by one are seen by the others.
 */
#include "color.h"
#include "messages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

#include "color_internal.h"
#include "genv.h"
#include "named_slots.h"
#include "pool.h"
#include "services.h"

namespace {

using namespace color_tables;

constexpr std::string_view kCacheSlot = "__CCH_GRAPH";
// Relative tolerance: a saturation or a spread this small against its reference is rounding noise
// and is treated as grey.
constexpr double kTiny = 1.11e-13;

using color_detail::Field;
using color_detail::recognise;
using color_detail::registry_color;
using color_detail::set_rgb;
using color_detail::set_rgb_bytes;

// An active locale takes over the upcasing of the whole text; otherwise each byte goes through the
// context's map. The cast to uint8_t keeps bytes above 127 from becoming negative indexes.
void upcase_in_place(char* text, size_t length) {
  HostContext* context = host::g_context;
  if (context->locale != nullptr && context->locale->active != 0) {
    host_upcase(text, static_cast<int64_t>(length));
    return;
  }
  for (size_t i = 0; i < length; ++i)
    text[i] = static_cast<char>(context->upcase_map[static_cast<uint8_t>(text[i])]);
}

// Equal when the two texts agree once both are padded with blanks.
bool equal_padded(std::string_view a, std::string_view b) {
  size_t n = std::max(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char ca = i < a.size() ? a[i] : ' ';
    char cb = i < b.size() ? b[i] : ' ';
    if (ca != cb) return false;
  }
  return true;
}

// NUL counts as blank too, so a code area that is still zero-filled is treated like one that
// new_entry filled with blanks.
bool is_blank_code(const char* code) {
  return std::all_of(code, code + 16, [](char c) { return c == ' ' || c == '\0'; });
}

// ---------------------------------------------------------------- conversion

void to_rgb(ColorSpec& color_spec) {
  double* c = color_spec.component;
  switch (color_spec.state) {
    case kColorCmy: set_rgb(color_spec, 1 - c[0], 1 - c[1], 1 - c[2]); break;
    case kColorCmyk: {
      double k = c[3];
      double rgb[3];
      // Black first scales the ink down and is then added to it: ink 0.2 with black 0.5 gives 0.2
      // * 0.5 + 0.5 = 0.6, so the channel becomes 0.4. The cap at 1 keeps the channel from going
      // negative.
      for (int i = 0; i < 3; ++i) rgb[i] = 1 - std::min(1.0, c[i] * (1 - k) + k);
      set_rgb(color_spec, rgb[0], rgb[1], rgb[2]);
      break;
    }
    case kColorHls: color_hls_to_rgb(&color_spec); break;
    case kColorHsv:
    case kColorHsv2: {
      double h = c[0], s = c[1], v = c[2];
      if (s <= kTiny * v) {
        set_rgb(color_spec, v, v, v);
        break;
      }
      int i = static_cast<int>(std::floor(h / 60));
      double f = h / 60 - i;
      double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
      // Each row picks red, green and blue from {v, t, p, q} for one 60-degree sector. Hue 90 with
      // s = v = 1 has i = 1 and f = 0.5, and row {3, 0, 2} gives q, v, p = 0.5, 1, 0.
      static constexpr int kSectors[6][3] = {{0, 1, 2}, {3, 0, 2}, {2, 0, 1},
                                             {2, 3, 0}, {1, 2, 0}, {0, 2, 3}};
      // A hue below 0 or from 360 upwards has no row in the table and gives a middle grey.
      if (i < 0 || i > 5) {
        set_rgb(color_spec, 0.5, 0.5, 0.5);
        break;
      }
      const double values[4] = {v, t, p, q};
      set_rgb(color_spec, values[kSectors[i][0]], values[kSectors[i][1]], values[kSectors[i][2]]);
      break;
    }
    case kColorGray: set_rgb(color_spec, c[0], c[0], c[0]); break;
    case kColorRgbBytes: set_rgb_bytes(color_spec, color_rgb_bytes(color_spec)); break;
    case kColorRgba: set_rgb(color_spec, c[0], c[1], c[2]); break;
    default: break;
  }
}

// Expects RGB in the components, which is why to_rgb runs before it. The upper-cased text serves
// only for the message about a colour drawn in grey.
void from_rgb(ColorSpec& color_spec, int32_t wanted, const char* upper_text, size_t upper_length) {
  double r = color_spec.component[0], g = color_spec.component[1], b = color_spec.component[2];
  double max = std::max({r, g, b}), min = std::min({r, g, b});
  double d = max - min;
  switch (wanted) {
    case kColorRgbBytes: {
      // The bytes are built aside because they go into the storage of the first component, which
      // is still being read here. Clamping comes before rounding: 0.5 becomes 127.5 + 0.5 = 128,
      // and 1.7 becomes 255.
      uint8_t bytes[3];
      for (int i = 0; i < 3; ++i)
        bytes[i] = static_cast<uint8_t>(std::clamp(color_spec.component[i], 0.0, 1.0) * 255 + 0.5);
      color_spec.component[0] = color_spec.component[1] = color_spec.component[2] = color_spec.component[3] =
          0;
      std::memcpy(&color_spec.component[0], bytes, 3);
      break;
    }
    case kColorCmy: color_to_cmy(&color_spec); break;
    case kColorCmyk: {
      color_to_cmy(&color_spec);
      // The ink shared by all three channels, scaled by black_fraction, moves to black. With inks
      // 0.6, 0.4, 0.8 and a fraction of 0.5, k is 0.2 and 0.4, 0.2, 0.6 remain.
      double k = std::min({color_spec.component[0], color_spec.component[1], color_spec.component[2]}) *
                 color_spec.black_fraction;
      for (int i = 0; i < 3; ++i) color_spec.component[i] -= k;
      color_spec.component[3] = k;
      break;
    }
    case kColorHls: {
      double l = (max + min) / 2;
      double s = 0, h = 0;
      double largest = std::max(std::fabs(max), std::fabs(min));
      // Also guards the divisions by d: a grey keeps hue and saturation 0.
      if (d > kTiny * largest) {
        s = l <= 0.5 ? d / (max + min) : d / (2 - max - min);
        if (r == max)
          h = 60 * ((max - b) / d - (max - g) / d);
        else if (g == max)
          h = 60 * (2 + (max - r) / d - (max - b) / d);
        else
          h = 60 * (4 + (max - g) / d - (max - r) / d);
        if (h < 0) h += 360;
        // The formulas above put red at 0, green at 120 and blue at 240; adding 120 gives this
        // model's 120, 240 and 0. The hue is cut to whole degrees on the way.
        h = static_cast<double>((static_cast<int64_t>(h) + 120) % 360);
      }
      color_spec.component[0] = h;
      color_spec.component[1] = l;
      color_spec.component[2] = s;
      color_spec.component[3] = 0;
      break;
    }
    case kColorHsv:
    case kColorHsv2: {
      double h = 0;
      if (d > 0) {
        if (r == max)
          h = 60 * std::fmod((g - b) / d, 6.0);
        else if (g == max)
          h = 60 * ((b - r) / d + 2);
        else
          h = 60 * ((r - g) / d + 4);
        // With red the largest and blue above green the quotient is negative: 1, 0, 0.5 gives -30,
        // which becomes 330.
        if (h < 0) h += 360;
      }
      color_spec.component[0] = std::fmod(h, 360.0);
      color_spec.component[1] = max > 0 ? d / max : 0;
      color_spec.component[2] = max;
      color_spec.component[3] = 0;
      break;
    }
    case kColorGray: {
      // The weights add up to 1, so white reaches 1.0005 with the small addend and needs the cap.
      // Pure red gives 0.3005.
      double level = std::min(1.0, 0.3 * r + 0.59 * g + 0.11 * b + 0.0005);
      if (!(r == g && g == b))
        host::message<msg::host::colour_drawn_gray>(
            std::string_view(upper_text, static_cast<size_t>(upper_length)),
            static_cast<int64_t>(level * 255));
      color_spec.component[0] = level;
      color_spec.component[1] = color_spec.component[2] = color_spec.component[3] = 0;
      break;
    }
    case kColorRgba: color_spec.component[3] = 1.0; break;
    default: break;
  }
  // Needed even after color_to_cmy, which leaves the state at CMY when CMYK was asked for.
  color_spec.state = wanted;
}

// Adds an entry for the text, or returns null after reporting the lack of memory, with the list
// untouched. The caller still has to fill in the form and the colour.
ColorCacheEntry* new_entry(ColorCacheEntry* root, MemPool* pool, const char* text, int64_t length) {
  auto* entry = static_cast<ColorCacheEntry*>(
      util_pool_alloc_flags(pool, sizeof(ColorCacheEntry), pool_flags::kSlotBlock));
  if (entry == nullptr) {
    host_report_no_memory(0);
    return nullptr;
  }
  std::memset(entry, 0, sizeof *entry);
  // At least one byte is requested, so an empty text also gets a block of its own.
  auto* copy =
      static_cast<char*>(util_pool_alloc_flags(pool, std::max<int64_t>(length, 1), pool_flags::kSlotBlock));
  if (copy == nullptr) {
    util_free_block(pool, entry);
    host_report_no_memory(0);
    return nullptr;
  }
  std::memcpy(copy, text, static_cast<size_t>(length));
  entry->text = copy;
  entry->text_length = entry->text_length_copy = static_cast<int32_t>(length);
  std::memset(entry->code, ' ', sizeof entry->code);
  // New entries go right behind the root. The root must stay in place, since the slot points to
  // it.
  entry->next = root->next;
  root->next = entry;
  return entry;
}

// An entry matches by its exact text, where case and length count, or by its code, compared with
// the upper-cased text. A colour first met under a long registry name is thus also found by its CX
// code.
bool answers(const ColorCacheEntry& entry, const char* text, int64_t length, std::string_view upper) {
  if (entry.text_length == length &&
      (length == 0 || (entry.text && std::memcmp(entry.text, text, static_cast<size_t>(length)) == 0)))
    return true;
  // A blank code text stands for no code: it must not answer an empty text.
  return !is_blank_code(entry.code) && equal_padded(std::string_view(entry.code, 16), upper);
}

// The table is kept beside the root because its pool supplies the entries, and color_cache_cleanup
// frees them to the pool of the slot's owner.
struct CacheHome {
  ColorCacheEntry* root = nullptr;
  NamedSlotTable* table = nullptr;
};

CacheHome cache_home() {
  ColorCacheEntry* root = color_get_cache();
  if (root == nullptr) return {};
  // The cache is read from the table that owns it, wherever the search found it.
  host::FoundSlot found = host::find_named_slot(host::outer_table(), kCacheSlot);
  return {root, found.found ? found.owner : host::top_table()};
}

}  // namespace

ColorCacheEntry* color_get_cache() {
  NamedSlotTable* outer = host::outer_table();
  if (outer == nullptr) return nullptr;
  // The cache goes into the parent of the outer table if there is one, and color_cache_cleanup is
  // registered with the slot.
  NamedSlotTable* top = outer->parent ? outer->parent : outer;
  return static_cast<ColorCacheEntry*>(
      host::get_or_create_named_slot(outer, top, kCacheSlot, color_cache_cleanup, sizeof(ColorCacheEntry)));
}

bool color_cache_holds(const char* text, int64_t length) {
  const ColorCacheEntry* root = color_get_cache();
  return root != nullptr && root->text_length == length &&
         (length == 0 ||
          (root->text != nullptr && std::memcmp(root->text, text, static_cast<size_t>(length)) == 0));
}

// Looks the text up or adds it, converts a copy to the model named by the incoming state, and
// leaves the entry's contents in the root. It returns kFormNone both for a text that is no colour
// and when no entry could be made. color_spec may be null; when no entry could be made it is left
// unchanged.
int32_t color_parse_spec(const char* text, int64_t length, ColorSpec* color_spec, int32_t) {
  if (text == nullptr || length < 0) length = 0;
  // Texts longer than the field are recognised by their first 80 characters.
  size_t n = std::min<size_t>(static_cast<size_t>(length), kColorFieldWidth);
  Field field;
  field.fill(' ');
  if (n) std::memcpy(field.data(), text, n);
  upcase_in_place(field.data(), n);
  std::string_view upper(field.data(), n);

  CacheHome home = cache_home();
  if (home.root == nullptr) return kFormNone;
  ColorCacheEntry* root = home.root;

  ColorCacheEntry* entry = nullptr;
  bool parse = false;
  if (answers(*root, text, length, upper)) {
    entry = root;
    // A root without a form is recognised afresh, since with length 0 it can match an empty text
    // without having been parsed.
    parse = root->form == kFormNone;
  } else {
    for (ColorCacheEntry* e = root->next; e != nullptr; e = e->next) {
      if (answers(*e, text, length, upper)) {
        entry = e;
        break;
      }
    }
  }
  if (entry == nullptr) {
    entry = new_entry(root, home.table->pool, text ? text : "", length);
    if (entry == nullptr) return kFormNone;
    // The registry is asked before the general recognition, so a name defined there wins over a
    // built-in meaning of the same text.
    if (length > 0 && registry_color(text, length, entry->color_spec)) {
      entry->form = kFormRegistry;
    } else if (length == 7 && std::memcmp(text, "_STYLE_", 7) == 0) {
      entry->color_spec.state = kColorRgbBytes;
      entry->form = kFormRegistry;
    }
    if (entry->form == kFormRegistry) {
      // A registry text of up to 8 characters serves as its own code, with the blanks from
      // new_entry behind it. A longer one gets "CX" and two hex digits per byte, written at
      // offsets 2, 4 and 6.
      if (length < 9) {
        std::memcpy(entry->code, text, static_cast<size_t>(length));
      } else {
        entry->code[0] = 'C';
        entry->code[1] = 'X';
        for (int i = 0; i < 3; ++i)
          host_bytes_to_hex(color_rgb_bytes(entry->color_spec) + i, 1, 2, 1, entry->code + 2 + 2 * i);
      }
    } else {
      parse = true;
    }
  }
  if (parse) {
    entry->color_spec = ColorSpec{};
    entry->form = recognise(field, n, *entry);
    // An unrecognised text keeps its entry with form kFormNone and a grey of 105 in each channel,
    // so the caller still receives a usable colour.
    if (entry->form == kFormNone) set_rgb(entry->color_spec, 105 / 255.0, 105 / 255.0, 105 / 255.0);
  }

  if (color_spec != nullptr) {
    // The wanted model and the black fraction are the caller's input and must be saved before the
    // cached colour overwrites them. Conversion then works on the caller's copy, so the entry
    // keeps its original model.
    int32_t wanted = color_spec->state;
    double black_fraction = color_spec->black_fraction;
    *color_spec = entry->color_spec;
    color_spec->black_fraction = black_fraction;
    if (wanted != color_spec->state) {
      to_rgb(*color_spec);
      from_rgb(*color_spec, wanted, field.data(), n);
    }
  }
  // The root takes over everything except the link, or the list would lose the entries in front of
  // this one. Both now share one text pointer, which belongs to the entry behind the root.
  if (entry != root) {
    ColorCacheEntry* next = root->next;
    *root = *entry;
    root->next = next;
  }
  return entry->form;
}

void color_to_cmy(ColorSpec* color_spec) {
  // In the byte state the source lies inside component[0], so all three values are read before any
  // component is written.
  double rgb[3];
  if (color_spec->state == kColorRgbBytes) {
    const uint8_t* bytes = color_rgb_bytes(*color_spec);
    for (int i = 0; i < 3; ++i) rgb[i] = bytes[i] / 255.0;
  } else {
    for (int i = 0; i < 3; ++i) rgb[i] = color_spec->component[i];
  }
  for (int i = 0; i < 3; ++i) color_spec->component[i] = 1 - rgb[i];
  color_spec->component[3] = 0;
  color_spec->state = kColorCmy;
}

void color_hls_to_rgb(ColorSpec* color_spec) {
  double h = color_spec->component[0], l = color_spec->component[1], s = color_spec->component[2];
  if (std::fabs(s) <= kTiny * std::fabs(s)) {
    set_rgb(*color_spec, l, l, l);
    return;
  }
  double m2 = l <= 0.5 ? l * (1 + s) : l + s * (1 - l);
  double m1 = 2 * l - m2;
  // Undoes the 120-degree shift of this model: hue 120 gives f = 0, and with l = 0.5 and s = 1 the
  // channels become 1, 0, 0, which is red.
  double f = static_cast<double>((static_cast<int64_t>(h) + 240) % 360);
  // Piecewise ramp between m1 and m2. For a hue from 0 up, f lies in 0 to 359 and the arguments in
  // -120 to 479, so a single correction by 360 is enough.
  auto value = [&](double x) {
    if (x < 0) x += 360;
    if (x >= 360) x -= 360;
    if (x < 60) return m1 + (m2 - m1) * x / 60;
    if (x < 180) return m2;
    if (x < 240) return m1 + (m2 - m1) * (240 - x) / 60;
    return m1;
  };
  set_rgb(*color_spec, value(f + 120), value(f), value(f - 120));
}

void color_from_palette(int32_t entry, ColorSpec* color_spec) {
  // A number outside the table of 43 colours falls back to its first entry.
  if (entry < 0 || entry >= 43) entry = 0;
  set_rgb_bytes(*color_spec, kNamedColors[entry].rgb);
}

void color_cache_cleanup(NamedSlotTable* table, int32_t) {
  if (table == nullptr) table = host::outer_table();
  host::FoundSlot found = host::find_named_slot(table, kCacheSlot);
  if (!found.found || found.block == nullptr) return;
  MemPool* pool = found.owner->pool;
  auto* root = static_cast<ColorCacheEntry*>(found.block);
  ColorCacheEntry* entry = root->next;
  // Only the block of the root is freed, not its text: that pointer was copied from an entry
  // further down, and the loop frees it there. The link to the next entry had to be read before
  // this call.
  util_pool_free(pool, root, 0, pool_flags::kFreeAny);
  while (entry != nullptr) {
    ColorCacheEntry* next = entry->next;
    if (entry->text) util_pool_free(pool, entry->text, 0, pool_flags::kFreeAny);
    util_pool_free(pool, entry, 0, pool_flags::kFreeAny);
    entry = next;
  }
  // Clears the slot so that it no longer points to freed memory.
  host_store_slot(found.owner, found.index, nullptr);
}

// Writes a 16-character, blank-padded code: "CX" and six hex digits, or "GRAY" for a text that is
// no colour. The warning is given once per text until color_cache_lookup_reset clears the marks,
// and giving it upper-cases the caller's name in place.
void color_name_to_cx_code(char* name, int64_t length, char* out_code16) {
  GraphSubLibrary* sublib = genv_find_gsublib(nullptr);
  bool gray_device = sublib != nullptr && sublib->device_color_code == 'G';
  ColorSpec color_spec{};
  color_spec.state = gray_device ? kColorGray : kColorRgbBytes;
  std::memset(out_code16, ' ', 16);
  if (color_parse_spec(name, length, &color_spec, 0) == kFormNone) {
    std::memcpy(out_code16, "GRAY", 4);
    ColorCacheEntry* root = color_get_cache();
    // The root now holds a copy of the entry: mark the entry itself as warned.
    for (ColorCacheEntry* e = root ? root->next : nullptr; e != nullptr; e = e->next) {
      // The stored text has the case in which it was passed, so the comparison must come before
      // the name is upper-cased. If no entry could be made, nothing matches and no message is
      // given.
      if (e->text_length == length && e->text &&
          std::memcmp(e->text, name, static_cast<size_t>(length)) == 0) {
        if (!e->warned) {
          upcase_in_place(name, static_cast<size_t>(length));
          host::message<msg::host::not_a_colour>(
              std::string_view(static_cast<const char*>(name), static_cast<size_t>(length)),
              std::string_view(static_cast<const char*>(out_code16), 4));
          e->warned = 1;
        }
        break;
      }
    }
    return;
  }
  uint8_t bytes[3];
  if (gray_device) {
    // The level is cut, not rounded: 0.5 * 255 = 127.5 gives 127 in all three bytes.
    uint8_t level = static_cast<uint8_t>(color_spec.component[0] * 255);
    bytes[0] = bytes[1] = bytes[2] = level;
  } else {
    std::memcpy(bytes, color_rgb_bytes(color_spec), 3);
  }
  out_code16[0] = 'C';
  out_code16[1] = 'X';
  for (int i = 0; i < 3; ++i) host_bytes_to_hex(bytes + i, 1, 2, 1, out_code16 + 2 + 2 * i);
}

// Replaces a code by the text it was made from, or hands the code back when none matches. The
// special code "$RESET$$" instead clears all warning marks and leaves out16 untouched.
void color_cache_lookup_reset(const char* code16, char* out16) {
  ColorCacheEntry* root = color_get_cache();
  if (std::memcmp(code16, "$RESET$$", 8) == 0) {
    for (ColorCacheEntry* e = root; e != nullptr; e = e->next) e->warned = 0;
    return;
  }
  std::memcpy(out16, code16, 16);
  if (root == nullptr) return;
  // The search starts behind the root, whose contents are copied from an entry there. The newest
  // entry comes first, so it wins when two texts share a code.
  for (ColorCacheEntry* e = root->next; e != nullptr; e = e->next) {
    if (std::memcmp(e->code, code16, 16) == 0) {
      std::memset(out16, ' ', 16);
      // Texts over 16 characters are cut to fit; shorter ones keep the blanks set above.
      std::memcpy(out16, e->text, static_cast<size_t>(std::clamp(e->text_length, 0, 16)));
      return;
    }
  }
}
