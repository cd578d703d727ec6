// One pass of the CSV reader: libcsv in strict mode, fed line by line so that every problem
// names its line, filling the columns as it goes.
#include "data/data_library_internal.h"

#include <csv.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace emu::data_library_detail {

namespace {

bool is_missing_text(std::string_view field) { return field.empty() || field == "."; }

// Grows the one-pass reader's storage; false when the pass may not (it has failed then).
[[gnu::noinline]] bool grow(CsvPass& pass, ColumnBuilder& column) {
  if (!pass.may_grow) {
    // More records than lines: lone carriage returns end records too. The one-pass reader
    // reads such a file.
    pass.fail(pass.record_line, "more records than lines");
    return false;
  }
  column.room = std::max<std::uint64_t>(column.room * 2, 64);
  if (column.store_numbers)
    column.storage->numbers.resize(column.first + column.room);
  else
    column.storage->codes.resize(column.first + column.room);
  return true;
}

// A place for the pass's next value of the column; false when there is none (the pass
// has failed then).
bool make_room(CsvPass& pass, ColumnBuilder& column) {
  return column.count < column.room || grow(pass, column);
}

void put_number(CsvPass& pass, ColumnBuilder& column, double value) {
  if (make_room(pass, column)) column.storage->numbers[column.first + column.count++] = value;
}

void put_text(CsvPass& pass, ColumnBuilder& column, std::string_view value) {
  if (!make_room(pass, column)) return;
  const std::uint32_t code = column.texts.intern(value, column.count);
  column.storage->codes[column.first + column.count++] = code;
}

void add_value(CsvPass& pass, ColumnBuilder& column, std::size_t index, std::string_view field) {
  auto& stats = column.stats;
  if (field.size() > stats.longest) {
    stats.longest = field.size();
    stats.longest_line = pass.record_line;
  }
  if (is_missing_text(field)) {
    if (column.store_numbers)
      put_number(pass, column, missing_value());
    else
      put_text(pass, column, field);
    return;
  }
  // Every value is tried, also once the column holds texts: how many read as numbers tells
  // whether the first that does not is worth a note.
  ++stats.values;
  double number = 0;
  const bool is_number = read_number(field, number);
  if (is_number) {
    ++stats.numbers;
  } else if (stats.numeric) {
    stats.numeric = false;
    stats.first_text_line = pass.record_line;
    stats.first_text_row = pass.records;
    stats.first_text.assign(field);
  }
  if (column.store_numbers && !is_number) collect_texts(pass, pass.text.substr(0, pass.record_start), index);
  if (column.store_numbers)
    put_number(pass, column, number);
  else
    put_text(pass, column, field);
}

}  // namespace

bool declared_character(const Sidecar* sidecar, std::string_view name) {
  if (!sidecar) return false;
  return std::any_of(sidecar->variables.begin(), sidecar->variables.end(), [&](const SidecarVariable& v) {
    return v.type == VarType::Character && equal_ignoring_case(v.name, name);
  });
}

void collect_texts(CsvPass& pass, std::string_view text, std::size_t column) {
  struct Collector {
    CsvPass* pass;
    ColumnBuilder* builder;
    std::size_t column;
    std::size_t field = 0;
    std::uint64_t records = 0;
  } collector{&pass, &pass.columns[column], column};
  ColumnBuilder& builder = *collector.builder;
  // From here on the column holds texts: codes in place of the numbers so far.
  builder.store_numbers = false;
  builder.count = 0;
  if (builder.storage->codes.size() < builder.first + builder.room)
    builder.storage->codes.resize(builder.first + builder.room);
  auto on_field = [](void* bytes, std::size_t size, void* context) {
    auto& c = *static_cast<Collector*>(context);
    if (c.records >= c.pass->header_records && c.field == c.column)
      put_text(*c.pass, *c.builder, std::string_view(static_cast<const char*>(bytes), bytes ? size : 0));
    ++c.field;
  };
  auto on_record = [](int, void* context) {
    auto& c = *static_cast<Collector*>(context);
    ++c.records;
    c.field = 0;
  };
  run_csv_parser(text, {on_field, on_record, &collector}, nullptr);
}

