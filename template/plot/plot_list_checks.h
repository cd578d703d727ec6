// Checks over the whole plot list of a step: plots that cannot share one cell or one
// orientation, and how the plots share the style's cycling elements.
#pragma once

#include <cstdint>

#include <span>
#include <string_view>

#include "host/abi_parse.h"
#include "host/messages.h"
#include "template/graph_state.h"
#include "template/plot/plot_kind.h"

// What the checks need of a procedure: its plot kinds, the flag of a fit drawn without
// markers and the two messages of plots that cannot share a cell, each given the keywords of
// the two statements, the earlier first.
struct PlotListTable {
  std::span<const PlotKindRow> kinds;
  int no_markers_flag;
  host::MessageRef<std::string_view, std::string_view> mixed_orientations;
  host::MessageRef<std::string_view, std::string_view> mixed_kinds;
};

// Status() when the plots of the body can be drawn together; Status::user_error() after
// either message of the table, which names the first statement that cannot be drawn with an
// earlier one and the first such earlier one.
host::Status tpl_check_plot_mix(const ProcStatement* procedure, const PlotListTable& table);

// The cycling decision for the body; no message.
CyclingMode tpl_choose_cycling_mode(const ProcStatement* procedure, const PlotListTable& table);
