/*
 * Reads the rows of one data set in repeatable passes, over the whole set or one BY group at a
 * time, and moves fetched rows into caller buffers. Both fetch paths advance the same cursor
 * inside the same row range and deliver through one shared row buffer, which also feeds the
 * bindings that take whole-row copies. Group stepping and rewinding change the range and then
 * reset the cursor, so pointers from an earlier fetch must not be kept. A binding is filled with
 * targets, committed once, and then served by later fetches or by explicit loads.
 */
#include "data/data_view.h"

#include "data/data_error.h"
#include "data/stored_number.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <stdexcept>

namespace emu {

ByList ByList::from_signed(std::span<const std::int32_t> keys, bool notsorted) {
  ByList list;
  list.notsorted = notsorted;
  // Each key is widened to 64 bits before its sign is turned, because the lowest 32-bit value has
  // no positive counterpart. Key -3 becomes variable 3, descending. A key of 0 passes through here
  // as number 0, which set_by rejects.
  for (const auto key : keys)
    list.variables.push_back(
        {static_cast<std::size_t>(key < 0 ? -static_cast<std::int64_t>(key) : key), key < 0});
  return list;
}

// The buffer has at least one byte even when the row length is 0, so a delivered row has a
// non-null address; null is reserved for the end of a pass.
DataView::DataView(const DataSet& data, AccessMode mode)
    : data_(&data),
      mode_(mode),
      row_image_(std::max<std::size_t>(data.row_length(), 1)),
      range_end_(data.row_count()) {}

// Fast bindings are filled during the fetch itself, before the caller sees the row. The index
// counts rows of the data set, not of the group.
void DataView::deliver(std::uint64_t index) {
  fetched_index_ = index;
  data_->write_row(index, row_image_.data());
  fetched_row_ = row_image_.data();
  for (auto* binding : fast_bindings_) binding->copy_row(fetched_row_);
}

void DataView::deliver_end() { fetched_row_ = nullptr; }

// At the end next_ stays at range_end_, so further calls keep giving null until end_pass or a
// range change.
void DataView::cursor_next() {
  if (next_ < range_end_) {
    deliver(next_++);
    fast_row_ = fetched_row_;
  } else {
    deliver_end();
    fast_row_ = nullptr;
  }
}

int DataView::read_row() {
  if (next_ >= range_end_) {
    has_staged_ = false;
    current_row_ = nullptr;
    last_status_ = kReadEnd;
    return last_status_;
  }
  // The row is claimed before it is delivered. Under forced completion the row buffer and bound
  // buffers still hold the previous row until complete(kReadOk) delivers this one.
  staged_ = next_++;
  has_staged_ = true;
  last_status_ = kReadOk;
  if (mode_.force_completion) {
    current_row_ = nullptr;  // only completion hands the row out
  } else {
    deliver(staged_);
    current_row_ = fetched_row_;
    has_staged_ = false;
  }
  return last_status_;
}

// With kReadOk and no staged row, read_row has already delivered, so the current row stays as it
// is. Any other status clears the row and drops a staged one; the cursor has already passed it.
void DataView::complete(int status) {
  last_status_ = status;
  if (status == kReadOk && has_staged_) {
    deliver(staged_);
    current_row_ = fetched_row_;
  } else if (status != kReadOk) {
    deliver_end();
    current_row_ = nullptr;
  }
  has_staged_ = false;
}

void DataView::end_pass() {
  // The range itself is kept: for a group over rows 3 to 5 the next pass starts at row 3 again.
  next_ = range_begin_;
  has_staged_ = false;
  fast_row_ = current_row_ = fetched_row_ = nullptr;
  last_status_ = kReadOk;
}

void DataView::set_by(ByList by) {
  for (const auto& v : by.variables)
    if (v.number == 0 || v.number > data_->variable_count())
      throw std::invalid_argument("BY variable number " + std::to_string(v.number) + " is not in data set " +
                                  data_->name());
  // The list is replaced after every entry has passed the check, so a throw leaves the old list
  // and position intact. The rewind is needed because group bounds found with the old list mean
  // nothing for the new one.
  by_ = std::move(by);
  rewind(RewindMode::FirstObservation);
}

bool DataView::next_group() {
  if (groups_done_) return false;
  const auto rows = data_->row_count();
  // The next group starts where the current one ends, or at row 0 when none is open.
  const std::uint64_t begin = in_group_ ? range_end_ : 0;
  if (begin >= rows) {
    // The end is sticky until a rewind to the first observation, and the empty range makes a pass
    // read nothing.
    groups_done_ = true;
    in_group_ = false;
    range_begin_ = range_end_ = rows;
    end_pass();
    return false;
  }
  auto compare_rows = [&](std::uint64_t a, std::uint64_t b, const ByVariable& v) {
    const int c = data_->compare(v.number, a, b);
    // Turning the sign lets the order check below treat a positive result as out of order for both
    // directions.
    return v.descending ? -c : c;
  };
  // Rows inside a group are equal on all keys, so comparing the last row of the old group with the
  // first of the new one is enough. A throw here leaves the old group in place.
  if (begin > 0 && !by_.notsorted) {
    for (const auto& v : by_.variables) {
      const int c = compare_rows(begin - 1, begin, v);
      if (c > 0) throw ByOrderError(data_->name(), data_->variable(v.number).name, begin + 1);
      // The first key that rises settles the order: (1, 9) followed by (2, 3) is valid although
      // the second key falls.
      if (c < 0) break;
    }
  }
  // Without BY variables the one group is every row.
  std::uint64_t end = by_.variables.empty() ? rows : begin + 1;
  while (end < rows && std::all_of(by_.variables.begin(), by_.variables.end(),
                                   [&](const ByVariable& v) { return compare_rows(begin, end, v) == 0; }))
    ++end;
  in_group_ = true;
  range_begin_ = begin;
  range_end_ = end;
  end_pass();
  return true;
}

void DataView::rewind(RewindMode mode) {
  if (mode == RewindMode::FirstObservation) {
    in_group_ = false;
    groups_done_ = false;
    range_begin_ = 0;
    range_end_ = data_->row_count();
  }
  end_pass();
}

// The group's first row stands for the whole group, since its rows compare equal on the BY
// variables. Missing numbers are caught before formatting so that missing_text can replace them.
std::string DataView::by_value(std::size_t position, std::string_view missing_text) const {
  const std::size_t number = by_.variables.at(position).number;
  if (data_->variable(number).is_numeric() && is_missing(data_->number(range_begin_, number)))
    return std::string(missing_text);
  return data_->formatted(range_begin_, number);
}

std::string DataView::by_line(std::string_view missing_text) const {
  return group_values(0, by_.variables.size(), missing_text);
}

std::string DataView::group_values(std::size_t first, std::size_t count,
                                   std::string_view missing_text) const {
  std::string line;
  if (!in_group_) return line;
  for (std::size_t i = first; i < by_.variables.size() && i < first + count; ++i) {
    // The test is against first, not 0, so a slice from the middle of the list does not begin with
    // a separator.
    if (i > first) line += ", ";
    line += data_->variable(by_.variables[i].number).name;
    line += '=';
    line += by_value(i, missing_text);
  }
  return line;
}

namespace {

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equal_ignoring_case(text.substr(0, prefix.size()), prefix);
}

// The #BY word at the start of `rest`: "#", letters, digits and underscores, and a
// parenthesised part right after them.
std::string_view by_word(std::string_view rest) {
  std::size_t end = 1;
  while (end < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[end])) != 0 || rest[end] == '_'))
    ++end;
  if (end < rest.size() && rest[end] == '(') {
    const std::size_t close = rest.find(')', end);
    // An unclosed parenthesis is left out of the word: "#BYVAL(year" yields "#BYVAL".
    if (close != std::string_view::npos) end = close + 1;
  }
  return rest.substr(0, end);
}

}  // namespace