void start_columns(CsvPass& pass, std::uint64_t first, std::uint64_t rows,
                   std::vector<ColumnStorage>* storage) {
  pass.may_grow = storage == nullptr;
  if (!storage) {
    storage = &pass.storage;
    storage->resize(pass.names.size());
    for (ColumnStorage& places : *storage) {
      places.numbers.resize(first + rows);
      places.codes.resize(first + rows);
    }
  }
  pass.columns.resize(pass.names.size());
  for (std::size_t i = 0; i < pass.names.size(); ++i) {
    auto& column = pass.columns[i];
    column.store_numbers = !declared_character(pass.sidecar, pass.names[i]);
    column.storage = &(*storage)[i];
    column.first = first;
    column.room = rows;
  }
}

namespace {

void take_value(CsvPass& pass, std::string_view field) {
  if (pass.error) return;
  const std::size_t column = pass.field++;
  if (pass.records == 0) {
    pass.names.emplace_back(field);
    return;
  }
  if (column >= pass.columns.size()) {
    if (column == pass.columns.size())
      pass.fail(pass.record_line,
                "row has more than the " + std::to_string(pass.columns.size()) + " values of the header");
    return;
  }
  add_value(pass, pass.columns[column], column, field);
}

void end_record(CsvPass& pass) {
  if (pass.error) return;
  if (pass.records == 0)
    start_columns(pass, 0, pass.expected_rows, nullptr);
  else if (pass.field < pass.columns.size())
    pass.fail(pass.record_line, "row has " + std::to_string(pass.field) + " values where the header has " +
                                    std::to_string(pass.columns.size()));
  ++pass.records;
  pass.field = 0;
  pass.awaiting_record = true;
}

}  // namespace

void on_field(void* bytes, std::size_t size, void* context) {
  take_value(*static_cast<CsvPass*>(context),
             std::string_view(static_cast<const char*>(bytes), bytes ? size : 0));
}

void on_record(int, void* context) { end_record(*static_cast<CsvPass*>(context)); }

namespace {

// A plain line's values, handed over as libcsv hands them (`value` for each, then `end`);
// a blank line is no record.
template <typename Value, typename End>
void split_plain_line(std::string_view text, std::size_t start, const LineScan& line,
                      const std::vector<std::size_t>& commas, CsvPass* pass, Value&& value, End&& end) {
  const std::size_t first_end = commas.empty() ? line.content_end : commas.front();
  if (commas.empty() && trim_blanks(text.substr(start, first_end - start)).empty()) return;
  if (pass) {
    pass->record_line = pass->line;
    pass->record_start = start;
    pass->awaiting_record = false;
  }
  std::size_t from = start;
  for (const std::size_t comma : commas) {
    value(trim_blanks(text.substr(from, comma - from)));
    from = comma + 1;
  }
  value(trim_blanks(text.substr(from, line.content_end - from)));
  end();
}

}  // namespace

