// The default line style of a plot whose line attributes name no style element: several
// plots of one kind (line charts, ellipses, density curves) each take the next element of
// the style's cycle, two density curves the two fit styles.
#pragma once

#include <cstdint>
#include <string>

enum class LineStyleDefault : uint8_t { none, graph_data, graph_fit };

// What the default depends on besides the run's cycling mode.
struct LineStylePlot {
  bool line_chart = false;  // VLINE, HLINE
  bool density = false;
  bool ellipse = false;  // ELLIPSE, ELLIPSEPARM
  bool grouped = false;  // the run records a group variable: the groups cycle instead
};

LineStyleDefault tpl_line_style_default(uint32_t cycling_mode, const LineStylePlot& plot);
// "GraphData" and the style index, or "GraphFit" for the first index and "GraphFit2" after
// it; empty for none.
std::string tpl_line_style_name(LineStyleDefault kind, int32_t style_index);
