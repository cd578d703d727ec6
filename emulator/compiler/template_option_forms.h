// The shape of the option rows of the language table (template_language.h): the forms an
// option's value may take, the side of "/" it stands on, what a row holds, the units a number
// may carry and the words several rows share.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace emu {

// The forms an option's value may take; a rule lists those it accepts.
using Forms = std::uint32_t;
inline constexpr Forms kNumber = 1u << 0;     // 12 -1.5 1e+06, or the missing value "."
inline constexpr Forms kSize = 1u << 1;       // a number with or without its unit: 8px 1pct 5% 2in
inline constexpr Forms kColumn = 1u << 2;     // a column or variable: a plain name, a name literal
                                              // ('body mass'n) or an eval(...) expression
inline constexpr Forms kText = 1u << 3;       // "quoted text" or 'quoted text'
inline constexpr Forms kHex = 1u << 4;        // a character code 'hhhh'x
inline constexpr Forms kWord = 1u << 5;       // one of the rule's words; any word when it lists none
inline constexpr Forms kColor = 1u << 6;      // CXrrggbb, or a colour or style reference as a word
inline constexpr Forms kStyle = 1u << 7;      // a style element (GraphData1, GraphFit:lineThickness),
                                              // alone or with members: GraphData1(color=CX123456)
inline constexpr Forms kMembers = 1u << 8;    // (name=value ...) of the rule's member list
inline constexpr Forms kWords = 1u << 9;      // (word ...) of the rule's words, any when none
inline constexpr Forms kColumns = 1u << 10;   // (column ...)
inline constexpr Forms kTexts = 1u << 11;     // ("text" ...)
inline constexpr Forms kNumbers = 1u << 12;   // (number ...)
inline constexpr Forms kColors = 1u << 13;    // (colour ...)
inline constexpr Forms kRanges = 1u << 14;    // (MIN-10 20-MAX ...)
inline constexpr Forms kDynamic = 1u << 15;   // a dynamic variable declared by a dynamic statement
inline constexpr Forms kFormat = 1u << 16;    // a format: best8. $char20. dollar10.2 8.2
inline constexpr Forms kFunction = 1u << 17;  // an in-line function item {sub '2'}
inline constexpr Forms kBare = 1u << 18;      // the option name alone, without "=value"
inline constexpr Forms kCall = 1u << 19;      // NAME(members) in place of NAME=value: normal(mu=1)

// Which side of "/" an option stands on.
enum class Side {
  Role,    // before "/": the roles and the other data of a statement, each given once
  Option,  // after "/"
  Either,  // before "/", ahead of the piece of text it applies to, or after "/" for the whole
  Piece,   // before "/", ahead of the value standing alone it applies to: each piece of a
           // text may have its own (DrawText TEXTATTRS=(...) "a" TEXTATTRS=(...) "b")
};

// One row of the option table: the options `names` (blank-separated; "" for the values that
// stand alone before "/", "*" for any name) of the contexts `where` (blank-separated statement
// names, "layout.KIND", a member list "(name)" or a group "@name" of kOptionGroups).
struct OptionRule {
  std::string_view where;
  std::string_view names;
  Side side;
  Forms forms;
  std::string_view words = {};    // the words kWord and kWords take (compared ignoring case)
  std::string_view members = {};  // the member list of kMembers, kStyle and kCall: "(name)"
};

// Unit suffixes a number may carry directly (8px, 1pct, 5%).
inline constexpr auto kNumberUnits = std::to_array<std::string_view>({
    "px",
    "pt",
    "in",
    "cm",
    "mm",
    "pct",
    "%",
});

// Words shared by several rows.
inline constexpr std::string_view kTrue = "true";
inline constexpr std::string_view kFalse = "false";
inline constexpr std::string_view kBoolean = "true false";
inline constexpr std::string_view kJustify = "Left Right Center";
inline constexpr std::string_view kPositions =
    "Top TopRight Right BottomRight Bottom BottomLeft Left TopLeft Center";
inline constexpr std::string_view kAutoAlign =
    "TopLeft TopRight BottomRight BottomLeft Bottom Top Right Left";
inline constexpr std::string_view kFitPolicies =
    "None Thin Rotate RotateThin RotateAlways Stagger StaggerRotate StaggerThin Split SplitAlways "
    "SplitRotate "
    "StackedAlways StackedAlwaysThin";
inline constexpr std::string_view kIntervals =
    "AUTO SECOND MINUTE HOUR DAY TENDAY WEEK SEMIMONTH MONTH QUARTER SEMIYEAR YEAR";
inline constexpr std::string_view kDrawSpaces =
    "GRAPHPERCENT GRAPHPIXEL LAYOUTPERCENT LAYOUTPIXEL WALLPERCENT DATAPERCENT WALLPIXEL DATAPIXEL DATAVALUE";
inline constexpr std::string_view kSkins = "none pressed sheen crisp gloss matte";
inline constexpr std::string_view kCaps = "none serif barbedArrow filledArrow openArrow closedArrow";
inline constexpr std::string_view kDisplayParts = "ticks tickvalues line label none all";

}  // namespace emu
