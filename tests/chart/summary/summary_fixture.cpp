/*
 * Fills a test's run record with plots, runs the summary step on it and opens a fresh step for the
 * next case.
 */
#include "tests/chart/summary/summary_fixture.h"

#include "chart/chart_tables.h"

namespace summarytest {

LimitSpec* SummaryTest::plot(const std::string& response, int32_t stat, int32_t kind, int32_t limit_sides,
                             int32_t limit_stat, double multiplier, double alpha, int32_t axis) {
  SummaryEntry entry;
  entry.response = response.empty() ? 0 : var(response);
  entry.stat = stat;
  entry.plot_kind = kind;
  entry.response_axis = axis;
  // Without sides no LimitSpec is made, and the other limit arguments are ignored.
  if (limit_sides != 0) {
    EXPECT_TRUE(summary_new_limit_spec(state_, entry.limits).ok());
    entry.limits->sides = limit_sides;
    entry.limits->limit_stat = limit_stat;
    entry.limits->multiplier = multiplier;
    entry.limits->alpha = alpha;
  }
  int32_t ordinal = 0;
  EXPECT_TRUE(summary_append_entry(state_, entry, ordinal).ok());
  return entry.limits;
}

host::Status SummaryTest::run(int32_t extents_flag) {
  // A list made beforehand is kept, so failure tests can create it before they arm a failure.
  if (!result_) {
    EXPECT_TRUE(host::List::create(result_).ok());
  }
  return data_summarize_plot_data(manager_.get(), state_, extents_, result_, extents_flag,
                                  chart_summary_step_table(), SummaryPlaces{});
}

void SummaryTest::next_case() {
  finish();
  host().begin_step("next");
  ++step_;
  finished_ = false;
  // Counted after the new step has begun, so message checks start from this case.
  messages_before_ = messages().size();
  start_record();
}

}  // namespace summarytest
