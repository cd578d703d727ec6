// The default line style of a plot whose line attributes name no style element: several
// plots of one kind (line charts, ellipses, density curves) each take the next element of
// the style's cycle, two density curves the two fit styles.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "template/graph_state.h"
#include "template/plot/attribute_bundles.h"
#include "template/plot/option_rows.h"
#include "template/plot/plot_codes.h"

class TemplateOut;

enum class LineStyleDefault : uint8_t { none, graph_data, graph_fit };

// What the default depends on besides the run's cycling mode.
struct LineStylePlot {
  bool line_chart = false;  // VLINE, HLINE
  bool density = false;
  bool ellipse = false;  // ELLIPSE, ELLIPSEPARM
  bool grouped = false;  // the run records a group variable: the groups cycle instead
};

LineStyleDefault tpl_line_style_default(CyclingMode cycling_mode, const LineStylePlot& plot);
// "GraphData" and the style index, or "GraphFit" for the first index and "GraphFit2" after
// it; empty for none.
std::string tpl_line_style_name(LineStyleDefault kind, int32_t style_index);

// A density curve, and a fit line under the run's GraphData default, are drawn as thick as a
// fit line unless their style says otherwise.
inline constexpr std::string_view kFitLineThickness = "GraphFit:lineThickness";

// LINEATTRS= over a procedure's plot names (its generated `names`) with the fit line's
// thickness in place of a thickness not given.
template <class Plot>
struct FitThicknessLine {
  static constexpr BundleMemberSlot members[] = {{BundleMember::color, Plot::slot::lineattrs_color},
                                                 {BundleMember::pattern, Plot::slot::lineattrs_pattern},
                                                 {BundleMember::thickness, Plot::slot::lineattrs_thickness,
                                                  Plot::slot::lineattrs_thickness_unit, kFitLineThickness}};
  static constexpr BundleSpec attrs{" Lineattrs=", Plot::slot::lineattrs, members};
};

// LINEATTRS= and its members over a procedure's plot names; OUTLINEATTRS= and its members over
// its bar names.
template <class Plot>
inline constexpr int32_t tpl_line_options[] = {Plot::slot::lineattrs, Plot::slot::lineattrs_color,
                                               Plot::slot::lineattrs_pattern,
                                               Plot::slot::lineattrs_thickness};
template <class Bar>
inline constexpr int32_t tpl_bar_outline_options[] = {Bar::slot::outlineattrs, Bar::slot::outlineattrs_color,
                                                      Bar::slot::outlineattrs_thickness};

// The line options of a procedure's plot statements.
struct LineAttributesTable {
  std::span<const int32_t> line_options;  // LINEATTRS= and its members
  const BundleSpec* line;                 // " Lineattrs=" of line plots
  const BundleSpec* line_as_outline;      // the same options as " OutLineAttrs=" of fill plots
  const BundleSpec* density_line;         // with the fit line's thickness
  std::span<const int32_t> bar_outline_options;
  const BundleSpec* bar_outline;  // OUTLINEATTRS= of bars and text plots
  // Each default style element a plot takes moves the run's style index on. Otherwise the
  // procedure moves it on in an option group of its own.
  bool default_advances_style;
};

// The plot whose lines are written.
struct LineAttributesPlot {
  ElementKind element;
  LineStylePlot style;
  bool bar_outline;  // a fill plot whose OUTLINEATTRS= options are the bar outline
};

// The line attributes of line plots, the outline of fill plots (a given LINEATTRS=, else the
// default style element), then the bar outline. True when a line chart took the run's
// GraphData style element: the limits drawn after it take the line's style.
bool tpl_write_line_attributes(TemplateOut& out, const StatementOptions& options, GraphState& state,
                               const LineAttributesTable& table, const LineAttributesPlot& plot);
