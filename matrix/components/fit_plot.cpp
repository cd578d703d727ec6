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

// The options that the plot family numbers apart in other statements; one number in all
// three fit statements.
static_assert(reg::slot::datalabel == opt::loess::slot::datalabel &&
              reg::slot::datalabel == opt::pbspline::slot::datalabel);
static_assert(reg::slot::tip == opt::loess::slot::tip && reg::slot::tip == opt::pbspline::slot::tip);

// What the grammar names is built by the core; the rest is this procedure's own: its bundles,
// label positions, catalogue words, messages and the order it writes a fit's parts in.
// Not constexpr: it copies the plot writer's bundles, which are constant-initialized.
const FitPlotTable kFitPlot{
    .grammar = tpl_fit_grammar<opt::plot::names, reg::names>(),
    .name_literals_mark = opt::mark::name_literals,
    .write_role = matrix_write_role_variable,
    .prediction = tpl_fit_prediction_band<opt::plot::names>(
        msg::matrix::word_prediction_limits, host::message_ref<msg::matrix::nothing_to_draw_display>, ";"),
    .line = matrix_bundle::kLineAttrs,
    .marker = matrix_bundle::kMarkerAttrs,
    .marker_fill = matrix_bundle::kMarkerFillAttrs,
    .marker_outline = matrix_bundle::kMarkerOutlineAttrs,
    .data_label_attributes = matrix_bundle::kDataLabelAttrs,
    // The fit statements have no label location, so the renderer never places a label
    // inside and the position's inside rule (word, argument and message) is never used.
    .curve_label = {.split = tpl_curve_label_split_slots<opt::plot::names>,
                    .attributes = matrix_bundle::kCurveLabelAttrs,
                    .location = 0,
                    .location_inside = 0,
                    .location_words = {},
                    .position = slot::curvelabelpos,
                    // END and any other code place the label at the curve's end.
                    .position_words = keyword_words<reg::names::keyword::curvelabelpos, WordCase::camel>,
                    .other_position_word = "End",
                    .auto_position = -1,
                    .auto_inside_word = "End",
                    .auto_inside_argument = "END",
                    .auto_inside = host::message_ref<msg::matrix::bad_data_tip_item>},
    .words = {.confidence = msg::matrix::word_confidence_limits,
              .loess = msg::matrix::word_loess,
              .regression = msg::matrix::word_regression,
              .pbspline = msg::matrix::word_pbspline,
              .smoothing = msg::matrix::word_smooth},
    .messages = {.other_group =
                     [](std::string_view keyword) {
                       return host::message<msg::matrix::fit_group_differs>(keyword);
                     },
                 .nothing_drawn = host::message_ref<msg::matrix::nothing_to_draw_display>,
                 .grouped_curve_label = host::message_ref<msg::matrix::grouped_fit_curve_label>,
                 .unknown_id = host::message_ref<msg::matrix::unknown_attribute_map_id>,
                 .other_map = host::message_ref<msg::matrix::attribute_map_conflict>,
                 .tip_item = host::message_ref<msg::matrix::bad_data_tip_item>,
                 .split_label_position = host::message_ref<msg::matrix::split_labels_top_right>,
                 .sort_order_unknown = host::message_ref<msg::matrix::sort_order_unknown>},
    .rules = {.group_before_line_attributes = true,
              .data_label_attributes_first = true,
              .markers_share_group_maps = true,
              .y_variable = &GraphState::matrix_y_var},
};

}  // namespace

host::Status matrix_write_fit_plot(const StatementNode& statement, GraphState& state,
                                   host::Stream& plot_section, int32_t primary) {
  return tpl_write_fit_plot(statement, state, plot_section, primary, kFitPlot);
}
