// A table as the renderer keeps it: described columns and their values. Data objects
// collect their rows into one; publications turn it into a produced table.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "data/text_column.h"
#include "render/data_access.h"

namespace emu {
struct Variable;
}

namespace emu::render {

// Type codes of described columns: 1, 6 and 20 character; 2 16-bit, 3 and 4 32-bit
// integers; 5 double; 66 pointer.
inline constexpr int32_t kTypeDouble = 5;
inline constexpr int32_t kTypeText = 6;
bool is_text_type(int32_t type);

struct ColumnDescription {
  std::string name;
  std::string label;
  std::string format;
  int32_t type = kTypeDouble;
  int32_t length = 8;  // bytes of a value
  int32_t format_width = 0;
  int32_t format_decimals = 0;
  int32_t further = 0;  // key further
  // Numbers the column carries as properties besides its "___NOBS___" (set on a data
  // object's column with set_column, or given by the renderer to a computed column).
  std::vector<std::pair<std::string, double>> properties;
  // The variable the column was described from when it is named otherwise: a statistic's
  // column ("_Sum1_price_") names the variable it summarizes ("price"). Empty otherwise.
  std::string source{};

  // The name a message gives the column: the user's variable, not a name made for it.
  const std::string& variable() const { return source.empty() ? name : source; }
};

// A number (NaN = missing) or a text (its bytes over the column's length).
using Cell = std::variant<double, std::string>;

// Described columns and their values, column by column: numbers in one array per
// numeric column, texts in one arena per character column (kept without trailing
// blanks, read back padded to the column's length). A column holds values up to the
// last row set in it; the rows after that hold its missing value without storing it, so
// that a short column (a computed curve) beside long ones costs only its own values.
class Table {
 public:
  std::string name;
  std::string label;
  std::vector<ColumnDescription> columns;
  std::vector<uint64_t> value_counts;  // per column: its "___NOBS___"
  std::vector<bool> referenced;        // per column: the template uses it
  // The BY group whose rows it holds, as the host names the group it read them from; a
  // handle opened on the table names that group where its own view does not. Empty when
  // none is known.
  std::string by_group;

  std::optional<size_t> find(std::string_view column_name) const;
  // Appends a column (missing in every existing row); returns its index.
  size_t add_column(ColumnDescription description, uint64_t value_count);
  // Columns described after rows were added get their values: missing in those rows.
  void fill_columns();
  void fill_value_counts();  // every column counts every row

  uint64_t row_count() const { return rows_; }
  // Rows added hold the missing value of each column.
  uint64_t append_row();
  void resize_rows(uint64_t count);

  // A number of a numeric column; NaN in a character column.
  double number(uint64_t row, size_t column) const;
  // The values a numeric column stores (the rows after them are missing); empty for a
  // character column.
  std::span<const double> stored_numbers(size_t column) const { return held_values().at(column).numbers; }
  // A text without trailing blanks; empty in a numeric column.
  std::string_view text(uint64_t row, size_t column) const;
  // The value as a cell: a number, or the text padded to the column's length.
  Cell cell(uint64_t row, size_t column) const;
  // Writes a value in the column's type over column.length bytes.
  void write(uint64_t row, size_t column, void* bytes) const;

  // A value of the other kind than the column's (a text for a numeric column, a number
  // for a character one) is stored as the column's missing value.
  void set_number(uint64_t row, size_t column, double value);
  void set_text(uint64_t row, size_t column, std::string_view value);
  void set(uint64_t row, size_t column, const Cell& cell);
  // Reads a value from raw bytes in the column's type.
  void set_from_bytes(uint64_t row, size_t column, const void* bytes);
  // Appends a row read from raw bytes, one place per column in the column's type (as
  // append_row and set_from_bytes on each column, at the cost of one call a row); a column
  // without a place is missing.
  void append_from_bytes(std::span<const void* const> places);

  // The values of a table are held once however many tables hold the same rows (each page
  // of a panel run publishes the same rows again): copies and tables given the values of
  // an equal one share them until one of them changes.
  //
  // A digest of the values: tables with equal values have equal digests.
  uint64_t values_digest() const;
  // The same number of rows and of columns, each column of the same kind with the same
  // values (numbers bit for bit, texts without trailing blanks).
  bool same_values(const Table& other) const;
  // Takes the values of a table whose values are the same (same_values) to share them.
  void share_values_of(const Table& other);
  // Tables whose values are held in the same place answer the same identity.
  const void* values_identity() const { return values_.get(); }

 private:
  struct Values {
    std::vector<double> numbers;
    TextColumn texts;
  };
  using Storage = std::vector<Values>;
  // Throws std::out_of_range for a row beyond the rows.
  void check_row(uint64_t row) const;
  // The values to change: a copy of their own first when they are shared.
  Storage& own_values();
  const Storage& held_values() const;

  std::shared_ptr<Storage> values_ = std::make_shared<Storage>();
  uint64_t rows_ = 0;
};

// Reads one value of a column from raw bytes in the column's type.
Cell read_cell(const ColumnDescription& column, const void* bytes);
// Writes a cell in the column's type over column.length bytes.
void write_cell(const ColumnDescription& column, const Cell& cell, void* bytes);
// The column's missing value: blanks, zero integers, the standard missing double.
Cell missing_cell(const ColumnDescription& column);

// The cell formatted with the column's format (BEST12. or the text itself when it has
// none), without surrounding blanks.
std::string formatted_cell(const ColumnDescription& column, const Cell& cell);

// The columns a data set's variables become.
ColumnDescription describe_variable(const Variable& variable);
std::vector<ColumnDescription> describe_variables(const DataSet& data);

// The values of a data set's BY group read column by column, without copying them;
// rows are numbered from the group's first. A group without a data set has no rows and
// no columns.
class GroupColumns {
 public:
  explicit GroupColumns(const GroupRows& rows);
  uint64_t row_count() const { return count_; }
  size_t column_count() const { return columns_.size(); }
  // Columns are numbered from 1, as the data set's variables.
  const ColumnDescription& column(size_t number) const { return columns_.at(number - 1); }
  bool numeric(size_t number) const { return numeric_.at(number - 1) != 0; }
  // NaN (missing) for a character column.
  double number(uint64_t row, size_t number) const;
  // Without trailing blanks; empty for a numeric column.
  std::string_view text(uint64_t row, size_t number) const;
  // Blank-padded to the column's length.
  std::string padded_text(uint64_t row, size_t number) const;
  // Rows whose codes are equal hold the same text; nullopt where the column has no such codes.
  std::optional<uint64_t> text_code(uint64_t row, size_t number) const;

 private:
  std::shared_ptr<const DataSet> data_;
  uint64_t first_ = 0;
  uint64_t count_ = 0;
  std::vector<ColumnDescription> columns_;
  std::vector<char> numeric_;
};

// A data set holding the table, for handles that open it for reading.
std::shared_ptr<const DataSet> data_set_from_table(const Table& table);

}  // namespace emu::render
