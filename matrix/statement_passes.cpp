/*
 * Walks the statements of a step twice and then adds the legends the user did not ask for. The
 * first walk writes no template text: it picks the primary plot, settles orientation, category
 * order and axis scale, and gives each gradient legend a place. The second sends each statement to
 * its writer, which relies on those results, so the walks can't be swapped or merged. Both share
 * MatrixRunFlags and GraphState, and both count positions alike so that primary_index finds the
 * same statement. A RunStep other than go_on ends the run early.
 */
#include "matrix/statement_passes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string_view>

#include "host/messages.h"
#include "host/object_handles.h"
#include "matrix/components/component_writers.h"
#include "matrix/matrix_tables.h"
#include "matrix/panel_layout.h"
#include "matrix/panel_steps.h"
#include "matrix/plot_kinds.h"
#include "matrix/plot_writer.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "template/components/legend_items.h"
#include "template/components/symbols.h"
#include "template/plot/plot_codes.h"
#include "template/plot/plot_list_checks.h"
#include "template/plot/primary_axis.h"
#include "template/plot/statement_access.h"
#include "template/template_status.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;

// One legend for each side. place_gradient_legend relies on it: with fewer than four placed and
// three sides taken, the fourth must be free.
constexpr int32_t kMaxGradientLegends = 4;
// Plot kinds are ranked by class, and the highest class met becomes the primary plot. These three
// are the ranks the first pass tests by name.
constexpr int32_t kSummaryClass = 9;
constexpr int32_t kHeatMapClass = 12;
constexpr int32_t kFitClass = 2;
// Values of GraphState::ordered_axis, where 0 means that no axis carries a category order.
constexpr int32_t kCategoryAxisColumn = 1;
constexpr int32_t kCategoryAxisRow = 2;

// Two calls cancel each other, which is how REVERSE on the row axis undoes the reversal of
// horizontal charts.
void toggle(uint32_t& field) { field = field != 0 ? 0 : 1; }

// ------------------------------------------------------------------ pass 1

void bar_type_statement(MatrixRun& run, const StatementNode* statement, const PlotKindRow& row) {
  MatrixRunFlags& flags = run.flags;
  GraphState& graph = run.graph;
  // This flag is set before the summarised test below reads it. From the first bar with its own
  // data on, charts no longer raise summarised_present, though a chart before it may have done so
  // already.
  if (row.has(kMarkOwnDataBar)) flags.parm_bar_present = true;
  if (row.has(kMarkBasicBar)) flags.basic_bar_present = true;
  if (row.has(kMarkSummarizedChart) && !flags.parm_bar_present) flags.summarised_present = true;
  if (tpl::option_given(statement, opt::plot::slot::limits) ||
      tpl::option_given(statement, opt::plot::slot::limitstat))
    flags.limits_requested = true;
  if (row.has(kMarkHorizontal)) flags.horizontal = true;
  if (row.is(PlotKind::dot)) flags.dot_present = true;
  if (row.has(kMarkBarChart)) flags.bar_present = true;
  if (row.is(PlotKind::line_chart)) flags.line_chart_present = true;
  if (!tpl::option_given(statement, opt::plot::slot::categoryorder)) return;
  // An order above kOrderUnformatted that another chart's order replaces gives one message for the
  // whole step. The later order wins either way.
  if (graph.category_order > kOrderUnformatted && !flags.category_order_warned) {
    host::message<860, 76>();
    flags.category_order_warned = true;
  }
  graph.category_order = tpl::option_code(statement, opt::plot::slot::categoryorder);
  graph.ordered_axis = flags.horizontal ? kCategoryAxisRow : kCategoryAxisColumn;
}

// Gives the legend a free side, in the order the statements stand. Three legends without POSITION=
// go right, bottom and top, and a fourth goes left. If two ask for the top, the second gets a
// message and goes right when that is free.
void place_gradient_legend(MatrixRun& run, StatementNode* legend) {
  MatrixRunFlags& flags = run.flags;
  // Legends past the limit keep whatever position they have; the second pass doesn't write them,
  // as its own count stops at the same limit.
  if (flags.gradlegend_count >= kMaxGradientLegends) {
    host::message<860, 100>();
    return;
  }
  auto& taken = flags.gradlegend_positions;
  int32_t position = 0;
  if (tpl::option_given(legend, opt::gradlegend::slot::position)) {
    const int32_t given = tpl::option_code(legend, opt::gradlegend::slot::position);
    // Position 0 is left standing for a code out of range or a side already taken, and leads to
    // the automatic choice.
    if (given >= kLegendTop && given <= kLegendLeft && !taken[static_cast<size_t>(given)])
      position = given;
    else
      host::message<860, 101>();
  }
  if (position == 0) {
    // Left is the fallback if the loop finds no free side, and is free then because fewer than
    // four are taken.
    position = kLegendLeft;
    for (int32_t candidate : {kLegendRight, kLegendBottom, kLegendTop}) {
      if (!taken[static_cast<size_t>(candidate)]) {
        position = candidate;
        break;
      }
    }
    // Stored as if the user had given it, so that the legend writer reads it like any position.
    if (OptionSlot* slot = tpl::option_slot(legend, opt::gradlegend::slot::position)) {
      slot->kind = SlotNumber;
      slot_set_number(*slot, position);
    }
  }
  taken[static_cast<size_t>(position)] = true;
  ++flags.gradlegend_count;
}

