/*
 * Converts colours between the forms a user or data set may give and the eight-character CX text,
 * and mixes two such texts. Conversions pass through tpl_color_to_cx, which asks the host's colour
 * parser; its callers add the grey fallback and the message. Which messages were already given is
 * kept in the ReportedColors object that g_reported_colors points to, shared by statements and
 * data sets but keyed by place. CX texts are written as exactly eight characters with no
 * terminating null.
 */
#include "template/text/color_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "host/color.h"
#include "host/messages.h"
#include "host/objects.h"
#include "host/services.h"
#include "template/template_status.h"
#include "template/text/template_names.h"
#include "template/text/template_numbers.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Component `index` (0 red, 1 green, 2 blue) of an 8-character colour text, or -1.
int cx_component(const char* cx, int index) {
  if (std::string_view(cx, kCxTextLength).find("CX") == std::string_view::npos) return -1;
  // For CX0A00FF, index 2 reads characters 6 and 7, "FF", giving 15 * 16 + 15 = 255.
  const int high = hex_value(cx[2 + 2 * index]);
  const int low = hex_value(cx[3 + 2 * index]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

}  // namespace

host::Status tpl_color_cache_ready() {
  return color_get_cache() != nullptr ? host::Status() : host::Status(host::kStatusNoObject);
}

bool tpl_is_eight_digit_color_code(std::string_view text) {
  return text.size() == kDigitColorCodeLength &&
         std::all_of(text.begin(), text.end(), [](char c) { return hex_value(c) >= 0; });
}

std::string tpl_color_code_of_number(double value) {
  constexpr double kLargestCode = 99999999;
  // Written as a negated range so that NaN, which fails both comparisons, is refused too. The test
  // must come before the cast below, and the upper limit keeps the result within eight digits.
  if (!(value >= 0 && value <= kLargestCode) || value != std::floor(value)) return {};
  char digits[kDigitColorCodeLength + 1];
  std::snprintf(digits, sizeof digits, "%08lld", static_cast<long long>(value));
  return std::string(digits, kDigitColorCodeLength);
}

std::string tpl_color_text_of_number(double value) {
  std::string code = tpl_color_code_of_number(value);
  return code.empty() ? tpl_format_as_held(value) : code;
}

bool tpl_is_style_color_reference(std::string_view text) {
  const size_t colon = text.find(':');
  return colon != std::string_view::npos && tpl_is_plain_name(text.substr(0, colon)) &&
         tpl_is_plain_name(text.substr(colon + 1));
}

void tpl_cx_from_rgb(uint8_t red, uint8_t green, uint8_t blue, char* out) {
  out[0] = 'C';
  out[1] = 'X';
  const uint8_t components[3] = {red, green, blue};
  for (int i = 0; i < 3; ++i) {
    // The high four bits give the first digit and the low four the second: 10 becomes 0 and 10,
    // written "0A".
    out[2 + 2 * i] = kHexDigits[components[i] >> 4];
    out[3 + 2 * i] = kHexDigits[components[i] & 15];
  }
}

bool tpl_color_to_cx(std::string_view text, char* out) {
  ColorSpec color_spec{};
  color_spec.state = kColorRgbBytes;
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // A result of 0 means the text was not recognised; returning here leaves `out` as it was.
  if (color_parse_spec(text.data(), static_cast<int64_t>(text.size()), &color_spec, 0) == 0) return false;
  const uint8_t* rgb = color_rgb_bytes(color_spec);
  tpl_cx_from_rgb(rgb[0], rgb[1], rgb[2], out);
  return true;
}

int color_text_to_cx(const char* text, int64_t length, char* out) {
  // A negative length is taken as an empty text instead of turning into a huge unsigned size.
  const std::string_view given(text, length > 0 ? static_cast<size_t>(length) : 0);
  if (!tpl_color_to_cx(given, out)) {
    tpl_report_unknown_color(given);
    std::memcpy(out, kUnknownColorCx, kCxTextLength);
  }
  return 0;
}

namespace {
ReportedColors* g_reported_colors = nullptr;  // of the run in progress
}  // namespace

// Holders nest: each remembers the one before it and puts it back when destroyed, so they must be
// destroyed in the reverse order of their creation.
ReportedColors::ReportedColors() : outer_(g_reported_colors) { g_reported_colors = this; }
ReportedColors::~ReportedColors() { g_reported_colors = outer_; }

bool ReportedColors::first_time(std::string_view place, std::string_view color) {
  while (!color.empty() && color.back() == ' ') color.remove_suffix(1);
  std::string key(place);
  // The null character keeps place and colour apart: "AB" with "C" and "A" with "BC" would
  // otherwise make the same key.
  key += '\0';
  key += color;
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // non-ASCII bytes can be.
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (std::find(seen_.begin(), seen_.end(), key) != seen_.end()) return false;
  seen_.push_back(std::move(key));
  return true;
}

void tpl_report_unknown_color(std::string_view given) {
  if (g_reported_colors != nullptr && !g_reported_colors->first_time({}, given)) return;
  (void)host::message<msg::chart::color_not_recognized>(given);
}

host::Status tpl_data_color_to_cx(std::string_view text, const DataColorPlace& place, char* out,
                                  bool& known) {
  VU_TRY(tpl_color_cache_ready());
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  known = tpl_color_to_cx(text, out);
  if (known) return {};
  // A failed conversion has two causes. When the cache holds no entry for the text, the colour
  // could not be looked up, and the call fails before any message or fallback is written.
  if (!color_cache_holds(text.data(), static_cast<int64_t>(text.size())))
    return host::Status(kStatusOutOfMemory);
  // Keyed by data set, so a colour already reported for a statement is still reported once here
  // with its column and row.
  if (g_reported_colors == nullptr || g_reported_colors->first_time(place.data_set, text))
    (void)host::message<msg::chart::data_color_not_recognized>(text, place.column, place.data_set, place.row);
  std::memcpy(out, kUnknownColorCx, kCxTextLength);
  return {};
}

HostAtom color_interpolate_cx(const char* first, const char* second, int32_t count, int32_t step) {
  if (count == 1 || (count == 2 && step == 1)) return host_make_string(first, kCxTextLength);
  if (count == 2) return host_make_string(second, kCxTextLength);
  // Keeps the divisor positive when count is zero or negative.
  const int32_t steps = count < 2 ? 1 : count - 1;
  const int32_t k = step < 1 ? 0 : step - 1;
  uint8_t mixed[3];
  for (int i = 0; i < 3; ++i) {
    const int a = cx_component(first, i);
    const int b = cx_component(second, i);
    if (a < 0 || b < 0) return nullptr;
    // From 0 to 255 with count 3, step 2 gives k = 1 and 127.5, rounded down to 127; step 1 gives
    // the first colour and step 3 the second.
    const double value = std::floor(a + k * (static_cast<double>(b - a) / steps));
    // A step beyond count overshoots: step 4 in that example gives 382, held to 255. Without the
    // limits the cast to a byte would be undefined.
    mixed[i] = static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
  }
  char cx[kCxTextLength];
  tpl_cx_from_rgb(mixed[0], mixed[1], mixed[2], cx);
  return host_make_string(cx, kCxTextLength);
}
