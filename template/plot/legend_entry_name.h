// The legend-entry name of a plot: " NAME=" with the name the user gave or one made from
// the statement keyword, registered for the legends: a plot coloured by a response is
// announced by a continuous legend, a grouped plot gives one entry per group value, any
// other plot one entry of its own.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/status.h"
#include "template/graph_state.h"

class TemplateOut;

// What the plot writer knows of the statement when it names the plot.
struct LegendEntryPlot {
  std::string_view given_name;  // NAME= text; empty when the statement gives none
  std::string_view keyword;     // the statement keyword, the base of a generated name
  bool generate = false;        // without NAME= a name is made from the keyword
  bool grouped = false;         // the plot has one legend entry per group value
  bool color_response = false;  // the plot is coloured by a response
};

// Writes the name when one is given or generated and registers it: under a colour response
// in `color_response_plots` (with `color_response_label`, else `color_response_name`), else
// in `legend_names` with "<Group>" or "<Empty>". The name is written escaped, as the legend
// writers write the names they refer to, and registered as given.
host::Status tpl_write_legend_entry_name(TemplateOut& out, GraphState& state, const LegendEntryPlot& plot);
