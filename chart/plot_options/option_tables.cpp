#include "chart/plot_options/option_tables.h"

#include "chart_options.h"

namespace {

namespace slot = chart_options::plot::slot;

using enum BundleMember;

constexpr BundleMemberSlot kMarkerMembers[] = {{color, slot::markerattrs_color},
                                               {symbol, slot::markerattrs_symbol},
                                               {size, slot::markerattrs_size, slot::markerattrs_size_unit}};
constexpr BundleMemberSlot kMarkerCharMembers[] = {
    {color, slot::markercharattrs_color},
    {family, slot::markercharattrs_family},
    {size, slot::markercharattrs_size, slot::markercharattrs_size_unit},
    {weight, slot::markercharattrs_weight},
    {style, slot::markercharattrs_style}};
constexpr BundleMemberSlot kMarkerFillMembers[] = {{color, slot::markerfillattrs_color}};
constexpr BundleMemberSlot kMarkerOutlineMembers[] = {
    {color, slot::markeroutlineattrs_color},
    {thickness, slot::markeroutlineattrs_thickness, slot::markeroutlineattrs_thickness_unit}};
constexpr BundleMemberSlot kLineMembers[] = {
    {color, slot::lineattrs_color},
    {pattern, slot::lineattrs_pattern},
    {thickness, slot::lineattrs_thickness, slot::lineattrs_thickness_unit}};
namespace bar = chart_options::vbar::slot;
constexpr BundleMemberSlot kBarOutlineMembers[] = {
    {color, bar::outlineattrs_color},
    {thickness, bar::outlineattrs_thickness, bar::outlineattrs_thickness_unit}};
constexpr BundleMemberSlot kFillMembers[] = {{color, slot::fillattrs_color},
                                             {transparency, slot::fillattrs_transparency}};
constexpr BundleMemberSlot kDataLabelMembers[] = {
    {color, slot::datalabelattrs_color},
    {family, slot::datalabelattrs_family},
    {size, slot::datalabelattrs_size, slot::datalabelattrs_size_unit},
    {weight, slot::datalabelattrs_weight},
    {style, slot::datalabelattrs_style}};
// Curve and segment labels name the size before the family.
constexpr BundleMemberSlot kCurveLabelMembers[] = {
    {color, slot::curvelabelattrs_color},
    {size, slot::curvelabelattrs_size, slot::curvelabelattrs_size_unit},
    {family, slot::curvelabelattrs_family},
    {weight, slot::curvelabelattrs_weight},
    {style, slot::curvelabelattrs_style}};
constexpr BundleMemberSlot kErrorBarMembers[] = {
    {color, slot::limitattrs_color},
    {pattern, slot::limitattrs_pattern},
    {thickness, slot::limitattrs_thickness, slot::limitattrs_thickness_unit}};
constexpr BundleMemberSlot kBaselineMembers[] = {
    {color, slot::baselineattrs_color},
    {pattern, slot::baselineattrs_pattern},
    {thickness, slot::baselineattrs_thickness, slot::baselineattrs_thickness_unit}};
constexpr BundleMemberSlot kSegmentLabelMembers[] = {
    {color, slot::seglabelattrs_color},
    {size, slot::seglabelattrs_size, slot::seglabelattrs_size_unit},
    {family, slot::seglabelattrs_family},
    {weight, slot::seglabelattrs_weight},
    {style, slot::seglabelattrs_style}};

constexpr EnumWord kHistogramScaleWords[] = {{1, "percent"}, {2, "count"}, {3, "proportion"}};

}  // namespace

namespace plot_bundle {
namespace slot = chart_options::plot::slot;
const BundleSpec kMarkerAttrs{" Markerattrs=", slot::markerattrs, kMarkerMembers};
const BundleSpec kMarkerCharAttrs{" MarkerCharacterAttrs=", slot::markercharattrs, kMarkerCharMembers};
const BundleSpec kMarkerFillAttrs{" MarkerFillattrs=", slot::markerfillattrs, kMarkerFillMembers,
                                  kBundleFillColorNoBlank};
const BundleSpec kMarkerOutlineAttrs{" MarkerOutlineattrs=", slot::markeroutlineattrs, kMarkerOutlineMembers};
const BundleSpec kLineAttrs{" Lineattrs=", slot::lineattrs, kLineMembers};
const BundleSpec kLineAsOutlineAttrs{" OutLineAttrs=", slot::lineattrs, kLineMembers};
const BundleSpec kBarOutlineAttrs{" OutLineAttrs=", chart_options::vbar::slot::outlineattrs,
                                  kBarOutlineMembers};
const BundleSpec kFillAttrs{" FillAttrs=", slot::fillattrs, kFillMembers, kBundleFillColorNoBlank};
const BundleSpec kDataLabelAttrs{" DataLabelAttrs=", slot::datalabelattrs, kDataLabelMembers,
                                 kBundleCloseWithBlank};
const BundleSpec kCurveLabelAttrs{" CurveLabelAttrs=", slot::curvelabelattrs, kCurveLabelMembers,
                                  kBundleCloseWithBlank};
const BundleSpec kErrorBarAttrs{" ErrorBarAttrs=", slot::limitattrs, kErrorBarMembers};
const BundleSpec kBaselineAttrs{" BaseLineAttrs=", slot::baselineattrs, kBaselineMembers};
const BundleSpec kSegmentLabelAttrs{" SegmentLabelAttrs=", slot::seglabelattrs, kSegmentLabelMembers,
                                    kBundleCloseWithBlank};
}  // namespace plot_bundle

namespace plot_enum {
namespace slot = chart_options::plot::slot;
const EnumWordRow kHistogramScale{slot::scale, "scale", kHistogramScaleWords};
}  // namespace plot_enum
