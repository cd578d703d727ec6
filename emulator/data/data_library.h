#pragma once

#include "data/data_set.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace emu {

// A variable read as character although some of its values read as numbers: the first value
// that does not, which made it character. Where a number is needed the variable is refused
// later, so the reader says which value it was.
struct TextColumnNote {
  std::string variable;
  std::string value;          // as the file gives it (an unquoted one without its blanks)
  std::uint64_t row = 0;      // the data row, from 1
  std::uint64_t line = 0;     // the line of the file where that row starts
  std::uint64_t numbers = 0;  // the variable's values that read as numbers
  std::uint64_t values = 0;   // its values that are not missing
};

// What a folder holds under a file's name when case is ignored.
struct FileLookup {
  std::optional<std::filesystem::path> file;  // the one entry of the name, a file
  std::size_t entries = 0;                    // the entries of the name, whatever they are
  std::string problem;  // why there is no file: no entry, several, or one that is not a file
};

// The file of a data set in a library folder: name "x" or "lib.x" means x.csv, found
// ignoring case; the folder must hold exactly one entry of that name, and it a file.
FileLookup look_up_data_set_file(const std::filesystem::path& library, std::string_view name);
// look_up_data_set_file's file; nullopt when there is none.
std::optional<std::filesystem::path> find_data_set_file(const std::filesystem::path& library,
                                                        std::string_view name);

// Reads a data set by name; throws DataError when it is missing or bad. `notes`, when
// given, receives a note for each variable of numbers that some values made character.
DataSet load_data_set(const std::filesystem::path& library, std::string_view name,
                      std::vector<TextColumnNote>* notes = nullptr);

// Reads one CSV file and its sidecar (same name, .json, found ignoring case; several entries
// of that name, or one that is not a file, are a DataError).
DataSet read_data_set_file(const std::filesystem::path& csv_path,
                           std::vector<TextColumnNote>* notes = nullptr);

// Builds a data set from texts; the labels name the texts in errors.
DataSet parse_data_set(std::string_view name, std::string_view csv_text, std::string_view csv_label,
                       const std::string* sidecar_text = nullptr, std::string_view sidecar_label = {},
                       std::vector<TextColumnNote>* notes = nullptr);

}  // namespace emu
