/*
 * Runs the plot writer, or a few of its option groups, over a statement and collects the text. The
 * statement's flags go into the run record first, because the groups read them there; a context
 * then ties statement, record and output together. For source text, a parser supplies the nodes,
 * and a small template shell makes the written text compilable.
 */
#include "tests/matrix/plot_writer/fixture.h"

#include "matrix/plot_kinds.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix/plot_writer.h"
#include "matrix_grammar.h"
#include "matrix_options.h"
#include "template/plot/plot_frame.h"
#include "tests/support/parser_input.h"

namespace vutest {

int32_t MatrixPlotWriterTest::write_statement(const TestStatement& statement, bool primary) {
  copy_flags(statement);
  TemplateOut out(text_);
  return matrix_write_plot_statement(statement.node(), state_, out, primary).code();
}

// Stops at the first failing group; text written before it stays in the output.
host::Status MatrixGroups::operator()(MatrixPlotContext& context) const {
  for (MatrixPlotGroup group : groups_) VU_TRY(group(context));
  return host::Status();
}

int32_t MatrixPlotWriterTest::run_group(const TestStatement& statement, const MatrixGroups& group) {
  return run_group(statement, group, [](MatrixPlotContext&) {});
}

void MatrixPlotWriterTest::start_afresh() {
  EXPECT_TRUE(graph_state_release(state_).ok());
  state_.input_data = input_;
  state_.style_index = 1;
  host_.messages().clear();
}

int32_t MatrixPlotWriterTest::slot_count() { return matrix_options::plot::slot_count; }

void MatrixPlotWriterTest::set_kind(MatrixPlotContext& context) {
  // A keyword without a row leaves the context as it was built.
  if (const PlotKindRow* row = matrix_plot_kind(context.keyword)) tpl_apply_plot_kind(context, *row);
}

host::Status roles_then(MatrixPlotContext& context, std::initializer_list<MatrixPlotGroup> groups) {
  VU_TRY(write_plot_roles(context));
  context.out.text(" /");
  for (MatrixPlotGroup group : groups) VU_TRY(group(context));
  return host::Status();
}

ParsedStatements::ParsedStatements()
    : parser_(*vu_grammar_descriptor_matrix(), vu_grammar_sizes_matrix(), host_) {
  add_writer_input(host_);
}

const StatementNode* ParsedStatements::parse(std::string_view statements) {
  const std::string program = "proc vumatrix data=input;" + std::string(statements) + "run;";
  if (!parser_.parse(program, control_) || control_.procedure_statement == nullptr) return nullptr;
  // Skips the PROC node, so callers start at the first plot statement.
  return control_.procedure_statement->next;
}

std::string wrap_in_template(std::string_view plot_text) {
  // The dynamics are declared because written bin options refer to them.
  return "define statgraph vumatrix;dynamic _nbins_ _binstart_ _binwidth_ _xbinsize_ _ybinsize_;begingraph;"
         "layout overlay;" +
         std::string(plot_text) + "endlayout;endgraph;end;";
}

}  // namespace vutest
