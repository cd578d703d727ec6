// After the statement: the limits of a summarized line chart, drawn by the shared limit
// overlay (template/plot/limit_overlay.h) over this procedure's numbers.
#include "chart/plot_options/option_groups.h"
#include "chart/plot_options/option_tables.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "host/messages.h"
#include "template/plot/limit_overlay.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;
namespace flag = opt::plot::flag;

constexpr LimitOverlayTable kOverlay{
    .write_role = chart_write_role_variable,
    .write_summary_role = chart_write_summary_role,
    .x_option = slot::x,
    .y_option = slot::y,
    .stat_option = opt::vbar::slot::stat,
    .group_option = slot::group,
    .grouporder_option = slot::grouporder,
    .clusterwidth_option = slot::clusterwidth,
    .limit_attr_options = {slot::limitattrs, slot::limitattrs_color, slot::limitattrs_thickness,
                           slot::limitattrs_pattern},
    .line_color_option = slot::lineattrs_color,
    .line_attrs_option = slot::lineattrs,
    .error_bar_attrs = &plot_bundle::kErrorBarAttrs,
    .nolimitcaps_flag = flag::nolimitcaps,
    .x2axis_flag = flag::x2axis,
    .y2axis_flag = flag::y2axis,
    .limit_number = &PlotWriteContext::limit_index,
    .summary_ordinal = &PlotWriteContext::summary_ordinal,
    .group_of_run_record = true,
    .contrast_after_line_default = true,
    .contrast_style_offset = 0,
    .end = {.transparency = slot::transparency,
            .discrete_offset = slot::discreteoffset,
            .cap_scale = slot::limitcapscale,
            .offset_out_of_range = host::message_ref<msg::chart::discrete_offset_range>},
};

}  // namespace

host::Status write_limit_overlay(PlotWriteContext& context) { return tpl_write_limit_overlay(context, kOverlay); }
