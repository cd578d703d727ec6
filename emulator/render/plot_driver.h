// The values the renderer computes for the plots of a template (histograms, densities,
// fits, boxes, ellipses and heat maps) from a publication's rows, added to its produced
// table as columns <prefix><plot name><suffix>. Each plot has its file (computed_plot.h).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "render/produced_table.h"
#include "render/reference_checks.h"

namespace emu {
struct Template;
}

namespace emu::render {

// Adds the computed columns of every computing plot of `tmpl` that `plan` draws to `table`;
// each new column's value count is the number of values computed. Returns the names added.
std::vector<std::string> add_computed_columns(const Template& tmpl, const DynamicValues& dynamics,
                                              Table& table, const DrawPlan& plan = {});

}  // namespace emu::render
