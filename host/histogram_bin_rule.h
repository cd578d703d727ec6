// The host's rule for the automatic bins of a histogram: a count from the number of
// observations, a rounded width and a first midpoint from the two extreme values.
#pragma once

#include <cstdint>

// Histogram bins for n observations between two values: returns the bin count;
// out[0] = start of the first bin, out[1] = bin width.
int32_t util_histogram_bins(double n, double first, double second, double out[2]);
