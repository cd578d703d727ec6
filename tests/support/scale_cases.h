// Cases that both procedures run as whole steps, for the rules by which the renderer puts a
// density on the scale of its histogram, holds automatic bins to the values' resolution, names
// an Alpha= that gives no confidence level, and bins a discrete heat-map axis on its values.
// Every figure is computed here from the rows by the rule's plain formula: the density from the
// weighted mean and deviation of its own rows, its scale from the histogram's bars (their width)
// and, on a count scale, its own rows' frequencies times weights, the cells from each row's value
// on the axis.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/published_tables.h"

namespace vutest::scales {

// ---- a density on its histogram (the rows of weighted_figures.h; cell "" is all of them) ----

struct DensityCase {
  const char* statements;
  const char* density;                // its computed columns' start, e.g. "NORMLD_DENSITY1"
  const char* histogram;              // those of the histogram it stands on; "" for none
  const char* scale;                  // that histogram's: "count", "percent" or "proportion"
  bool grouped;                       // both per group of g
  bool density_freq, density_weight;  // the density's FREQ=f and WEIGHT=w
  // The bin width its options give; none when the bars drawn are the histogram rule's own.
  std::optional<double> width;
};
const std::vector<DensityCase>& density_cases();
// Checks each curve of the density in the table of panel cell `cell` against the figures.
void check_density(const PublishedTable& table, const DensityCase& c, const std::string& cell);

// ---- automatic bins of large frequencies ----

// 570 rows: 19 ages 0, 5, ..., 90, 15 census years 1850, 1860, ..., 1990 and two sexes, people
// per row in the hundreds of thousands to millions; p is one panel cell.
std::string population_csv();
// Heat-map cells one row each: X and Y midpoints and the colour value.
struct Cell {
  double x, y, value;
};
// The population's cells when each age and year lies at the midpoint that `at_x` and `at_y`
// give it: people summed per cell, by X then Y.
std::vector<Cell> population_cells(const std::function<double(double)>& at_x,
                                   const std::function<double(double)>& at_y);
// The people of each age, ascending.
std::vector<double> people_by_age();
double people_total();
// The cells a table holds (rows whose colour value is a number), in its order.
std::vector<Cell> cells_of(const PublishedTable& table, const std::string& prefix);
void expect_cells(const std::vector<Cell>& got, const std::vector<Cell>& want);

// ---- Alpha= that gives no confidence level (the rows of option_figures.h, one panel cell) ----

struct AlphaCase {
  const char* statement;
  const char* subject;  // the statement as warnings name it, e.g. "Ellipse ELLIPSE"
  const char* warning;  // what follows the statement and its place
  // Columns that must hold numbers, and columns that must hold none (or be empty).
  std::vector<std::string> drawn, not_drawn;
};
const std::vector<AlphaCase>& alpha_cases();
// The warning as the log shows it, at the place given (" (panel cell p=u)" or "").
std::string alpha_warning(const AlphaCase& c, const std::string& place);
void check_alpha(const PublishedTable& table, const AlphaCase& c);

// ---- discrete heat-map axes (the rows of option_figures.h) ----

struct DiscreteCase {
  const char* statement;
  // Where a value lies on each axis: its own value on a discrete axis.
  std::function<double(double)> at_x, at_y;
  bool weighted;  // the cells add the weights w
};
const std::vector<DiscreteCase>& discrete_cases();
void check_discrete(const PublishedTable& table, const DiscreteCase& c);

}  // namespace vutest::scales
