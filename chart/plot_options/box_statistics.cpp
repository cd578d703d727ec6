// Plot option group: what a box plot adds to its boxes: the statistic its connect line
// joins, the statistics shown beside the boxes, the attributes of the mean and outlier
// markers and of the connect, median and whisker lines, the whisker percentile and the
// shape of the whisker caps. Only the box statements carry these options.
#include "chart/plot_options/option_groups.h"
#include "chart_options.h"
#include "host/statement.h"
#include "template/plot/attribute_bundles.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;
using enum BundleMember;

constexpr EnumWord kConnectWords[] = {{1, "mean"}, {2, "median"}, {3, "q1"},
                                      {4, "q3"},   {5, "min"},    {6, "max"}};
constexpr EnumWordRow kConnect{slot::connect, "connect", kConnectWords};

constexpr EnumWord kCapShapeWords[] = {{1, "SERIF"}, {2, "LINE"}, {3, "BRACKET"}, {4, "NONE"}};
constexpr EnumWordRow kCapShape{slot::capshape, "Capshape", kCapShapeWords, "SERIF"};

constexpr NumberUnitRow kWhiskerPercentile{slot::whiskerpct, 0, "whiskerpercentile"};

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

// The statistics as the parser keeps them: ALL alone is written bare, any other list in
// parentheses; every item is followed by a blank. The flag without a list asks for the
// standard set.
void write_displayed_statistics(PlotWriteContext& context) {
  TemplateOut& out = context.out;
  const OptionSlot* list = context.options.slot(slot::displaystats);
  const int32_t count = list == nullptr ? 0 : host::slot_text_list_count(*list);
  if (count == 0) {
    if (context.state.flag(opt::plot::flag::displaystats)) out.text(" DisplayStats=Standard");
    return;
  }
  out.text(" DisplayStats=");
  const bool all = host::slot_text_list_item(*list, 0).value_or("") == "ALL";
  if (!all) out.text("(");
  for (int32_t i = 0; i < count; ++i) out.text(host::slot_text_list_item(*list, i).value_or("")).text(" ");
  if (!all) out.text(")");
}

}  // namespace

int32_t write_box_statistics(PlotWriteContext& context) {
  TemplateOut& out = context.out;
  const StatementOptions& options = context.options;
  write_enum_word_row(out, options, kConnect);
  write_displayed_statistics(context);
  write_attribute_bundle(out, options, kMeanAttrs);
  write_attribute_bundle(out, options, kOutlierAttrs);
  write_attribute_bundle(out, options, kConnectAttrs);
  write_attribute_bundle(out, options, kMedianAttrs);
  write_number_unit_row(out, options, kWhiskerPercentile);
  write_attribute_bundle(out, options, kWhiskerAttrs);
  write_enum_word_row(out, options, kCapShape);
  return 0;
}
