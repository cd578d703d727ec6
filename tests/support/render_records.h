// Reading stepK.renders.jsonl as a reader of the records does: a record that names a
// table whose rows an earlier record of the file holds ("rows_of") gets those rows.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vu::test {

// The records of the lines, each with its "rows" (a reference to a table no earlier
// record holds is a test failure, and the record keeps no rows).
std::vector<nlohmann::json> resolve_render_records(const std::vector<std::string>& lines);
// The records of one file; none when it does not exist.
std::vector<nlohmann::json> read_render_records(const std::filesystem::path& file);
// The tables published with the template `template_name` in every stepK.renders.jsonl of
// `folder`, in the order of the files and their records.
std::vector<nlohmann::json> published_tables(const std::filesystem::path& folder,
                                             const std::string& template_name);
// The numbers of a record's column `name`, in row order, missing values (null) left out; a
// table without the column is a test failure.
std::vector<double> column_numbers(const nlohmann::json& table, const std::string& name);
// The records of this action ("publish", "render") and template.
std::vector<nlohmann::json> with_action(const std::vector<nlohmann::json>& records, const std::string& action,
                                        const std::string& template_name);
// The dynamic values of a record as name -> value.
std::map<std::string, nlohmann::json> dynamics(const nlohmann::json& record);
// The value passed for dynamic `name` in a record's list of dynamic values (its "dynamic"),
// or null.
nlohmann::json dynamic_value(const nlohmann::json& dynamic, const std::string& name);
// The computed-column stem of each histogram of a table, in the order of its columns:
// "BIN_<name>".
std::vector<std::string> histogram_stems(const nlohmann::json& table);

}  // namespace vu::test