void axis_statement(MatrixRun& run, const StatementNode* statement, bool column_axis) {
  MatrixRunFlags& flags = run.flags;
  GraphState& graph = run.graph;
  const int32_t this_axis = column_axis ? kCategoryAxisColumn : kCategoryAxisRow;
  // An order above kOrderUnformatted, set by a chart, is left alone here without a message.
  if (tpl::option_given(statement, opt::axis::slot::discreteorder) &&
      graph.category_order <= kOrderUnformatted) {
    const int32_t order = tpl::option_code(statement, opt::axis::slot::discreteorder);
    if (graph.category_order == 0) {
      graph.category_order = order;
      graph.ordered_axis = static_cast<uint32_t>(this_axis);
    } else {
      // Two orders compete. The one on the category axis stays, and the message names the axis
      // whose order is dropped. With vertical charts, ROWAXIS followed by COLAXIS names ROWAXIS
      // and moves the order to the columns. Orientation is that of the charts met so far.
      const bool category_axis_kept = (!flags.horizontal && graph.ordered_axis == kCategoryAxisColumn) ||
                                      (flags.horizontal && graph.ordered_axis == kCategoryAxisRow);
      if (category_axis_kept) {
        std::string_view keyword = tpl::keyword_of(statement);
        host::message<860, 92>(keyword);
      } else {
        host::message<860, 92>(
            std::string_view(graph.ordered_axis == kCategoryAxisColumn ? "COLAXIS" : "ROWAXIS"));
        graph.category_order = order;
        graph.ordered_axis = static_cast<uint32_t>(this_axis);
      }
    }
  }
  if (tpl::option_given(statement, opt::axis::slot::colorbands)) {
    const int32_t bands = tpl::option_code(statement, opt::axis::slot::colorbands);
    if (bands == opt::axis::code::colorbands_odd || bands == opt::axis::code::colorbands_even)
      (column_axis ? graph.color_bands_x : graph.color_bands_y) = 1;
  }
  // Toggled, not set, so a second REVERSE on the same axis undoes the first.
  if (tpl::has_flag(statement, opt::axis::flag::reverse))
    toggle(column_axis ? graph.reverse_x : graph.reverse_y);
}

// Decides whether the plot becomes the primary one and notes its kind for the later steps. The
// kind is noted for plots that don't become primary too, because a horizontal chart or a box
// affects the whole graph.
host::Status plot_statement(MatrixRun& run, StatementNode* statement, const PlotKindRow& row,
                            int32_t position) {
  MatrixRunFlags& flags = run.flags;
  GraphState& graph = run.graph;
  const int32_t plot_class = row.primary_class;
  const bool heat_map = row.is(PlotKind::heatmap) || row.is(PlotKind::heatmap_parm);
  // Every HEATMAP, in whatever place, refers to the bin sizes the run shares between the cells.
  if (heat_map) {
    flags.heatmap_seen = true;
    if (row.is(PlotKind::heatmap)) flags.heatmap_binned = true;
  }
  // Only the first heat map of the step counts; a later one is a plot of no class.
  if (heat_map && flags.primary_class >= kHeatMapClass) return host::Status();
  // Strictly greater, so the first of several plots of equal class stays primary. Classes 2, 9 and
  // 9 at positions 0, 1 and 2 leave primary_index at 1.
  const bool becomes_primary = plot_class > flags.primary_class;
  if (becomes_primary) {
    flags.primary_class = plot_class;
    flags.primary_index = position;
    copy_statement_flags(graph, statement);
    VU_TRY(tpl_find_primary_axis_variables(statement, row.has(kMarkHorizontal), graph,
                                           matrix_primary_axis_table()));
    // Applies to a fit plot with markers that is primary at this point, and leaves a mode set
    // earlier as it is.
    if (row.has(kMarkFit) && plot_class == kFitClass &&
        !tpl::has_flag(statement, opt::plot::flag::nomarkers) && graph.group_map_mode == 0)
      graph.group_map_mode = 2;
  }
  if (plot_class == kSummaryClass) bar_type_statement(run, statement, row);
  if (row.is(PlotKind::box)) {
    flags.box_present = true;
    graph.box_present = 1;
    if (row.has(kMarkHorizontal)) flags.horizontal = true;
  }
  if (row.is(PlotKind::histogram) || row.is(PlotKind::density)) {
    flags.histogram_present = true;
    // The total tells the second pass whether a histogram is still to come.
    if (row.is(PlotKind::histogram)) ++flags.histogram_count;
  }
  return host::Status();
}

