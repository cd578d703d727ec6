#include "template/completion_steps.h"

#include <algorithm>

#include "template/components/annotation.h"
#include "template/components/attribute_maps.h"
#include "template/data/percent_totals.h"
#include "template/data/summary_engine.h"
#include "template/plot/statement_access.h"
#include "template/text/titles.h"

host::Status run_write_titles_and_footnotes(ProcedureRun& run, host::Stream& titles, host::Stream& footnotes,
                                            bool by_run, const CompletionTable& table) {
  host::Map* dynamic_values = run.dynamic_values ? &run.dynamic_values.values : nullptr;
  return tpl_write_titles_and_footnotes(titles, footnotes, dynamic_values,
                                        by_run ? table.by_line_title : std::string_view());
}

host::Status run_write_maps_and_annotation(ProcedureRun& run, host::Stream& maps, host::Stream& annotation,
                                           const CompletionTable& table) {
  GraphState& graph = run.graph;
  // The map writers match and write names as the plot writers registered them, so they
  // see the name-literal mark as the plot writers did.
  run.mark_name_literals();
  const int mark = run.name_literals_mark;
  host::Status written;
  if (graph.dattrmap_usable != 0)
    written = attrmap_write_discrete_maps(run.root, run.dattrmap_data, graph, maps, mark);
  if (!written.host_failure() && graph.rattrmap_usable != 0)
    written = attrmap_write_range_maps(run.root, run.rattrmap_data, graph, maps, mark);
  if (!written.host_failure() && graph.group_map_mode != GroupMapMode::none)
    written = attrmap_write_group_maps(graph, maps,
                                       tpl::has_flag(run.procedure, table.proc_cycleattrs) ? 1 : 0, mark);
  if (written.host_failure()) return written;
  // Rows that cannot be drawn are reported row by row.
  if (run.annotation_data != nullptr) {
    const host::Status annotated = anno_write_annotations(run.root, run.annotation_data, graph, annotation);
    if (annotated.host_failure()) return annotated;
  }
  return host::Status();
}

void run_set_percent_settings(ProcedureRun& run, const CompletionTable& table) {
  GraphState& graph = run.graph;
  const ProcStatement* procedure = run.procedure;
  // Both values are checked while still doubles: converting one outside the integer range
  // is undefined, and a number that is no PCTLEVEL= code would select no total.
  graph.pct_level = summary::kPctGraph;
  if (tpl::option_given(procedure, table.proc_pctlevel)) {
    const double level = tpl::option_number(procedure, table.proc_pctlevel);
    for (const PercentLevelCode& row : table.pct_levels)
      if (level == static_cast<double>(row.code)) graph.pct_level = row.level;
  }
  const bool decimals_given = tpl::option_given(procedure, table.proc_pctndec);
  const double decimals = decimals_given ? tpl::option_number(procedure, table.proc_pctndec) : -1;
  if (decimals >= 0) {  // false for a value that is not a number
    if (decimals > static_cast<double>(kLargestPercentDecimals))
      table.percent_decimals_cut(kLargestPercentDecimals);
    graph.pct_decimals =
        static_cast<int32_t>(std::min(decimals, static_cast<double>(kLargestPercentDecimals)));
    graph.pct_decimals_given = 1;
  } else {
    if (decimals_given) table.negative_percent_decimals();
    graph.pct_decimals = 1;
    graph.pct_decimals_given = 0;
  }
}
