#include "template/plot/line_styles.h"

LineStyleDefault tpl_line_style_default(uint32_t cycling_mode, const LineStylePlot& plot) {
  switch (cycling_mode) {
    case 6:  // several line charts
      if (plot.line_chart && !plot.grouped) return LineStyleDefault::graph_data;
      break;
    case 7:  // several ellipses
      if (plot.ellipse) return LineStyleDefault::graph_data;
      break;
    case 5:  // more than two density curves
      if (plot.density && !plot.grouped) return LineStyleDefault::graph_data;
      break;
    case 4:  // two density curves
      if (plot.density && !plot.grouped) return LineStyleDefault::graph_fit;
      break;
    default: break;
  }
  return LineStyleDefault::none;
}

std::string tpl_line_style_name(LineStyleDefault kind, int32_t style_index) {
  switch (kind) {
    case LineStyleDefault::graph_data: return "GraphData" + std::to_string(style_index);
    case LineStyleDefault::graph_fit: return style_index < 2 ? "GraphFit" : "GraphFit2";
    case LineStyleDefault::none: break;
  }
  return {};
}
