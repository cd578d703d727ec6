#include "template/data/shared_bins.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/text_util.h"

namespace {

// A value within this share of a width of an edge lies on it: decimal data on decimal edges
// are not pushed into one bin more by binary rounding.
constexpr double kEdgeSlack = 1e-9;

HistogramLayout automatic_layout(double values, double low, double high) {
  double start_width[2] = {0, 0};
  const int32_t count = util_histogram_bins(values, low, high, start_width);
  return {count, start_width[0], start_width[1]};
}

// The bins of `width` from the first midpoint `start` that reach the largest value, which
// belongs to the last bin even on its upper edge; none when they cannot be counted.
std::optional<int32_t> bins_reaching(double start, double width, double high) {
  const double reach = (high - (start - width / 2)) / width;
  if (!std::isfinite(reach)) return std::nullopt;
  const double edge = std::nearbyint(reach);
  const double needed = std::fabs(reach - edge) <= kEdgeSlack ? edge : std::ceil(reach);
  if (needed > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return needed >= 1 ? static_cast<int32_t>(needed) : 1;
}

bool usable(const HistogramLayout& layout) {
  return layout.count >= 1 && std::isfinite(layout.start) && layout.width > 0 && std::isfinite(layout.width);
}

// Every value of the dynamic the takers want; set when they all want one value.
template <typename T>
class Wanted {
 public:
  void add(std::optional<T> value) {
    if (!value) {
      disagree_ = true;
      return;
    }
    if (value_ && *value_ != *value) disagree_ = true;
    value_ = value;
  }
  std::optional<T> agreed() const { return disagree_ ? std::nullopt : value_; }

 private:
  std::optional<T> value_;
  bool disagree_ = false;
};

}  // namespace

std::optional<HistogramLayout> tpl_own_histogram_layout(const HistogramBinAsk& ask) {
  if (!ask.has_values()) return std::nullopt;
  const double lo = ask.low;
  const double hi = ask.high;
  const HistogramLayout automatic = automatic_layout(ask.values, lo, hi);
  if (!ask.gives_any()) return automatic;
  HistogramLayout layout;
  if (ask.width) {
    layout.width = *ask.width;
  } else if (ask.count && ask.start) {
    const double count = static_cast<double>(*ask.count);
    layout.width = std::max((hi - *ask.start) / (count - 0.5), 2 * (*ask.start - lo));
    if (!(layout.width > 0) || !std::isfinite(layout.width)) layout.width = automatic.width;
  } else if (ask.count && hi > lo) {
    layout.width = (hi - lo) / static_cast<double>(*ask.count);
  } else {
    layout.width = automatic.width;
  }
  layout.start = ask.start ? *ask.start : lo + layout.width / 2;
  if (ask.count) {
    layout.count = *ask.count;
  } else {
    const std::optional<int32_t> count = bins_reaching(layout.start, layout.width, hi);
    if (!count) return std::nullopt;
    layout.count = *count;
  }
  if (!usable(layout)) return std::nullopt;
  return layout;
}

SharedHistogramBins tpl_shared_histogram_bins(std::span<const HistogramBinAsk> asks) {
  // The histograms without options of their own share one automatic layout over all their
  // values, counted as the most values any of them draws.
  double low = std::numeric_limits<double>::max();
  double high = -std::numeric_limits<double>::max();
  double values = 0;
  bool plain = false;
  for (const HistogramBinAsk& ask : asks) {
    if (ask.gives_any() || !ask.has_values()) continue;
    plain = true;
    low = std::min(low, ask.low);
    high = std::max(high, ask.high);
    values = std::max(values, ask.values);
  }
  Wanted<int32_t> count;
  Wanted<double> start, width;
  if (plain) {
    const HistogramLayout shared = automatic_layout(values, low, high);
    count.add(shared.count);
    start.add(shared.start);
    width.add(shared.width);
  }
  for (const HistogramBinAsk& ask : asks) {
    // A histogram with nothing to draw in any group wants nothing.
    if (!ask.gives_any() || !ask.has_values()) continue;
    const std::optional<HistogramLayout> own = tpl_own_histogram_layout(ask);
    if (!ask.count) count.add(own ? std::optional(own->count) : std::nullopt);
    if (!ask.start) start.add(own ? std::optional(own->start) : std::nullopt);
    if (!ask.width) width.add(own ? std::optional(own->width) : std::nullopt);
  }
  SharedHistogramBins bins{count.agreed(), start.agreed(), width.agreed(), false};
  // A count over the whole range from a start that each BY group or cell finds at its own
  // smallest value would run past its values: without the start, no count.
  if (bins.count && !bins.start) {
    bool derives_start = plain;
    for (const HistogramBinAsk& ask : asks)
      if (ask.gives_any() && ask.has_values() && !ask.count && !ask.start) derives_start = true;
    if (derives_start) bins.count.reset();
  }
  bins.automatic_count = plain && bins.count.has_value();
  return bins;
}
