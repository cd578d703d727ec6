#include "fixture.h"

#include "matrix/plot_kinds.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix/plot_writer.h"
#include "matrix_grammar.h"
#include "tests/support/parser_input.h"

namespace vutest {

int32_t MatrixPlotWriterTest::write_statement(const TestStatement& statement, bool primary) {
  copy_flags(statement);
  TemplateOut out(text_);
  return matrix_write_plot_statement(statement.node(), state_, out, primary ? 1 : 0);
}

int32_t MatrixPlotWriterTest::run_group(const TestStatement& statement, MatrixPlotStep group) {
  return run_group(statement, group, [](MatrixPlotContext&) {});
}

void MatrixPlotWriterTest::start_afresh() {
  EXPECT_TRUE(graph_state_release(state_).ok());
  state_.input_data = input_;
  state_.style_index = 1;
  host_.messages().clear();
}

void MatrixPlotWriterTest::expect_group_written(std::span<const WrittenCase> cases, MatrixPlotStep group) {
  for (const WrittenCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestStatement statement(c.keyword);
    c.fill(statement);
    EXPECT_EQ(run_group(statement, group), 0);
    EXPECT_EQ(take(), c.written);
  }
}

void MatrixPlotWriterTest::set_kind(MatrixPlotContext& context) {
  context.row = matrix_plot_kind(context.keyword);
  if (context.row != nullptr) context.element = context.row->element;
}

int32_t roles_then(MatrixPlotContext& context, std::initializer_list<MatrixPlotStep> groups) {
  if (const int32_t result = write_main_roles(context); result != 0) return result;
  context.out.text(" /");
  for (MatrixPlotStep group : groups)
    if (const int32_t result = group(context); result != 0) return result;
  return 0;
}

ParsedStatements::ParsedStatements()
    : parser_(*vu_grammar_descriptor_matrix(), vu_grammar_sizes_matrix(), host_) {
  add_writer_input(host_);
}

const StatementNode* ParsedStatements::parse(std::string_view statements) {
  const std::string program = "proc vumatrix data=input;" + std::string(statements) + "run;";
  if (!parser_.parse(program, control_) || control_.procedure_statement == nullptr) return nullptr;
  return control_.procedure_statement->next;
}

std::string wrap_in_template(std::string_view plot_text) {
  return "define statgraph vumatrix;dynamic _nbins_ _binstart_ _binwidth_ _xbinsize_ _ybinsize_;begingraph;"
         "layout overlay;" +
         std::string(plot_text) + "endlayout;endgraph;end;";
}

}  // namespace vutest
