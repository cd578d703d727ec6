// The library folder: a data set's file found by name, read with its sidecar, and the data
// set made from what the CSV reader gathered.
#include "data/data_library.h"

#include "data/data_error.h"
#include "data/data_library_internal.h"
#include "data/stored_number.h"
#include "text/utf8.h"

#include <algorithm>
#include <system_error>

namespace emu {

namespace {

using namespace data_library_detail;

// Returns the number of newlines in the text; a byte that is not well-formed UTF-8 throws
// DataError naming its line.
std::uint64_t check_utf8(std::string_view text, std::string_view label) {
  const Utf8Scan scan = scan_utf8(text);
  if (scan.first_invalid != std::string_view::npos)
    throw DataError(std::string(label), scan.newlines + 1, invalid_utf8_text(text, scan.first_invalid));
  return scan.newlines;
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

// A variable is noted when the reader made it character (the sidecar did not ask for it)
// while some of its values read as numbers, however few: where a number is needed it is
// refused, and the note says which value made it character.
std::vector<TextColumnNote> text_column_notes(const CsvPass& pass, const std::vector<Variable>& variables,
                                              const Sidecar* sidecar) {
  std::vector<TextColumnNote> notes;
  for (std::size_t i = 0; i < variables.size(); ++i) {
    const ColumnStats& stats = pass.columns[i].stats;
    if (stats.numeric || stats.numbers == 0 || declared_character(sidecar, variables[i].name)) continue;
    notes.push_back({variables[i].name, stats.first_text, stats.first_text_row, stats.first_text_line,
                     stats.numbers, stats.values});
  }
  return notes;
}

// The one entry of the folder named `file_name` when case is ignored. Several such entries
// (Twins.csv and twins.csv) or one that is not a file leave it unfound, with the problem said:
// whatever the spelling, a name never picks one of them by the folder's order or by case.
FileLookup look_up_ignoring_case(const std::filesystem::path& folder, const std::string& file_name) {
  std::error_code ec;
  std::vector<std::filesystem::directory_entry> matches;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (equal_ignoring_case(entry.path().filename().string(), file_name)) matches.push_back(entry);
  if (matches.empty()) return {std::nullopt, 0, "the folder has no file " + file_name};
  const auto told = [](const std::filesystem::directory_entry& entry) {
    std::error_code ignored;
    const std::string name = entry.path().filename().string();
    if (entry.is_directory(ignored)) return name + " (a folder)";
    if (!entry.is_regular_file(ignored)) return name + " (not a file)";
    return name;
  };
  if (matches.size() == 1) {
    if (matches.front().is_regular_file(ec)) return {matches.front().path(), 1, {}};
    const std::string name = matches.front().path().filename().string();
    return {std::nullopt, 1,
            "the entry " + name +
                (matches.front().is_directory(ec) ? " is a folder, not a file" : " is not a file")};
  }
  std::sort(matches.begin(), matches.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  std::string listed;
  for (const auto& entry : matches) listed += (listed.empty() ? "" : ", ") + told(entry);
  return {std::nullopt, matches.size(),
          "the folder has " + std::to_string(matches.size()) + " entries named " + file_name +
              " when case is ignored: " + listed};
}

// parse_data_set; `owner`, when given, holds csv_text and may be freed on the way.
DataSet parse(std::string_view name, std::string_view csv_text, std::string_view csv_label,
              const std::string* sidecar_text, std::string_view sidecar_label, FileBytes* owner,
              std::vector<TextColumnNote>* notes) {
  std::optional<Sidecar> sidecar;
  if (sidecar_text) {
    check_utf8(*sidecar_text, sidecar_label);
    sidecar = read_sidecar(*sidecar_text, sidecar_label);
  }
  const Sidecar* sidecar_entries = sidecar ? &*sidecar : nullptr;

  std::optional<PiecesRead> read = read_in_pieces(csv_text, csv_label, sidecar_entries, owner);
  if (!read) {
    const std::uint64_t newlines = check_utf8(csv_text, csv_label);
    csv_text = without_bom(csv_text);
    read.emplace();
    CsvPass& pass = read->whole;
    pass.text = csv_text;
    pass.label = csv_label;
    pass.sidecar = sidecar_entries;
    // Every record ends a line or the text: places for all rows at once.
    pass.expected_rows = newlines + 1;
    run_csv_parser(csv_text, {on_field, on_record, &pass}, &pass);
    if (pass.records > 0) read->values = take_columns(pass, std::span<CsvPass>(&pass, 1), 1);
  }
  CsvPass& pass = read->whole;
  if (pass.records == 0)
    throw DataError(std::string(csv_label), 1, "the file has no header row naming the variables");

  auto variables = variables_from(pass, sidecar_entries, csv_label, sidecar_label);
  if (notes) *notes = text_column_notes(pass, variables, sidecar_entries);
  std::vector<Column>& columns = read->values;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const auto length = variables[i].length;
    if (variables[i].is_numeric() && length < kNumberLength) {
      // A short number keeps the bytes its stored form keeps.
      std::byte stored[kNumberLength];
      for (double& value : columns[i].numbers) {
        store_number(value, stored, length);
        value = widen_stored_number(stored, length);
      }
    }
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
                       const std::string* sidecar_text, std::string_view sidecar_label,
                       std::vector<TextColumnNote>* notes) {
  return parse(name, csv_text, csv_label, sidecar_text, sidecar_label, nullptr, notes);
}

FileLookup look_up_data_set_file(const std::filesystem::path& library, std::string_view name) {
  const auto dot = name.rfind('.');
  const auto member = dot == std::string_view::npos ? name : name.substr(dot + 1);
  if (member.empty()) return {std::nullopt, 0, "a data set needs a name"};
  return look_up_ignoring_case(library, std::string(member) + ".csv");
}

std::optional<std::filesystem::path> find_data_set_file(const std::filesystem::path& library,
                                                        std::string_view name) {
  return look_up_data_set_file(library, name).file;
}

DataSet read_data_set_file(const std::filesystem::path& csv_path, std::vector<TextColumnNote>* notes) {
  FileBytes csv = read_file(csv_path);
  auto sidecar_name = csv_path.filename();
  sidecar_name.replace_extension(".json");
  const std::filesystem::path folder = csv_path.parent_path().empty() ? "." : csv_path.parent_path();
  // No entry of the sidecar's name is a data set without one; two, or one that is not a
  // file, would leave its labels and formats to chance.
  const FileLookup sidecar = look_up_ignoring_case(folder, sidecar_name.string());
  if (!sidecar.file && sidecar.entries > 0) throw DataError(csv_path.string(), 0, sidecar.problem);
  std::optional<std::string> sidecar_text;
  if (sidecar.file) sidecar_text = std::string(read_file(*sidecar.file).text());
  return parse(csv_path.stem().string(), csv.text(), csv_path.string(),
               sidecar_text ? &*sidecar_text : nullptr, sidecar.file ? sidecar.file->string() : std::string(),
               &csv, notes);
}

DataSet load_data_set(const std::filesystem::path& library, std::string_view name,
                      std::vector<TextColumnNote>* notes) {
  const FileLookup found = look_up_data_set_file(library, name);
  if (!found.file) throw DataError((library / std::string(name)).string(), 0, found.problem);
  return read_data_set_file(*found.file, notes);
}

}  // namespace emu
