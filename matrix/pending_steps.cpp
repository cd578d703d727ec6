// The steps of the VUMATRIX run that are not built yet: each writes nothing and reports
// success. Each comment says what the step will do.
#include "matrix/pending_steps.h"

#include "host/dataset.h"
#include "matrix/matrix_run.h"
#include "template/plot/statement_access.h"
#include "template/text/template_out.h"

namespace {
// The PANELBY variables are its positional list.
constexpr int kPanelVariables = 2;
}  // namespace

// The "layout datapanel" or "layout datalattice" head of PANELBY with its class variables,
// headers and sort codes, left open for the inset and the driver's grid size. For now only
// the head that the template needs to compile: the data panel of the class variables.
int32_t matrix_write_panel_layout(const StatementNode& panelby, GraphState& state, host::Stream& section) {
  TemplateOut out(section);
  out.text("layout datapanel").text(" classvars=(");
  const int32_t count = tpl::option_variable_count(&panelby, kPanelVariables);
  for (int32_t i = 0; i < count; ++i) {
    const VarInfo* info = nullptr;
    VU_TRY_RESULT(
        host::get_variable(state.input_data, tpl::option_variable(&panelby, kPanelVariables, i), &info));
    out.text(" ").text(host::variable_name(*info));
  }
  out.text(")").text(" /");
  return out.status().ok() ? 0 : host::failure_result(out.status());
}

// One ReferenceLine statement per value or value variable of REFLINE.
int32_t matrix_write_reference_lines(const StatementNode&, GraphState&, host::Stream&) { return 0; }

// The DropLine statement of DROPLINE.
int32_t matrix_write_drop_line(const StatementNode&, GraphState&, host::Stream&) { return 0; }

// The LOESS, REG or PBSPLINE fit with its scatter of observations and confidence bands.
int32_t matrix_write_fit_plot(const StatementNode&, GraphState&, host::Stream&, int32_t) { return 0; }

// The AxisTable statements of COLAXISTABLE and ROWAXISTABLE.
int32_t matrix_write_axis_tables(const StatementNode&, GraphState&, host::Stream&, int32_t, int32_t,
                                 int32_t) {
  return 0;
}

// Sorting, class-level index data, panel cell counts and the grid of columns and rows.
RunStep matrix_prepare_panel_data(MatrixRun&) { return RunStep::go_on(); }

// The renderer data object's columns bound to the input rows, and the data scan.
RunStep matrix_bind_and_scan_data(MatrixRun&) { return RunStep::go_on(); }

// The read-back or summary data step, the dynamic values and a render per BY group and page.
RunStep matrix_render_groups(MatrixRun&) { return RunStep::go_on(); }
