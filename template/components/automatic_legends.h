// The legends a run makes when no legend statement asks for any: a "DiscreteLegend" of the
// registered entries, or of the group entry in a grouped run, and a "ContinuousLegend" of
// the first plot coloured by a response. Both procedures write them alike; where each puts
// them and what frames the continuous one is the procedure's table.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/status.h"
#include "template/graph_state.h"

namespace host {
class Stream;
}

struct AutomaticLegendTable {
  // What stands before the continuous legend's plot name and after its options.
  std::string_view continuous_opening;
  std::string_view continuous_closing;
  // True when the continuous legend's values are counts, shown as whole numbers.
  bool (*integer_values)(const GraphState& graph);
};

// What the run found out about its plots that asks for a legend.
struct AutomaticLegendCause {
  bool histogram_or_density;
  bool fit_written;
  bool summarized_with_limits;  // a summarized chart that asked for limits
};

// The entries of the legend-name map and of the response-coloured plots, and whether an
// automatic legend is wanted at all (the caller has checked NOAUTOLEGEND and the legend
// statements).
struct AutomaticLegendNeed {
  int32_t discrete_entries = 0;
  int32_t continuous_entries = 0;
  bool wanted = false;
};
host::Status tpl_automatic_legend_need(GraphState& graph, const AutomaticLegendCause& cause,
                                       AutomaticLegendNeed& need);

// The discrete legend statement: "DiscreteLegend" and every entry's name, or, in a grouped
// run, the first entry of the group with the group variable's label as title; ";" also
// when nothing matched (the compiler takes an empty statement).
host::Status tpl_write_automatic_discrete_legend(GraphState& graph, int32_t entries, host::Stream& stream);

// The continuous legend of the first response-coloured plot, with its title when it has one.
host::Status tpl_write_automatic_continuous_legend(GraphState& graph, host::Stream& stream,
                                                   const AutomaticLegendTable& table);
