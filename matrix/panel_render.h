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

// Goes on when every group was drawn; stops with 112 after a data step that drew nothing or
// a failing host call (reported through the host's object-error service), 1016 when the
// tick list runs out of memory.
PanelStep matrix_render_panels(PanelRenderRun& run);
