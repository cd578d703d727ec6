#include "text_util.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "services.h"

namespace {

constexpr char kBlank = ' ';

bool byte_in_set(char c, const char* set, int64_t set_length) {
  return std::memchr(set, static_cast<unsigned char>(c), static_cast<size_t>(set_length)) != nullptr;
}

}  // namespace

int64_t util_find_hash(const char* text, int64_t length) { return util_find_byte(text, length, '#'); }

void util_upcase(char* buffer, int64_t length) {
  if (buffer == nullptr || length <= 0) return;
  const HostContext* context = host::g_context;
  if (context->locale != nullptr && context->locale->active != 0) {
    host_upcase(buffer, length);
    return;
  }
  for (int64_t i = 0; i < length; ++i)
    buffer[i] = static_cast<char>(context->upcase_map[static_cast<uint8_t>(buffer[i])]);
}

int32_t util_all_bytes_equal(uint8_t value, const void* data, int64_t n) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (int64_t i = 0; i < n; ++i) {
    if (bytes[i] != value) return 0;
  }
  return 1;
}

void util_copy_padded(const char* source, int64_t source_length, char* destination, int64_t width) {
  if (width <= 0) return;
  int64_t copied = source == nullptr ? 0 : std::clamp<int64_t>(source_length, 0, width);
  if (copied > 0) std::memmove(destination, source, static_cast<size_t>(copied));
  std::memset(destination + copied, kBlank, static_cast<size_t>(width - copied));
}

