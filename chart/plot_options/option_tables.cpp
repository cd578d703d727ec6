/*
 * Defines the constant tables from which the option groups write attribute bundles, limit roles
 * and histogram bins. Most bundles come ready-made from PlotBundles, instantiated with this
 * procedure's option names; the data label, curve label and error bar bundles are put together
 * here from an output text, the slot of the option and a member list. Nothing is written here: the
 * groups reach the tables through the extern declarations in option_tables.h.
 */
#include "chart/plot_options/option_tables.h"

#include "chart/chart_tables.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "template/plot/plot_bundles.h"
#include "template/plot/statement_names.h"

namespace {

namespace slot = chart_options::plot::slot;

using enum BundleMember;

// Data labels name the family before the size.
constexpr auto kDataLabelMembers =
    VU_TEXT_BUNDLE_MEMBERS(chart_options::plot::names, datalabelattrs, FamilyPlace::before_size);
// Curve labels name the size before the family.
constexpr auto kCurveLabelMembers = VU_TEXT_BUNDLE_MEMBERS(chart_options::plot::names, curvelabelattrs);
// The order of the rows is the order of the members. Only thickness has a second slot, which holds
// its unit.
constexpr BundleMemberSlot kErrorBarMembers[] = {
    {color, slot::limitattrs_color},
    {pattern, slot::limitattrs_pattern},
    {thickness, slot::limitattrs_thickness, slot::limitattrs_thickness_unit}};

}  // namespace

namespace plot_bundle {
namespace slot = chart_options::plot::slot;
using Bundles = PlotBundles<chart_options::plot::names, chart_options::vbar::names>;
const BundleSpec kMarkerAttrs = Bundles::marker;
const BundleSpec kMarkerCharAttrs = Bundles::marker_char;
const BundleSpec kMarkerFillAttrs = Bundles::marker_fill;
const BundleSpec kMarkerOutlineAttrs = Bundles::marker_outline;
const BundleSpec kLineAttrs = Bundles::line;
const BundleSpec kLineAsOutlineAttrs = Bundles::line_as_outline;
const BundleSpec kBarOutlineAttrs = Bundles::bar_outline;
const BundleSpec kFillAttrs = Bundles::fill;
const BundleSpec kDataLabelAttrs{" DataLabelAttrs=", slot::datalabelattrs, kDataLabelMembers,
                                 kBundleCloseWithBlank};
const BundleSpec kCurveLabelAttrs{" CurveLabelAttrs=", slot::curvelabelattrs, kCurveLabelMembers,
                                  kBundleCloseWithBlank};
// No closing text is passed, so the default of BundleSpec applies, unlike the two label bundles
// above.
const BundleSpec kErrorBarAttrs{" ErrorBarAttrs=", slot::limitattrs, kErrorBarMembers};
const BundleSpec kBaselineAttrs = Bundles::baseline;
const BundleSpec kSegmentLabelAttrs = Bundles::segment_label;
}  // namespace plot_bundle

// The role writer is handed in, so limit roles go out through the same function as the other roles
// of this procedure.
const LimitRoleTable kChartLimitRoles =
    tpl_limit_role_table<chart_options::plot::names>(chart_write_role_variable);
const std::array<HistogramBin, 3> kChartHistogramBins =
    tpl_histogram_bin_options<chart_options::histogram::names>(kChartSharedBinOptions);
