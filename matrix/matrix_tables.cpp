#include "matrix/matrix_tables.h"

#include "host/messages.h"
#include "matrix/plot_kinds.h"
#include "matrix_options.h"
#include "template/components/legend_items.h"
#include "template/components/symbols.h"

namespace {

namespace opt = matrix_options;

constexpr SummaryStepTable kSummaryStep{
    .label_set = kMatrixMessageSet,
    .stat_labels = {56, 57, 2, 80, 86},
    .percent_label = 81,
    .frequency_label = 2,
    .upper_label = 93,
    .lower_label = 94,
    .alpha_differs = {860, 51},
    .freq_with_several_plots = {860, 58},
    .weight_with_several_plots = {860, 59},
    .group_percent_without_group = {860, 83},
    .upper_limit_beyond_range = {860, 187},
    .lower_limit_beyond_range = {860, 188},
    .panel_cells = true,
    .by_percent_without_by = host::MessageRef<>{860, 82},
    .percent_checks_first = true,
};

constexpr ReadBackTable kReadBack{
    .output_name = "VUMatrix",
    .procedure_label = "The VUMatrix Procedure",
    .no_histogram_data = {860, 9},
    .no_rendered_rows = {860, 44},
};

constexpr PrimaryAxisTable kPrimaryAxis{
    .plot_category_or_x = opt::plot::slot::x,
    .plot_response_or_y = opt::plot::slot::y,
    .plot_x2axis_flag = kNoStatementFlag,
    .plot_y2axis_flag = kNoStatementFlag,
    .name_literals_mark = opt::mark::name_literals,
    .table_values = opt::colaxistable::slot::values,  // ROWAXISTABLE holds them alike
    .table_x = opt::axis_table::slot::x,
    .table_y = opt::axis_table::slot::y,
    .table_class = opt::axis_table::slot::class_,
    .table_colorgroup = opt::axis_table::slot::colorgroup,
    .table_attrid = opt::axis_table::slot::attrid,
};

constexpr SymbolSlots kSymbolSlots = VU_SYMBOL_SLOTS(opt);

VU_DEFINE_LEGEND_ITEM_TABLE(kLegendItem, opt, (host::message_ref<860, 186>));

void report_undescribable_variable() { host::message<860, 90>(); }
void report_dattrmap_lacks_columns(int32_t lookup_status) { host::message<860, 72>(lookup_status); }
// The panel procedure passes the lookup status here too; the message's text does not show it.
void report_rattrmap_lacks_columns(int32_t lookup_status) { host::message<854, 103>(lookup_status); }

constexpr DataSetCheckTable kDataSetChecks{
    .proc_annotation = opt::proc::slot::vuanno,
    .proc_dattrmap = opt::proc::slot::dattrmap,
    .proc_rattrmap = opt::proc::slot::rattrmap,
    .no_variables = {860, 30},
    .report_undescribable_variable = report_undescribable_variable,
    .unusable_data_set = {860, 112},
    .report_dattrmap_lacks_columns = report_dattrmap_lacks_columns,
    .report_rattrmap_lacks_columns = report_rattrmap_lacks_columns,
};

bool is_plot_statement(const StatementNode& statement) { return matrix_plot_kind(&statement) != nullptr; }
constexpr auto kSymbolNames = VU_SYMBOL_NAME_OPTIONS(opt, is_plot_statement);

}  // namespace

const SummaryStepTable& matrix_summary_step_table() { return kSummaryStep; }
const ReadBackTable& matrix_readback_table() { return kReadBack; }
const PrimaryAxisTable& matrix_primary_axis_table() { return kPrimaryAxis; }
const LegendItemTable& matrix_legend_item_table() { return kLegendItem; }
std::span<const SymbolNameOption> matrix_symbol_name_options() { return kSymbolNames; }
const SymbolSlots& matrix_symbol_slots() { return kSymbolSlots; }
const DataSetCheckTable& matrix_data_set_checks() { return kDataSetChecks; }
