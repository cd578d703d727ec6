// Entry points of the component writers and of the shared writers that the second pass
// and the completion steps call at their places.
#pragma once

#include <cstdint>

#include "host/abi.h"
#include "host/abi_parse.h"
#include "host/status.h"
#include "template/components/annotation.h"
#include "template/components/attribute_maps.h"
#include "template/components/legend_items.h"
#include "template/graph_state.h"

namespace host {
class Map;
class Stream;
}  // namespace host

// Any failure stops the run: a user error after the writer's own message, or a failed host
// call's status.
host::Status chart_write_reference_lines(const StatementNode& statement, GraphState& state,
                                         host::Stream& plot_section);
host::Status chart_write_drop_line(const StatementNode& statement, GraphState& state,
                                   host::Stream& plot_section);
host::Status chart_write_fit_plot(const StatementNode& statement, GraphState& state,
                                  host::Stream& plot_section, int32_t primary);

// Legends: their warnings do not stop the run; a host failure does.
host::Status chart_write_discrete_legend(const StatementNode& statement, GraphState& state,
                                         host::Stream& legend_section, int32_t legend_count,
                                         int32_t outside_ordinal);
host::Status chart_write_continuous_legends(const StatementNode& statement, GraphState& state,
                                            host::Stream& continuous_section, int32_t legend_count,
                                            int32_t ordinal);

// Their messages do not stop the run; a host failure does.
host::Status chart_write_axis_options(const StatementNode& statement, GraphState& state,
                                      host::Stream& axis_section, int32_t view_axis_mode);
host::Status chart_write_inset(const StatementNode& statement, GraphState& state, host::Stream& plot_section);
// Outside tables go into streams of their own entered in `outside_tables` (null: none made);
// the two counts report the lattice columns that the map received left and right. A table
// is written whole or not at all.
host::Status chart_write_axis_tables(const StatementNode& statement, GraphState& state,
                                     host::Stream& plot_section, host::Map* outside_tables,
                                     int32_t summarized, int32_t horizontal, int32_t& left_columns,
                                     int32_t& right_columns);
// An axis statement's absent MIN and MAX take the shared range and keep it.
host::Status chart_write_uniform_axis_options(GraphState& state, AxisExtents& extents,
                                              StatementNode* const axis_statements[4],
                                              host::Stream& axis_section, int32_t range_mode,
                                              int32_t integer_response, int32_t range_flag,
                                              int32_t outside_axis_table);
