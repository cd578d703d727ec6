#include "template/text/text_escape.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "host/pool.h"
#include "host/services.h"
#include "host/stub.h"

namespace {

struct MarkupEscape {
  char character;
  std::string_view escape;
};

constexpr std::array<MarkupEscape, 3> kMarkupEscapes{{
    {'%', "(*ESC*){unicode '0025'x}"},
    {'&', "(*ESC*){unicode '0026'x}"},
    {'"', "(*ESC*){unicode '0022'x}"},
}};

const MarkupEscape* escape_of(char c) {
  for (const MarkupEscape& entry : kMarkupEscapes)
    if (entry.character == c) return &entry;
  return nullptr;
}

}  // namespace

int64_t tpl_escaped_length(std::string_view text) {
  int64_t length = 0;
  for (char c : text) {
    const MarkupEscape* escape = escape_of(c);
    length += escape ? static_cast<int64_t>(escape->escape.size()) : 1;
  }
  return length;
}

void tpl_escape_append(std::string_view text, std::string& out) {
  for (char c : text) {
    if (const MarkupEscape* escape = escape_of(c))
      out += escape->escape;
    else
      out += c;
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
    if (const MarkupEscape* escape = escape_of(c)) {
      std::memcpy(at, escape->escape.data(), escape->escape.size());
      at += escape->escape.size();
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