// ------------------------------------------------------------------ pass 2

enum class Dispatch : uint8_t {
  style_attrs,
  reference_line,
  drop_line,
  legend_item,
  gradient_legend,
  axis_table,
  discrete_legend,
  fit_plot,
  panelby,
  axis,
  symbol,
  inset,
  plot,
};

// Because a row matches on its own length, a keyword that begins another must stand after it: with
// COLAXIS first, COLAXISTABLE would be taken for an axis.
struct DispatchRow {
  std::string_view keyword;  // compared over its own length
  Dispatch action;
};

// The first row that matches wins; anything else is a plot statement.
constexpr std::array kDispatch{
    DispatchRow{"STYLEATTRS", Dispatch::style_attrs},
    DispatchRow{"REFLINE", Dispatch::reference_line},
    DispatchRow{"DROPLINE", Dispatch::drop_line},
    DispatchRow{"LEGENDITEM", Dispatch::legend_item},
    DispatchRow{"GRADLEGEND", Dispatch::gradient_legend},
    DispatchRow{"COLAXISTABLE", Dispatch::axis_table},
    DispatchRow{"ROWAXISTABLE", Dispatch::axis_table},
    DispatchRow{"DISCRETELEGEND", Dispatch::discrete_legend},
    DispatchRow{"KEYLEGEND", Dispatch::discrete_legend},
    DispatchRow{"LOESS", Dispatch::fit_plot},
    DispatchRow{"REG", Dispatch::fit_plot},
    DispatchRow{"PBSPLINE", Dispatch::fit_plot},
    DispatchRow{"PANELBY", Dispatch::panelby},
    DispatchRow{"ROWAXIS", Dispatch::axis},
    DispatchRow{"COLAXIS", Dispatch::axis},
    DispatchRow{"SYMBOL", Dispatch::symbol},
    DispatchRow{"INSET", Dispatch::inset},
};

Dispatch dispatch_of(const StatementNode* statement) {
  for (const DispatchRow& row : kDispatch)
    if (tpl::keyword_is(statement, row.keyword)) return row.action;
  return Dispatch::plot;
}

bool is_axis_table(const StatementNode* statement) {
  return tpl::keyword_is(statement, "COLAXISTABLE") || tpl::keyword_is(statement, "ROWAXISTABLE");
}

// A writer whose result is not tested: only a failing host call ends the run.
RunStep untested(MatrixRun& run, int32_t result) {
  // Negative results are host failures; zero and positive ones let the run go on.
  return result < 0 ? run.fail(host::Status(result)) : RunStep::go_on();
}
// A writer whose non-zero result ends the run.
RunStep tested(MatrixRun& run, int32_t result) {
  return result != 0 ? run.stop_after_writer(result) : RunStep::go_on();
}

// Writes the legend to a stream of its own and files it with its position. The stream itself is
// the key, so legends that share a side don't replace each other.
RunStep discrete_legend(MatrixRun& run, StatementNode* statement) {
  MatrixRunFlags& flags = run.flags;
  host::MemoryStream stream;
  MATRIX_STEP(run.check(host::MemoryStream::create(stream, run.root)));
  MATRIX_STEP(run.check(stream.open_write()));
  MATRIX_STEP(untested(run, matrix_write_discrete_legend(*statement, run.graph, stream)));
  flags.auto_legend_allowed = false;
  // Stays at the bottom when POSITION= is missing or its code is out of range.
  int32_t position = kLegendBottom;
  if (tpl::option_given(statement, opt::legend::slot::position)) {
    const int32_t given = tpl::option_code(statement, opt::legend::slot::position);
    if (given >= kLegendTop && given <= kLegendLeft) position = given;
  }
  // One bit for each side, counted down from 0x80: code 1 sets 0x40 and code 2 sets 0x20. A side
  // used twice sets its bit once.
  flags.legend_positions |= 0x80 >> position;
  MATRIX_STEP(run.check(stream.close()));
  MATRIX_STEP(
      run.check(run.legend_streams.add(host::Value::object(stream.get()), host::Value::int32(position))));
  // The map owns the stream from here on.
  (void)stream.detach();
  return RunStep::go_on();
}

