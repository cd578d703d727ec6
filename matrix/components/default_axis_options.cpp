// The option list of a panel axis that has no axis statement: the two secondary axes always,
// the row or the column axis when the step has no ROWAXIS or COLAXIS. Fixed text chosen by
// whether the axis is discrete, has grid lines or runs reversed, the category order, and the
// dynamics that give a continuous axis its view range at render time.
#include <algorithm>
#include <array>
#include <string_view>

#include "host/object_handles.h"
#include "matrix/components/component_writers.h"
#include "matrix_options.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;

// One axis: its list's opening, the view range of a continuous axis, and the axis kind
// that makes its list discrete.
struct DefaultAxisRow {
  MatrixAxis axis;
  std::string_view header;
  std::string_view view_range;
  uint32_t GraphState::*discrete_kind;  // null: the caller's kind code decides alone
  bool row;
};

constexpr std::array<DefaultAxisRow, 4> kAxes{{
    {kMatrixAxisRow, " rowAxisOpts=(", " viewmin=_yviewmin_ viewmax=_yviewmax_", nullptr, true},
    {kMatrixAxisColumn, " columnAxisOpts=(", " viewmin=_xviewmin_ viewmax=_xviewmax_",
     &GraphState::axis_kind_x, false},
    {kMatrixAxisRow2, " row2AxisOpts=(", " viewmin=_y2viewmin_ viewmax=_y2viewmax_", nullptr, true},
    {kMatrixAxisColumn2, " column2AxisOpts=(", " viewmin=_x2viewmin_ viewmax=_x2viewmax_",
     &GraphState::axis_kind_x2, false},
}};

}  // namespace

host::Status matrix_write_default_axis_options(MatrixAxis axis, GraphState& state, host::Stream& main_section,
                                               MatrixDefaultAxisKind kind) {
  const auto found = std::ranges::find(kAxes, axis, &DefaultAxisRow::axis);
  if (found == kAxes.end()) return {};
  const DefaultAxisRow& row = *found;
  // A column axis whose roles made it discrete fits its tick values by splitting them.
  if (row.discrete_kind != nullptr && state.*row.discrete_kind == kAxisDiscrete)
    kind = kDefaultAxisDiscreteSplit;
  const bool ordered_by_response = orders_by_response(state.category_order);

  TemplateOut out(main_section);
  out.text(row.header);
  if (kind != kDefaultAxisContinuous) {
    out.text("type=Discrete");
    if (axis == kMatrixAxisRow && kind == kDefaultAxisDiscreteGrid) out.text(" griddisplay=on");
    // Categories on a row axis run from the top.
    if (row.row) out.text(" reverse=true");
    if (ordered_by_response) out.text(" discreteOpts=(sortOrder=_InternalData)");
    if (kind == kDefaultAxisDiscreteSplit) out.text(" discreteopts=(tickvaluefitpolicy=SplitRotate)");
  }
  if (state.flag(opt::mark::offset)) out.text(" offsetmin=_offsetmin_ offsetmax=_offsetmax_");
  out.text(" display=all altdisplay=all");
  if (kind == kDefaultAxisContinuous) {
    out.text(" linearOpts=(").text(row.view_range);
    if (state.flag(opt::axis::flag::integer)) out.text(" Integer=true");
    out.text(")");
  }
  if (state.category_var != 0 || state.category_var2 != 0) {
    out.text(" discreteOpts=(tickValueList=_ticklist_ tickValueListPolicy=Union");
    if (state.category_var_type == static_cast<uint32_t>(kVarCharacter) && !ordered_by_response)
      out.text(" sortOrder=AscendingFormatted");
    out.text(")");
  }
  out.text(")");
  return out.status();
}
