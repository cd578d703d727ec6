/*
 * Turns render-log lines into JSON records and picks tables, columns and dynamic values out of
 * them. Reading a file or folder goes through resolve_render_records, so the later lookups find
 * "rows" in place whether a record wrote them or referred to another table. Resolution is one
 * forward pass, so lines must come in log order.
 */
#include "tests/support/render_records.h"

#include <fstream>
#include <map>

#include <gtest/gtest.h>

namespace vu::test {

std::vector<nlohmann::json> resolve_render_records(const std::vector<std::string>& lines) {
  std::vector<nlohmann::json> records;
  std::map<std::string, nlohmann::json> rows_of_table;
  for (const std::string& line : lines) {
    nlohmann::json record = nlohmann::json::parse(line);
    if (record.contains("rows_of")) {
      EXPECT_FALSE(record.contains("rows")) << line;
      // The record's own table, or an earlier one holding the same values.
      const std::string table = record.at("rows_of").get<std::string>();
      EXPECT_TRUE(record.contains("table")) << line;
      const auto earlier = rows_of_table.find(table);
      if (earlier == rows_of_table.end())
        ADD_FAILURE() << "no earlier record holds the rows of " << table << ": " << line;
      else
        record["rows"] = earlier->second;
      record.erase("rows_of");
      // The resolved rows are stored under this record's own table too, so references chain: B may
      // name A, and a later C may name B.
      if (record.contains("table")) rows_of_table[record.at("table").get<std::string>()] = record.at("rows");
    } else if (record.contains("table")) {
      // A table name seen again replaces the stored rows, so a reference gets the latest ones
      // before it.
      rows_of_table[record.at("table").get<std::string>()] = record.at("rows");
    }
    records.push_back(std::move(record));
  }
  return records;
}

std::vector<nlohmann::json> read_render_records(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return resolve_render_records(lines);
}

std::vector<nlohmann::json> published_tables(const std::filesystem::path& folder,
                                             const std::string& template_name) {
  std::vector<nlohmann::json> tables;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Records keep their order within a file, while the order between files is that of the
    // directory iteration, which the standard leaves unspecified.
    if (!entry.path().string().ends_with(".renders.jsonl")) continue;
    for (nlohmann::json& record : read_render_records(entry.path()))
      if (record.value("action", "") == "publish" && record.value("template", "") == template_name)
        tables.push_back(std::move(record));
  }
  return tables;
}

std::vector<double> column_numbers(const nlohmann::json& table, const std::string& name) {
  std::vector<double> values;
  const nlohmann::json& columns = table.at("columns");
  for (size_t c = 0; c < columns.size(); ++c) {
    // A column's position in "columns" is also its cell's index in each row. Nulls are skipped, so
    // cells 1, null, 3 give {1, 3} and an index in the result need not be a row number.
    if (columns[c].at("name") != name) continue;
    for (const nlohmann::json& row : table.at("rows"))
      if (row[c].is_number()) values.push_back(row[c].get<double>());
    return values;
  }
  ADD_FAILURE() << "no column " << name;
  return values;
}

std::vector<nlohmann::json> with_action(const std::vector<nlohmann::json>& records, const std::string& action,
                                        const std::string& template_name) {
  std::vector<nlohmann::json> out;
  // Both keys must be present in each record, since at() throws on a missing one.
  for (const nlohmann::json& r : records)
    if (r.at("action") == action && r.at("template") == template_name) out.push_back(r);
  return out;
}

std::map<std::string, nlohmann::json> dynamics(const nlohmann::json& record) {
  std::map<std::string, nlohmann::json> out;
  // For a name listed twice the last value wins here, while dynamic_value returns the first.
  for (const nlohmann::json& pair : record.at("dynamic"))
    out[pair.at("name").get<std::string>()] = pair.at("value");
  return out;
}

nlohmann::json dynamic_value(const nlohmann::json& dynamic, const std::string& name) {
  for (const nlohmann::json& pair : dynamic)
    if (pair.at("name") == name) return pair.at("value");
  // An absent name and a name whose value is null look the same to the caller.
  return nlohmann::json();
}

std::vector<std::string> histogram_stems(const nlohmann::json& table) {
  std::vector<std::string> stems;
  // Only the X column counts, so each histogram gives one stem: "BIN_HISTOGRAM__X" gives
  // "BIN_HISTOGRAM", while "BIN2D_HEATMAP__X" fails the prefix test.
  for (const nlohmann::json& c : table.at("columns")) {
    const std::string name = c.at("name");
    if (name.starts_with("BIN_") && name.ends_with("__X")) stems.push_back(name.substr(0, name.size() - 3));
  }
  return stems;
}

}  // namespace vu::test
