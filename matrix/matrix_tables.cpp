#include "matrix/matrix_tables.h"

#include "host/messages.h"
#include "host/render_objects.h"
#include "matrix/plot_kinds.h"
#include "matrix_options.h"
#include "template/components/legend_items.h"
#include "template/components/symbols.h"
#include "template/plot/statement_names.h"

namespace {

namespace opt = matrix_options;

// The panels' groups are their cells, which the messages name, and PCTLEVEL=BY needs a BY
// statement; the percent checks come first.
constexpr SummaryStepTable kSummaryStep = [] {
  SummaryStepTable table = tpl_summary_step_table<msg::matrix::names>();
  table.nothing_drawn.panel_cell = msg::matrix::word_panel_cell;
  table.panel_cells = true;
  table.by_percent_without_by = host::MessageRef<>{msg::matrix::by_percent_needs_by};
  table.percent_checks_first = true;
  return table;
}();

// More automatic bins than the host draws are reported; a count that follows from a
// histogram's own options is its own, and the renderer names it if it cannot draw it.
bool refuses_shared_bins(const SharedHistogramBins& shared) {
  const TextContext* limits = host::limits_context();
  const int64_t largest = limits != nullptr && limits->limits != nullptr ? limits->limits->max_bins : 0;
  if (largest <= 0 || !shared.automatic || shared.layout->count <= largest) return false;
  (void)host::message<msg::matrix::too_many_shared_bins>(shared.layout->count);
  return true;
}

constexpr ReadBackTable kReadBack{
    .output_name = "VUMatrix",
    .procedure_label = "The VUMatrix Procedure",
    .no_histogram_data = msg::matrix::no_histogram_value,
    .no_rendered_rows = msg::matrix::readback_failed,
    .shared_bins = kMatrixSharedBins,
    .least_bin_count = opt::histogram::range::nbins_low,
    .refuses_shared_bins = refuses_shared_bins,
};

// No secondary axes; ROWAXISTABLE holds its VALUES= where COLAXISTABLE does.
constexpr PrimaryAxisTable kPrimaryAxis = tpl_primary_axis_table<opt::plot::names, opt::axis_table::names>(
    kNoStatementFlag, kNoStatementFlag, opt::mark::name_literals, opt::colaxistable::slot::values);

constexpr SymbolSlots kSymbolSlots = tpl_symbol_slots<opt::symbol::names, opt::symbolchar::names>();

constexpr LegendItemTable kLegendItem =
    tpl_legend_item_table<opt::legenditem::names>(msg::matrix::legend_item_name_empty);

void report_undescribable_variable() { host::message<msg::matrix::undescribable_variable>(); }
void report_dattrmap_lacks_columns(std::string_view lacking, int32_t lookup_status) {
  if (lacking.empty())
    host::message<msg::matrix::dattrmap_lacks_columns>(lookup_status);
  else
    host::message<msg::matrix::dattrmap_lacks_column>(lacking, lookup_status);
}
// The panel procedure passes the lookup status here too; the message's text does not show it.
void report_rattrmap_lacks_columns(std::string_view lacking, int32_t lookup_status) {
  if (lacking.empty())
    host::message<msg::chart::rattrmap_lacks_columns>(lookup_status);
  else
    host::message<msg::chart::rattrmap_lacks_column>(lacking, lookup_status);
}

constexpr DataSetCheckTable kDataSetChecks{
    .proc_annotation = opt::proc::slot::vuanno,
    .proc_dattrmap = opt::proc::slot::dattrmap,
    .proc_rattrmap = opt::proc::slot::rattrmap,
    .no_variables = msg::matrix::no_variables,
    .report_undescribable_variable = report_undescribable_variable,
    .unusable_data_set = msg::matrix::data_set_unusable,
    .report_dattrmap_lacks_columns = report_dattrmap_lacks_columns,
    .report_rattrmap_lacks_columns = report_rattrmap_lacks_columns,
};

constexpr auto kPercentLevels = keyword_table<opt::proc::names::keyword::pctlevel, PercentLevelCode>(
    "kPercentLevels", {{opt::proc::code::pctlevel_graph, summary::kPctGraph},
                       {opt::proc::code::pctlevel_by, summary::kPctBy},
                       {opt::proc::code::pctlevel_cell, summary::kPctCell},
                       {opt::proc::code::pctlevel_group, summary::kPctGroup}});

constexpr CompletionTable kCompletion = tpl_completion_table<opt::proc::names, msg::matrix::names>(
    kPercentLevels, " EntryTitle __byline__ / textattrs=(size=GraphLabelText:fontsize);");

// The panels' continuous legend stands in a sidebar at the right; its values are whole
// numbers in a heat map, whose colours count observations.
constexpr AutomaticLegendTable kAutomaticLegends{
    .continuous_opening = " Sidebar / align=right; ContinuousLegend",
    .continuous_closing = "; EndSideBar;",
    .integer_values = [](const GraphState& graph) { return graph.heat_map_present != 0; },
};

// Only the first STYLEATTRS statement is read; the panels have no axis extent or break.
constexpr StyleAttributeTable kStyleAttributes =
    tpl_style_attribute_table<opt::styleattrs::names>(false, msg::matrix::not_a_plain_name);

bool is_plot_statement(const StatementNode& statement) { return matrix_plot_kind(&statement) != nullptr; }
constexpr auto kSymbolNames =
    tpl_symbol_name_options<opt::plot::names, opt::legenditem::names>(is_plot_statement);

}  // namespace

const SummaryStepTable& matrix_summary_step_table() { return kSummaryStep; }
const ReadBackTable& matrix_readback_table() { return kReadBack; }
const PrimaryAxisTable& matrix_primary_axis_table() { return kPrimaryAxis; }
const LegendItemTable& matrix_legend_item_table() { return kLegendItem; }
std::span<const SymbolNameOption> matrix_symbol_name_options() { return kSymbolNames; }
const SymbolSlots& matrix_symbol_slots() { return kSymbolSlots; }
const DataSetCheckTable& matrix_data_set_checks() { return kDataSetChecks; }
const CompletionTable& matrix_completion_table() { return kCompletion; }
const AutomaticLegendTable& matrix_automatic_legend_table() { return kAutomaticLegends; }
const StyleAttributeTable& matrix_style_attribute_table() { return kStyleAttributes; }
