/*
 * Chooses an action from a statement's keyword and carries it out, mostly by calling a writer on
 * the matching section of the run. Around each call it records in MatrixRunFlags what the steps
 * after the walk ask for, such as a written plot, a linear REG or the axes given. Several flags it
 * reads, among them histogram_count, uniscale_forced and horizontal, must have been settled for
 * the whole step before the first call. Discrete legends differ from the rest: each gets a stream
 * of its own, which is handed to run.legend_streams.
 */
#include "matrix/statement_dispatch.h"

#include <array>
#include <limits>
#include <string_view>

#include "host/messages.h"
#include "host/object_handles.h"
#include "matrix/components/component_writers.h"
#include "matrix/matrix_tables.h"
#include "matrix/panel_layout.h"
#include "matrix/plot_writer.h"
#include "matrix_options.h"
#include "template/components/legend_items.h"
#include "template/components/symbols.h"
#include "template/plot/statement_access.h"
#include "template/template_status.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;

// This procedure's own statements: PANELBY, and its row and column axes and axis tables,
// named apart from the single-cell procedure's. Axis tables stand before the axes whose
// keywords begin theirs.
constexpr std::array kOwnStatements{
    StatementActionRow{"COLAXISTABLE", StatementAction::axis_table},
    StatementActionRow{"ROWAXISTABLE", StatementAction::axis_table},
    StatementActionRow{"PANELBY", StatementAction::panelby},
    StatementActionRow{"ROWAXIS", StatementAction::axis},
    StatementActionRow{"COLAXIS", StatementAction::axis},
};

// The stream is filled, closed and then put in the map with its position as the value, so two
// legends at the same position are both kept. If a step fails before detach, the local stream
// still owns the object.
host::Status discrete_legend(MatrixRun& run, StatementNode* statement) {
  MatrixRunFlags& flags = run.flags;
  host::MemoryStream stream;
  VU_TRY(run.check(host::MemoryStream::create(stream, run.root)));
  VU_TRY(run.check(stream.open_write()));
  VU_TRY(run.check_host_call(matrix_write_discrete_legend(*statement, run.graph, stream)));
  flags.auto_legend_allowed = false;
  // Bottom is the default, and it also stays when the given code has no row in the position table.
  const LegendPositionRow* position = legend_position_row(kLegendBottom);
  if (tpl::option_given(statement, opt::legend::slot::position)) {
    if (const LegendPositionRow* given =
            legend_position_row(tpl::option_code(statement, opt::legend::slot::position)))
      position = given;
  }
  flags.legend_positions |= position->bit;
  VU_TRY(run.check(stream.close()));
  VU_TRY(run.check(
      run.legend_streams.add(host::Value::object(stream.get()), host::Value::int32(position->position))));
  // The map owns the stream from here on.
  (void)stream.detach();
  return host::Status();
}

host::Status fit_plot(MatrixRun& run, StatementNode* statement, int32_t primary) {
  MatrixRunFlags& flags = run.flags;
  // The notes below are taken only after the writer succeeded.
  VU_TRY(run.check(matrix_write_fit_plot(*statement, run.graph, run.section(MatrixSection::plot), primary)));
  flags.fit_present = true;
  flags.plot_written = true;
  const bool reg = tpl::keyword_is(statement, "REG");
  // cli_with_weight is raised by any fit keyword but LOESS that has CLI and at least one weight
  // variable.
  if (!tpl::keyword_is(statement, "LOESS") && tpl::has_flag(statement, opt::reg::flag::cli) &&
      tpl::option_variable_count(statement, opt::plot::slot::weight) > 0)
    flags.cli_with_weight = true;
  // A missing DEGREE= counts as linear, as does DEGREE=1; DEGREE=2 does not. The log axis check
  // after the walk relies on this.
  if (reg && (!tpl::option_given(statement, opt::reg::slot::degree) ||
              tpl::option_number(statement, opt::reg::slot::degree) < 2))
    flags.linear_reg_present = true;
  return host::Status();
}

// Converting a double beyond the int32_t range is undefined in C++, so 3e9 becomes 2147483647
// instead. Fractions are cut off: 2.9 gives 2.
int32_t capped(double value) {
  constexpr double kLargest = std::numeric_limits<int32_t>::max();
  return value > kLargest ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(value);
}

