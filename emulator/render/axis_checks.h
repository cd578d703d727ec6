// The renderer's checks of the axes of a layout before it draws a table: a time axis is not
// drawn from texts, a log axis only from positive values, tick values are of the kind the
// axis shows and a view range runs from its minimum up to its maximum. Each finding is a
// message naming the axis, the BY group and the panel cell; the axis keeps what it can draw.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "render/produced_table.h"
#include "render/reference_checks.h"

namespace emu {
struct Entry;
struct Statement;
}  // namespace emu

namespace emu::render {

class TemplateNames;

// Layouts that own axes, with the options of their X, Y, X2 and Y2 axes.
struct AxisOwner {
  std::string_view kind;
  std::array<std::string_view, 4> options;
};
// The axes' options of a layout that owns axes; null for any other statement.
const AxisOwner* axis_owner(const Statement& statement);

// A plot's column on an axis, for the time, log and tick value checks.
struct AxisColumn {
  size_t column;
  const Statement* plot;
};
// The plots' columns on the X, Y, X2 and Y2 axes of one layout.
using AxisColumns = std::array<std::vector<AxisColumn>, 4>;

// What the axis checks read: the table about to be drawn, the template's names, the dynamic
// values given, and the place that messages name.
struct AxisCheckContext {
  uint64_t template_serial;  // messages are told once per template and place
  const Table& table;
  const TemplateNames& names;
  const DynamicValues& dynamics;
  const std::string& place;
  bool one_panel_cell;  // the table holds the rows of one panel cell
};

// The values of a list, texts in double quotes as the data hold them (their escapes turned
// back into their characters) and numbers as they stand, the first ten of a longer list
// followed by " ...".
std::string shown_list_values(const std::vector<const Entry*>& entries);

// The checks of the owner's axes by the columns its plots draw on them: time and log axes,
// and tick values.
void check_axis_columns(const AxisCheckContext& context, const Statement& owner, const AxisColumns& axes);
// A view range that ends before it starts shows nothing: the axis keeps the range of its data.
void check_view_ranges(const AxisCheckContext& context, const Statement& owner);

}  // namespace emu::render
