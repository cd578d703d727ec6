// The axis options of a BY run whose axes share their ranges across BY groups, written once
// after the data scan: an axis with a statement goes through the axis options writer with
// its MIN and MAX filled from the range found across all BY groups; an axis without one gets
// the built-in list of the range mode.
#include <array>
#include <string>
#include <string_view>

#include "chart/chart_run.h"
#include "chart/component_writers.h"
#include "chart/ordered_axis.h"
#include "chart_options.h"
#include "host/object_handles.h"
#include "template/components/uniform_axes.h"
#include "template/plot/statement_access.h"
#include "template/template_status.h"

namespace {

namespace opt = chart_options;

// One axis, in the order the writer takes them.
struct UniformAxisRow {
  // Holds the linear opening, the discrete opening, and the lower and upper view limits. The last
  // text also closes both parentheses that an opening leaves open.
  UniformAxisTexts texts;
  std::string_view split;  // the primary plot's axis split for long labels
  // Member pointers let one loop serve all four axes: the row says which fields of the extents and
  // the graph state belong to it.
  double AxisExtents::*low;
  double AxisExtents::*high;
  uint32_t GraphState::*primary_axis;  // the primary plot's axis of this side
  uint32_t primary_value;              // PrimaryAxis: this axis or its secondary
  host::MemoryStream GraphState::*saved;
  bool x_side;
};

// The order x, y, x2, y2 is a contract with the caller, because axis_statements is read with the
// same index: entry 2 must be the X2 statement. The x and y rows share their view limit markers,
// and so do x2 and y2, with a 2 in the name.
constexpr std::array<UniformAxisRow, 4> kAxes{{
    {{" xaxisopts=( type=linear linearopts=(",
      " xaxisopts=( type=discrete discreteopts=(tickvaluefitpolicy=SplitRotate", " viewmin=__VIEWMIN__",
      " viewmax=__VIEWMAX__))"},
     " xaxisopts=(labelFitPolicy=Split)",
     &AxisExtents::x_min,
     &AxisExtents::x_max,
     &GraphState::primary_x_axis,
     kPrimaryFirst,
     &GraphState::axis_opts_x,
     true},
    {{" yaxisopts=( type=linear linearopts=(", " yaxisopts=( type=discrete discreteopts=(",
      " viewmin=__VIEWMIN__", " viewmax=__VIEWMAX__))"},
     " yaxisopts=(labelFitPolicy=Split)",
     &AxisExtents::y_min,
     &AxisExtents::y_max,
     &GraphState::primary_y_axis,
     kPrimaryFirst,
     &GraphState::axis_opts_y,
     false},
    {{" x2axisopts=( type=linear linearopts=(",
      " x2axisopts=( type=discrete discreteopts=(tickvaluefitpolicy=SplitRotate", " viewmin=__VIEWMIN2__",
      " viewmax=__VIEWMAX2__))"},
     " x2axisopts=(labelFitPolicy=Split)",
     &AxisExtents::x2_min,
     &AxisExtents::x2_max,
     &GraphState::primary_x_axis,
     kPrimarySecond,
     &GraphState::axis_opts_x2,
     true},
    {{" y2axisopts=( type=linear linearopts=(", " y2axisopts=( type=discrete discreteopts=(",
      " viewmin=__VIEWMIN2__", " viewmax=__VIEWMAX2__))"},
     " y2axisopts=(labelFitPolicy=Split)",
     &AxisExtents::y2_min,
     &AxisExtents::y2_max,
     &GraphState::primary_y_axis,
     kPrimarySecond,
     &GraphState::axis_opts_y2,
     false},
}};

// An option the user did not give takes the shared range; the statement keeps it.
void fill_absent_number(StatementNode& statement, int option, double value) {
  OptionSlot* slot = tpl::option_slot(&statement, option);
  // Anything but an absent slot is left alone, so a value from the user survives.
  if (slot == nullptr || slot->kind != SlotAbsent) return;
  // Once filled, the slot no longer counts as absent, so a second pass over the same statement
  // would keep the first range.
  slot->kind = SlotNumber;
  slot_set_number(*slot, value);
}

host::Status write_uniform_axes(GraphState& state, const AxisExtents& extents,
                                StatementNode* const axis_statements[4], host::Stream& axis_section,
                                int32_t range_mode, bool integer_ticks, bool reverse_all, bool no_label_fit) {
  // The internal order is written once, ahead of all the axes, and only if the categories are
  // ordered by a response and the ordered axis has such a text.
  const std::string_view internal_order = ordered_axis_row(state.ordered_axis).internal_order;
  if (orders_by_response(state.category_order) && !internal_order.empty())
    VU_TRY(axis_section.write(internal_order));
  for (size_t i = 0; i < kAxes.size(); ++i) {
    const UniformAxisRow& axis = kAxes[i];
    StatementNode* statement = axis_statements[i];
    // Must come before the flag tests and changes further down, which work on the graph state and
    // not on the statement.
    if (statement != nullptr) copy_statement_flags(state, statement);
    // The split text is for an axis without a statement that the primary plot uses, so of X and X2
    // at most one qualifies, and likewise of Y and Y2.
    if (!no_label_fit && statement == nullptr && state.*axis.primary_axis == axis.primary_value) {
      // The side with the longer labels splits, and a tie goes to y: lengths 20 and 8 split x,
      // while 12 and 12 split y. The strict and non-strict comparisons keep both sides from
      // splitting together.
      const bool split = axis.x_side ? state.longest_x_label > state.longest_y_label
                                     : state.longest_y_label >= state.longest_x_label;
      if (split) VU_TRY(axis_section.write(axis.split));
    }
    const double low = extents.*axis.low;
    const double high = extents.*axis.high;
    if (statement == nullptr) {
      const std::string list =
          tpl_uniform_axis_list(axis.texts, range_mode, axis.x_side, integer_ticks, low, high);
      // The saved stream passed here is the member that saved_axis_text reads when an outside axis
      // table lines up with this axis.
      VU_TRY(tpl_write_kept_axis_text(list, axis_section, state.*axis.saved));
      continue;
    }
    // A low value at or above kLargest is not a usable range, so MIN and MAX stay absent. The two
    // are filled independently: with a range of 3 to 97 and MIN=0 from the user, MIN stays 0 and
    // MAX becomes 97.
    if (low < AxisExtents::kLargest) {
      fill_absent_number(*statement, opt::axis::slot::min, low);
      fill_absent_number(*statement, opt::axis::slot::max, high);
    }
    if (range_mode == uniform_range::dot && !axis.x_side) state.set_flag(opt::axis::flag::grid);
    // Dot and horizontal category modes turn the y axes around; reverse_all turns all four, and
    // the two reasons do not cancel each other.
    const bool invert = reverse_all || (!axis.x_side && (range_mode == uniform_range::dot ||
                                                         range_mode == uniform_range::horizontal_category));
    // Read before the toggle so the flag can be put back. Inverting flips the user's choice
    // instead of forcing it: an axis already marked REVERSE is written unreversed.
    const bool reversed = state.flag(opt::axis::flag::reverse);
    if (invert) state.set_flag(opt::axis::flag::reverse, !reversed);
    // The same argument that suppresses the split texts above also marks the state for the axis
    // options writer, so it must be set before that call.
    if (no_label_fit) state.set_flag(opt::mark::outside_table);
    const host::Status written = chart_write_axis_options(*statement, state, axis_section, range_mode);
    // Restored before the status is tested, so the flag is put back even when the writer fails.
    if (invert) state.set_flag(opt::axis::flag::reverse, reversed);
    // Only a host failure ends the loop; with any other status the remaining axes are still
    // written and the function returns a default status.
    if (written.host_failure()) return written;
  }
  return {};
}

}  // namespace

// Turns the integer switches into booleans, with any nonzero value meaning true. The axis
// statements may be changed by the call, since absent MIN and MAX slots are filled in place; a
// null entry stands for an axis without a statement.
host::Status chart_write_uniform_axis_options(GraphState& state, AxisExtents& extents,
                                              StatementNode* const axis_statements[4],
                                              host::Stream& axis_section, int32_t range_mode,
                                              int32_t integer_ticks, int32_t reverse_all,
                                              int32_t no_label_fit) {
  const host::Status written = write_uniform_axes(state, extents, axis_statements, axis_section, range_mode,
                                                  integer_ticks != 0, reverse_all != 0, no_label_fit != 0);
  return written;
}
