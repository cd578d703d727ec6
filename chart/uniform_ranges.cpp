// UNIFORM in BY runs: which axes share their ranges across BY groups, the data scan that
// finds those ranges, and the axis options written with them.
#include "chart/uniform_ranges.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstring>
#include <string>
#include <string_view>

#include "chart/chart_tables.h"
#include "chart/component_writers.h"
#include "chart/ordered_axis.h"
#include "chart/plot_kinds.h"
#include "chart/plot_writer.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "host/genv.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "host/object_keys.h"
#include "host/services.h"
#include "template/components/reference_lines.h"
#include "template/components/symbols.h"
#include "template/components/uniform_axes.h"
#include "template/data/data_scan.h"
#include "template/data/render_binding.h"
#include "template/data/stacked_extents.h"
#include "template/plot/primary_axis.h"
#include "template/plot/statement_access.h"
#include "template/template_status.h"
#include "template/text/template_out.h"
#include "template/text/text_escape.h"
#include "template/text/titles.h"

namespace {

namespace opt = chart_options;
namespace uniform = opt::proc::code;  // UNIFORM=

// Leaves the pair empty, with the low end above the high end. A later widening by a value such as
// 7 would replace both ends and give 7 to 7.
void reset_pair(double& low, double& high) {
  low = DBL_MAX;
  high = -DBL_MAX;
}

// True only when all three hold: the order follows the response, the chart is summarized, and the
// ordered axis is the category side for the chart's direction.
bool orders_category_by_response(const ChartRun& run) {
  const ChartRunState& state = run.state;
  const uint32_t axis = run.graph.ordered_axis;
  if (!orders_by_response(run.graph.category_order) || state.kind.summarizedChart == 0) return false;
  return is_category_side(axis, state.kind.horizontalChart != 0);
}

void uniform_warning(const ChartRun& run) {
  // The copy supplies the terminating zero that c_str() needs to give, and it lives until the
  // message call is over.
  const std::string name(ordered_axis_row(run.graph.ordered_axis).name);
  host::message<msg::chart::response_order_not_uniform>(host::ZText{name.c_str()});
}

}  // namespace

// UNIFORM and the data scan.
host::Status chart_uniform_scan(ChartRun& run) {
  // Turns the UNIFORM option into three settings, namely what to scan, the shared range mode and
  // the applied option, and runs the scan where one is needed. chart_shared_range_axes reads the
  // mode and the applied option later.
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  const bool by = tpl::has_flag(run.procedure, opt::proc::flag::by);
  const bool uniform_given = tpl::option_given(run.procedure, opt::proc::slot::uniform);
  // Goes on for a BY run with UNIFORM, or for any run with a group map. UNIFORM alone, without BY
  // or a group map, leaves the state untouched.
  if (!((by && uniform_given) || graph.group_map_mode != GroupMapMode::none)) return host::Status();
  const int32_t u = uniform_given ? tpl::option_code(run.procedure, opt::proc::slot::uniform) : 0;
  state.uniform.applied_uniform = u;
  const bool vertical = state.kind.horizontalChart == 0;
  // Counts summarized charts and box plots as parameterized bar charts from here on. The flag is
  // not restored, and chart_shared_range_axes depends on the widened value.
  auto widen = [&] {
    state.kind.parmBarChart = state.kind.parmBarChart || state.kind.summarizedChart || state.kind.boxPlot;
  };
  // A scan cut short would share ranges that miss data: its failure stops the run.
  host::Status scanned;
  auto scan = [&] {
    // Reads scan_contents at the time of the call, so each branch must set it before scanning.
    scanned = data_scan_extents_and_values(run.root, graph, run.extents, state.uniform.scan_contents);
  };
  auto range_rule = [&] {
    widen();
    // The first match decides: a histogram that also counts as a bar chart gets binned. If nothing
    // matches, the mode keeps its earlier value.
    if (state.kind.histogramOrDensity != 0 || state.plots.fitWritten != 0) {
      state.uniform.shared_range_mode = uniform_range::binned;
    } else if (state.kind.dotChart != 0) {
      state.uniform.shared_range_mode = uniform_range::dot;
    } else if (state.kind.parmBarChart != 0) {
      state.uniform.shared_range_mode =
          vertical ? uniform_range::vertical_category : uniform_range::horizontal_category;
    }
    // A linear category axis overrides the mode chosen above. A vertical box plot looks at X or
    // X2; a horizontal one looks at Y or Y2 and also has its shared axes reversed.
    if (state.kind.boxPlot != 0) {
      auto linear = [&](ChartAxis slot) {
        const StatementNode* axis = run.axis_statement(slot);
        return axis != nullptr && tpl::option_given(axis, opt::axis::slot::type) &&
               tpl::option_code(axis, opt::axis::slot::type) == opt::axis::code::type_linear;
      };
      if (!vertical) {
        if (linear(state.kind.boxOnSecondaryAxis != 0 ? kAxisY2 : kAxisY)) {
          state.uniform.shared_range_mode = uniform_range::fixed;
          state.uniform.reverse_shared_axes = true;
        } else {
          state.uniform.reverse_shared_axes = state.uniform.shared_range_mode == uniform_range::fixed;
        }
      } else if (linear(state.kind.boxOnSecondaryAxis != 0 ? kAxisX2 : kAxisX)) {
        state.uniform.shared_range_mode = uniform_range::fixed;
      }
    }
    scan();
  };
  auto group_rule = [&] {
    if (graph.group_map_mode != GroupMapMode::none) state.uniform.scan_contents = kScanBoth;
    range_rule();
  };
  const bool by_response = orders_category_by_response(run);
  // Only a group map leads here. A histogram or density therefore ends up scanning both extents
  // and group values, because group_rule raises kScanExtents to kScanBoth; other charts need the
  // group values alone.
  if (!uniform_given) {
    state.uniform.applied_uniform = 0;
    if (state.kind.histogramOrDensity == 0) {
      widen();
      state.uniform.scan_contents = kScanGroupValues;
      scan();
    } else {
      state.uniform.scan_contents = kScanExtents;
      group_rule();
    }
  } else if (u == uniform::uniform_group) {
    widen();
    state.uniform.scan_contents = kScanGroupValues;
    scan();
  } else if (u == uniform::uniform_scale || u == uniform::uniform_xscale || u == uniform::uniform_yscale) {
    state.uniform.scan_contents = kScanExtents;
    if (by_response) {
      // The response axis cannot be shared: only the other axis is.
      if (u == uniform::uniform_scale) {
        uniform_warning(run);
        // The narrowed choice goes into the state while `u` keeps what was asked for. A vertical
        // chart with UNIFORM=SCALE goes on as YSCALE, and its X ranges are emptied later.
        state.uniform.applied_uniform = vertical ? uniform::uniform_yscale : uniform::uniform_xscale;
      } else if ((u == uniform::uniform_xscale && vertical) || (u == uniform::uniform_yscale && !vertical)) {
        uniform_warning(run);
        widen();
        // The only axis asked for is the one that cannot be shared, so nothing is scanned and
        // `scanned` is still its initial success.
        return scanned;
      }
    }
    group_rule();
  } else if (u == uniform::uniform_xscalegroup || u == uniform::uniform_yscalegroup ||
             u == uniform::uniform_all) {
    state.uniform.scan_contents = kScanBoth;
    if (by_response) {
      if (u == uniform::uniform_all) {
        uniform_warning(run);
        state.uniform.applied_uniform =
            vertical ? uniform::uniform_yscalegroup : uniform::uniform_xscalegroup;
      } else if ((vertical && u == uniform::uniform_xscalegroup) ||
                 (!vertical && u == uniform::uniform_yscalegroup)) {
        uniform_warning(run);
        widen();
        // The scale part is dropped, but the group part still holds, so the group values are
        // scanned without choosing a range mode.
        state.uniform.scan_contents = kScanGroupValues;
        scan();
        return scanned;
      }
    }
    range_rule();
  } else {
    widen();
  }
  return scanned;
}

