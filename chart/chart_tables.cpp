/*
 * Binds the shared template library to this procedure: each constant table below packs option
 * slots, flag bits, keyword codes and messages from the chart's option headers into the form one
 * shared routine reads. The tables are compile-time constants private to this file, and other code
 * reaches them only through the accessors at the end. Nothing here changes during a run, so the
 * accessors can be called in any order.
 */
#include "chart/chart_tables.h"

#include "chart/plot_kinds.h"
#include "chart_options.h"
#include "template/components/legend_items.h"
#include "template/components/symbols.h"
#include "template/plot/statement_names.h"

namespace {

namespace opt = chart_options;

// Mixes two statement kinds: the axis flags belong to plot statements, while the values slot
// belongs to axis tables.
constexpr PrimaryAxisTable kPrimaryAxis = tpl_primary_axis_table<opt::plot::names, opt::axis_table::names>(
    opt::plot::flag::x2axis, opt::plot::flag::y2axis, opt::mark::name_literals,
    opt::axis_table::slot::values);

constexpr SummaryStepTable kSummaryStep = tpl_summary_step_table<msg::chart::names>();

// Takes the upper-case bin names, under which the shared bins are declared and published, not the
// lower-case ones of the histogram options.
constexpr ReadBackTable kReadBack{
    .output_name = "VUChart",
    .procedure_label = "The VUChart Procedure",
    .no_histogram_data = msg::chart::no_histogram_value,
    .no_rendered_rows = msg::chart::readback_failed,
    .shared_bins = kChartSharedBins,
    .least_bin_count = opt::histogram::range::nbins_low,
};

constexpr SymbolSlots kSymbolSlots = tpl_symbol_slots<opt::symbol::names, opt::symbolchar::names>();

// A null plot kind marks a statement that is no plot.
bool is_plot_statement(const StatementNode& statement) { return chart_plot_kind(&statement) != nullptr; }
constexpr auto kSymbolNames =
    tpl_symbol_name_options<opt::plot::names, opt::legenditem::names>(is_plot_statement);

constexpr LegendItemTable kLegendItem =
    tpl_legend_item_table<opt::legenditem::names>(msg::chart::legend_item_name_empty);

// Translates PCTLEVEL= codes into the summary step's own codes, so the two numberings need not
// agree. Must precede the completion table, which takes it.
constexpr auto kPercentLevels = keyword_table<opt::proc::names::keyword::pctlevel, PercentLevelCode>(
    "kPercentLevels", {{opt::proc::code::pctlevel_graph, summary::kPctGraph},
                       {opt::proc::code::pctlevel_by, summary::kPctBy},
                       {opt::proc::code::pctlevel_group, summary::kPctGroup}});

constexpr CompletionTable kCompletion = tpl_completion_table<opt::proc::names, msg::chart::names>(
    kPercentLevels, "EntryTitle __BYLINE__ / textattrs=(size=GraphLabelText:fontsize);");

// The single cell shows the continuous legend beside the overlay; its values are whole
// numbers when the colour statistic counts.
constexpr AutomaticLegendTable kAutomaticLegends{
    .continuous_opening = "ContinuousLegend",
    .continuous_closing = ";",
    .integer_values = [](const GraphState& graph) { return graph.color_stat_is_count != 0; },
};

// Every STYLEATTRS statement adds its options, and the axis extent and break exist only here.
constexpr StyleAttributeTable kStyleAttributes =
    tpl_style_attribute_table<opt::styleattrs::names>(true, msg::chart::not_a_plain_name);

}  // namespace

const SymbolSlots& chart_symbol_slots() { return kSymbolSlots; }
// The span owns nothing; it stays valid because the array it views has static storage.
std::span<const SymbolNameOption> chart_symbol_name_options() { return kSymbolNames; }
const PrimaryAxisTable& chart_primary_axis_table() { return kPrimaryAxis; }
const SummaryStepTable& chart_summary_step_table() { return kSummaryStep; }
const ReadBackTable& chart_readback_table() { return kReadBack; }
const LegendItemTable& chart_legend_item_table() { return kLegendItem; }
// The completion steps read this one table for titles, then maps and annotation, then percent
// settings.
const CompletionTable& chart_completion_table() { return kCompletion; }
const AutomaticLegendTable& chart_automatic_legend_table() { return kAutomaticLegends; }
const StyleAttributeTable& chart_style_attribute_table() { return kStyleAttributes; }
