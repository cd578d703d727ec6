#include "matrix/plot_options/option_tables.h"

#include "matrix_options.h"

namespace {

namespace slot = matrix_options::plot::slot;

using enum BundleMember;

constexpr BundleMemberSlot kMarkerMembers[] = {{color, slot::markerattrs_color},
                                               {symbol, slot::markerattrs_symbol},
                                               {size, slot::markerattrs_size, slot::markerattrs_size_unit}};
constexpr BundleMemberSlot kMarkerFillMembers[] = {{color, slot::markerfillattrs_color}};
constexpr BundleMemberSlot kMarkerOutlineMembers[] = {
    {color, slot::markeroutlineattrs_color},
    {thickness, slot::markeroutlineattrs_thickness, slot::markeroutlineattrs_thickness_unit}};
constexpr BundleMemberSlot kMarkerCharMembers[] = {
    {color, slot::markercharattrs_color},
    {family, slot::markercharattrs_family},
    {size, slot::markercharattrs_size, slot::markercharattrs_size_unit},
    {weight, slot::markercharattrs_weight},
    {style, slot::markercharattrs_style}};
constexpr BundleMemberSlot kLineMembers[] = {
    {color, slot::lineattrs_color},
    {pattern, slot::lineattrs_pattern},
    {thickness, slot::lineattrs_thickness, slot::lineattrs_thickness_unit}};
// The outline of bars and text plots.
namespace bar = matrix_options::vbar::slot;
constexpr BundleMemberSlot kBarOutlineMembers[] = {
    {color, bar::outlineattrs_color},
    {thickness, bar::outlineattrs_thickness, bar::outlineattrs_thickness_unit}};
// The label texts of data labels, bar labels, texts and values share their options.
constexpr BundleMemberSlot kLabelTextMembers[] = {
    {color, slot::datalabelattrs_color},
    {size, slot::datalabelattrs_size, slot::datalabelattrs_size_unit},
    {family, slot::datalabelattrs_family},
    {weight, slot::datalabelattrs_weight},
    {style, slot::datalabelattrs_style}};
constexpr BundleMemberSlot kSegmentLabelMembers[] = {
    {color, slot::seglabelattrs_color},
    {size, slot::seglabelattrs_size, slot::seglabelattrs_size_unit},
    {family, slot::seglabelattrs_family},
    {weight, slot::seglabelattrs_weight},
    {style, slot::seglabelattrs_style}};
constexpr BundleMemberSlot kErrorBarMembers[] = {
    {color, slot::errorbarattrs_color},
    {pattern, slot::errorbarattrs_pattern},
    {thickness, slot::errorbarattrs_thickness, slot::errorbarattrs_thickness_unit}};
// Curve labels name the family before the size.
constexpr BundleMemberSlot kCurveLabelMembers[] = {
    {color, slot::curvelabelattrs_color},
    {family, slot::curvelabelattrs_family},
    {size, slot::curvelabelattrs_size, slot::curvelabelattrs_size_unit},
    {weight, slot::curvelabelattrs_weight},
    {style, slot::curvelabelattrs_style}};
constexpr BundleMemberSlot kFillMembers[] = {{color, slot::fillattrs_color},
                                             {transparency, slot::fillattrs_transparency}};
constexpr BundleMemberSlot kFillPatternMembers[] = {{color, slot::fillpatternattrs_color},
                                                    {pattern_name, slot::fillpatternattrs_pattern}};
constexpr BundleMemberSlot kAltFillMembers[] = {{color, slot::altfillattrs_color},
                                                {transparency, slot::altfillattrs_transparency}};
constexpr BundleMemberSlot kBaselineMembers[] = {
    {color, slot::baselineattrs_color},
    {pattern, slot::baselineattrs_pattern},
    {thickness, slot::baselineattrs_thickness, slot::baselineattrs_thickness_unit}};

}  // namespace

namespace matrix_bundle {
namespace slot = matrix_options::plot::slot;
const BundleSpec kMarkerAttrs{" Markerattrs=", slot::markerattrs, kMarkerMembers};
const BundleSpec kMarkerFillAttrs{" MarkerFillattrs=", slot::markerfillattrs, kMarkerFillMembers,
                                  kBundleFillColorNoBlank};
const BundleSpec kMarkerOutlineAttrs{" MarkerOutlineattrs=", slot::markeroutlineattrs, kMarkerOutlineMembers};
const BundleSpec kMarkerCharAttrs{" MarkerCharacterAttrs=", slot::markercharattrs, kMarkerCharMembers};
const BundleSpec kLineAttrs{" Lineattrs=", slot::lineattrs, kLineMembers};
const BundleSpec kLineAsOutlineAttrs{" OutLineAttrs=", slot::lineattrs, kLineMembers};
const BundleSpec kBarOutlineAttrs{" OutLineAttrs=", matrix_options::vbar::slot::outlineattrs,
                                  kBarOutlineMembers};
const BundleSpec kDataLabelAttrs{" DataLabelAttrs=", slot::datalabelattrs, kLabelTextMembers,
                                 kBundleCloseWithBlank};
const BundleSpec kBarLabelAttrs{" BarLabelAttrs=", slot::datalabelattrs, kLabelTextMembers,
                                kBundleCloseWithBlank};
const BundleSpec kTextAttrs{" TextAttrs=", slot::datalabelattrs, kLabelTextMembers, kBundleCloseWithBlank};
const BundleSpec kValueAttrs{" ValueAttrs=", slot::datalabelattrs, kLabelTextMembers, kBundleCloseWithBlank};
const BundleSpec kSegmentLabelAttrs{" SegmentLabelAttrs=", slot::seglabelattrs, kSegmentLabelMembers,
                                    kBundleCloseWithBlank};
const BundleSpec kErrorBarAttrs{" ErrorBarAttrs=", slot::errorbarattrs, kErrorBarMembers};
const BundleSpec kCurveLabelAttrs{" CurveLabelAttrs=", slot::curvelabelattrs, kCurveLabelMembers,
                                  kBundleCloseWithBlank};
const BundleSpec kLabelAttrs{" LabelAttrs=", slot::curvelabelattrs, kCurveLabelMembers,
                             kBundleCloseWithBlank};
const BundleSpec kFillAttrs{" FillAttrs=", slot::fillattrs, kFillMembers, kBundleFillColorNoBlank};
const BundleSpec kFillPatternAttrs{" FillPatternAttrs=", slot::fillpatternattrs, kFillPatternMembers,
                                   kBundleFillColorNoBlank};
const BundleSpec kAltFillAttrs{" AltFillAttrs=", slot::altfillattrs, kAltFillMembers,
                               kBundleFillColorNoBlank};
const BundleSpec kBaselineAttrs{" BaseLineAttrs=", slot::baselineattrs, kBaselineMembers};
}  // namespace matrix_bundle
