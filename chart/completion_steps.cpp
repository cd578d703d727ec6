// The completion steps after the second pass: axis tables, the checks of what was written,
// automatic legends, the driver's axis options, titles and footnotes, the renderer binding,
// the data scan, attribute maps, annotation and the percent settings.
#include "chart/completion_steps.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstring>
#include <string>
#include <string_view>

#include "chart/builtin_axes.h"
#include "chart/chart_tables.h"
#include "chart/component_writers.h"
#include "chart/plot_kinds.h"
#include "chart/plot_writer.h"
#include "chart/role_writer.h"
#include "chart/uniform_ranges.h"
#include "chart_options.h"
#include "host/genv.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "host/object_keys.h"
#include "host/services.h"
#include "template/components/symbols.h"
#include "template/data/data_scan.h"
#include "template/data/render_binding.h"
#include "template/data/stacked_extents.h"
#include "template/plot/primary_axis.h"
#include "template/plot/statement_access.h"
#include "template/plot/summary_roles.h"
#include "template/template_status.h"
#include "template/text/template_out.h"
#include "template/text/text_escape.h"
#include "template/text/titles.h"

namespace {

namespace opt = chart_options;

// Step 7: inside axis tables now, the others registered for later.
host::Status axis_tables_now(ChartRun& run) {
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  for (StatementNode* statement = run.procedure->next; statement != nullptr; statement = statement->next) {
    if (!tpl::keyword_is(statement, "XAXISTABLE") && !tpl::keyword_is(statement, "YAXISTABLE")) continue;
    run.load_writer_flags(statement);
    if (tpl::option_given(statement, opt::axis_table::slot::location) &&
        tpl::option_code(statement, opt::axis_table::slot::location) ==
            opt::axis_table::code::location_inside &&
        state.kind.summarizedChart == 0) {
      int32_t left = 0, right = 0;
      // A table's own messages leave it out; a failing host call ends the run.
      if (const int32_t written =
              chart_write_axis_tables(*statement, graph, run.section(Section::plot), nullptr, 0,
                                      state.kind.horizontalChart, left, right);
          written < 0)
        return host::Status(written);
    } else {
      // A failing host call here would leave a column unbound and the graph drawn without it.
      VU_TRY(tpl_register_axis_table_columns(run.root, statement, graph, state.kind.summarizedChart != 0,
                                             state.kind.horizontalChart != 0, chart_write_role_variable,
                                             chart_primary_axis_table()));
      state.axes.axisTablesDeferred = 1;
    }
  }
  if (state.plots.orderedAxisUsed == 0) {
    graph.category_order = 0;
    graph.ordered_axis = 0;
  }
  std::memset(graph.stmt_flags.data(), 0, 8);
  return host::Status();
}

// Step 8: a linear REG on an axis declared LOG.
bool reg_on_log_axis(const ChartRun& run) {
  const ChartRunState& state = run.state;
  if (state.axes.regLinearXAxis == 0 || state.axes.regLinearYAxis == 0 || !run.has_axis_statement())
    return false;
  auto log_axis = [&](AxisSlot slot) {
    const StatementNode* axis = run.axis_statements[slot];
    return axis != nullptr && tpl::option_given(axis, opt::axis::slot::type) &&
           tpl::option_code(axis, opt::axis::slot::type) == opt::axis::code::type_log;
  };
  bool log = false;
  if (state.axes.regLinearXAxis == kRegX || state.axes.regLinearXAxis == kRegXBoth)
    log = log || log_axis(kAxisX);
  if (state.axes.regLinearXAxis == kRegX2 || state.axes.regLinearXAxis == kRegXBoth)
    log = log || log_axis(kAxisX2);
  if (state.axes.regLinearYAxis == kRegY || state.axes.regLinearYAxis == kRegYBoth)
    log = log || log_axis(kAxisY);
  if (state.axes.regLinearYAxis == kRegY2 || state.axes.regLinearYAxis == kRegYBoth)
    log = log || log_axis(kAxisY2);
  return log;
}

// Step 11: the response shows counts only when every statistic is a frequency.
host::Status integer_check(ChartRun& run) {
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  if (state.plots.integerResponse == 0 || state.kind.summarizedChart == 0 || !graph.summary_stats)
    return host::Status();
  bool only = true;
  VU_TRY(tpl_only_frequencies(graph, only));
  if (!only) state.plots.integerResponse = 0;
  return host::Status();
}

// Step 13: titles and footnotes, with the BY line among the titles.
host::Status titles_and_footnotes(ChartRun& run) {
  host::Map* dynamic_values = run.dynamic_values ? &run.dynamic_values.values : nullptr;
  for (const char kind : {'T', 'F'}) {
    TemplateOut out(run.section(kind == 'T' ? Section::title : Section::footnote));
    int32_t count = 0;
    char* none_text = nullptr;
    int32_t none_length = 0, none_bytes = 0;
    TitleItem* none_items = nullptr;
    const int32_t counted =
        genv_get_title_line(kind, &count, &none_length, &none_text, &none_bytes, &none_items);
    for (int32_t line = 1; counted == 0 && line <= count; ++line) {
      int32_t number = line, length = 0, item_bytes = 0;
      char* text = nullptr;
      TitleItem* items = nullptr;
      (void)genv_get_title_line(kind, &number, &length, &text, &item_bytes, &items);
      if (items != nullptr && item_bytes > 0) {
        VU_TRY(tpl_write_title_line(out, kind, line, length, text, item_bytes, items, dynamic_values));
      } else if (text != nullptr && length > 0) {
        VU_TRY(tpl_write_plain_title_line(
            out, kind, line, std::string_view(text, static_cast<size_t>(length)), dynamic_values));
      }
    }
    if (kind == 'T' && tpl::has_flag(run.procedure, opt::proc::flag::by))
      out.text("EntryTitle __BYLINE__ / textattrs=(size=GraphLabelText:fontsize);");
    VU_TRY(out.status());
  }
  return host::Status();
}

// Step 15.1: the axis tables written after the titles.
host::Status deferred_axis_tables(ChartRun& run) {
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  if (state.axes.axisTablesDeferred == 0) return host::Status();
  for (StatementNode* statement = run.procedure->next; statement != nullptr; statement = statement->next) {
    if (!tpl::keyword_is(statement, "XAXISTABLE") && !tpl::keyword_is(statement, "YAXISTABLE")) continue;
    const bool located = tpl::option_given(statement, opt::axis_table::slot::location);
    int32_t location = located ? tpl::option_code(statement, opt::axis_table::slot::location)
                               : opt::axis_table::code::location_outside;
    if (located && location != opt::axis_table::code::location_outside && state.kind.summarizedChart == 0)
      continue;
    if (!located || location == opt::axis_table::code::location_outside) {
      location = opt::axis_table::code::location_outside;
      if (!run.outside_tables) VU_TRY(host::Map::create(run.outside_tables, run.root));
    }
    run.load_writer_flags(statement);
    int32_t left = 0, right = 0;
    const int32_t written = chart_write_axis_tables(
        *statement, graph, run.section(Section::plot), run.outside_tables ? &run.outside_tables : nullptr,
        state.kind.summarizedChart, state.kind.horizontalChart, left, right);
    // The columns counted are those of the overlays the map received, also when a failing
    // host call cut the table short.
    if (location == opt::axis_table::code::location_outside) {
      state.axes.leftTableColumns += left;
      state.axes.rightTableColumns += right;
      state.axes.latticeColumns =
          left + right + (state.axes.latticeColumns != 0 ? state.axes.latticeColumns : 1);
    }
    if (written < 0) return host::Status(written);
  }
  return host::Status();
}

}  // namespace