bool DataView::substitute_by_references(std::string& text, std::string_view missing_text,
                                        std::vector<std::string>* unknown) const {
  if (!in_group_ || text.find('#') == std::string::npos) return false;
  // The result is built separately and inserted values are not scanned again, so a BY value that
  // itself contains "#BYVAL1" stays literal.
  std::string result;
  bool replaced = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::string_view rest = std::string_view(text).substr(i);
    if (rest.front() == '#') {
      if (starts_with_ignoring_case(rest, "#BYLINE")) {
        result += by_line(missing_text);
        i += 7;
        replaced = true;
        continue;
      }
      const bool is_value = starts_with_ignoring_case(rest, "#BYVAL");
      if (is_value || starts_with_ignoring_case(rest, "#BYVAR")) {
        std::size_t k = 6;
        std::size_t n = 0;
        // At most six digits are read, which bounds n at 999999. In "#BYVAL2x" the digit loop
        // stops at k = 7 and the "x" is copied afterwards as ordinary text.
        while (k < rest.size() && k < 12 && rest[k] >= '0' && rest[k] <= '9')
          n = n * 10 + static_cast<std::size_t>(rest[k++] - '0');
        if (k > 6 && n >= 1 && n <= by_.variables.size()) {
          result +=
              is_value ? by_value(n - 1, missing_text) : data_->variable(by_.variables[n - 1].number).name;
          i += k;
          replaced = true;
          continue;
        }
        // A number out of range is a known form that names no BY variable of this step.
        if (k > 6) {
          result += text[i++];
          continue;
        }
      }
      if (unknown != nullptr && starts_with_ignoring_case(rest, "#BY")) {
        const std::string_view word = by_word(rest);
        result += word;
        i += word.size();
        unknown->emplace_back(word);
        continue;
      }
    }
    result += text[i++];
  }
  // When nothing was replaced the text is untouched, yet unknown may have received words even
  // though the result is false.
  if (replaced) text = std::move(result);
  return replaced;
}

