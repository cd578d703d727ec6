#include "text_util.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "services.h"

namespace {

constexpr char kBlank = ' ';

bool byte_in_set(char c, const char* set, int64_t set_length) {
  return std::memchr(set, static_cast<unsigned char>(c), static_cast<size_t>(set_length)) != nullptr;
}

}  // namespace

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

int32_t util_int_to_text(int32_t value, char* destination) {
  char digits[10];  // the magnitude of -2147483648 has ten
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
