// A host with the summary engine and the renderer, a run record with summary entries
// built by the test, and the "Summary" tables the step published, read from the render log.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "template/plot/plot_codes.h"
#include "template/data/summary_step.h"
#include "template/graph_state.h"
#include "tests/emulator/render/render_fixture.h"

namespace summarytest {

using Json = nlohmann::json;

struct PublishedTable {
  std::vector<std::string> names;
  std::vector<std::string> labels;
  std::vector<std::string> formats;
  Json rows;  // array of rows; missing numbers are null
  double number(size_t row, const std::string& column) const;
  std::string text(size_t row, const std::string& column) const;
  bool is_null(size_t row, const std::string& column) const;
  size_t column(const std::string& name) const;
};

class SummaryTest : public rendertest::RenderFixture {
 protected:
  SummaryTest();
  void TearDown() override;

  // Opens the input; `by` names its BY variables.
  void open(const std::vector<emu::Variable>& variables, const std::vector<std::vector<std::string>>& rows,
            const std::vector<std::string>& by = {});
  int32_t var(const std::string& name) const;
  // Appends a summary entry; returns its LimitSpec when `limit_sides` is not 0.
  LimitSpec* plot(const std::string& response, int32_t stat, int32_t kind = kSummaryBar,
                  int32_t limit_sides = 0, int32_t limit_stat = 1, double multiplier = 1, double alpha = 0.05,
                  int32_t axis = 1);
  host::Status run(int32_t extents_flag = 1);
  // The "Summary" tables published in this step, in order.
  std::vector<PublishedTable> tables() const;
  // Entries of the result list: table names, "" for a null entry.
  std::vector<std::string> results();
  std::vector<std::string> messages();
  // How often message "SET-NUMBER" was issued.
  long message_count(const std::string& id);
  void finish();
  // Ends this case's step and begins the next with a fresh record and manager.
  void next_case();

  GraphState state_;
  AxisExtents extents_;
  host::Object manager_;
  host::List result_;
  DataSetHandle* input_ = nullptr;
  bool finished_ = false;
  size_t messages_before_ = 0;  // messages of earlier steps
};

}  // namespace summarytest
