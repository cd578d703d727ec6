// The completion steps after the data step's scan: the driver's axis options, titles and
// footnotes, the deferred axis tables, the shared-range axis options, attribute maps,
// annotation and the percent settings.
#include "chart/completion_steps.h"

#include "chart/builtin_axes.h"
#include "chart/chart_tables.h"
#include "chart/component_writers.h"
#include "chart/uniform_ranges.h"
#include "chart_options.h"
#include "host/object_handles.h"
#include "template/plot/statement_access.h"
#include "template/template_status.h"

namespace {

namespace opt = chart_options;

// The axis tables written after the titles: the outside tables, and in a summarized chart
// those inside.
host::Status deferred_axis_tables(ChartRun& run) {
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  if (state.axes.axisTablesDeferred == 0) return host::Status();
  for (StatementNode* statement = run.procedure->next; statement != nullptr; statement = statement->next) {
    if (!tpl::keyword_is(statement, "XAXISTABLE") && !tpl::keyword_is(statement, "YAXISTABLE")) continue;
    const bool located = tpl::option_given(statement, opt::axis_table::slot::location);
    int32_t location = located ? tpl::option_code(statement, opt::axis_table::slot::location)
                               : opt::axis_table::code::location_outside;
    if (located && location != opt::axis_table::code::location_outside && state.kind.summarizedChart == 0)
      continue;
    if (!located || location == opt::axis_table::code::location_outside) {
      location = opt::axis_table::code::location_outside;
      if (!run.outside_tables) VU_TRY(host::Map::create(run.outside_tables, run.root));
    }
    run.load_writer_flags(statement);
    int32_t left = 0, right = 0;
    const host::Status written = chart_write_axis_tables(
        *statement, graph, run.section(Section::plot), run.outside_tables ? &run.outside_tables : nullptr,
        state.kind.summarizedChart, state.kind.horizontalChart, left, right);
    // The columns counted are those of the overlays the map received, also when a failing
    // host call cut the table short.
    if (location == opt::axis_table::code::location_outside) {
      state.axes.leftTableColumns += left;
      state.axes.rightTableColumns += right;
      state.axes.latticeColumns =
          left + right + (state.axes.latticeColumns != 0 ? state.axes.latticeColumns : 1);
    }
    if (written.host_failure()) return written;
  }
  return host::Status();
}

}  // namespace

host::Status chart_completion_steps(ChartRun& run) {
  if (!run.state.uniform.axis_scales_shared) VU_TRY(chart_write_driver_axis_options(run));
  VU_TRY(run_write_titles_and_footnotes(run, run.section(Section::title), run.section(Section::footnote),
                                        tpl::has_flag(run.procedure, opt::proc::flag::by),
                                        chart_completion_table()));
  VU_TRY(deferred_axis_tables(run));
  VU_TRY(chart_shared_range_axes(run));
  VU_TRY(run_write_maps_and_annotation(run, run.section(Section::attribute_map),
                                       run.section(Section::annotation), chart_completion_table()));
  run_set_percent_settings(run, chart_completion_table());
  return host::Status();
}
