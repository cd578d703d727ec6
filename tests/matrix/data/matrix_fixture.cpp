#include "tests/matrix/data/matrix_fixture.h"

#include <algorithm>

#include "emulator/dataservices/data_services.h"
#include "host/dataset.h"

namespace matrixtest {

size_t Published::column(const std::string& name) const {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return i;
  ADD_FAILURE() << "no column " << name;
  return 0;
}

double Published::number(size_t row, const std::string& name) const {
  const Json& cell = rows.at(row).at(column(name));
  return cell.is_number() ? cell.get<double>() : -99999;
}

std::string Published::text(size_t row, const std::string& name) const {
  const Json& cell = rows.at(row).at(column(name));
  return cell.is_string() ? cell.get<std::string>() : "";
}

bool Published::is_null(size_t row, const std::string& name) const {
  return rows.at(row).at(column(name)).is_null();
}

MatrixTest::MatrixTest() {
  host::Args flag;
  flag.int32(2481, 1);
  EXPECT_TRUE(host::create_object("rvx", "manager", flag, manager_).ok());
  EXPECT_TRUE(host::List::create(result_).ok());
  state_.category_order = kOrderData;
  state_.pct_level = 1;
}

void MatrixTest::TearDown() {
  if (!finished_) finish();
}

void MatrixTest::open(const std::vector<emu::Variable>& variables,
                      const std::vector<std::vector<std::string>>& rows,
                      const std::vector<std::string>& panels) {
  input_ = open_rows(variables, rows);
  ASSERT_NE(input_, nullptr);
  state_.input_data = input_;
  if (panels.empty()) return;
  std::vector<emu::ByVariableName> names;
  for (const std::string& name : panels) names.push_back({name, false});
  std::string error;
  ASSERT_TRUE(emu::set_by_list(input_, names, false, &error)) << error;
  ASSERT_TRUE(host::List::create(state_.key_vars).ok());
  for (const std::string& name : panels) ASSERT_TRUE(state_.key_vars.add(host::Value::int32(var(name))).ok());
}

int32_t MatrixTest::var(const std::string& name) const {
  int32_t number = 0;
  EXPECT_TRUE(host::find_variable(input_, name, &number).ok());
  EXPECT_NE(number, 0) << name;
  return number;
}

std::vector<Published> MatrixTest::published(const std::string& output) const {
  std::vector<Published> out;
  for (const std::string& line : render_lines()) {
    const Json record = Json::parse(line);
    if (record.at("action") != "publish" || record.value("output", "") != output) continue;
    Published table;
    table.output = output;
    for (const Json& column : record.at("columns")) {
      table.names.push_back(column.at("name"));
      table.labels.push_back(column.value("label", ""));
      table.formats.push_back(column.value("format", ""));
    }
    table.rows = record.at("rows");
    table.dynamic = record.value("dynamic", Json::array());
    table.template_name = record.value("template", "");
    out.push_back(std::move(table));
  }
  return out;
}

std::vector<std::string> MatrixTest::results() {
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

long MatrixTest::message_count(const std::string& id) {
  const std::vector<std::string> ids = vutest::message_ids(host());
  return std::count(ids.begin(), ids.end(), id);
}

void MatrixTest::finish() {
  finished_ = true;
  EXPECT_TRUE(result_.reset().ok());
  EXPECT_TRUE(graph_state_release(state_).ok());
  EXPECT_TRUE(manager_.reset().ok());
  if (input_ != nullptr) emu::close_data_set(host(), input_);
  input_ = nullptr;
  end_step_clean();
}

}  // namespace matrixtest