// Writes the layout of the one PANELBY and keeps its options in the flags for later steps. A
// forced scale is put into the option slot before the writer runs, so the statement and
// flags.uniscale agree.
host::Status panelby(MatrixRun& run, StatementNode* statement) {
  MatrixRunFlags& flags = run.flags;
  namespace slot = opt::panelby::slot;
  namespace flag = opt::panelby::flag;
  if (flags.panelby_seen) {
    host::message<msg::matrix::one_panelby>();
    return run.stop();
  }
  if (flags.uniscale_forced) {
    // A UNISCALE= that differs from the forced scale is overridden with a warning.
    const int32_t given =
        tpl::option_given(statement, slot::uniscale) ? tpl::option_code(statement, slot::uniscale) : 0;
    if (given != kUniscaleNone && given != flags.uniscale)
      host::message<msg::matrix::response_order_uniscale>(
          host::ZText{flags.uniscale == kUniscaleRow ? "ROW" : "COLUMN"});
    // With ROW forced and COLUMN given, the message names ROW and the slot is changed to ROW.
    if (OptionSlot* uniscale = tpl::option_slot(statement, slot::uniscale)) {
      uniscale->kind = SlotNumber;
      slot_set_number(*uniscale, flags.uniscale);
    }
  }
  VU_TRY(
      run.check(matrix_write_panel_layout(*statement, run.graph, run.section(MatrixSection::panel_layout))));
  flags.panelby_seen = true;
  const bool no_border = tpl::has_flag(statement, flag::noborder);
  const bool no_wall = tpl::has_flag(statement, flag::nowall);
  flags.wall_state = no_border && no_wall ? WallDisplay::none
                     : no_border          ? WallDisplay::fill
                     : no_wall            ? WallDisplay::outline
                                          : WallDisplay::fill_and_outline;
  flags.sparse = tpl::has_flag(statement, flag::sparse);
  flags.one_panel = tpl::has_flag(statement, flag::onepanel);
  flags.layout_code =
      tpl::option_given(statement, slot::layout) ? tpl::option_code(statement, slot::layout) : 0;
  const bool columns_given = tpl::option_given(statement, slot::columns);
  const bool rows_given = tpl::option_given(statement, slot::rows);
  // 0 stands for an option that was not given.
  flags.columns = columns_given ? capped(tpl::option_number(statement, slot::columns)) : 0;
  flags.rows = rows_given ? capped(tpl::option_number(statement, slot::rows)) : 0;
  // ONEPANEL can't keep both limits. COLUMNS=3 ROWS=2 becomes 3 and 0 with kLayoutPanel or
  // kLayoutNone, and 0 and 0 with another layout.
  if (flags.one_panel && columns_given && rows_given) {
    flags.rows = 0;
    if (flags.layout_code != kLayoutNone && flags.layout_code != kLayoutPanel) flags.columns = 0;
  }
  // A forced scale is not kUniscaleNone, so the user's value can't replace it here.
  if (flags.uniscale == kUniscaleNone && tpl::option_given(statement, slot::uniscale))
    flags.uniscale = tpl::option_code(statement, slot::uniscale);
  return host::Status();
}

// The bookkeeping before the plot writer.
void plot_bookkeeping(MatrixRun& run, StatementNode* statement) {
  MatrixRunFlags& flags = run.flags;
  GraphState& graph = run.graph;
  // Keywords are compared over the length of the given text, so ELLIPSE matches ELLIPSEPARM too
  // and the longer one must be tested inside.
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
  // Raised before the tests below, so the first histogram doesn't count as still to come when it
  // is written itself.
  if (histogram) flags.histogram_written = true;
  bool hidden = false;
  if (density) {
    const int32_t scale = tpl::option_given(statement, opt::density::slot::scale)
                              ? tpl::option_code(statement, opt::density::slot::scale)
                              : 0;
    // A density is marked when a histogram follows later in the step, or when its scale is percent
    // or count and no histogram has been written. DENSITY then HISTOGRAM sets the mark; HISTOGRAM
    // then DENSITY does not.
    hidden = !flags.histogram_written &&
             (flags.histogram_count > 0 || scale == opt::density::code::scale_percent ||
              scale == opt::density::code::scale_count);
  } else {
    hidden = !flags.histogram_written && flags.histogram_count > 0;
  }
  graph.set_flag(opt::mark::hidden_histogram, hidden);
  // Two histograms mark every plot statement; a single one marks just the densities.
  if (flags.histogram_count > 1 || (flags.histogram_count == 1 && density))
    graph.set_flag(opt::mark::histogram_scale);
  if (tpl::keyword_is(statement, "BAND") && tpl::option_given(statement, opt::band::slot::modelname)) {
    const std::string_view name = tpl::option_text(statement, opt::band::slot::modelname);
    if (!name.empty())
      flags.band_model_name = host_make_string(name.data(), static_cast<int64_t>(name.size()));
  }
}

