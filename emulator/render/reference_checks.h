// The renderer's checks of what a template's statements refer to, made before it draws a
// table: every column a plot, layout or attribute variable names is in the table or is a
// declared dynamic or a defined attribute variable, a legend names plots that exist, a fit
// is drawn from numbers, a time axis not from texts and a log axis from positive values.
// Each finding is a message naming the statement, the BY group and the panel cell.
#pragma once

#include <set>

#include <string>

#include "render/produced_table.h"

namespace emu {
struct Statement;
struct Template;
}  // namespace emu

namespace emu::render {

struct DrawPlan {
  // Statements left out of the drawing (and everything inside them).
  std::set<const Statement*> undrawn;
  bool drawn(const Statement& statement) const { return undrawn.count(&statement) == 0; }
};

// Checks the template against the table it is about to draw and says what is not drawn.
DrawPlan check_references(const Template& tmpl, const Table& table);

// How messages name where the host was reading: " (BY group ...; panel cell ...)" or "".
std::string reading_place_suffix();

}  // namespace emu::render