int32_t util_int_to_text(int32_t value, char* destination) {
  char digits[kIntTextMax];
  int count = 0;
  int64_t rest = value;  // wide, so that the smallest value negates
  bool negative = rest < 0;
  if (negative) rest = -rest;
  do {
    digits[count++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  int32_t written = 0;
  if (negative) destination[written++] = '-';
  while (count > 0) destination[written++] = digits[--count];
  return written;
}

int64_t util_join_values(char* destination, int64_t width, int32_t separator,
                         std::span<const TextPiece> pieces) {
  bool terminate = width < 0;
  int64_t room = terminate ? -width - 1 : width;
  int64_t written = 0;
  for (size_t i = 0; i < pieces.size() && room > 0; ++i) {
    if (i > 0 && separator >= 0) {
      destination[written++] = static_cast<char>(separator);
      --room;
    }
    int64_t length = pieces[i].text == nullptr ? 0 : std::clamp<int64_t>(pieces[i].length, 0, room);
    if (length > 0) std::memcpy(destination + written, pieces[i].text, static_cast<size_t>(length));
    written += length;
    room -= length;
  }
  if (terminate) {
    destination[written] = '\0';
  } else if (room > 0) {
    std::memset(destination + written, kBlank, static_cast<size_t>(room));
  }
  return written;
}

int64_t util_find_char_of_set(const char* text, int64_t length, const char* set, int64_t set_length) {
  if (text == nullptr || set == nullptr || set_length <= 0) return -1;
  for (int64_t i = 0; i < length; ++i) {
    if (byte_in_set(text[i], set, set_length)) return i;
  }
  return -1;
}

void util_align_in_field(char* field, int64_t width, char code, int64_t* out_content_length,
                         int64_t* out_start) {
  int64_t start = 0;
  while (start < width && field[start] == kBlank) ++start;
  if (start >= width) {
    *out_content_length = 0;
    *out_start = 0;
    return;
  }
  int64_t end = width;
  while (field[end - 1] == kBlank) --end;
  int64_t content = end - start;
  int64_t target = start;
  switch (code) {
    case 'L':
    case 'l': target = 0; break;
    case 'R':
    case 'r': target = width - content; break;
    case 'C':
    case 'c': target = (width - content) / 2; break;
    default: break;
  }
  if (target != start) {
    std::memmove(field + target, field + start, static_cast<size_t>(content));
    std::memset(field, kBlank, static_cast<size_t>(target));
    std::memset(field + target + content, kBlank, static_cast<size_t>(width - target - content));
  }
  *out_content_length = content;
  *out_start = target;
}

int64_t util_find_substring(const char* text, int64_t length, const char* pattern, int64_t pattern_length) {
  if (pattern != nullptr && pattern_length < 0) pattern_length = static_cast<int64_t>(std::strlen(pattern));
  if (pattern == nullptr || pattern_length == 0) return 0;
  if (text == nullptr || length <= 0 || pattern_length > length) return -1;
  std::string_view haystack(text, static_cast<size_t>(length));
  size_t at = haystack.find(std::string_view(pattern, static_cast<size_t>(pattern_length)));
  return at == std::string_view::npos ? -1 : static_cast<int64_t>(at);
}

int64_t util_find_byte(const char* text, int64_t length, char byte) {
  if (text == nullptr || length <= 0) return -1;
  const void* at = std::memchr(text, static_cast<unsigned char>(byte), static_cast<size_t>(length));
  return at == nullptr ? -1 : static_cast<const char*>(at) - text;
}

void util_replace_byte(char* buffer, int64_t length, char new_byte, char old_byte) {
  for (int64_t i = 0; i < length; ++i) {
    if (buffer[i] == old_byte) buffer[i] = new_byte;
  }
}

int64_t util_unquote(char* buffer, int64_t length) {
  if (length <= 0) return 0;
  char quote = buffer[0];
  int64_t last = length - 1;  // the closing quote, dropped
  int64_t written = 0;
  for (int64_t i = 1; i < last; ++i) {
    buffer[written++] = buffer[i];
    if (buffer[i] == quote && i + 1 < last && buffer[i + 1] == quote) ++i;
  }
  buffer[written] = '\0';
  return written;
}

int32_t util_debug_switch() { return 0; }

int64_t util_quote_for_source(char* buffer, int64_t length, int64_t capacity, int32_t quoting_type,
                              int64_t scan_length) {
  if (length < 0) return -1;
  int64_t quoted_length = (scan_length <= 0 || scan_length >= length) ? length : scan_length;
  std::string_view quoted(buffer, static_cast<size_t>(quoted_length));
  std::string_view rest(buffer + quoted_length, static_cast<size_t>(length - quoted_length));
  std::string out;
  if (quoting_type == 1) {
    bool wrap = quoted.find_first_of("&%") != std::string_view::npos;
    if (wrap) out += "%nrstr(";
    out += '"';
    for (char c : quoted) {
      if (c == '"') out += '"';
      if (wrap && (c == '%' || c == '(' || c == ')')) out += '%';
      out += c;
    }
    out += '"';
    if (wrap) out += ')';
  } else {
    out += '\'';
    for (char c : quoted) {
      if (c == '\'') out += '\'';
      out += c;
    }
    out += '\'';
    if (quoting_type == 3) out += 'n';
  }
  out += rest;
  if (static_cast<int64_t>(out.size()) > capacity) return -1;
  std::memcpy(buffer, out.data(), out.size());
  return static_cast<int64_t>(out.size());
}

uint32_t util_hex_to_int(char* text, int64_t length) {
  if (text == nullptr || length <= 0) return 0;
  host_upcase(text, length);
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  uint32_t value = 0;
  for (int64_t i = 0; i < length; ++i) {
    size_t digit = kDigits.find(text[i]);
    if (digit == std::string_view::npos) break;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return value;
}

namespace {

constexpr double kNegligibleRange = 5.268356063861755e-9;
constexpr double kCubeRootSlack = 8.881784197001256e-16;
constexpr double kBinCountCap = 214748364;
constexpr double kRangeSlack = 1.053671212772351e-8;
constexpr double kEpsilonCap = 2.3148148148148148e-6;
constexpr std::array<double, 11> kNiceSteps = {1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10};

int32_t one_bin(double lo, double out[2]) {
  out[0] = lo;
  out[1] = lo == 0 ? 1 : std::fabs(lo);
  return 1;
}

// The integer below `value` when `value` lies within eps of it, else `value`.
double snap_to_integer(double value, double eps) {
  double whole = std::floor(value + eps);
  return whole + 2 * eps >= value + eps ? whole : value;
}

// The same for a bin width, which must stay above 0: a width below eps (only with a
// huge observation count) keeps its value.
double snap_width(double width, double eps) {
  double snapped = snap_to_integer(width, eps);
  return snapped > 0 ? snapped : width;
}

}  // namespace

int32_t util_histogram_bins(double n, double first, double second, double out[2]) {
  double lo = std::min(first, second);
  double hi = std::max(first, second);
  double range = hi - lo;
  if (!(n > 0) || !(range > (std::fabs(lo) + std::fabs(hi)) * kNegligibleRange)) return one_bin(lo, out);

  double c = std::cbrt(2 * n);
  double k = c > kBinCountCap ? kBinCountCap : std::ceil(c - kCubeRootSlack);
  k = std::max(k, 2.0);  // fewer than one observation would otherwise divide by k - 1 = 0

  double d = kRangeSlack * range;
  double m = range / (2 * k) - d;
  double w = (range - 2 * m) / (k - 1);
  double eps = std::min(d, kEpsilonCap);
  if (w == 0 || !std::isfinite(w)) return one_bin(lo, out);

  double o = w;
  while (o > 10) o /= 10;
  while (o <= 1) o *= 10;
  double t = kNiceSteps[0];
  for (double step : kNiceSteps) {
    if (step <= o + 0.0001) t = step;
  }
  double width = snap_width(w * t / o, eps);

  double h = width / 2;
  double start = snap_to_integer(std::floor((lo + d + h) / h) * h, eps);
  double c_steps = std::ceil((hi + d - h) / h);
  auto span_steps = static_cast<int64_t>(std::floor((d - start + c_steps * h) / h));
  if (span_steps % 2 != 0 && start - lo > (hi + d) - c_steps * h) start -= h;

  out[0] = start;
  out[1] = width;
  return static_cast<int32_t>(std::clamp<int64_t>((span_steps + 3) / 2, 1, INT32_MAX));
}

int64_t util_bsearch_names(const char* name, int64_t name_length, const char* table, int64_t count,
                           int64_t entry_width, int64_t stride) {
  int64_t low = 0;
  int64_t high = count - 1;
  while (low <= high) {
    int64_t mid = low + (high - low) / 2;
    const char* entry = table + mid * stride;
    int64_t entry_length = entry_width >= 0 ? entry_width
                           : stride > 0 ? static_cast<int64_t>(strnlen(entry, static_cast<size_t>(stride)))
                                        : static_cast<int64_t>(std::strlen(entry));
    int64_t order = util_compare_padded(name, name_length, entry, entry_length);
    if (order == 0) return mid;
    if (order < 0) {
      high = mid - 1;
    } else {
      low = mid + 1;
    }
  }
  return -low - 1;
}

int64_t util_compare_padded(const char* a, int64_t length_a, const char* b, int64_t length_b) {
  if (a == nullptr || length_a < 0) length_a = 0;
  if (b == nullptr || length_b < 0) length_b = 0;
  int64_t longest = std::max(length_a, length_b);
  for (int64_t i = 0; i < longest; ++i) {
    auto ca = static_cast<uint8_t>(i < length_a ? a[i] : kBlank);
    auto cb = static_cast<uint8_t>(i < length_b ? b[i] : kBlank);
    if (ca != cb) return ca < cb ? -(i + 1) : i + 1;
  }
  return 0;
}

int64_t util_trimmed_length(const char* text, int64_t length) {
  if (text == nullptr || length <= 0) return 0;
  while (length > 0 && text[length - 1] == kBlank) --length;
  return length;
}

int64_t util_find_not_in_set(const char* text, int64_t length, const char* set, int64_t set_length) {
  if (text == nullptr || length <= 0) return -1;
  if (set == nullptr || set_length <= 0) return 0;
  for (int64_t i = 0; i < length; ++i) {
    if (!byte_in_set(text[i], set, set_length)) return i;
  }
  return -1;
}
