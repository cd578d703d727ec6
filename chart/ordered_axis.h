// The axis whose categories a summarized or box chart orders by a response statistic
// (GraphState::ordered_axis), and what the template and the messages say of each.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "chart/chart_axis.h"

struct OrderedAxisRow {
  std::string_view name;            // the axis statement, as messages name it
  std::string_view internal_order;  // keeps the categories in the order the summary wrote them
  bool vertical;                    // Y or Y2: the category axis of a horizontal chart
};

inline constexpr std::array<OrderedAxisRow, 5> kOrderedAxes{{
    {"", "", false},
    {"X", " xaxisopts=(discreteOpts=(sortOrder=_InternalData))", false},
    {"Y", " yaxisopts=(discreteOpts=(sortOrder=_InternalData))", true},
    {"X2", " x2axisopts=(discreteOpts=(sortOrder=_InternalData))", false},
    {"Y2", " y2axisopts=(discreteOpts=(sortOrder=_InternalData))", true},
}};

// The row of an ordered axis; the empty row for none or a number out of range.
constexpr const OrderedAxisRow& ordered_axis_row(uint32_t axis) {
  return kOrderedAxes[axis < kOrderedAxes.size() ? axis : kAxisNone];
}

// The ordered axis of a plot statement: the category axis of its chart (Y when horizontal),
// the second one when the statement puts its plot there.
constexpr ChartAxis ordered_axis_of(bool horizontal, bool second) {
  if (horizontal) return second ? kAxisY2 : kAxisY;
  return second ? kAxisX2 : kAxisX;
}

// Whether `axis` is an ordered axis on the category side of a chart.
constexpr bool is_category_side(uint32_t axis, bool horizontal) {
  return axis != kAxisNone && axis < kOrderedAxes.size() && kOrderedAxes[axis].vertical == horizontal;
}
