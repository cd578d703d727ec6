// VUMATRIX statements parsed with the VUMATRIX grammar, written by the plot writer over a
// run record made by the test, and compiled by the host's template compiler.
#include <cstring>

#include "compiler/template_compiler.h"
#include "fixture.h"
#include "matrix/plot_writer.h"

namespace vutest {
namespace {

using EndToEndTest = MatrixPlotWriterTest;

TEST_F(EndToEndTest, ScatterAndHistogramBecomeCompilableStatements) {
  struct Case {
    const char* statement;  // VUMATRIX source
    const char* written;
  };
  const Case cases[] = {
      {"scatter x=Sales y=Cost", "ScatterPlot X=Sales Y=Cost / NAME=\"SCATTER\";"},
      {"scatter x=Day y=Cost / name='Costs by day'", "ScatterPlot X=Day Y=Cost / NAME=\"Costs by day\";"},
      {"histogram Sales", "ReferenceLine y=0 / lineattrs=GraphAxisLines;Histogram Sales /;"},
  };
  std::string program;
  for (const Case& c : cases) program += std::string(c.statement) + ";";
  ParsedStatements parsed;
  const StatementNode* node = parsed.parse(program);
  ASSERT_NE(node, nullptr);

  std::string all;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    ASSERT_NE(node, nullptr);
    std::memcpy(state_.stmt_flags.data(), node->flags.bytes, state_.stmt_flags.size());
    std::string text;
    TemplateOut out(text);
    ASSERT_EQ(matrix_write_plot_statement(*node, state_, out, 0), 0);
    EXPECT_EQ(text, c.written);
    const emu::CompileResult compiled = emu::compile(wrap_in_template(text));
    EXPECT_TRUE(compiled.ok()) << text << ": "
                               << (compiled.error ? compiled.error->message() : std::string());
    all += text;
    node = node->next;
  }
  EXPECT_EQ(node, nullptr);
  EXPECT_TRUE(emu::compile(wrap_in_template(all)).ok());
  EXPECT_EQ(state_.axis_kind_x, 24u);  // Day's date format
  EXPECT_EQ(entries(state_.registered_vars), (std::vector<int32_t>{kSales, kCost, kDay}));
}

}  // namespace
}  // namespace vutest
