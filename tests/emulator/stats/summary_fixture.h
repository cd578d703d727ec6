// The summary engine over in-memory columns: a row source made by the test, the result rows
// read back as bytes, and a table of every statistic of one variable by one class.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "emu/stats/missing.h"
#include "emu/stats/summary.h"

namespace summary_test {

using emu::SummaryEngine;
using emu::SummaryHandle;

// Supplies a summary engine with rows held in memory and reads its results back as raw bytes. A
// test fills a TableSource, builds an AllStats on the variable numbers it got back, runs the
// engine over the source, and passes the engine and table to walk. The rows walk returns are then
// decoded by byte offset with read_double and read_text. M is a NaN, equal to nothing, so expected
// values go through expect_relative, which treats it apart.
inline const double M = emu::missing_value();

// Two-sided and one-sided Student's t quantiles from standard tables.
constexpr double kT975df1 = 12.706204736174705;
constexpr double kT975df2 = 4.302652729911275;
// Serves two limits, since both leave 5% in the upper tail: the one-sided 95% limit and the
// two-sided 90% one.
constexpr double kT95df2 = 2.919985580355516;
constexpr double kT90df2 = 1.885618083164127;

// In-memory columns: numeric ones format as "%g" (missing "."), character
// ones as their text without trailing blanks.
class TableSource : public emu::RowSource {
 public:
  // One of the two vectors stays empty; a column counts as character exactly when texts has
  // entries.
  struct Column {
    std::vector<double> numbers;
    std::vector<std::string> texts;
    std::size_t length = 8;
  };
  // The number returned is the size after the push, so variables count from 1 and 0 is free to
  // mean no variable.
  int add_numeric(std::vector<double> values) {
    columns_.push_back({std::move(values), {}, 8});
    return static_cast<int>(columns_.size());
  }
  int add_character(std::vector<std::string> values, std::size_t length) {
    columns_.push_back({{}, std::move(values), length});
    return static_cast<int>(columns_.size());
  }

  // The first column sets the row count for the whole source, so at least one column must exist
  // and the others should be as long.
  std::size_t row_count() const override {
    const Column& c = columns_.front();
    return c.texts.empty() ? c.numbers.size() : c.texts.size();
  }
  int variable_count() const override { return static_cast<int>(columns_.size()); }
  emu::VarType type(int v) const override {
    return col(v).texts.empty() ? emu::VarType::Numeric : emu::VarType::Character;
  }
  std::size_t length(int v) const override { return col(v).length; }
  // Reading a character column as numbers finds an empty vector, so at() throws instead of
  // returning garbage.
  double number(std::size_t r, int v) const override { return col(v).numbers.at(r); }
  std::string_view text(std::size_t r, int v) const override { return col(v).texts.at(r); }
  std::string formatted(std::size_t r, int v) const override {
    if (type(v) == emu::VarType::Character) {
      std::string t = col(v).texts.at(r);
      while (!t.empty() && t.back() == ' ') t.pop_back();
      return t;
    }
    const double x = number(r, v);
    if (std::isnan(x)) return ".";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", x);
    return buffer;
  }
  bool is_missing(std::size_t r, int v) const override {
    if (type(v) == emu::VarType::Numeric) return std::isnan(number(r, v));
    // An empty text and one of blanks only both give npos, so both are missing.
    return col(v).texts.at(r).find_first_not_of(' ') == std::string::npos;
  }

 private:
  const Column& col(int v) const { return columns_.at(static_cast<std::size_t>(v - 1)); }
  std::vector<Column> columns_;
};

// Copies the bytes because a row buffer promises no alignment for double; the caller keeps offset
// + 8 within the row.
inline double read_double(const std::vector<std::byte>& row, std::size_t offset) {
  double value;
  std::memcpy(&value, row.data() + offset, sizeof value);
  return value;
}

inline std::string read_text(const std::vector<std::byte>& row, std::size_t offset, std::size_t length) {
  return std::string(reinterpret_cast<const char*>(row.data()) + offset, length);
}

// The tolerance is 1e-9 absolute up to magnitude 1 and relative above it: 1e-9 for 0.5, 1e-6 for
// 1000.
inline void expect_relative(double expected, double actual, const char* what) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << what;
    return;
  }
  EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::fabs(expected))) << what;
}

// Every row of a table: the frequency and the whole row buffer.
struct Result {
  double frequency;
  std::vector<std::byte> row;
};

inline std::vector<Result> walk(SummaryEngine& engine, SummaryHandle table, std::size_t row_size) {
  std::vector<Result> rows;
  engine.open_results(table);
  // The loop ends when no frequency is returned, not when one is 0; row_data fills the buffer from
  // the row just stepped to.
  for (auto frequency = engine.first_row(table); frequency; frequency = engine.next_row(table)) {
    // The 0x55 fill lets a test recognise bytes the engine never wrote.
    Result result{*frequency, std::vector<std::byte>(row_size, std::byte{0x55})};
    engine.row_data(table, result.row);
    rows.push_back(std::move(result));
  }
  engine.close_results();
  return rows;
}

// A group class at offset 0 (4 bytes) and every statistic of x at 8, 16, ...
struct AllStats {
  SummaryEngine engine;
  SummaryHandle table = 0;
  // Position i is stored at 8 + 8 * i: N 8, sum 16, mean 24, std 32, stderr 40, then the limits at
  // 48 to 72 with upper before lower, hence 27 before 26. Nine codes put the median at 80 and the
  // row size at 88.
  static constexpr int kCodes[] = {1, 8, 13, 17, 20, 24, 25, 27, 26};
  static constexpr std::size_t kMedianOffset = 8 + 8 * std::size(kCodes);
  static constexpr std::size_t kRowSize = kMedianOffset + 8;

  // A freq, weight or alpha of 0 leaves that setting untouched.
  AllStats(int class_var, int order, int x_var, double alpha = 0, int freq = 0, int weight = 0) {
    if (freq) engine.set_frequency_variable(freq);
    if (weight) engine.set_weight_variable(weight);
    table = engine.new_table();
    const SummaryHandle cls = engine.add_class(class_var, order, false);
    engine.class_option(cls, 0);
    engine.table_add_class(table, cls);
    const SummaryHandle analysis = engine.new_analysis();
    const SummaryHandle var = engine.set_analysis(analysis, x_var);
    if (alpha > 0) engine.set_alpha(analysis, alpha);
    for (std::size_t i = 0; i < std::size(kCodes); ++i)
      engine.request_stat(analysis, kCodes[i], var, 8 + 8 * i);
    const SummaryHandle median = engine.new_median();
    const SummaryHandle mvar = engine.set_median(median, x_var);
    engine.request_median_stat(median, 35, mvar, kMedianOffset);
    engine.table_add_analysis(table, analysis);
    engine.table_add_median(table, median);
    // Comes last, because the engine accepts no new table after prepare and no run before it.
    engine.prepare();
  }
};

}  // namespace summary_test
