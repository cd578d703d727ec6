#pragma once

// Bin arithmetic shared by histograms and heat maps.

#include <algorithm>
#include <cmath>

#include "emu/stats/computed.h"

namespace emu::bins {

// Whether the request leaves the width to the automatic rule (neither a width nor a count).
bool automatic_width(const BinRequest& request);

// Bins for values between lo and hi (scaled by 2^scale): what the request leaves open is
// derived from the automatic bins of that many observations, no narrower than `resolution`
// (the smallest gap between distinct values, in the scaled units; 0 for none) (README.md).
BinSpec derive(const BinRequest& request, double observations, double lo, double hi, int scale,
               double resolution);

// A value within this many bin widths of an edge lies on it: decimal data on decimal edges
// are not moved into the neighbouring bin by the binary rounding of the edge.
inline constexpr double kEdgeSlack = 1e-9;

// The bin among 0 ... last of a value at `position` bin widths above the first bin's lower
// edge, or -1 outside them. A value on an edge between two bins goes where `boundary` says;
// on an outer edge, or within `outer_slack` widths outside it, to the outer bin.
inline double index_of(double position, double last, BinBoundary boundary, double outer_slack) {
  const double edge = std::nearbyint(position);
  double index = std::floor(position);
  if (std::fabs(position - edge) <= kEdgeSlack) index = boundary == BinBoundary::Lower ? edge : edge - 1;
  if (index < 0 && position >= -outer_slack) index = 0;
  if (index > last && position <= last + 1 + outer_slack) index = last;
  return index >= 0 && index <= last ? index : -1;
}

}  // namespace emu::bins
