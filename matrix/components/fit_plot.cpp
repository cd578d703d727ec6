// LOESS, REG and PBSPLINE of the panel procedure: the fit-plot core with VUMATRIX's numbers.
// Each panel cell draws its own fit, bands and markers from the same statements.
#include <string_view>

#include "host/messages.h"
#include "matrix/components/component_writers.h"
#include "matrix/plot_options/option_tables.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "template/components/fit_plots.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;
namespace flag = opt::plot::flag;
namespace reg = opt::reg;
using enum BundleMember;

// The options that the plot family numbers apart in other statements; one number in all
// three fit statements.
static_assert(reg::slot::datalabel == opt::loess::slot::datalabel &&
              reg::slot::datalabel == opt::pbspline::slot::datalabel);
static_assert(reg::slot::tip == opt::loess::slot::tip && reg::slot::tip == opt::pbspline::slot::tip);

// The fit line's own form of the line bundle: under the run's GraphData default it keeps
// the thickness of fit lines unless one is given.
constexpr BundleMemberSlot kLineDataMembers[] = {
    {color, slot::lineattrs_color},
    {pattern, slot::lineattrs_pattern},
    {thickness, slot::lineattrs_thickness, slot::lineattrs_thickness_unit, "GraphFit:lineThickness"}};

constexpr EnumWord kDataLabelPositions[] = {{reg::code::datalabelpos_top, "Top"},
                                            {reg::code::datalabelpos_bottom, "Bottom"},
                                            {reg::code::datalabelpos_left, "Left"},
                                            {reg::code::datalabelpos_right, "Right"},
                                            {reg::code::datalabelpos_topleft, "TopLeft"},
                                            {reg::code::datalabelpos_topright, "TopRight"},
                                            {reg::code::datalabelpos_bottomleft, "BottomLeft"},
                                            {reg::code::datalabelpos_bottomright, "BottomRight"},
                                            {reg::code::datalabelpos_center, "Center"}};
// END and any other code place the label at the curve's end.
constexpr EnumWord kCurveLabelPositions[] = {{reg::code::curvelabelpos_min, "Min"},
                                             {reg::code::curvelabelpos_max, "Max"},
                                             {reg::code::curvelabelpos_start, "Start"}};

// Not constexpr: it copies the plot writer's bundles, which are constant-initialized.
const FitPlotTable kFitPlot{
    .slots = {.count = opt::plot::slot_count,
              .x = slot::x,
              .y = slot::y,
              .name = slot::name,
              .legend_label = slot::legendlabel,
              .group = slot::group,
              .attr_id = slot::attrid,
              .data_label = reg::slot::datalabel,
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
              .tip = reg::slot::tip,
              .tip_format = slot::tipformat,
              .tip_label = slot::tiplabel,
              .tip_label_kinds = slot::tiplabel_kinds},
    // The panel procedure has no secondary axes.
    .flags = {.data_label = flag::datalabel,
              .curve_label = flag::curvelabel,
              .clm = flag::clm,
              .cli = flag::cli,
              .x2axis = -1,
              .y2axis = -1,
              .no_markers = flag::nomarkers,
              .no_legend_fit = flag::nolegfit,
              .no_legend_clm = flag::nolegclm,
              .no_legend_cli = flag::nolegcli,
              .filled_outlined_markers = flag::filledoutlinedmarkers,
              .jitter = flag::jitter,
              .cli_no_outline = flag::cliattrs_nooutline,
              .cli_fill = flag::cliattrs_fill},
    .name_literals_mark = opt::mark::name_literals,
    .write_role = matrix_write_role_variable,
    .confidence = {slot::clmattrs, slot::clmattrs_clmlineattrs, slot::clmattrs_clmlineattrs_thickness_unit,
                   slot::clmattrs_clmfillattrs_transparency},
    .confidence_display = {flag::clmattrs_outline, flag::clmattrs_nooutline, flag::clmattrs_fill,
                           flag::clmattrs_nofill},
    .prediction = {.slots = {slot::cliattrs, slot::cliattrs_clilineattrs,
                             slot::cliattrs_clilineattrs_thickness_unit,
                             slot::cliattrs_clifillattrs_transparency},
                   .display = {flag::cliattrs_outline, flag::cliattrs_nooutline, flag::cliattrs_fill,
                               flag::cliattrs_nofill},
                   .x2axis_flag = -1,
                   .y2axis_flag = -1,
                   .no_legend_flag = flag::nolegcli,
                   .group = slot::group,
                   .label_text = slot::cli,
                   .word = {860, 38},
                   .nothing_drawn = host::message_ref<860, 11>},
    .line = matrix_bundle::kLineAttrs,
    .line_data = {" Lineattrs=", slot::lineattrs, kLineDataMembers},
    .marker = matrix_bundle::kMarkerAttrs,
    .marker_fill = matrix_bundle::kMarkerFillAttrs,
    .marker_outline = matrix_bundle::kMarkerOutlineAttrs,
    .data_label_attributes = matrix_bundle::kDataLabelAttrs,
    .data_label_positions = kDataLabelPositions,
    // The fit statements have no label location, so the renderer never places a label
    // inside and the position's inside rule (word, argument and message) is never used.
    .curve_label = {.split = {slot::splitchar, slot::splitjustify, flag::splitcharnodrop},
                    .attributes = matrix_bundle::kCurveLabelAttrs,
                    .location = 0,
                    .position = slot::curvelabelpos,
                    .position_words = kCurveLabelPositions,
                    .other_position_word = "End",
                    .auto_position = -1,
                    .auto_inside_word = "End",
                    .auto_inside_argument = "END",
                    .auto_inside = host::message_ref<860, 88>},
    .words = {.confidence = {860, 37},
              .loess = {860, 39},
              .regression = {860, 40},
              .pbspline = {860, 41},
              .smoothing = {860, 42}},
    .messages = {.other_group = [](std::string_view keyword) { return host::message<860, 63>(keyword); },
                 .nothing_drawn = host::message_ref<860, 11>,
                 .grouped_curve_label = host::message_ref<860, 29>,
                 .unknown_id = host::message_ref<860, 73>,
                 .other_map = host::message_ref<860, 74>,
                 .tip_item = host::message_ref<860, 88>,
                 .split_label_position = host::message_ref<860, 91>,
                 .sort_order_unknown = host::message_ref<860, 185>},
    .rules = {.group_before_line_attributes = true,
              .data_label_attributes_first = true,
              .markers_share_group_maps = true,
              .x_variable = &GraphState::matrix_x_var,
              .y_variable = &GraphState::matrix_y_var},
};

}  // namespace

int32_t matrix_write_fit_plot(const StatementNode& statement, GraphState& state, host::Stream& plot_section,
                              int32_t primary) {
  return tpl_write_fit_plot(statement, state, plot_section, primary, kFitPlot);
}
