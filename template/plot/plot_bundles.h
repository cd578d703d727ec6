// The attribute bundles that both procedures' plot statements spell and order alike, over a
// procedure's generated names (`Plot` the names of its plot statements, `Bar` those of its
// bars). The bundles they order apart stay in each procedure's own table.
#pragma once

#include "template/plot/attribute_bundles.h"

template <class Plot>
inline constexpr BundleMemberSlot tpl_marker_members[] = {
    {BundleMember::color, Plot::slot::markerattrs_color},
    {BundleMember::symbol, Plot::slot::markerattrs_symbol},
    {BundleMember::size, Plot::slot::markerattrs_size, Plot::slot::markerattrs_size_unit}};
template <class Plot>
inline constexpr BundleMemberSlot tpl_marker_char_members[] = {
    {BundleMember::color, Plot::slot::markercharattrs_color},
    {BundleMember::family, Plot::slot::markercharattrs_family},
    {BundleMember::size, Plot::slot::markercharattrs_size, Plot::slot::markercharattrs_size_unit},
    tpl_weight_member(Plot::slot::markercharattrs_weight, Plot::code::markercharattrs_weight_bold),
    tpl_style_member(Plot::slot::markercharattrs_style, Plot::code::markercharattrs_style_italic)};
template <class Plot>
inline constexpr BundleMemberSlot tpl_marker_fill_members[] = {
    {BundleMember::color, Plot::slot::markerfillattrs_color}};
template <class Plot>
inline constexpr BundleMemberSlot tpl_marker_outline_members[] = {
    {BundleMember::color, Plot::slot::markeroutlineattrs_color},
    {BundleMember::thickness, Plot::slot::markeroutlineattrs_thickness,
     Plot::slot::markeroutlineattrs_thickness_unit}};
template <class Plot>
inline constexpr BundleMemberSlot tpl_line_members[] = {
    {BundleMember::color, Plot::slot::lineattrs_color},
    {BundleMember::pattern, Plot::slot::lineattrs_pattern},
    {BundleMember::thickness, Plot::slot::lineattrs_thickness, Plot::slot::lineattrs_thickness_unit}};
template <class Bar>
inline constexpr BundleMemberSlot tpl_bar_outline_members[] = {
    {BundleMember::color, Bar::slot::outlineattrs_color},
    {BundleMember::thickness, Bar::slot::outlineattrs_thickness, Bar::slot::outlineattrs_thickness_unit}};
template <class Plot>
inline constexpr BundleMemberSlot tpl_fill_members[] = {
    {BundleMember::color, Plot::slot::fillattrs_color},
    {BundleMember::transparency, Plot::slot::fillattrs_transparency}};
template <class Plot>
inline constexpr BundleMemberSlot tpl_baseline_members[] = {
    {BundleMember::color, Plot::slot::baselineattrs_color},
    {BundleMember::pattern, Plot::slot::baselineattrs_pattern},
    {BundleMember::thickness, Plot::slot::baselineattrs_thickness, Plot::slot::baselineattrs_thickness_unit}};
// Segment labels name the size before the family.
template <class Plot>
inline constexpr BundleMemberSlot tpl_segment_label_members[] = {
    {BundleMember::color, Plot::slot::seglabelattrs_color},
    {BundleMember::size, Plot::slot::seglabelattrs_size, Plot::slot::seglabelattrs_size_unit},
    {BundleMember::family, Plot::slot::seglabelattrs_family},
    tpl_weight_member(Plot::slot::seglabelattrs_weight, Plot::code::seglabelattrs_weight_bold),
    tpl_style_member(Plot::slot::seglabelattrs_style, Plot::code::seglabelattrs_style_italic)};

template <class Plot>
inline constexpr BundleSpec tpl_marker_attrs{" Markerattrs=", Plot::slot::markerattrs,
                                             tpl_marker_members<Plot>};
template <class Plot>
inline constexpr BundleSpec tpl_marker_char_attrs{" MarkerCharacterAttrs=", Plot::slot::markercharattrs,
                                                  tpl_marker_char_members<Plot>};
template <class Plot>
inline constexpr BundleSpec tpl_marker_fill_attrs{" MarkerFillattrs=", Plot::slot::markerfillattrs,
                                                  tpl_marker_fill_members<Plot>, kBundleFillColorNoBlank};
template <class Plot>
inline constexpr BundleSpec tpl_marker_outline_attrs{" MarkerOutlineattrs=", Plot::slot::markeroutlineattrs,
                                                     tpl_marker_outline_members<Plot>};
template <class Plot>
inline constexpr BundleSpec tpl_line_attrs{" Lineattrs=", Plot::slot::lineattrs, tpl_line_members<Plot>};
// The same options as the outline of fill plots.
template <class Plot>
inline constexpr BundleSpec tpl_line_as_outline_attrs{" OutLineAttrs=", Plot::slot::lineattrs,
                                                      tpl_line_members<Plot>};
// OUTLINEATTRS= of bars and text plots.
template <class Bar>
inline constexpr BundleSpec tpl_bar_outline_attrs{" OutLineAttrs=", Bar::slot::outlineattrs,
                                                  tpl_bar_outline_members<Bar>};
template <class Plot>
inline constexpr BundleSpec tpl_fill_attrs{" FillAttrs=", Plot::slot::fillattrs, tpl_fill_members<Plot>,
                                           kBundleFillColorNoBlank};
template <class Plot>
inline constexpr BundleSpec tpl_baseline_attrs{" BaseLineAttrs=", Plot::slot::baselineattrs,
                                               tpl_baseline_members<Plot>};
template <class Plot>
inline constexpr BundleSpec tpl_segment_label_attrs{" SegmentLabelAttrs=", Plot::slot::seglabelattrs,
                                                    tpl_segment_label_members<Plot>, kBundleCloseWithBlank};
