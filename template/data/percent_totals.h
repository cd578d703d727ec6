// Totals of PERCENT plots: one per graph, BY group or category run (PCTLEVEL), and the
// number of decimals of the percent format when PCTNDEC was not given.
#pragma once

#include <cstdint>

#include "host/abi.h"
#include "host/object_handles.h"
#include "template/graph_state.h"

// Appends the totals (doubles) to `totals` in the order the main summary reads them, each
// in units of 2^total_exponent: 0 unless a total lies beyond the double range (the shares
// of such a total still fit; a share is ldexp(value, -total_exponent) / entry).
// `statistic` is the host code 1 (count, response 0) or 8 (sum of `response`). A failed
// host call's status is passed up (the totals of the units closed so far stay, PCTNDEC is
// left alone).
// With `panel_cells` the view's groups are panel cells: the panel variables lead the class
// variables and, in a BY run, state.cell_table_counts says where each BY group ends.
host::Status data_compute_percent_totals(HostObject* manager, GraphState& state, int32_t statistic,
                                         int32_t response, int32_t pct_level, host::List& totals,
                                         int32_t& total_exponent, bool panel_cells = false);

// The percent format is as wide as its decimals and six characters more (sign, the three
// digits of 100, the point and the percent sign), and never wider than the host's widest
// numeric format: more decimals are cut to what fits.
inline constexpr int32_t kPercentFormatExtra = 6;
inline constexpr int32_t kLargestPercentDecimals = kWidestNumericFormat - kPercentFormatExtra;
constexpr int32_t percent_format_width(int32_t decimals) { return decimals + kPercentFormatExtra; }

// Decimals of the percent format for the largest share r: 1 from 0.1, 2 from 0.01,
// 3 from 0.001, else 4.
int32_t percent_decimals_for_share(double r);
