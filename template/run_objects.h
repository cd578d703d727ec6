// The host objects a run makes before its phases, each by its name: the section streams,
// the collections of the run record, its string manager and the render result list.
// Both procedures make them from this one table. Each lists the rows it makes in the order
// it makes them: that order is the order of its calls to the host, which a failing call's
// number shows, so each procedure keeps its own.
#pragma once

#include <cstdint>
#include <span>

#include "host/object_handles.h"
#include "host/status.h"
#include "template/procedure_run.h"

enum class RunObject : uint8_t {
  sections,         // the run's section streams, each opened for writing
  registered_vars,  // lists and maps of the run record (GraphState)
  stacked_bars,
  plot_carried_vars,
  carried_vars,
  key_vars,
  response_roles,
  legend_names,
  color_response_plots,
  name_use_counter,
  discrete_attr_vars,
  range_attr_vars,
  group_attr_vars,
  group_map_vars,
  dattrmap_ids,
  rattrmap_ids,
  group_column_map,
  panel_sort_codes,
  summary_axes,
  cell_table_counts,
  string_manager,  // reads the texts of atoms
  result_list,     // the render result list (ProcedureRun)
  legend_streams,  // legend stream -> its position (ProcedureRun)
};

// Makes one object of the run on its root: every row but `sections`.
host::Status run_make_object(ProcedureRun& run, RunObject object);
// Makes each stream of `sections` and opens it for writing.
host::Status run_open_sections(std::span<host::MemoryStream> sections, HostObject* root);

// Makes the objects of `in_order`, in that order; the first failing call ends it.
template <class Run>
host::Status run_make_objects(Run& run, std::span<const RunObject> in_order) {
  for (const RunObject object : in_order)
    VU_TRY(object == RunObject::sections ? run_open_sections(run.sections, run.root)
                                         : run_make_object(run, object));
  return {};
}
