/*
 * Asks the shared template code which legends the graph needs and writes them: the discrete one
 * into a new stream that joins the run's legend list, the continuous one straight into its
 * section.
 */
#include "matrix/automatic_legends.h"

#include "host/object_handles.h"
#include "matrix/matrix_tables.h"
#include "matrix_options.h"
#include "template/components/automatic_legends.h"
#include "template/plot/statement_access.h"
#include "template/template_status.h"

namespace {

namespace opt = matrix_options;

}  // namespace

host::Status matrix_write_automatic_legends(MatrixRun& run) {
  MatrixRunFlags& flags = run.flags;
  GraphState& graph = run.graph;
  if (tpl::has_flag(run.procedure, opt::proc::flag::noautolegend) || !flags.auto_legend_allowed)
    return host::Status();
  AutomaticLegendNeed need;
  VU_TRY(tpl_automatic_legend_need(
      graph,
      {.histogram_or_density = flags.histogram_present,
       .fit_written = flags.fit_present,
       .summarized_with_limits = flags.summarised_present && flags.limits_requested},
      need));
  // Returning here skips the continuous legend as well, whatever its entry count.
  if (!need.wanted) return host::Status();

  // The discrete part, always made: its own stream at the bottom of the legend grid.
  host::MemoryStream stream;
  VU_TRY(host::MemoryStream::create(stream, run.root));
  VU_TRY(stream.open_write());
  VU_TRY(tpl_write_automatic_discrete_legend(graph, need.discrete_entries, stream));
  VU_TRY(stream.close());
  // The wrapper lets go of the stream only after the list has accepted it, so a failure up to here
  // leaves the stream with the wrapper. The position bit is likewise set only for a listed stream.
  VU_TRY(run.legend_streams.add(host::Value::object(stream.get()), host::Value::int32(kLegendBottom)));
  (void)stream.detach();
  flags.legend_positions |= kLegendBitBottom;

  if (need.continuous_entries > 0)
    VU_TRY(tpl_write_automatic_continuous_legend(graph, run.section(MatrixSection::continuous_legend),
                                                 matrix_automatic_legend_table()));
  return host::Status();
}
