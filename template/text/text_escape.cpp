#include "template/text/text_escape.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "host/pool.h"
#include "host/services.h"
#include "host/stub.h"

namespace {

// Every escape is one in-line Unicode escape of four hexadecimal digits, so all have this length.
constexpr std::string_view kEscapeHead = "(*ESC*){unicode '";
constexpr std::string_view kEscapeTail = "'x}";
constexpr size_t kEscapeLength = kEscapeHead.size() + 4 + kEscapeTail.size();

// The characters that cannot stand in a quoted string as they are: the three that end the
// string or reach the host's macro processing, and every control character (a zero byte or
// a line end in a data value would cut or break the statement it stands in).
bool needs_escape(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return c == '%' || c == '&' || c == '"' || byte < 0x20 || byte == 0x7F;
}

// Writes the escape of `c` at `at` (kEscapeLength characters).
void write_escape(char c, char* at) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(c);
  std::memcpy(at, kEscapeHead.data(), kEscapeHead.size());
  at += kEscapeHead.size();
  *at++ = '0';
  *at++ = '0';
  *at++ = kHex[byte >> 4];
  *at++ = kHex[byte & 0x0F];
  std::memcpy(at, kEscapeTail.data(), kEscapeTail.size());
}

}  // namespace

int64_t tpl_escaped_length(std::string_view text) {
  int64_t length = 0;
  for (char c : text) length += needs_escape(c) ? static_cast<int64_t>(kEscapeLength) : 1;
  return length;
}

void tpl_escape_append(std::string_view text, std::string& out) {
  std::array<char, kEscapeLength> escape{};
  for (char c : text) {
    if (needs_escape(c)) {
      write_escape(c, escape.data());
      out.append(escape.data(), escape.size());
    } else {
      out += c;
    }
  }
}

HostAtom text_escape_markup(const char* text, int64_t length) {
  const std::string_view given(text, text != nullptr && length > 0 ? static_cast<size_t>(length) : 0);
  const int64_t size = tpl_escaped_length(given);
  if (size == 0) {
    HostAtom empty = host_make_string("", 0);
    if (empty == nullptr) host_report_no_memory(1);
    return empty;
  }
  MemPool* pool = host::g_context->pool_a;
  auto* buffer = static_cast<char*>(util_pool_alloc(pool, size));
  if (buffer == nullptr) {
    host_report_no_memory(size);
    return nullptr;
  }
  char* at = buffer;
  for (char c : given) {
    if (needs_escape(c)) {
      write_escape(c, at);
      at += kEscapeLength;
    } else {
      *at++ = c;
    }
  }
  HostAtom atom = host_make_string(buffer, size);
  util_pool_free(pool, buffer, size, pool_flags::kGeneral);
  if (atom == nullptr) host_report_no_memory(size);
  return atom;
}

std::string_view tpl_atom_text(HostAtom atom) {
  const char* text = nullptr;
  int64_t length = 0;
  if (atom == nullptr || host_string_text(0, atom, &text, &length) < 0 || text == nullptr || length <= 0)
    return {};
  return {text, static_cast<size_t>(length)};
}

bool tpl_link_usable(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return c == '"' || byte < 0x20 || byte == 0x7F;
  });
}

bool tpl_is_plain_token(std::string_view text) {
  if (text.empty()) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  bool all_digits = true;
  for (char c : text) {
    if (!letter(c) && !digit(c) && c != '.' && c != ':') return false;
    if (!digit(c)) all_digits = false;
  }
  return all_digits || letter(text.front());
}
