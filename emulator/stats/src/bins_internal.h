#pragma once

// Bin arithmetic shared by histograms and heat maps.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "emu/stats/computed.h"

namespace emu::bins {

// Whether the request leaves the width to the automatic rule (neither a width nor a count).
bool automatic_width(const BinRequest& request);

// Bins for values between lo and hi (scaled by 2^scale): what the request leaves open is
// derived from the automatic bins of that many observations, no narrower than `resolution`
// (the smallest gap between distinct values, in the scaled units; 0 for none) (README.md).
BinSpec derive(const BinRequest& request, double observations, double lo, double hi, int scale,
               double resolution);

// Relative slack of a width against the values' resolution: a difference of decimal values
// (0.3 - 0.2) is a rounding away from the decimal gap.
inline constexpr double kResolutionSlack = 1e-9;

// Whether the values' resolution holds the rule's width: the width is narrower than it, by more
// than the slack. A resolution of 0 holds nothing.
inline bool holds(double resolution, double width) {
  return resolution > 0 && width < resolution * (1 - kResolutionSlack);
}

// The automatic rule's width for that many observations between lo and hi before the resolution
// holds it; 0 when the rule lays a single bin, whose width no resolution changes.
double rule_width(double observations, double lo, double hi);

// The resolution that holds the automatic bins of `count` values between lo and hi (their
// smallest and largest), as `value_resolution` of all of them would, without sorting them all
// (README.md): the values' smallest gap, or 0 when it holds nothing. `each(visit)` calls
// visit(x) for the values in turn until visit returns false; it may be called twice.
template <typename Each>
double binding_resolution(const Each& each, std::size_t count, double observations, double lo, double hi) {
  // All of them sorted: the plain rule, for the cases the buckets below do not settle.
  const auto sorted = [&] {
    std::vector<double> values;
    values.reserve(count);
    each([&](double x) {
      values.push_back(x);
      return true;
    });
    return value_resolution(values);
  };
  const double width = rule_width(observations, lo, hi);
  if (!(width > 0)) return 0;
  // Buckets one width wide from lo. Two distinct values in one bucket lie less than a width apart
  // (to the rounding of their bucket's index, which the check below makes exact): the resolution
  // cannot hold the width. When no bucket holds two, the distinct values are at most the buckets.
  const double last = std::floor((hi - lo) / width);
  // More buckets than values (large frequencies of few rows): those few values sorted cost less.
  if (!(last >= 0 && last < static_cast<double>(count))) return sorted();
  std::vector<double> held(static_cast<std::size_t>(last) + 1, std::numeric_limits<double>::quiet_NaN());
  enum class Found { Nothing, Narrower, Unsure } found = Found::Nothing;
  each([&](double x) {
    const double at = std::floor((x - lo) / width);
    if (!(at >= 0 && at <= last)) {
      found = Found::Unsure;
      return false;
    }
    double& value = held[static_cast<std::size_t>(at)];
    if (std::isnan(value)) value = x;
    if (value == x) return true;
    // Their gap is at least the resolution: when it does not hold the width, neither does the
    // resolution. A gap the index's rounding put in one bucket though it holds the width leaves
    // the question to the plain rule.
    found = holds(std::fabs(x - value), width) ? Found::Unsure : Found::Narrower;
    return false;
  });
  if (found == Found::Narrower) return 0;
  if (found == Found::Unsure) return sorted();
  // One distinct value a bucket, the buckets ascending with the values (the index's rounding
  // keeps their order): the smallest gap between neighbouring buckets' values.
  double previous = std::numeric_limits<double>::quiet_NaN(), least = 0;
  for (const double value : held) {
    if (std::isnan(value)) continue;
    const double gap = value - previous;
    if (gap > 0 && (least == 0 || gap < least)) least = gap;
    previous = value;
  }
  return least;
}

// A value within this many bin widths of an edge lies on it: decimal data on decimal edges
// are not moved into the neighbouring bin by the binary rounding of the edge.
inline constexpr double kEdgeSlack = 1e-9;

// Whether a value at `position` bin widths above the first bin's lower edge lies on `edge`.
inline bool on_edge(double position, double edge) { return std::fabs(position - edge) <= kEdgeSlack; }

// The bin among 0 ... last of a value at `position` bin widths above the first bin's lower
// edge, or -1 outside them. A value on an edge between two bins goes where `boundary` says;
// on an outer edge, or within `outer_slack` widths outside it, to the outer bin.
inline double index_of(double position, double last, BinBoundary boundary, double outer_slack) {
  const double edge = std::nearbyint(position);
  double index = std::floor(position);
  if (on_edge(position, edge)) index = boundary == BinBoundary::Lower ? edge : edge - 1;
  if (index < 0 && position >= -outer_slack) index = 0;
  if (index > last && position <= last + 1 + outer_slack) index = last;
  return index >= 0 && index <= last ? index : -1;
}

}  // namespace emu::bins
