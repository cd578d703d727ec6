// The VUMATRIX numbers that the shared template library reads: each table gives a shared
// routine the option slots, flag bits, catalogue entries and messages of this procedure.
#pragma once

#include "template/completion_steps.h"
#include "template/components/automatic_legends.h"
#include "template/components/legend_items.h"
#include "template/components/style_attributes.h"
#include "template/components/symbols.h"
#include "template/data/readback_common.h"
#include "template/data/summary_step.h"
#include "template/plot/primary_axis.h"
#include "template/procedure_run.h"

// The words that name a statistic in a label: "Height (Mean)", a summary column's label.
inline constexpr StatisticWords kMatrixStatisticWords = tpl_statistic_words<msg::matrix::names>();

// The dynamics of the bins that the histograms of a run share, as the template declares,
// publishes and names them.
inline constexpr SharedBinNames kMatrixSharedBins{
    .count = "_nbins_", .start = "_binstart_", .width = "_binwidth_"};

const SummaryStepTable& matrix_summary_step_table();
const ReadBackTable& matrix_readback_table();
const PrimaryAxisTable& matrix_primary_axis_table();
const LegendItemTable& matrix_legend_item_table();
const SymbolSlots& matrix_symbol_slots();
std::span<const SymbolNameOption> matrix_symbol_name_options();
const DataSetCheckTable& matrix_data_set_checks();
const CompletionTable& matrix_completion_table();
const AutomaticLegendTable& matrix_automatic_legend_table();
const StyleAttributeTable& matrix_style_attribute_table();
