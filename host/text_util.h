// Routines on counted texts (pointer and length, no terminator) and blank-padded fields.
// Positions are 0-based; a blank is the byte 0x20.
#pragma once

#include <cstdint>

// Upper-cases in place, through host_upcase when the host locale is active, else through
// the context's upper-case map.
void util_upcase(char* buffer, int64_t length);

// Decimal digits with a leading "-" for negative values (at most 11 characters), no
// terminator; returns the count.
int32_t util_int_to_text(int32_t value, char* destination);

// Re-aligns the non-blank content of a blank-padded field in place: code 'L', 'C' or 'R'
// (either case); another code moves nothing. Outs: content length and its start offset
// (both 0 for an all-blank field).
void util_align_in_field(char* field, int64_t width, char code, int64_t* out_content_length,
                         int64_t* out_start);

// Removes the enclosing quotes in place: the first character is the quote character, the
// last is dropped, each doubled quote character inside becomes one. Writes a NUL after the
// result (for a length of 1 or more) and returns the new length.
int64_t util_unquote(char* buffer, int64_t length);

// The length without trailing blanks.
int64_t util_trimmed_length(const char* text, int64_t length);

// Index of the first character not in the set; -1 when all are in it or the text is empty;
// 0 when the set is empty.
int64_t util_find_not_in_set(const char* text, int64_t length, const char* set, int64_t set_length);
