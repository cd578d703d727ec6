// The plot writer's frame, one for both procedures: every plot statement becomes one template
// plot statement: what some plots write before it, its word, its roles, " /", its option
// groups in the procedure's fixed order, ";" and what follows the statement. Each procedure
// gives its steps and its rows of the keyword dispatch in a table, and the context its steps
// work in (its own extension of PlotWriteContext).
#pragma once

#include <cstdint>
#include <span>

#include "host/abi_parse.h"
#include "host/status.h"
#include "template/graph_state.h"
#include "template/plot/plot_kind.h"
#include "template/plot/plot_write_context.h"

class TemplateOut;

struct PlotFrameTable {
  int32_t attrid_slot;
  int32_t rattrid_slot;
  std::span<const PlotKindRow> kinds;

  // The keyword dispatch's records besides the row's marks.
  std::span<const PlotKind> confidence_fill_kinds;  // fills default to the confidence style
  void (*record_heat_map)(GraphState& state);       // what a HEATMAP records for the run
  int y2axis_flag;                                  // -1 when the procedure has no second axes

  std::span<const PlotStep> before;   // a plot of a kind row, before its statement word
  std::span<const PlotStep> roles;    // between the statement word and " /"
  std::span<const PlotStep> options;  // between " /" and ";"
  std::span<const PlotStep> after;    // after the statement's ";"
};

// Writes the plot statement of `context` (made by the procedure over its statement, run record
// and output). A failure leaves the statement unfinished: a user error after its message, or
// the failed host call's status (a failed write included).
host::Status tpl_write_plot_statement(PlotWriteContext& context, const PlotFrameTable& table);

// The kind and element of a plot kind's row, as the frame takes them before the dispatch.
void tpl_apply_plot_kind(PlotWriteContext& context, const PlotKindRow& row);

// Runs the steps in order up to the first failure; a step with no writer writes nothing yet.
host::Status tpl_run_plot_steps(std::span<const PlotStep> steps, PlotWriteContext& context);
