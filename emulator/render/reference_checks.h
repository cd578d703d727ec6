// The renderer's checks of what a template's statements refer to, made before it draws a
// table: every column a plot, layout or attribute variable names is in the table or is a
// declared dynamic or a defined attribute variable, a legend names plots that exist, a fit
// is drawn from numbers, a time axis not from texts, a log axis from positive values, a view
// range from its minimum up to its maximum, and tick values of the kind the axis shows (the
// axes' checks are in axis_checks.h). Each finding is a message naming the statement, the BY group and the
// panel cell.
#pragma once

#include <set>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "render/produced_table.h"

namespace emu {
struct Statement;
struct Template;
struct Value;
}  // namespace emu

namespace emu::render {

struct DrawPlan {
  // Statements left out of the drawing (and everything inside them).
  std::set<const Statement*> undrawn;
  bool drawn(const Statement& statement) const { return undrawn.count(&statement) == 0; }
};

// The dynamic values given to a publication or a render, by name.
using DynamicValues = std::vector<std::pair<std::string, Cell>>;

// Checks the template against the table it is about to draw, with the dynamic values it is
// given, and says what is not drawn.
DrawPlan check_references(const Template& tmpl, const Table& table, const DynamicValues& dynamics = {});

// A class variable a layout names, with the option naming it: a data panel's classvars=, a
// lattice's rowvar= and columnvar= (none for any other statement).
struct ClassVariable {
  std::string_view option;  // "classvars", "rowvar", "columnvar"
  const Value* name;
};
std::vector<ClassVariable> layout_class_variables(const Statement& statement);

// The variables a template draws its panel cells by: a data panel's class variables, a
// lattice's row and column variables, in order, each once; and each variable a layout names
// more than once (classvars=(g g), or rowvar= and columnvar= naming one variable), which
// forms its cells once.
struct PanelCellVariables {
  struct Repeat {
    std::string layout;   // "layout datapanel"
    std::string options;  // "classvars=", "rowvar= and columnvar="
    std::string name;
  };
  std::vector<std::string> names;
  std::vector<Repeat> repeated;
};
PanelCellVariables panel_cell_variables(const Template& tmpl);

// How messages name where the host was reading: " (BY group ...; panel cell ...)" or "".
std::string reading_place_suffix();

}  // namespace emu::render
