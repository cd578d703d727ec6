// The attribute bundles of the VUMATRIX plot writer: for each, its option text, the option
// of its style element and its members in the order the panel procedure writes them. The
// option groups write them with write_attribute_bundle. Besides them, the limit roles.
#pragma once

#include "template/plot/attribute_bundles.h"
#include "template/plot/limit_roles.h"

namespace matrix_bundle {
// Markers: colour, symbol, size.
extern const BundleSpec kMarkerAttrs;
extern const BundleSpec kMarkerFillAttrs;     // colour without a blank
extern const BundleSpec kMarkerOutlineAttrs;  // colour, thickness
extern const BundleSpec kMarkerCharAttrs;     // colour, family, size, weight, style
// Lines: colour, pattern, thickness.
extern const BundleSpec kLineAttrs;
extern const BundleSpec kLineAsOutlineAttrs;  // the same options as " OutLineAttrs=" of fill plots
extern const BundleSpec kBarOutlineAttrs;     // OUTLINEATTRS= of bars and text plots: colour, thickness
// Label texts: colour, size, family, weight, style, closed with " )".
extern const BundleSpec kDataLabelAttrs;
extern const BundleSpec kBarLabelAttrs;
extern const BundleSpec kTextAttrs;
extern const BundleSpec kValueAttrs;
extern const BundleSpec kSegmentLabelAttrs;
extern const BundleSpec kErrorBarAttrs;  // ERRORBARATTRS= or LIMITATTRS=
// Curve labels: colour, family, size, weight, style, closed with " )".
extern const BundleSpec kCurveLabelAttrs;
extern const BundleSpec kLabelAttrs;
// Fills: colour without a blank, then transparency or a pattern name.
extern const BundleSpec kFillAttrs;
extern const BundleSpec kFillPatternAttrs;
extern const BundleSpec kAltFillAttrs;
extern const BundleSpec kBaselineAttrs;
}  // namespace matrix_bundle

// The limit roles of the plot statements: of the own-data bars (drawing_switches.cpp), of a band
// and the slope (plot_roles.cpp).
extern const LimitRoleTable kMatrixLimitRoles;
