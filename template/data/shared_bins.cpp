#include "template/data/shared_bins.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "host/histogram_bin_rule.h"

namespace {

// Where `x` lies in the layout's bins, in widths from the first bin's lower edge.
double position(const HistogramLayout& layout, double x) {
  return (x - (layout.start - layout.width / 2)) / layout.width;
}

bool on_edge(double position, double edge) { return std::fabs(position - edge) <= kHistogramEdgeSlack; }

HistogramLayout automatic_layout(double values, double low, double high) {
  double start_width[2] = {0, 0};
  const int32_t count = util_histogram_bins(values, low, high, start_width);
  return {count, start_width[0], start_width[1]};
}

// The bins of `width` from the first midpoint `start` up to the one the largest value falls in
// by BOUNDARY= (on an edge, the bin above under LOWER, the one below under UPPER); none when
// they cannot be counted.
std::optional<int32_t> bins_reaching(double start, double width, double high, bool upper) {
  const double reach = position({1, start, width}, high);
  if (!std::isfinite(reach)) return std::nullopt;
  const double edge = std::nearbyint(reach);
  const double needed = on_edge(reach, edge) ? (upper ? edge : edge + 1) : std::ceil(reach);
  if (needed > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return needed >= 1 ? static_cast<int32_t>(needed) : 1;
}

bool usable(const HistogramLayout& layout) {
  return layout.count >= 1 && std::isfinite(layout.start) && layout.width > 0 && std::isfinite(layout.width);
}

// Which outer edges of a layout a value on them passes: the edges its count and start derive
// from a width, which the renderer's bins would reach past (a given count or start, and the
// rule's bins, hold a value on their outer edge in the outer bar).
struct OpenEdges {
  bool top = false;     // the count is derived from a width: a value on the top edge under LOWER
  bool bottom = false;  // the start is derived too: a value on the first edge under UPPER
};

// Whether the layout's bins hold every value from `low` to `high`, the outer edges included
// unless the value passes an open one by its BOUNDARY=.
bool holds(const HistogramLayout& layout, double low, double high, bool upper = false, OpenEdges open = {}) {
  const double below = position(layout, low);
  const double above = position(layout, high);
  const auto count = static_cast<double>(layout.count);
  if (open.bottom && upper && on_edge(below, 0)) return false;
  if (open.top && !upper && on_edge(above, count)) return false;
  return below >= -kHistogramEdgeSlack && above <= count + kHistogramEdgeSlack;
}

// The bar of a value that the layout holds: on an inner edge the one BOUNDARY= gives it, on an
// outer edge the outer bar.
double bar_of(const HistogramLayout& layout, double x, bool upper) {
  const double at = position(layout, x);
  const double edge = std::nearbyint(at);
  const double bar = on_edge(at, edge) ? (upper ? edge - 1 : edge) : std::floor(at);
  return std::clamp(bar, 0.0, static_cast<double>(layout.count - 1));
}

bool takes_count(const HistogramBinAsk& ask) { return !ask.count; }
bool takes_start(const HistogramBinAsk& ask) { return !ask.start; }
bool takes_width(const HistogramBinAsk& ask) { return !ask.width; }

// The edges of a histogram's own layout that its options leave open: a count derived from a
// width (its own, or the automatic width beside a start), and the start too when it gives none.
// A count over one distinct value is not used.
OpenEdges open_edges(const HistogramBinAsk& ask) {
  if (!ask.gives_any() || (ask.count && ask.low < ask.high)) return {};
  return {true, !ask.start};
}

// Where a layout the step could share comes from. A histogram without options takes the one a
// histogram asks for by its options, or the one joined over the values of every histogram
// without options; the one made of several histograms' options is no one's layout for it (it
// would draw a count of one with the start and width of another).
enum class Origin : uint8_t { asked, joined_automatic, joined_options };

struct Candidate {
  HistogramLayout layout;
  Origin origin;
  OpenEdges open;
};

// A histogram that takes dynamics, with the layout it wants for itself, and that layout reaching
// past the values of the step's histograms on its open edges (the same where none lies there).
struct Taker {
  const HistogramBinAsk* ask;
  HistogramLayout wish;
  HistogramLayout reaching;
};

// The layout with a bin more beyond each open edge that a value of a histogram without options
// lies on, where its BOUNDARY= puts it past the edge: the top edge under LOWER, the first under
// UPPER. Those histograms draw the layout as it is, so the bins a width lays reach past every
// value they show, as the renderer's own bins of a width do; a histogram that gives options
// draws its own values on bins that reach past them already.
HistogramLayout reach_past(HistogramLayout layout, OpenEdges open, const std::vector<Taker>& takers) {
  bool above = false, below = false;
  for (const Taker& taker : takers) {
    const HistogramBinAsk& ask = *taker.ask;
    if (ask.gives_any()) continue;
    above = above || (open.top && !ask.upper && on_edge(position(layout, ask.high), layout.count));
    below = below || (open.bottom && ask.upper && on_edge(position(layout, ask.low), 0));
  }
  const int32_t more = (above ? 1 : 0) + (below ? 1 : 0);
  if (layout.count > std::numeric_limits<int32_t>::max() - more) return layout;
  if (below) layout.start -= layout.width;
  layout.count += more;
  return layout;
}

// Whether the values from `low` to `high` fall in more than one of the layout's bars, each where
// the histogram's BOUNDARY= puts it: over bins of 10 with edges 0, 10, 20 and 30, the values 10
// to 20 fill two bars under either (10 and 20 on edges: [10, 20) and [20, 30), or (0, 10] and
// (10, 20]); 10 to 15 fill one under LOWER and two under UPPER.
bool spreads(const HistogramLayout& layout, double low, double high, bool upper) {
  return bar_of(layout, high, upper) > bar_of(layout, low, upper);
}

// Whether the layout holds, for each dynamic the histogram takes, what `own` has.
bool matches(const HistogramLayout& layout, const HistogramBinAsk& ask, const HistogramLayout& own) {
  return (!takes_count(ask) || layout.count == own.count) &&
         (!takes_start(ask) || layout.start == own.start) && (!takes_width(ask) || layout.width == own.width);
}

// Whether `taker` draws what it asks for when the dynamics hold `candidate`. One without
// options takes another layout only where it holds its values and spreads them over more than
// one bar (one distinct value fills one bar in any layout): bars that gather every value in one
// are no histogram of them. One with options takes its own bins, or its own bins reaching past
// the values on their open edges.
bool serves(const Candidate& candidate, const Taker& taker) {
  const HistogramBinAsk& ask = *taker.ask;
  const HistogramLayout& layout = candidate.layout;
  if (!ask.gives_any())
    return layout == taker.wish || (candidate.origin != Origin::joined_options &&
                                    holds(layout, ask.low, ask.high, ask.upper, candidate.open) &&
                                    (ask.low == ask.high || spreads(layout, ask.low, ask.high, ask.upper)));
  return matches(layout, ask, taker.wish) || matches(layout, ask, taker.reaching);
}

// The one value the histograms that give options want of a dynamic they take; none when two
// want different values. `fallback` when none of them takes it.
template <typename T, typename Takes, typename Field>
std::optional<T> agreed(const std::vector<Taker>& takers, Takes takes, Field field, T fallback) {
  std::optional<T> value;
  for (const Taker& taker : takers) {
    if (!taker.ask->gives_any() || !takes(*taker.ask)) continue;
    const T wanted = field(taker.wish);
    if (value && *value != wanted) return std::nullopt;
    value = wanted;
  }
  return value ? value : std::optional<T>(fallback);
}

// Where the histograms that give options take different dynamics, each may want its own
// value of each, and the layout made of them serves them all. It is no one histogram's: a
// histogram without options would draw a count of one with the start and width of another.
std::optional<Candidate> joined_candidate(const std::vector<Taker>& takers) {
  const auto first =
      std::find_if(takers.begin(), takers.end(), [](const Taker& t) { return t.ask->gives_any(); });
  if (first == takers.end()) return std::nullopt;
  const auto count = agreed<int32_t>(
      takers, takes_count, [](const HistogramLayout& l) { return l.count; }, first->wish.count);
  const auto start = agreed<double>(
      takers, takes_start, [](const HistogramLayout& l) { return l.start; }, first->wish.start);
  const auto width = agreed<double>(
      takers, takes_width, [](const HistogramLayout& l) { return l.width; }, first->wish.width);
  if (!count || !start || !width) return std::nullopt;
  // No histogram without options takes it (save as its own automatic layout): no value of one
  // lies on its edges.
  return Candidate{{*count, *start, *width}, Origin::joined_options, {}};
}

// The automatic layout over the values of every histogram without options, whatever their
// variables: from the smallest value of any to the largest, for as many values as the one with
// the most has, as the rule gives it.
HistogramLayout joined_automatic(const std::vector<Taker>& takers) {
  double low = std::numeric_limits<double>::max();
  double high = -std::numeric_limits<double>::max();
  double values = 0;
  for (const Taker& taker : takers) {
    if (taker.ask->gives_any()) continue;
    low = std::min(low, taker.ask->low);
    high = std::max(high, taker.ask->high);
    values = std::max(values, taker.ask->values);
  }
  return automatic_layout(values, low, high);
}

}  // namespace

std::optional<HistogramLayout> tpl_own_histogram_layout(const HistogramBinAsk& ask) {
  if (!ask.has_values()) return std::nullopt;
  const double lo = ask.low;
  const double hi = ask.high;
  // One distinct value fills one bar, however many bins are asked for.
  const std::optional<int32_t> count = lo < hi ? ask.count : std::nullopt;
  const HistogramLayout automatic = automatic_layout(ask.values, lo, hi);
  // The rule's bins as it gives them, whatever BOUNDARY= says: values on their outer edges lie in
  // the outer bars.
  if (!count && !ask.start && !ask.width) return automatic;
  HistogramLayout layout;
  if (ask.width) {
    layout.width = *ask.width;
  } else if (count && ask.start) {
    const double bins = static_cast<double>(*count);
    layout.width = std::max((hi - *ask.start) / (bins - 0.5), 2 * (*ask.start - lo));
    if (!(layout.width > 0) || !std::isfinite(layout.width)) layout.width = automatic.width;
  } else if (count) {
    layout.width = (hi - lo) / static_cast<double>(*count);
  } else {
    layout.width = automatic.width;
  }
  // A count fixes both ends: bins from the smallest value's edge. Without one, the smallest
  // value's bin: the value on its lower edge, or under UPPER on its upper edge.
  if (ask.start)
    layout.start = *ask.start;
  else
    layout.start = count || !ask.upper ? lo + layout.width / 2 : lo - layout.width / 2;
  if (count) {
    layout.count = *count;
  } else {
    const std::optional<int32_t> reaching = bins_reaching(layout.start, layout.width, hi, ask.upper);
    if (!reaching) return std::nullopt;
    layout.count = *reaching;
  }
  if (!usable(layout) || !holds(layout, lo, hi)) return std::nullopt;
  return layout;
}

SharedHistogramBins tpl_shared_histogram_bins(std::span<const HistogramBinAsk> asks, int32_t least_count) {
  std::vector<Taker> takers;
  for (const HistogramBinAsk& ask : asks) {
    // A histogram with nothing to draw in any group, or that gives all three, takes nothing.
    if (!ask.has_values() || ask.gives_all()) continue;
    const std::optional<HistogramLayout> wish = tpl_own_histogram_layout(ask);
    // One whose own options cannot hold its values draws nothing and says so in each group, as
    // it does alone; no value could serve it.
    if (!wish) return {};
    takers.push_back({&ask, *wish, *wish});
  }
  for (Taker& taker : takers) taker.reaching = reach_past(taker.wish, open_edges(*taker.ask), takers);
  // In statement order, each layout asked by options, reaching past the values on its open
  // edges, and the joined automatic one where the first histogram without options stands; then
  // the one made of several histograms' options.
  std::vector<Candidate> candidates;
  bool joined = false;
  for (const Taker& taker : takers) {
    if (taker.ask->gives_any()) {
      candidates.push_back({taker.reaching, Origin::asked, open_edges(*taker.ask)});
    } else if (!joined) {
      candidates.push_back({joined_automatic(takers), Origin::joined_automatic, {}});
      joined = true;
    }
  }
  if (const std::optional<Candidate> made = joined_candidate(takers)) candidates.push_back(*made);
  for (const Candidate& candidate : candidates) {
    if (candidate.layout.count < least_count) continue;
    if (std::all_of(takers.begin(), takers.end(), [&](const Taker& t) { return serves(candidate, t); }))
      return {candidate.layout, candidate.origin == Origin::joined_automatic};
  }
  return {};
}
