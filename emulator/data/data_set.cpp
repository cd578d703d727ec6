/*
 * Holds a table as one column per variable and gives its rows out as packed byte images, padded
 * texts or formatted values. Row numbers start at 0, variable numbers at 1. Data sets can share
 * one store: reordered makes a view holding only a list of stored rows, and code that indexes a
 * column for reading maps the row through stored_row first. Changes to rows and values go through
 * own_store, which copies a shared or reordered store before the write.
 */
#include "data/data_set.h"

#include "data/stored_number.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace emu {

namespace {
// Folds ASCII letters only; other bytes, UTF-8 ones among them, must match exactly.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

DataSet::DataSet(std::string name, std::vector<Variable> variables)
    : name_(std::move(name)), variables_(std::move(variables)) {
  lay_out();
  store_->columns.resize(variables_.size());
}

DataSet::DataSet(std::string name, std::vector<Variable> variables, std::vector<Column> columns,
                 std::uint64_t rows)
    : name_(std::move(name)), variables_(std::move(variables)), rows_(rows) {
  lay_out();
  if (columns.size() != variables_.size())
    throw std::invalid_argument("data set " + name_ + " needs one column per variable");
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const auto size = variables_[i].is_numeric() ? columns[i].numbers.size() : columns[i].texts.size();
    if (size != rows) throw std::invalid_argument("column " + variables_[i].name + " has the wrong length");
  }
  store_->columns = std::move(columns);
  store_->rows = rows;
}

// Packs the variables without gaps: lengths 8, 3 and 5 give offsets 0, 8 and 11 and a row length
// of 16.
void DataSet::lay_out() {
  row_length_ = 0;
  for (auto& variable : variables_) {
    variable.offset = row_length_;
    row_length_ += variable.length;
  }
}

// Numbers count from 1, which leaves 0 free for a name not found and lets a sort key carry its
// direction in its sign.
std::size_t DataSet::find_variable(std::string_view name) const {
  for (std::size_t i = 0; i < variables_.size(); ++i)
    if (equal_ignoring_case(variables_[i].name, name)) return i + 1;
  return 0;
}

// Runs once per row handed out (a panel procedure reads its group once per page): the
// columns are taken once, and a full-length number is copied as it is.
void DataSet::write_row(std::uint64_t row_index, std::byte* destination) const {
  const std::uint64_t row = stored_row(row_index);
  const Column* columns = store_->columns.data();
  const std::size_t count = variables_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Variable& v = variables_[i];
    const Column& column = columns[i];
    // The offset need not be a multiple of 8, so a number is copied here as bytes, not assigned
    // through a double pointer.
    std::byte* cell = destination + v.offset;
    if (v.is_numeric()) {
      const double value = column.numbers[row];
      if (v.length == kNumberLength)
        std::memcpy(cell, &value, sizeof value);
      else
        store_number(value, cell, v.length);
    } else {
      const std::string_view value = column.texts.value(row);
      // A longer text is cut and a shorter one filled up: "abc" in a length of 5 becomes "abc" and
      // two blanks.
      const std::size_t n = std::min(value.size(), v.length);
      std::memcpy(cell, value.data(), n);
      std::memset(cell + n, ' ', v.length - n);
    }
  }
}

std::vector<std::byte> DataSet::row_image(std::uint64_t row_index) const {
  std::vector<std::byte> image(row_length_);
  write_row(row_index, image.data());
  return image;
}

// Pads with blanks to the declared length but, unlike write_row, leaves a longer value whole.
std::string DataSet::text(std::uint64_t row_index, std::size_t variable_number) const {
  std::string value(text_value(row_index, variable_number));
  value.resize(std::max(value.size(), variable(variable_number).length), ' ');
  return value;
}

// An order forces a copy even when nothing is shared, since it may list a stored row twice and one
// write would then change both. The copy reads through number and text_value, so rows land in view
// order: order {2, 0} puts stored row 2 first. store_ and order_ may therefore be replaced only
// after the last row is copied.
DataSet::Store& DataSet::own_store() {
  if (store_.use_count() > 1 || order_) {
    auto copy = std::make_shared<Store>();
    copy->columns.resize(variables_.size());
    const std::uint64_t rows = row_count();
    for (std::size_t i = 0; i < variables_.size(); ++i) {
      Column& column = copy->columns[i];
      if (variables_[i].is_numeric()) {
        column.numbers.reserve(rows);
        for (std::uint64_t r = 0; r < rows; ++r) column.numbers.push_back(number(r, i + 1));
      } else {
        column.texts.reserve(rows);
        for (std::uint64_t r = 0; r < rows; ++r) column.texts.push_back(text_value(r, i + 1));
      }
    }
    copy->rows = rows;
    store_ = std::move(copy);
    order_.reset();
    rows_ = rows;
  }
  return *store_;
}

void DataSet::append_row() { resize_rows(row_count() + 1); }

// Added rows are missing in numeric columns; a smaller count drops rows from the end. Every column
// must change together, as one row number indexes them all.
void DataSet::resize_rows(std::uint64_t count) {
  Store& store = own_store();
  for (std::size_t i = 0; i < variables_.size(); ++i) {
    if (variables_[i].is_numeric())
      store.columns[i].numbers.resize(count, missing_value());
    else
      store.columns[i].texts.resize(count);
  }
  store.rows = rows_ = count;
}