RunStep fit_plot(MatrixRun& run, StatementNode* statement, int32_t primary) {
  MatrixRunFlags& flags = run.flags;
  MATRIX_STEP(
      tested(run, matrix_write_fit_plot(*statement, run.graph, run.section(MatrixSection::plot), primary)));
  flags.fit_present = true;
  flags.plot_written = true;
  const bool reg = tpl::keyword_is(statement, "REG");
  if (!tpl::keyword_is(statement, "LOESS") && tpl::has_flag(statement, opt::reg::flag::cli) &&
      tpl::option_variable_count(statement, opt::plot::slot::weight) > 0)
    flags.cli_with_weight = true;
  // Linear means REG without DEGREE= or with a degree below 2; the second pass refuses such a fit
  // when an axis is logarithmic.
  if (reg && (!tpl::option_given(statement, opt::reg::slot::degree) ||
              tpl::option_number(statement, opt::reg::slot::degree) < 2))
    flags.linear_reg_present = true;
  return RunStep::go_on();
}

// Limits before the cast, because a double too large for int32_t makes the cast undefined: 5e9
// gives 2147483647, and 4.7 gives 4.
int32_t capped(double value) {
  constexpr double kLargest = std::numeric_limits<int32_t>::max();
  return value > kLargest ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(value);
}

// Refuses a second PANELBY, settles the scale, writes the layout and then copies the options into
// the flags. The scale comes before the writer because the writer gets the statement itself, with
// the slot already changed.
RunStep panelby(MatrixRun& run, StatementNode* statement) {
  MatrixRunFlags& flags = run.flags;
  namespace slot = opt::panelby::slot;
  namespace flag = opt::panelby::flag;
  if (flags.panelby_seen) {
    host::message<860, 62>();
    return run.stop();
  }
  if (flags.uniscale_forced) {
    // A UNISCALE= that differs from the forced scale is overridden with a warning.
    const int32_t given =
        tpl::option_given(statement, slot::uniscale) ? tpl::option_code(statement, slot::uniscale) : 0;
    if (given != kUniscaleNone && given != flags.uniscale)
      host::message<860, 77>(host::ZText{flags.uniscale == kUniscaleRow ? "ROW" : "COLUMN"});
    if (OptionSlot* uniscale = tpl::option_slot(statement, slot::uniscale)) {
      uniscale->kind = SlotNumber;
      slot_set_number(*uniscale, flags.uniscale);
    }
  }
  MATRIX_STEP(tested(
      run, matrix_write_panel_layout(*statement, run.graph, run.section(MatrixSection::panel_layout))));
  flags.panelby_seen = true;
  const bool no_border = tpl::has_flag(statement, flag::noborder);
  const bool no_wall = tpl::has_flag(statement, flag::nowall);
  // The code says what remains of the wall: 1 fill and outline, 2 fill alone (NOBORDER), 3 outline
  // alone (NOWALL), 4 neither.
  flags.wall_state = no_border && no_wall ? 4 : no_border ? 2 : no_wall ? 3 : 1;
  flags.sparse = tpl::has_flag(statement, flag::sparse);
  flags.one_panel = tpl::has_flag(statement, flag::onepanel);
  flags.layout_code =
      tpl::option_given(statement, slot::layout) ? tpl::option_code(statement, slot::layout) : 0;
  const bool columns_given = tpl::option_given(statement, slot::columns);
  const bool rows_given = tpl::option_given(statement, slot::rows);
  flags.columns = columns_given ? capped(tpl::option_number(statement, slot::columns)) : 0;
  flags.rows = rows_given ? capped(tpl::option_number(statement, slot::rows)) : 0;
  // With ONEPANEL the row count gives way when both are given. COLUMNS=4 ROWS=3 ends as 4 and 0
  // for kLayoutNone and kLayoutPanel, and as 0 and 0 for the rest.
  if (flags.one_panel && columns_given && rows_given) {
    flags.rows = 0;
    if (flags.layout_code != kLayoutNone && flags.layout_code != kLayoutPanel) flags.columns = 0;
  }
  if (flags.uniscale == kUniscaleNone && tpl::option_given(statement, slot::uniscale))
    flags.uniscale = tpl::option_code(statement, slot::uniscale);
  return RunStep::go_on();
}

