#pragma once

#include "data/format.h"
#include "data/stored_number.h"
#include "data/text_column.h"

#include <cstddef>
#include <cstdint>
#include <memory>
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

// The values of one variable: numbers (short stored lengths already cut to the bytes
// they keep) or texts.
struct Column {
  NumberVector numbers;
  TextColumn texts;
};

// One data set held in memory, column by column. Copies and sorted views share the
// columns; a view's rows are positions in them. The fixed-length row image the host
// hands to the modules (variables one after the other, numbers as stored, texts
// blank-padded) is written from the columns on request.
class DataSet {
 public:
  DataSet() = default;
  DataSet(std::string name, std::vector<Variable> variables);
  // Takes the columns a reader built, one per variable (numbers or texts by its type).
  DataSet(std::string name, std::vector<Variable> variables, std::vector<Column> columns, std::uint64_t rows);

  const std::string& name() const { return name_; }

  // Variables are numbered from 1.
  std::size_t variable_count() const { return variables_.size(); }
  const Variable& variable(std::size_t number) const { return variables_.at(number - 1); }
  const std::vector<Variable>& variables() const { return variables_; }
  // 0 when absent; names compare ignoring case.
  std::size_t find_variable(std::string_view name) const;

  std::size_t row_length() const { return row_length_; }
  std::uint64_t row_count() const { return order_ ? order_->size() : rows_; }

  // Writes the row image of a row (row_length() bytes).
  void write_row(std::uint64_t row_index, std::byte* destination) const;
  std::vector<std::byte> row_image(std::uint64_t row_index) const;

  // Missing for a character variable.
  double number(std::uint64_t row_index, std::size_t variable_number) const {
    const auto& numbers = column(variable_number).numbers;
    const std::uint64_t row = stored_row(row_index);
    return row < numbers.size() ? numbers[row] : missing_value();
  }
  // Character value without its trailing blanks; empty for a numeric variable.
  std::string_view text_value(std::uint64_t row_index, std::size_t variable_number) const {
    const auto& texts = column(variable_number).texts;
    const std::uint64_t row = stored_row(row_index);
    return row < texts.size() ? texts.value(row) : std::string_view{};
  }
  // Character value blank-padded to the variable's length.
  std::string text(std::uint64_t row_index, std::size_t variable_number) const;
  // The column of a variable; its entries are indexed by stored_row().
  const Column& column(std::size_t variable_number) const { return store_->columns.at(variable_number - 1); }
  std::uint64_t stored_row(std::uint64_t row_index) const {
    return order_ ? (*order_)[row_index] : row_index;
  }

  // Building: rows are added blank (numbers missing, text blank) and then set.
  void append_row();
  void resize_rows(std::uint64_t count);
  void set_number(std::uint64_t row_index, std::size_t variable_number, double value);
  void set_text(std::uint64_t row_index, std::size_t variable_number, std::string_view value);

  // A data set over the same columns whose rows are the given rows of this one, in order.
  DataSet reordered(std::string name, std::vector<std::uint64_t> rows) const;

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

  // Comparison used by BY groups and sorting: missing numbers lowest, text byte by byte
  // with its blank padding. Returns <0, 0, >0.
  int compare(std::size_t variable_number, std::uint64_t row_a, std::uint64_t row_b) const;

 private:
  struct Store {
    std::vector<Column> columns;
    std::uint64_t rows = 0;
  };
  void lay_out();
  // The columns, unshared and in row order, for changing them.
  Store& own_store();

  std::string name_;
  std::vector<Variable> variables_;
  std::size_t row_length_ = 0;
  std::shared_ptr<Store> store_ = std::make_shared<Store>();
  std::uint64_t rows_ = 0;
  std::shared_ptr<const std::vector<std::uint64_t>> order_;  // null: the stored order
  DataSetAttributes attributes_;
};

bool equal_ignoring_case(std::string_view a, std::string_view b);

}  // namespace emu
