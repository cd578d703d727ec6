// The VUCHART numbers that the shared template library reads: each table gives a shared
// routine the option slots, flag bits and messages of this procedure.
#pragma once

#include "template/components/symbols.h"
#include "template/data/readback_common.h"
#include "template/data/summary_step.h"
#include "template/plot/primary_axis.h"

// The words that name a statistic in a label: "Height (Mean)", a summary column's label.
inline constexpr StatisticWords kChartStatisticWords = tpl_statistic_words<msg::chart::names>();

// The dynamics of the bins that the histograms of a BY run share: declared and published in
// upper case, named in lower case by the bin options of the histograms that take them.
inline constexpr SharedBinNames kChartSharedBins{
    .count = "_NBINS_", .start = "_BINSTART_", .width = "_BINWIDTH_"};
inline constexpr SharedBinNames kChartSharedBinOptions{
    .count = "_nbins_", .start = "_binstart_", .width = "_binwidth_"};

const PrimaryAxisTable& chart_primary_axis_table();
const SummaryStepTable& chart_summary_step_table();
const ReadBackTable& chart_readback_table();
const SymbolSlots& chart_symbol_slots();
std::span<const SymbolNameOption> chart_symbol_name_options();
#include "template/completion_steps.h"
#include "template/components/automatic_legends.h"
#include "template/components/legend_items.h"
#include "template/components/style_attributes.h"

const LegendItemTable& chart_legend_item_table();
const CompletionTable& chart_completion_table();
const AutomaticLegendTable& chart_automatic_legend_table();
const StyleAttributeTable& chart_style_attribute_table();
