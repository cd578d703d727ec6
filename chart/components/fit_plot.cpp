// LOESS, REG and PBSPLINE: the fit-plot core with VUCHART's numbers.
#include "chart/component_writers.h"
#include "chart/plot_options/option_tables.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "template/components/fit_plots.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;
namespace flag = opt::plot::flag;
using enum BundleMember;

// The fit line's own form of the line bundle: under the run's GraphData default it keeps
// the thickness of fit lines unless one is given.
constexpr BundleMemberSlot kLineDataMembers[] = {
    {color, slot::lineattrs_color},
    {pattern, slot::lineattrs_pattern},
    {thickness, slot::lineattrs_thickness, slot::lineattrs_thickness_unit, "GraphFit:lineThickness"}};

constexpr EnumWord kDataLabelPositions[] = {{2, "Top"},        {3, "Bottom"},      {4, "Left"},
                                            {5, "Right"},      {6, "TopLeft"},     {7, "TopRight"},
                                            {8, "BottomLeft"}, {9, "BottomRight"}, {10, "Center"}};
constexpr EnumWord kCurveLabelPositions[] = {{1, "Auto"}, {2, "Min"}, {3, "Max"}, {4, "Start"}, {5, "End"}};

// Not constexpr: it copies the plot writer's bundles, which are constant-initialized.
const FitPlotTable kFitPlot{
    .slots = {.count = opt::plot::slot_count,
              .x = slot::x,
              .y = slot::y,
              .name = slot::name,
              .legend_label = slot::legendlabel,
              .group = slot::group,
              .attr_id = slot::attrid,
              .data_label = opt::reg::slot::datalabel,  // one number in all three statements
              .curve_label = slot::curvelabel,
              .transparency = slot::transparency,
              .alpha = slot::alpha,
              .degree = slot::degree,
              .smooth = slot::smooth,
              .weight = slot::weight,
              .reweight = slot::reweight,
              .interpolation = slot::interpolation,
              .max_points = slot::maxpoints,
              .freq = slot::freq,
              .knots = slot::nknots,
              .clm_text = slot::clm,
              .clm_transparency = slot::clmtransparency,
              .data_label_position = slot::datalabelpos,
              .tip = slot::tip,
              .tip_format = slot::tipformat,
              .tip_label = slot::tiplabel,
              .tip_label_kinds = slot::tiplabel_kinds},
    .flags = {.data_label = flag::datalabel,
              .curve_label = flag::curvelabel,
              .clm = flag::clm,
              .cli = flag::cli,
              .x2axis = flag::x2axis,
              .y2axis = flag::y2axis,
              .no_markers = flag::nomarkers,
              .no_legend_fit = flag::nolegfit,
              .no_legend_clm = flag::nolegclm,
              .no_legend_cli = flag::nolegcli,
              .filled_outlined_markers = flag::filledoutlinedmarkers,
              .jitter = flag::jitter,
              .cli_no_outline = flag::cliattrs_nooutline,
              .cli_fill = flag::cliattrs_fill},
    .name_literals_mark = opt::mark::name_literals,
    .write_role = chart_write_role_variable,
    .confidence = {slot::clmattrs, slot::clmattrs_clmlineattrs, slot::clmattrs_clmlineattrs_thickness_unit,
                   slot::clmattrs_clmfillattrs_transparency},
    .confidence_display = {flag::clmattrs_outline, flag::clmattrs_nooutline, flag::clmattrs_fill,
                           flag::clmattrs_nofill},
    .prediction = {.slots = {slot::cliattrs, slot::cliattrs_clilineattrs,
                             slot::cliattrs_clilineattrs_thickness_unit,
                             slot::cliattrs_clifillattrs_transparency},
                   .display = {flag::cliattrs_outline, flag::cliattrs_nooutline, flag::cliattrs_fill,
                               flag::cliattrs_nofill},
                   .x2axis_flag = flag::x2axis,
                   .y2axis_flag = flag::y2axis,
                   .no_legend_flag = flag::nolegcli,
                   .group = slot::group,
                   .label_text = slot::cli,
                   .word = {854, 33},
                   .nothing_drawn = host::message_ref<854, 7>,
                   .statement_end = "; "},
    .line = plot_bundle::kLineAttrs,
    .line_data = {" Lineattrs=", slot::lineattrs, kLineDataMembers},
    .marker = plot_bundle::kMarkerAttrs,
    .marker_fill = plot_bundle::kMarkerFillAttrs,
    .marker_outline = plot_bundle::kMarkerOutlineAttrs,
    .data_label_attributes = plot_bundle::kDataLabelAttrs,
    .data_label_positions = kDataLabelPositions,
    .curve_label = {.split = {slot::splitchar, slot::splitjustify, flag::splitcharnodrop},
                    .attributes = plot_bundle::kCurveLabelAttrs,
                    .location = slot::curvelabelloc,
                    .position = slot::curvelabelpos,
                    .position_words = kCurveLabelPositions,
                    .other_position_word = "End",
                    .auto_position = 1,
                    .auto_inside_word = "End",
                    .auto_inside_argument = "END",
                    .auto_inside = host::message_ref<854, 82>},
    .words = {.confidence = {854, 32},
              .loess = {854, 34},
              .regression = {854, 35},
              .pbspline = {854, 36},
              .smoothing = {860, 42}},
    .messages = {.other_group =
                     [](std::string_view keyword) { return host::message<854, 57>(keyword, keyword); },
                 .nothing_drawn = host::message_ref<854, 7>,
                 .grouped_curve_label = host::message_ref<854, 15>,
                 .unknown_id = host::message_ref<854, 80>,
                 .other_map = host::message_ref<854, 81>,
                 .tip_item = host::message_ref<854, 94>,
                 .split_label_position = host::message_ref<854, 100>},
    // The single-cell procedure leaves a blank after each statement of a fit, bands included.
    .rules = {.statement_end = "; "},
};

}  // namespace

int32_t chart_write_fit_plot(const StatementNode& statement, GraphState& state, host::Stream& plot_section,
                             int32_t primary) {
  return tpl_write_fit_plot(statement, state, plot_section, primary, kFitPlot);
}
