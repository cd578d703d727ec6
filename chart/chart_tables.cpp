#include "chart/chart_tables.h"

#include "chart_options.h"

namespace {

namespace opt = chart_options;

constexpr PrimaryAxisTable kPrimaryAxis{
    .plot_category_or_x = opt::plot::slot::x,
    .plot_response_or_y = opt::plot::slot::y,
    .plot_x2axis_flag = opt::plot::flag::x2axis,
    .plot_y2axis_flag = opt::plot::flag::y2axis,
    .name_literals_mark = opt::mark::name_literals,
    .table_values = opt::axis_table::slot::values,
    .table_x = opt::axis_table::slot::x,
    .table_y = opt::axis_table::slot::y,
    .table_class = opt::axis_table::slot::class_,
    .table_colorgroup = opt::axis_table::slot::colorgroup,
    .table_attrid = opt::axis_table::slot::attrid,
};

constexpr SummaryStepTable kSummaryStep{
    .label_set = 854,
    .stat_labels = {51, 52, 1, 89, 92},
    .percent_label = 90,
    .frequency_label = 1,
    .upper_label = 104,
    .lower_label = 105,
    .alpha_differs = {854, 46},
    .freq_with_several_plots = {854, 53},
    .weight_with_several_plots = {854, 54},
    .group_percent_without_group = {854, 91},
};

constexpr ReadBackTable kReadBack{
    .output_name = "VUChart",
    .procedure_label = "The VUChart Procedure",
    .no_histogram_data = {854, 21},
    .no_rendered_rows = {854, 39},
};

constexpr SymbolSlots kSymbolSlots{
    .image = opt::symbol::slot::image,
    .char_code = opt::symbolchar::slot::char_2,
    .char_greek = opt::symbolchar::slot::char_3,
    .hoffset = opt::symbol::slot::hoffset,
    .voffset = opt::symbol::slot::voffset,
    .text_style_element = opt::symbol::slot::textattrs,
    .scale = opt::symbol::slot::scale,
    .rotate = opt::symbol::slot::rotate,
    .name = opt::symbol::slot::name,
    .family = opt::symbol::slot::textattrs_family,
    .weight = opt::symbol::slot::textattrs_weight,
    .style = opt::symbol::slot::textattrs_style,
};

namespace item = opt::legenditem::slot;
using enum BundleMember;

constexpr BundleMemberSlot kItemFillMembers[] = {{color, item::fillattrs_color},
                                                 {transparency, item::fillattrs_transparency}};
constexpr BundleMemberSlot kItemLineMembers[] = {
    {color, item::lineattrs_color},
    {thickness, item::lineattrs_thickness, item::lineattrs_thickness_unit},
    {pattern, item::lineattrs_pattern}};
constexpr BundleMemberSlot kItemOutlineMembers[] = {
    {color, item::outlineattrs_color},
    {thickness, item::outlineattrs_thickness, item::outlineattrs_thickness_unit},
    {pattern, item::outlineattrs_pattern}};
constexpr BundleMemberSlot kItemMarkerMembers[] = {
    {color, item::markerattrs_color},
    {symbol, item::markerattrs_symbol},
    {size, item::markerattrs_size, item::markerattrs_size_unit}};
constexpr BundleMemberSlot kItemTextMembers[] = {{color, item::textattrs_color},
                                                 {size, item::textattrs_size, item::textattrs_size_unit},
                                                 {family, item::textattrs_family},
                                                 {weight, item::textattrs_weight},
                                                 {style, item::textattrs_style}};
constexpr BundleMemberSlot kItemLabelMembers[] = {{color, item::labelattrs_color},
                                                  {size, item::labelattrs_size, item::labelattrs_size_unit},
                                                  {family, item::labelattrs_family},
                                                  {weight, item::labelattrs_weight},
                                                  {style, item::labelattrs_style}};

constexpr LegendItemTable kLegendItem{
    .slot_count = opt::legenditem::slot_count,
    .type = item::type,
    .name = item::name,
    .label = item::label,
    .text = item::text,
    .nooutline_flag = opt::legenditem::flag::nooutline,
    .nofill_flag = opt::legenditem::flag::nofill,
    .filled_outlined_markers_flag = opt::legenditem::flag::filledoutlinedmarkers,
    .fill = {" FillAttrs=", item::fillattrs, kItemFillMembers, kBundleFillColorNoBlank},
    .line = {" Lineattrs=", item::lineattrs, kItemLineMembers},
    .outline = {" outlineAttrs=", item::outlineattrs, kItemOutlineMembers},
    .marker = {" Markerattrs=", item::markerattrs, kItemMarkerMembers},
    .text_attributes = {" TextAttrs=", item::textattrs, kItemTextMembers, kBundleCloseWithBlank},
    .label_attributes = {" LabelAttrs=", item::labelattrs, kItemLabelMembers, kBundleCloseWithBlank},
};

}  // namespace

const SymbolSlots& chart_symbol_slots() { return kSymbolSlots; }
const PrimaryAxisTable& chart_primary_axis_table() { return kPrimaryAxis; }
const SummaryStepTable& chart_summary_step_table() { return kSummaryStep; }
const ReadBackTable& chart_readback_table() { return kReadBack; }
const LegendItemTable& chart_legend_item_table() { return kLegendItem; }
