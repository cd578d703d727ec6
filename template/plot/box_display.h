// The options only box plots have, as both procedures write them: the display list of the
// box parts drawn, the statistic the connect line joins, the statistics table beside the
// boxes, the attributes of the mean and outlier markers and of the connect, median and
// whisker lines, the whisker percentile and the cap shape. Each procedure passes its own
// option and flag numbers.
#pragma once

#include <cstdint>

#include "template/graph_state.h"
#include "template/plot/attribute_bundles.h"
#include "template/plot/option_rows.h"

class TemplateOut;

struct BoxDisplayTable {
  // Flags of the statement copy.
  int notches, nocaps, nomean, nomedian, fill, nofill, fillpattern, nooutliers, displaystats;
  // Options.
  int32_t connect;
  int32_t displaystats_list;  // the list of statistic names
  int32_t whiskerpct;
  int32_t capshape;
  // The bundles of the mean and outlier markers and of the connect, median and whisker lines.
  const BundleSpec* mean;
  const BundleSpec* outlier;
  const BundleSpec* connect_line;
  const BundleSpec* median;
  const BundleSpec* whisker;
};

// " display=(" and the parts drawn, ")", when any display flag or CONNECT= is given. A box
// with nothing else left to draw keeps its caps: NOCAPS is then cleared in the statement
// copy for the rest of the statement.
void tpl_write_box_display_list(TemplateOut& out, GraphState& state, const StatementOptions& options,
                                const BoxDisplayTable& table);

// CONNECT=, DISPLAYSTATS, the mean, outlier, connect and median bundles, the whisker
// percentile, the whisker bundle and CAPSHAPE=, in that order.
void tpl_write_box_statistics(TemplateOut& out, const GraphState& state, const StatementOptions& options,
                              const BoxDisplayTable& table);
