// Tables that both procedures fill alike are written once over a statement's generated
// `names` (the struct form of its option slots, flag bits and codes): a function template
// that takes the procedure's `names` as a type and returns the table. These helpers serve
// such definitions, and the word lists that the options of several statements share.
#pragma once

#include <array>
#include <cstdint>

#include "template/plot/attribute_bundles.h"

// The number of an option that one procedure's statement lacks: -1 where its grammar has no
// such name (the writers read -1 as "the statement has no such option"), the generated
// number where it has. `scope` is a dependent scope such as `Names::flag`.
#define VU_NAME_OR_NONE(scope, name)         \
  [] {                                       \
    if constexpr (requires { scope::name; }) \
      return int32_t{scope::name};           \
    else                                     \
      return int32_t{-1};                    \
  }()

// The words of the nine places a label takes around its point, by the codes of a position
// option's TOP, BOTTOM, LEFT, RIGHT, TOPLEFT, TOPRIGHT, BOTTOMLEFT, BOTTOMRIGHT and CENTER.
struct LabelPlaceCodes {
  int32_t top, bottom, left, right, top_left, top_right, bottom_left, bottom_right, center;
};
constexpr std::array<EnumWord, 9> tpl_label_place_words(const LabelPlaceCodes& code) {
  return {{{code.top, "Top"},
           {code.bottom, "Bottom"},
           {code.left, "Left"},
           {code.right, "Right"},
           {code.top_left, "TopLeft"},
           {code.top_right, "TopRight"},
           {code.bottom_left, "BottomLeft"},
           {code.bottom_right, "BottomRight"},
           {code.center, "Center"}}};
}
// The place words of position option OPTION in code scope `scope`.
#define VU_LABEL_PLACE_WORDS(scope, option)                                                        \
  tpl_label_place_words({scope::option##_top, scope::option##_bottom, scope::option##_left,        \
                         scope::option##_right, scope::option##_topleft, scope::option##_topright, \
                         scope::option##_bottomleft, scope::option##_bottomright, scope::option##_center})

// The words of LEFT, RIGHT and CENTER of a justification option.
constexpr std::array<EnumWord, 3> tpl_justify_words(int32_t left, int32_t right, int32_t center) {
  return {{{left, "Left"}, {right, "Right"}, {center, "Center"}}};
}
// The justification words of option OPTION in code scope `scope`.
#define VU_JUSTIFY_WORDS(scope, option) \
  tpl_justify_words(scope::option##_left, scope::option##_right, scope::option##_center)
// SPLITJUSTIFY= of a statement, over its generated names.
template <class Names>
inline constexpr auto tpl_split_justify_words = VU_JUSTIFY_WORDS(Names::code, splitjustify);

// DATASKIN= of a statement, over its generated names.
template <class Names>
inline constexpr EnumWord tpl_data_skin_words[] = {
    {Names::code::dataskin_none, "none"},   {Names::code::dataskin_pressed, "pressed"},
    {Names::code::dataskin_sheen, "sheen"}, {Names::code::dataskin_crisp, "crisp"},
    {Names::code::dataskin_gloss, "gloss"}, {Names::code::dataskin_matte, "matte"}};

// The members of a text bundle (colour, size with its unit, family, weight, style) in the
// order every text-attribute option writes them; `bold` and `italic` are the weight's and the
// style's codes of BOLD and ITALIC.
constexpr std::array<BundleMemberSlot, 5> tpl_text_bundle_members(int32_t color, int32_t size,
                                                                  int32_t size_unit, int32_t family,
                                                                  int32_t weight, int32_t style, int32_t bold,
                                                                  int32_t italic) {
  return {{{BundleMember::color, color},
           {BundleMember::size, size, size_unit},
           {BundleMember::family, family},
           tpl_weight_member(weight, bold),
           tpl_style_member(style, italic)}};
}

// The text bundle of option PREFIX (labelattrs, titleattrs, ...) of a statement's names.
#define VU_TEXT_BUNDLE_MEMBERS(names, prefix)                                            \
  tpl_text_bundle_members(names::slot::prefix##_color, names::slot::prefix##_size,       \
                          names::slot::prefix##_size_unit, names::slot::prefix##_family, \
                          names::slot::prefix##_weight, names::slot::prefix##_style,     \
                          names::code::prefix##_weight_bold, names::code::prefix##_style_italic)
