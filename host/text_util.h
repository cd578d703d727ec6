// Routines on counted texts (pointer and length, no terminator) and blank-padded fields,
// the histogram bin rule and integer minimum and maximum. Positions are 0-based; a blank
// is the byte 0x20; bytes compare as unsigned.
#pragma once

#include <cstdint>
#include <span>

// Offset of the first "#", or -1.
int64_t util_find_hash(const char* text, int64_t length);

// Upper-cases in place, through host_upcase when the host locale is active, else through
// the context's upper-case map.
void util_upcase(char* buffer, int64_t length);

// 1 when all n bytes equal `value` (also for n of 0 or less), else 0.
int32_t util_all_bytes_equal(uint8_t value, const void* data, int64_t n);

// Copies min(source length, width) bytes (the areas may overlap) and blank-fills the rest of the width.
void util_copy_padded(const char* source, int64_t source_length, char* destination, int64_t width);

// Longest text util_int_to_text writes: "-2147483648".
inline constexpr int kIntTextMax = 11;

// Decimal digits with a leading "-" for negative values, no terminator; returns the count.
int32_t util_int_to_text(int32_t value, char* destination);

struct TextPiece {
  const char* text;
  int64_t length;
};

// Joins pieces into `destination`. A width w of 0 or more gives room w, filled up with
// blanks; a negative width gives room -w - 1 and a closing NUL. A negative separator means
// none; else one separator byte between two pieces while room is left. Returns the number
// of characters written, padding and NUL not counted.
int64_t util_join_values(char* destination, int64_t width, int32_t separator,
                         std::span<const TextPiece> pieces);

namespace text_util_detail {
inline void collect(TextPiece*) {}
template <typename Length, typename... Rest>
void collect(TextPiece* out, const char* text, Length length, Rest... rest) {
  *out = TextPiece{text, static_cast<int64_t>(length)};
  collect(out + 1, rest...);
}
}  // namespace text_util_detail

// The same with the pieces as n (text, length) argument pairs; only pairs that were
// passed are used.
template <typename... Pairs>
int64_t util_join_values(char* destination, int64_t width, int32_t separator, int32_t n, Pairs... pairs) {
  static_assert(sizeof...(Pairs) % 2 == 0, "pieces come as (text, length) pairs");
  constexpr int64_t passed = sizeof...(Pairs) / 2;
  TextPiece pieces[passed + 1] = {};
  text_util_detail::collect(pieces, pairs...);
  int64_t count = n < 0 ? 0 : (n > passed ? passed : n);
  return util_join_values(destination, width, separator,
                          std::span<const TextPiece>(pieces, static_cast<size_t>(count)));
}

// Index of the first text character that occurs in the set, or -1 (also for a null text or set).
int64_t util_find_char_of_set(const char* text, int64_t length, const char* set, int64_t set_length);

// Re-aligns the non-blank content of a blank-padded field in place: code 'L', 'C' or 'R'
// (either case); another code moves nothing. Outs: content length and its start offset
// (both 0 for an all-blank field).
void util_align_in_field(char* field, int64_t width, char code, int64_t* out_content_length,
                         int64_t* out_start);

// Index of the first occurrence of the pattern, or -1. A negative pattern length means the
// pattern ends at its NUL; an empty or null pattern gives 0; an empty text gives -1.
int64_t util_find_substring(const char* text, int64_t length, const char* pattern, int64_t pattern_length);

// Offset of the first `byte`, or -1 (also for a null text).
int64_t util_find_byte(const char* text, int64_t length, char byte);

// Replaces every `old_byte` by `new_byte` in place.
void util_replace_byte(char* buffer, int64_t length, char new_byte, char old_byte);

// Removes the enclosing quotes in place: the first character is the quote character, the
// last is dropped, each doubled quote character inside becomes one. Writes a NUL after the
// result (for a length of 1 or more) and returns the new length.
int64_t util_unquote(char* buffer, int64_t length);

// Guards debugging calls that never run.
int32_t util_debug_switch();

// Quotes the first `scan_length` characters of a value in place for generated source
// (0 or the whole length: all of it); the rest follows the quoted part. Type 1: double
// quotes, wrapped in %nrstr( ) with "%", "(" and ")" marked by "%" when the quoted part
// holds "&" or "%"; other types: single quotes, type 3 adds "n". Quote characters inside
// are doubled. `capacity` is the size of the buffer; returns the new length, or -1 (buffer
// unchanged) when the result would not fit.
int64_t util_quote_for_source(char* buffer, int64_t length, int64_t capacity, int32_t quoting_type,
                              int64_t scan_length);

inline int32_t util_max(int32_t a, int32_t b) { return a > b ? a : b; }
inline int32_t util_min(int32_t a, int32_t b) { return a < b ? a : b; }

// Upper-cases the text in place with host_upcase and reads it as hexadecimal digits;
// reading stops at the first character that is not one.
uint32_t util_hex_to_int(char* text, int64_t length);

// Histogram bins for n observations between two values: returns the bin count;
// out[0] = start of the first bin, out[1] = bin width.
int32_t util_histogram_bins(double n, double first, double second, double out[2]);

// Binary search of a table sorted by util_compare_padded; entry i lies at table + i * stride
// and is compared over `entry_width` bytes (negative: up to its NUL, at most `stride`).
// Returns the index of an equal entry, else -(insertion index) - 1.
int64_t util_bsearch_names(const char* name, int64_t name_length, const char* table, int64_t count,
                           int64_t entry_width, int64_t stride);

// 0 when equal once the shorter text is padded with blanks; else the 1-based position p of
// the first difference, -p when a sorts before b, +p after. A null text counts as empty.
int64_t util_compare_padded(const char* a, int64_t length_a, const char* b, int64_t length_b);

// The length without trailing blanks.
int64_t util_trimmed_length(const char* text, int64_t length);

// Index of the first character not in the set; -1 when all are in it or the text is empty;
// 0 when the set is empty.
int64_t util_find_not_in_set(const char* text, int64_t length, const char* set, int64_t set_length);
