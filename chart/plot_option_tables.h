// Option and flag numbers of the VUCHART plot statements, and the tables that the plot
// writer's option groups write from: attribute bundles and enumerated words.
#pragma once

#include <cstdint>

#include "template/plot/attribute_bundles.h"
#include "template/plot/option_rows.h"

// Every plot statement opens slots 0 to 314.
inline constexpr int32_t kPlotSlotCount = 315;

namespace plot_option {
inline constexpr int32_t kX = 2;      // X=, CATEGORY= or the positional variable
inline constexpr int32_t kY = 3;      // Y=, RESPONSE=, BLOCK= or the box analysis variable
inline constexpr int32_t kUpper = 4;  // UPPER= of BAND, SLOPE= of LINEPARM and ELLIPSEPARM
inline constexpr int32_t kLower = 5;
inline constexpr int32_t kName = 9;
inline constexpr int32_t kLegendLabel = 10;
inline constexpr int32_t kGroup = 17;  // GROUP= or COLORGROUP=
inline constexpr int32_t kAlpha = 34;
inline constexpr int32_t kFreq = 43;
inline constexpr int32_t kScale = 56;
inline constexpr int32_t kStat = 63;
inline constexpr int32_t kLimits = 64;
inline constexpr int32_t kLimitStat = 65;
inline constexpr int32_t kNumStd = 66;
inline constexpr int32_t kXOrigin = 80;
inline constexpr int32_t kYOrigin = 81;
inline constexpr int32_t kAttrId = 130;
inline constexpr int32_t kSize = 160;
inline constexpr int32_t kHigh = 179;
inline constexpr int32_t kLow = 180;
inline constexpr int32_t kCategoryOrder = 189;
inline constexpr int32_t kPosition = 197;
inline constexpr int32_t kId = 225;
inline constexpr int32_t kColorResponse = 241;
inline constexpr int32_t kText = 263;
inline constexpr int32_t kRattrId = 292;
inline constexpr int32_t kSemiMajor = 305;
inline constexpr int32_t kSemiMinor = 306;
}  // namespace plot_option

namespace plot_flag {
inline constexpr int kDataLabel = 2;
inline constexpr int kValues = 13;
inline constexpr int kNoValues = 14;
inline constexpr int kLabel = 15;
inline constexpr int kNoLabel = 16;
inline constexpr int kX2Axis = 18;
inline constexpr int kY2Axis = 19;
inline constexpr int kNoStatLabel = 33;
inline constexpr int kCountResponse = 40;
inline constexpr int kOutline = 46;
inline constexpr int kNoOutline = 47;
inline constexpr int kFill = 48;
inline constexpr int kNoFill = 49;
inline constexpr int kDensityHistogram = 52;
inline constexpr int kNoLimitCaps = 68;
inline constexpr int kStatLabel = 78;
}  // namespace plot_flag

// Attribute bundles of the plot statements (style element, members in order, unit option).
namespace plot_bundle {
extern const BundleSpec kMarkerAttrs;
extern const BundleSpec kMarkerCharAttrs;
extern const BundleSpec kMarkerFillAttrs;
extern const BundleSpec kMarkerOutlineAttrs;
extern const BundleSpec kLineAttrs;           // ElementKind 2
extern const BundleSpec kLineAsOutlineAttrs;  // the same options on fill plots
extern const BundleSpec kBarOutlineAttrs;     // OUTLINEATTRS= of bars and TEXT
extern const BundleSpec kFillAttrs;
extern const BundleSpec kDataLabelAttrs;
extern const BundleSpec kCurveLabelAttrs;
extern const BundleSpec kErrorBarAttrs;
extern const BundleSpec kBaselineAttrs;
extern const BundleSpec kSegmentLabelAttrs;
}  // namespace plot_bundle

// Enumerated options written as one word.
namespace plot_enum {
extern const EnumWordRow kHistogramScale;  // SCALE= of the hidden histogram
}  // namespace plot_enum
