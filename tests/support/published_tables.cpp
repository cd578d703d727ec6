#include "tests/support/published_tables.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace vutest {

using Json = nlohmann::json;

std::size_t PublishedTable::column(const std::string& name) const {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return i;
  ADD_FAILURE() << "no column " << name;
  return 0;
}

double PublishedTable::number(std::size_t row, const std::string& name) const {
  const Json& cell = rows.at(row).at(column(name));
  return cell.is_number() ? cell.get<double>() : -99999;
}

std::string PublishedTable::text(std::size_t row, const std::string& name) const {
  const Json& cell = rows.at(row).at(column(name));
  return cell.is_string() ? cell.get<std::string>() : "";
}

bool PublishedTable::is_null(std::size_t row, const std::string& name) const {
  return rows.at(row).at(column(name)).is_null();
}

std::vector<PublishedTable> published_tables(const std::vector<std::string>& lines,
                                             const std::string& output) {
  std::vector<PublishedTable> out;
  // The rows each record wrote, by its table: a record holding the values of an earlier one
  // names that table ("rows_of") instead of writing them again.
  std::map<std::string, Json> written;
  for (const std::string& line : lines) {
    const Json record = Json::parse(line);
    if (record.contains("rows") && record.contains("table")) written[record.at("table")] = record.at("rows");
    // The log writes an output and a label for every record and column: one without is a fault.
    if (record.at("action") != "publish" || record.at("output") != output) continue;
    PublishedTable table;
    table.output = output;
    for (const Json& column : record.at("columns")) {
      table.names.push_back(column.at("name"));
      table.labels.push_back(column.at("label"));
      table.formats.push_back(column.value("format", ""));
    }
    table.rows = record.contains("rows_of") ? written.at(record.at("rows_of")) : record.at("rows");
    table.dynamic = record.value("dynamic", Json::array());
    table.template_name = record.value("template", "");
    out.push_back(std::move(table));
  }
  return out;
}

}  // namespace vutest