host::Status chart_write_automatic_legends(ChartRun& run) {
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  if (tpl::has_flag(run.procedure, opt::proc::flag::noautolegend) || state.legends.noLegendStatement != 1)
    return host::Status();
  int32_t n = 0, m = 0;
  VU_TRY(collection_count(graph.legend_names, n));
  VU_TRY(collection_count(graph.color_response_plots, m));
  const bool wanted = state.kind.histogramOrDensity != 0 || graph.group_var != 0 ||
                      state.plots.fitWritten != 0 || n > 1 ||
                      (state.kind.summarizedChart != 0 && state.kind.limitsRequested != 0) || m > 0;
  if ((n <= 0 && m <= 0) || !wanted) return host::Status();

  TemplateOut out(run.section(Section::plot));
  const HostAtom group_value = host_make_string("<Group>", 7);
  auto text_of = [&](HostAtom atom, std::string_view& text) {
    return graph.string_manager.text_of(atom, text);
  };

  if (n > 0) {
    host::Iterator it;
    VU_TRY(graph.legend_names.iterate(it));
    int32_t count = 0;
    VU_TRY(it.count(count));
    VU_TRY(it.first());
    if (graph.group_var == 0) {
      out.text("DiscreteLegend");
      for (int32_t i = 0; i < count; ++i) {
        host::Value key;
        VU_TRY(it.key(key));
        std::string_view name;
        VU_TRY(text_of(key.as_atom(), name));
        out.text(" ").quoted_name(name);
        VU_TRY(it.next());
      }
    } else {
      bool found = false;
      for (int32_t i = 0; i < count && !found; ++i) {
        host::Value key, value;
        VU_TRY(it.key(key));
        VU_TRY(it.value(value));
        if (value.as_atom() == group_value) {
          std::string_view name;
          VU_TRY(text_of(key.as_atom(), name));
          out.text("DiscreteLegend").text(" ").quoted_name(name);
          found = true;
        } else {
          VU_TRY(it.next());
        }
      }
      if (found && graph.group_var_label != nullptr) {
        std::string_view label;
        VU_TRY(text_of(graph.group_var_label, label));
        const HostAtom escaped = text_escape_markup(label.data(), static_cast<int64_t>(label.size()));
        if (escaped == nullptr) return host::Status(kStatusOutOfMemory);
        out.text("/ title=\"").text(tpl_atom_text(escaped)).text("\"");
      }
    }
    // Also alone when no entry matched: the compiler takes an empty statement.
    out.text(";");
  }
  if (m > 0) {
    host::Iterator it;
    VU_TRY(graph.color_response_plots.iterate(it));
    VU_TRY(it.first());
    host::Value key, value;
    VU_TRY(it.key(key));
    VU_TRY(it.value(value));
    std::string_view name;
    VU_TRY(text_of(key.as_atom(), name));
    out.text("ContinuousLegend").text(" ").quoted_name(name);
    const HostAtom title = value.as_atom();
    if (title != nullptr || graph.color_stat_is_count != 0) {
      out.text(" /");
      if (title != nullptr) {
        std::string_view title_text;
        VU_TRY(text_of(title, title_text));
        const HostAtom escaped =
            text_escape_markup(title_text.data(), static_cast<int64_t>(title_text.size()));
        if (escaped == nullptr) return host::Status(kStatusOutOfMemory);
        out.text(" title=\"").text(tpl_atom_text(escaped)).text("\"");
      }
      if (graph.color_stat_is_count != 0) out.text(" integer=true");
    }
    out.text(";");
  }
  return out.status();
}

