// The VUCHART plot writer's option groups, one file in this folder for each thing written
// (several groups in a file where this procedure writes that thing at several places of the
// statement). A group writes its options for the statement in the context; a failure ends the
// statement (a user error after its message, or a failed host call's status). The writer's
// group table (plot_writer.cpp) runs them in the procedure's fixed order; the panel procedure
// has groups of the same names where it writes the same things.
#pragma once

#include <cstdint>

#include "chart/plot_options/chart_plot_context.h"

// plot_roles.cpp: between the statement word and " /".
host::Status write_plot_roles(ChartPlotContext& context);

// Between " /" and ";", by file.
// heat_map_axes.cpp
host::Status write_heat_map_axes(ChartPlotContext& context);  // bin axes, missing colour, value positions
host::Status write_discrete_axes(ChartPlotContext& context);  // DISCRETEX, DISCRETEY of heat maps
// drawing_switches.cpp
host::Status write_connect_order(ChartPlotContext& context);
host::Status write_drawing_switches(
    ChartPlotContext& context);                              // sub-pixel, colour model, jitter, breaks ...
host::Status write_band_type(ChartPlotContext& context);     // the step form of bands
host::Status write_step_justify(ChartPlotContext& context);  // JUSTIFY= of step plots
// bins_and_clipping.cpp
host::Status write_bins_and_clipping(ChartPlotContext& context);  // discrete offset, bins, clipping
// summary_statistics.cpp
host::Status write_summary_statistics(ChartPlotContext& context);  // summary entry and limits
// axes_and_orientation.cpp
host::Status write_axes_and_orientation(ChartPlotContext& context);  // secondary axes, zero bars, orientation
// data_tips.cpp
host::Status write_no_tips(ChartPlotContext& context);  // TIP=NONE
host::Status write_data_tips(ChartPlotContext& context);
// group_roles.cpp
host::Status write_group_roles(ChartPlotContext& context);  // group roles and attribute maps
// markers.cpp
host::Status write_line_markers(ChartPlotContext& context);    // markers on the points of line plots
host::Status write_marker_options(ChartPlotContext& context);  // marker character and attributes
// lines.cpp
host::Status write_line_attributes(ChartPlotContext& context);  // lines, outlines and their styles
// data_labels.cpp
host::Status write_data_label_position(ChartPlotContext& context);
host::Status write_data_label_values(ChartPlotContext& context);  // label column, fit and splitting
// label_attributes.cpp
host::Status write_label_attributes(ChartPlotContext& context);  // segment labels, label attributes, strip
// error_bars.cpp
host::Status write_error_roles(ChartPlotContext& context);           // error roles and cap shape
host::Status write_error_bar_attributes(ChartPlotContext& context);  // cap scale and error-bar attributes
// curve_labels.cpp
host::Status write_curve_labels(ChartPlotContext& context);
// display_fills.cpp
host::Status write_display_and_fills(ChartPlotContext& context);  // display, transparency, alpha, fills
// statistic_options.cpp
host::Status write_statistic_options(ChartPlotContext& context);     // ellipse type, weight, freq, box
host::Status write_distribution_options(ChartPlotContext& context);  // histogram and density options
// links.cpp
host::Status write_model_name(ChartPlotContext& context);
host::Status write_url_link(ChartPlotContext& context);
// bars.cpp
host::Status write_bar_width(ChartPlotContext& context);
host::Status write_fill_gradient(ChartPlotContext& context);  // gradient fill and interval bar width
host::Status write_bar_statistic(ChartPlotContext& context);  // STAT= of basic bars and waterfall charts
host::Status write_waterfall_bars(ChartPlotContext& context);
host::Status write_baseline_line(ChartPlotContext& context);
// arrowheads.cpp
host::Status write_arrowheads(ChartPlotContext& context);
// legend_label.cpp
host::Status write_legend_label(ChartPlotContext& context);
// color_response.cpp
host::Status write_color_response(ChartPlotContext& context);  // colour statistic and colour response
// legend_entry_name.cpp
host::Status write_legend_entry_name(ChartPlotContext& context);  // NAME= and its legend entry
// box_display.cpp
host::Status write_box_display_list(ChartPlotContext& context);  // the parts a box draws
host::Status write_box_statistics(ChartPlotContext& context);    // statistics and attributes of boxes
// group_layout.cpp
host::Status write_group_layout(ChartPlotContext& context);  // bubble radius, group display, baseline ...
// highlow.cpp
host::Status write_highlow_options(ChartPlotContext& context);  // open and close roles, end caps
// block.cpp
host::Status write_block_options(ChartPlotContext& context);  // block values, labels, classes and fills
// fringe_polygon.cpp
host::Status write_fringe_and_polygon(ChartPlotContext& context);  // fringe height, polygon, rotation
// bubbles.cpp
host::Status write_bubble_scale(ChartPlotContext& context);
host::Status write_bubble_draw_order(ChartPlotContext& context);
// text_plot.cpp
host::Status write_text_pad(ChartPlotContext& context);           // pad and offset contribution
host::Status write_label_backlight(ChartPlotContext& context);    // behind text and polygon labels
host::Status write_text_plot_options(ChartPlotContext& context);  // position, size responses, splitting

// After the statement's ";".
host::Status write_limit_overlay(ChartPlotContext& context);      // limit_overlay.cpp
host::Status advance_style_index(ChartPlotContext& context);      // style_index.cpp
host::Status write_stat_label_tables(ChartPlotContext& context);  // stat_label_tables.cpp
