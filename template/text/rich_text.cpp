/*
 * Finds in-line functions in a text and either splits the text around them or looks inside them
 * for certain Unicode marks. Both public scans walk the text one character at a time:
 * function_start tells whether a function opens at a position, function_end finds its closing
 * brace, and the scan resumes after it. Character lengths come from the host, because a byte
 * inside a multi-byte character may equal a brace or the escape character and must not be taken
 * for one.
 */
#include "template/text/rich_text.h"

#include <array>

#include "host/messages.h"
#include "host/services.h"
#include "template/text/template_out.h"

namespace {

constexpr std::string_view kEscapePrefix = "(*ESC*)";
// From the "(": the prefix, the opening brace and at least one more character.
constexpr size_t kPrefixedFunctionMinimum = 9;

// Length of the character at `index`, never past the end of the text.
size_t char_length(std::string_view text, size_t index) {
  const int32_t length = host_char_length_at(text.data(), static_cast<int64_t>(index));
  // A length of at least 1 guarantees that the scanning loops move forward; the limit below keeps
  // a character cut off at the end of the text from reaching past it.
  if (length < 1) return 1;
  return std::min(static_cast<size_t>(length), text.size() - index);
}

bool single_byte(std::string_view text, size_t index) { return char_length(text, index) == 1; }

// Where a function's opening brace stands when one starts at `index`, else npos.
size_t function_start(const TextContext& context, std::string_view text, size_t index) {
  const char c = text[index];
  if (c == context.escape_char && index + 1 < text.size() && text[index + 1] == context.function_open &&
      single_byte(text, index + 1))
    return index + 1;
  // The minimum length also makes the read of the opening brace, seven characters on, stay inside
  // the text.
  if (c == '(' && text.size() - index >= kPrefixedFunctionMinimum &&
      text.substr(index, kEscapePrefix.size()) == kEscapePrefix &&
      text[index + kEscapePrefix.size()] == context.function_open &&
      single_byte(text, index + kEscapePrefix.size())) {
    // Starts at 1 because callers have already found the character at `index` to be a single byte.
    for (size_t i = 1; i < kEscapePrefix.size(); ++i)
      if (!single_byte(text, index + i)) return std::string_view::npos;
    return index + kEscapePrefix.size();
  }
  return std::string_view::npos;
}

// The closing brace of the function opened at `brace`, or npos.
size_t function_end(const TextContext& context, std::string_view text, size_t brace) {
  // The first closing brace ends the function; opening braces in between are not counted, so
  // functions do not nest.
  for (size_t i = brace + 1; i < text.size(); i += char_length(text, i))
    if (text[i] == context.function_close && single_byte(text, i)) return i;
  return std::string_view::npos;
}

constexpr std::array<std::string_view, 10> kSpecialUnicodeMarks{"BAR",  "BAR2", "HAT",  "TILDE", "PRIME",
                                                                "'030", "'031", "'032", "'033",  "20DD"};
constexpr std::string_view kCombiningBlock = "'034";
constexpr int64_t kCombiningBlockLimit = 5;

// Takes its own copy of the function text, since it is put into upper case in place before the
// marks are compared.
bool special_function(std::string function) {
  (void)host_upcase(function.data(), static_cast<int64_t>(function.size()));
  if (function.size() <= 7 || function.find("UNICODE") == std::string::npos) return false;
  for (std::string_view mark : kSpecialUnicodeMarks)
    if (function.find(mark) != std::string::npos) return true;
  const size_t block = function.find(kCombiningBlock);
  // The mark has to be followed by at least one more character, which the scan below reads.
  if (block == std::string::npos || block + kCombiningBlock.size() >= function.size()) return false;
  int64_t used = 0;
  int64_t value = 0;
  if (host_scan_number(function.data() + block + kCombiningBlock.size(), 1, 0, &used, &value) < 0 ||
      used != 1)
    return false;
  // A scanned value of 4 passes and 5 does not.
  return value < kCombiningBlockLimit;
}

}  // namespace

// With "^" as escape character and "{" and "}" as braces, "x^{sup 2}y" gives plain "x", function
// "{sup 2}" and plain "y". The escape character or prefix is in no item, because the function is
// cut from its opening brace.
RichTextSplit tpl_split_rich_text(const TextContext& context, std::string_view text) {
  RichTextSplit split;
  std::string plain;
  auto flush_plain = [&] {
    if (plain.empty()) return;
    split.items.push_back(RichTextItem{false, std::move(plain)});
    // A moved-from string has no specified content, so it is emptied before more plain text is
    // gathered.
    plain.clear();
  };
  size_t i = 0;
  while (i < text.size()) {
    const size_t length = char_length(text, i);
    const size_t brace = length == 1 ? function_start(context, text, i) : std::string_view::npos;
    if (brace == std::string_view::npos) {
      plain.append(text.substr(i, length));
      i += length;
      continue;
    }
    // Plain text gathered so far must become an item first, or it would end up after the function.
    flush_plain();
    const size_t close = function_end(context, text, brace);
    if (close == std::string_view::npos) {
      split.unclosed = true;
      // "a^{b" gives two plain items, "a" and "{b": the rest of the text is kept from the brace
      // on, and no later function is looked for.
      plain.append(text.substr(brace));
      break;
    }
    split.items.push_back(RichTextItem{true, std::string(text.substr(brace, close - brace + 1))});
    i = close + 1;
  }
  flush_plain();
  return split;
}

host::Status text_write_rich_items(const TextContext* context, TemplateOut& out, const char* text,
                                   int64_t length) {
  if (context == nullptr || text == nullptr || length < 1) return out.status();
  const RichTextSplit split =
      tpl_split_rich_text(*context, std::string_view(text, static_cast<size_t>(length)));
  // Given at most once for a text, since splitting stops at the first unclosed function. The items
  // are still written.
  if (split.unclosed) (void)host::message<msg::chart::function_not_closed>();
  for (const RichTextItem& item : split.items) {
    out.text(" ");
    if (item.function)
      out.text(item.text);
    else
      out.quoted_text(item.text);
  }
  return out.status();
}

int text_has_special_unicode(const TextContext* context, const char* text, int64_t length) {
  if (context == nullptr || text == nullptr || length < 1) return 0;
  const std::string_view whole(text, static_cast<size_t>(length));
  size_t i = 0;
  while (i < whole.size()) {
    const size_t char_size = char_length(whole, i);
    const size_t brace = char_size == 1 ? function_start(*context, whole, i) : std::string_view::npos;
    if (brace == std::string_view::npos) {
      i += char_size;
      continue;
    }
    const size_t close = function_end(*context, whole, brace);
    // An unclosed function runs to the end of the text, so nothing after it can match.
    if (close == std::string_view::npos) return 0;
    if (special_function(std::string(whole.substr(brace, close - brace + 1)))) return 1;
    i = close + 1;
  }
  return 0;
}