bool DataView::substitute_by_references(char* buffer, std::size_t capacity, std::size_t& length,
                                        std::string_view missing_text, std::vector<std::string>* unknown,
                                        std::string* whole) const {
  // On a false return the buffer, length and whole are left unchanged.
  std::string text(buffer, std::min(length, capacity));
  if (!substitute_by_references(text, missing_text, unknown)) return false;
  // If the cut would land inside a UTF-8 sequence, the loop below steps back to its first byte.
  // "Zoë12" with capacity 3 would end within "ë", so size drops to 2 and "Zo" is stored. No
  // terminator is written.
  std::size_t size = std::min(text.size(), capacity);
  while (size > 0 && size < text.size() && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
  std::memcpy(buffer, text.data(), size);
  length = size;
  if (whole != nullptr) *whole = std::move(text);
  return true;
}

// ---- binding ----

ObsBinding::ObsBinding(DataView& view, std::size_t variable_count) : view_(&view), capacity_(variable_count) {
  targets_.reserve(variable_count);
}

// The view holds a plain pointer to a fast binding, so it must be taken out here or the next fetch
// would write through a dead object. The view must therefore outlive its bindings.
ObsBinding::~ObsBinding() {
  auto& list = view_->fast_bindings_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// The buffer is kept by address and must stay valid for as long as rows are copied into it.
// Binding ends at commit, because the layout is judged there once.
void ObsBinding::bind(std::size_t variable_number, void* buffer, std::size_t length) {
  const auto& data = view_->data();
  if (committed_) throw std::invalid_argument("the binding is already committed");
  if (variable_number == 0 || variable_number > data.variable_count())
    throw std::invalid_argument("variable number " + std::to_string(variable_number) +
                                " is not in data set " + data.name());
  if (targets_.size() >= capacity_)
    throw std::invalid_argument("more variables bound than the binding was made for");
  const auto& v = data.variable(variable_number);
  if (buffer == nullptr || length == 0 || (v.is_numeric() && length != kNumberLength && length != v.length))
    throw std::invalid_argument("variable " + v.name + " cannot be bound with length " +
                                std::to_string(length));
  targets_.push_back({variable_number, static_cast<std::byte*>(buffer), length});
}

void ObsBinding::commit(bool allow_fast_copy) {
  committed_ = true;
  const auto& data = view_->data();
  fast_copy_ = false;
  if (allow_fast_copy && !targets_.empty() && targets_.size() == data.variable_count()) {
    // The start of the row image is worked out from the first target: if that is a variable at
    // offset 8, the base lies 8 bytes before its buffer.
    std::byte* base = targets_.front().buffer - data.variable(targets_.front().number).offset;
    std::vector<bool> seen(data.variable_count() + 1, false);
    fast_copy_ = std::all_of(targets_.begin(), targets_.end(), [&](const Target& t) {
      const auto& v = data.variable(t.number);
      // As the target count equals the variable count, rejecting repeats proves that each variable
      // is bound once. The whole-row copy then writes only into bound memory.
      const bool fits = !seen[t.number] && t.length == v.length && t.buffer == base + v.offset;
      seen[t.number] = true;
      return fits;
    });
    if (fast_copy_) fast_destination_ = base;
  }
  if (fast_copy_) view_->fast_bindings_.push_back(this);
}

void ObsBinding::copy_row(const std::byte* row) {
  std::memcpy(fast_destination_, row, view_->data().row_length());
}

void ObsBinding::load_row() {
  const std::byte* row = view_->fetched_row();
  // After the end of a pass the bound buffers keep their last values.
  if (row == nullptr) return;
  const auto& data = view_->data();
  for (const auto& t : targets_) {
    const auto& v = data.variable(t.number);
    const std::byte* cell = row + v.offset;
    if (v.is_numeric() && t.length == kNumberLength) {
      const double value = read_stored_number(cell, v.length);
      // Copying bytes avoids requiring that the caller's buffer be aligned for a double.
      std::memcpy(t.buffer, &value, sizeof value);
    } else {
      // This branch also serves numbers bound with a short stored length, where both lengths agree
      // and no blanks are added. A 5-byte text in an 8-byte buffer gets 3 blanks.
      const auto n = std::min(t.length, v.length);
      std::memcpy(t.buffer, cell, n);
      std::memset(t.buffer + n, ' ', t.length - n);
    }
  }
}

// Numbers come in the order of the bind calls, including repeats.
std::vector<std::int32_t> ObsBinding::bound_variables() const {
  std::vector<std::int32_t> numbers;
  for (const auto& t : targets_) numbers.push_back(static_cast<std::int32_t>(t.number));
  return numbers;
}

}  // namespace emu
