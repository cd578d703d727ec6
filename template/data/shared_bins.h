// The bins that the histograms of a run share across its BY groups and panel cells, so that
// their bars line up from one to the next. A histogram writes what it gives of NBINS=,
// BINSTART= and BINWIDTH= as numbers and takes the rest from the dynamics "_nbins_",
// "_binstart_" and "_binwidth_"; one value of each stands for every histogram of the step.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>

// One histogram of the step: the bin options it gives itself, its variable, and what the data
// scan found of that variable's values over every BY group and panel cell.
struct HistogramBinAsk {
  std::optional<int32_t> count;  // NBINS=, when a whole number of bins
  std::optional<double> start;   // BINSTART=, the first midpoint
  std::optional<double> width;   // BINWIDTH=
  int32_t variable = 0;          // the input variable it bins; 0 when unknown
  double low = std::numeric_limits<double>::max();
  double high = -std::numeric_limits<double>::max();
  double values = 0;  // the values that are not missing

  bool gives_any() const { return count || start || width; }
  bool has_values() const { return values > 0 && low <= high; }
  void forget_values() {
    low = std::numeric_limits<double>::max();
    high = -std::numeric_limits<double>::max();
    values = 0;
  }
};

// A whole layout: the count, the first midpoint and the width.
struct HistogramLayout {
  int32_t count = 1;
  double start = 0;
  double width = 1;
};

// The layout one histogram gets over its own values with what it gives and nothing shared:
// a width alone starts half a width above the smallest value and counts bins up to the
// largest; a count alone divides the range; a count with a start reaches both ends from the
// start; a start alone takes the automatic width; nothing given is the automatic layout.
// None when its values or options give no layout a double can hold.
std::optional<HistogramLayout> tpl_own_histogram_layout(const HistogramBinAsk& ask);

// The values of the dynamics: each one is set only when every histogram that takes it wants
// that one value. The histograms that give none of the three share the automatic layout over
// all their values; a histogram that gives some wants what its own layout over its own values
// derives. Where two histograms would want different values the dynamic is left unset, and
// each histogram then derives it from the values it draws in each BY group or cell: a count
// is never paired with another histogram's width or start. A count goes only with a start:
// bins counted over the whole range from each group's own smallest value would run past it.
struct SharedHistogramBins {
  std::optional<int32_t> count;
  std::optional<double> start;  // the midpoint of the first bin
  std::optional<double> width;
  // The count is the automatic one of the histograms that give no bin option (the host's
  // limit on bins applies to it; a count that follows from a histogram's own options is that
  // histogram's choice).
  bool automatic_count = false;
};
SharedHistogramBins tpl_shared_histogram_bins(std::span<const HistogramBinAsk> asks);