namespace {

// The range of the histograms' and densities' values: on X, on X2 or on both.
void binned_range(const ChartRunState& state, const AxisExtents& extents, double& low, double& high) {
  low = AxisExtents::kLargest;
  high = -AxisExtents::kLargest;
  if (state.plots.binnedOnX) {
    low = extents.x_min;
    high = extents.x_max;
  }
  if (state.plots.binnedOnX2) {
    low = std::min(low, extents.x2_min);
    high = std::max(high, extents.x2_max);
  }
}

// A histogram whose variable holds only missing values has nothing to bin: the run draws
// nothing and says so, whether or not its bins are shared across BY groups. The scan for
// shared ranges has found the extents already, and the range of the shared bins is kept
// here; other runs look at the data here.
RunStep check_histogram_values(ChartRun& run) {
  ChartRunState& state = run.state;
  if (state.kind.histogramOrDensity == 0) return RunStep::go_on();
  double low = 0, high = 0;
  binned_range(state, run.extents, low, high);
  if ((state.uniform.dataScanMode & kScanExtents) != 0) {
    state.uniform.binLow = low;
    state.uniform.binHigh = high;
  }
  if (state.plots.histogramCount == 0) return RunStep::go_on();
  if ((state.uniform.dataScanMode & kScanExtents) == 0) {
    if (run.graph.category_var != 0) return RunStep::go_on();  // the scan would read categories too
    AxisExtents extents;
    extents.reset();
    if (host::Status scanned = data_scan_extents_and_values(run.root, run.graph, extents, kScanExtents);
        scanned.failed())
      return run.fail(scanned);
    binned_range(state, extents, low, high);
  }
  if (low != AxisExtents::kLargest) return RunStep::go_on();
  (void)host::message<854, 21>();
  return run.end_quietly();
}

}  // namespace

