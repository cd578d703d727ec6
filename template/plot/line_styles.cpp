/*
 * Chooses a default style element from the cycling mode and the plot, and writes the line
 * attributes around it. tpl_line_style_default picks the kind, tpl_line_style_name turns it into a
 * name with the run's style index, and tpl_write_line_attributes merges that name with the user's
 * options. The index lives in the graph state and may move on here, so the order in which plots
 * are written decides which element each one gets.
 */
#include "template/plot/line_styles.h"

#include "template/text/template_out.h"

// Each cycling mode serves one kind of plot, and other plots in that mode get no default. Groups
// suppress the default for line charts and densities, but not for ellipses.
LineStyleDefault tpl_line_style_default(CyclingMode cycling_mode, const LineStylePlot& plot) {
  switch (cycling_mode) {
    case CyclingMode::lines:
      if (plot.line_chart && !plot.grouped) return LineStyleDefault::graph_data;
      break;
    case CyclingMode::ellipses:
      if (plot.ellipse) return LineStyleDefault::graph_data;
      break;
    case CyclingMode::many_densities:
      if (plot.density && !plot.grouped) return LineStyleDefault::graph_data;
      break;
    case CyclingMode::two_densities:
      if (plot.density && !plot.grouped) return LineStyleDefault::graph_fit;
      break;
    default: break;
  }
  return LineStyleDefault::none;
}

std::string tpl_line_style_name(LineStyleDefault kind, int32_t style_index) {
  switch (kind) {
    case LineStyleDefault::graph_data: return "GraphData" + std::to_string(style_index);
    // Indexes 0 and 1 both give GraphFit; from 2 on it is GraphFit2.
    case LineStyleDefault::graph_fit: return style_index < 2 ? "GraphFit" : "GraphFit2";
    case LineStyleDefault::none: break;
  }
  return {};
}

bool tpl_write_line_attributes(TemplateOut& out, const StatementOptions& options, GraphState& state,
                               const LineAttributesTable& table, const LineAttributesPlot& plot) {
  const LineStyleDefault kind = tpl_line_style_default(state.cycling_mode, plot.style);
  const bool fills = plot.element == ElementKind::fills;
  bool graph_data_line = false;
  // Has side effects, so it must run at most once per plot: it may advance the index and it notes
  // that a line chart took GraphData. With index 3 and default_advances_style it returns
  // GraphData3 and leaves 4 for the next plot.
  const auto take_default_style = [&]() -> std::string {
    if (kind == LineStyleDefault::none) return {};
    if (kind == LineStyleDefault::graph_data && plot.style.line_chart) graph_data_line = true;
    return tpl_line_style_name(kind, table.default_advances_style ? state.style_index++ : state.style_index);
  };

  if ((plot.element == ElementKind::lines || fills) && options.any_given(table.line_options)) {
    // A style element given by the user keeps the default from being taken, so the index stays put
    // for the next plot.
    const bool own_style = options.given(table.line->style_option);
    const std::string style = own_style ? std::string() : take_default_style();
    // A density curve gets the fit line's thickness unless the user named a style or the default
    // is already a fit style. This choice comes before the one for fills.
    const bool fit_thickness = plot.style.density && !own_style && kind != LineStyleDefault::graph_fit;
    const BundleSpec& bundle = fit_thickness ? *table.density_line
                               : fills       ? *table.line_as_outline
                                             : *table.line;
    write_attribute_bundle(out, options, bundle, style);
  } else {
    // Also reached by elements other than lines and fills when line options are given; those
    // options are then ignored and just the default is written.
    switch (kind) {
      case LineStyleDefault::graph_data:
        out.text(fills ? " OutLineAttrs=" : " Lineattrs=").text(take_default_style());
        if (plot.style.density) out.text("(thickness=").text(kFitLineThickness).text(")");
        break;
      case LineStyleDefault::graph_fit: out.text(" Lineattrs=").text(take_default_style()); break;
      case LineStyleDefault::none:
        if (plot.style.density) out.text(" LineAttrs=(thickness=").text(kFitLineThickness).text(")");
        break;
    }
  }
  // Written in addition to any outline from the line options above, not in place of it.
  if (fills && plot.bar_outline && options.any_given(table.bar_outline_options))
    write_attribute_bundle(out, options, *table.bar_outline);
  return graph_data_line;
}
