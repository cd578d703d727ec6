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

// A sum carried in two doubles: `high` the sum as plain additions round it, `low` the
// rounding errors of those additions (each taken exactly by Knuth's two-sum), so that
// high + low is the sum to about twice the digits of a double.
struct CompensatedSum {
  double high = 0;
  double low = 0;

  void add(double value) {
    const double sum = high + value;
    const double taken = sum - high;
    low += (high - (sum - taken)) + (value - taken);
    high = sum;
  }
  void add(const CompensatedSum& other) {
    add(other.high);
    low += other.low;
  }
  double value() const { return high + low; }
  // This sum over another, rounded about once: the quotient of the high parts corrected by
  // what remains of the whole of this sum.
  double over(const CompensatedSum& divisor) const;
};

// What one class combination gathers of one analysis variable over its rows. Rows are read
// in blocks of a fixed size, each block gathering on its own and the blocks' values added
// in the order of the blocks, so the result does not depend on how many threads read them.
//
// First pass: N, sum f*w and sum f*w*x (the rounding of each product kept with the sums),
// the largest |x| and w. With x' = x 2^x_scale and w' = w 2^w_scale, the second pass takes
// the squares about the mean m' of x', sum f*w'*(x' - m')^2, and the deviations
// sum f*w'*(x' - m'), whose square over sum f*w' corrects the squares for what m' lost in
// its rounding. The sums are plain (scales 0) unless they left the double range, when a
// pass of their own takes them again scaled (`rescaled`: sum f*w'*x' and sum f*w').
struct Accumulator {
  double n = 0;               // sum f
  CompensatedSum sumw;        // sum f*w
  CompensatedSum sum;         // sum f*w*x
  CompensatedSum squares;     // sum f*w'*(x' - m')^2
  CompensatedSum deviations;  // sum f*w'*(x' - m')
  double mean = 0;            // m', once the sums are complete
  double largest_x = 0;       // of |x|
  double largest_w = 0;
  int x_scale = 0;
  int w_scale = 0;
  bool rescaled = false;
  std::vector<Sample> samples;  // median analyses only

  void add(double f, double w, double x) {
    n += f;
    add_weighted(f, w, x);
    largest_x = std::max(largest_x, std::fabs(x));
    largest_w = std::max(largest_w, w);
  }
  // The first pass's values of a later block of rows.
  void add_block(Accumulator&& block);
  // After the first pass: the scales of the squares, and whether the sums need a pass of
  // their own (true then, with the sums emptied for it).
  bool choose_scales(bool weighted);
  void add_scaled(double f, double w, double x) {
    add_weighted(f, std::ldexp(w, w_scale), std::ldexp(x, x_scale));
  }
  // A block's rows taken again scaled, before its squares: its own accumulator set up as
  // this one (scales and mean), with empty sums.
  Accumulator for_block() const;
  void add_scaled_block(const Accumulator& block) {
    sumw.add(block.sumw);
    sum.add(block.sum);
  }
  double scaled_sumw() const { return rescaled ? sumw.value() : std::ldexp(sumw.value(), w_scale); }
  // The mean of x': within the double range whenever sum f*w is positive.
  double scaled_mean() const { return rescaled ? sum.over(sumw) : std::ldexp(sum.over(sumw), x_scale); }
  // Once the sums are complete, before the squares.
  void start_squares() { mean = scaled_mean(); }
  void add_square(double f, double w, double x) {
    if (!rescaled && x_scale == 0 && w_scale == 0) {
      const double fw = f * w;
      const double d = x - mean;
      squares.add(fw * d * d);
      deviations.add(fw * d);
      return;
    }
    const double fw = f * std::ldexp(w, w_scale);
    const double d = std::ldexp(x, x_scale) - mean;
    squares.add(fw * d * d);
    deviations.add(fw * d);
  }
  void add_squares_block(const Accumulator& block) {
    squares.add(block.squares);
    deviations.add(block.deviations);
  }
  // sum f*w'*(x' - mean')^2 about the exact mean of x'.
  double squares_about_mean() const;

 private:
  void add_weighted(double f, double w, double x);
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
