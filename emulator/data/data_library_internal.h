// What the files of the data-set reader share: the sidecar's entries, and the state of a pass of the CSV
// reader over a whole file or a piece of it.
#pragma once

#include "data/data_error.h"
#include "data/data_set.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace emu::data_library_detail {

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

// The sidecar (when there is one) gives the variable the character type.
bool declared_character(const Sidecar* sidecar, std::string_view name);

// ---- the quick path of the CSV reader (csv_fields.cpp) ----

// One line of CSV text as the quick path sees it.
struct LineScan {
  std::size_t content_end =
      0;  // where its values end: its newline, a carriage return just before it, or the text's end
  std::size_t next = 0;  // where the next line starts (the text's size after the last)
  bool newline = false;  // it ends with a newline
  // No quote and no carriage return but one just before the newline: its values are what
  // stands between its commas, without the blanks (spaces, tabs) around them.
  bool plain = false;
};

// The line that starts at `start`; the offsets of its commas go to `commas` when it is plain.
LineScan scan_line(std::string_view text, std::size_t start, std::vector<std::size_t>& commas);

// The value without the spaces and tabs before and after it, as libcsv gives an unquoted one.
inline std::string_view trim_blanks(std::string_view field) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t begin = 0;
  std::size_t end = field.size();
  while (begin < end && blank(field[begin])) ++begin;
  while (end > begin && blank(field[end - 1])) --end;
  return field.substr(begin, end - begin);
}

// Whether a value reads as a number (decimal or exponent form with an optional leading sign,
// finite), and which one, put in `value`.
bool read_number(std::string_view field, double& value);

// ---- one pass of the CSV reader (csv_reader.cpp) ----

struct ColumnStats {
  bool numeric = true;
  std::size_t longest = 0;
  std::uint64_t longest_line = 0;
  // The first value that does not read as a number: its line, its row (from 1) and its text.
  std::uint64_t first_text_line = 0;
  std::uint64_t first_text_row = 0;
  std::string first_text;
  // The values that are not missing, and those of them that read as numbers.
  std::uint64_t values = 0;
  std::uint64_t numbers = 0;
};

// A column's places for the rows of a whole file: numbers and text codes, each sized once
// for every row the file's lines can hold, so that the threads reading its pieces write
// their rows in place; pages no row is written to are never brought into memory.
struct ColumnStorage {
  NumberVector numbers;
  CodeVector codes;
};

// One column as a pass fills it: numbers while every value so far reads as one (and the
// sidecar does not declare the variable character), text codes from then on, with the
// texts they stand for in `texts`. The pass writes its rows in order into the storage
// from `first` on, into `room` places; only the one-pass reader may grow the storage.
struct ColumnBuilder {
  ColumnStats stats;
  bool store_numbers = true;
  ColumnStorage* storage = nullptr;
  std::uint64_t first = 0;
  std::uint64_t count = 0;
  std::uint64_t room = 0;
  TextEntries texts;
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
  bool stop_after_header = false;   // ends the pass at the end of the header's line
  std::size_t stopped_at = 0;       // where it ended
  std::uint64_t expected_rows = 0;  // the one-pass reader's places per column, at first
  std::vector<std::string> names;
  std::vector<ColumnBuilder> columns;
  // The columns' storage, for a pass over the whole file; a piece writes into the whole's.
  std::vector<ColumnStorage> storage;
  bool may_grow = false;  // the storage, when the rows outnumber the places
  const Sidecar* sidecar = nullptr;
  std::optional<DataError> error;

  void fail(std::uint64_t at, std::string problem) {
    if (!error) error.emplace(std::string(label), at, std::move(problem));
  }
};

// What a pass over CSV text calls: libcsv's callbacks, given each value and each record's end.
struct CsvCallbacks {
  void (*field)(void* bytes, std::size_t size, void* context);
  void (*record)(int end, void* context);
  void* context;
};

// Reads the text line by line, splitting plain lines itself and giving the others to libcsv;
// with a pass, keeps its line numbers and records the first problem in it, which it throws.
void run_csv_parser(std::string_view text, CsvCallbacks callbacks, CsvPass* pass);

// The texts of one column in the records of the text, written from the column's first
// place on: for a column that turns out to be character after numbers only, the text up
// to the current record is parsed again, which went through without a problem the first time.
void collect_texts(CsvPass& pass, std::string_view text, std::size_t column);

// The pass's columns, once the header has named them: `rows` places each from `first` on in
// `storage` (one per column), the pass's own storage when null (sized here; it may grow).
void start_columns(CsvPass& pass, std::uint64_t first, std::uint64_t rows,
                   std::vector<ColumnStorage>* storage);

// The columns' values once the passes over the text are done: the rows of each pass one
// after the other (`passes` the pieces of the whole, or the whole itself), moved out of the
// whole's storage. Threads renumber the text codes of the pieces.
std::vector<Column> take_columns(CsvPass& whole, std::span<CsvPass> passes, std::size_t threads);

// libcsv's callbacks for a pass, whose CsvPass is the context.
void on_field(void* bytes, std::size_t size, void* context);
void on_record(int, void* context);

// ---- a large file read in pieces (csv_parallel_reader.cpp) ----

// A file's bytes, read in without writing the buffer first.
struct FileBytes {
  std::vector<char, UninitializedAllocator<char>> bytes;

  std::string_view text() const { return {bytes.data(), bytes.size()}; }
  void release() { decltype(bytes)().swap(bytes); }
};

// Reads a file, large ones on several threads.
FileBytes read_file(const std::filesystem::path& path);

// The whole pass over a large file read in pieces, its columns taken (`values`); nullopt
// when it is read in one pass (a small file, or any problem, which that pass then reports).
// When `owner` holds the text, it is freed once the pieces are read.
struct PiecesRead {
  CsvPass whole;
  std::vector<Column> values;
};
std::optional<PiecesRead> read_in_pieces(std::string_view csv_text, std::string_view label,
                                         const Sidecar* sidecar, FileBytes* owner);

}  // namespace emu::data_library_detail
