// The option groups that place and shape a curve label: its splitting, its location and
// position, and its text attributes. A procedure describes them by a table of its numbers.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "host/messages.h"
#include "template/plot/attribute_bundles.h"
#include "template/plot/option_rows.h"
#include "template/plot/statement_names.h"

class TemplateOut;

struct CurveLabelSplitSlots {
  int32_t split_char;     // SPLITCHAR=
  int32_t split_justify;  // SPLITJUSTIFY=
  int no_drop_flag;       // SPLITCHARNODROP
  std::span<const EnumWord> justify_words;
};

// The split options of a statement, over its generated names.
template <class Names>
inline constexpr CurveLabelSplitSlots tpl_curve_label_split_slots{
    Names::slot::splitchar, Names::slot::splitjustify, Names::flag::splitcharnodrop,
    keyword_words<typename Names::keyword::splitjustify, WordCase::camel>};

// CURVELABELUPPER= and CURVELABELLOWER=, the labels of a band's two curves, over a
// procedure's BAND names.
template <class Band>
inline constexpr QuotedTextRow tpl_band_curve_label_rows[] = {
    {Band::slot::curvelabelupper, "CurveLabelUpper"}, {Band::slot::curvelabellower, "CurveLabelLower"}};
// Each band curve label given, quoted; true when any was written.
bool tpl_write_band_curve_labels(TemplateOut& out, const StatementOptions& options,
                                 std::span<const QuotedTextRow> rows);

struct CurveLabelTable {
  CurveLabelSplitSlots split;
  BundleSpec attributes;    // the label's text attributes
  int32_t location;         // 0 when the statement has no location
  int32_t location_inside;  // its INSIDE code
  std::span<const EnumWord> location_words;
  int32_t position;
  std::span<const EnumWord> position_words;
  std::string_view other_position_word;  // for a code without a word; empty: nothing written
  int32_t auto_position;                 // the code that lets the renderer choose
  // Written in place of the automatic position while the label is inside, after the message
  // with `auto_inside_argument`.
  std::string_view auto_inside_word;
  std::string_view auto_inside_argument;
  host::MessageRef<std::string_view> auto_inside;
};

// When SPLITCHAR= is given: " CurveLabelSplit=true", " CurveLabelSplitChar=" and the
// character quoted, " CurveLabelSplitCharDrop=false" under SPLITCHARNODROP, and with
// SPLITJUSTIFY= " CurveLabelSplitJustify=" Left, Right or Center. True when written.
bool tpl_write_curve_label_split(TemplateOut& out, const StatementOptions& options,
                                 std::span<const uint8_t, 32> flags, const CurveLabelSplitSlots& slots);
// The same options for the labels of data points: " DataLabelSplit=true" and so on.
bool tpl_write_data_label_split(TemplateOut& out, const StatementOptions& options,
                                std::span<const uint8_t, 32> flags, const CurveLabelSplitSlots& slots);

// " CurveLabelLocation=" Inside or Outside when a location is given, then
// " CurveLabelPosition=" and the position's word when a position is given.
void tpl_write_curve_label_place(TemplateOut& out, const StatementOptions& options,
                                 const CurveLabelTable& table);
