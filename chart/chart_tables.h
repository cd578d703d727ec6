// The VUCHART numbers that the shared template library reads: each table gives a shared
// routine the option slots, flag bits and messages of this procedure.
#pragma once

#include "template/components/symbols.h"
#include "template/data/readback_common.h"
#include "template/data/summary_step.h"
#include "template/plot/primary_axis.h"

const PrimaryAxisTable& chart_primary_axis_table();
const SummaryStepTable& chart_summary_step_table();
const ReadBackTable& chart_readback_table();
const SymbolSlots& chart_symbol_slots();
std::span<const SymbolNameOption> chart_symbol_name_options();
#include "template/components/legend_items.h"
#include "template/plot/primary_axis.h"

const PrimaryAxisTable& chart_primary_axis_table();
const LegendItemTable& chart_legend_item_table();
