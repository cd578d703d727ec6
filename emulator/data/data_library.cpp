#include "data/data_library.h"

#include "data/data_error.h"
#include "data/stored_number.h"

#include <csv.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

namespace emu {

namespace {

using Json = nlohmann::json;

std::uint64_t line_at(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  return 1 + static_cast<std::uint64_t>(
                 std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// Newline bytes in eight ASCII bytes.
int newlines_in(std::uint64_t word) {
  const std::uint64_t x = word ^ 0x0A0A0A0A0A0A0A0AULL;  // zero bytes where the newlines are
  const std::uint64_t nonzero = ((x & 0x7F7F7F7F7F7F7F7FULL) + 0x7F7F7F7F7F7F7F7FULL) | x;
  // One bit a newline at the bottom of its byte; the multiplication adds the bytes up.
  const std::uint64_t ones = (~nonzero & 0x8080808080808080ULL) >> 7;
  return static_cast<int>((ones * 0x0101010101010101ULL) >> 56);
}

struct TextScan {
  std::size_t first_invalid = std::string_view::npos;  // first byte that is not well-formed UTF-8
  std::uint64_t newlines = 0;                          // before it
};

// One pass over the text: UTF-8 well-formedness (ASCII eight bytes at a time) and the
// number of lines.
TextScan scan_text(std::string_view text) {
  TextScan scan;
  std::size_t i = 0;
  while (i < text.size()) {
    std::uint64_t word;
    if (i + sizeof word <= text.size()) {
      std::memcpy(&word, text.data() + i, sizeof word);
      if ((word & 0x8080808080808080ULL) == 0) {
        scan.newlines += static_cast<std::uint64_t>(newlines_in(word));
        i += sizeof word;
        continue;
      }
    }
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t extra;
    std::uint32_t code;
    if (c < 0x80) {
      scan.newlines += c == '\n';
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      code = c & 0x07;
    } else {
      scan.first_invalid = i;
      return scan;
    }
    if (i + extra >= text.size()) {
      scan.first_invalid = i;
      return scan;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto t = static_cast<unsigned char>(text[i + k]);
      if ((t & 0xC0) != 0x80) {
        scan.first_invalid = i;
        return scan;
      }
      code = (code << 6) | (t & 0x3F);
    }
    constexpr std::array<std::uint32_t, 4> kSmallest{0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      scan.first_invalid = i;
      return scan;
    }
    i += extra + 1;
  }
  return scan;
}

// Returns the number of newlines in the text.
std::uint64_t check_utf8(std::string_view text, std::string_view label) {
  const TextScan scan = scan_text(text);
  const auto bad = scan.first_invalid;
  if (bad != std::string_view::npos) {
    std::array<char, 8> hex{};
    std::snprintf(hex.data(), hex.size(), "%02X", static_cast<unsigned char>(text[bad]));
    throw DataError(std::string(label), scan.newlines + 1,
                    std::string("byte 0x") + hex.data() + " is not valid UTF-8");
  }
  return scan.newlines;
}

std::string_view without_bom(std::string_view text) {
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text;
}

bool is_missing_text(std::string_view field) { return field.empty() || field == "."; }

std::optional<double> read_number(std::string_view field) {
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  if (field.empty() || field.front() == '+') return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (error != std::errc() || end != field.data() + field.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// ---- sidecar ----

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

// Sidecar values go at most this deep; a deeper one is refused while it is read.
constexpr int kSidecarDepthLimit = 32;

class SidecarReader {
 public:
  SidecarReader(std::string_view text, std::string_view label) : text_(text), label_(label) {}

  Sidecar read() {
    Json root;
    // The key of each open container, to name the one that nests too deep.
    std::vector<std::string> keys;
    auto bound_depth = [&](int depth, Json::parse_event_t event, Json& parsed) {
      const auto level = static_cast<std::size_t>(depth);
      if (event == Json::parse_event_t::key) {
        keys.resize(level > 0 ? level - 1 : 0);
        keys.push_back(parsed.get<std::string>());
      } else if (event == Json::parse_event_t::object_end || event == Json::parse_event_t::array_end) {
        if (keys.size() > level) keys.resize(level);
      } else if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
                 depth >= kSidecarDepthLimit) {
        const auto key = std::find_if(keys.rbegin(), keys.rend(), [](const auto& k) { return !k.empty(); });
        const std::string limit = " nests deeper than " + std::to_string(kSidecarDepthLimit) + " levels";
        if (key == keys.rend()) fail(0, "the sidecar" + limit);
        fail(line_of(*key), "\"" + *key + "\"" + limit);
      }
      return true;
    };
    try {
      root = Json::parse(text_.begin(), text_.end(), bound_depth);
    } catch (const Json::parse_error& e) {
      throw DataError(label_, line_at(text_, e.byte > 0 ? e.byte - 1 : 0),
                      "invalid JSON: " + std::string(e.what()));
    }
    if (!root.is_object()) fail(0, "the sidecar must be a JSON object");
    Sidecar sidecar;
    for (auto& [key, value] : root.items()) {
      if (key == "variables")
        read_variables(value, sidecar);
      else if (key == "attributes")
        read_attributes(value, sidecar);
      else
        fail(line_of(key), "unknown key \"" + key + "\"");
    }
    return sidecar;
  }

 private:
  [[noreturn]] void fail(std::uint64_t line, std::string problem) const {
    throw DataError(label_, line, std::move(problem));
  }

  // JSON values carry no positions; the first place the quoted key appears is
  // where the user will look.
  std::uint64_t line_of(std::string_view key) const {
    const std::string quoted = "\"" + std::string(key) + "\"";
    const auto at = text_.find(quoted);
    return at == std::string_view::npos ? 0 : line_at(text_, at);
  }

  std::int64_t integer(const Json& value, const std::string& key) const {
    if (!value.is_number_integer()) fail(line_of(key), "\"" + key + "\" must be an integer");
    return value.get<std::int64_t>();
  }

  std::string text(const Json& value, const std::string& key) const {
    if (!value.is_string()) fail(line_of(key), "\"" + key + "\" must be a text");
    return value.get<std::string>();
  }

  void read_variables(const Json& variables, Sidecar& sidecar) const {
    if (!variables.is_object())
      fail(line_of("variables"), "\"variables\" must be an object of variable names");
    for (auto& [name, entry] : variables.items()) {
      SidecarVariable v;
      v.name = name;
      v.line = line_of(name);
      if (!entry.is_object()) fail(v.line, "the entry of variable " + name + " must be an object");
      for (auto& [key, value] : entry.items()) {
        if (key == "label") {
          v.label = text(value, key);
        } else if (key == "format") {
          const auto format_spec = text(value, key);
          v.format = parse_format(format_spec);
          if (!v.format)
            fail(line_of(format_spec), "variable " + name + ": \"" + format_spec + "\" is not a format");
        } else if (key == "length") {
          const auto length = integer(value, key);
          if (length < 1 || length > 32767)
            fail(line_of(key),
                 "variable " + name + ": length " + std::to_string(length) + " is out of range");
          v.length = static_cast<std::size_t>(length);
        } else if (key == "type") {
          const auto type = text(value, key);
          if (type == "numeric")
            v.type = VarType::Numeric;
          else if (type == "character")
            v.type = VarType::Character;
          else
            fail(line_of(type),
                 "variable " + name + ": type \"" + type + "\" is neither \"numeric\" nor \"character\"");
        } else {
          fail(line_of(key), "variable " + name + ": unknown key \"" + key + "\"");
        }
      }
      sidecar.variables.push_back(std::move(v));
    }
  }

  void read_attributes(const Json& attributes, Sidecar& sidecar) const {
    if (!attributes.is_object()) fail(line_of("attributes"), "\"attributes\" must be an object");
    auto& a = sidecar.attributes;
    auto flag = [&](const Json& value, const std::string& key) {
      return static_cast<std::int32_t>(integer(value, key) != 0);
    };
    for (auto& [key, value] : attributes.items()) {
      if (key == "observation_count")
        a.observation_count = integer(value, key);
      else if (key == "alternate_observation_count")
        a.alternate_observation_count = integer(value, key);
      else if (key == "observation_count_known")
        a.observation_count_known = flag(value, key);
      else if (key == "use_alternate_count")
        a.use_alternate_count = flag(value, key);
      else if (key == "observation_limit")
        a.observation_limit = integer(value, key);
      else if (key == "check_variables")
        a.check_variables = flag(value, key);
      else if (key == "unusable")
        a.unusable = flag(value, key);
      else if (key == "read_path") {
        a.read_path = text(value, key);
        if (a.read_path != "fast" && a.read_path != "reader" && a.read_path != "forced")
          fail(line_of(key), "\"read_path\" must be \"fast\", \"reader\" or \"forced\"");
      } else if (key == "fast_copy")
        a.fast_copy = flag(value, key) != 0;
      else if (key == "sorted_by") {
        if (!value.is_array()) fail(line_of(key), "\"sorted_by\" must be a list of variable names");
        // Only names are kept: the value itself is never copied.
        std::vector<std::string> names;
        for (const auto& item : value) {
          if (!item.is_string()) {
            sidecar.sorted_by_has_other_item = true;
            break;
          }
          names.push_back(item.get<std::string>());
        }
        sidecar.sorted_by = std::move(names);
        sidecar.sorted_by_line = line_of(key);
      } else
        fail(line_of(key), "unknown attribute \"" + key + "\"");
    }
  }

  std::string_view text_;
  std::string label_;
};

// ---- CSV ----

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

bool declared_character(const Sidecar* sidecar, std::string_view name) {
  if (!sidecar) return false;
  return std::any_of(sidecar->variables.begin(), sidecar->variables.end(), [&](const SidecarVariable& v) {
    return v.type == VarType::Character && equal_ignoring_case(v.name, name);
  });
}

void run_csv_parser(std::string_view text, void (*field)(void*, std::size_t, void*),
                    void (*record)(int, void*), void* context, CsvPass* pass);

// The texts of one column in the records before the current one, for a column that
// turns out to be character after numbers only: the text up to the current record is
// parsed again, which went through without a problem the first time.
void collect_texts(std::string_view text, std::size_t column, TextColumn& texts, std::uint64_t header_records) {
  struct Collector {
    std::size_t column;
    TextColumn* texts;
    std::uint64_t header_records;
    std::size_t field = 0;
    std::uint64_t records = 0;
  } collector{column, &texts, header_records};
  auto on_field = [](void* bytes, std::size_t size, void* context) {
    auto& c = *static_cast<Collector*>(context);
    if (c.records >= c.header_records && c.field == c.column)
      c.texts->push_back(std::string_view(static_cast<const char*>(bytes), bytes ? size : 0));
    ++c.field;
  };
  auto on_record = [](int, void* context) {
    auto& c = *static_cast<Collector*>(context);
    ++c.records;
    c.field = 0;
  };
  run_csv_parser(text, on_field, on_record, &collector, nullptr);
}

void start_columns(CsvPass& pass) {
  pass.columns.resize(pass.names.size());
  for (std::size_t i = 0; i < pass.names.size(); ++i) {
    auto& column = pass.columns[i];
    column.store_numbers = !declared_character(pass.sidecar, pass.names[i]);
    if (column.store_numbers)
      column.values.numbers.reserve(pass.expected_rows);
    else
      column.values.texts.reserve(pass.expected_rows);
  }
}

void add_value(CsvPass& pass, ColumnBuilder& column, std::size_t index, std::string_view field) {
  auto& stats = column.stats;
  if (field.size() > stats.longest) {
    stats.longest = field.size();
    stats.longest_line = pass.record_line;
  }
  std::optional<double> number;
  const bool missing = is_missing_text(field);
  if (stats.numeric && !missing) {
    number = read_number(field);
    if (!number) {
      stats.numeric = false;
      stats.first_text_line = pass.record_line;
      stats.first_text.assign(field);
    }
  }
  if (column.store_numbers && !missing && !number) {
    column.store_numbers = false;
    std::vector<double>().swap(column.values.numbers);
    column.values.texts.reserve(pass.expected_rows);
    collect_texts(pass.text.substr(0, pass.record_start), index, column.values.texts, pass.header_records);
  }
  if (column.store_numbers)
    column.values.numbers.push_back(missing ? missing_value() : *number);
  else
    column.values.texts.push_back(field);
}

void on_field(void* bytes, std::size_t size, void* context) {
  auto& pass = *static_cast<CsvPass*>(context);
  if (pass.error) return;
  const std::string_view field(static_cast<const char*>(bytes), bytes ? size : 0);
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

void on_record(int, void* context) {
  auto& pass = *static_cast<CsvPass*>(context);
  if (pass.error) return;
  if (pass.records == 0)
    start_columns(pass);
  else if (pass.field < pass.columns.size())
    pass.fail(pass.record_line, "row has " + std::to_string(pass.field) + " values where the header has " +
                                    std::to_string(pass.columns.size()));
  ++pass.records;
  pass.field = 0;
  pass.awaiting_record = true;
}

// Feeds the text to libcsv line by line; with a pass, keeps its line numbers and
// records the first problem in it.
void run_csv_parser(std::string_view text, void (*field)(void*, std::size_t, void*),
                    void (*record)(int, void*), void* context, CsvPass* pass) {
  csv_parser parser;
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0)
    throw DataError(pass ? std::string(pass->label) : std::string(), 0, "cannot start the CSV reader");
  struct Release {
    csv_parser* p;
    ~Release() { csv_free(p); }
  } release{&parser};
  if (!pass) {
    csv_parse(&parser, text.data(), text.size(), field, record, context);
    csv_fini(&parser, field, record, context);
    return;
  }

  std::size_t start = 0;
  while (start < text.size() && !pass->error && !(pass->stop_after_header && pass->records > 0)) {
    const void* newline = std::memchr(text.data() + start, '\n', text.size() - start);
    const std::size_t end =
        newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - text.data()) + 1 : text.size();
    const auto line_text = text.substr(start, end - start);
    if (pass->awaiting_record && line_text.find_first_not_of(" \t\r\n") != std::string_view::npos) {
      pass->record_line = pass->line;
      pass->record_start = start;
      pass->awaiting_record = false;
    }
    if (csv_parse(&parser, line_text.data(), line_text.size(), field, record, context) != line_text.size()) {
      const int code = csv_error(&parser);
      pass->fail(pass->line, code == CSV_EPARSE
                                 ? "malformed quoted value (a quote must open the value and close it)"
                                 : std::string("CSV reader failed: ") + csv_strerror(code));
    }
    if (newline) ++pass->line;
    start = end;
  }
  pass->stopped_at = start;
  if (pass->stop_after_header && pass->records > 0) return;
  if (!pass->error && csv_fini(&parser, field, record, context) != 0)
    pass->fail(pass->record_line, "quoted value is not terminated");
  if (pass->error) throw *pass->error;
}

std::vector<Variable> variables_from(const CsvPass& pass, const Sidecar* sidecar, std::string_view csv_label,
                                     std::string_view sidecar_label) {
  std::vector<Variable> variables;
  for (std::size_t i = 0; i < pass.names.size(); ++i) {
    const auto& name = pass.names[i];
    if (name.empty())
      throw DataError(std::string(csv_label), 1, "variable " + std::to_string(i + 1) + " has an empty name");
    for (std::size_t k = 0; k < i; ++k)
      if (equal_ignoring_case(pass.names[k], name))
        throw DataError(std::string(csv_label), 1, "variable name " + name + " appears twice");
    const auto& stats = pass.columns[i].stats;
    Variable v;
    v.name = name;
    v.type = stats.numeric ? VarType::Numeric : VarType::Character;
    v.length = stats.numeric ? kNumberLength : std::max<std::size_t>(stats.longest, 1);
    variables.push_back(std::move(v));
  }
  if (!sidecar) return variables;

  for (const auto& entry : sidecar->variables) {
    const auto found = std::find_if(variables.begin(), variables.end(), [&](const Variable& v) {
      return equal_ignoring_case(v.name, entry.name);
    });
    if (found == variables.end())
      throw DataError(std::string(sidecar_label), entry.line,
                      "variable " + entry.name + " is not in the data set");
    auto& v = *found;
    const auto& stats = pass.columns[static_cast<std::size_t>(found - variables.begin())].stats;
    if (entry.label) v.label = *entry.label;
    if (entry.format) v.format = entry.format;
    if (entry.type == VarType::Numeric && !stats.numeric)
      throw DataError(
          std::string(csv_label), stats.first_text_line,
          "variable " + v.name + " is declared numeric but holds the text \"" + stats.first_text + "\"");
    if (entry.type == VarType::Character && stats.numeric) {
      v.type = VarType::Character;
      v.length = std::max<std::size_t>(stats.longest, 1);
    }
    if (entry.length) {
      if (v.is_numeric()) {
        if (*entry.length < kShortNumberMin || *entry.length > kNumberLength)
          throw DataError(std::string(sidecar_label), entry.line,
                          "numeric variable " + v.name + " must have a length from 3 to 8");
      } else if (*entry.length < stats.longest) {
        throw DataError(
            std::string(csv_label), stats.longest_line,
            "a value of " + v.name + " is longer than its declared length " + std::to_string(*entry.length));
      }
      v.length = *entry.length;
    }
  }
  return variables;
}

std::vector<std::int32_t> sort_keys_from(const Sidecar& sidecar, const DataSet& data,
                                         std::string_view sidecar_label) {
  std::vector<std::int32_t> keys;
  for (std::string_view name : *sidecar.sorted_by) {
    const bool descending = !name.empty() && name.front() == '-';
    if (descending) name.remove_prefix(1);
    const auto number = data.find_variable(name);
    if (number == 0)
      throw DataError(std::string(sidecar_label), sidecar.sorted_by_line,
                      "\"sorted_by\" names " + std::string(name) + ", which is not in the data set");
    keys.push_back(descending ? -static_cast<std::int32_t>(number) : static_cast<std::int32_t>(number));
  }
  if (sidecar.sorted_by_has_other_item)
    throw DataError(std::string(sidecar_label), sidecar.sorted_by_line,
                    "\"sorted_by\" must list variable names (\"-name\" for descending)");
  return keys;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DataError(path.string(), 0, "cannot open the file");
  // Read in one piece when the size is known; what follows it (a file that grows) is read too.
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  std::string content(ec ? 0 : static_cast<std::size_t>(size), '\0');
  in.read(content.data(), static_cast<std::streamsize>(content.size()));
  content.resize(static_cast<std::size_t>(in.gcount()));
  if (in.bad()) throw DataError(path.string(), 0, "cannot read the file");
  if (in) {
    std::ostringstream rest;
    rest << in.rdbuf();
    content += std::move(rest).str();
  }
  if (in.bad()) throw DataError(path.string(), 0, "cannot read the file");
  return content;
}

std::optional<std::filesystem::path> find_ignoring_case(const std::filesystem::path& folder,
                                                        const std::string& file_name) {
  std::error_code ec;
  const auto exact = folder / file_name;
  if (std::filesystem::is_regular_file(exact, ec)) return exact;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.is_regular_file(ec) && equal_ignoring_case(entry.path().filename().string(), file_name))
      return entry.path();
  }
  return std::nullopt;
}


// ---- reading a large file in pieces ----
//
// A large file is cut into pieces at record boundaries and each piece is parsed on a
// thread of its own into columns of its own, which are then joined in order. A newline
// ends a record exactly when the quotes before it are even in number: in a file the
// strict parser takes, a quote only opens a value, closes it, or stands doubled inside
// it. Any problem anywhere sends the file through the one-pass reader, so that every
// message is the one it gives.

// Below this many bytes a piece costs more than it saves.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

// Runs task(0) .. task(count - 1) at once, the first on this thread. A thread that cannot
// be started leaves its task to this thread.
template <typename Task>
void run_in_parallel(std::size_t count, const Task& task) {
  std::vector<std::thread> threads;
  std::vector<std::size_t> left;
  for (std::size_t i = 1; i < count; ++i) {
    try {
      threads.emplace_back(task, i);
    } catch (const std::system_error&) {
      left.push_back(i);
    }
  }
  task(std::size_t{0});
  for (const std::size_t i : left) task(i);
  for (auto& thread : threads) thread.join();
}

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

struct RangeScan {
  TextScan text;
  std::uint64_t quotes = 0;
};

// A column that holds a text in some piece is character in all of them: a piece that
// read only numbers in it reads its texts again. This is the last use of the pieces' text.
void collect_piece_texts(std::vector<CsvPass>& pieces, std::size_t columns) {
  for (std::size_t c = 0; c < columns; ++c) {
    const bool texts = std::any_of(pieces.begin(), pieces.end(),
                                   [&](const CsvPass& piece) { return !piece.columns[c].store_numbers; });
    if (!texts) continue;
    for (CsvPass& piece : pieces) {
      ColumnBuilder& part = piece.columns[c];
      if (!part.store_numbers) continue;
      std::vector<double>().swap(part.values.numbers);
      part.values.texts.reserve(piece.records - 1);
      collect_texts(piece.text, c, part.values.texts, 0);
      part.store_numbers = false;
    }
  }
}

// The columns of the pieces one after the other, as one pass over the whole would have
// built them (collect_piece_texts done); each piece's column is freed once it is copied.
void join_pieces(CsvPass& whole, std::vector<CsvPass>& pieces) {
  for (std::size_t c = 0; c < whole.columns.size(); ++c) {
    ColumnBuilder& column = whole.columns[c];
    ColumnStats& stats = column.stats;
    stats = ColumnStats{};
    column.store_numbers = true;
    std::uint64_t rows = 0;
    for (CsvPass& piece : pieces) {
      const ColumnBuilder& part = piece.columns[c];
      if (part.stats.longest > stats.longest) {
        stats.longest = part.stats.longest;
        stats.longest_line = part.stats.longest_line;
      }
      if (stats.numeric && !part.stats.numeric) {
        stats.numeric = false;
        stats.first_text_line = part.stats.first_text_line;
        stats.first_text = part.stats.first_text;
      }
      column.store_numbers = column.store_numbers && part.store_numbers;
      rows += piece.records - 1;
    }
    Column& values = column.values;
    if (column.store_numbers) {
      values.numbers.reserve(rows);
      for (CsvPass& piece : pieces) {
        auto& numbers = piece.columns[c].values.numbers;
        values.numbers.insert(values.numbers.end(), numbers.begin(), numbers.end());
        std::vector<double>().swap(numbers);
      }
      continue;
    }
    values.texts.reserve(rows);
    for (CsvPass& piece : pieces) {
      ColumnBuilder& part = piece.columns[c];
      values.texts.append(part.values.texts);
      part.values = Column{};
    }
  }
  whole.records = 1;
  for (const CsvPass& piece : pieces) whole.records += piece.records - 1;
}

// The whole pass over a large file read in pieces; nullopt when it is read in one pass
// (a small file, or any problem, which that pass then reports). When `owner` holds the
// text, it is freed once the pieces are read, before their columns are joined, so that
// the text and two copies of the columns are never held at once.
std::optional<CsvPass> read_in_pieces(std::string_view csv_text, std::string_view label, const Sidecar* sidecar,
                                      std::string* owner) {
  const std::size_t threads = std::min<std::size_t>(std::max(1U, std::thread::hardware_concurrency()),
                                                    csv_text.size() / kPieceBytes);
  if (threads < 2) return std::nullopt;

  // UTF-8, newlines and quotes, range by range. Ranges start after a newline, which no
  // well-formed character spans, so the first bad byte is the one a single scan finds.
  const std::vector<std::size_t> starts = range_starts(csv_text, threads);
  const std::size_t ranges = starts.size();
  auto range_end = [&](std::size_t i) { return i + 1 < ranges ? starts[i + 1] : csv_text.size(); };
  std::vector<RangeScan> scans(ranges);
  run_in_parallel(ranges, [&](std::size_t i) {
    const std::string_view range = csv_text.substr(starts[i], range_end(i) - starts[i]);
    scans[i].text = scan_text(range);
    scans[i].quotes = static_cast<std::uint64_t>(std::count(range.begin(), range.end(), '"'));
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
    run_csv_parser(text, on_field, on_record, &whole, &whole);
  } catch (const DataError&) {
    return std::nullopt;
  }
  const std::size_t header_end = whole.stopped_at;
  // The header must end its line alone (no record begun after a lone carriage return).
  if (whole.error || whole.records != 1 || header_end == 0 || header_end >= text.size() ||
      text[header_end - 1] != '\n' ||
      text.substr(0, header_end - 1).find_first_of('\r') < header_end - 2)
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

  std::vector<CsvPass> pieces(bounds.size());
  std::vector<char> failed(bounds.size(), 0);
  run_in_parallel(pieces.size(), [&](std::size_t i) {
    const std::size_t end = i + 1 < bounds.size() ? bounds[i + 1].begin : text.size();
    CsvPass& piece = pieces[i];
    piece.text = text.substr(bounds[i].begin, end - bounds[i].begin);
    piece.label = label;
    piece.line = bounds[i].line;
    piece.records = 1;
    piece.header_records = 0;
    piece.names = whole.names;
    piece.sidecar = sidecar;
    piece.expected_rows = bounds[i].newlines + 1;
    try {
      start_columns(piece);
      run_csv_parser(piece.text, on_field, on_record, &piece, &piece);
    } catch (...) {
      failed[i] = 1;
    }
  });
  if (std::any_of(failed.begin(), failed.end(), [](char f) { return f != 0; })) return std::nullopt;
  collect_piece_texts(pieces, whole.columns.size());
  if (owner != nullptr) {
    whole.text = {};
    for (CsvPass& piece : pieces) piece.text = {};
    std::string().swap(*owner);
  }
  join_pieces(whole, pieces);
  return whole;
}

// parse_data_set; `owner`, when given, holds csv_text and may be freed on the way.
DataSet parse(std::string_view name, std::string_view csv_text, std::string_view csv_label,
              const std::string* sidecar_text, std::string_view sidecar_label, std::string* owner) {
  std::optional<Sidecar> sidecar;
  if (sidecar_text) {
    check_utf8(*sidecar_text, sidecar_label);
    sidecar = SidecarReader(*sidecar_text, sidecar_label).read();
  }
  const Sidecar* sidecar_entries = sidecar ? &*sidecar : nullptr;

  std::optional<CsvPass> read = read_in_pieces(csv_text, csv_label, sidecar_entries, owner);
  if (!read) {
    const std::uint64_t newlines = check_utf8(csv_text, csv_label);
    csv_text = without_bom(csv_text);
    CsvPass& pass = read.emplace();
    pass.text = csv_text;
    pass.label = csv_label;
    pass.sidecar = sidecar_entries;
    // Every record ends a line or the text: room for all rows at once.
    pass.expected_rows = newlines + 1;
    run_csv_parser(csv_text, on_field, on_record, &pass, &pass);
  }
  CsvPass& pass = *read;
  if (pass.records == 0)
    throw DataError(std::string(csv_label), 1, "the file has no header row naming the variables");

  auto variables = variables_from(pass, sidecar_entries, csv_label, sidecar_label);
  std::vector<Column> columns;
  columns.reserve(pass.columns.size());
  for (std::size_t i = 0; i < pass.columns.size(); ++i) {
    Column values = std::move(pass.columns[i].values);
    values.texts.finish();
    const auto length = variables[i].length;
    if (variables[i].is_numeric() && length < kNumberLength) {
      // A short number keeps the bytes its stored form keeps.
      std::byte stored[kNumberLength];
      for (double& value : values.numbers) {
        store_number(value, stored, length);
        value = widen_stored_number(stored, length);
      }
    }
    columns.push_back(std::move(values));
  }
  DataSet data(std::string(name), std::move(variables), std::move(columns), pass.records - 1);

  if (sidecar) {
    data.attributes() = sidecar->attributes;
    if (sidecar->sorted_by) data.attributes().sorted_by = sort_keys_from(*sidecar, data, sidecar_label);
  }
  return data;
}

}  // namespace

DataSet parse_data_set(std::string_view name, std::string_view csv_text, std::string_view csv_label,
                       const std::string* sidecar_text, std::string_view sidecar_label) {
  return parse(name, csv_text, csv_label, sidecar_text, sidecar_label, nullptr);
}

std::optional<std::filesystem::path> find_data_set_file(const std::filesystem::path& library,
                                                        std::string_view name) {
  const auto dot = name.rfind('.');
  const auto member = dot == std::string_view::npos ? name : name.substr(dot + 1);
  if (member.empty()) return std::nullopt;
  return find_ignoring_case(library, std::string(member) + ".csv");
}

DataSet read_data_set_file(const std::filesystem::path& csv_path) {
  std::string csv_text = read_file(csv_path);
  auto sidecar_name = csv_path.filename();
  sidecar_name.replace_extension(".json");
  const auto sidecar_path = find_ignoring_case(csv_path.parent_path().empty() ? "." : csv_path.parent_path(),
                                               sidecar_name.string());
  std::optional<std::string> sidecar_text;
  if (sidecar_path) sidecar_text = read_file(*sidecar_path);
  return parse(csv_path.stem().string(), csv_text, csv_path.string(), sidecar_text ? &*sidecar_text : nullptr,
               sidecar_path ? sidecar_path->string() : std::string(), &csv_text);
}

DataSet load_data_set(const std::filesystem::path& library, std::string_view name) {
  const auto path = find_data_set_file(library, name);
  if (!path)
    throw DataError((library / std::string(name)).string(), 0, "no data set of this name in the library");
  return read_data_set_file(*path);
}

}  // namespace emu
