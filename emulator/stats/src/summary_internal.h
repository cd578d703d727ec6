// What the files of the summary engine share: the sums one class combination gathers of
// an analysis variable, and the statistics made of them.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "emu/stats/missing.h"
#include "emu/stats/summary.h"

namespace emu::summary_detail {

struct Sample {
  double x;
  double f;
  double w;
};

// What one class combination gathers of one analysis variable over its rows, in row
// order: the sums of the first pass, the squares about the mean of the second, and the
// values themselves where a median needs them. With x' = x 2^x_scale and w' = w 2^w_scale,
// the squares are sum f*w'*(x' - mean')^2; the sums are plain (sum f*w*x, sum f*w) unless
// they left the double range, when a pass of their own takes them again scaled
// (`rescaled`: sum f*w'*x' and sum f*w').
struct Accumulator {
  double n = 0;     // sum f
  double sumw = 0;  // sum f*w
  double sum = 0;   // sum f*w*x
  double squares = 0;
  double largest_x = 0;  // of |x|
  double largest_w = 0;
  int x_scale = 0;
  int w_scale = 0;
  bool rescaled = false;
  std::vector<Sample> samples;  // median analyses only

  void add(double f, double w, double x) {
    n += f;
    sumw += f * w;
    sum += f * w * x;
    largest_x = std::max(largest_x, std::fabs(x));
    largest_w = std::max(largest_w, w);
  }
  // After the first pass: the scales of the squares, and whether the sums need a pass of
  // their own (true then).
  bool choose_scales(bool weighted);
  void add_scaled(double f, double w, double x) {
    const double scaled_w = std::ldexp(w, w_scale);
    sumw += f * scaled_w;
    sum += f * scaled_w * std::ldexp(x, x_scale);
  }
  double scaled_sumw() const { return rescaled ? sumw : std::ldexp(sumw, w_scale); }
  // The mean of x': within the double range whenever sum f*w is positive.
  double scaled_mean() const { return rescaled ? sum / sumw : std::ldexp(sum / sumw, x_scale); }
  void add_square(double f, double w, double x) {
    if (!rescaled && x_scale == 0 && w_scale == 0) {
      const double mean = sum / sumw;
      squares += f * w * (x - mean) * (x - mean);
      return;
    }
    const double d = std::ldexp(x, x_scale) - scaled_mean();
    squares += f * std::ldexp(w, w_scale) * d * d;
  }
};

// The statistics that need the squares about the mean (a second pass over the rows).
bool needs_squares(StatCode code);

// A statistic's value; missing where it is not defined (`beyond` false) or where it is
// defined but beyond the double range (`beyond` true).
struct StatValue {
  double value = missing_value();
  bool beyond = false;
};

// The value of statistic `code` of the values gathered; alpha for the confidence limits.
StatValue statistic(StatCode code, const Accumulator& values, double alpha);

// The words of a statistic in a note.
std::string stat_word(StatCode code);

}  // namespace emu::summary_detail
