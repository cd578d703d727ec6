// The bins that the histograms of a run share across its BY groups and panel cells, so that
// their bars line up from one to the next. A histogram writes what it gives of NBINS=,
// BINSTART= and BINWIDTH= as numbers and takes the rest from the dynamics "_nbins_",
// "_binstart_" and "_binwidth_"; one value of each stands for every histogram of the step
// that takes it, the hidden histogram of a density among them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "template/graph_state.h"

// A value within this share of a width of an edge lies on it: decimal data on decimal edges
// are not pushed into one bin more by binary rounding. The renderer puts a value on an edge by
// the same slack, which the emulator names on its own side (a test ties the two).
inline constexpr double kHistogramEdgeSlack = 1e-9;

// A whole layout: the count, the first midpoint and the width.
struct HistogramLayout {
  int32_t count = 1;
  double start = 0;
  double width = 1;

  bool operator==(const HistogramLayout&) const = default;
};

// The layout one histogram gets over its own values with what it gives and nothing shared,
// the renderer's: a width alone starts from the smallest value's bin (the value on its lower
// edge, under BOUNDARY=UPPER on its upper edge); a count alone divides the range; a count with
// a start reaches both ends from the start; a start alone takes the automatic width; nothing
// given is the automatic layout as `util_histogram_bins` gives it, whatever BOUNDARY= says.
// Without a count the bins reach the bar the largest value falls in by BOUNDARY=: on an edge,
// under LOWER, the bin above it. A count over one distinct value is not used: one bar holds it.
// None when its values or options give no layout a double can hold, or none that holds every
// value (a start above the smallest value's bin).
std::optional<HistogramLayout> tpl_own_histogram_layout(const HistogramBinAsk& ask);

// The values of the dynamics: one whole layout or nothing, for the whole step. Each histogram
// that takes a dynamic asks for what its own options and values want: one that gives an option
// takes only a layout that holds, for each option it leaves out, exactly what its own layout
// derives, or that layout reaching past the values on its open edges (below); one that gives
// none takes the layout a histogram asks for by its options, or the automatic one joined over
// the values of every histogram without options (whatever their variables), when that layout
// holds its values and puts its smallest and largest value in different bars (each where its
// BOUNDARY= puts a value on an edge), or when it has one distinct value. A layout whose count
// derives from a width (BINWIDTH=, or a start beside the automatic width) reaches past a value
// of a histogram without options on its open outer edge, as the renderer's bins of a width do: a
// bin more above a largest value on its top edge under LOWER, and, when its start derives too,
// below a smallest value on its first edge under UPPER. A count the rule or NBINS= gives holds a
// value on its outer edge in the outer bar. A histogram that gives all three takes nothing and
// offers no layout. The first layout that serves every taker so, never one with fewer than
// `least_count` bins (the least NBINS= accepts; one value needs no shared bar), is set; when
// none does, none is set, and every histogram of the step derives what it leaves out in each BY
// group or cell from the values it draws there: the template text of each is fixed, so one that
// cannot take the shared layout makes every other bin by itself too.
struct SharedHistogramBins {
  std::optional<HistogramLayout> layout;
  // The layout is the automatic one of a histogram without options (the host's limit on bins
  // applies to it; a count that follows from a histogram's own options is that histogram's
  // choice, and the renderer names it if it cannot draw it).
  bool automatic = false;
};
SharedHistogramBins tpl_shared_histogram_bins(std::span<const HistogramBinAsk> asks, int32_t least_count);
