#include "chart/plot_options/option_tables.h"

#include "chart/chart_tables.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "template/plot/plot_bundles.h"

namespace {

namespace slot = chart_options::plot::slot;

using enum BundleMember;

constexpr BundleMemberSlot kDataLabelMembers[] = {
    {color, slot::datalabelattrs_color},
    {family, slot::datalabelattrs_family},
    {size, slot::datalabelattrs_size, slot::datalabelattrs_size_unit},
    tpl_weight_member(slot::datalabelattrs_weight, chart_options::plot::code::datalabelattrs_weight_bold),
    tpl_style_member(slot::datalabelattrs_style, chart_options::plot::code::datalabelattrs_style_italic)};
// Curve labels name the size before the family.
constexpr BundleMemberSlot kCurveLabelMembers[] = {
    {color, slot::curvelabelattrs_color},
    {size, slot::curvelabelattrs_size, slot::curvelabelattrs_size_unit},
    {family, slot::curvelabelattrs_family},
    tpl_weight_member(slot::curvelabelattrs_weight, chart_options::plot::code::curvelabelattrs_weight_bold),
    tpl_style_member(slot::curvelabelattrs_style, chart_options::plot::code::curvelabelattrs_style_italic)};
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
const BundleSpec kErrorBarAttrs{" ErrorBarAttrs=", slot::limitattrs, kErrorBarMembers};
const BundleSpec kBaselineAttrs = Bundles::baseline;
const BundleSpec kSegmentLabelAttrs = Bundles::segment_label;
}  // namespace plot_bundle

const LimitRoleTable kChartLimitRoles =
    tpl_limit_role_table<chart_options::plot::names>(chart_write_role_variable);
const std::array<HistogramBin, 3> kChartHistogramBins =
    tpl_histogram_bin_options<chart_options::histogram::names>(kChartSharedBinOptions);
