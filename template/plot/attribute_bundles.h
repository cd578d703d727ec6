// Attribute bundles: the one template form of a marker, line, outline, fill or text
// option: a style element, a parenthesized member list, or both side by side
// (" Lineattrs=GraphData2( Color=CX0000FF Thickness=2px)"). A procedure describes each of
// its bundles by a table row (its option numbers); the text form is written here.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "template/plot/option_rows.h"

enum class BundleMember : uint8_t {
  color,         // " Color=" and the colour code
  symbol,        // " Symbol=" and the name as given
  size,          // " Size=" and the number with its unit
  thickness,     // " Thickness=" and the number with its unit
  pattern,       // " Pattern=" and the code as an integer
  transparency,  // " Transparency=" and the number
  family,        // " Family=" and the family between double quotes
  weight,        // " Weight=" bold or normal
  style,         // " Style=" italic or normal
  pattern_name,  // " Pattern=" and a fill pattern name as given (L1, R3, X5)
};

// One member of a bundle: the option that holds it and, for sizes, the option of its unit;
// for a weight the option's code of BOLD, for a style its code of ITALIC.
// A member with a fallback value is written with that value in its place when its option
// is absent and the member list is written (the fallback alone never opens the list).
struct BundleMemberSlot {
  BundleMember member;
  int32_t option;
  int32_t unit_option = 0;
  std::string_view fallback = {};
  int32_t emphasis_code = 0;
};
// The weight member of option `option` whose BOLD is `bold`; the style member whose ITALIC is
// `italic`.
constexpr BundleMemberSlot tpl_weight_member(int32_t option, int32_t bold) {
  return {.member = BundleMember::weight, .option = option, .emphasis_code = bold};
}
constexpr BundleMemberSlot tpl_style_member(int32_t option, int32_t italic) {
  return {.member = BundleMember::style, .option = option, .emphasis_code = italic};
}

// The two known departures from the plain form.
enum BundleForm : uint8_t {
  kBundlePlain = 0,
  kBundleFillColorNoBlank = 1,  // the colour member follows "(" without a blank
  kBundleCloseWithBlank = 2,    // the list ends with " )"
};

struct BundleSpec {
  std::string_view option_name;               // " Lineattrs=" as the owner spells it (blank and "=" included)
  int32_t style_option;                       // option of the style element; 0 when the bundle has none
  std::span<const BundleMemberSlot> members;  // in the owner's order
  uint8_t form = kBundlePlain;                // BundleForm bits
};

// True when a member option of the bundle is given (only then is a member list written).
bool bundle_has_members(const StatementOptions& options, const BundleSpec& bundle_spec);

// Writes the bundle when it has a style element, members or a default style element:
// the option name, the style element (or `default_style` in its place), then the member
// list. Returns true when anything was written.
bool write_attribute_bundle(TemplateOut& out, const StatementOptions& options, const BundleSpec& bundle_spec,
                            std::string_view default_style = {});

// The word of a font weight ("bold" for the option's code of BOLD, "normal" for any other)
// and of a font style ("italic" for its code of ITALIC).
std::string_view font_weight_word(int32_t code, int32_t bold);
std::string_view font_style_word(int32_t code, int32_t italic);
