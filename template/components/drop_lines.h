// Drop lines: a line from a point to the X axis, the Y axis or both, one template
// "Dropline" per statement. Both procedures write them through this core with their own
// numbers.
#pragma once

#include <cstdint>

#include "host/abi_parse.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "template/graph_state.h"
#include "template/plot/attribute_bundles.h"
#include "template/plot/option_rows.h"
#include "template/plot/primary_axis.h"

struct DropLineTable {
  int32_t slot_count;
  int32_t x;  // X= and Y=: a variable, a number or a quoted text
  int32_t y;
  int32_t drop_to;  // X 1, Y 2, BOTH 3
  int32_t name;
  int32_t legend_label;
  int32_t label;  // a quoted text or a variable
  int32_t discrete_offset;
  int32_t transparency;
  EnumWordRow dataskin;
  int x2axis_flag;  // -1 when the procedure's drop lines have no secondary axes
  int y2axis_flag;
  int noclip_flag;
  BundleSpec label_attributes;
  BundleSpec line_attributes;
  host::MessageRef<> offset_out_of_range;  // DISCRETEOFFSET= outside -0.5 to 0.5
};

// Writes one "Dropline" statement and records the numeric coordinates under the line's own
// axes and the coordinate variables in the run record. Returns 0, 1 after the offset
// message, the non-zero result of a role, or the negative status of a host failure.
int32_t tpl_write_drop_line(const StatementNode& statement, GraphState& state, host::Stream& plot_section,
                            const DropLineTable& table, RoleWriter write_role);
