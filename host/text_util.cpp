/*
 * Helpers for counted text: upcasing, integer formatting, alignment, unquoting, trimming and set
 * search. They go by explicit lengths, and only util_unquote writes a terminating null.
 */
#include "text_util.h"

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
  // An active locale hands the whole buffer to the host; otherwise the context's map converts it
  // byte by byte.
  if (context->locale != nullptr && context->locale->active != 0) {
    host_upcase(buffer, length);
    return;
  }
  // The unsigned cast keeps bytes above 127 from becoming negative indexes.
  for (int64_t i = 0; i < length; ++i)
    buffer[i] = static_cast<char>(context->upcase_map[static_cast<uint8_t>(buffer[i])]);
}

// Digits come out lowest first and are then copied in reverse: -120 collects 0, 2, 1 and writes
// "-120", returning 4. The destination needs room for up to 11 characters.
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
  // This scan needs no lower bound, since the byte at start is known to be nonblank.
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
    // An odd remainder goes to the right: width 7 with 2 characters puts them at 2, leaving three
    // blanks after.
    case 'c': target = (width - content) / 2; break;
    default: break;
  }
  if (target != start) {
    // Old and new positions may overlap, hence memmove; blanking both sides afterwards wipes what
    // remains of the old copy.
    std::memmove(field + target, field + start, static_cast<size_t>(content));
    std::memset(field, kBlank, static_cast<size_t>(target));
    std::memset(field + target + content, kBlank, static_cast<size_t>(width - target - content));
  }
  *out_content_length = content;
  *out_start = target;
}

// Works in place, since the write position stays behind the read position. A doubled quote yields
// one: 'it''s' of length 7 becomes it's and returns 4.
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

int64_t util_trimmed_length(const char* text, int64_t length) {
  if (text == nullptr || length <= 0) return 0;
  while (length > 0 && text[length - 1] == kBlank) --length;
  return length;
}

int64_t util_find_not_in_set(const char* text, int64_t length, const char* set, int64_t set_length) {
  if (text == nullptr || length <= 0) return -1;
  // With an empty set the first byte already lies outside it.
  if (set == nullptr || set_length <= 0) return 0;
  for (int64_t i = 0; i < length; ++i) {
    if (!byte_in_set(text[i], set, set_length)) return i;
  }
  return -1;
}
