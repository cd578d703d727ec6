// TITLE and FOOTNOTE lines as "EntryTitle" and "EntryFootnote" statements.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/genv.h"
#include "host/status.h"

class TemplateOut;
namespace host {
class Map;
class Stream;
}  // namespace host

// The attributes of one part of a title statement: the options in front of a text segment,
// or the line's options after the slash.
struct TitleSegmentAttrs {
  std::string font_name;
  std::string text_color;        // without trailing blanks; empty: none
  std::string background_color;  // the same
  double size = 0;               // 0: not given
  char size_unit = 0;
  double border_pad = -1;  // negative: not given
  char border_pad_unit = 0;
  double outer_space = -1;  // above a title or below a footnote; negative: not given
  char outer_space_unit = 0;
  char justification = 0;  // 0, 'C', 'L' or 'R'
  int32_t border_thickness = 0;
  int32_t bold = 0;
  int32_t italic = 0;
  int32_t normal = 0;
  int32_t center_on_graph = 0;
};

// Writes the statement of a title ('T') or footnote ('F') line with attribute items. In BY
// runs (`dynamic_values` given) a segment holding "#" becomes the dynamic variable
// TITLEn_k or FOOTNOTEn_k, entered in the map with its escaped text. A line without a text
// item writes nothing. Returns the first failure: a failing map insert, or
// kStatusOutOfMemory when a text cannot be escaped.
host::Status tpl_write_title_line(TemplateOut& out, char kind, int32_t line, int32_t text_length,
                                  const char* text, int32_t item_bytes, const TitleItem* items,
                                  host::Map* dynamic_values);

// The options of a segment (segment 1, 2, ...) or of the line (segment 0).
void tpl_write_title_attrs(TemplateOut& out, char kind, int32_t line, const TitleSegmentAttrs& attrs,
                           int32_t segment);

// A line without attribute items, as the driver writes it: the text quoted and escaped, or
// in BY runs, when it holds "#", the dynamic variable TITLEn or FOOTNOTEn entered in the
// map with the raw text.
host::Status tpl_write_plain_title_line(TemplateOut& out, char kind, int32_t line, std::string_view text,
                                        host::Map* dynamic_values);

// Every TITLE line into `titles` and every FOOTNOTE line into `footnotes`, each line with
// attribute items as tpl_write_title_line writes it and each other line as
// tpl_write_plain_title_line does; then `by_line`, the procedure's BY-line title (empty
// outside BY runs). Returns the first failure.
host::Status tpl_write_titles_and_footnotes(host::Stream& titles, host::Stream& footnotes,
                                            host::Map* dynamic_values, std::string_view by_line);
