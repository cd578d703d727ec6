#pragma once

// Bin arithmetic shared by histograms and heat maps.

#include <cmath>

#include "emu/stats/computed.h"

namespace emu::bins {

// Bins for values between lo and hi (scaled by 2^scale): what the request leaves open is
// derived, from `automatic`, the rule's bins of the values in the same units (README.md).
BinSpec derive(const BinRequest& request, const BinSpec& automatic, double lo, double hi, int scale);

// Whether a value at `position` bin widths above the first bin's lower edge lies on `edge`
// (within kBinEdgeSlack widths of it).
inline bool on_edge(double position, double edge) { return std::fabs(position - edge) <= kBinEdgeSlack; }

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