// The bookkeeping before the plot writer.
void plot_bookkeeping(MatrixRun& run, StatementNode* statement) {
  MatrixRunFlags& flags = run.flags;
  GraphState& graph = run.graph;
  // An ellipse doesn't count as a plot, so a step with nothing else reaches the messages at the
  // end of the second pass. ELLIPSE also matches ELLIPSEPARM, which is why the longer keyword is
  // tested inside.
  if (tpl::keyword_is(statement, "ELLIPSE")) {
    if (tpl::keyword_is(statement, "ELLIPSEPARM"))
      flags.ellipseparm_seen = true;
    else
      flags.ellipse_seen = true;
  } else {
    flags.plot_written = true;
  }
  const bool histogram = tpl::keyword_is(statement, "HISTOGRAM");
  const bool density = tpl::keyword_is(statement, "DENSITY");
  if (histogram) flags.histogram_written = true;
  bool hidden = false;
  if (density) {
    const int32_t scale = tpl::option_given(statement, opt::density::slot::scale)
                              ? tpl::option_code(statement, opt::density::slot::scale)
                              : 0;
    // With HISTOGRAM after DENSITY, histogram_count is 1 and histogram_written still false, so the
    // mark is set. With no histogram at all, a percent or count scale sets it.
    hidden = !flags.histogram_written &&
             (flags.histogram_count > 0 || scale == opt::density::code::scale_percent ||
              scale == opt::density::code::scale_count);
  } else {
    hidden = !flags.histogram_written && flags.histogram_count > 0;
  }
  graph.set_flag(opt::mark::hidden_histogram, hidden);
  if (flags.histogram_count > 1 || (flags.histogram_count == 1 && density))
    graph.set_flag(opt::mark::histogram_scale);
  if (tpl::keyword_is(statement, "BAND") && tpl::option_given(statement, opt::band::slot::modelname)) {
    const std::string_view name = tpl::option_text(statement, opt::band::slot::modelname);
    if (!name.empty())
      flags.band_model_name = host_make_string(name.data(), static_cast<int64_t>(name.size()));
  }
}

RunStep plot(MatrixRun& run, StatementNode* statement, int32_t primary) {
  MatrixRunFlags& flags = run.flags;
  GraphState& graph = run.graph;
  plot_bookkeeping(run, statement);
  if (tpl::keyword_is(statement, "BAND") && tpl::option_given(statement, opt::band::slot::modelname) &&
      !tpl::option_text(statement, opt::band::slot::modelname).empty() && flags.band_model_name == nullptr)
    return run.stop(host::kReturnNoMemory);
  // The integer-response mark shares its bit with a statement flag (NOCAPS of box plots):
  // only a mark that the writer set during this call counts.
  const bool marked_before = graph.flag(opt::mark::integer_response);
  MATRIX_STEP(
      tested(run, matrix_write_plot_statement(*statement, graph, run.section(MatrixSection::plot), primary)));
  if (!marked_before && graph.flag(opt::mark::integer_response)) flags.integer_response = true;
  // Confirms the order once a box plot or summarised chart is present and the order lies on the
  // category axis. If that never happens, the second pass clears the order.
  if ((flags.box_present || flags.summarised_present) && graph.ordered_axis != 0 &&
      !flags.category_confirmed) {
    if ((!flags.horizontal && graph.ordered_axis == kCategoryAxisColumn) ||
        (flags.horizontal && graph.ordered_axis == kCategoryAxisRow))
      flags.category_confirmed = true;
  }
  return RunStep::go_on();
}

