// The scatter plot that draws the limits of a summarized chart ends alike in both procedures:
// its transparency, its offset within the category, its cap scale and ";".
#pragma once

#include <cstdint>

#include "host/messages.h"
#include "host/status.h"
#include "template/plot/option_rows.h"

class TemplateOut;

struct LimitOverlayEndTable {
  int32_t transparency;
  int32_t discrete_offset;
  int32_t cap_scale;  // LIMITCAPSCALE=
  host::MessageRef<> offset_out_of_range;
};

// Writes the options and ";"; returns 0, or 1 after the message when DISCRETEOFFSET= lies
// outside -0.5 to 0.5 (the statement stays unfinished).
host::Status tpl_write_limit_overlay_end(TemplateOut& out, const StatementOptions& options,
                                    const LimitOverlayEndTable& table);
