// LEGENDITEM statements: a named legend entry that belongs to no plot (a fill, a marker, a
// line, a marker with a line, or a text). Shared by both procedures through a table of
// each procedure's numbers; a non-zero result stops the run.
#pragma once

#include <cstdint>

#include "host/abi_parse.h"
#include "host/object_handles.h"
#include "template/graph_state.h"
#include "template/plot/attribute_bundles.h"

struct LegendItemTable {
  int32_t slot_count;
  int32_t type;  // the TYPE keyword as stored
  int32_t name;
  int32_t label;
  int32_t text;
  int nooutline_flag;
  int nofill_flag;
  int filled_outlined_markers_flag;
  // In the order written: fill, line, outline, marker, text and label attributes.
  BundleSpec fill;
  BundleSpec line;
  BundleSpec outline;
  BundleSpec marker;
  BundleSpec text_attributes;
  BundleSpec label_attributes;
};

// Appends one "LegendItem" statement to the legend-item section and records its name in
// `legend_names` (when the run has that map). Returns 0, or the negative status of a host
// failure (the text written so far stays in the section).
int32_t legend_write_legend_item(const StatementNode& statement, GraphState& state,
                                 host::Stream& legend_item_section, const LegendItemTable& table);
