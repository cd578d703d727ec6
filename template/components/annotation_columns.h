// The columns of an annotation data set that the writers know, the values of one row, and
// the check that every value passes before it is written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "host/status.h"

// Known columns. The first 44 stand in the order of the column table; the columns after
// them have no place there.
enum class AnnoColumn : uint8_t {
  TextStyleElement,
  TextColor,
  TextFont,
  TextSize,
  TextWeight,
  TextStyle,
  X1,
  Y1,
  X2,
  Y2,
  X1Space,
  Y1Space,
  DiscreteOffset,
  Layer,
  Transparency,
  Justify,
  Border,
  XAxis,
  YAxis,
  DrawSpace,
  FillStyleElement,
  FillColor,
  LineStyleElement,
  LineColor,
  LineThickness,
  Rotate,
  Anchor,
  Width,
  WidthUnit,
  Height,
  HeightUnit,
  ImageScale,
  Scale,
  Shape,
  Direction,
  CornerRadius,
  X2Space,
  Y2Space,
  XC1,
  YC1,
  XC2,
  YC2,
  FillTransparency,
  Url,
  LinePattern,
  Display,
  Label,
  Image,
};
inline constexpr size_t kAnnoColumnCount = static_cast<size_t>(AnnoColumn::Image) + 1;
// Columns with an expected type of their own: the column table.
inline constexpr size_t kAnnoTypedColumnCount = 44;

// Expected types (as the host's variable types); 0: either type.
inline constexpr int32_t kAnnoAnyType = 0;
inline constexpr int32_t kAnnoNumeric = 1;
inline constexpr int32_t kAnnoCharacter = 2;

// What a value must be to be written.
enum class AnnoRule : uint8_t {
  None,
  Keyword,          // one of the column's keywords, ignoring case
  DrawSpace,        // a drawing space: the whole statement's
  CoordinateSpace,  // a drawing space: one coordinate's
  LinePattern,      // a pattern name or a pattern number from 1 to 46
  Positive,         // above 0
  UnitInterval,     // 0 to 1
  CategoryOffset,   // -0.5 to 0.5
  Color,            // not blank: a colour, or a style reference token:token; a number: its code
  StyleElement,     // a style element name: one name token
  Link,             // a file or link: no double quote and no control character
};

// How a character value is written.
enum class AnnoTextForm : uint8_t {
  Bare,        // as given (the check has made sure it is one word)
  Quoted,      // user text in double quotes, escaped
  QuotedAsIs,  // a link in double quotes, as given
  Display,     // ALL bare, any other value in parentheses
  Color,       // a style reference or a known colour's name token as given, else the CX text
};

// Coordinate bits: a numeric column and the character column of one coordinate share one.
enum AnnoCoordinate : uint8_t {
  kAnnoNoCoordinate = 0,
  kAnnoX = 1,
  kAnnoY = 2,
  kAnnoX2 = 4,
  kAnnoY2 = 8,
  kAnnoWidth = 16,
  kAnnoHeight = 32,
};

struct AnnoColumnInfo {
  AnnoColumn column;
  std::string_view name;  // upper case
  int32_t expected_type;
  AnnoRule rule;
  AnnoTextForm text_form;
  bool exact_number;  // positions and sizes: a number that identifies data
  uint8_t coordinate;
  std::span<const std::string_view> keywords;
};

const AnnoColumnInfo& anno_column_info(AnnoColumn column);
// The column of this name (ignoring case, whole length); false when it is not known.
bool anno_find_column(std::string_view name, AnnoColumn& out);

// One column's value in the current row.
struct AnnoValue {
  bool present = false;  // the data set has the column
  bool numeric = false;
  double number = 0;
  std::string_view text;  // character value without its trailing blanks

  // Absent, a missing number or a blank text: nothing to write.
  bool empty() const;
};

// The known columns' values of the current row.
struct AnnoRow {
  std::array<AnnoValue, kAnnoColumnCount> values{};
  int64_t number = 0;  // the row's place in the data set, from 1, for the messages that name it
  const AnnoValue& operator[](AnnoColumn column) const { return values[static_cast<size_t>(column)]; }
  AnnoValue& operator[](AnnoColumn column) { return values[static_cast<size_t>(column)]; }
};

// What becomes of the row when the check refuses one of its values, which the message says
// with the row's number: an option is left out and the row drawn without it; a value the
// statement cannot do without (a rectangle's size, an image's file) keeps the row from being
// drawn, and the message names the statement.
struct AnnoUse {
  int64_t row = 0;                  // from 1
  std::string_view statement = {};  // the row's function when it is not drawn; empty for an option
};

// True when the value may be written. A rejected value is reported by its message, which names
// the value, its column and row and what becomes of the row, except a blank value and a missing
// number where the rule says so: the writer then leaves the value or the row out, and the step
// goes on.
bool anno_column_value_usable(AnnoColumn column, const AnnoValue& value, const AnnoUse& use);

// False for a value of a column whose type is not the one the column needs: the driver reads
// such a column as absent, and a writer takes such a value as none.
bool anno_value_of_its_type(AnnoColumn column, const AnnoValue& value);

// Reports a column (or the `function` column) whose type is not the one it needs: one
// message names the column and what it holds.
void anno_report_column_type(std::string_view name, bool numeric);

// Equal ignoring the case of ASCII letters: column names and keywords.
bool anno_same_word(std::string_view a, std::string_view b);

// Text that the template takes as one name: a letter or underscore, then letters, digits
// and underscores.
bool anno_name_token(std::string_view text);
