/*
 * Runs the plot writer over hand-made statements, either whole through chart_write_plot_statement
 * or as a chosen list of option groups over one context. Both ways first copy the statement's
 * flags into the run record, so that flags of an earlier statement do not carry over. The rest of
 * the record is kept, which lets a test write several statements as one graph.
 */
#include "tests/chart/plot_writer/fixture.h"

#include <cstring>

#include "chart/plot_kinds.h"
#include "chart/plot_writer.h"
#include "chart_options.h"
#include "host/object_handles.h"
#include "template/plot/plot_frame.h"
#include "template/text/template_out.h"

namespace vutest {

void xy_roles(TestStatement& statement) {
  statement.variable(chart_options::plot::slot::x, kSales).variable(chart_options::plot::slot::y, kCost);
}
void category_roles(TestStatement& statement) {
  statement.variable(chart_options::plot::slot::x, kRegion).variable(chart_options::plot::slot::y, kSales);
}

int32_t PlotWriterTest::write_statement(const TestStatement& statement, bool primary) {
  copy_flags(statement);
  TemplateOut out(text_);
  return chart_write_plot_statement(statement.node(), state_, out, primary).code();
}

GroupRun::GroupRun(const TestStatement& statement, GraphState& state)
    : out_(text_), context_(statement.node(), state, out_, false, chart_options::plot::slot_count) {
  std::memcpy(state.stmt_flags.data(), statement.node().flags.bytes, state.stmt_flags.size());
  // A keyword without a row in the kind table leaves the context as it was constructed.
  if (const PlotKindRow* row = chart_plot_kind(context_.keyword)) tpl_apply_plot_kind(context_, *row);
}

int32_t GroupRun::run(const ChartGroups& groups) {
  for (ChartPlotGroup group : groups.groups()) {
    const host::Status status = group(context_);
    if (status.failed()) return status.code();
  }
  return 0;
}

std::string wrap_in_template(std::string_view plot_text) {
  return "define statgraph vuchart;begingraph;layout overlay;" + std::string(plot_text) +
         "endlayout;endgraph;end;";
}

}  // namespace vutest
