// A large file is cut into pieces at record boundaries and each piece is parsed on a
// thread of its own, writing its rows in place into columns sized once for the lines of
// the whole file; its texts are coded by entries of its own until the columns are taken. A newline
// ends a record exactly when the quotes before it are even in number: in a file the
// strict parser takes, a quote only opens a value, closes it, or stands doubled inside
// it. Any problem anywhere sends the file through the one-pass reader, so that every
// message is the one it gives.
#include "data/data_library_internal.h"

#include "parallel/parallel.h"
#include "text/utf8.h"

#include <algorithm>
#include <cstring>

namespace emu::data_library_detail {

namespace {

// Below this many bytes a piece costs more than it saves.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

// Where the ranges of a parallel scan start: after a newline, about equally far apart.
std::vector<std::size_t> range_starts(std::string_view text, std::size_t count) {
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 1; i < count; ++i) {
    const std::size_t from = std::max(starts.back(), text.size() / count * i);
    const void* newline = std::memchr(text.data() + from, '\n', text.size() - from);
    if (newline == nullptr) break;
    const auto next = static_cast<std::size_t>(static_cast<const char*>(newline) - text.data()) + 1;
    if (next < text.size()) starts.push_back(next);
  }
  return starts;
}

// Quotes are few in most files: memchr skips the bytes between them.
std::uint64_t count_quotes(std::string_view range) {
  std::uint64_t quotes = 0;
  const char* const end = range.data() + range.size();
  for (const char* at = range.data();
       (at = static_cast<const char*>(std::memchr(at, '"', static_cast<std::size_t>(end - at)))) != nullptr;
       ++at)
    ++quotes;
  return quotes;
}

struct RangeScan {
  Utf8Scan text;
  std::uint64_t quotes = 0;
};

// A column that holds a text in some piece is character in all of them: a piece that
// read only numbers in it reads its texts again, each piece on a thread of its own. This
// is the last use of the pieces' text.
void collect_piece_texts(std::vector<CsvPass>& pieces, std::size_t columns) {
  std::vector<std::size_t> text_columns;
  for (std::size_t c = 0; c < columns; ++c) {
    if (std::any_of(pieces.begin(), pieces.end(),
                    [&](const CsvPass& piece) { return !piece.columns[c].store_numbers; }))
      text_columns.push_back(c);
  }
  if (text_columns.empty()) return;
  parallel_for(pieces.size(), pieces.size(), [&](std::size_t i) {
    CsvPass& piece = pieces[i];
    for (const std::size_t c : text_columns)
      if (piece.columns[c].store_numbers) collect_texts(piece, piece.text, c);
  });
  for (const CsvPass& piece : pieces)
    if (piece.error) throw *piece.error;
}

// What the pieces learnt of each column, as one pass over the whole would have learnt it.
void join_stats(CsvPass& whole, const std::vector<CsvPass>& pieces) {
  for (std::size_t c = 0; c < whole.columns.size(); ++c) {
    ColumnStats& stats = whole.columns[c].stats;
    stats = ColumnStats{};
    std::uint64_t rows_before = 0;
    for (const CsvPass& piece : pieces) {
      const ColumnStats& part = piece.columns[c].stats;
      if (part.longest > stats.longest) {
        stats.longest = part.longest;
        stats.longest_line = part.longest_line;
      }
      if (stats.numeric && !part.numeric) {
        stats.numeric = false;
        stats.first_text_line = part.first_text_line;
        stats.first_text_row = rows_before + part.first_text_row;
        stats.first_text = part.first_text;
      }
      stats.values += part.values;
      stats.numbers += part.numbers;
      rows_before += piece.records - 1;
    }
  }
  whole.records = 1;
  for (const CsvPass& piece : pieces) whole.records += piece.records - 1;
}

}  // namespace

