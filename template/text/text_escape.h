// User text inside a quoted template string: each percent sign, ampersand, double quote and
// control character becomes an in-line Unicode escape, so no user text can end or break the
// string or reach the host's macro processing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/abi.h"

// Length of the escaped form of `text`.
int64_t tpl_escaped_length(std::string_view text);

// Appends the escaped form of `text` to `out`.
void tpl_escape_append(std::string_view text, std::string& out);

// The escaped text as an atom. When the work buffer or the atom cannot be had, the lack of
// memory is reported through the host and the result is null: callers end the run with
// kStatusOutOfMemory; an unescaped text is never returned.
HostAtom text_escape_markup(const char* text, int64_t length);

// Text and length of an atom; empty for a null atom.
std::string_view tpl_atom_text(HostAtom atom);

// True for a file path or link that may stand between double quotes as given: it holds no
// double quote and no control character. Paths are never escaped, since an escape would name
// another file; one that cannot stand as given is not used.
bool tpl_link_usable(std::string_view text);

// True for a text that may stand in template text without quotes: one word of letters,
// digits, "_", "." and ":" that starts with a letter or "_", or a run of digits.
bool tpl_is_plain_token(std::string_view text);
