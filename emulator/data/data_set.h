#pragma once

#include "data/format.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace emu {

enum class VarType : int { Numeric = 1, Character = 2 };

struct Variable {
  std::string name;
  std::string label;
  std::optional<FormatSpec> format;
  VarType type = VarType::Numeric;
  std::size_t length = 8;  // bytes in the row
  std::size_t offset = 0;  // position in the row

  bool is_numeric() const { return type == VarType::Numeric; }
};

// Codes of the data-set attributes the modules read.
enum class DataSetAttribute : int {
  ObservationCount = 3,
  RowLength = 8,
  AlternateObservationCount = 24,
  ObservationCountKnown = 28,
  UseAlternateCount = 35,
  ObservationLimit = 41,
  CheckVariables = 45,
  SortDescription = 56,
  VariableCount = 95,
  Unusable = 159,
};

// Overrides a sidecar may give; unset means "what the data say".
struct DataSetAttributes {
  std::optional<std::int64_t> observation_count;            // 3
  std::optional<std::int64_t> alternate_observation_count;  // 24
  std::int32_t observation_count_known = 1;                 // 28
  std::int32_t use_alternate_count = 0;                     // 35
  std::int64_t observation_limit = -1;                      // 41, negative = none
  std::int32_t check_variables = 0;                         // 45
  std::optional<std::vector<std::int32_t>> sorted_by;       // 56, signed variable numbers
  std::int32_t unusable = 0;                                // 159
  // How the host hands out rows (no attribute code): "fast", "reader" or "forced";
  // empty = the host's default. fast_copy 0 makes bindings load each row.
  std::string read_path;
  std::optional<bool> fast_copy;
};

// One data set held in memory: fixed-length rows, one after the other.
class DataSet {
 public:
  DataSet() = default;
  DataSet(std::string name, std::vector<Variable> variables);

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

  // Variables are numbered from 1.
  std::size_t variable_count() const { return variables_.size(); }
  const Variable& variable(std::size_t number) const { return variables_.at(number - 1); }
  const std::vector<Variable>& variables() const { return variables_; }
  // 0 when absent; names compare ignoring case.
  std::size_t find_variable(std::string_view name) const;

  std::size_t row_length() const { return row_length_; }
  std::uint64_t row_count() const { return row_length_ == 0 ? 0 : rows_.size() / row_length_; }
  const std::byte* row(std::uint64_t index) const { return rows_.data() + index * row_length_; }
  std::byte* row(std::uint64_t index) { return rows_.data() + index * row_length_; }
  const std::byte* rows_begin() const { return rows_.data(); }

  // Appends a blank row (numbers missing, text blank) and returns it.
  std::byte* append_row();
  void reserve_rows(std::uint64_t count) { rows_.reserve(count * row_length_); }
  void resize_rows(std::uint64_t count);

  double number(std::uint64_t row_index, std::size_t variable_number) const;
  // Character value with its blank padding.
  std::string_view text(std::uint64_t row_index, std::size_t variable_number) const;
  void set_number(std::uint64_t row_index, std::size_t variable_number, double value);
  void set_text(std::uint64_t row_index, std::size_t variable_number, std::string_view value);

  DataSetAttributes& attributes() { return attributes_; }
  const DataSetAttributes& attributes() const { return attributes_; }
  // Scalar attribute value; nullopt for an unknown code or for 56 (see sort_description).
  std::optional<std::int64_t> attribute(int code) const;
  // Attribute 56: the keys when the order is known, else nullopt.
  const std::optional<std::vector<std::int32_t>>& sort_description() const { return attributes_.sorted_by; }

  // Value of one variable formatted with its own format (BEST12. / $ when none),
  // without surrounding blanks; note receives a text for an unknown format.
  std::string formatted(std::uint64_t row_index, std::size_t variable_number,
                        std::string* note = nullptr) const;

 private:
  std::string name_;
  std::vector<Variable> variables_;
  std::size_t row_length_ = 0;
  std::vector<std::byte> rows_;
  std::vector<std::byte> blank_row_;
  DataSetAttributes attributes_;
};

bool equal_ignoring_case(std::string_view a, std::string_view b);

// Cell comparison used by BY groups and sorting: missing numbers lowest, text
// byte by byte with its blank padding. Returns <0, 0, >0.
int compare_cells(const Variable& variable, const std::byte* row_a, const std::byte* row_b);

}  // namespace emu
