/*
 * Builds and releases what a data step works on: the run record, extents, summary manager, result
 * list and input. The constructor starts a record, open adds the input with its BY variables, and
 * results and message_count read the outcome. TearDown calls finish only if the test has not done
 * so itself.
 */
#include "tests/template/data/data_step_fixture.h"

#include <algorithm>

#include "emulator/dataservices/data_services.h"
#include "host/dataset.h"
#include "tests/support/render_data.h"

namespace vutest {

DataStepTest::DataStepTest() { start_record(); }

void DataStepTest::TearDown() {
  if (!finished_) finish();
}

void DataStepTest::start_record() {
  state_ = GraphState{};
  state_.category_order = kOrderData;
  state_.pct_level = 1;
  extents_ = AxisExtents{};
  EXPECT_TRUE(make_render_manager(manager_).ok());
}

void DataStepTest::open(const std::vector<emu::Variable>& variables,
                        const std::vector<std::vector<std::string>>& rows,
                        const std::vector<std::string>& by) {
  input_ = open_rows(variables, rows);
  ASSERT_NE(input_, nullptr);
  state_.input_data = input_;
  if (by.empty()) return;
  std::vector<emu::ByVariableName> names;
  for (const std::string& name : by) names.push_back({name, false});
  std::string error;
  ASSERT_TRUE(emu::set_by_list(input_, names, false, &error)) << error;
}

int32_t DataStepTest::var(const std::string& name) const {
  int32_t number = 0;
  EXPECT_TRUE(host::find_variable(input_, name, &number).ok());
  // A variable number of 0 counts as not found, even when the lookup itself succeeds.
  EXPECT_NE(number, 0) << name;
  return number;
}

std::vector<std::string> DataStepTest::results() {
  std::vector<std::string> out;
  int32_t count = 0;
  EXPECT_TRUE(result_.count(count).ok());
  for (int32_t i = 1; i <= count; ++i) {
    host::Value value;
    bool found = false;
    EXPECT_TRUE(result_.get(i, value, found, kArgAtom).ok());
    out.emplace_back(value.as_atom() != nullptr ? host::atom_text(value.as_atom()) : "");
  }
  return out;
}

std::vector<std::string> DataStepTest::messages() { return message_ids(host()); }

long DataStepTest::message_count(const std::string& id) {
  const std::vector<std::string> ids = messages();
  // The start is capped at the list's size, so the range stays valid if fewer messages exist than
  // were counted before: with 3 before and 2 now, the count is 0.
  return std::count(ids.begin() + static_cast<std::ptrdiff_t>(std::min(messages_before_, ids.size())),
                    ids.end(), id);
}

void DataStepTest::finish() {
  finished_ = true;
  // Everything held is released before end_step_clean, which ends the step.
  EXPECT_TRUE(result_.reset().ok());
  EXPECT_TRUE(graph_state_release(state_).ok());
  EXPECT_TRUE(manager_.reset().ok());
  if (input_ != nullptr) emu::close_data_set(host(), input_);
  input_ = nullptr;
  end_step_clean();
}

}  // namespace vutest