void run_csv_parser(std::string_view text, CsvCallbacks callbacks, CsvPass* pass) {
  csv_parser parser;
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0)
    throw DataError(pass ? std::string(pass->label) : std::string(), 0, "cannot start the CSV reader");
  struct Release {
    csv_parser* p;
    ~Release() { csv_free(p); }
  } release{&parser};

  // Line by line: a plain line that starts outside quotes is split here; any other goes to
  // libcsv, and so do the lines after it while a quoted value it began is open. A newline
  // outside quotes ends libcsv's record: in a text the strict parser takes, a quote only
  // opens a value, closes it or stands doubled inside it, so the quotes before such a
  // newline are even in number (a text it refuses stops the pass where it does).
  const bool own_callbacks =
      pass && callbacks.field == &on_field && callbacks.record == &on_record && callbacks.context == pass;
  std::vector<std::size_t> commas;
  bool in_quotes = false;
  std::size_t start = 0;
  auto stopped = [&] { return pass && (pass->error || (pass->stop_after_header && pass->records > 0)); };
  while (start < text.size() && !stopped()) {
    const LineScan line = scan_line(text, start, commas);
    if (line.plain && !in_quotes && own_callbacks) {
      // The pass's own callbacks, called directly.
      split_plain_line(
          text, start, line, commas, pass, [&](std::string_view value) { take_value(*pass, value); },
          [&] { end_record(*pass); });
    } else if (line.plain && !in_quotes) {
      split_plain_line(
          text, start, line, commas, pass,
          [&](std::string_view value) {
            callbacks.field(const_cast<char*>(value.data()), value.size(), callbacks.context);
          },
          [&] { callbacks.record('\n', callbacks.context); });
    } else {
      const auto line_text = text.substr(start, line.next - start);
      if (pass && pass->awaiting_record && line_text.find_first_not_of(" \t\r\n") != std::string_view::npos) {
        pass->record_line = pass->line;
        pass->record_start = start;
        pass->awaiting_record = false;
      }
      if (csv_parse(&parser, line_text.data(), line_text.size(), callbacks.field, callbacks.record,
                    callbacks.context) != line_text.size() &&
          pass) {
        const int code = csv_error(&parser);
        pass->fail(pass->line, code == CSV_EPARSE
                                   ? "malformed quoted value (a quote must open the value and close it)"
                                   : std::string("CSV reader failed: ") + csv_strerror(code));
      }
      if (std::count(line_text.begin(), line_text.end(), '"') % 2 != 0) in_quotes = !in_quotes;
    }
    if (pass && line.newline) ++pass->line;
    start = line.next;
  }
  if (!pass) {
    csv_fini(&parser, callbacks.field, callbacks.record, callbacks.context);
    return;
  }
  pass->stopped_at = start;
  if (pass->stop_after_header && pass->records > 0) return;
  if (!pass->error && csv_fini(&parser, callbacks.field, callbacks.record, callbacks.context) != 0)
    pass->fail(pass->record_line, "quoted value is not terminated");
  if (pass->error) throw *pass->error;
}

namespace {

// Moves the rows of each pass down to follow those of the pass before it, where a pass read
// fewer rows than it had places for (blank lines, line breaks inside quoted values);
// returns the rows of all passes.
template <typename Vector>
std::uint64_t close_gaps(Vector& values, std::span<CsvPass> passes, std::size_t column) {
  std::uint64_t rows = 0;
  for (const CsvPass& pass : passes) {
    const ColumnBuilder& part = pass.columns[column];
    if (part.first != rows)
      std::copy(values.begin() + static_cast<std::ptrdiff_t>(part.first),
                values.begin() + static_cast<std::ptrdiff_t>(part.first + part.count),
                values.begin() + static_cast<std::ptrdiff_t>(rows));
    rows += part.count;
  }
  return rows;
}

}  // namespace

std::vector<Column> take_columns(CsvPass& whole, std::span<CsvPass> passes, std::size_t threads) {
  std::vector<Column> columns(whole.columns.size());
  for (std::size_t c = 0; c < columns.size(); ++c) {
    ColumnStorage& storage = whole.storage[c];
    Column& column = columns[c];
    // A column that holds a text in some piece holds texts in all of them (the pieces that
    // read only numbers in it have read its texts again).
    if (std::all_of(passes.begin(), passes.end(),
                    [&](const CsvPass& pass) { return pass.columns[c].store_numbers; })) {
      storage.numbers.resize(close_gaps(storage.numbers, passes, c));
      column.numbers = std::move(storage.numbers);
    } else {
      storage.codes.resize(close_gaps(storage.codes, passes, c));
      std::vector<TextEntries> parts;
      std::vector<std::uint64_t> part_rows;
      for (CsvPass& pass : passes) {
        ColumnBuilder& part = pass.columns[c];
        if (part.store_numbers)
          throw std::logic_error("a piece holds numbers in the character column " + whole.names[c]);
        parts.push_back(std::move(part.texts));
        part_rows.push_back(part.count);
      }
      column.texts = TextColumn(std::move(parts), std::move(storage.codes), part_rows, threads);
      column.texts.finish();
    }
    storage = ColumnStorage{};
  }
  return columns;
}

}  // namespace emu::data_library_detail
