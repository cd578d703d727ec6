// What the files of the data-set reader share: the scan of a text for well-formed UTF-8
// and its lines, the sidecar's entries, and the state of a pass of the CSV reader over a
// whole file or a piece of it.
#pragma once

#include "data/data_error.h"
#include "data/data_set.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace emu::data_library_detail {

// ---- the UTF-8 check (utf8_check.cpp) ----

struct TextScan {
  std::size_t first_invalid = std::string_view::npos;  // first byte that is not well-formed UTF-8
  std::uint64_t newlines = 0;                          // before it
};

// One pass over the text: UTF-8 well-formedness (ASCII eight bytes at a time) and the
// number of lines.
TextScan scan_text(std::string_view text);

// Returns the number of newlines in the text; a byte that is not well-formed UTF-8 throws
// DataError naming its line.
std::uint64_t check_utf8(std::string_view text, std::string_view label);

// The text without a leading UTF-8 byte-order mark.
std::string_view without_bom(std::string_view text);

// ---- the sidecar x.json (sidecar_reader.cpp) ----

struct SidecarVariable {
  std::string name;
  std::uint64_t line = 0;
  std::optional<std::string> label;
  std::optional<FormatSpec> format;
  std::optional<std::size_t> length;
  std::optional<VarType> type;
};

struct Sidecar {
  std::vector<SidecarVariable> variables;
  DataSetAttributes attributes;
  // The names of "sorted_by" up to its first item that is not a text; that item is
  // reported with the other "sorted_by" problems, once the data are read.
  std::optional<std::vector<std::string>> sorted_by;
  bool sorted_by_has_other_item = false;
  std::uint64_t sorted_by_line = 0;
};

// Reads a sidecar text; a problem throws DataError naming the line where its key stands.
Sidecar read_sidecar(std::string_view text, std::string_view label);

// ---- one pass of the CSV reader (csv_reader.cpp) ----

struct ColumnStats {
  bool numeric = true;
  std::size_t longest = 0;
  std::uint64_t longest_line = 0;
  std::uint64_t first_text_line = 0;
  std::string first_text;
};

// One column as the reader fills it: numbers while every value so far reads as one (and
// the sidecar does not declare the variable character), texts from then on.
struct ColumnBuilder {
  ColumnStats stats;
  bool store_numbers = true;
  Column values;
};

// The state of one pass over the CSV text. libcsv calls back through C frames, so a
// problem is recorded here and raised once the parser returns.
struct CsvPass {
  std::string_view text;  // the whole file, without a byte-order mark
  std::string_view label;
  std::uint64_t line = 1;
  std::uint64_t record_line = 1;
  std::size_t record_start = 0;  // offset of the line where the current record began
  bool awaiting_record = true;
  std::size_t field = 0;
  std::uint64_t records = 0;  // including the header
  // Records of the text that are the header: 1 for the whole file, 0 for a piece of its
  // rows read on its own (its records count from 1 all the same).
  std::uint64_t header_records = 1;
  bool stop_after_header = false;  // ends the pass at the end of the header's line
  std::size_t stopped_at = 0;      // where it ended
  std::uint64_t expected_rows = 0;
  std::vector<std::string> names;
  std::vector<ColumnBuilder> columns;
  const Sidecar* sidecar = nullptr;
  std::optional<DataError> error;

  void fail(std::uint64_t at, std::string problem) {
    if (!error) error.emplace(std::string(label), at, std::move(problem));
  }
};

// Feeds the text to libcsv line by line; with a pass, keeps its line numbers and
// records the first problem in it.
void run_csv_parser(std::string_view text, void (*field)(void*, std::size_t, void*),
                    void (*record)(int, void*), void* context, CsvPass* pass);

// The texts of one column in the records before the current one, for a column that
// turns out to be character after numbers only: the text up to the current record is
// parsed again, which went through without a problem the first time.
void collect_texts(std::string_view text, std::size_t column, TextColumn& texts,
                   std::uint64_t header_records);

// The pass's columns, once the header has named them, with room for the rows expected.
void start_columns(CsvPass& pass);

// libcsv's callbacks for a pass, whose CsvPass is the context.
void on_field(void* bytes, std::size_t size, void* context);
void on_record(int, void* context);

// ---- a large file read in pieces (csv_parallel_reader.cpp) ----

// The whole pass over a large file read in pieces; nullopt when it is read in one pass
// (a small file, or any problem, which that pass then reports). When `owner` holds the
// text, it is freed once the pieces are read, before their columns are joined, so that
// the text and two copies of the columns are never held at once.
std::optional<CsvPass> read_in_pieces(std::string_view csv_text, std::string_view label,
                                      const Sidecar* sidecar, std::string* owner);

}  // namespace emu::data_library_detail
