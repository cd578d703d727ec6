// Tables that both procedures fill alike are written once over a statement's generated
// `names` (the struct form of its option slots, flag bits and codes): a function template
// that takes the procedure's `names` as a type and returns the table. These helpers serve
// such definitions.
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

// The members of a text bundle (colour, size with its unit, family, weight, style) in the
// order every text-attribute option writes them.
constexpr std::array<BundleMemberSlot, 5> tpl_text_bundle_members(int32_t color, int32_t size,
                                                                  int32_t size_unit, int32_t family,
                                                                  int32_t weight, int32_t style) {
  return {{{BundleMember::color, color},
           {BundleMember::size, size, size_unit},
           {BundleMember::family, family},
           {BundleMember::weight, weight},
           {BundleMember::style, style}}};
}

// The text bundle of option PREFIX (labelattrs, titleattrs, ...) in slot scope `scope`.
#define VU_TEXT_BUNDLE_MEMBERS(scope, prefix)                                                     \
  tpl_text_bundle_members(scope::prefix##_color, scope::prefix##_size, scope::prefix##_size_unit, \
                          scope::prefix##_family, scope::prefix##_weight, scope::prefix##_style)