RunStep dispatch(MatrixRun& run, StatementNode* statement, Dispatch action, int32_t primary) {
  MatrixRunFlags& flags = run.flags;
  GraphState& graph = run.graph;
  host::MemoryStream& plot_section = run.section(MatrixSection::plot);
  switch (action) {
    case Dispatch::style_attrs: break;
    case Dispatch::reference_line:
      return tested(run, matrix_write_reference_lines(*statement, graph, plot_section));
    case Dispatch::drop_line: return tested(run, matrix_write_drop_line(*statement, graph, plot_section));
    case Dispatch::legend_item:
      return tested(run, legend_write_legend_item(*statement, graph, run.section(MatrixSection::legend_item),
                                                  matrix_legend_item_table()));
    case Dispatch::gradient_legend:
      if (flags.gradlegends_written < kMaxGradientLegends)
        MATRIX_STEP(untested(run, matrix_write_continuous_legends(
                                      *statement, graph, run.section(MatrixSection::continuous_legend))));
      flags.auto_legend_allowed = false;
      ++flags.gradlegends_written;
      break;
    case Dispatch::axis_table: flags.axis_table_seen = true; break;
    case Dispatch::discrete_legend: return discrete_legend(run, statement);
    case Dispatch::fit_plot: return fit_plot(run, statement, primary);
    case Dispatch::panelby: return panelby(run, statement);
    case Dispatch::axis:
      // A second ROWAXIS or COLAXIS replaces the first. The pointers are read by reg_on_log_axis
      // after the walk.
      flags.axis_statements[tpl::keyword_is(statement, "ROWAXIS") ? kRowAxis : kColumnAxis] = statement;
      break;
    case Dispatch::symbol: {
      TemplateOut out(run.section(MatrixSection::symbol));
      if (const host::Status written = tpl_write_symbol_definition(statement, out, matrix_symbol_slots());
          written.failed())
        return run.stop_after_writer(host::failure_result(written));
      break;
    }
    case Dispatch::inset:
      // Counts every INSET but writes the first one; a later one gets a message and the walk goes
      // on.
      if (flags.inset_count++ > 0) {
        host::message<860, 84>();
        break;
      }
      MATRIX_STEP(run.check(host::List::create(graph.inset_vars, run.root)));
      return untested(run, matrix_write_inset(*statement, graph, run.section(MatrixSection::inset)));
    case Dispatch::plot: return plot(run, statement, primary);
  }
  return RunStep::go_on();
}

// ------------------------------------------------------------------ after pass 2

RunStep axis_tables(MatrixRun& run) {
  // Tables are written now when nothing is summarised, or just have their columns registered when
  // something is. In that case the flag tells later steps that the tables are still to be written.
  MatrixRunFlags& flags = run.flags;
  GraphState& graph = run.graph;
  if (!flags.axis_table_seen) return RunStep::go_on();
  for (StatementNode* statement = run.procedure->next; statement != nullptr; statement = statement->next) {
    if (!is_axis_table(statement)) continue;
    run.load_writer_flags(statement);
    if (!flags.summarised_present) {
      // A table whose role fails is left out whole, and the run ends.
      MATRIX_STEP(tested(run, matrix_write_axis_tables(*statement, graph, run.section(MatrixSection::plot), 0,
                                                       flags.horizontal ? 1 : 0)));
    } else {
      // A failing host call here would leave a column unbound and the graph drawn without it.
      MATRIX_STEP(run.check(tpl_register_axis_table_columns(run.root, statement, graph, true,
                                                            flags.horizontal, matrix_write_role_variable,
                                                            matrix_primary_axis_table())));
      flags.axis_tables_deferred = true;
    }
  }
  return RunStep::go_on();
}

bool reg_on_log_axis(const MatrixRun& run) {
  if (!run.flags.linear_reg_present) return false;
  return std::any_of(run.flags.axis_statements.begin(), run.flags.axis_statements.end(),
                     [](const StatementNode* axis) {
                       return axis != nullptr && tpl::option_given(axis, opt::axis::slot::type) &&
                              tpl::option_code(axis, opt::axis::slot::type) == opt::axis::code::type_log;
                     });
}

// The response axis shows whole numbers only when every statistic is a frequency.
host::Status integer_check(MatrixRun& run) {
  // Reads the statistics gathered for the summarised charts. A frequency followed by another
  // statistic keeps the flag at i = 1 and clears it at i = 2. An empty list leaves it set.
  MatrixRunFlags& flags = run.flags;
  GraphState& graph = run.graph;
  if (!flags.integer_response || !flags.summarised_present) return host::Status();
  int32_t count = 0;
  VU_TRY(collection_count(graph.summary_stats, count));
  for (int32_t i = 1; i <= count; ++i) {
    host::Value value;
    bool found = false;
    VU_TRY(graph.summary_stats.get(i, value, found));
    if (!found || value.as_int32() != kStatFrequency) {
      flags.integer_response = false;
      break;
    }
  }
  return host::Status();
}

}  // namespace

