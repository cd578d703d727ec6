// The attribute bundles that both procedures' plot statements spell and order alike, over a
// procedure's generated names (`Plot` the names of its plot statements, `Bar` those of its
// bars), each beside the member list it is written with. The bundles they order apart stay in
// each procedure's own table.
#pragma once

#include "template/plot/attribute_bundles.h"
#include "template/plot/statement_names.h"

template <class Plot, class Bar>
struct PlotBundles {
  using slot = typename Plot::slot;
  using enum BundleMember;

  static constexpr BundleMemberSlot marker_members[] = {
      {color, slot::markerattrs_color},
      {symbol, slot::markerattrs_symbol},
      {size, slot::markerattrs_size, slot::markerattrs_size_unit}};
  static constexpr BundleSpec marker{" Markerattrs=", slot::markerattrs, marker_members};

  static constexpr auto marker_char_members =
      VU_TEXT_BUNDLE_MEMBERS(Plot, markercharattrs, FamilyPlace::before_size);
  static constexpr BundleSpec marker_char{" MarkerCharacterAttrs=", slot::markercharattrs,
                                          marker_char_members};

  static constexpr BundleMemberSlot marker_fill_members[] = {{color, slot::markerfillattrs_color}};
  static constexpr BundleSpec marker_fill{" MarkerFillattrs=", slot::markerfillattrs, marker_fill_members,
                                          kBundleFillColorNoBlank};

  static constexpr BundleMemberSlot marker_outline_members[] = {
      {color, slot::markeroutlineattrs_color},
      {thickness, slot::markeroutlineattrs_thickness, slot::markeroutlineattrs_thickness_unit}};
  static constexpr BundleSpec marker_outline{" MarkerOutlineattrs=", slot::markeroutlineattrs,
                                             marker_outline_members};

  static constexpr BundleMemberSlot line_members[] = {
      {color, slot::lineattrs_color},
      {pattern, slot::lineattrs_pattern},
      {thickness, slot::lineattrs_thickness, slot::lineattrs_thickness_unit}};
  static constexpr BundleSpec line{" Lineattrs=", slot::lineattrs, line_members};
  // The same options as the outline of fill plots.
  static constexpr BundleSpec line_as_outline{" OutLineAttrs=", slot::lineattrs, line_members};

  // OUTLINEATTRS= of bars and text plots.
  static constexpr BundleMemberSlot bar_outline_members[] = {
      {color, Bar::slot::outlineattrs_color},
      {thickness, Bar::slot::outlineattrs_thickness, Bar::slot::outlineattrs_thickness_unit}};
  static constexpr BundleSpec bar_outline{" OutLineAttrs=", Bar::slot::outlineattrs, bar_outline_members};

  static constexpr BundleMemberSlot fill_members[] = {{color, slot::fillattrs_color},
                                                      {transparency, slot::fillattrs_transparency}};
  static constexpr BundleSpec fill{" FillAttrs=", slot::fillattrs, fill_members, kBundleFillColorNoBlank};

  static constexpr BundleMemberSlot baseline_members[] = {
      {color, slot::baselineattrs_color},
      {pattern, slot::baselineattrs_pattern},
      {thickness, slot::baselineattrs_thickness, slot::baselineattrs_thickness_unit}};
  static constexpr BundleSpec baseline{" BaseLineAttrs=", slot::baselineattrs, baseline_members};

  // Segment labels name the size before the family.
  static constexpr auto segment_label_members = VU_TEXT_BUNDLE_MEMBERS(Plot, seglabelattrs);
  static constexpr BundleSpec segment_label{" SegmentLabelAttrs=", slot::seglabelattrs, segment_label_members,
                                            kBundleCloseWithBlank};
};
