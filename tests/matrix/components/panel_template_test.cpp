// The texts of the axis, legend and inset writers in the places the panel template gives
// them, compiled by the host's template compiler.
#include <string>

#include "compiler/template_compiler.h"
#include "matrix_options.h"
#include "tests/matrix/components/component_fixture.h"

namespace vutest {
namespace {

namespace opt = matrix_options;

using PanelTemplateTest = MatrixComponentTest;

// Joins the output of the axis, legend and inset writers into one panel template and has the
// host's compiler judge it. The statements are parsed together, written one by one against the
// same state_, and placed where the template expects them. Exact texts are not compared here; what
// counts is that quotes, percent signs and option groups from the different writers form a valid
// whole.
TEST_F(PanelTemplateTest, WrittenOptionsAndLegendsCompile) {
  // The kinds and the category variable are set before any writer runs, since the writers receive
  // them through state_.
  state_.axis_kind_x = kAxisUnknown;
  state_.axis_kind_y = kAxisLinear;
  state_.category_var = kRegion;
  state_.category_var_type = 2;
  add_legend_name("SCATTER", "<Empty>");
  // The title contains quotes, so the automatic title of the continuous legend has to be escaped
  // for the template to compile.
  add_color_plot("SCATTER", "Sales \"k$\"");
  const StatementNode* first = parse(
      "colaxis label='Cost \"net\"' values=(1 to 3) valuesdisplay=('a' 'b' 'c') grid alternate minorgrid"
      " colorbandsattrs=(color=red) valuesrotate=vertical fitpolicy=thin offsetmin=0;"
      "rowaxis type=log logbase=2 logvtype=exponent display=(noticks novalues nolabel) refticks"
      " labelattrs=(color=blue size=9pt) valuesformat=BEST6.;"
      "keylegend 'SCATTER' / title='Legend %' across=1 outerpad=(top=2px);"
      "gradlegend / position=top extractscale;"
      "inset Region Sales / position=ne backcolor=white title='In \"set\"' border;");
  ASSERT_NE(first, nullptr);
  // The five statements form a chain in the order they were written, so these pointers must be
  // kept in step with the text above.
  const StatementNode* row = first->next;
  const StatementNode* legend = row->next;
  const StatementNode* gradient = legend->next;
  const StatementNode* inset = gradient->next;

  const std::string columns = write(*first, [](const StatementNode& s, GraphState& g, host::Stream& out) {
    return matrix_write_axis_options(s, g, out, 0);
  });
  const std::string rows = write(*row, [](const StatementNode& s, GraphState& g, host::Stream& out) {
    return matrix_write_axis_options(s, g, out, 0);
  });
  // Both secondary axes go into one stream. The second is written only if the first succeeded, so
  // the status returned is that of the first failure.
  const std::string secondary = write_stream([&](host::Stream& out) {
    host::Status status =
        matrix_write_default_axis_options(kMatrixAxisRow2, state_, out, kDefaultAxisDiscreteGrid);
    if (status.ok())
      status = matrix_write_default_axis_options(kMatrixAxisColumn2, state_, out, kDefaultAxisContinuous);
    return status;
  });
  const std::string discrete = write(*legend, [](const StatementNode& s, GraphState& g, host::Stream& out) {
    return matrix_write_discrete_legend(s, g, out);
  });
  const std::string continuous =
      write(*gradient, [](const StatementNode& s, GraphState& g, host::Stream& out) {
        return matrix_write_continuous_legends(s, g, out);
      });
  const std::string insets = write(*inset, [](const StatementNode& s, GraphState& g, host::Stream& out) {
    return matrix_write_inset(s, g, out);
  });
  EXPECT_TRUE(message_ids().empty());
  // The base comes from logbase=2 of the row axis statement, which is written with the y axis.
  EXPECT_EQ(state_.log_base_y, 2u);

  // The inset, axis and secondary texts are options of the datapanel layout and must come before
  // the semicolon that ends its statement. The continuous legends stand inside that layout, after
  // the prototype; the discrete legend follows its endlayout, still within the gridded layout.
  const std::string text =
      "define statgraph vumatrix;"
      "dynamic _xviewmin_ _xviewmax_ _yviewmin_ _yviewmax_;"
      "dynamic _x2viewmin_ _x2viewmax_ _y2viewmin_ _y2viewmax_;"
      "dynamic _panelnumber_ __byline__;"
      "dynamic _offsetmin_ _offsetmax_;"
      "dynamic _ticklist_;"
      "begingraph / collation=binary;"
      "layout gridded / rowgutter=5;"
      "layout datapanel classvars=(Shop) / panelnumber=_panelnumber_" +
      insets + " columns=2" + rows + columns + secondary +
      ";layout prototype / __VUPROC;ScatterPlot X=Sales Y=Cost;endlayout;" + continuous + "endlayout;" +
      discrete + "endlayout;endgraph;end;";
  const emu::CompileResult compiled = emu::compile(text);
  // On failure the whole template is printed with the compiler's message. The error is tested
  // first because it may be absent.
  EXPECT_TRUE(compiled.ok()) << text << "\n" << (compiled.error ? compiled.error->message() : std::string());
}

}  // namespace
}  // namespace vutest
