// Entry points of the VUMATRIX component writers that the statement passes and the
// template assembly call. The axis option lists of the panel layout, the legends and the
// inset do not stop the run: each returns Status(), or a host failure (its messages report
// the user's errors, and the driver goes on). The fit plots, the reference lines, the drop
// line and the axis tables return Status(), Status::user_error() after a message, the failure
// of a role, or a host failure; any status but Status() ends the run.
#pragma once

#include <cstdint>

#include "host/abi.h"
#include "host/abi_parse.h"
#include "host/status.h"
#include "template/graph_state.h"

namespace host {
class Stream;
}  // namespace host

// The axes of the panel layout, in the order the assembly writes them.
enum MatrixAxis : int32_t {
  kMatrixAxisRow = 1,
  kMatrixAxisColumn = 2,
  kMatrixAxisRow2 = 3,
  kMatrixAxisColumn2 = 4,
};

// How the assembly asks for the list of an axis without a statement.
enum MatrixDefaultAxisKind : int32_t {
  kDefaultAxisContinuous = 0,
  kDefaultAxisDiscreteGrid = 1,  // discrete, with grid lines on the row axis
  kDefaultAxisDiscrete = 2,
  kDefaultAxisDiscreteSplit = 3,  // discrete, tick values split and rotated to fit
};

// ROWAXIS or COLAXIS: the axis's option list (" rowAxisOpts=( ... )" or
// " columnAxisOpts=( ... )") into the panel layout statement. `horizontal` is non-zero when
// the run's summarized charts have their categories on the row axis.
host::Status matrix_write_axis_options(const StatementNode& statement, GraphState& state,
                                       host::Stream& main_section, int32_t horizontal);

// The fixed option list of an axis that has no statement.
host::Status matrix_write_default_axis_options(MatrixAxis axis, GraphState& state, host::Stream& main_section,
                                               MatrixDefaultAxisKind kind);

// LOESS, REG or PBSPLINE: the bands of its limits, a "ScatterPlot" of its observations and
// the fit itself, into the plot section; `primary` is non-zero for the run's primary plot.
// Status(), the failure of a role (after its message), or a host failure; any status but
// Status() stops the run.
host::Status matrix_write_fit_plot(const StatementNode& statement, GraphState& state,
                                   host::Stream& plot_section, int32_t primary);

// DISCRETELEGEND or KEYLEGEND: one "DiscreteLegend" statement, or nothing, into the
// legend's own stream (the driver places it in the sidebar of its side).
host::Status matrix_write_discrete_legend(const StatementNode& statement, GraphState& state,
                                          host::Stream& legend_stream);

// GRADLEGEND: one sidebar with a "ContinuousLegend" per plot the statement asks for, on the
// side the first pass stored into its POSITION=.
host::Status matrix_write_continuous_legends(const StatementNode& statement, GraphState& state,
                                             host::Stream& continuous_section);

// INSET: the inset options of the panel layout (" inset=( ... ) insetOpts=( ... )"); its
// variables become renderer columns and are listed in GraphState::inset_vars when the list
// exists.
host::Status matrix_write_inset(const StatementNode& statement, GraphState& state,
                                host::Stream& inset_section);

// REFLINE: one "ReferenceLine" statement per listed value, or one for the value column,
// into the plot section. Records the value and label columns, the literal positions of
// lines drawn without clipping and the legend name in the run record.
host::Status matrix_write_reference_lines(const StatementNode& statement, GraphState& state,
                                          host::Stream& plot_section);

// DROPLINE: one "Dropline" statement into the plot section; records the literal positions
// of an unclipped line and the coordinate columns in the run record.
host::Status matrix_write_drop_line(const StatementNode& statement, GraphState& state,
                                    host::Stream& plot_section);

// COLAXISTABLE or ROWAXISTABLE: an inner margin of the panel cell with one "AxisTable"
// statement per value variable, into the plot section. `summarized` is non-zero in a run of
// summarized charts (the values are then their statistics), `horizontal` when those charts
// are horizontal. A table the run cannot show (no primary plot variable on its axis, the
// response axis of summarized charts) is left out after its message, with Status().
host::Status matrix_write_axis_tables(const StatementNode& statement, GraphState& state,
                                      host::Stream& plot_section, int32_t summarized, int32_t horizontal);
