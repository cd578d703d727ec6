#include "chart/chart_tables.h"

#include "chart/plot_kinds.h"
#include "chart_options.h"
#include "template/components/legend_items.h"
#include "template/components/symbols.h"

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
    .upper_limit_beyond_range = {854, 192},
    .lower_limit_beyond_range = {854, 193},
};

constexpr ReadBackTable kReadBack{
    .output_name = "VUChart",
    .procedure_label = "The VUChart Procedure",
    .no_histogram_data = {854, 21},
    .no_rendered_rows = {854, 39},
};

constexpr SymbolSlots kSymbolSlots = VU_SYMBOL_SLOTS(opt);

bool is_plot_statement(const StatementNode& statement) { return chart_plot_kind(&statement) != nullptr; }
constexpr auto kSymbolNames = VU_SYMBOL_NAME_OPTIONS(opt, is_plot_statement);

VU_DEFINE_LEGEND_ITEM_TABLE(kLegendItem, opt, (host::message_ref<854, 191>));

}  // namespace

const SymbolSlots& chart_symbol_slots() { return kSymbolSlots; }
std::span<const SymbolNameOption> chart_symbol_name_options() { return kSymbolNames; }
const PrimaryAxisTable& chart_primary_axis_table() { return kPrimaryAxis; }
const SummaryStepTable& chart_summary_step_table() { return kSummaryStep; }
const ReadBackTable& chart_readback_table() { return kReadBack; }
const LegendItemTable& chart_legend_item_table() { return kLegendItem; }
