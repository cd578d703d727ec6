// The tables that the VUCHART plot writer's option groups write from: attribute bundles and the
// limit roles.
#pragma once

#include <cstdint>

#include "template/plot/attribute_bundles.h"
#include "template/plot/limit_roles.h"
#include "template/plot/option_rows.h"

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
extern const BundleSpec kDataLabelAttrs;   // closed with " )"
extern const BundleSpec kCurveLabelAttrs;  // size before family, closed with " )"
extern const BundleSpec kErrorBarAttrs;
extern const BundleSpec kBaselineAttrs;
extern const BundleSpec kSegmentLabelAttrs;  // size before family, closed with " )"
}  // namespace plot_bundle

// The limit roles of the plot statements: of the own-data bars (drawing_switches.cpp), of a band
// and the slope (plot_roles.cpp).
extern const LimitRoleTable kChartLimitRoles;
