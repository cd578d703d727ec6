/*
 * Decides whether a chart needs legends that nobody asked for and writes them into the plot
 * section. The template code works out the need from the graph and three facts about the chart. A
 * discrete legend comes before a continuous one, and the first failing write ends the work.
 */
#include "chart/automatic_legends.h"

#include "chart/chart_tables.h"
#include "chart_options.h"
#include "template/components/automatic_legends.h"
#include "template/plot/statement_access.h"
#include "template/template_status.h"

namespace {

namespace opt = chart_options;

}  // namespace

host::Status chart_write_automatic_legends(ChartRun& run) {
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  // noLegendStatement is true when the step has no legend statement, so a single such statement
  // turns both automatic legends off.
  if (tpl::has_flag(run.procedure, opt::proc::flag::noautolegend) || !state.legends.noLegendStatement)
    return host::Status();
  AutomaticLegendNeed need;
  VU_TRY(tpl_automatic_legend_need(
      graph,
      {.histogram_or_density = state.kind.histogramOrDensity,
       .fit_written = state.plots.fitWritten,
       .summarized_with_limits = state.kind.summarizedChart && state.kind.limitsRequested},
      need));
  if (!need.wanted) return host::Status();
  // Both legends stand in the overlay, after its plots.
  host::Stream& plots = run.section(Section::plot);
  if (need.discrete_entries > 0)
    VU_TRY(tpl_write_automatic_discrete_legend(graph, need.discrete_entries, plots));
  if (need.continuous_entries > 0)
    VU_TRY(tpl_write_automatic_continuous_legend(graph, plots, chart_automatic_legend_table()));
  return host::Status();
}