RunStep chart_run_completion_steps(ChartRun& run) {
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;

  if (host::Status registered = axis_tables_now(run); registered.failed()) return run.fail(registered);
  if (reg_on_log_axis(run)) {
    host::message<854, 60>();
    return run.stop();
  }
  if (state.plots.plotWritten == 0) {
    if (state.kind.ellipseSeen != 0)
      host::message<854, 130>();
    else
      host::message<854, 12>();
    return run.stop();
  }
  if (host::Status written = chart_write_automatic_legends(run); written.failed()) return run.fail(written);
  if (host::Status checked = integer_check(run); checked.failed()) return run.fail(checked);
  if (state.plots.bandModelName != nullptr) {
    bool present = false;
    if (host::Status looked =
            graph.legend_names.contains(host::Value::atom(state.plots.bandModelName), present);
        looked.failed())
      return run.fail(looked);
    if (!present) {
      host::message<854, 16>();
      return run.stop();
    }
  }
  if (state.uniform.sharedAxisRanges == 0)
    if (host::Status written = chart_write_driver_axis_options(run); written.failed())
      return run.fail(written);
  if (host::Status written = titles_and_footnotes(run); written.failed()) return run.fail(written);

  const bool by = tpl::has_flag(run.procedure, opt::proc::flag::by);
  if (by && tpl::option_given(run.procedure, opt::proc::slot::uniform) &&
      tpl::option_code(run.procedure, opt::proc::slot::uniform) > 1 && graph.has_stacked_bars != 0)
    if (host::Status stacked = data_compute_stacked_extents(graph, run.extents, 1); stacked.failed())
      return run.fail(stacked);

  if (host::Status written = deferred_axis_tables(run); written.failed()) return run.fail(written);

  // The renderer reads its columns from the input rows through this binding.
  host::Args none;
  if (host::Status ended = graph.render_data.invoke(host::method::end_columns, none); ended.failed())
    return run.fail(ended);
  host::Status binding_failure;
  graph.input_binding =
      data_bind_table_columns(graph.input_data, graph.render_data.get(), graph, 0, &binding_failure);
  if (graph.input_binding == nullptr)
    return binding_failure.failed() ? run.fail(binding_failure) : run.stop();

  if (host::Status scanned = chart_uniform_scan(run); scanned.failed()) return run.fail(scanned);
  RUN_STEP(check_histogram_values(run));
  if (state.kind.parmBarChart != 0 &&
      (state.uniform.uniformMode == 1 ||
       (state.kind.horizontalChart != 0 &&
        (state.uniform.uniformMode == 3 || state.uniform.uniformMode == 4)) ||
       (state.kind.horizontalChart == 0 &&
        (state.uniform.uniformMode == 5 || state.uniform.uniformMode == 6)))) {
    // The category axis then gets no shared tick list.
    (void)graph.class_values_num.clear();
    (void)graph.class_values_num.reset();
    (void)graph.class_values_text.clear();
    (void)graph.class_values_text.reset();
  }
  if (host::Status written = chart_shared_range_axes(run); written.failed()) return run.fail(written);

  // The map writers match and write names as the plot writers registered them, so they
  // see the name-literal flag as the plot writers did.
  run.mark_name_literals();
  // A host failure of a map writer ends the run; the maps of user errors are only left out.
  host::Status maps;
  if (graph.dattrmap_usable != 0)
    maps = attrmap_write_discrete_maps(run.root, run.dattrmap_data, graph,
                                       run.section(Section::attribute_map), opt::mark::name_literals);
  if (maps.code() >= 0 && graph.rattrmap_usable != 0)
    maps = attrmap_write_range_maps(run.root, run.rattrmap_data, graph, run.section(Section::attribute_map),
                                    opt::mark::name_literals);
  if (maps.code() >= 0 && graph.group_map_mode != 0)
    maps = attrmap_write_group_maps(graph, run.section(Section::attribute_map),
                                    tpl::has_flag(run.procedure, opt::proc::flag::cycleattrs) ? 1 : 0,
                                    opt::mark::name_literals);
  if (maps.code() < 0) return run.fail(maps);
  // Rows that cannot be drawn are reported row by row; only a failing host call ends the run.
  if (run.annotation_data != nullptr) {
    const int32_t annotated =
        anno_write_annotations(run.root, run.annotation_data, graph, run.section(Section::annotation));
    if (annotated < 0) return run.fail(host::Status(annotated));
  }

  graph.pct_level = tpl::option_given(run.procedure, opt::proc::slot::pctlevel)
                        ? tpl::option_code(run.procedure, opt::proc::slot::pctlevel)
                        : 1;
  const bool decimals_given = tpl::option_given(run.procedure, opt::proc::slot::pctndec);
  if (decimals_given && tpl::option_number(run.procedure, opt::proc::slot::pctndec) >= 0) {
    graph.pct_decimals = tpl::option_code(run.procedure, opt::proc::slot::pctndec);
    graph.pct_decimals_given = 1;
  } else {
    if (decimals_given) host::message<854, 182>();
    graph.pct_decimals = 1;
  }
  return RunStep::go_on();
}
