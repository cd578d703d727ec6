// The summary engine's statistics. Weighting rule (also in README.md), with f the frequency
// and w the weight of a row and x the analysis value:
//   rows whose frequency is missing or below 1 after truncation to an integer
//   are dropped entirely (not counted in the class frequency either);
//   rows whose weight is missing or negative, or whose x is missing, are left
//   out of that variable's statistics but still counted in the frequency;
//   N = sum f, sum = sum f*w*x, mean = sum / sum f*w,
//   variance = sum f*w*(x - mean)^2 / (N - 1), std = sqrt(variance),
//   stderr = sqrt(variance / sum f*w), limits mean +- t(df = N - 1) * stderr,
//   median = weighted median over weights f*w (average of the two middle
//   values when the cumulative weight hits exactly half).

#include "summary_internal.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "emu/stats/power_scale.h"
#include "emu/stats/student_t.h"

namespace emu::summary_detail {
namespace {

// a + b * c without an overflow on the way: infinite only when the result itself is beyond
// the double range.
double add_product(double a, double b, double c) {
  const double plain = a + b * c;
  if (std::isfinite(plain) || !std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c)) return plain;
  int ea = 0, eb = 0, ec = 0;
  const double ma = std::frexp(a, &ea), mb = std::frexp(b, &eb), mc = std::frexp(c, &ec);
  const int top = std::max(ea, eb + ec);
  return std::ldexp(std::ldexp(ma, ea - top) + std::ldexp(mb * mc, eb + ec - top), top);
}

StatValue representable(double value) {
  if (std::isfinite(value)) return {value, false};
  return {missing_value(), !std::isnan(value)};
}

StatValue weighted_median(std::vector<Sample> samples) {
  std::erase_if(samples, [](const Sample& s) { return s.f * s.w <= 0; });
  if (samples.empty()) return {};
  std::stable_sort(samples.begin(), samples.end(),
                   [](const Sample& a, const Sample& b) { return a.x < b.x; });
  // Weights scaled to about 1 keep their total inside the double range.
  double largest_w = 0;
  for (const Sample& s : samples) largest_w = std::max(largest_w, s.w);
  const int w_scale = scale_power_of(largest_w, kSummaryWeights);
  auto weight = [w_scale](const Sample& s) { return s.f * std::ldexp(s.w, w_scale); };
  double total = 0;
  for (const Sample& s : samples) total += weight(s);
  const double half = total / 2;
  double cumulative = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    cumulative += weight(samples[i]);
    if (cumulative == half && i + 1 < samples.size()) return {std::midpoint(samples[i].x, samples[i + 1].x)};
    if (cumulative >= half) return {samples[i].x};
  }
  return {samples.back().x};
}

struct StatWord {
  StatCode code;
  const char* word;
};
constexpr StatWord kStatWords[] = {
    {StatCode::Count, "count"},
    {StatCode::Sum, "sum"},
    {StatCode::Mean, "mean"},
    {StatCode::StdDev, "standard deviation"},
    {StatCode::StdErr, "standard error"},
    {StatCode::UpperClm, "upper confidence limit"},
    {StatCode::LowerClm, "lower confidence limit"},
    {StatCode::LowerClmOneSided, "lower confidence limit"},
    {StatCode::UpperClmOneSided, "upper confidence limit"},
    {StatCode::Median, "median"},
};

}  // namespace

double CompensatedSum::over(const CompensatedSum& divisor) const {
  const double quotient = high / divisor.high;
  if (!std::isfinite(quotient)) return quotient;
  const double remainder = std::fma(-quotient, divisor.high, high) + low - quotient * divisor.low;
  return quotient + remainder / divisor.high;
}

void Accumulator::add_weighted(double f, double w, double x) {
  const double fw = f * w;
  const double product = fw * x;
  sumw.add(fw);
  sum.add(product);
  if (fw != 1) {
    // The roundings of the products, taken exactly, go with the sums' own.
    const double fw_error = std::fma(f, w, -fw);
    sumw.low += fw_error;
    sum.low += std::fma(fw, x, -product) + fw_error * x;
  }
}

void Accumulator::add_block(Accumulator&& block) {
  n += block.n;
  sumw.add(block.sumw);
  sum.add(block.sum);
  largest_x = std::max(largest_x, block.largest_x);
  largest_w = std::max(largest_w, block.largest_w);
  if (samples.empty())
    samples = std::move(block.samples);
  else
    samples.insert(samples.end(), block.samples.begin(), block.samples.end());
}

Accumulator Accumulator::for_block() const {
  Accumulator block;
  block.mean = mean;
  block.x_scale = x_scale;
  block.w_scale = w_scale;
  block.rescaled = rescaled;
  return block;
}

double Accumulator::squares_about_mean() const {
  const double correction = deviations.value() * deviations.value() / scaled_sumw();
  return std::max(0.0, squares.value() - correction);
}

bool Accumulator::choose_scales(bool weighted) {
  rescaled = !std::isfinite(sum.value()) || !std::isfinite(sumw.value());
  // Sums that left the double range are taken again at the top whatever their size.
  x_scale = rescaled ? power_to_top_of(largest_x, kSummaryValues) : scale_power_of(largest_x, kSummaryValues);
  w_scale = !weighted  ? 0
            : rescaled ? power_to_top_of(largest_w, kSummaryWeights)
                       : scale_power_of(largest_w, kSummaryWeights);
  if (rescaled) sum = sumw = CompensatedSum{};
  return rescaled;
}

bool needs_squares(StatCode code) {
  return code != StatCode::Count && code != StatCode::Sum && code != StatCode::Mean &&
         code != StatCode::Median;
}

StatValue statistic(StatCode code, const Accumulator& values, double alpha) {
  if (code == StatCode::Median) return weighted_median(values.samples);
  if (code == StatCode::Count) return representable(values.n);
  if (code == StatCode::Sum) {
    if (!(values.n > 0)) return {};
    return representable(values.rescaled ? std::ldexp(values.sum.value(), -values.x_scale - values.w_scale)
                                         : values.sum.value());
  }
  if (!(values.sumw.value() > 0)) return {};
  if (code == StatCode::Mean)
    return representable(values.rescaled ? std::ldexp(values.sum.over(values.sumw), -values.x_scale)
                                         : values.sum.over(values.sumw));
  if (!(values.n > 1)) return {};
  // Of x' and w': 2^(2 x_scale + w_scale) times the variance.
  const double scaled_variance = values.squares_about_mean() / (values.n - 1);
  if (code == StatCode::StdDev)
    return representable(std::ldexp(std::sqrt(scaled_variance), -values.x_scale - values.w_scale / 2));
  const double scaled_se = std::sqrt(scaled_variance / values.scaled_sumw());
  if (code == StatCode::StdErr) return representable(std::ldexp(scaled_se, -values.x_scale));
  const bool two_sided = code == StatCode::UpperClm || code == StatCode::LowerClm;
  const double t = t_quantile(two_sided ? 1 - alpha / 2 : 1 - alpha, values.n - 1);
  if (is_missing(t)) return {};
  const bool upper = code == StatCode::UpperClm || code == StatCode::UpperClmOneSided;
  const double limit = add_product(values.scaled_mean(), upper ? t : -t, scaled_se);
  return representable(std::ldexp(limit, -values.x_scale));
}

std::string stat_word(StatCode code) {
  for (const StatWord& entry : kStatWords)
    if (entry.code == code) return entry.word;
  return "statistic " + std::to_string(static_cast<int>(code));
}

}  // namespace emu::summary_detail
