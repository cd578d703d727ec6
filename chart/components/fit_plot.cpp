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

namespace code = opt::plot::code;
using keyword = opt::plot::names::keyword;

// What the grammar names is built by the core; the rest is this procedure's own: its bundles,
// label positions, catalogue words, messages and the blank after each statement.
// Not constexpr: it copies the plot writer's bundles, which are constant-initialized.
const FitPlotTable kFitPlot{
    .grammar = tpl_fit_grammar<opt::plot::names, opt::reg::names>(),
    .name_literals_mark = opt::mark::name_literals,
    .write_role = chart_write_role_variable,
    .prediction = tpl_fit_prediction_band<opt::plot::names>(
        msg::chart::word_prediction_limits, host::message_ref<msg::chart::nothing_to_draw_display>, "; "),
    .line = plot_bundle::kLineAttrs,
    .marker = plot_bundle::kMarkerAttrs,
    .marker_fill = plot_bundle::kMarkerFillAttrs,
    .marker_outline = plot_bundle::kMarkerOutlineAttrs,
    .data_label_attributes = plot_bundle::kDataLabelAttrs,
    .curve_label = {.split = tpl_curve_label_split_slots<opt::plot::names>,
                    .attributes = plot_bundle::kCurveLabelAttrs,
                    .location = slot::curvelabelloc,
                    .location_inside = code::curvelabelloc_inside,
                    .location_words = keyword_words<keyword::curvelabelloc, WordCase::camel>,
                    .position = slot::curvelabelpos,
                    .position_words = keyword_words<keyword::curvelabelpos, WordCase::camel>,
                    .other_position_word = "End",
                    .auto_position = code::curvelabelpos_auto,
                    .auto_inside_word = "End",
                    .auto_inside_argument = "END",
                    .auto_inside = host::message_ref<msg::chart::automatic_label_inside>},
    .words = {.confidence = msg::chart::word_confidence_limits,
              .loess = msg::chart::word_loess,
              .regression = msg::chart::word_regression,
              .pbspline = msg::chart::word_pbspline,
              // The word of the smoothing is the panel procedure's: this set has none.
              .smoothing = msg::matrix::word_smooth},
    .messages = {.other_group =
                     [](std::string_view keyword) {
                       return host::message<msg::chart::fit_group_differs>(keyword, keyword);
                     },
                 .nothing_drawn = host::message_ref<msg::chart::nothing_to_draw_display>,
                 .grouped_curve_label = host::message_ref<msg::chart::grouped_fit_curve_label>,
                 .unknown_id = host::message_ref<msg::chart::unknown_attribute_map_id>,
                 .other_map = host::message_ref<msg::chart::attribute_map_conflict>,
                 .tip_item = host::message_ref<msg::chart::bad_data_tip_item>,
                 .split_label_position = host::message_ref<msg::chart::split_labels_top_right>,
                 .sort_order_unknown = host::message_ref<msg::chart::sort_order_unknown>},
    // The single-cell procedure leaves a blank after each statement of a fit, bands included.
    .rules = {.statement_end = "; "},
};

}  // namespace

host::Status chart_write_fit_plot(const StatementNode& statement, GraphState& state,
                                  host::Stream& plot_section, int32_t primary) {
  return tpl_write_fit_plot(statement, state, plot_section, primary, kFitPlot);
}
