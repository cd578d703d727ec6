#include "chart/chart_tables.h"

#include "chart_options.h"

namespace {

namespace opt = chart_options;

constexpr PrimaryAxisTable kPrimaryAxis{
    .plot_category_or_x = opt::plot::slot::x,
    .plot_response_or_y = opt::plot::slot::y,
    .plot_x2axis_flag = opt::plot::flag::x2axis,
    .plot_y2axis_flag = opt::plot::flag::y2axis,
    .name_literals_mark = opt::mark::name_literals,
    .table_values = opt::axis_table::slot::values,
    .table_x = opt::axis_table::slot::x,
    .table_y = opt::axis_table::slot::y,
    .table_class = opt::axis_table::slot::class_,
    .table_colorgroup = opt::axis_table::slot::colorgroup,
    .table_attrid = opt::axis_table::slot::attrid,
};

}  // namespace

const PrimaryAxisTable& chart_primary_axis_table() { return kPrimaryAxis; }
