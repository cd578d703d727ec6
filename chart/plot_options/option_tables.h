// The tables that the VUCHART plot writer's option groups write from: attribute bundles, the
// limit roles and the bin options of a histogram.
#pragma once

#include <array>
#include <cstdint>

#include "template/plot/attribute_bundles.h"
#include "template/plot/histogram_bins.h"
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
// NBINS=, BINSTART= and BINWIDTH= of a histogram; in a graph whose axis scales are shared across
// BY groups a bin not given is the dynamic the driver fills in per BY group
// (bins_and_clipping.cpp), else only the bins given are written, after BOUNDARY=
// (statistic_options.cpp).
extern const std::array<HistogramBin, 3> kChartHistogramBins;
