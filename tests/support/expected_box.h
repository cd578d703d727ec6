// A box as a box plot draws it, computed here from the rule rather than by the renderer's
// code: the p-quantile of n sorted values is the mean of the two values around n p when n p
// is whole, else the value above it; the whiskers end at the last values within 1.5
// interquartile ranges of the quartiles, and the values beyond them are outliers.
#pragma once

#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace vutest {

struct ExpectedBox {
  std::map<std::string, double> statistics;  // MIN Q1 MEDIAN MEAN Q3 MAX
  std::vector<double> outliers;              // ascending
};

inline ExpectedBox expected_box(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const auto quantile = [&](double p) {
    const double h = p * static_cast<double>(values.size());
    const auto k = static_cast<size_t>(h);
    if (static_cast<double>(k) == h) return (values[k - 1] + values[k]) / 2;
    return values[k];
  };
  ExpectedBox box;
  const double q1 = quantile(0.25), q3 = quantile(0.75), reach = 1.5 * (q3 - q1);
  double low = q3, high = q1;
  for (double v : values) {
    if (v < q1 - reach || v > q3 + reach) {
      box.outliers.push_back(v);
    } else {
      low = std::min(low, v);
      high = std::max(high, v);
    }
  }
  const double mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
  box.statistics = {{"MIN", low},   {"Q1", q1}, {"MEDIAN", quantile(0.5)},
                    {"MEAN", mean}, {"Q3", q3}, {"MAX", high}};
  return box;
}

}  // namespace vutest
