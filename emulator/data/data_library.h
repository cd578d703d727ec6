#pragma once

#include "data/data_set.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace emu {

// The file of a data set in a library folder: name "x" or "lib.x" means x.csv,
// found ignoring case. nullopt when there is none.
std::optional<std::filesystem::path> find_data_set_file(const std::filesystem::path& library,
                                                        std::string_view name);

// Reads a data set by name; throws DataError when it is missing or bad.
DataSet load_data_set(const std::filesystem::path& library, std::string_view name);

// Reads one CSV file and its sidecar (same name, .json, found ignoring case).
DataSet read_data_set_file(const std::filesystem::path& csv_path);

// Builds a data set from texts; the labels name the texts in errors.
DataSet parse_data_set(std::string_view name, std::string_view csv_text, std::string_view csv_label,
                       const std::string* sidecar_text = nullptr, std::string_view sidecar_label = {});

}  // namespace emu
