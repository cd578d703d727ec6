// The tables a step published, read from its render log (stepK.renders.jsonl): per table its
// columns' names, labels and formats, its rows, its dynamic values and its template.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace vutest {

struct PublishedTable {
  std::string output;
  std::vector<std::string> names;
  std::vector<std::string> labels;
  std::vector<std::string> formats;  // "" for a column without one
  nlohmann::json rows;               // array of rows; missing numbers are null
  nlohmann::json dynamic;
  std::string template_name;  // compiled template, or the class atom's text
  // The index of the column; a test failure (and 0) when there is none.
  std::size_t column(const std::string& name) const;
  // The cell as a number (-99999 when it is none), as a text ("" when it is none), or null.
  double number(std::size_t row, const std::string& column) const;
  std::string text(std::size_t row, const std::string& column) const;
  bool is_null(std::size_t row, const std::string& column) const;
};

// The publications among the render log's lines whose output is `output`, in order.
std::vector<PublishedTable> published_tables(const std::vector<std::string>& lines,
                                             const std::string& output);

}  // namespace vutest
