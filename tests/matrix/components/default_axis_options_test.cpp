// The fixed option lists of the panel axes that have no axis statement.
#include <string>
#include <vector>

#include "matrix_options.h"
#include "tests/matrix/components/component_fixture.h"

namespace vutest {
namespace {

namespace opt = matrix_options;

// Checks the axis option text written for panel axes that no statement describes, for both row
// axes and both column axes. Each case names an axis, the kind the caller asks for and an optional
// function that changes the run record. The fixture's callable puts the shared record back to a
// bare state, applies that function and returns what matrix_write_default_axis_options put on a
// stream. The two tests hand their tables and that callable to expect_cases, one for linear axes
// and one for discrete ones.
struct DefaultCase {
  const char* what;
  MatrixAxis axis;
  MatrixDefaultAxisKind kind;
  // May be null, which leaves the record bare. As a plain function pointer it takes only lambdas
  // without captures, so a case cannot refer to locals or to the fixture.
  void (*prepare)(GraphState&);
  // The whole text, including the space it starts with.
  std::string written;
};

class DefaultAxisOptionsTest : public MatrixComponentTest {
 protected:
  // The options of the case's axis over a record holding only what the case prepares.
  const std::function<std::string(const DefaultCase&)> default_options = [this](const DefaultCase& c) {
    // The record belongs to the fixture and is shared by all cases of a table, so a field set by
    // one case would leak into the next. A case that prepares a further field needs that field put
    // back here too.
    GraphState& state = state_;
    state.axis_kind_x = state.axis_kind_x2 = kAxisUnknown;
    state.category_order = 0;
    state.category_var = state.category_var2 = 0;
    state.category_var_type = 0;
    state.stmt_flags = {};
    // Has to follow the resets, which would otherwise wipe out what the case sets.
    if (c.prepare != nullptr) c.prepare(state);
    return write_stream([&](host::Stream& stream) {
      return matrix_write_default_axis_options(c.axis, state, stream, c.kind);
    });
  };
};

TEST_F(DefaultAxisOptionsTest, ContinuousAxesTakeTheirViewRange) {
  expect_cases(
      {
          // clang-format off
          {"row2 of a continuous run", kMatrixAxisRow2, kDefaultAxisContinuous, nullptr, " row2AxisOpts=( display=all altdisplay=all linearOpts=( viewmin=_y2viewmin_ viewmax=_y2viewmax_))"},
          {"row with offsets and whole numbers", kMatrixAxisRow, kDefaultAxisContinuous,
           [](GraphState& s) {
             // The two flags act in different places: the offsets come first in the list, before
             // display, while Integer=true goes inside linearOpts after the view range.
             s.set_flag(opt::mark::offset);
             s.set_flag(opt::axis::flag::integer);
           },
           " rowAxisOpts=( offsetmin=_offsetmin_ offsetmax=_offsetmax_ display=all altdisplay=all"
           " linearOpts=( viewmin=_yviewmin_ viewmax=_yviewmax_ Integer=true))"},
          {"column", kMatrixAxisColumn, kDefaultAxisContinuous, nullptr, " columnAxisOpts=( display=all altdisplay=all linearOpts=( viewmin=_xviewmin_ viewmax=_xviewmax_))"},
          {"column2", kMatrixAxisColumn2, kDefaultAxisContinuous, nullptr, " column2AxisOpts=( display=all altdisplay=all linearOpts=( viewmin=_x2viewmin_ viewmax=_x2viewmax_))"},
          // A continuous axis of a run with categories gets the tick list as well.
          {"column of a run with categories", kMatrixAxisColumn, kDefaultAxisContinuous, [](GraphState& s) { s.category_var2 = kRegion; }, " columnAxisOpts=( display=all altdisplay=all linearOpts=( viewmin=_xviewmin_ viewmax=_xviewmax_) discreteOpts=(tickValueList=_ticklist_ tickValueListPolicy=Union))"},
          // clang-format on
      },
      default_options);
}

TEST_F(DefaultAxisOptionsTest, DiscreteAxes) {
  expect_cases(
      {
          // clang-format off
          {"row", kMatrixAxisRow, kDefaultAxisDiscrete, nullptr, " rowAxisOpts=(type=Discrete reverse=true display=all altdisplay=all)"},
          {"row of a dot chart", kMatrixAxisRow, kDefaultAxisDiscreteGrid, nullptr, " rowAxisOpts=(type=Discrete griddisplay=on reverse=true display=all altdisplay=all)"},
          // Grid lines only on the first row axis.
          {"row2 of a dot chart", kMatrixAxisRow2, kDefaultAxisDiscreteGrid, nullptr, " row2AxisOpts=(type=Discrete reverse=true display=all altdisplay=all)"},
          // The integer bit has no effect on a discrete axis; a discrete column kind from the
          // roles has no effect on a row axis.
          {"row of counts", kMatrixAxisRow, kDefaultAxisDiscrete,
           [](GraphState& s) {
             s.set_flag(opt::axis::flag::integer);
             s.axis_kind_x = kAxisDiscrete;
           },
           " rowAxisOpts=(type=Discrete reverse=true display=all altdisplay=all)"},
          {"column from the roles", kMatrixAxisColumn, kDefaultAxisContinuous,
           [](GraphState& s) {
             // The kind found in the roles wins over the continuous kind the case passes: the text
             // gets type=Discrete and has no linearOpts.
             s.axis_kind_x = kAxisDiscrete;
             s.set_flag(opt::mark::offset);
             s.category_var = kRegion;
             // With this type and no category order, the tick list ends in
             // sortOrder=AscendingFormatted.
             s.category_var_type = 2;
           },
           " columnAxisOpts=(type=Discrete discreteopts=(tickvaluefitpolicy=SplitRotate) "
           "offsetmin=_offsetmin_"
           " offsetmax=_offsetmax_ display=all altdisplay=all discreteOpts=(tickValueList=_ticklist_"
           " tickValueListPolicy=Union sortOrder=AscendingFormatted))"},
          {"column ordered by a response", kMatrixAxisColumn, kDefaultAxisDiscrete,
           [](GraphState& s) {
             s.axis_kind_x = kAxisDiscrete;
             // An order by response moves the sort order out of the tick list:
             // sortOrder=_InternalData is written in a discreteOpts of its own right after the
             // type, and AscendingFormatted is gone.
             s.category_order = kOrderResponseAscending;
             s.category_var = kRegion;
             s.category_var_type = 2;
           },
           " columnAxisOpts=(type=Discrete discreteOpts=(sortOrder=_InternalData)"
           " discreteopts=(tickvaluefitpolicy=SplitRotate) display=all altdisplay=all"
           " discreteOpts=(tickValueList=_ticklist_ tickValueListPolicy=Union))"},
          {"column2 from the roles", kMatrixAxisColumn2, kDefaultAxisContinuous, [](GraphState& s) { s.axis_kind_x2 = kAxisDiscrete; }, " column2AxisOpts=(type=Discrete discreteopts=(tickvaluefitpolicy=SplitRotate) display=all altdisplay=all)"},
          // clang-format on
      },
      default_options);
}

}  // namespace
}  // namespace vutest
