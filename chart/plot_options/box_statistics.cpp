// Plot option group: what a box plot adds to its boxes: the statistic its connect line
// joins, the statistics shown beside the boxes, the attributes of the mean and outlier
// markers and of the connect, median and whisker lines, the whisker percentile and the
// shape of the whisker caps. Only the box statements carry these options.
#include "chart/plot_options/option_groups.h"
#include "chart_options.h"
#include "template/plot/attribute_bundles.h"
#include "template/plot/box_display.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;
namespace flag = opt::plot::flag;
using enum BundleMember;

constexpr BundleMemberSlot kMeanMembers[] = {{color, slot::meanattrs_color},
                                             {symbol, slot::meanattrs_symbol},
                                             {size, slot::meanattrs_size, slot::meanattrs_size_unit}};
constexpr BundleMemberSlot kOutlierMembers[] = {
    {color, slot::outlierattrs_color},
    {symbol, slot::outlierattrs_symbol},
    {size, slot::outlierattrs_size, slot::outlierattrs_size_unit}};
// The box lines name the thickness before the pattern.
constexpr BundleMemberSlot kConnectMembers[] = {
    {color, slot::connectattrs_color},
    {thickness, slot::connectattrs_thickness, slot::connectattrs_thickness_unit},
    {pattern, slot::connectattrs_pattern}};
constexpr BundleMemberSlot kMedianMembers[] = {
    {color, slot::medianattrs_color},
    {thickness, slot::medianattrs_thickness, slot::medianattrs_thickness_unit},
    {pattern, slot::medianattrs_pattern}};
constexpr BundleMemberSlot kWhiskerMembers[] = {
    {color, slot::whiskerattrs_color},
    {thickness, slot::whiskerattrs_thickness, slot::whiskerattrs_thickness_unit},
    {pattern, slot::whiskerattrs_pattern}};

constexpr BundleSpec kMeanAttrs{" Meanattrs=", slot::meanattrs, kMeanMembers};
constexpr BundleSpec kOutlierAttrs{" Outlierattrs=", slot::outlierattrs, kOutlierMembers};
constexpr BundleSpec kConnectAttrs{" Connectattrs=", slot::connectattrs, kConnectMembers};
constexpr BundleSpec kMedianAttrs{" Medianattrs=", slot::medianattrs, kMedianMembers};
constexpr BundleSpec kWhiskerAttrs{" Whiskerattrs=", slot::whiskerattrs, kWhiskerMembers};

constexpr BoxDisplayTable kBoxDisplay{.notches = flag::notches,
                                      .nocaps = flag::nocaps,
                                      .nomean = flag::nomean,
                                      .nomedian = flag::nomedian,
                                      .fill = flag::fill,
                                      .nofill = flag::nofill,
                                      .fillpattern = flag::fillpattern,
                                      .nooutliers = flag::nooutliers,
                                      .displaystats = flag::displaystats,
                                      .connect = slot::connect,
                                      .displaystats_list = slot::displaystats,
                                      .whiskerpct = slot::whiskerpct,
                                      .capshape = slot::capshape,
                                      .mean = &kMeanAttrs,
                                      .outlier = &kOutlierAttrs,
                                      .connect_line = &kConnectAttrs,
                                      .median = &kMedianAttrs,
                                      .whisker = &kWhiskerAttrs};

}  // namespace

const BoxDisplayTable& chart_box_display_table() { return kBoxDisplay; }

int32_t write_box_statistics(PlotWriteContext& context) {
  tpl_write_box_statistics(context.out, context.state, context.options, kBoxDisplay);
  return 0;
}
