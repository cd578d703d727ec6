/*
 * Builds the list of values from a start to an end, stepped by a named interval. interval_steps
 * looks the name up in a table, refuses intervals that do not suit the clock, then asks step() for
 * the start moved on by 0, 1, 2 ... intervals until the end is passed. step() adds seconds
 * directly and splits other values into a whole day and a rest; calendar_step() handles months and
 * parts of months, whose lengths vary.
 */
#include "interval_steps.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "text/upper.h"

namespace vu::parser {
namespace {

constexpr double kSecondsPerDay = 86400;

enum class Unit { second, day, month_part, month };

// An interval and what one of it is: seconds, days, parts of a month (TENDAY: three parts
// starting on the 1st, 11th and 21st; SEMIMONTH: two, on the 1st and 16th) or months.
struct Interval {
  std::string_view name;
  Unit unit;
  int count;       // of the unit per interval; for month parts, the parts of a month
  int part_width;  // month parts: days between the starts of two parts
};

constexpr Interval kIntervals[] = {
    {"SECOND", Unit::second, 1, 0},         {"MINUTE", Unit::second, 60, 0},
    {"HOUR", Unit::second, 3600, 0},        {"DAY", Unit::day, 1, 0},
    {"TENDAY", Unit::month_part, 3, 10},    {"WEEK", Unit::day, 7, 0},
    {"SEMIMONTH", Unit::month_part, 2, 15}, {"MONTH", Unit::month, 1, 0},
    {"QUARTER", Unit::month, 3, 0},         {"SEMIYEAR", Unit::month, 6, 0},
    {"YEAR", Unit::month, 12, 0},
};

using emu::upper;

bool same_word(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// Day 0 of date values; calendar_step adds it to reach the civil calendar and subtracts it again
// on the way back.
const std::chrono::sys_days kOrigin{std::chrono::year{1960} / std::chrono::January / 1};

unsigned last_day(std::chrono::year year, std::chrono::month month) {
  return static_cast<unsigned>(
      std::chrono::year_month_day_last{year, std::chrono::month_day_last{month}}.day());
}

// The date `day` moved on by `steps` intervals of months or month parts.
int64_t calendar_step(int64_t day, const Interval& interval, int64_t steps) {
  using namespace std::chrono;
  const year_month_day date{kOrigin + days{day}};
  // Months are numbered in one row so that steps cross years by plain addition: March 2001 is 2001
  // * 12 + 2 = 24014, and dividing by 12 gives back year 2001 and remainder 2, the third month.
  const int64_t month_index = static_cast<int>(date.year()) * 12LL + static_cast<unsigned>(date.month()) - 1;
  const unsigned day_of_month = static_cast<unsigned>(date.day());
  int64_t target_month = month_index;
  unsigned first = 1;  // first day of the period reached
  unsigned offset = day_of_month - 1;
  unsigned last_of_part = 0;  // 0: the month's last day ends the period
  if (interval.unit == Unit::month) {
    target_month += steps * interval.count;
  } else {
    const int parts = interval.count;
    const unsigned width = static_cast<unsigned>(interval.part_width);
    // The last part also takes the days beyond its width: for TENDAY the 31st gives 30 / 10 = 3,
    // held to part 2, so its offset from the 21st is 10.
    const int64_t part = std::min<int64_t>((day_of_month - 1) / width, parts - 1);
    offset = day_of_month - (1 + static_cast<unsigned>(part) * width);
    // Parts are numbered in one row like the months. 25 January 2001 by TENDAY is part 2 with
    // offset 4; one step gives 24012 * 3 + 2 + 1 = 72039, which is month 24013, part 0, so 5
    // February.
    const int64_t reached = month_index * parts + part + steps;
    target_month = reached / parts;
    const int64_t reached_part = reached % parts;
    first = 1 + static_cast<unsigned>(reached_part) * width;
    if (reached_part < parts - 1) last_of_part = first + width - 1;
  }
  const year target_year{static_cast<int>(target_month / 12)};
  const month target{static_cast<unsigned>(target_month % 12) + 1};
  const unsigned period_end = last_of_part != 0 ? last_of_part : last_day(target_year, target);
  // Keeps the day inside the period reached. By SEMIMONTH, 31 January has offset 15 from the 16th;
  // one step on, 1 + 15 = 16 is cut to 15 February, the end of the first half.
  const unsigned reached_day = std::min(first + offset, period_end);
  return (sys_days{target_year / target / reached_day} - kOrigin).count();
}

// `value` moved on by `steps` intervals.
double step(double value, ValueClock clock, const Interval& interval, int64_t steps) {
  if (interval.unit == Unit::second) return value + static_cast<double>(steps) * interval.count;
  const double day_length = clock == ValueClock::datetime ? kSecondsPerDay : 1;
  // Rounding down, not towards zero, keeps the time of day from going negative before 1960:
  // datetime -3600 is day -1 with 82800 seconds, 23:00 on 31 December 1959.
  const double day = std::floor(value / day_length);
  const double time_of_day = value - day * day_length;
  const int64_t whole_day = static_cast<int64_t>(day);
  const int64_t reached = interval.unit == Unit::day ? whole_day + steps * interval.count
                                                     : calendar_step(whole_day, interval, steps);
  return static_cast<double>(reached) * day_length + time_of_day;
}

}  // namespace

IntervalSteps interval_steps(double start, double end, ValueClock clock, std::string_view name,
                             std::size_t limit) {
  using Culprit = IntervalSteps::Culprit;
  const Interval* interval = nullptr;
  for (const Interval& candidate : kIntervals)
    if (same_word(candidate.name, name)) interval = &candidate;
  IntervalSteps out;
  if (interval == nullptr) {
    out.problem =
        "BY " + upper(name) +
        " is not an interval; the intervals are SECOND, MINUTE, HOUR, DAY, TENDAY, WEEK, SEMIMONTH, MONTH, QUARTER, SEMIYEAR and YEAR";
    return out;
  }
  const std::string by = "BY " + std::string(interval->name);
  if (clock == ValueClock::date && interval->unit == Unit::second) {
    out.problem = by + " steps times and datetimes; a date has no time of day";
  } else if (clock == ValueClock::time && interval->unit != Unit::second) {
    out.problem = by + " steps dates and datetimes; a time has no date";
  } else if (!std::isfinite(start) || !std::isfinite(end) || end < start) {
    // Values that are not finite are refused here as well: with a NaN or positive infinite end,
    // the test that ends the loop below would never hold.
    out.problem = by + " steps forward, and the list ends before it starts";
    out.culprit = Culprit::end;
  }
  if (!out.problem.empty()) return out;
  for (int64_t k = 0;; ++k) {
    // Each value is counted from the start, not from the value before it; otherwise a day cut to
    // 28 February would stay at 28 in the months after.
    const double value = step(start, clock, *interval, k);
    if (value > end) break;
    // Tested only once a further value is known to fit, so a list of exactly `limit` values
    // passes. One more drops the whole list rather than returning part of it.
    if (out.values.size() == limit) {
      out.values.clear();
      out.problem = "the value list has too many values";
      out.culprit = Culprit::count;
      break;
    }
    out.values.push_back(value);
  }
  return out;
}

}  // namespace vu::parser
