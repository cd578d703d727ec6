// PANELBY: the head of the layout statement that repeats the plots in a grid of cells
// ("layout datapanel" or "layout datalattice") with its class variables, sort orders, role
// names, header and cell options. The statement stays open: the driver appends the inset's
// options, the grid size, the axis options and the closing ";". The writer also makes the
// panel variables key variables and renderer columns, and records their sort codes, the
// kind of panel order and the MISSING choice for the data steps.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/abi_parse.h"
#include "host/status.h"
#include "template/graph_state.h"

class TemplateOut;
namespace host {
class Stream;
}

// Panel sort modes of GraphState.panel_sort_mode.
enum PanelSortMode : int32_t {
  kPanelOrderAuto = 0,
  kPanelOrderUnformatted = 1,
  kPanelOrderData = 2,
  kPanelOrderMean = 3,
  kPanelOrderMedian = 4,
  kPanelOrderFrequency = 5,
};

// Status(), or Status::user_error() after message (860, 20) or (860, 66); a failing host call
// gives its status.
host::Status matrix_write_panel_layout(const StatementNode& statement, GraphState& state,
                                       host::Stream& layout_section);
host::Status matrix_write_panel_layout(const StatementNode& statement, GraphState& state, TemplateOut& out);

// The template sort keyword of a PANELBY sort code and the panel sort mode it sets
// (-1: the mode is left as it is).
struct PanelSortCode {
  std::string_view text;
  int32_t mode;
};
PanelSortCode panel_sort_code(int32_t code);
