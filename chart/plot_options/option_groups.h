// The plot writer's option groups, one file each in this folder. A group writes its
// options for the statement in the context; a failure ends the statement (a user error after
// its message, or a failed host call's status).
// The frame runs them in the order of its group table.
#pragma once

#include <cstdint>

#include "chart/plot_options/chart_plot_context.h"

struct BoxDisplayTable;

// Text of a catalogue entry, trailing blanks removed; empty when there is none.
std::string catalogue_text(int32_t set, int32_t number);

// The roles, between the statement name and " /": the main roles, the category and
// response records of summarized charts and the colour roles of HEATMAPPARM.
host::Status write_plot_roles(ChartPlotContext& context);

// Between " /" and ";", in this order.
host::Status write_heatmap_axes_and_switches(ChartPlotContext& context);  // heat-map axes and plot switches
host::Status write_offsets_bins_and_clipping(ChartPlotContext& context);  // offsets, bins and clipping
host::Status write_summary_setup(ChartPlotContext& context);              // summary set-up
host::Status write_axis_and_tip_switches(ChartPlotContext& context);      // axis, orientation and tip switches
host::Status write_data_tips(ChartPlotContext& context);                  // data tips
host::Status write_group_roles(ChartPlotContext& context);                // group roles and attribute maps
host::Status write_marker_options(ChartPlotContext& context);             // marker options
host::Status write_line_attributes(ChartPlotContext& context);            // line and outline attributes
// data label position, segment labels and label attributes
host::Status write_data_label_position(ChartPlotContext& context);
host::Status write_error_bars_and_curve_labels(
    ChartPlotContext& context);  // error bars, justification and curve labels
// display lists, transparency, confidence level and fill options
host::Status write_display_and_fills(ChartPlotContext& context);
host::Status write_distribution_options(
    ChartPlotContext& context);  // weight and freq, box, histogram and density options
// arrowheads, cap scale, error-bar attributes and legend label
host::Status write_arrowheads_and_legend_label(ChartPlotContext& context);
host::Status write_color_response(ChartPlotContext& context);  // color statistic and color response
host::Status write_data_label_values(
    ChartPlotContext& context);  // data label values, fit policies and split labels
host::Status write_plot_name(
    ChartPlotContext& context);  // plot name, legend-name registration and box display list
// box plot displayed statistics, connect line and element attributes
host::Status write_box_statistics(ChartPlotContext& context);
// The box options' numbers, for the display list that the plot-name group writes.
const BoxDisplayTable& chart_box_display_table();
// bubble sizes, group display and order, bar baseline, cluster width and data skin
host::Status write_bubbles_and_group_display(ChartPlotContext& context);
host::Status write_highlow_options(
    ChartPlotContext& context);  // high-low open and close roles, end caps and clipped caps
// fill gradient, interval bar width, bar statistic and waterfall bar options
host::Status write_bar_statistics(ChartPlotContext& context);
host::Status write_block_options(
    ChartPlotContext& context);  // block plot values, labels, classes and alternate fills
// fringe height, polygon offsets, label placement, rotation and label splitting
host::Status write_fringe_and_polygon(ChartPlotContext& context);
// baseline line attributes, bubble scale, text pad, offset contribution, draw order and backlight
host::Status write_baseline_and_pads(ChartPlotContext& context);
// text plot position, size and thickness responses, text splitting, cluster axis and display
host::Status write_text_plot_options(ChartPlotContext& context);

// After the statement's ";".
// limit overlay of summarized line charts
host::Status write_limit_overlay(ChartPlotContext& context);
// style index
host::Status advance_style_index(ChartPlotContext& context);
// statistic label axis tables
host::Status write_stat_label_tables(ChartPlotContext& context);
