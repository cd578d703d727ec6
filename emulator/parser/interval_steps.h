// Value lists stepped by a calendar or clock interval: `'01JAN2001'd to '01JAN2017'd by year`.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vu::parser {

// What a value of the list counts: days from 1 January 1960 (a date constant), seconds of
// the day (a time constant) or seconds from 1 January 1960 (a datetime constant).
enum class ValueClock { date, time, datetime };

struct IntervalSteps {
  std::vector<double> values;
  std::string problem;  // empty when the values could be stepped
  enum class Culprit { interval, end, count } culprit = Culprit::interval;  // what the problem is about
};

// The values from `start` up to `end`, the start moved on by 0, 1, 2 ... intervals: a day
// of the month that the month reached does not have stays at its last day (31 January by
// MONTH gives 28 or 29 February, then 31 March), and a datetime keeps its time of day across
// days and months. Intervals are those of an axis's INTERVAL=, SECOND to YEAR, in any case.
// No values, and a problem, when the name is not an interval, the interval does not step
// values of that clock (a date has no hours, a time no days), `end` lies before `start`, or
// more than `limit` values would result.
IntervalSteps interval_steps(double start, double end, ValueClock clock, std::string_view interval,
                             std::size_t limit);

}  // namespace vu::parser
