// The bins that the histograms of a run share across its BY groups and panel cells: one
// count, first midpoint and width over the X range that the data scan found in all of them.
#pragma once

#include <cstdint>
#include <optional>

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
