#include "render/render_log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>

#include "core/host.h"
#include "render/arguments.h"
#include "render/render.h"
#include "render/render_internal.h"

namespace emu::render {
namespace {

nlohmann::ordered_json cell_json(const Cell& cell) {
  if (std::holds_alternative<double>(cell)) {
    double v = std::get<double>(cell);
    if (std::isnan(v)) return nullptr;  // missing
    return v;
  }
  std::string text = std::get<std::string>(cell);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Bytes that are not UTF-8 (from data or from a module) become U+FFFD instead of
// stopping the host: the record is always written.
std::string dump(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// A number as the records show numbers: the shortest digits that read back exactly,
// written as the JSON library writes a double (a fixed form with at least one decimal
// from 1e-4 up to 1e15, "1.5e+20" beyond), so that a reader sees a floating-point value.
// Not finite (missing) is null.
char* put_number(char* out, double value) {
  if (!std::isfinite(value)) {
    std::memcpy(out, "null", 4);
    return out + 4;
  }
  if (std::signbit(value)) {
    *out++ = '-';
    value = -value;
  }
  if (value == 0) {
    std::memcpy(out, "0.0", 3);
    return out + 3;
  }
  // "d.ddde+XX": the digits and the exponent of the first.
  char scientific[32];
  const auto written =
      std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific);
  char digits[24];
  int k = 0;
  const char* p = scientific;
  for (; p < written.ptr && *p != 'e'; ++p)
    if (*p != '.') digits[k++] = *p;
  int exponent = 0;
  std::from_chars(p + 1 + (p[1] == '+'), written.ptr, exponent);
  const int n = exponent + 1;  // the decimal point's place after the first digit
  constexpr int kMaxFixed = 15;
  constexpr int kMinFixed = -4;
  if (k <= n && n <= kMaxFixed) {  // digits, zeros, ".0"
    std::memcpy(out, digits, static_cast<size_t>(k));
    std::memset(out + k, '0', static_cast<size_t>(n - k));
    out += n;
    std::memcpy(out, ".0", 2);
    return out + 2;
  }
  if (0 < n && n <= kMaxFixed) {  // dig.its
    std::memcpy(out, digits, static_cast<size_t>(n));
    out[n] = '.';
    std::memcpy(out + n + 1, digits + n, static_cast<size_t>(k - n));
    return out + k + 1;
  }
  if (kMinFixed < n && n <= 0) {  // 0.000digits
    *out++ = '0';
    *out++ = '.';
    std::memset(out, '0', static_cast<size_t>(-n));
    out += -n;
    std::memcpy(out, digits, static_cast<size_t>(k));
    return out + k;
  }
  *out++ = digits[0];
  if (k > 1) {
    *out++ = '.';
    std::memcpy(out, digits + 1, static_cast<size_t>(k - 1));
    out += k - 1;
  }
  *out++ = 'e';
  const int e = n - 1;
  *out++ = e < 0 ? '-' : '+';
  const int magnitude = e < 0 ? -e : e;
  if (magnitude < 10) *out++ = '0';
  return std::to_chars(out, out + 4, magnitude).ptr;
}

// The rows of a table as JSON arrays, into a buffer that a sink empties whenever it
// grows past a block: no value of a row is built as a document.
class RowWriter {
 public:
  static constexpr size_t kBlock = size_t{1} << 20;

  template <typename Sink>
  void write_rows(const Table& table, std::string& buffer, Sink&& sink) {
    const size_t columns = table.columns.size();
    std::vector<char> text(columns);
    for (size_t c = 0; c < columns; ++c) text[c] = is_text_type(table.columns[c].type) ? 1 : 0;
    for (uint64_t r = 0; r < table.row_count(); ++r) {
      if (r > 0) buffer += ',';
      buffer += '[';
      for (size_t c = 0; c < columns; ++c) {
        if (c > 0) buffer += ',';
        if (text[c])
          put_text(buffer, table.text(r, c));  // kept without trailing blanks
        else
          put(buffer, table.number(r, c));
      }
      buffer += ']';
      if (buffer.size() >= kBlock) {
        sink(buffer);
        buffer.clear();
      }
    }
  }

 private:
  static void put(std::string& buffer, double value) {
    char number[40];
    buffer.append(number, static_cast<size_t>(put_number(number, value) - number));
  }

  // A text that needs no escape goes as it is; the others as the JSON library writes them.
  static void put_text(std::string& buffer, std::string_view value) {
    const bool plain = std::all_of(value.begin(), value.end(), [](char ch) {
      const auto byte = static_cast<unsigned char>(ch);
      return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
    });
    if (plain) {
      buffer += '"';
      buffer += value;
      buffer += '"';
    } else {
      buffer += dump(nlohmann::ordered_json(std::string(value)));
    }
  }
};

// Writes the record through one buffer handed to the sink block by block.
template <typename Sink>
void write_record(const RenderRecord& record, std::string& buffer, Sink&& sink) {
  nlohmann::ordered_json out;
  out["action"] = record.action;
  out["template"] = record.template_name;
  out["output"] = record.output_name;
  out["label"] = record.output_label;
  nlohmann::ordered_json dynamics = nlohmann::ordered_json::array();
  if (record.dynamics != nullptr)
    for (const auto& [name, value] : *record.dynamics)
      dynamics.push_back({{"name", name}, {"value", cell_json(value)}});
  out["dynamic"] = std::move(dynamics);
  nlohmann::ordered_json columns = nlohmann::ordered_json::array();
  if (record.table != nullptr) {
    out["table"] = record.table->name;
    const Table& table = *record.table;
    for (size_t c = 0; c < table.columns.size(); ++c) {
      const ColumnDescription& column = table.columns[c];
      nlohmann::ordered_json entry{{"name", column.name},
                                   {"label", column.label},
                                   {"type", is_text_type(column.type) ? "character" : "numeric"}};
      if (!column.format.empty()) {
        entry["format"] = column.format;
        if (column.format_width > 0) {
          entry["width"] = column.format_width;
          entry["decimals"] = column.format_decimals;
        }
      }
      if (c < table.value_counts.size()) entry["nobs"] = table.value_counts[c];
      for (const auto& [name, value] : column.properties) entry["properties"][name] = cell_json(value);
      columns.push_back(std::move(entry));
    }
  }
  out["columns"] = std::move(columns);
  const bool rows_written_before = record.table != nullptr && !record.rows_of.empty();
  if (rows_written_before) out["rows_of"] = record.rows_of;
  // The rows come last: everything before them is one small document, the rows are
  // written value by value after it.
  std::string head = dump(out);
  head.pop_back();  // the closing brace
  buffer += head;
  if (rows_written_before) {
    buffer += '}';
    return;
  }
  buffer += ",\"rows\":[";
  if (record.table != nullptr) RowWriter().write_rows(*record.table, buffer, sink);
  buffer += "]}";
}

// What the step's record file holds: the values whose rows it has, by where they are
// held, with the table written with them. Values are the same while that produced table
// is still alive and holds them there (tables with equal values share them).
struct StepFile {
  struct Written {
    std::string name;
    std::weak_ptr<const Table> table;
  };
  std::map<const void*, Written> written;
};

}  // namespace

std::string render_record_json(const RenderRecord& record) {
  std::string text;
  write_record(record, text, [](const std::string&) {});
  return text;
}

void append_render_record(RenderRecord record) {
  // The first record of a step in this process starts the file afresh.
  static std::map<std::string, StepFile> files;
  // Without an output folder nothing is written: the record is not even built.
  const std::string dir = render_output_dir();
  if (dir.empty()) return;
  const std::string name = step_file_name(Host::current().step_number(), StepFileKind::render_records);
  const std::filesystem::path path = std::filesystem::path(dir) / name;
  const auto [file, started] = files.try_emplace(path.string());
  StepFile& step_file = file->second;

  std::shared_ptr<const Table> table;
  if (record.table != nullptr) {
    const auto produced = produced_tables().find(record.table->name);
    if (produced != produced_tables().end() && produced->second.get() == record.table)
      table = produced->second;
  }
  record.rows_of.clear();
  if (table) {
    const auto earlier = step_file.written.find(table->values_identity());
    if (earlier != step_file.written.end()) {
      const std::shared_ptr<const Table> written = earlier->second.table.lock();
      if (written && written->values_identity() == table->values_identity())
        record.rows_of = earlier->second.name;
    }
  }

  std::error_code error;
  std::filesystem::create_directories(dir, error);
  std::ofstream out(path, std::ios::binary | (started ? std::ios::trunc : std::ios::app));
  if (!out) {
    Host::current().problem("cannot write " + path.string());
    return;
  }
  // Room for a small record; a large one grows the buffer up to a block. A block reserved
  // for every record would be a mapping of its own, made and dropped again per page of a
  // panel run.
  std::string buffer;
  buffer.reserve(std::size_t{64} << 10);
  auto sink = [&out](const std::string& block) {
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  };
  write_record(record, buffer, sink);
  buffer += '\n';
  sink(buffer);
  out.flush();
  if (!out) {
    Host::current().problem("cannot write " + path.string());
    return;
  }
  if (table && record.rows_of.empty()) step_file.written[table->values_identity()] = {table->name, table};
}

}  // namespace emu::render