// Gathers what the writers need to know about the whole step ahead of the first write. Conclusions
// that depend on the charts' final orientation are drawn after the loop, when every statement has
// been seen.
RunStep matrix_first_pass(MatrixRun& run) {
  MatrixRunFlags& flags = run.flags;
  GraphState& graph = run.graph;
  int32_t position = 0;
  for (StatementNode* statement = run.procedure->next; statement != nullptr;
       statement = statement->next, ++position) {
    // A skipped statement still moves position on, as the loop header counts it.
    if (tpl::keyword_is(statement, "STYLEATTRS") || tpl::keyword_is(statement, "SYMBOL")) continue;
    if (tpl::keyword_is(statement, "DISCRETELEGEND") || tpl::keyword_is(statement, "KEYLEGEND")) continue;
    if (tpl::keyword_is(statement, "GRADLEGEND")) {
      place_gradient_legend(run, statement);
      continue;
    }
    // Must come before the axis test, because ROWAXIS also matches the beginning of ROWAXISTABLE.
    if (is_axis_table(statement)) continue;
    if (tpl::keyword_is(statement, "ROWAXIS") || tpl::keyword_is(statement, "COLAXIS")) {
      axis_statement(run, statement, tpl::keyword_is(statement, "COLAXIS"));
      continue;
    }
    if (const PlotKindRow* row = matrix_plot_kind(statement); row != nullptr && row->primary_class != 0)
      MATRIX_STEP(run.check(plot_statement(run, statement, *row, position)));
  }

  // The row axis of horizontal category charts runs reversed; REVERSE on ROWAXIS cancels it.
  if ((flags.box_present || flags.summarised_present) && flags.horizontal) toggle(graph.reverse_y);
  // Forces the scale when an order above kOrderUnformatted lies on the category axis: ROW for
  // vertical charts, COLUMN for horizontal ones. With the order on the other axis no scale is set
  // here.
  if (flags.summarised_present && graph.category_order > kOrderUnformatted) {
    if (graph.ordered_axis == kCategoryAxisColumn && !flags.horizontal)
      flags.uniscale = kUniscaleRow;
    else if (graph.ordered_axis == kCategoryAxisRow && flags.horizontal)
      flags.uniscale = kUniscaleColumn;
    flags.uniscale_forced = flags.uniscale != kUniscaleNone;
  }
  // The second pass works with these lists, so they must exist before it starts.
  if (flags.summarised_present) {
    for (host::List* list :
         {&graph.summary_responses, &graph.summary_stats, &graph.summary_label_flags, &graph.summary_limits})
      MATRIX_STEP(run.check(host::List::create(*list, run.root)));
  }
  if (!tpl::has_flag(run.procedure, opt::proc::flag::nocycleattrs)) {
    graph.cycling_mode = tpl_choose_cycling_mode(run.procedure, matrix_plot_list_table());
    graph.style_index = 1;
  }
  return RunStep::go_on();
}

// Writes the statements in order and then tests the step as a whole. The tests stand in a fixed
// order, so a step with several errors reports the first: PANELBY, then a linear fit on a log
// axis, then no plot.
RunStep matrix_second_pass(MatrixRun& run) {
  MatrixRunFlags& flags = run.flags;
  GraphState& graph = run.graph;
  const bool cycle_attrs =
      tpl::has_flag(run.procedure, opt::proc::flag::cycleattrs) || graph.cycling_mode == kCyclingSameKeyword;
  int32_t position = 0;
  for (StatementNode* statement = run.procedure->next; statement != nullptr;
       statement = statement->next, ++position) {
    copy_statement_flags(graph, statement);
    const Dispatch action = dispatch_of(statement);
    if (action != Dispatch::style_attrs) {
      run.mark_name_literals();
      if (cycle_attrs) graph.set_flag(opt::mark::cycle_attrs);
    }
    const int32_t primary = flags.primary_class > 0 && position == flags.primary_index ? 1 : 0;
    MATRIX_STEP(dispatch(run, statement, action, primary));
    // The graph is a grid of panels: PANELBY comes first (only STYLEATTRS and axis tables
    // may stand before it).
    if (position == 0 && !flags.panelby_seen && action != Dispatch::style_attrs &&
        action != Dispatch::axis_table) {
      host::message<860, 1>();
      return run.stop();
    }
  }

  MATRIX_STEP(axis_tables(run));
  if (!flags.category_confirmed) {
    graph.category_order = 0;
    graph.ordered_axis = 0;
  }
  graph.stmt_flags.fill(0);
  // Without PANELBY there is no layout to put the plots in.
  if (!flags.panelby_seen) {
    host::message<860, 1>();
    return run.stop();
  }
  if (reg_on_log_axis(run)) {
    host::message<860, 67>();
    return run.stop();
  }
  if (!flags.plot_written) {
    // With both kinds of ellipse, the message for ELLIPSE is the one given.
    if (flags.ellipse_seen)
      host::message<860, 14>();
    else if (flags.ellipseparm_seen)
      host::message<860, 106>();
    else
      host::message<860, 15>();
    return run.stop();
  }
  MATRIX_STEP(run.check(matrix_write_automatic_legends(run)));
  MATRIX_STEP(run.check(integer_check(run)));
  // legend_names is complete only now, so the plot named may stand after the BAND.
  if (flags.band_model_name != nullptr) {
    bool present = false;
    MATRIX_STEP(run.check(graph.legend_names.contains(host::Value::atom(flags.band_model_name), present)));
    if (!present) {
      host::message<860, 28>();
      return run.stop();
    }
  }
  return RunStep::go_on();
}

