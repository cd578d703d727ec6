// What the attribute-map writers share: the columns of a map data set found by name, the
// values of the current row, the registered references, and the rules for values that
// are written into the template without quotes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/abi.h"
#include "host/object_handles.h"
#include "host/read_pass.h"
#include "host/status.h"

namespace attrmap {

std::string_view trim_right(std::string_view text);
// Without leading and trailing blanks.
std::string_view trim(std::string_view text);
bool same_ignoring_case(std::string_view a, std::string_view b);
std::string upper(std::string_view text);

// Column numbers of a map data set by name (the whole name, ignoring case); 0 = no such column.
class MapColumns {
 public:
  explicit MapColumns(const host::ReadPass& pass) : pass_(pass) {}
  int32_t find(std::string_view name) const;
  bool numeric(int32_t column) const;
  // A character cell without its trailing blanks; the raw bytes of a numeric one.
  std::string_view text(int32_t column) const;
  // A numeric cell (short stored numbers widened); missing for a character column.
  double number(int32_t column) const;
  // The colour a cell gives, empty for a blank or a missing one. A colour column the data set
  // reader read as numbers holds codes of eight digits (tpl_color_text_of_number); a number
  // that cannot be such a code is given as the data hold it, and is no colour.
  std::string_view color(int32_t column, std::string& scratch) const;
  std::string_view name(int32_t column) const;

 private:
  const host::ReadPass& pass_;
};

// A registered reference: the variable (or expression) the map governs, and the attribute
// variable the plot statement names.
struct Reference {
  std::string key;
  std::string attr_var;
  uint32_t key_type = 0;  // 1 numeric, 2 character, 0 not an input variable (or not looked up)
};

// The references of `registry`, in its order; the type of each key that names an input
// variable is looked up in `input` (null: none). The lookups come before a map data set is
// read, so that the data set a message about a map column means is the one described last.
host::Status read_references(host::Map& registry, DataSetHandle* input, std::vector<Reference>& out);

// Type of an input variable by name: 1 numeric, 2 character, 0 when there is none.
host::Status input_variable_type(DataSetHandle* input, std::string_view name, uint32_t& type);

// A value written without quotes must be one word: letters, digits, "_", "." and ":",
// starting with a letter or "_" unless it is all digits. Otherwise the value is reported
// by message, naming its column, the data set (as messages name it) and the row, and the
// caller writes the row's entry without it.
bool plain_or_reported(std::string_view column, std::string_view value, std::string_view data_set,
                       int64_t row);

// Marks a map name as taken in the run's name-use counter, so that generated map names
// pass it by.
host::Status claim_map_name(host::Map& name_use_counter, std::string_view name);

}  // namespace attrmap
