// The VUMATRIX plot writer's option groups, one file each in this folder. A group writes
// its options for the statement in the context; a failure ends the statement (a user error
// after its message, or a failed host call's status).
// The frame runs them in the order of its group tables.
#pragma once

#include <cstdint>

#include "template/plot/plot_write_context.h"

// Between the statement word and " /": the X (or category) and Y (or response) roles.
host::Status write_main_roles(PlotWriteContext& context);

// Between " /" and the end.
host::Status write_group_roles(PlotWriteContext& context);             // GROUP= and the attribute groups
host::Status write_marker_options(PlotWriteContext& context);          // marker character and attributes
host::Status write_line_attributes(PlotWriteContext& context);         // lines, outlines and their styles
host::Status write_label_options(PlotWriteContext& context);           // label attributes, formats, strip
host::Status write_error_roles(PlotWriteContext& context);             // error roles and cap shape
host::Status write_curve_labels(PlotWriteContext& context);            // curve labels and justification
host::Status write_display_and_fills(PlotWriteContext& context);       // display, transparency, alpha, fills
host::Status write_statistic_options(PlotWriteContext& context);       // ellipse, weight, freq, box, density
host::Status write_links_and_arrowheads(PlotWriteContext& context);    // URL, model name, bar width, arrows
host::Status write_error_bar_attributes(PlotWriteContext& context);    // cap scale and error-bar attributes
host::Status write_marker_char_attributes(PlotWriteContext& context);  // marker character attributes
host::Status write_legend_label(PlotWriteContext& context);            // LegendLabel=
host::Status write_color_response(PlotWriteContext& context);          // colour statistic and colour response
host::Status write_data_labels(PlotWriteContext& context);             // data-label column, fit, split, position
host::Status write_legend_entry_name(PlotWriteContext& context);       // the plot's NAME= and its legend entry
host::Status write_box_display(PlotWriteContext& context);             // box parts, statistics and attributes
host::Status write_type_options(PlotWriteContext& context);          // connect order, bins, jitter, clipping ...
host::Status write_summary_statistics(PlotWriteContext& context);    // statistics and limits of summarized plots
host::Status write_orientation_and_axes(PlotWriteContext& context);  // orientation, line markers, discrete axes
host::Status write_data_tips(PlotWriteContext& context);             // data tips
// bubble radius, group display, baseline, group order, cluster width and data skin
host::Status write_bubbles_and_group_layout(PlotWriteContext& context);
host::Status write_highlow_and_fills(PlotWriteContext& context);  // high-low roles and caps, fill type, interval
host::Status write_block_options(PlotWriteContext& context);      // block values, labels, classes and fills
// fringe height, polygon options, text rotation, base line, absolute scale, pad and offsets
host::Status write_fringe_polygon_and_pads(PlotWriteContext& context);
// draw order, size and thickness responses, text position and splitting, and the closing ";"
host::Status write_statement_end(PlotWriteContext& context);

// After the statement's ";".
host::Status write_limits_scatter(PlotWriteContext& context);  // the limits scatter of line charts
