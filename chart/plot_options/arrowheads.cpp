// Plot option group: the arrowheads of vectors and line plots, the scale of the caps of
// error bars, limits and boxes, the line attributes of error bars and limits, and the
// plot's legend label.
#include "chart/plot_options/option_groups.h"
#include "chart/plot_options/option_tables.h"
#include "chart_options.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;

constexpr EnumWord kShapeWords[] = {{1, "open"}, {2, "closed"}, {3, "filled"}, {4, "barbed"}};
constexpr EnumWordRow kArrowheadShape{slot::arrowheadshape, "ArrowheadShape", kShapeWords};

constexpr EnumWord kDirectionWords[] = {{1, "in"}, {2, "out"}, {3, "both"}};
constexpr EnumWordRow kArrowDirection{slot::arrowdirection, "ArrowDirection", kDirectionWords, "none"};
constexpr EnumWord kPositionWords[] = {{1, "start"}, {2, "end"}, {3, "both"}};
constexpr EnumWordRow kArrowheadPosition{slot::arrowheadpos, "ArrowHeadPosition", kPositionWords, "none"};

constexpr int32_t kErrorBarOptions[] = {slot::errorbarattrs, slot::errorbarattrs_color,
                                        slot::errorbarattrs_thickness, slot::errorbarattrs_pattern};

bool draws_arrowheads(const PlotKindView& type) {
  return type.is(PlotKind::series) || type.is(PlotKind::spline) || type.is(PlotKind::step) ||
         type.is(PlotKind::vector);
}

void write_arrowheads(ChartPlotContext& context) {
  const PlotKindView& type = context.type;
  if (!draws_arrowheads(type)) return;
  TemplateOut& out = context.out;
  const bool vector = type.is(PlotKind::vector);
  if (vector && context.state.flag(opt::plot::flag::noarrowheads)) {
    out.text(" Arrowheads=false");
    return;
  }
  write_enum_word_row(out, context.options, kArrowheadShape);
  write_enum_word_row(out, context.options, vector ? kArrowDirection : kArrowheadPosition);
}

// The label a plot shows in a discrete legend: the user's, else the default that earlier
// groups built, else the plot's variable label; heat maps are announced by a continuous
// legend instead, and a block without a label of its own shows none.
struct FixedLabel {
  PlotKind plot;
  std::string_view word;
};
constexpr FixedLabel kFixedLabels[] = {{PlotKind::line_parm, "LineParm"},
                                       {PlotKind::highlow, "HighLow"},
                                       {PlotKind::ellipse_parm, "EllipseParm"}};

std::string_view fixed_label(const PlotKindView& type) {
  for (const FixedLabel& row : kFixedLabels)
    if (type.is(row.plot)) return row.word;
  return "Band";
}

void write_legend_label(ChartPlotContext& context) {
  const PlotKindView& type = context.type;
  if (type.is(PlotKind::heatmap) || type.is(PlotKind::heatmap_parm)) return;
  TemplateOut& out = context.out;
  const StatementOptions& options = context.options;
  if (options.given(slot::legendlabel)) {
    out.option("LegendLabel").quoted_text(options.text(slot::legendlabel));
  } else if (!context.default_legend_label.empty()) {
    out.option("LegendLabel").quoted_text(context.default_legend_label);
  } else if (!type.is(PlotKind::block)) {
    const std::string_view label = !context.analysis_label.empty()          ? context.analysis_label
                                   : !context.response_label.empty() ? context.response_label
                                                                     : fixed_label(type);
    out.option("LegendLabel").quoted_text(label);
  }
}

}  // namespace

host::Status write_arrowheads_and_legend_label(ChartPlotContext& context) {
  const PlotKindView& type = context.type;
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  write_arrowheads(context);
  if (options.holds_number(slot::capscale))
    out.text(type.has(kMarkBoxPlot) ? " capScale=" : " errorBarCapScale=").number(options.number(slot::capscale));
  // The limits of summarized line charts are drawn by their overlay, with its attributes.
  if (!type.has(kMarkSummarizedLine) && options.any_given(kErrorBarOptions))
    write_attribute_bundle(out, options, plot_bundle::kErrorBarAttrs);
  write_legend_label(context);
  // Escaping the label may run out of memory: the run ends with that status.
  VU_TRY(out.status());
  return {};
}