// Adds legends when no legend statement has ruled them out and the graph has something to explain.
// Discrete names go to a separate stream at the bottom; a colour response gets a sidebar on the
// right. Both come from names left in the graph while the plots were written, so this runs after
// the walk.
host::Status matrix_write_automatic_legends(MatrixRun& run) {
  MatrixRunFlags& flags = run.flags;
  GraphState& graph = run.graph;
  if (tpl::has_flag(run.procedure, opt::proc::flag::noautolegend) || !flags.auto_legend_allowed)
    return host::Status();
  int32_t n = 0, c = 0;
  VU_TRY(collection_count(graph.legend_names, n));
  VU_TRY(collection_count(graph.color_response_plots, c));
  // One name alone isn't enough: it needs a group, a fit, a histogram, limits or a colour response
  // beside it. Two names are enough by themselves.
  const bool wanted = flags.histogram_present || graph.group_var != 0 || flags.fit_present || n > 1 ||
                      (flags.summarised_present && flags.limits_requested) || c > 0;
  if ((n <= 0 && c <= 0) || !wanted) return host::Status();

  auto text_of = [&](HostAtom atom, std::string_view& text) {
    return graph.string_manager.text_of(atom, text);
  };

  // The discrete part, always made: its own stream at the bottom.
  host::MemoryStream stream;
  VU_TRY(host::MemoryStream::create(stream, run.root));
  VU_TRY(stream.open_write());
  {
    // The block ends the text writer before the stream is closed.
    TemplateOut out(stream);
    // Without a group the names A and B give one statement with both names. With a group the
    // keyword is written later, when the group's entry is found.
    if (graph.group_var == 0 && n > 0) out.text("DiscreteLegend");
    const HostAtom group_value = host_make_string("<Group>", 7);
    if (group_value == nullptr) return host::Status(kStatusOutOfMemory);
    bool found = false;
    VU_TRY(for_each_entry(graph.legend_names,
                          [&](const host::Value& key, const host::Value& value) -> host::Status {
                            // Later entries are passed over once the group's entry is written, so
                            // one plot stands for the group.
                            if (found) return host::Status();
                            std::string_view name;
                            if (graph.group_var != 0) {
                              if (value.as_atom() != group_value) return host::Status();
                              VU_TRY(text_of(key.as_atom(), name));
                              out.text("DiscreteLegend").text(" ").quoted_name(name);
                              found = true;
                              return out.status();
                            }
                            VU_TRY(text_of(key.as_atom(), name));
                            out.text(" ").quoted_name(name);
                            return out.status();
                          }));
    // The title belongs to a group legend, so it needs both the entry and a label.
    if (found && graph.group_var_label != nullptr) {
      std::string_view label;
      VU_TRY(text_of(graph.group_var_label, label));
      out.text("/ title=").quoted_text(label);
    }
    out.text(";");
    VU_TRY(out.status());
  }
  VU_TRY(stream.close());
  // Ownership passes to the map once add succeeds; a failure returns before detach.
  VU_TRY(run.legend_streams.add(host::Value::object(stream.get()), host::Value::int32(kLegendBottom)));
  (void)stream.detach();
  flags.legend_positions |= kLegendBitBottom;

  if (c > 0) {
    TemplateOut out(run.section(MatrixSection::continuous_legend));
    host::Iterator it;
    // Only the first colour response gets a legend, however many there are.
    VU_TRY(graph.color_response_plots.iterate(it));
    VU_TRY(it.first());
    host::Value key, value;
    VU_TRY(it.key(key));
    VU_TRY(it.value(value));
    VU_TRY(it.reset());
    std::string_view name;
    VU_TRY(text_of(key.as_atom(), name));
    out.text(" Sidebar / align=right;").text(" ContinuousLegend").text(" ").quoted_name(name);
    const HostAtom title = value.as_atom();
    // The slash opens the options, so it is written only if at least one follows. A heat map
    // without a title gives / integer=true.
    if (title != nullptr || graph.heat_map_present != 0) {
      out.text(" /");
      if (title != nullptr) {
        std::string_view title_text;
        VU_TRY(text_of(title, title_text));
        out.text(" title=").quoted_text(title_text);
      }
      if (graph.heat_map_present != 0) out.text(" integer=true");
    }
    out.text(";").text(" EndSideBar;");
    VU_TRY(out.status());
  }
  return host::Status();
}
