/*
 * Keeps a table's values column by column and converts them between raw bytes, cells, formatted
 * text and data sets. Copies of a table share one storage: reads go through held_values, while
 * changes go through own_values, which first makes a private copy if the storage is shared. A
 * column stores nothing after its last set row, so readers work out the missing values there from
 * the row count and the column's type. Described columns need a slot in the storage before they
 * are read or set, which fill_columns provides. GroupColumns is the counterpart for reading a
 * range of a data set's rows in place.
 */
#include "render/produced_table.h"

#include <cstring>
#include <stdexcept>

#include <bit>
#include <cmath>
#include "data/data_set.h"

namespace emu::render {

namespace {
// The standard missing value (the data and stats layers each define it too).
double missing_value() { return std::bit_cast<double>(uint64_t{0xFFFFD10000000000ULL}); }
// Every NaN counts as missing here, not just the standard one, so none of them reaches a
// conversion to an integer.
bool is_missing(double v) { return std::isnan(v); }
}  // namespace

// This decides which of a column's two stores, numbers or texts, is used. Changing the type of a
// filled column from one kind to the other would make reads look in the wrong store.
bool is_text_type(int32_t type) { return type == 1 || type == kTypeText || type == 20; }

// The match is exact, including case, and the first of several columns with the same name wins.
std::optional<size_t> Table::find(std::string_view column_name) const {
  for (size_t c = 0; c < columns.size(); ++c)
    if (columns[c].name == column_name) return c;
  return std::nullopt;
}

namespace {

// A negative length counts as 0; cast directly to size_t it would become a huge size.
size_t text_length(const ColumnDescription& column) {
  return static_cast<size_t>(std::max(column.length, 0));
}

// The missing value of a numeric column: zero for integers.
double missing_number(const ColumnDescription& column) {
  return column.type == kTypeDouble ? missing_value() : 0.0;
}

// The values are copied out with memcpy, so the bytes need no particular alignment. Type codes
// without a case of their own are read as doubles.
double read_number(const ColumnDescription& column, const void* bytes) {
  switch (column.type) {
    case 2: {
      int16_t v;
      std::memcpy(&v, bytes, sizeof v);
      return static_cast<double>(v);
    }
    case 3:
    case 4: {
      int32_t v;
      std::memcpy(&v, bytes, sizeof v);
      return static_cast<double>(v);
    }
    case 66: {
      uintptr_t v;
      std::memcpy(&v, bytes, sizeof v);
      return static_cast<double>(v);
    }
    default: {
      double v;
      std::memcpy(&v, bytes, sizeof v);
      return v;
    }
  }
}

void write_number(const ColumnDescription& column, double v, void* bytes) {
  switch (column.type) {
    case 2: {
      // The fraction is dropped toward zero, so 2.9 is written as 2 and -2.9 as -2. Missing is
      // tested first because NaN has no integer value to convert to.
      int16_t i = is_missing(v) ? 0 : static_cast<int16_t>(v);
      std::memcpy(bytes, &i, sizeof i);
      break;
    }
    case 3:
    case 4: {
      int32_t i = is_missing(v) ? 0 : static_cast<int32_t>(v);
      std::memcpy(bytes, &i, sizeof i);
      break;
    }
    case 66: {
      // The stored number is not written back: a pointer column always goes out as null.
      uintptr_t p = 0;
      std::memcpy(bytes, &p, sizeof p);
      break;
    }
    default: std::memcpy(bytes, &v, sizeof v); break;
  }
}

// The text cut or blank-padded to the column's length.
void write_text(const ColumnDescription& column, std::string_view text, void* bytes) {
  const size_t length = text_length(column);
  // With a length of 8, "abc" gives 3 copied bytes and 5 blanks, and a text of 10 bytes loses its
  // last 2. No terminating zero is written.
  const size_t n = std::min(length, text.size());
  if (n > 0) std::memcpy(bytes, text.data(), n);
  std::memset(static_cast<char*>(bytes) + n, ' ', length - n);
}

}  // namespace

// The description, count and reference flag are pushed together because these vectors are matched
// by index. fill_columns then gives the new column its slot without storing a value for the
// existing rows.
size_t Table::add_column(ColumnDescription description, uint64_t value_count) {
  columns.push_back(std::move(description));
  value_counts.push_back(value_count);
  referenced.push_back(true);
  fill_columns();
  return columns.size() - 1;
}

// Copy on write: storage held by another table too is cloned before it is handed out for a change.
// Code that changes values must get them here, or the change would show in every table sharing
// them. The null case arises when a table's storage has been moved away.
Table::Storage& Table::own_values() {
  if (!values_)
    values_ = std::make_shared<Storage>();
  else if (values_.use_count() > 1)
    values_ = std::make_shared<Storage>(*values_);
  return *values_;
}

// A table without storage reads as one with no columns, so readers need no null test.
const Table::Storage& Table::held_values() const {
  static const Storage none;
  return values_ ? *values_ : none;
}

void Table::fill_columns() {
  // Asked once per row fed: the columns are usually all there already.
  if (values_ && values_->size() >= columns.size()) return;
  // The size is tested before own_values is called, so that a table with nothing to add is not
  // parted from storage it shares.
  if (held_values().size() < columns.size()) own_values().resize(columns.size());
}

// Existing reference flags are kept; only columns that had none are marked as referenced.
void Table::fill_value_counts() {
  fill_columns();
  value_counts.assign(columns.size(), rows_);
  referenced.resize(columns.size(), true);
}

// The result is the index of the new row: with 3 rows the count becomes 4 and 3 is returned.
uint64_t Table::append_row() {
  resize_rows(rows_ + 1);
  return rows_ - 1;
}

// Growing stores nothing, as rows past the stored values already read as missing. Shrinking must
// cut the stored values: after going from 10 rows to 4 and back to 10, rows 4 to 9 would otherwise
// show their old values.
void Table::resize_rows(uint64_t count) {
  fill_columns();
  for (Values& values : own_values()) {
    if (values.numbers.size() > count) values.numbers.resize(count);
    if (values.texts.size() > count) values.texts.resize(count);
  }
  rows_ = count;
}

void Table::check_row(uint64_t row) const {
  if (row >= rows_) throw std::out_of_range("a row beyond the table's rows");
}

namespace {

// Rows are mostly set in order: a value past the column's last is added at its end, after
// missing values for the rows skipped.
void put_number(std::vector<double>& numbers, uint64_t row, double value, double missing) {
  if (row < numbers.size()) {
    numbers[row] = value;
    return;
  }
  // With 2 numbers stored and row 5 to set, the array is first filled to 5 with missing values, so
  // that the push lands at index 5.
  if (row > numbers.size()) numbers.resize(row, missing);
  numbers.push_back(value);
}

void put_text(TextColumn& texts, uint64_t row, std::string_view value) {
  if (row < texts.size()) {
    texts.assign(row, value);
    return;
  }
  if (row > texts.size()) texts.resize(row);
  texts.push_back(value);
}

}  // namespace

// A row that is not stored but lies within the table gives the column's missing value, which is 0
// for an integer column. A row beyond the table gives NaN instead, whatever the type. A column
// without a slot throws std::out_of_range.
double Table::number(uint64_t row, size_t column) const {
  const Values& values = held_values().at(column);
  if (row < values.numbers.size()) return values.numbers[row];
  return row < rows_ && !is_text_type(columns[column].type) ? missing_number(columns[column]) : std::nan("");
}

std::string_view Table::text(uint64_t row, size_t column) const {
  const Values& values = held_values().at(column);
  return row < values.texts.size() ? values.texts.value(row) : std::string_view();
}

Cell Table::cell(uint64_t row, size_t column) const {
  const ColumnDescription& description = columns.at(column);
  if (!is_text_type(description.type)) return number(row, column);
  std::string value(text(row, column));
  // The larger size is taken so that a text longer than the column's length is kept whole here,
  // while write cuts it.
  value.resize(std::max(value.size(), text_length(description)), ' ');
  return value;
}

// A number takes the size of its type code, 2, 4 or 8 bytes, whatever column.length says; a text
// takes exactly the column's length. The place must have room for that.
void Table::write(uint64_t row, size_t column, void* bytes) const {
  const ColumnDescription& description = columns.at(column);
  if (is_text_type(description.type))
    write_text(description, text(row, column), bytes);
  else
    write_number(description, number(row, column), bytes);
}

// Both the column and the row are checked before anything is stored, so a bad index throws
// std::out_of_range and leaves the values as they were.
void Table::set_number(uint64_t row, size_t column, double value) {
  Values& values = own_values().at(column);
  check_row(row);
  const ColumnDescription& description = columns[column];
  if (is_text_type(description.type))
    put_text(values.texts, row, {});
  else
    put_number(values.numbers, row, value, missing_number(description));
}

void Table::set_text(uint64_t row, size_t column, std::string_view value) {
  Values& values = own_values().at(column);
  check_row(row);
  const ColumnDescription& description = columns[column];
  if (is_text_type(description.type))
    put_text(values.texts, row, value);
  else
    put_number(values.numbers, row, missing_number(description), missing_number(description));
}

void Table::set(uint64_t row, size_t column, const Cell& cell) {
  if (std::holds_alternative<double>(cell))
    set_number(row, column, std::get<double>(cell));
  else
    set_text(row, column, std::get<std::string>(cell));
}

// The bytes must hold a full value; unlike read_cell, this has no null case.
void Table::set_from_bytes(uint64_t row, size_t column, const void* bytes) {
  const ColumnDescription& description = columns.at(column);
  if (is_text_type(description.type))
    set_text(row, column, std::string_view(static_cast<const char*>(bytes), text_length(description)));
  else
    set_number(row, column, read_number(description, bytes));
}

// Runs once per row fed (a panel procedure feeds its group once per page): a double column
// whose values reach the row before, the usual case, takes the value at its end.
void Table::append_from_bytes(std::span<const void* const> places) {
  // Slots come first, since the loop below runs over the storage and would pass over a column
  // described since the last row.
  fill_columns();
  Storage& storage = own_values();
  const uint64_t row = rows_++;
  const size_t count = storage.size();
  for (size_t c = 0; c < count; ++c) {
    const ColumnDescription& description = columns[c];
    // A column past the end of the places is treated like one with a null place: nothing is
    // stored, and the row reads as missing.
    const void* bytes = c < places.size() ? places[c] : nullptr;
    // A size equal to the row means there is no gap to fill. At row 3, a column with 3 numbers is
    // simply pushed to, while one with 1 number goes to put_number, which first fills rows 1 and
    // 2.
    if (description.type == kTypeDouble && bytes != nullptr && storage[c].numbers.size() == row) {
      double value;
      std::memcpy(&value, bytes, sizeof value);
      storage[c].numbers.push_back(value);
    } else if (is_text_type(description.type)) {
      if (bytes != nullptr)
        put_text(storage[c].texts, row,
                 std::string_view(static_cast<const char*>(bytes), text_length(description)));
    } else if (bytes != nullptr) {
      put_number(storage[c].numbers, row, read_number(description, bytes), missing_number(description));
    }
  }
}

uint64_t Table::values_digest() const {
  // FNV-1a over the row count and each column's kind and values, a word at a time.
  uint64_t digest = 14695981039346656037ULL;
  auto mix = [&digest](uint64_t word) { digest = (digest ^ word) * 1099511628211ULL; };
  mix(rows_);
  const Storage& storage = held_values();
  for (size_t c = 0; c < storage.size(); ++c) {
    const bool text = c < columns.size() && is_text_type(columns[c].type);
    mix(text ? 1 : 0);
    if (text) {
      for (uint64_t r = 0; r < rows_; ++r) {
        const std::string_view value = this->text(r, c);
        // The length goes in before the bytes to mark where each text ends; otherwise "ab", "c"
        // and "a", "bc" would mix the same bytes.
        mix(value.size());
        for (const char ch : value) mix(static_cast<unsigned char>(ch));
      }
      continue;
    }
    // The rows after the stored numbers are missing.
    const std::vector<double>& numbers = storage[c].numbers;
    // Rows that are not stored are mixed as the missing value they read as, so a table that stores
    // its trailing missing values gets the same digest as one that leaves them out.
    for (uint64_t r = 0; r < rows_; ++r)
      mix(std::bit_cast<uint64_t>(r < numbers.size() ? numbers[r] : number(r, c)));
  }
  return digest;
}

// Names, labels, formats and lengths are not compared, and integer and double columns count as the
// same kind. The size tests also ensure that each slot has a description to index.
bool Table::same_values(const Table& other) const {
  const Storage& mine = held_values();
  const Storage& theirs = other.held_values();
  if (rows_ != other.rows_ || mine.size() != theirs.size() || columns.size() < mine.size() ||
      other.columns.size() < theirs.size())
    return false;
  for (size_t c = 0; c < mine.size(); ++c) {
    const bool text = is_text_type(columns[c].type);
    if (text != is_text_type(other.columns[c].type)) return false;
    if (text) {
      for (uint64_t r = 0; r < rows_; ++r)
        if (this->text(r, c) != other.text(r, c)) return false;
      continue;
    }
    const std::vector<double>& a = mine[c].numbers;
    const std::vector<double>& b = theirs[c].numbers;
    // Numbers bit for bit: missing values of different kinds stay apart.
    const size_t stored = std::min(a.size(), b.size());
    if (stored > 0 && std::memcmp(a.data(), b.data(), stored * sizeof(double)) != 0) return false;
    for (uint64_t r = stored; r < rows_; ++r)
      if (std::bit_cast<uint64_t>(number(r, c)) != std::bit_cast<uint64_t>(other.number(r, c))) return false;
  }
  return true;
}

// Only the storage is taken; the row count and descriptions stay this table's own. That is why
// same_values has to hold beforehand.
void Table::share_values_of(const Table& other) { values_ = other.values_; }

Cell missing_cell(const ColumnDescription& column) {
  if (is_text_type(column.type)) return std::string(text_length(column), ' ');
  return missing_number(column);
}

Cell read_cell(const ColumnDescription& column, const void* bytes) {
  if (bytes == nullptr) return missing_cell(column);
  if (is_text_type(column.type)) return std::string(static_cast<const char*>(bytes), text_length(column));
  return read_number(column, bytes);
}

// A cell of the other kind than the column's is written as missing: blanks in a character column,
// zero or the missing double in a numeric one.
void write_cell(const ColumnDescription& column, const Cell& cell, void* bytes) {
  if (bytes == nullptr) return;
  if (is_text_type(column.type)) {
    write_text(column, std::holds_alternative<std::string>(cell) ? std::get<std::string>(cell) : "", bytes);
    return;
  }
  write_number(column, std::holds_alternative<double>(cell) ? std::get<double>(cell) : missing_value(),
               bytes);
}

std::string formatted_cell(const ColumnDescription& column, const Cell& cell) {
  std::optional<FormatSpec> format_spec;
  // A width alone, without a name, is enough to count as a format.
  if (!column.format.empty() || column.format_width > 0) {
    FormatSpec given;
    given.name = column.format;
    given.width = column.format_width;
    given.decimals = column.format_decimals;
    // Zero decimals are treated as none given, because the description has no flag to tell the two
    // apart.
    given.has_decimals = column.format_decimals > 0;
    format_spec = given;
  }
  // The kind of the cell, not the column's type, chooses between text and number formatting.
  if (std::holds_alternative<std::string>(cell)) {
    const std::string& text = std::get<std::string>(cell);
    if (!format_spec) return std::string(trim_blanks(text));
    return std::string(trim_blanks(format_text(text, resolve_format(*format_spec))));
  }
  ResolvedFormat format = format_spec ? resolve_format(*format_spec) : default_number_format();
  return std::string(trim_blanks(format_number(std::get<double>(cell), format)));
}

ColumnDescription describe_variable(const Variable& variable) {
  ColumnDescription column;
  column.name = variable.name;
  column.label = variable.label;
  column.type = variable.is_numeric() ? kTypeDouble : kTypeText;
  column.length = variable.is_numeric() ? 8 : static_cast<int32_t>(variable.length);
  if (variable.format) {
    column.format = variable.format->name;
    column.format_width = variable.format->width;
    column.format_decimals = variable.format->decimals;
  }
  return column;
}

std::vector<ColumnDescription> describe_variables(const DataSet& data) {
  std::vector<ColumnDescription> columns;
  for (const Variable& variable : data.variables()) columns.push_back(describe_variable(variable));
  return columns;
}

// The range is clamped to the data set. With 10 rows, a group from 8 to 15 starts at 8 and has 2
// rows; one starting at 12 is moved to 10 and has none. An end before the start also gives no
// rows.
GroupColumns::GroupColumns(const GroupRows& rows) : data_(rows.data) {
  if (!data_) return;
  first_ = std::min(rows.first, data_->row_count());
  count_ = std::min(std::max(rows.end, first_), data_->row_count()) - first_;
  columns_ = describe_variables(*data_);
  for (const ColumnDescription& column : columns_) numeric_.push_back(is_text_type(column.type) ? 0 : 1);
}

// The row is not checked against row_count(), so callers must stay below it. numeric() throws for
// a column number that does not exist, so a group without a data set never gets as far as using
// data_.
double GroupColumns::number(uint64_t row, size_t number) const {
  return this->numeric(number) ? data_->number(first_ + row, number) : std::nan("");
}

std::string_view GroupColumns::text(uint64_t row, size_t number) const {
  return this->numeric(number) ? std::string_view() : data_->text_value(first_ + row, number);
}

std::string GroupColumns::padded_text(uint64_t row, size_t number) const {
  return this->numeric(number) ? std::string() : data_->text(first_ + row, number);
}

std::optional<uint64_t> GroupColumns::text_code(uint64_t row, size_t number) const {
  if (this->numeric(number)) return std::nullopt;
  const TextColumn& texts = data_->column(number).texts;
  if (!texts.deduplicated()) return std::nullopt;
  // Codes belong to the stored texts, so the group's row is first turned into the data set's row
  // and then into its stored row.
  return texts.code(data_->stored_row(first_ + row));
}

// Each described column must have its slot, as the values are read through number() and text();
// the table is const, so fill_columns cannot be called here. Numeric columns of every type code
// become 8-byte numeric variables.
std::shared_ptr<const DataSet> data_set_from_table(const Table& table) {
  std::vector<Variable> variables;
  for (const ColumnDescription& column : table.columns) {
    Variable variable;
    variable.name = column.name;
    variable.label = column.label;
    variable.type = is_text_type(column.type) ? VarType::Character : VarType::Numeric;
    // A character variable gets a length of at least 1, even when its column has length 0.
    variable.length = is_text_type(column.type) ? static_cast<size_t>(std::max(column.length, 1)) : 8;
    if (!column.format.empty()) {
      FormatSpec format;
      format.name = column.format;
      format.width = column.format_width;
      format.decimals = column.format_decimals;
      format.has_decimals = column.format_decimals > 0;
      variable.format = format;
    }
    variables.push_back(std::move(variable));
  }
  std::vector<Column> columns(variables.size());
  for (size_t c = 0; c < variables.size(); ++c) {
    Column& column = columns[c];
    if (variables[c].is_numeric()) {
      column.numbers.reserve(table.row_count());
      // Reading through number() writes out the trailing missing values, so every column ends up
      // with the full row count.
      for (uint64_t r = 0; r < table.row_count(); ++r) column.numbers.push_back(table.number(r, c));
    } else {
      column.texts.reserve(table.row_count());
      // A text longer than its variable is cut to the variable's length.
      for (uint64_t r = 0; r < table.row_count(); ++r)
        column.texts.push_back(table.text(r, c).substr(0, variables[c].length));
      column.texts.finish();
    }
  }
  // The row count is passed separately, so a table without columns still hands on its number of
  // rows.
  return std::make_shared<DataSet>(table.name, std::move(variables), std::move(columns), table.row_count());
}

}  // namespace emu::render
