// The four axes of a chart, in one numbering for all the driver does with them: the axis
// statements it keeps, the built-in axis texts, and the axis whose categories are ordered
// (GraphState::ordered_axis, where 0 stands for none).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

enum ChartAxis : uint32_t { kAxisNone = 0, kAxisX = 1, kAxisY = 2, kAxisX2 = 3, kAxisY2 = 4 };

// The four axes in the order the driver keeps and writes them.
inline constexpr std::array<ChartAxis, 4> kChartAxes{kAxisX, kAxisY, kAxisX2, kAxisY2};

// The place of an axis in kChartAxes and in what is kept in its order.
constexpr size_t axis_index(ChartAxis axis) { return static_cast<size_t>(axis) - 1; }
