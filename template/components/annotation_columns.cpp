/*
 * Decides which annotation columns are known and whether a row's value in one of them may be used,
 * and issues the message for a value it refuses with one. One constant table drives both: a column
 * name is looked up in it while the data set's columns are being matched, and the column's entry
 * then gives the expected type, the rule and the keywords against which each value is tested.
 * Nothing here changes between calls, so the functions may be called in any order. A refusal comes
 * back as false and never as a failed status.
 */
#include "template/components/annotation_columns.h"

#include <algorithm>
#include <string>

#include "host/abi.h"
#include "host/messages.h"
#include "host/services.h"
#include "template/graph_state.h"
#include "template/text/template_numbers.h"
#include "template/text/text_escape.h"

namespace {

// The table rows below hold views of these word lists, so the arrays must live as long as the
// table does. A word counts as valid as soon as it stands in its list, whatever its position
// there.
constexpr std::string_view kWeights[] = {"BOLD", "NORMAL"};
constexpr std::string_view kStyles[] = {"ITALIC", "NORMAL"};
constexpr std::string_view kSizeUnits[] = {"PERCENT", "PIXEL", "DATA"};
constexpr std::string_view kImageScales[] = {"FIT", "FITWIDTH", "FITHEIGHT", "TILE"};
// Shared by DRAWSPACE and the four coordinate space columns: a word added here is accepted in all
// five.
constexpr std::string_view kSpaces[] = {"GRAPHPERCENT", "GRAPHPIXEL",  "LAYOUTPERCENT",
                                        "LAYOUTPIXEL",  "WALLPERCENT", "DATAPERCENT",
                                        "WALLPIXEL",    "DATAPIXEL",   "DATAVALUE"};
constexpr std::string_view kDirections[] = {"IN", "OUT", "BOTH", "NONE"};
constexpr std::string_view kJustifications[] = {"LEFT", "RIGHT", "CENTER"};
constexpr std::string_view kDisplays[] = {"ALL", "FILL", "OUTLINE"};
constexpr std::string_view kAnchors[] = {"TOP",    "TOPLEFT", "TOPRIGHT",   "RIGHT", "BOTTOMRIGHT",
                                         "BOTTOM", "CENTER",  "BOTTOMLEFT", "LEFT"};
constexpr std::string_view kBooleans[] = {"TRUE", "FALSE"};
constexpr std::string_view kLayers[] = {"FRONT", "BACK"};
constexpr std::string_view kXAxes[] = {"X", "X2"};
constexpr std::string_view kYAxes[] = {"Y", "Y2"};
constexpr std::string_view kShapes[] = {"OPEN", "CLOSED", "FILLED", "BARBED"};
// A text that is not among these names can still pass as a pattern number, see
// pattern_number_text.
constexpr std::string_view kPatternNames[] = {
    "SOLID",           "SHORTDASH", "MEDIUMDASH",        "DASHDOTDOT", "LONGDASH", "MEDIUMDASHSHORTDASH",
    "DASHDASHDOT",     "DASH",      "LONGDASHSHORTDASH", "DOT",        "THINDOT",  "SHORTDASHDOT",
    "MEDIUMDASHDOTDOT"};
// Both ends are themselves valid patterns. They are doubles because a numeric column's value is
// compared with them directly.
constexpr double kFirstPattern = 1;
constexpr double kLastPattern = 46;

using C = AnnoColumn;
using R = AnnoRule;
using F = AnnoTextForm;
constexpr int32_t N = kAnnoNumeric;
constexpr int32_t T = kAnnoCharacter;
// The colour columns take text, and numbers: the data set reader reads a column of colour codes
// of eight decimal digits as numbers, which every data set's colours are read back from alike.
constexpr int32_t A = kAnnoAnyType;

// name, expected type, rule, text form, exact number, coordinate, keywords
constexpr AnnoColumnInfo kAnnoColumns[] = {
    {C::TextStyleElement, "TEXTSTYLEELEMENT", T, R::StyleElement, F::Bare, false, 0, {}},
    {C::TextColor, "TEXTCOLOR", A, R::Color, F::Color, false, 0, {}},
    {C::TextFont, "TEXTFONT", T, R::None, F::Quoted, false, 0, {}},
    {C::TextSize, "TEXTSIZE", N, R::Positive, F::Bare, false, 0, {}},
    {C::TextWeight, "TEXTWEIGHT", T, R::Keyword, F::Bare, false, 0, kWeights},
    {C::TextStyle, "TEXTSTYLE", T, R::Keyword, F::Bare, false, 0, kStyles},
    {C::X1, "X1", N, R::None, F::Bare, true, kAnnoX, {}},
    {C::Y1, "Y1", N, R::None, F::Bare, true, kAnnoY, {}},
    {C::X2, "X2", N, R::None, F::Bare, true, kAnnoX2, {}},
    {C::Y2, "Y2", N, R::None, F::Bare, true, kAnnoY2, {}},
    {C::X1Space, "X1SPACE", T, R::CoordinateSpace, F::Bare, false, 0, kSpaces},
    {C::Y1Space, "Y1SPACE", T, R::CoordinateSpace, F::Bare, false, 0, kSpaces},
    {C::DiscreteOffset, "DISCRETEOFFSET", N, R::CategoryOffset, F::Bare, false, 0, {}},
    {C::Layer, "LAYER", T, R::Keyword, F::Bare, false, 0, kLayers},
    {C::Transparency, "TRANSPARENCY", N, R::UnitInterval, F::Bare, false, 0, {}},
    {C::Justify, "JUSTIFY", T, R::Keyword, F::Bare, false, 0, kJustifications},
    {C::Border, "BORDER", T, R::Keyword, F::Bare, false, 0, kBooleans},
    {C::XAxis, "XAXIS", T, R::Keyword, F::Bare, false, 0, kXAxes},
    {C::YAxis, "YAXIS", T, R::Keyword, F::Bare, false, 0, kYAxes},
    {C::DrawSpace, "DRAWSPACE", T, R::DrawSpace, F::Bare, false, 0, kSpaces},
    {C::FillStyleElement, "FILLSTYLEELEMENT", T, R::StyleElement, F::Bare, false, 0, {}},
    {C::FillColor, "FILLCOLOR", A, R::Color, F::Color, false, 0, {}},
    {C::LineStyleElement, "LINESTYLEELEMENT", T, R::StyleElement, F::Bare, false, 0, {}},
    {C::LineColor, "LINECOLOR", A, R::Color, F::Color, false, 0, {}},
    {C::LineThickness, "LINETHICKNESS", N, R::Positive, F::Bare, false, 0, {}},
    {C::Rotate, "ROTATE", N, R::None, F::Bare, false, 0, {}},
    {C::Anchor, "ANCHOR", T, R::Keyword, F::Bare, false, 0, kAnchors},
    {C::Width, "WIDTH", N, R::Positive, F::Bare, true, kAnnoWidth, {}},
    {C::WidthUnit, "WIDTHUNIT", T, R::Keyword, F::Bare, false, 0, kSizeUnits},
    {C::Height, "HEIGHT", N, R::Positive, F::Bare, true, kAnnoHeight, {}},
    {C::HeightUnit, "HEIGHTUNIT", T, R::Keyword, F::Bare, false, 0, kSizeUnits},
    {C::ImageScale, "IMAGESCALE", T, R::Keyword, F::Bare, false, 0, kImageScales},
    {C::Scale, "SCALE", N, R::Positive, F::Bare, false, 0, {}},
    {C::Shape, "SHAPE", T, R::Keyword, F::Bare, false, 0, kShapes},
    {C::Direction, "DIRECTION", T, R::Keyword, F::Bare, false, 0, kDirections},
    {C::CornerRadius, "CORNERRADIUS", N, R::UnitInterval, F::Bare, false, 0, {}},
    {C::X2Space, "X2SPACE", T, R::CoordinateSpace, F::Bare, false, 0, kSpaces},
    {C::Y2Space, "Y2SPACE", T, R::CoordinateSpace, F::Bare, false, 0, kSpaces},
    {C::XC1, "XC1", T, R::None, F::Quoted, false, kAnnoX, {}},
    {C::YC1, "YC1", T, R::None, F::Quoted, false, kAnnoY, {}},
    {C::XC2, "XC2", T, R::None, F::Quoted, false, kAnnoX2, {}},
    {C::YC2, "YC2", T, R::None, F::Quoted, false, kAnnoY2, {}},
    {C::FillTransparency, "FILLTRANSPARENCY", N, R::UnitInterval, F::Bare, false, 0, {}},
    {C::Url, "URL", T, R::Link, F::QuotedAsIs, false, 0, {}},
    // Not in the column table: no type test for the first two; the label and the image
    // file are read as text, so a numeric column of that name is refused.
    {C::LinePattern, "LINEPATTERN", kAnnoAnyType, R::LinePattern, F::Bare, false, 0, kPatternNames},
    {C::Display, "DISPLAY", kAnnoAnyType, R::Keyword, F::Display, false, 0, kDisplays},
    {C::Label, "LABEL", T, R::None, F::Quoted, false, 0, {}},
    {C::Image, "IMAGE", T, R::Link, F::QuotedAsIs, false, 0, {}},
};
// The array takes its size from its rows, so a column added to the enumeration without a row would
// let anno_column_info read past the end.
static_assert(std::size(kAnnoColumns) == kAnnoColumnCount);

// Row i must describe the column whose enumeration value is i, since anno_column_info indexes the
// table by that value. Two swapped rows would compile and then test each column by the other's
// rule; this check stops the build instead.
constexpr bool table_in_column_order() {
  for (size_t i = 0; i < std::size(kAnnoColumns); ++i)
    if (static_cast<size_t>(kAnnoColumns[i].column) != i) return false;
  return true;
}
static_assert(table_in_column_order());
// Url has to stay the last of the typed columns. A column added before it moves the boundary, and
// kAnnoTypedColumnCount must move with it.
static_assert(kAnnoColumns[kAnnoTypedColumnCount - 1].column == AnnoColumn::Url);

// Changes only the letters a to z and leaves every other byte alone, so the result does not depend
// on the locale and bytes of multibyte characters stay whole.
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The whole text must match, leading blanks included: " BOLD" is no keyword. An empty list accepts
// nothing.
bool is_keyword(std::span<const std::string_view> keywords, std::string_view text) {
  return std::any_of(keywords.begin(), keywords.end(),
                     [&](std::string_view keyword) { return anno_same_word(keyword, text); });
}

// An empty text counts as blank too, because the search finds nothing in it either.
bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// A pattern number written as text: only digits (and a sign) that the host reads whole.
bool pattern_number_text(std::string_view text) {
  // Receives how many characters the scan took. Comparing it with the length refuses a number with
  // something after it: if only the 12 of "12A" is read, 2 is not 3.
  int64_t used = 0;
  int64_t value = 0;
  if (text.empty() ||
      host_scan_number(text.data(), static_cast<int64_t>(text.size()), 0, &used, &value) < 0 ||
      used != static_cast<int64_t>(text.size()))
    return false;
  // "1" and "46" pass, "0" and "47" do not.
  return value >= kFirstPattern && value <= kLastPattern;
}

}  // namespace

