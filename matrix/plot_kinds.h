// The VUMATRIX plot kinds: its rows of the plot-kind table.
#pragma once

#include <span>
#include <string_view>

#include "host/abi_parse.h"
#include "template/plot/plot_kind.h"
#include "template/plot/plot_list_checks.h"

std::span<const PlotKindRow> matrix_plot_kinds();
// The row of a statement keyword (upper case, compared by prefix); null for no plot.
const PlotKindRow* matrix_plot_kind(std::string_view keyword);
const PlotKindRow* matrix_plot_kind(const StatementNode* statement);

// The plot kinds, flag and messages of the checks over the whole plot list.
const PlotListTable& matrix_plot_list_table();
