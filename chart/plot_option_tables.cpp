/*
 * Holds the constant tables that turn numbered option slots of a plot statement into attribute
 * bundles and one enumerated word. Each bundle joins its output text and the slot of its style
 * element to a member list, which gives the slot of each member and, for sizes and thicknesses, a
 * second slot for the unit. The writers get the tables through the extern declarations in the
 * header, which also give these const objects external linkage, so the include must stay.
 */
#include "chart/plot_option_tables.h"

namespace {

using enum BundleMember;

// Member order matters, as the header describes members in order. Here the marker size is in slot
// 13 and its unit in slot 67.
constexpr BundleMemberSlot kMarkerMembers[] = {{color, 11}, {symbol, 12}, {size, 13, 67}};
constexpr BundleMemberSlot kMarkerCharMembers[] = {
    {color, 71}, {family, 72}, {size, 73, 67}, {weight, 74}, {style, 75}};
constexpr BundleMemberSlot kMarkerFillMembers[] = {{color, 209}};
constexpr BundleMemberSlot kMarkerOutlineMembers[] = {{color, 210}, {thickness, 211, 212}};
constexpr BundleMemberSlot kLineMembers[] = {{color, 14}, {pattern, 15}, {thickness, 16, 68}};
// Same slots as the marker outline members, so a change of numbering must be made in both.
constexpr BundleMemberSlot kBarOutlineMembers[] = {{color, 210}, {thickness, 211, 212}};
constexpr BundleMemberSlot kFillMembers[] = {{color, 35}, {transparency, 190}};
constexpr BundleMemberSlot kDataLabelMembers[] = {
    {color, 112}, {family, 114}, {size, 113, 132}, {weight, 115}, {style, 116}};
constexpr BundleMemberSlot kCurveLabelMembers[] = {
    {color, 118}, {family, 120}, {size, 119, 133}, {weight, 121}, {style, 122}};
constexpr BundleMemberSlot kErrorBarMembers[] = {{color, 83}, {pattern, 85}, {thickness, 84, 86}};
constexpr BundleMemberSlot kBaselineMembers[] = {{color, 236}, {pattern, 237}, {thickness, 238, 239}};
constexpr BundleMemberSlot kSegmentLabelMembers[] = {
    {color, 271}, {family, 274}, {size, 272, 273}, {weight, 275}, {style, 276}};

// Code 2 in slot 56, for example, selects the word "count".
constexpr EnumWord kHistogramScaleWords[] = {{1, "percent"}, {2, "count"}, {3, "proportion"}};

}  // namespace

namespace plot_bundle {
const BundleSpec kMarkerAttrs{" Markerattrs=", 53, kMarkerMembers};
const BundleSpec kMarkerCharAttrs{" MarkerCharacterAttrs=", 76, kMarkerCharMembers};
// The leading blank separates the option from the text before it.
const BundleSpec kMarkerFillAttrs{" MarkerFillattrs=", 207, kMarkerFillMembers, kBundleFillColorNoBlank};
const BundleSpec kMarkerOutlineAttrs{" MarkerOutlineattrs=", 208, kMarkerOutlineMembers};
const BundleSpec kLineAttrs{" Lineattrs=", 54, kLineMembers};
// Reads the same slots as kLineAttrs, 54 and the line members; only the written name differs.
const BundleSpec kLineAsOutlineAttrs{" OutLineAttrs=", 54, kLineMembers};
const BundleSpec kBarOutlineAttrs{" OutLineAttrs=", 208, kBarOutlineMembers};
const BundleSpec kFillAttrs{" FillAttrs=", 55, kFillMembers, kBundleFillColorNoBlank};
const BundleSpec kDataLabelAttrs{" DataLabelAttrs=", 111, kDataLabelMembers};
const BundleSpec kCurveLabelAttrs{" CurveLabelAttrs=", 117, kCurveLabelMembers};
const BundleSpec kErrorBarAttrs{" ErrorBarAttrs=", 82, kErrorBarMembers};
const BundleSpec kBaselineAttrs{" BaselineAttrs=", 235, kBaselineMembers};
const BundleSpec kSegmentLabelAttrs{" SegmentLabelAttrs=", 270, kSegmentLabelMembers};
}  // namespace plot_bundle

namespace plot_enum {
const EnumWordRow kHistogramScale{56, "scale", kHistogramScaleWords};
}  // namespace plot_enum
