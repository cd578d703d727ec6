/*
 * Checks the data sets of a run and turns UNIFORM= into run settings. Both checks hand the shared
 * template routines one table, which supplies this procedure's option slots and messages. The
 * settings from chart_read_by_settings are read later by the first pass, so they must be made
 * before it.
 */
#include "chart/input_checks.h"

#include <algorithm>
#include <string_view>

#include "chart_options.h"
#include "host/dataset.h"
#include "host/messages.h"
#include "host/named_slots.h"
#include "host/services.h"
#include "template/plot/statement_access.h"

namespace {

namespace opt = chart_options;

namespace uniform = opt::proc::code;  // UNIFORM=

// An empty name selects the message that names no column; otherwise the message carries the name
// of the lacking one.
void report_dattrmap_lacks_columns(std::string_view lacking, int32_t) {
  if (lacking.empty())
    host::message<msg::chart::dattrmap_lacks_columns>();
  else
    host::message<msg::chart::dattrmap_lacks_column>(lacking);
}
void report_rattrmap_lacks_columns(std::string_view lacking, int32_t) {
  if (lacking.empty())
    host::message<msg::chart::rattrmap_lacks_columns>();
  else
    host::message<msg::chart::rattrmap_lacks_column>(lacking);
}

constexpr DataSetCheckTable kDataSetChecks{
    .proc_annotation = opt::proc::slot::vuanno,
    .proc_dattrmap = opt::proc::slot::dattrmap,
    .proc_rattrmap = opt::proc::slot::rattrmap,
    .no_variables = msg::chart::no_variables,
    .report_undescribable_variable = nullptr,
    .unusable_data_set = msg::chart::data_set_unusable,
    .report_dattrmap_lacks_columns = report_dattrmap_lacks_columns,
    .report_rattrmap_lacks_columns = report_rattrmap_lacks_columns,
};

}  // namespace

host::Status chart_check_input_data(ChartRun& run) { return run_check_input_data(run, kDataSetChecks); }

host::Status chart_check_optional_data_sets(ChartRun& run) {
  return run_check_optional_data_sets(run, kDataSetChecks);
}

host::Status chart_read_by_settings(ChartRun& run) {
  if (!tpl::has_flag(run.procedure, opt::proc::flag::by)) return host::Status();
  // Created for each BY run, before UNIFORM= is looked at, so the map exists without that option
  // too.
  VU_TRY(run.check(run.dynamic_values.create(run.root)));
  if (!tpl::option_given(run.procedure, opt::proc::slot::uniform)) return host::Status();
  const int32_t given = tpl::option_code(run.procedure, opt::proc::slot::uniform);
  // Scales and group maps are decided separately: uniform_group sets only the group map mode,
  // uniform_xscalegroup sets both, and uniform_xscale only the shared scales.
  if (given != uniform::uniform_group) run.state.uniform.axis_scales_shared = true;
  if (given == uniform::uniform_group || given == uniform::uniform_xscalegroup ||
      given == uniform::uniform_yscalegroup || given == uniform::uniform_all)
    run.graph.group_map_mode = GroupMapMode::all_plots;
  return host::Status();
}
