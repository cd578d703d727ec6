// Summarized charts through whole VUMATRIX steps over rows the test makes: the statistics the
// test computes itself of each class combination, and the render records of a step read back
// as tables.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "tests/matrix/driver/step_fixture.h"
#include "tests/support/render_records.h"

namespace matrix_test {

using Json = nlohmann::json;

struct Row {
  std::string by, panel, category, group;
  double response;
  double freq;
};

// Two BY groups, two panel values, three categories, two groups; responses of both signs.
// Panel Q of BY group v has no row of category C.
inline std::vector<Row> test_rows() {
  std::vector<Row> rows;
  for (int i = 0; i < 48; ++i) {
    Row row;
    row.by = i < 24 ? "u" : "v";
    row.panel = (i % 5) < 3 ? "P" : "Q";
    row.category = std::string(1, "ABC"[(i * 3 + i / 4) % 3]);
    if (row.by == "v" && row.panel == "Q" && row.category == "C") row.category = "A";
    row.group = (i * 5) % 7 < 3 ? "x" : "y";
    row.response = static_cast<double>((i * 13) % 17) - 4.5;
    row.freq = 1 + i % 3;
    rows.push_back(row);
  }
  return rows;
}

inline std::string csv_of(const std::vector<Row>& rows) {
  std::string text = "b,p,c,g,r,f\n";
  for (const Row& row : rows) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%g,%g", row.response, row.freq);
    text += row.by + "," + row.panel + "," + row.category + "," + row.group + "," + numbers + "\n";
  }
  return text;
}

// What the test computes of one class combination.
struct Stats {
  double sum = 0, weighted_sum = 0, count = 0, weighted_count = 0;
  std::vector<double> values;
  double mean() const { return sum / count; }
  double std_dev() const {
    double squares = 0;
    for (double v : values) squares += (v - mean()) * (v - mean());
    return std::sqrt(squares / (count - 1));
  }
};

// (BY value, panel value, category, group); parts left empty are summed over.
using Key = std::tuple<std::string, std::string, std::string, std::string>;

inline std::map<Key, Stats> stats_of(const std::vector<Row>& rows, bool with_by, bool with_group) {
  std::map<Key, Stats> out;
  for (const Row& row : rows) {
    Stats& s = out[{with_by ? row.by : "", row.panel, row.category, with_group ? row.group : ""}];
    s.sum += row.response;
    s.weighted_sum += row.response * row.freq;
    s.count += 1;
    s.weighted_count += row.freq;
    s.values.push_back(row.response);
  }
  return out;
}

struct Table {
  std::string action, output;
  Json columns, rows, dynamic;
  bool has(const std::string& name) const {
    return std::any_of(columns.begin(), columns.end(), [&](const Json& c) { return c.at("name") == name; });
  }
  size_t column(const std::string& name) const {
    for (size_t c = 0; c < columns.size(); ++c)
      if (columns[c].at("name") == name) return c;
    ADD_FAILURE() << "no column " << name;
    return 0;
  }
  std::string text(size_t row, const std::string& name) const { return rows.at(row).at(column(name)); }
  double number(size_t row, const std::string& name) const {
    const Json& cell = rows.at(row).at(column(name));
    return cell.is_number() ? cell.get<double>() : NAN;
  }
  Json dynamic_value(const std::string& name) const { return vu::test::dynamic_value(dynamic, name); }
};

class SummaryRunTest : public MatrixStepTest {
 protected:
  SummaryRunTest() : rows_(test_rows()) { write_file("d.csv", csv_of(rows_)); }

  // Runs one step that must end done and leave nothing behind; its render records.
  std::vector<Table> records_of(const std::string& program) {
    SCOPED_TRACE(program);
    const emu::StepOutcome outcome = run(program);
    EXPECT_EQ(outcome.return_code, 0);
    for (const std::string& problem : outcome.problems) ADD_FAILURE() << problem;
    std::vector<Table> out;
    for (const auto& entry : std::filesystem::directory_iterator(out_dir)) {
      if (!entry.path().string().ends_with(".renders.jsonl")) continue;
      for (const Json& record : vu::test::read_render_records(entry.path()))
        out.push_back({record.at("action"), record.at("output"), record.at("columns"), record.at("rows"),
                       record.at("dynamic")});
    }
    return out;
  }
  static std::vector<Table> with_output(const std::vector<Table>& records, const std::string& output) {
    std::vector<Table> out;
    for (const Table& t : records)
      if (t.output == output) out.push_back(t);
    return out;
  }
  // The drawn tables: one per BY group.
  static std::vector<Table> rendered_tables(const std::vector<Table>& records) {
    std::vector<Table> out;
    for (const Table& t : records)
      if (t.action == "render") out.push_back(t);
    return out;
  }

  std::vector<Row> rows_;
};

}  // namespace matrix_test
