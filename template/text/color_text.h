// Colours in template text: "CX" and the red, green and blue components as two
// upper-case hexadecimal digits each (CX0A00FF).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/abi.h"
#include "host/status.h"

inline constexpr int kCxTextLength = 8;
inline constexpr char kUnknownColorCx[] = "CX808080";

// The colour cache that every conversion below reads. When it cannot be had (its clean-up
// routine could not be registered, or there was no memory for it) every colour would be
// taken for an unknown one: writers end with this failure instead.
host::Status tpl_color_cache_ready();

// A colour code of eight hexadecimal digits (cyan, magenta, yellow and black: 80FF0000,
// 00000000), which the template holds as one word as it stands.
inline constexpr size_t kDigitColorCodeLength = 8;
bool tpl_is_eight_digit_color_code(std::string_view text);

// The colour text of three component bytes.
void tpl_cx_from_rgb(uint8_t red, uint8_t green, uint8_t blue, char* out);

// The colour text of a colour as the user wrote it; false (out untouched) when the colour is not
// recognised. Trailing blanks of the text are ignored.
bool tpl_color_to_cx(std::string_view text, char* out);

// Writes the colour text of `text` into the 8-character field `out`; an unrecognised
// colour is reported by message (854, 79) with the text as given and becomes CX808080.
// Returns 0 in every case.
int color_text_to_cx(const char* text, int64_t length, char* out);

// Reports an unrecognised colour by message (854, 79), once per run for each colour: the
// same value given to several attributes, rows or statements is named once.
void tpl_report_unknown_color(std::string_view given);

// The colours a run has reported. A run holds one for its whole life; without one (writers
// called on their own) every unrecognised colour is reported.
class ReportedColors {
 public:
  ReportedColors();
  ~ReportedColors();
  ReportedColors(const ReportedColors&) = delete;
  ReportedColors& operator=(const ReportedColors&) = delete;
  // True the first time a colour is seen (ignoring case and trailing blanks).
  bool first_time(std::string_view color);

 private:
  std::vector<std::string> seen_;
  ReportedColors* outer_;
};

// The colour at `step` of `count` between two colour texts, as an atom; null when a colour
// text cannot be read.
HostAtom color_interpolate_cx(const char* first, const char* second, int32_t count, int32_t step);
