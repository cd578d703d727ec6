// The bins that the histograms of a run share across its BY groups and panel cells: one
// count, first midpoint and width over the X range that the data scan found in all of them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

struct SharedHistogramBins {
  int32_t count = 1;
  double start = 0;  // the midpoint of the first bin
  double width = 1;
};

// `given_count` is the bin count the histograms ask for (NBINS=), 0 or less when none does:
// that many bins then cover the range from `low` to `high`, each of one width; otherwise the
// automatic bins for `observations` values. Either way every value of the range falls in a
// bin, for a histogram that keeps its own NBINS= and takes the start and width from here as
// much as for one that takes all three. A `given_start` (BINSTART= beside NBINS=) is the
// first midpoint the template writes: the width then reaches from it to `high`.
SharedHistogramBins tpl_shared_histogram_bins(double observations, double low, double high,
                                              int32_t given_count,
                                              std::optional<double> given_start = std::nullopt);

// The bin options one histogram gives itself; what it leaves out it takes from the shared
// bins.
struct HistogramBinAsk {
  std::optional<int32_t> count;  // NBINS=, when a whole number of bins
  std::optional<double> start;   // BINSTART=, the first midpoint
  std::optional<double> width;   // BINWIDTH=
};

// The shared bins of a step whose histograms ask `asks`, laid out so that every histogram,
// with what it gives and what it takes from here, holds every value from `low` to `high`:
// the count is the smallest NBINS= given (automatic without one) and the start and width
// divide the range. A histogram's own start or width never becomes another's: a narrower
// own width moves the shared start down so that its first bin still holds the smallest
// value; a count that cannot reach the largest value from its start widens the shared width;
// a histogram that takes the shared count gets enough bins for its own start and width.
SharedHistogramBins tpl_shared_histogram_bins(double observations, double low, double high,
                                              std::span<const HistogramBinAsk> asks);

// True when one of the histograms gives `count` as its own NBINS=.
bool tpl_histogram_count_given(std::span<const HistogramBinAsk> asks, int32_t count);
