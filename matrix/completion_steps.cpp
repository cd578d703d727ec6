// The completion steps after the data step's scan: titles and footnotes, the axis tables of
// summarized charts, attribute maps, annotation and the percent settings.
#include "matrix/completion_steps.h"

#include "matrix/components/component_writers.h"
#include "matrix/matrix_tables.h"
#include "template/completion_steps.h"
#include "template/plot/statement_access.h"

namespace {

// The tables of summarized charts, whose values are summary columns. A table whose role
// fails is left out whole, and the run ends.
host::Status deferred_axis_tables(MatrixRun& run) {
  if (!run.flags.axis_tables_deferred) return host::Status();
  for (StatementNode* statement = run.procedure->next; statement != nullptr; statement = statement->next) {
    if (!tpl::keyword_is(statement, "COLAXISTABLE") && !tpl::keyword_is(statement, "ROWAXISTABLE")) continue;
    run.load_writer_flags(statement);
    if (const host::Status written = matrix_write_axis_tables(
            *statement, run.graph, run.section(MatrixSection::plot), 1, run.flags.horizontal ? 1 : 0);
        written.failed())
      return run.check(written);
  }
  return host::Status();
}

}  // namespace

host::Status matrix_completion_steps(MatrixRun& run) {
  const CompletionTable& table = matrix_completion_table();
  VU_TRY(run.check(run_write_titles_and_footnotes(
      run, run.section(MatrixSection::title), run.section(MatrixSection::footnote), run.by_run(), table)));
  VU_TRY(deferred_axis_tables(run));
  VU_TRY(run.check(run_write_maps_and_annotation(run, run.section(MatrixSection::attribute_map),
                                                 run.section(MatrixSection::annotation), table)));
  run_set_percent_settings(run, table);
  return host::Status();
}