// There is no range check: the column must be a real enumerator. The reference points into the
// constant table and stays valid for the whole run.
const AnnoColumnInfo& anno_column_info(AnnoColumn column) {
  return kAnnoColumns[static_cast<size_t>(column)];
}

// Sets `out` only when the name is found, so the caller must look at the result first. The
// `function` column has no row here, which is why find_columns tests for it separately.
bool anno_find_column(std::string_view name, AnnoColumn& out) {
  for (const AnnoColumnInfo& info : kAnnoColumns) {
    if (anno_same_word(info.name, name)) {
      out = info.column;
      return true;
    }
  }
  return false;
}

// Absent column, missing number and zero-length text all count as empty. A text of blanks does so
// only once its trailing blanks are cut, as load_row does.
bool AnnoValue::empty() const {
  if (!present) return true;
  return numeric ? is_missing_value(number) : text.empty();
}

// The lengths are compared first: this keeps std::equal from reading past the end of `b`, and
// keeps "TEXT" from matching "TEXTCONT".
bool anno_same_word(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return ascii_upper(x) == ascii_upper(y); });
}

// Style element names are written to the template without quotes, so the text must be a single
// name: "Data1" and "_x" pass, while "1Data", "My Data" and an empty text do not.
bool anno_name_token(std::string_view text) {
  if (text.empty()) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!letter(text.front())) return false;
  return std::all_of(text.begin() + 1, text.end(),
                     [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

// `numeric` tells the type the column has, not the one it needs.
void anno_report_column_type(std::string_view name, bool numeric) {
  if (numeric)
    (void)host::message<msg::chart::annotation_column_numeric>(name);
  else
    (void)host::message<msg::chart::annotation_column_character>(name);
}

bool anno_value_of_its_type(AnnoColumn column, const AnnoValue& value) {
  const int32_t expected = anno_column_info(column).expected_type;
  return expected == kAnnoAnyType || expected == (value.numeric ? kAnnoNumeric : kAnnoCharacter);
}

// Tests the type first, then the column's rule. Missing numbers are treated differently from rule
// to rule: Positive and Color refuse them without a message, while the pattern, fraction and
// offset rules let them pass.
bool anno_column_value_usable(AnnoColumn column, const AnnoValue& value, const AnnoUse& use) {
  const AnnoColumnInfo& info = anno_column_info(column);
  if (!anno_value_of_its_type(column, value)) {
    anno_report_column_type(info.name, value.numeric);
    return false;
  }
  // The side that does not apply gets a neutral value, so the rules below can read `text` and
  // `number` without looking at the type again.
  const std::string_view text = value.numeric ? std::string_view() : value.text;
  const double number = value.numeric ? value.number : 0.0;
  const bool missing = value.numeric && is_missing_value(number);
  // A number as the data hold it, for the messages that name a refused one.
  const std::string number_text = value.numeric && !missing ? tpl_format_as_held(number) : std::string();
  // A view into number_text, which therefore has to stay alive until the last message is issued.
  const std::string_view shown(number_text);
  // With no statement named, the value is an option and the message names only the column and the
  // row; otherwise the message names the statement as well.
  const bool option = use.statement.empty();
  // A text that is not one of the rule's words; a blank one is refused without a word.
  auto refuse_word = [&](auto message) {
    // The message comes as a callable so that it is issued only on an actual refusal. The result
    // is always false, which lets the call stand last in a chain of `||`.
    if (!blank(text)) (void)message();
    return false;
  };
  auto not_valid = [&] {
    return host::message<msg::chart::annotation_value_invalid>(text, info.name, use.row);
  };
  switch (info.rule) {
    case AnnoRule::None: return true;
    case AnnoRule::Keyword: return is_keyword(info.keywords, text) || refuse_word(not_valid);
    case AnnoRule::DrawSpace:
      return is_keyword(info.keywords, text) || refuse_word([&] {
               return host::message<msg::chart::annotation_draw_space_invalid>(text, use.row);
             });
    case AnnoRule::CoordinateSpace:
      return is_keyword(info.keywords, text) || refuse_word([&] {
               return host::message<msg::chart::annotation_coordinate_space_invalid>(text, info.name,
                                                                                     use.row);
             });
    case AnnoRule::StyleElement: return anno_name_token(text) || refuse_word(not_valid);
    case AnnoRule::LinePattern:
      // Text may be a pattern name or a number in digits, so both "Dash" and "12" are accepted.
      if (!value.numeric)
        return is_keyword(info.keywords, text) || pattern_number_text(text) || refuse_word(not_valid);
      if (missing || (number >= kFirstPattern && number <= kLastPattern)) return true;
      (void)host::message<msg::chart::annotation_line_pattern>(shown, use.row);
      return false;
    case AnnoRule::Positive:
      // Must come before the comparison: `shown` is empty for a missing number, and a message
      // would have no value to name.
      if (missing) return false;
      if (number > 0) return true;
      if (option)
        (void)host::message<msg::chart::annotation_not_positive>(shown, info.name, use.row);
      else
        (void)host::message<msg::chart::annotation_position_not_positive>(use.statement, use.row, info.name,
                                                                          shown);
      return false;
    case AnnoRule::UnitInterval:
      // Both ends are allowed: 0 and 1 pass, 1.2 is reported.
      if (missing || (number >= 0 && number <= 1)) return true;
      (void)host::message<msg::chart::annotation_not_fraction>(shown, info.name, use.row);
      return false;
    case AnnoRule::CategoryOffset:
      // Half a category either way, ends included: -0.5 passes, 0.6 is reported.
      if (missing || (number >= -0.5 && number <= 0.5)) return true;
      (void)host::message<msg::chart::annotation_not_offset>(shown, info.name, use.row);
      return false;
    case AnnoRule::Color:
      // Any other text is read as a colour as it is written, and a number as the code it reads
      // as: an unknown one is drawn gray.
      return value.numeric ? !missing : !blank(text);
    // These texts go into the template as they are, without escaping, so tpl_link_usable has to
    // accept them beforehand.
    case AnnoRule::Link:
      if (tpl_link_usable(text)) return true;
      if (option)
        (void)host::message<msg::chart::annotation_text_unsafe>(text, info.name, use.row);
      else
        (void)host::message<msg::chart::annotation_file_unsafe>(use.statement, use.row, info.name, text);
      return false;
  }
  // Every rule listed above returns from its own case. A rule added to the enumeration without a
  // case would end up here and accept every value of the right type.
  return true;
}