// The ranges shared across BY groups.
host::Status chart_shared_range_axes(ChartRun& run) {
  ChartRunState& state = run.state;
  AxisExtents& e = run.extents;
  if (!state.uniform.axis_scales_shared) return host::Status();
  if (state.kind.parmBarChart != 0) {
    if (state.kind.horizontalChart != 0 && state.kind.summarizedChart != 0) {
      // Here no scanned range fits an axis: the bars run sideways and their lengths are summary
      // values, not raw data.
      reset_pair(e.x_min, e.x_max);
      reset_pair(e.y_min, e.y_max);
      reset_pair(e.x2_min, e.x2_max);
      reset_pair(e.y2_min, e.y2_max);
    } else if (state.kind.horizontalChart != 0) {
      // The extents change places with the axes: x 0 to 5 and y 10 to 40 become x 10 to 40 and y 0
      // to 5.
      std::swap(e.x_min, e.y_min);
      std::swap(e.x_max, e.y_max);
      std::swap(e.x2_min, e.y2_min);
      std::swap(e.x2_max, e.y2_max);
    } else {
      reset_pair(e.x_min, e.x_max);
      reset_pair(e.x2_min, e.x2_max);
      if (state.kind.summarizedChart != 0) {
        reset_pair(e.y_min, e.y_max);
        reset_pair(e.y2_min, e.y2_max);
      }
    }
  }
  // Taken from the state and not from the option, because the scan step may have narrowed it.
  // These resets come before the widening by line positions, which then works on the final pairs.
  const int32_t applied = state.uniform.applied_uniform;
  // A shared X scale leaves the Y axes to each BY group, and the other way round.
  if (applied == uniform::uniform_xscale || applied == uniform::uniform_xscalegroup) {
    reset_pair(e.y_min, e.y_max);
    reset_pair(e.y2_min, e.y2_max);
  }
  if (applied == uniform::uniform_yscale || applied == uniform::uniform_yscalegroup) {
    reset_pair(e.x_min, e.x_max);
    reset_pair(e.x2_min, e.x2_max);
  }
  // A range fixed from the data takes in the lines drawn without clipping.
  VU_TRY(tpl_widen_by_line_positions(run.graph, e, state.kind.horizontalChart != 0));
  // Its messages do not stop the run; a failing host call does.
  const host::Status written = chart_write_uniform_axis_options(
      run.graph, e, run.axis_statements.data(), run.section(Section::axis_options),
      state.uniform.shared_range_mode, state.plots.integerResponse, state.uniform.reverse_shared_axes,
      state.axes.outsideAxisTable);
  return written.host_failure() ? written : host::Status();
}
