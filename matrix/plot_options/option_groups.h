// The VUMATRIX plot writer's option groups, one file in this folder for each thing written
// (several groups in a file where this procedure writes that thing at several places of the
// statement). A group writes its options for the statement in the context; a failure ends the
// statement (a user error after its message, or a failed host call's status). The writer's
// group tables (plot_writer.cpp) run them in the procedure's fixed order; the single-cell
// procedure has groups of the same names where it writes the same things.
#pragma once

#include <cstdint>

#include "matrix/plot_options/matrix_plot_context.h"

// plot_roles.cpp: between the statement word and " /", the X (or category) and Y (or
// response) roles and the further data roles.
host::Status write_plot_roles(MatrixPlotContext& context);

// Between " /" and ";", by file.
// drawing_switches.cpp
host::Status write_connect_order(MatrixPlotContext& context);
host::Status write_drawing_switches(MatrixPlotContext& context);  // sub-pixel, zero bars, jitter, breaks ...
host::Status write_missing_groups(MatrixPlotContext& context);    // missing classes and groups
host::Status write_band_type(MatrixPlotContext& context);         // the step form of bands
host::Status write_step_justify(MatrixPlotContext& context);      // JUSTIFY= of step plots
// heat_map_axes.cpp
host::Status write_heat_map_axes(MatrixPlotContext& context);  // bin axes, missing colour, value positions
host::Status write_discrete_axes(MatrixPlotContext& context);  // DISCRETEX, DISCRETEY
// bins_and_clipping.cpp
host::Status write_bins_and_clipping(MatrixPlotContext& context);  // bins, clipping, discrete offset
// summary_statistics.cpp
host::Status write_summary_statistics(
    MatrixPlotContext& context);  // statistics and limits of summarized plots
// axes_and_orientation.cpp
host::Status write_axes_and_orientation(MatrixPlotContext& context);  // horizontal orientation
// data_tips.cpp
host::Status write_no_tips(MatrixPlotContext& context);  // TIP=NONE
host::Status write_data_tips(MatrixPlotContext& context);
// group_roles.cpp
host::Status write_group_roles(MatrixPlotContext& context);  // GROUP= and the attribute groups
// markers.cpp
host::Status write_line_markers(MatrixPlotContext& context);            // markers on the points of line plots
host::Status write_marker_options(MatrixPlotContext& context);          // marker character and attributes
host::Status write_marker_char_attributes(MatrixPlotContext& context);  // marker character attributes
// lines.cpp
host::Status write_line_attributes(MatrixPlotContext& context);  // lines, outlines and their styles
// label_attributes.cpp
host::Status write_label_attributes(MatrixPlotContext& context);  // segment labels, label attributes, strip
// error_bars.cpp
host::Status write_error_roles(MatrixPlotContext& context);           // error roles and cap shape
host::Status write_error_bar_attributes(MatrixPlotContext& context);  // cap scale and error-bar attributes
// curve_labels.cpp
host::Status write_curve_labels(MatrixPlotContext& context);
// display_fills.cpp
host::Status write_display_and_fills(MatrixPlotContext& context);  // display, transparency, alpha, fills
// statistic_options.cpp
host::Status write_statistic_options(MatrixPlotContext& context);     // ellipse type, weight, freq, box
host::Status write_distribution_options(MatrixPlotContext& context);  // histogram and density options
// links.cpp
host::Status write_url_link(MatrixPlotContext& context);
host::Status write_model_name(MatrixPlotContext& context);
// bars.cpp
host::Status write_bar_statistic(MatrixPlotContext& context);  // STAT= of basic bars
host::Status write_bar_width(MatrixPlotContext& context);
host::Status write_fill_gradient(MatrixPlotContext& context);  // gradient fill and interval bar width
host::Status write_baseline_line(MatrixPlotContext& context);
// arrowheads.cpp
host::Status write_arrowheads(MatrixPlotContext& context);
// legend_label.cpp
host::Status write_legend_label(MatrixPlotContext& context);
// color_response.cpp
host::Status write_color_response(MatrixPlotContext& context);  // colour statistic and colour response
// data_labels.cpp
host::Status write_data_label_values(MatrixPlotContext& context);  // label column, fit and splitting
host::Status write_data_label_position(MatrixPlotContext& context);
// legend_entry_name.cpp
host::Status write_legend_entry_name(MatrixPlotContext& context);  // NAME= and its legend entry
// box_display.cpp
host::Status write_box_display_list(MatrixPlotContext& context);  // the parts a box draws
host::Status write_box_statistics(MatrixPlotContext& context);    // statistics and attributes of boxes
// group_layout.cpp
host::Status write_group_layout(MatrixPlotContext& context);  // bubble radius, group display, baseline ...
// highlow.cpp
host::Status write_highlow_options(MatrixPlotContext& context);  // open and close roles, end caps
// block.cpp
host::Status write_block_options(MatrixPlotContext& context);  // block values, labels, classes and fills
// fringe_polygon.cpp
host::Status write_fringe_and_polygon(MatrixPlotContext& context);  // fringe height, polygon, rotation
// bubbles.cpp
host::Status write_bubble_scale(MatrixPlotContext& context);
host::Status write_bubble_draw_order(MatrixPlotContext& context);
// text_plot.cpp
host::Status write_text_pad(MatrixPlotContext& context);           // pad and offset contribution
host::Status write_label_backlight(MatrixPlotContext& context);    // behind text and polygon labels
host::Status write_text_plot_options(MatrixPlotContext& context);  // size responses, position, splitting

// After the statement's ";": the limits scatter of line charts (limit_overlay.cpp).
host::Status write_limit_overlay(MatrixPlotContext& context);