void DataSet::set_number(std::uint64_t row_index, std::size_t variable_number, double value) {
  const auto& v = variable(variable_number);
  if (!v.is_numeric()) throw std::invalid_argument("variable " + v.name + " is not numeric");
  // Kept as the stored bytes give it back.
  if (v.length < kNumberLength) {
    std::byte stored[kNumberLength];
    store_number(value, stored, v.length);
    value = widen_stored_number(stored, v.length);
  }
  own_store().columns[variable_number - 1].numbers.at(row_index) = value;
}

void DataSet::set_text(std::uint64_t row_index, std::size_t variable_number, std::string_view value) {
  const auto& v = variable(variable_number);
  if (v.is_numeric()) throw std::invalid_argument("variable " + v.name + " is not character");
  Column& column = own_store().columns[variable_number - 1];
  if (row_index >= column.texts.size()) throw std::out_of_range("row " + std::to_string(row_index));
  // Cut to the declared length but stored without padding; text and write_row add the blanks.
  column.texts.assign(row_index, value.substr(0, v.length));
}

// Shares the store and copies no values; rows may repeat or leave out rows. Each entry is turned
// into a stored row, so views do not chain: with order {2, 0, 1}, asking for {1, 1} keeps {0, 0}.
// Attributes are not carried over.
DataSet DataSet::reordered(std::string name, std::vector<std::uint64_t> rows) const {
  DataSet result(std::move(name), variables_);
  for (auto& row : rows) {
    if (row >= row_count()) throw std::out_of_range("row " + std::to_string(row));
    row = stored_row(row);
  }
  result.store_ = store_;
  result.rows_ = rows_;
  result.order_ = std::make_shared<const std::vector<std::uint64_t>>(std::move(rows));
  return result;
}

// A count set in the attributes wins over the actual number of rows. An unknown code gives
// nullopt, as SortDescription does.
std::optional<std::int64_t> DataSet::attribute(int code) const {
  const auto rows = static_cast<std::int64_t>(row_count());
  switch (static_cast<DataSetAttribute>(code)) {
    case DataSetAttribute::ObservationCount: return attributes_.observation_count.value_or(rows);
    case DataSetAttribute::RowLength: return static_cast<std::int64_t>(row_length_);
    case DataSetAttribute::AlternateObservationCount:
      return attributes_.alternate_observation_count.value_or(rows);
    case DataSetAttribute::ObservationCountKnown: return attributes_.observation_count_known;
    case DataSetAttribute::UseAlternateCount: return attributes_.use_alternate_count;
    case DataSetAttribute::ObservationLimit: return attributes_.observation_limit;
    case DataSetAttribute::CheckVariables: return attributes_.check_variables;
    case DataSetAttribute::VariableCount: return static_cast<std::int64_t>(variables_.size());
    case DataSetAttribute::Unusable: return attributes_.unusable;
    case DataSetAttribute::SortDescription: break;
  }
  return std::nullopt;
}

std::string DataSet::formatted(std::uint64_t row_index, std::size_t variable_number,
                               std::string* note) const {
  const auto& v = variable(variable_number);
  ResolvedFormat format = v.format ? resolve_format(*v.format) : default_number_format();
  if (note) *note = format.note;
  if (v.is_numeric())
    return std::string(trim_blanks(format_number(number(row_index, variable_number), format)));
  // Replaces the default number format, which a character variable without a format was given
  // above.
  if (!v.format) format = ResolvedFormat{FormatKind::Character, 0, 0, {}};
  return std::string(trim_blanks(format_text(text(row_index, variable_number), format)));
}

// Compares as if the shorter text were filled with blanks: "ab" equals "ab  ", while "ab" and a
// tab sorts before "ab", because a tab is below a blank. Bytes count as unsigned, as in memcmp.
int compare_padded(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  if (common > 0) {
    if (const int c = std::memcmp(a.data(), b.data(), common); c != 0) return (c > 0) - (c < 0);
  }
  const std::string_view rest = a.size() > common ? a.substr(common) : b.substr(common);
  for (const char ch : rest) {
    if (ch == ' ') continue;
    const bool above = static_cast<unsigned char>(ch) > static_cast<unsigned char>(' ');
    const bool a_longer = a.size() > common;
    return above == a_longer ? 1 : -1;
  }
  return 0;
}

int DataSet::compare(std::size_t variable_number, std::uint64_t row_a, std::uint64_t row_b) const {
  const Column& column = this->column(variable_number);
  const std::uint64_t a = stored_row(row_a);
  const std::uint64_t b = stored_row(row_b);
  if (!variables_[variable_number - 1].is_numeric()) {
    // Equal codes in a column stand for the same text, which saves the comparison. Different codes
    // prove nothing, since the texts may differ only in trailing blanks.
    if (column.texts.code(a) == column.texts.code(b)) return 0;
    return compare_padded(column.texts.value(a), column.texts.value(b));
  }
  const double x = column.numbers[a];
  const double y = column.numbers[b];
  // Two missing values compare equal; with only x missing the result is 0 - 1 = -1.
  const bool mx = is_missing(x);
  const bool my = is_missing(y);
  if (mx || my) return static_cast<int>(my) - static_cast<int>(mx);  // missing is lowest
  return (x > y) - (x < y);
}

}  // namespace emu
