// The VUCHART plot kinds: one row per plot statement keyword.
#pragma once

#include <span>
#include <string_view>

#include "host/abi_parse.h"
#include "template/plot/plot_kind.h"
#include "template/plot/plot_list_checks.h"

// Plot classes the statement passes ask for by name; the table's rows give them by the same
// names.
inline constexpr int8_t kSummaryClass = 9;  // the bar charts and the charts the step summarizes
inline constexpr int8_t kBoxClass = 10;
inline constexpr int8_t kHeatMapClass = 13;

std::span<const PlotKindRow> chart_plot_kinds();
// The row of a statement keyword (upper case, compared by prefix); null for no plot.
const PlotKindRow* chart_plot_kind(std::string_view keyword);
const PlotKindRow* chart_plot_kind(const StatementNode* statement);

// The plot kinds, flag and messages of the checks over the whole plot list.
const PlotListTable& chart_plot_list_table();
