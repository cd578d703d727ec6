// The VUMATRIX plot writer's option groups, one file each in this folder. A group writes
// its options for the statement in the context and returns 0, or non-zero to end the
// statement (after its message). The frame runs them in the order of its group tables.
#pragma once

#include <cstdint>

#include "matrix/plot_write_context.h"

// Between the statement word and " /": the X (or category) and Y (or response) roles.
int32_t write_main_roles(MatrixPlotContext& context);

// Between " /" and the end.
int32_t write_group_roles(MatrixPlotContext& context);             // GROUP= and the attribute groups
int32_t write_marker_options(MatrixPlotContext& context);          // marker character and attributes
int32_t write_line_attributes(MatrixPlotContext& context);         // lines, outlines and their styles
int32_t write_label_options(MatrixPlotContext& context);           // label attributes, formats, strip
int32_t write_error_roles(MatrixPlotContext& context);             // error roles and cap shape
int32_t write_curve_labels(MatrixPlotContext& context);            // curve labels and justification
int32_t write_display_and_fills(MatrixPlotContext& context);       // display, transparency, alpha, fills
int32_t write_statistic_options(MatrixPlotContext& context);       // ellipse, weight, freq, box, density
int32_t write_links_and_arrowheads(MatrixPlotContext& context);    // URL, model name, bar width, arrows
int32_t write_error_bar_attributes(MatrixPlotContext& context);    // cap scale and error-bar attributes
int32_t write_marker_char_attributes(MatrixPlotContext& context);  // marker character attributes
int32_t write_legend_label(MatrixPlotContext& context);            // LegendLabel=
int32_t write_color_response(MatrixPlotContext& context);          // colour statistic and colour response
int32_t write_data_labels(MatrixPlotContext& context);             // data-label column, fit, split, position
int32_t write_legend_entry_name(MatrixPlotContext& context);       // the plot's NAME= and its legend entry
int32_t write_box_display(MatrixPlotContext& context);             // box parts, statistics and attributes
int32_t write_type_options(MatrixPlotContext& context);          // connect order, bins, jitter, clipping ...
int32_t write_summary_statistics(MatrixPlotContext& context);    // statistics and limits of summarized plots
int32_t write_orientation_and_axes(MatrixPlotContext& context);  // orientation, line markers, discrete axes
int32_t write_data_tips(MatrixPlotContext& context);             // data tips
// bubble radius, group display, baseline, group order, cluster width and data skin
int32_t write_bubbles_and_group_layout(MatrixPlotContext& context);
int32_t write_highlow_and_fills(MatrixPlotContext& context);  // high-low roles and caps, fill type, interval
int32_t write_block_options(MatrixPlotContext& context);      // block values, labels, classes and fills
// fringe height, polygon options, text rotation, base line, absolute scale, pad and offsets
int32_t write_fringe_polygon_and_pads(MatrixPlotContext& context);
// draw order, size and thickness responses, text position and splitting, and the closing ";"
int32_t write_statement_end(MatrixPlotContext& context);

// After the statement's ";".
int32_t write_limits_scatter(MatrixPlotContext& context);  // the limits scatter of line charts
