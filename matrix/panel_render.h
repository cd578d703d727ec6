// After the compile: the data the renderer draws (the data step's tables, or the input rows
// themselves), the dynamic values the template declared, and the render calls: once per BY
// group, and within a group once per page when its panels do not fit on one page.
#pragma once

#include <cstdint>

#include "host/abi.h"
#include "host/object_handles.h"
#include "matrix/panel_data.h"
#include "template/graph_state.h"

// The parts of the run that the rendering reads.
struct PanelRenderRun {
  HostObject* root = nullptr;
  HostObject* manager = nullptr;
  HostObject* compiled = nullptr;  // the compiled template
  HostAtom description = nullptr;
  GraphState* state = nullptr;
  AxisExtents* extents = nullptr;
  host::List* results = nullptr;              // the data steps' tables
  DynamicValueMap* dynamic_values = nullptr;  // BY runs: titles and footnotes holding "#"
  int64_t observation_count = 0;              // of the input
  const PanelRunFacts* facts = nullptr;
};

// The data step before the rendering: in a BY run the input split into a table per BY group,
// then the summary step or the read-back of what the renderer computes, over the input read
// cell by cell (nothing when the input rows are drawn themselves). A failing host call's status
// is passed up for the driver to report; a user error after a data step that gave no table or
// one whose message was issued.
host::Status matrix_panel_data_step(PanelRenderRun& run);

// Succeeds when every group was drawn. A failing host call's status is passed up for the
// driver to report (kStatusOutOfMemory when memory ran out).
host::Status matrix_render_panels(PanelRenderRun& run);
