#include "data/data_set.h"

#include "data/stored_number.h"

#include <algorithm>
#include <cstring>

namespace emu {

namespace {
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

DataSet::DataSet(std::string name, std::vector<Variable> variables)
    : name_(std::move(name)), variables_(std::move(variables)) {
  for (auto& variable : variables_) {
    variable.offset = row_length_;
    row_length_ += variable.length;
  }
  blank_row_.assign(row_length_, std::byte{' '});
  for (const auto& variable : variables_)
    if (variable.is_numeric())
      store_number(missing_value(), blank_row_.data() + variable.offset, variable.length);
}

std::size_t DataSet::find_variable(std::string_view name) const {
  for (std::size_t i = 0; i < variables_.size(); ++i)
    if (equal_ignoring_case(variables_[i].name, name)) return i + 1;
  return 0;
}

std::byte* DataSet::append_row() {
  rows_.insert(rows_.end(), blank_row_.begin(), blank_row_.end());
  return rows_.data() + rows_.size() - row_length_;
}

void DataSet::resize_rows(std::uint64_t count) {
  const auto old_count = row_count();
  rows_.resize(count * row_length_);
  for (auto i = old_count; i < count; ++i) std::memcpy(row(i), blank_row_.data(), row_length_);
}

double DataSet::number(std::uint64_t row_index, std::size_t variable_number) const {
  const auto& v = variable(variable_number);
  return read_stored_number(row(row_index) + v.offset, v.length);
}

std::string_view DataSet::text(std::uint64_t row_index, std::size_t variable_number) const {
  const auto& v = variable(variable_number);
  return {reinterpret_cast<const char*>(row(row_index) + v.offset), v.length};
}

void DataSet::set_number(std::uint64_t row_index, std::size_t variable_number, double value) {
  const auto& v = variable(variable_number);
  store_number(value, row(row_index) + v.offset, v.length);
}

void DataSet::set_text(std::uint64_t row_index, std::size_t variable_number, std::string_view value) {
  const auto& v = variable(variable_number);
  auto* cell = reinterpret_cast<char*>(row(row_index) + v.offset);
  const auto n = std::min(value.size(), v.length);
  std::memcpy(cell, value.data(), n);
  std::memset(cell + n, ' ', v.length - n);
}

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
  if (!v.format) format = ResolvedFormat{FormatKind::Character, 0, 0, {}};
  return std::string(trim_blanks(format_text(text(row_index, variable_number), format)));
}

int compare_cells(const Variable& variable, const std::byte* row_a, const std::byte* row_b) {
  const std::byte* a = row_a + variable.offset;
  const std::byte* b = row_b + variable.offset;
  if (!variable.is_numeric()) {
    const int c = std::memcmp(a, b, variable.length);
    return (c > 0) - (c < 0);
  }
  const double x = read_stored_number(a, variable.length);
  const double y = read_stored_number(b, variable.length);
  const bool mx = is_missing(x);
  const bool my = is_missing(y);
  if (mx || my) return static_cast<int>(my) - static_cast<int>(mx);  // missing is lowest
  return (x > y) - (x < y);
}

}  // namespace emu
