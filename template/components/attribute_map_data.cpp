/*
 * Reads the columns and references that attribute maps are built from. MapColumns looks a column
 * up by name once, and its other methods then take the column number and read the current values
 * through pass_. read_references walks a registry and turns its entries into owned strings, asking
 * input_variable_type for the type of a key that can be a variable. Host failures travel up as a
 * Status, while an absent column or variable is an ordinary result: 0, an empty text or a missing
 * number.
 */
#include "template/components/attribute_map_data.h"

#include "host/dataset.h"
#include "host/messages.h"
#include "host/services.h"
#include "host/text_util.h"
#include "template/graph_state.h"
#include "template/text/color_text.h"
#include "template/text/template_numbers.h"
#include "template/text/text_escape.h"

namespace attrmap {

std::string_view trim_right(std::string_view text) {
  return text.substr(
      0, static_cast<size_t>(util_trimmed_length(text.data(), static_cast<int64_t>(text.size()))));
}

std::string_view trim(std::string_view text) {
  text = trim_right(text);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Two empty texts are equal without a host call, so a view with no data behind it never reaches
  // the comparison.
  return a.empty() || host_compare_ignore_case(a.data(), b.data(), static_cast<int64_t>(a.size())) == 0;
}

std::string upper(std::string_view text) {
  std::string result(text);
  if (!result.empty()) util_upcase(result.data(), static_cast<int64_t>(result.size()));
  return result;
}

int32_t MapColumns::find(std::string_view name) const {
  // Numbers start at 1, which leaves 0 free to mean not found; of several matching names the first
  // wins.
  for (int32_t number = 1; number <= pass_.variable_count(); ++number)
    if (same_ignoring_case(host::variable_name(*pass_.variable(number)), name)) return number;
  return 0;
}

bool MapColumns::numeric(int32_t column) const {
  const VarInfo* info = pass_.variable(column);
  // A column without a variable counts as not numeric, so number() gives a missing value for it
  // and color() an empty text by way of text().
  return info != nullptr && host::is_numeric(*info);
}

std::string_view MapColumns::text(int32_t column) const {
  if (pass_.variable(column) == nullptr) return {};
  return numeric(column) ? pass_.text(column) : trim_right(pass_.text(column));
}

double MapColumns::number(int32_t column) const {
  return numeric(column) ? pass_.number(column) : module_missing_value();
}

// For a numeric column the result points into `scratch`, so it holds only until the caller changes
// or destroys that string; a character column leaves `scratch` alone.
std::string_view MapColumns::color(int32_t column, std::string& scratch) const {
  if (!numeric(column)) return text(column);
  const double value = number(column);
  if (is_missing_value(value)) return {};
  scratch = tpl_color_text_of_number(value);
  return scratch;
}

std::string_view MapColumns::name(int32_t column) const {
  const VarInfo* info = pass_.variable(column);
  return info == nullptr ? std::string_view() : host::variable_name(*info);
}

host::Status input_variable_type(DataSetHandle* input, std::string_view name, uint32_t& type) {
  // Type 0 with a good status means that there is no such variable.
  type = 0;
  if (input == nullptr || name.empty()) return host::Status();
  int32_t number = 0;
  VU_TRY(host::find_variable(input, name, &number));
  if (number == 0) return host::Status();
  const VarInfo* info = nullptr;
  VU_TRY(host::get_variable(input, number, &info));
  if (info != nullptr) type = static_cast<uint32_t>(info->type);
  return host::Status();
}

host::Status read_references(host::Map& registry, DataSetHandle* input, std::vector<Reference>& out) {
  out.clear();
  int32_t count = 0;
  VU_TRY(collection_count(registry, count));
  if (count <= 0) return host::Status();
  host::Iterator it;
  VU_TRY(registry.iterate(it));
  VU_TRY(it.first());
  for (int32_t i = 0; i < count; ++i) {
    // Stepping at the top of the loop means the iterator is never moved past the last entry.
    if (i > 0) VU_TRY(it.next());
    host::Value key, value;
    VU_TRY(it.key(key));
    VU_TRY(it.value(value));
    Reference reference;
    reference.key = std::string(host::atom_text(key.as_atom()));
    reference.attr_var = std::string(host::atom_text(value.as_atom()));
    // An expression is no input variable.
    if (input != nullptr && !reference.key.starts_with("eval(sort("))
      VU_TRY(input_variable_type(input, reference.key, reference.key_type));
    out.push_back(std::move(reference));
  }
  return host::Status();
}

bool plain_or_reported(std::string_view column, std::string_view value, std::string_view data_set,
                       int64_t row) {
  if (tpl_is_plain_token(value)) return true;
  host::message<msg::chart::attribute_map_value_not_word>(column, value, data_set, row);
  return false;
}

host::Status claim_map_name(host::Map& name_use_counter, std::string_view name) {
  if (!name_use_counter) return host::Status();
  const host::Value key = host::Value::atom(host::make_atom(name));
  bool present = false;
  VU_TRY(name_use_counter.contains(key, present));
  // A name claimed earlier keeps its entry, so its count stays 1 however often it is claimed.
  if (present) return host::Status();
  return name_use_counter.add(key, host::Value::int32(1));
}

}  // namespace attrmap
