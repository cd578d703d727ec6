// The summary engine's results: the walk over a table's rows and each row written at the
// offsets its requests give.
#include "emu/stats/summary.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace emu {
namespace {

// Hands a table's computed rows to the caller one at a time. Each table has its own cursor:
// first_row and next_row move it and return the row's frequency, or nullopt at the end, and
// row_data writes the row it stands on into the caller's buffer through write_result_row. That
// function lays the fields out at the offsets kept with the classes, requests and carried
// variables, and required_row_size works out from the same offsets how large the buffer must be.
void put_bytes(std::span<std::byte> buffer, std::size_t offset, const void* data, std::size_t size,
               const char* what) {
  // The offset is tested first so that the subtraction cannot wrap. With a 16-byte buffer, 8 bytes
  // at offset 12 are refused because only 4 remain.
  if (offset > buffer.size() || size > buffer.size() - offset) {
    throw StatsError("summary result field (" + std::string(what) + ") at offset " + std::to_string(offset) +
                     " with " + std::to_string(size) + " bytes does not fit a row buffer of " +
                     std::to_string(buffer.size()) + " bytes");
  }
  std::memcpy(buffer.data() + offset, data, size);
}

}  // namespace

void SummaryEngine::open_results(SummaryHandle table) {
  TableSpec& carry_spec = tables_[table_index(table)];
  carry_spec.cursor = 0;
  // No row is current after opening: row_data throws until first_row has found one.
  carry_spec.cursor_valid = false;
  open_table_ = table_index(table);
}

std::optional<double> SummaryEngine::first_row(SummaryHandle table) {
  TableSpec& carry_spec = tables_[table_index(table)];
  carry_spec.cursor = 0;
  carry_spec.cursor_valid = !carry_spec.rows.empty();
  if (!carry_spec.cursor_valid) return std::nullopt;
  return carry_spec.rows.front().frequency;
}

std::optional<double> SummaryEngine::next_row(SummaryHandle table) {
  TableSpec& carry_spec = tables_[table_index(table)];
  // Before first_row, or once past the end, the cursor stays put and the answer stays nullopt
  // until first_row starts again.
  if (!carry_spec.cursor_valid) return std::nullopt;
  ++carry_spec.cursor;
  carry_spec.cursor_valid = carry_spec.cursor < carry_spec.rows.size();
  if (!carry_spec.cursor_valid) return std::nullopt;
  return carry_spec.rows[carry_spec.cursor].frequency;
}

void SummaryEngine::row_data(SummaryHandle table, std::span<std::byte> buffer) const {
  const TableSpec& carry_spec = tables_[table_index(table)];
  if (!carry_spec.cursor_valid) throw StatsError("summary_row_data: no current result row");
  write_result_row(table, carry_spec.cursor, buffer);
}

void SummaryEngine::close_results() { open_table_.reset(); }

std::size_t SummaryEngine::result_row_count(SummaryHandle table) const {
  return tables_[table_index(table)].rows.size();
}

// Fields are written one by one, so a field that does not fit throws with the earlier ones already
// in the buffer. Where offsets overlap, the later write wins: classes, then statistics, then
// carried values.
void SummaryEngine::write_result_row(SummaryHandle table, std::size_t row,
                                     std::span<std::byte> buffer) const {
  const TableSpec& carry_spec = tables_[table_index(table)];
  if (row >= carry_spec.rows.size())
    throw StatsError("summary result row " + std::to_string(row) + " does not exist");
  const ResultRow& result = carry_spec.rows[row];
  for (std::size_t c = 0; c < carry_spec.classes.size(); ++c) {
    const ClassSpec& cls = classes_[carry_spec.classes[c]];
    if (cls.offset)
      put_bytes(buffer, *cls.offset, result.class_bytes[c].data(), result.class_bytes[c].size(),
                "class value");
  }
  for (std::size_t a = 0; a < carry_spec.analyses.size(); ++a) {
    const AnalysisSpec& analysis = analyses_[carry_spec.analyses[a]];
    for (std::size_t r = 0; r < analysis.requests.size(); ++r) {
      // Indexed by the analysis's place in this table, not in analyses_, and by the request's
      // place in its analysis.
      const double value = result.values[a][r];
      put_bytes(buffer, analysis.requests[r].offset, &value, sizeof value, "statistic");
    }
  }
  // The list is empty when the table does not carry, so the loop then writes nothing.
  for (std::size_t k = 0; k < result.carried_bytes.size(); ++k) {
    if (carried_[k].offset) {
      put_bytes(buffer, *carried_[k].offset, result.carried_bytes[k].data(), result.carried_bytes[k].size(),
                "carried value");
    }
  }
}

std::size_t SummaryEngine::required_row_size(SummaryHandle table) const {
  // Sizes are known only after a run for character values; numeric fields take 8.
  const TableSpec& carry_spec = tables_[table_index(table)];
  std::size_t size = 0;
  // Keeps the furthest end, gaps included: doubles at offsets 0 and 16 need 24 bytes.
  auto cover = [&size](std::size_t offset, std::size_t length) { size = std::max(size, offset + length); };
  for (std::size_t a : carry_spec.analyses) {
    for (const StatRequest& request : analyses_[a].requests) cover(request.offset, sizeof(double));
  }
  if (!carry_spec.rows.empty()) {
    // One row is enough, because a variable takes the same number of bytes in every row: 8 if
    // numeric, else its padded length.
    const ResultRow& first = carry_spec.rows.front();
    for (std::size_t c = 0; c < carry_spec.classes.size(); ++c) {
      if (classes_[carry_spec.classes[c]].offset)
        cover(*classes_[carry_spec.classes[c]].offset, first.class_bytes[c].size());
    }
    for (std::size_t k = 0; k < first.carried_bytes.size(); ++k) {
      if (carried_[k].offset) cover(*carried_[k].offset, first.carried_bytes[k].size());
    }
  }
  return size;
}

}  // namespace emu
