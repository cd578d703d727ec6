/*
 * Hands the statements of a step to their writers in source order, then runs the work that must
 * wait until the whole list has been seen. The walk leaves its findings in run.flags and
 * run.graph: whether PANELBY was met, which axes were given, whether a plot was written. The steps
 * after it read those findings, so they can't move ahead of the loop. A user error found here
 * gives its message first and then stops the run, while a failing host call goes through
 * run.check.
 */
#include "matrix/second_pass.h"

#include <algorithm>

#include "host/messages.h"
#include "host/object_handles.h"
#include "matrix/automatic_legends.h"
#include "matrix/components/component_writers.h"
#include "matrix/matrix_tables.h"
#include "matrix/plot_writer.h"
#include "matrix/role_writer.h"
#include "matrix/statement_dispatch.h"
#include "matrix_options.h"
#include "template/plot/plot_codes.h"
#include "template/plot/plot_list_checks.h"
#include "template/plot/primary_axis.h"
#include "template/plot/statement_access.h"
#include "template/plot/summary_roles.h"
#include "template/template_status.h"

namespace {

namespace opt = matrix_options;

// Axis tables wait for the end of the walk. Without a summarised chart they go straight into the
// plot section; with one, their columns are registered and axis_tables_deferred leaves the tables
// to a later step.
host::Status axis_tables(MatrixRun& run) {
  MatrixRunFlags& flags = run.flags;
  GraphState& graph = run.graph;
  if (!flags.axis_table_seen) return host::Status();
  for (StatementNode* statement = run.procedure->next; statement != nullptr; statement = statement->next) {
    if (!matrix_is_axis_table(statement)) continue;
    run.load_writer_flags(statement);
    if (!flags.summarised_present) {
      // A table whose role fails is left out whole, and the run ends.
      if (const host::Status written = matrix_write_axis_tables(
              *statement, graph, run.section(MatrixSection::plot), 0, flags.horizontal ? 1 : 0);
          written.failed())
        return run.check(written);
    } else {
      // A failing host call here would leave a column unbound and the graph drawn without it.
      VU_TRY(run.check(tpl_register_axis_table_columns(run.root, statement, graph, true, flags.horizontal,
                                                       matrix_write_role_variable,
                                                       matrix_primary_axis_table())));
      flags.axis_tables_deferred = true;
    }
  }
  return host::Status();
}

// An axis that was not given is a null entry, and one log axis of the two is enough.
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
  MatrixRunFlags& flags = run.flags;
  GraphState& graph = run.graph;
  // A flag raised without any summarised chart stays as the plot writer left it.
  if (!flags.integer_response || !flags.summarised_present) return host::Status();
  bool only = true;
  VU_TRY(tpl_only_frequencies(graph, only));
  flags.integer_response = only;
  return host::Status();
}

}  // namespace

host::Status matrix_second_pass(MatrixRun& run) {
  MatrixRunFlags& flags = run.flags;
  GraphState& graph = run.graph;
  const bool cycle_attrs = tpl::has_flag(run.procedure, opt::proc::flag::cycleattrs) ||
                           graph.cycling_mode == CyclingMode::same_keyword;
  // Counts every statement from 0, plot or not, because primary_index was counted the same way.
  int32_t position = 0;
  // A label or tip may name a variable that a later chart summarizes.
  matrix_plan_summary_columns(run.procedure->next, graph);
  for (StatementNode* statement = run.procedure->next; statement != nullptr;
       statement = statement->next, ++position) {
    // The copy comes before the marks below, which are added on top of the statement's own flags.
    copy_statement_flags(graph, statement);
    const StatementAction action = matrix_statement_action(statement);
    if (action != StatementAction::style_attrs) {
      run.mark_name_literals();
      if (cycle_attrs) graph.set_flag(opt::mark::cycle_attrs);
    }
    // primary_index counts only once a plot has taken a class above 0.
    const int32_t primary = flags.primary_class > 0 && position == flags.primary_index ? 1 : 0;
    VU_TRY(matrix_write_statement(run, statement, action, primary));
    // The graph is a grid of panels: PANELBY comes first (only STYLEATTRS and axis tables
    // may stand before it).
    if (position == 0 && !flags.panelby_seen && action != StatementAction::style_attrs &&
        action != StatementAction::axis_table) {
      host::message<msg::matrix::panelby_first>();
      return run.stop();
    }
  }

  VU_TRY(axis_tables(run));
  // An order that no plot confirmed for its axis is dropped before the later steps can use it.
  if (!flags.category_confirmed) {
    graph.category_order = 0;
    graph.ordered_axis = kCategoryAxisNone;
  }
  // Otherwise flags of the last statement would still stand for the writers that follow.
  graph.stmt_flags.fill(0);
  // Without PANELBY there is no layout to put the plots in.
  if (!flags.panelby_seen) {
    host::message<msg::matrix::panelby_first>();
    return run.stop();
  }
  if (reg_on_log_axis(run)) {
    host::message<msg::matrix::reg_on_log_axis>();
    return run.stop();
  }
  if (!flags.plot_written) {
    if (flags.ellipse_seen)
      host::message<msg::matrix::ellipse_alone>();
    else if (flags.ellipseparm_seen)
      host::message<msg::matrix::ellipse_parm_alone>();
    else
      host::message<msg::matrix::no_plot_statement>();
    return run.stop();
  }
  VU_TRY(run.check(matrix_write_automatic_legends(run)));
  VU_TRY(run.check(integer_check(run)));
  // The look-up waits until here so that a BAND may come before the plot it names.
  if (flags.band_model_name != nullptr) {
    bool present = false;
    VU_TRY(run.check(graph.legend_names.contains(host::Value::atom(flags.band_model_name), present)));
    if (!present) {
      host::message<msg::matrix::band_model_not_found>();
      return run.stop();
    }
  }
  return host::Status();
}