std::optional<PiecesRead> read_in_pieces(std::string_view csv_text, std::string_view label,
                                         const Sidecar* sidecar, FileBytes* owner) {
  const std::size_t threads = std::min(worker_threads(), csv_text.size() / kPieceBytes);
  if (threads < 2) return std::nullopt;

  // UTF-8, newlines and quotes, range by range. Ranges start after a newline, which no
  // well-formed character spans, so the first bad byte is the one a single scan finds.
  const std::vector<std::size_t> starts = range_starts(csv_text, threads);
  const std::size_t ranges = starts.size();
  auto range_end = [&](std::size_t i) { return i + 1 < ranges ? starts[i + 1] : csv_text.size(); };
  std::vector<RangeScan> scans(ranges);
  parallel_for(ranges, ranges, [&](std::size_t i) {
    const std::string_view range = csv_text.substr(starts[i], range_end(i) - starts[i]);
    scans[i].text = scan_utf8(range);
    scans[i].quotes = count_quotes(range);
  });
  if (std::any_of(scans.begin(), scans.end(),
                  [](const RangeScan& scan) { return scan.text.first_invalid != std::string_view::npos; }))
    return std::nullopt;

  const std::size_t bom = csv_text.size() - without_bom(csv_text).size();
  const std::string_view text = csv_text.substr(bom);
  CsvPass whole;
  whole.text = text;
  whole.label = label;
  whole.sidecar = sidecar;
  whole.stop_after_header = true;
  try {
    run_csv_parser(text, {on_field, on_record, &whole}, &whole);
  } catch (const DataError&) {
    return std::nullopt;
  }
  const std::size_t header_end = whole.stopped_at;
  // The header must end its line alone (no record begun after a lone carriage return).
  if (whole.error || whole.records != 1 || header_end == 0 || header_end >= text.size() ||
      text[header_end - 1] != '\n' || text.substr(0, header_end - 1).find_first_of('\r') < header_end - 2)
    return std::nullopt;

  // A range whose start lies outside quotes starts a piece; the others join the piece before.
  struct Bounds {
    std::size_t begin;
    std::uint64_t line;
    std::uint64_t newlines;
  };
  std::vector<Bounds> bounds{{header_end, whole.line, 0}};
  std::uint64_t quotes = 0;
  std::uint64_t newlines = 0;
  for (std::size_t i = 0; i < ranges; ++i) {
    const std::size_t begin = starts[i] - std::min(starts[i], bom);
    if (i > 0 && begin > header_end && quotes % 2 == 0) bounds.push_back({begin, newlines + 1, 0});
    bounds.back().newlines += scans[i].text.newlines;
    quotes += scans[i].quotes;
    newlines += scans[i].text.newlines;
  }

  // Each record of a piece ends a line of it, but for the last record of the file: the
  // pieces' places in the columns are their lines, the header's taken from the first.
  const std::uint64_t header_newlines = whole.line - 1;
  std::vector<std::uint64_t> first_place(bounds.size() + 1, 0);
  for (std::size_t i = 0; i < bounds.size(); ++i) {
    const std::uint64_t lines =
        bounds[i].newlines - (i == 0 ? header_newlines : 0) + (i + 1 == bounds.size());
    first_place[i + 1] = first_place[i] + lines;
  }
  whole.storage.resize(whole.names.size());
  for (ColumnStorage& storage : whole.storage) {
    storage.numbers.resize(first_place.back());
    storage.codes.resize(first_place.back());
  }

  std::vector<CsvPass> pieces(bounds.size());
  std::vector<char> failed(bounds.size(), 0);
  parallel_for(pieces.size(), pieces.size(), [&](std::size_t i) {
    const std::size_t end = i + 1 < bounds.size() ? bounds[i + 1].begin : text.size();
    CsvPass& piece = pieces[i];
    piece.text = text.substr(bounds[i].begin, end - bounds[i].begin);
    piece.label = label;
    piece.line = bounds[i].line;
    piece.records = 1;
    piece.header_records = 0;
    piece.names = whole.names;
    piece.sidecar = sidecar;
    try {
      start_columns(piece, first_place[i], first_place[i + 1] - first_place[i], &whole.storage);
      run_csv_parser(piece.text, {on_field, on_record, &piece}, &piece);
    } catch (...) {
      failed[i] = 1;
    }
  });
  if (std::any_of(failed.begin(), failed.end(), [](char f) { return f != 0; })) return std::nullopt;
  try {
    collect_piece_texts(pieces, whole.columns.size());
  } catch (const DataError&) {
    return std::nullopt;
  }
  if (owner != nullptr) {
    whole.text = {};
    for (CsvPass& piece : pieces) piece.text = {};
    owner->release();
  }
  join_stats(whole, pieces);
  PiecesRead read;
  read.values = take_columns(whole, pieces, threads);
  read.whole = std::move(whole);
  return read;
}

}  // namespace emu::data_library_detail
