#include "tests/chart/summary/summary_fixture.h"

#include "chart/chart_tables.h"

#include <algorithm>

#include "emulator/dataservices/data_services.h"
#include "host/dataset.h"

namespace summarytest {

size_t PublishedTable::column(const std::string& name) const {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return i;
  ADD_FAILURE() << "no column " << name;
  return 0;
}

double PublishedTable::number(size_t row, const std::string& name) const {
  const Json& cell = rows.at(row).at(column(name));
  return cell.is_number() ? cell.get<double>() : -99999;
}

std::string PublishedTable::text(size_t row, const std::string& name) const {
  const Json& cell = rows.at(row).at(column(name));
  return cell.is_string() ? cell.get<std::string>() : "";
}

bool PublishedTable::is_null(size_t row, const std::string& name) const {
  return rows.at(row).at(column(name)).is_null();
}

SummaryTest::SummaryTest() {
  host::Args flag;
  flag.int32(2481, 1);
  EXPECT_TRUE(host::create_object("rvx", "manager", flag, manager_).ok());
  state_.category_order = kOrderData;
  state_.pct_level = 1;
}

void SummaryTest::TearDown() {
  if (!finished_) finish();
}

void SummaryTest::open(const std::vector<emu::Variable>& variables,
                       const std::vector<std::vector<std::string>>& rows,
                       const std::vector<std::string>& by) {
  input_ = open_rows(variables, rows);
  ASSERT_NE(input_, nullptr);
  state_.input_data = input_;
  if (!by.empty()) {
    std::vector<emu::ByVariableName> names;
    for (const std::string& name : by) names.push_back({name, false});
    std::string error;
    ASSERT_TRUE(emu::set_by_list(input_, names, false, &error)) << error;
  }
}

int32_t SummaryTest::var(const std::string& name) const {
  int32_t number = 0;
  EXPECT_TRUE(host::find_variable(input_, name, &number).ok());
  EXPECT_NE(number, 0) << name;
  return number;
}

LimitSpec* SummaryTest::plot(const std::string& response, int32_t stat, int32_t kind, int32_t limit_sides,
                             int32_t limit_stat, double multiplier, double alpha, int32_t axis) {
  SummaryEntry entry;
  entry.response = response.empty() ? 0 : var(response);
  entry.stat = stat;
  entry.plot_kind = kind;
  entry.response_axis = axis;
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
  if (!result_) {
    EXPECT_TRUE(host::List::create(result_).ok());
  }
  return data_summarize_plot_data(manager_.get(), state_, extents_, result_, extents_flag,
                                  chart_summary_step_table());
}

std::vector<PublishedTable> SummaryTest::tables() const {
  std::vector<PublishedTable> out;
  for (const std::string& line : render_lines()) {
    const Json record = Json::parse(line);
    if (record.at("action") != "publish" || record.at("output") != "Summary") continue;
    PublishedTable table;
    for (const Json& column : record.at("columns")) {
      table.names.push_back(column.at("name"));
      table.labels.push_back(column.at("label"));
      table.formats.push_back(column.value("format", ""));
    }
    table.rows = record.at("rows");
    out.push_back(std::move(table));
  }
  return out;
}

std::vector<std::string> SummaryTest::results() {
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

std::vector<std::string> SummaryTest::messages() { return vutest::message_ids(host()); }

long SummaryTest::message_count(const std::string& id) {
  const std::vector<std::string> ids = messages();
  return std::count(ids.begin() + static_cast<std::ptrdiff_t>(std::min(messages_before_, ids.size())),
                    ids.end(), id);
}

void SummaryTest::next_case() {
  finish();
  host().begin_step("next");
  ++step_;
  finished_ = false;
  messages_before_ = messages().size();
  state_ = GraphState{};
  state_.category_order = kOrderData;
  state_.pct_level = 1;
  extents_ = AxisExtents{};
  host::Args flag;
  flag.int32(2481, 1);
  EXPECT_TRUE(host::create_object("rvx", "manager", flag, manager_).ok());
}

void SummaryTest::finish() {
  finished_ = true;
  EXPECT_TRUE(result_.reset().ok());
  EXPECT_TRUE(graph_state_release(state_).ok());
  EXPECT_TRUE(manager_.reset().ok());
  if (input_ != nullptr) emu::close_data_set(host(), input_);
  input_ = nullptr;
  end_step_clean();
}

}  // namespace summarytest
