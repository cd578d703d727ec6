/*
 * Writes a marker, line, outline, fill or text option as template text from a table row of option
 * numbers. The bundle writer first asks whether any member is given, then settles the style
 * element or its default, and last walks the member slots in the row's order. Each given slot goes
 * to one routine that picks the value's format by member kind. No state is kept between calls, and
 * the text goes straight to the TemplateOut passed in.
 */
#include "template/plot/attribute_bundles.h"

#include <cmath>

#include "template/text/template_out.h"

namespace {

struct MemberText {
  BundleMember member;
  std::string_view name;
};

// Searched by member, so row order is free. A new BundleMember needs a row here and a case in
// write_member; without the row its value would be written with no keyword before it.
constexpr MemberText kMemberNames[] = {
    {BundleMember::color, "Color="},     {BundleMember::symbol, "Symbol="},
    {BundleMember::size, "Size="},       {BundleMember::thickness, "Thickness="},
    {BundleMember::pattern, "Pattern="}, {BundleMember::transparency, "Transparency="},
    {BundleMember::family, "Family="},   {BundleMember::weight, "Weight="},
    {BundleMember::style, "Style="},     {BundleMember::pattern_name, "Pattern="},
};

std::string_view member_name(BundleMember member) {
  for (const MemberText& entry : kMemberNames)
    if (entry.member == member) return entry.name;
  return {};
}

bool member_given(const StatementOptions& options, const BundleMemberSlot& slot) {
  return options.given(slot.option);
}

// Drops the fraction, so 34.9 gives 34. NaN, infinities and magnitudes above 9.2e18 give 0,
// because converting a double outside the int64_t range (about 9.22e18) is undefined.
int64_t pattern_code(double value) {
  if (!std::isfinite(value) || std::fabs(value) > 9.2e18) return 0;
  return static_cast<int64_t>(value);
}

void write_member(TemplateOut& out, const StatementOptions& options, const BundleMemberSlot& slot,
                  bool blank) {
  if (blank) out.text(" ");
  out.text(member_name(slot.member));
  switch (slot.member) {
    case BundleMember::color: out.color(options.text(slot.option)); break;
    case BundleMember::symbol: out.text(options.text(slot.option)); break;
    case BundleMember::size:
    case BundleMember::thickness:
      write_number_with_unit(out, options.number(slot.option),
                             slot.unit_option > 0 ? options.code(slot.unit_option) : 0);
      break;
    case BundleMember::pattern: out.integer(pattern_code(options.number(slot.option))); break;
    case BundleMember::transparency: out.number(options.number(slot.option)); break;
    case BundleMember::family:
      // A family is user text inside a quoted string: escaped like every other such text.
      out.quoted_text(options.text(slot.option));
      break;
    // Weight and style slots must set emphasis_code: its default of 0 would make option code 0 the
    // bold or italic one.
    case BundleMember::weight:
      out.text(font_weight_word(options.code(slot.option), slot.emphasis_code));
      break;
    case BundleMember::style: out.text(font_style_word(options.code(slot.option), slot.emphasis_code)); break;
    case BundleMember::pattern_name: out.text(options.text(slot.option)); break;
  }
}

}  // namespace

std::string_view font_weight_word(int32_t code, int32_t bold) { return code == bold ? "bold" : "normal"; }
std::string_view font_style_word(int32_t code, int32_t italic) {
  return code == italic ? "italic" : "normal";
}

bool bundle_has_members(const StatementOptions& options, const BundleSpec& bundle_spec) {
  for (const BundleMemberSlot& slot : bundle_spec.members)
    if (member_given(options, slot)) return true;
  return false;
}

bool write_attribute_bundle(TemplateOut& out, const StatementOptions& options, const BundleSpec& bundle_spec,
                            std::string_view default_style) {
  const bool members = bundle_has_members(options, bundle_spec);
  const std::string_view style =
      bundle_spec.style_option > 0 ? options.text(bundle_spec.style_option) : std::string_view();
  if (!members && style.empty() && default_style.empty()) return false;
  out.text(bundle_spec.option_name);
  out.text(style.empty() ? default_style : style);
  // A style element alone ends here, without parentheses.
  if (!members) return true;
  out.text("(");
  bool first = true;
  for (const BundleMemberSlot& slot : bundle_spec.members) {
    if (!member_given(options, slot)) {
      if (!slot.fallback.empty()) out.text(" ").text(member_name(slot.member)).text(slot.fallback);
      // An absent member without a fallback leaves `first` as it was, so a colour after it can
      // still directly follow "(". A written fallback clears it, and the colour then needs its
      // blank.
      first = first && slot.fallback.empty();
      continue;
    }
    // With kBundleFillColorNoBlank a leading colour gives "(Color=", and a member after it still
    // gets its blank, as in " Transparency=".
    const bool blank =
        !(first && slot.member == BundleMember::color && (bundle_spec.form & kBundleFillColorNoBlank));
    write_member(out, options, slot, blank);
    first = false;
  }
  out.text((bundle_spec.form & kBundleCloseWithBlank) ? " )" : ")");
  return true;
}
