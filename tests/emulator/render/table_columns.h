// The values of one column of a render table, as the tests of computed columns read them;
// a column that is not there fails the test.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "emulator/render/plot_driver.h"

namespace rendertest {

inline std::vector<double> numbers(const emu::render::Table& table, const std::string& column) {
  std::vector<double> values;
  const std::optional<size_t> c = table.find(column);
  EXPECT_TRUE(c.has_value()) << column;
  if (c)
    for (uint64_t r = 0; r < table.value_counts[*c]; ++r) values.push_back(table.number(r, *c));
  return values;
}

inline std::vector<std::string> texts(const emu::render::Table& table, const std::string& column) {
  std::vector<std::string> values;
  const std::optional<size_t> c = table.find(column);
  EXPECT_TRUE(c.has_value()) << column;
  if (c)
    for (uint64_t r = 0; r < table.value_counts[*c]; ++r) values.emplace_back(table.text(r, *c));
  return values;
}

}  // namespace rendertest
