// Axis ranges shared across BY groups: the option lists of axes that have no axis
// statement. Which list an axis gets depends on the range mode that the driver chose and
// on the axis's side: nothing, a linear axis whose view range is fixed from the data
// found across all BY groups, a linear axis whose view range the renderer takes from the
// dynamic view-range variables, or a discrete category axis with the run's category tick
// list. Each procedure gives its axis texts in a UniformAxisTexts row per axis.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/object_handles.h"
#include "host/status.h"

// The texts of one axis.
struct UniformAxisTexts {
  std::string_view linear_header;    // " xaxisopts=( type=linear linearopts=("
  std::string_view discrete_header;  // " xaxisopts=( type=discrete discreteopts=(..."
  std::string_view view_min;         // " viewmin=__VIEWMIN__"
  std::string_view view_max;         // " viewmax=__VIEWMAX__))": closes both lists
};

enum class UniformAxisList : uint8_t { none, fixed_linear, dynamic_linear, category };

// The range modes a driver chooses from the plots of a BY run with shared axis ranges.
namespace uniform_range {
inline constexpr int32_t fixed = 0;                // every axis fixed from the data of all BY groups
inline constexpr int32_t binned = 1;               // histograms and fits: bins and ranges per BY group
inline constexpr int32_t dot = 2;                  // dot charts
inline constexpr int32_t horizontal_category = 3;  // horizontal category charts
inline constexpr int32_t vertical_category = 4;    // vertical category charts
}  // namespace uniform_range

// What one range mode gives the axes of each side that have no statement.
struct UniformRangeModeRow {
  UniformAxisList x_side;
  UniformAxisList y_side;
  bool category_reversed;  // the category axis runs top down
  bool category_grid;      // with grid lines
};

// The row of a range mode; any other number reads as uniform_range::fixed.
const UniformRangeModeRow& tpl_uniform_range_mode(int32_t range_mode);

// The list of an axis without statement; empty when the mode gives the axis none, or when a
// fixed range has no data (`low` still the largest finite double). Fixed ranges are written
// in the exact number form, so that the shared range is the one every BY group is drawn with.
std::string tpl_uniform_axis_list(const UniformAxisTexts& texts, int32_t range_mode, bool x_side,
                                  bool integer_ticks, double low, double high);

// A built-in axis text goes to `section` and becomes the axis's saved text (what the outside
// axis tables repeat). An empty text writes nothing and leaves `saved` as it was.
host::Status tpl_write_kept_axis_text(std::string_view text, host::Stream& section,
                                      host::MemoryStream& saved);