host::Status plot(MatrixRun& run, StatementNode* statement, int32_t primary) {
  MatrixRunFlags& flags = run.flags;
  GraphState& graph = run.graph;
  plot_bookkeeping(run, statement);
  // plot_bookkeeping returns nothing, so a null name after a non-empty MODELNAME= is how its
  // failed allocation is found.
  if (tpl::keyword_is(statement, "BAND") && tpl::option_given(statement, opt::band::slot::modelname) &&
      !tpl::option_text(statement, opt::band::slot::modelname).empty() && flags.band_model_name == nullptr)
    return run.stop(host::kReturnNoMemory);
  // The integer-response mark shares its bit with a statement flag (NOCAPS of box plots):
  // only a mark that the writer set during this call counts.
  const bool marked_before = graph.flag(opt::mark::integer_response);
  VU_TRY(run.check(
      matrix_write_plot_statement(*statement, graph, run.section(MatrixSection::plot), primary != 0)));
  if (!marked_before && graph.flag(opt::mark::integer_response)) flags.integer_response = true;
  if ((flags.box_present || flags.summarised_present) && graph.ordered_axis != kCategoryAxisNone &&
      !flags.category_confirmed) {
    // An order counts when it sits on the category axis: columns for vertical charts, rows for
    // horizontal ones. One match is enough for the whole step.
    if ((!flags.horizontal && graph.ordered_axis == kCategoryAxisColumn) ||
        (flags.horizontal && graph.ordered_axis == kCategoryAxisRow))
      flags.category_confirmed = true;
  }
  return host::Status();
}

}  // namespace

host::Status matrix_write_statement(MatrixRun& run, StatementNode* statement, StatementAction action,
                                    int32_t primary) {
  MatrixRunFlags& flags = run.flags;
  GraphState& graph = run.graph;
  host::MemoryStream& plot_section = run.section(MatrixSection::plot);
  switch (action) {
    case StatementAction::style_attrs: break;
    case StatementAction::reference_line:
      return run.check(matrix_write_reference_lines(*statement, graph, plot_section));
    case StatementAction::drop_line:
      return run.check(matrix_write_drop_line(*statement, graph, plot_section));
    case StatementAction::legend_item:
      return run.check(legend_write_legend_item(*statement, graph, run.section(MatrixSection::legend_item),
                                                matrix_legend_item_table()));
    case StatementAction::gradient_legend:
      // Legends past the limit are not written, yet they are counted and still turn the automatic
      // legend off.
      if (flags.gradlegends_written < kMaxGradientLegends)
        VU_TRY(run.check_host_call(matrix_write_continuous_legends(
            *statement, graph, run.section(MatrixSection::continuous_legend))));
      flags.auto_legend_allowed = false;
      ++flags.gradlegends_written;
      break;
    case StatementAction::axis_table: flags.axis_table_seen = true; break;
    case StatementAction::discrete_legend: return discrete_legend(run, statement);
    case StatementAction::fit_plot: return fit_plot(run, statement, primary);
    case StatementAction::panelby: return panelby(run, statement);
    case StatementAction::axis:
      // Keeps the last statement of each axis; the pointer refers to the step's own list.
      flags.axis_statements[tpl::keyword_is(statement, "ROWAXIS") ? kRowAxis : kColumnAxis] = statement;
      break;
    case StatementAction::symbol: {
      TemplateOut out(run.section(MatrixSection::symbol));
      if (const host::Status written = tpl_write_symbol_definition(statement, out, matrix_symbol_slots());
          written.failed())
        return run.check(written);
      break;
    }
    case StatementAction::inset:
      // Later insets get a message and are skipped, and the run goes on.
      if (flags.inset_count++ > 0) {
        host::message<msg::matrix::one_inset>();
        break;
      }
      // The list must exist before the inset writer gets the graph.
      VU_TRY(run.check(host::List::create(graph.inset_vars, run.root)));
      return run.check_host_call(matrix_write_inset(*statement, graph, run.section(MatrixSection::inset)));
    case StatementAction::plot: return plot(run, statement, primary);
  }
  return host::Status();
}

StatementAction matrix_statement_action(const StatementNode* statement) {
  return tpl_statement_action(kOwnStatements, statement);
}

bool matrix_is_axis_table(const StatementNode* statement) {
  return tpl::keyword_is(statement, "COLAXISTABLE") || tpl::keyword_is(statement, "ROWAXISTABLE");
}
