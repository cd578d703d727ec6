// The VUMATRIX plot writer's option groups, one file each in this folder. A group writes
// its options for the statement in the context; a failure ends the statement (a user error
// after its message, or a failed host call's status).
// The frame runs them in the order of its group tables.
#pragma once

#include <cstdint>

#include "matrix/plot_options/matrix_plot_context.h"

// Between the statement word and " /": the X (or category) and Y (or response) roles.
host::Status write_main_roles(MatrixPlotContext& context);

// Between " /" and the end.
host::Status write_group_roles(MatrixPlotContext& context);             // GROUP= and the attribute groups
host::Status write_marker_options(MatrixPlotContext& context);          // marker character and attributes
host::Status write_line_attributes(MatrixPlotContext& context);         // lines, outlines and their styles
host::Status write_label_options(MatrixPlotContext& context);           // label attributes, formats, strip
host::Status write_error_roles(MatrixPlotContext& context);             // error roles and cap shape
host::Status write_curve_labels(MatrixPlotContext& context);            // curve labels and justification
host::Status write_display_and_fills(MatrixPlotContext& context);       // display, transparency, alpha, fills
host::Status write_statistic_options(MatrixPlotContext& context);       // ellipse, weight, freq, box, density
host::Status write_links_and_arrowheads(MatrixPlotContext& context);    // URL, model name, bar width, arrows
host::Status write_error_bar_attributes(MatrixPlotContext& context);    // cap scale and error-bar attributes
host::Status write_marker_char_attributes(MatrixPlotContext& context);  // marker character attributes
host::Status write_legend_label(MatrixPlotContext& context);            // LegendLabel=
host::Status write_color_response(MatrixPlotContext& context);          // colour statistic and colour response
host::Status write_data_labels(MatrixPlotContext& context);             // data-label column, fit, split, position
host::Status write_legend_entry_name(MatrixPlotContext& context);       // the plot's NAME= and its legend entry
host::Status write_box_display(MatrixPlotContext& context);             // box parts, statistics and attributes
host::Status write_type_options(MatrixPlotContext& context);          // connect order, bins, jitter, clipping ...
host::Status write_summary_statistics(MatrixPlotContext& context);    // statistics and limits of summarized plots
host::Status write_orientation_and_axes(MatrixPlotContext& context);  // orientation, line markers, discrete axes
host::Status write_data_tips(MatrixPlotContext& context);             // data tips
// bubble radius, group display, baseline, group order, cluster width and data skin
host::Status write_bubbles_and_group_layout(MatrixPlotContext& context);
host::Status write_highlow_and_fills(MatrixPlotContext& context);  // high-low roles and caps, fill type, interval
host::Status write_block_options(MatrixPlotContext& context);      // block values, labels, classes and fills
// fringe height, polygon options, text rotation, base line, absolute scale, pad and offsets
host::Status write_fringe_polygon_and_pads(MatrixPlotContext& context);
// draw order, size and thickness responses, text position and splitting, and the closing ";"
host::Status write_statement_end(MatrixPlotContext& context);

// After the statement's ";".
host::Status write_limits_scatter(MatrixPlotContext& context);  // the limits scatter of line charts
