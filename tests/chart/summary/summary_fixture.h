// A host with the summary engine and the renderer, a run record with summary entries
// built by the test, and the "Summary" tables the step published, read from the render log.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "template/data/summary_entries.h"
#include "template/data/summary_step.h"
#include "template/graph_state.h"
#include "tests/template/data/data_step_fixture.h"

namespace summarytest {

using Json = nlohmann::json;
using vutest::PublishedTable;

class SummaryTest : public vutest::DataStepTest {
 protected:
  // Appends a summary entry; returns its LimitSpec when `limit_sides` is not 0.
  LimitSpec* plot(const std::string& response, int32_t stat, int32_t kind = kSummaryBar,
                  int32_t limit_sides = 0, int32_t limit_stat = 1, double multiplier = 1, double alpha = 0.05,
                  int32_t axis = 1);
  host::Status run(int32_t extents_flag = 1);
  // The "Summary" tables published in this step, in order.
  std::vector<PublishedTable> tables() const { return published("Summary"); }
  // Ends this case's step and begins the next with a fresh record and manager.
  void next_case();
};

}  // namespace summarytest
