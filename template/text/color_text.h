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

// The code of eight digits that a number read from a colour column stands for. The data set
// reader reads a code of eight decimal digits as a number and keeps no leading zeros
// (00000000 reads as 0, 00801234 as 801234), so a whole number from 0 to 99999999 is the
// code of its digits with zeros put back in front: every such code reads as one such number
// and every such number has one eight-digit form. Any other number (a fraction, a negative
// number, or 1e8 and above, as 12345E67 reads) was written as no such code: empty.
std::string tpl_color_code_of_number(double value);

// The colour a number of a colour column stands for, for every data set that gives colours (the
// attribute maps and the annotation alike): the code of eight digits it reads as, else the
// number as the data hold it (123456789, not 1.23457e+08), which no colour is and which the
// message naming an unknown colour shows as the user wrote it. Not for a missing number.
std::string tpl_color_text_of_number(double value);

// A reference to a colour of the style, two names joined by a colon
// (GraphData1:ContrastColor), which a data set may give where a colour stands.
bool tpl_is_style_color_reference(std::string_view text);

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
// same value given to several attributes or statements is named once.
void tpl_report_unknown_color(std::string_view given);

// Where a colour given in a data set stands, for the message that names an unknown one.
struct DataColorPlace {
  std::string_view data_set;  // as the message names it: annotation, DATTRMAP, RATTRMAP
  std::string_view column;
  int64_t row = 0;  // from 1
};

// The colour text of a colour given in a data set, read by the same table as every other
// colour: `known` false for a colour that is not recognised, which becomes CX808080 and is
// reported by message (854, 77) naming the value, its column and row: once per run for each
// colour of each data set, so the column and row of its first use there are named. Fails (out
// untouched) when the colour could not be read at all: no colour cache, or no memory for its
// entry (which the host has reported).
host::Status tpl_data_color_to_cx(std::string_view text, const DataColorPlace& place, char* out, bool& known);

// The colours a run has reported. A run holds one for its whole life; without one (writers
// called on their own) every unrecognised colour is reported.
class ReportedColors {
 public:
  ReportedColors();
  ~ReportedColors();
  ReportedColors(const ReportedColors&) = delete;
  ReportedColors& operator=(const ReportedColors&) = delete;
  // True the first time a colour is seen (ignoring case and trailing blanks) in one place: the
  // statements (an empty place) or a data set.
  bool first_time(std::string_view place, std::string_view color);

 private:
  std::vector<std::string> seen_;
  ReportedColors* outer_;
};

// The colour at `step` of `count` between two colour texts, as an atom; null when a colour
// text cannot be read.
HostAtom color_interpolate_cx(const char* first, const char* second, int32_t count, int32_t step);
