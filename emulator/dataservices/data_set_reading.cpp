/*
 * Serves the procedure-side calls on an open data set: describing its variables and attributes,
 * binding columns to buffers, reading rows, and walking BY groups. Calls on a handle or binding
 * first look up its record, and the record's view does the reading while its base fields show the
 * caller the current row and status. A pass runs in order: begin the read, create a binding, bind
 * variables, commit, then read and load rows until the pass is ended or finished. Ending a pass
 * drops the bindings but keeps the handle, so a later pass can start on it. BY keys are set before
 * groups are stepped through, and each step tells the host which group is being read.
 */
#include "emulator/dataservices/data_services_internal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "data/data_error.h"
#include "data/stored_number.h"
#include "text/utf8.h"

namespace emu {
namespace data_services_detail {

// ---------------------------------------------------------------- variables and attributes

namespace {

// A variable as the ERROR of a failed call names it: "variable Height" ("variable 7" for a
// number the data set does not have).
std::string variable_words(const HandleRecord& record, int32_t number) {
  // Variable numbers count from 1 while infos counts from 0: number 7 reads infos[6], and 0 or a
  // number past the end is shown as the bare number.
  if (number < 1 || static_cast<size_t>(number) > record.infos.size() ||
      record.infos[static_cast<size_t>(number - 1)].name == nullptr)
    return "variable " + std::to_string(number);
  return "variable " + std::string(record.infos[static_cast<size_t>(number - 1)].name);
}

}  // namespace

// Hands out a pointer into the record's own infos, so it stays good only until rebuild_view
// describes the variables again. A number outside 1 to the count gives kStatusNotFound, whereas an
// unknown handle or a null out_info gives kFailure.
int32_t get_variable(DataSetHandle* handle, int32_t number, VarInfo** out_info) {
  if (out_info) *out_info = nullptr;
  HandleRecord* record = find_handle(handle);
  if (record == nullptr || out_info == nullptr) return kFailure;
  const auto words = [&] { return "get " + variable_words(*record, number); };
  if (H().should_fail("get variable", words, "data set")) return kFailure;
  if (number < 1 || static_cast<size_t>(number) > record->infos.size()) return kStatusNotFound;
  *out_info = &record->infos[static_cast<size_t>(number - 1)];
  // note_refused_variable reads these two when a later refusal names no variable, so they are set
  // only once the description has succeeded.
  record->state->last_described = handle;
  record->state->last_described_number = number;
  return 0;
}

int32_t dataset_var_count(DataSetHandle* handle, int32_t* out_count) {
  HandleRecord* record = find_handle(handle);
  if (record == nullptr || out_count == nullptr) return kFailure;
  if (H().should_fail("data-set variable count", "get variable count", "data set")) return kFailure;
  *out_count = static_cast<int32_t>(record->data->variable_count());
  return 0;
}

namespace {

// Each attribute's width and its words in the ERROR of a failed call ("get row length"). The
// sort order (56) is a record of its own, written apart.
struct AttributeWidth {
  int32_t code;
  int32_t bytes;
  std::string_view words;
};
// The zero width of 56 marks it as having no plain number to copy. Its entry is still needed so
// that a failed call can say "get sort order".
constexpr AttributeWidth kAttributeWidths[] = {
    {3, 8, "observation count"},
    {8, 4, "row length"},
    {24, 8, "alternate observation count"},
    {28, 4, "observation count known flag"},
    {35, 4, "alternate count flag"},
    {41, 8, "observation limit"},
    {45, 4, "variable check flag"},
    {56, 0, "sort order"},
    {95, 4, "variable count"},
    {159, 4, "unusable flag"},
};

// Null means the code is not in the table; the caller then words the failure with the bare code,
// as in "get attribute 12".
const AttributeWidth* attribute_width(int32_t code) {
  const auto* width = std::find_if(std::begin(kAttributeWidths), std::end(kAttributeWidths),
                                   [&](const AttributeWidth& w) { return w.code == code; });
  return width == std::end(kAttributeWidths) ? nullptr : width;
}

}  // namespace

// Writes to out_value as many bytes as the code calls for: a whole sort description, 8 bytes or 4.
// The caller must supply room to match the code, because nothing here can check it.
int32_t dataset_attribute(DataSetHandle* handle, int32_t code, void* out_value) {
  HandleRecord* record = find_handle(handle);
  if (record == nullptr || out_value == nullptr) return kFailure;
  const AttributeWidth* width = attribute_width(code);
  auto words = [&] {
    return width ? "get " + std::string(width->words) : "get attribute " + std::to_string(code);
  };
  if (H().should_fail("data-set attribute", words, "data set")) return kFailure;
  // The sort order has to be answered before the width test below, which refuses a width of 0. A
  // data set without sort keys still succeeds and gets a zeroed description.
  if (code == static_cast<int32_t>(host::DataSetAttr::SortDescription)) {
    host::DataSetSortDescription description{};
    if (!record->sort_keys.empty()) {
      description.flags = host::kSortKeysValid;
      description.key_count = static_cast<int32_t>(record->sort_keys.size());
      // The keys are not copied: the description points into the record's sort_keys, so it must
      // not be used after the handle is closed or its view rebuilt.
      description.keys = record->sort_keys.data();
    }
    std::memcpy(out_value, &description, sizeof description);
    return 0;
  }
  const std::optional<int64_t> value = record->data->attribute(code);
  if (width == nullptr || width->bytes == 0 || !value) {
    H().problem("data services: data-set attribute " + std::to_string(code) + " is not known");
    return kFailure;
  }
  if (width->bytes == 8) {
    const int64_t wide = *value;
    std::memcpy(out_value, &wide, sizeof wide);
  } else {
    // The caller's field is 4 bytes for these codes, and copying the full 8 would overwrite what
    // lies behind it. The memcpy also spares out_value from having to be aligned.
    const auto narrow = static_cast<int32_t>(*value);
    std::memcpy(out_value, &narrow, sizeof narrow);
  }
  return 0;
}

// Looks a name up by pointer and length, so it need not end in a null character; a null name is
// accepted with length 0. Number 0 means not found, which works because real variable numbers
// start at 1.
int32_t find_variable(DataSetHandle* handle, const char* name, int32_t name_length, int32_t* out_number,
                      int32_t) {
  if (out_number) *out_number = 0;
  HandleRecord* record = find_handle(handle);
  if (record == nullptr || out_number == nullptr || name_length < 0 || (name == nullptr && name_length > 0))
    return kFailure;
  const size_t number = record->data->find_variable(std::string_view(name, static_cast<size_t>(name_length)));
  *out_number = static_cast<int32_t>(number);
  return number == 0 ? kStatusNotFound : 0;
}

// Turns a number stored in 1 to kNumberLength bytes into a double. With a bad length or no stored
// bytes the result is set to missing and the call fails, so a caller that ignores the status still
// reads a defined value.
int32_t widen_stored_number(const void* stored, int32_t stored_length, double* out_value) {
  if (out_value == nullptr) return kFailure;
  if (stored == nullptr || stored_length < 1 || stored_length > static_cast<int32_t>(kNumberLength)) {
    *out_value = missing_value();
    return kFailure;
  }
  *out_value =
      emu::widen_stored_number(static_cast<const std::byte*>(stored), static_cast<size_t>(stored_length));
  return 0;
}

// ---------------------------------------------------------------- bindings

void binding_fast_copy(::ObsBinding* binding) {
  // The source row is set by note_fetch after each read and the destination by commit_obs_binding;
  // while either is null there is nothing to copy. One copy moves the whole row of row_length
  // bytes, not single columns.
  if (binding && binding->source_row && binding->destination_row) {
    BindingRecord* record = find_binding(binding);
    if (record) std::memcpy(binding->destination_row, binding->source_row, record->owner->data->row_length());
  }
}

// Adds a binding to the handle's current view. The record owns it, and the caller holds the
// address of its base, which binding_index maps back to the record. It lives until binding_release
// or until forget_bindings drops all of the handle's bindings.
int32_t create_obs_binding(DataSetHandle* handle, int32_t count, ::ObsBinding** out_binding) {
  if (out_binding) *out_binding = nullptr;
  HandleRecord* record = find_handle(handle);
  if (record == nullptr || out_binding == nullptr || count < 0) return kFailure;
  if (H().should_fail("create binding", "create binding", "data set")) return kFailure;
  auto binding = std::make_unique<BindingRecord>();
  binding->owner = record;
  binding->data = std::make_unique<emu::ObsBinding>(*record->view, static_cast<size_t>(count));
  binding->base.fast_copy = binding_fast_copy;
  // The plain pointer is taken before ownership moves into the record's list. The binding itself
  // stays where it was allocated, so the address given out remains good as the list grows.
  BindingRecord* raw = binding.get();
  record->bindings.push_back(std::move(binding));
  record->state->binding_index[&raw->base] = raw;
  *out_binding = &raw->base;
  return 0;
}

int32_t bind_variable(::ObsBinding* binding, int32_t number, int32_t, void* buffer, int32_t length, int32_t,
                      int32_t, int32_t) {
  BindingRecord* record = find_binding(binding);
  if (record == nullptr) return kFailure;
  const auto words = [&] { return "bind " + variable_words(*record->owner, number); };
  if (H().should_fail("bind variable", words, "data set")) return kFailure;
  // Both values are cast to size_t below, where -1 would turn into a huge number, so zero and
  // negative values are refused first.
  if (number < 1 || length < 1) {
    H().problem("data services: variable " + std::to_string(number) + " bound with length " +
                std::to_string(length));
    return kFailure;
  }
  try {
    record->data->bind(static_cast<size_t>(number), buffer, static_cast<size_t>(length));
  } catch (const std::invalid_argument& e) {
    H().problem(std::string("data services: ") + e.what());
    return kFailure;
  }
  return 0;
}

// Closes the set of bound columns and fixes how rows are copied. The settings ask for a fast copy,
// but the flag given to the caller follows what the committed binding reports, so the caller must
// test the flag and not assume the request was met.
int32_t commit_obs_binding(::ObsBinding* binding) {
  BindingRecord* record = find_binding(binding);
  if (record == nullptr) return kFailure;
  if (H().should_fail("commit binding", "commit binding", "data set")) return kFailure;
  record->data->commit(record->owner->settings.fast_copy);
  record->committed = true;
  record->base.flags = record->data->fast_copy() ? kBindingFastCopy : 0u;
  record->base.destination_row = record->data->fast_destination();
  return 0;
}

// Loads the row the view has fetched into the bound buffers. A binding that was not committed is
// refused.
int32_t binding_load_row(::ObsBinding* binding, int32_t) {
  BindingRecord* record = find_binding(binding);
  if (record == nullptr) return kFailure;
  if (!record->committed) {
    H().problem("data services: a row is loaded through a binding that was not committed");
    return kFailure;
  }
  record->data->load_row();
  return 0;
}

int32_t binding_release(::ObsBinding* binding) {
  BindingRecord* record = find_binding(binding);
  if (record == nullptr) return kFailure;
  // The index entry and the remembered lookup go first, while the record can still be read.
  // Without forget_lookups a later binding allocated at the same address could be answered with
  // this freed record.
  record->owner->state->binding_index.erase(&record->base);
  record->owner->state->forget_lookups();
  // This destroys the binding, so neither record nor the caller's pointer may be used after it.
  std::erase_if(record->owner->bindings, [&](const auto& owned) { return owned.get() == record; });
  return 0;
}

int32_t declare_read_variables(DataSetHandle* handle, int32_t, const int32_t* variables, int32_t count) {
  HandleRecord* record = find_handle(handle);
  if (record == nullptr || count < 0 || (count > 0 && variables == nullptr)) return kFailure;
  std::span<const int32_t> list(variables, static_cast<size_t>(count));
  // The whole list is checked before any of it is stored, so a bad number leaves the earlier
  // declaration as it was. Order and repeats are kept, and an empty list clears the declaration.
  for (int32_t number : list) {
    if (number < 1 || static_cast<size_t>(number) > record->data->variable_count()) {
      H().problem("data services: variable " + std::to_string(number) +
                  " declared as read is not in data set " + record->name);
      return kFailure;
    }
  }
  record->declared.assign(list.begin(), list.end());
  return 0;
}

// ---------------------------------------------------------------- rows

int32_t handle_read_row(RowCursor* cursor) {
  HandleRecord* record = cursor ? find_handle(cursor->handle) : nullptr;
  if (record == nullptr) return kFailure;
  const int status = record->view->read_row();
  record->base.current_row = const_cast<std::byte*>(record->view->current_row());
  record->base.last_status = status;
  // The bindings hold their own row pointer and position, so each fetch has to pass the new ones
  // on, or a fast copy would repeat the previous row.
  note_fetch(*record);
  return status;
}

// Moves on along the fast path and shows the row in fast_row, leaving current_row and last_status
// alone. The return value 0 says only that the handle was known; cursor_status is what brings the
// other two fields up to date.
int32_t cursor_next(RowCursor* cursor) {
  HandleRecord* record = cursor ? find_handle(cursor->handle) : nullptr;
  if (record == nullptr) return kFailure;
  record->view->cursor_next();
  record->base.fast_row = const_cast<std::byte*>(record->view->fast_row());
  note_fetch(*record);
  return 0;
}

// Passes the caller's status to the view, then takes over the row and status the view arrives at,
// which need not equal the status passed in.
int32_t cursor_status(RowCursor* cursor, int32_t status, int32_t) {
  HandleRecord* record = cursor ? find_handle(cursor->handle) : nullptr;
  if (record == nullptr) return kFailure;
  record->view->complete(status);
  record->base.current_row = const_cast<std::byte*>(record->view->current_row());
  record->base.last_status = record->view->last_status();
  note_fetch(*record);
  return 0;
}

// Readies a handle for a new pass and counts it as live again if view_finish had released it. The
// injected failure is tested before anything changes, so a failed call leaves the earlier pass as
// it was.
int32_t view_begin_read(DataSetHandle* handle) {
  HandleRecord* record = find_handle(handle);
  if (record == nullptr) return kFailure;
  if (H().should_fail("begin read", "begin read", "data set")) return kFailure;
  // A new pass binds afresh; the buffers of an earlier pass may be gone.
  forget_bindings(*record);
  record->view->end_pass();
  reset_rows(*record);
  mark_live(H(), *record);
  return 0;
}

// Ends the pass but leaves the handle live with the host, unlike view_finish, which also releases
// it.
int32_t end_dataset_pass(DataSetHandle* handle) {
  HandleRecord* record = find_handle(handle);
  if (record == nullptr) return kFailure;
  forget_bindings(*record);
  record->view->end_pass();
  reset_rows(*record);
  return 0;
}

// Ends the pass and tells the host that the handle is released. The record stays in the index, so
// view_begin_read can revive it; close_data_set is what removes it. Finishing twice is harmless
// because mark_finished ignores a record that is not live.
int32_t view_finish(DataSetHandle* handle, int32_t) {
  HandleRecord* record = find_handle(handle);
  if (record == nullptr) return kFailure;
  forget_bindings(*record);
  record->view->end_pass();
  reset_rows(*record);
  mark_finished(H(), *record);
  return 0;
}

// Ends a read-back pass over a result table the renderer produced; any other handle is a
// misuse, since the host keeps this service for those tables.
int32_t view_finish_table(DataSetHandle* handle, int32_t mode) {
  HandleRecord* record = find_handle(handle);
  if (record == nullptr) return kFailure;
  // open_result_table sets this mark. A handle without it is turned away with its pass still
  // running.
  if (!record->result_table) {
    H().problem("data services: host_view_finish_table ends a pass over an opened result table, and " +
                record->name + " is none");
    return kFailure;
  }
  return view_finish(handle, mode);
}

int32_t view_rewind(DataSetHandle* handle, int32_t mode) {
  HandleRecord* record = find_handle(handle);
  if (record == nullptr) return kFailure;
  if (mode != static_cast<int32_t>(RewindMode::GroupStart) &&
      mode != static_cast<int32_t>(RewindMode::FirstObservation)) {
    H().problem("data services: rewind mode " + std::to_string(mode) + " is not 66 or 70");
    return kFailure;
  }
  record->view->rewind(static_cast<RewindMode>(mode));
  // Going back to the first observation leaves the current group, so the host's reading place is
  // cleared and a BY order failure is forgotten. Going back to the group's start keeps both, as
  // the same group is read again.
  if (mode == static_cast<int32_t>(RewindMode::FirstObservation)) {
    record->by_failed = false;
    note_group(*record, false);
  }
  reset_rows(*record);
  return 0;
}

// ---------------------------------------------------------------- BY groups

// The list code asks for the BY variables of the step; the lists stay the host's.
int32_t get_variable_list(void* handle, int32_t* out_count, int32_t** out_variables, int32_t** out_flags,
                          int32_t, int32_t, int32_t, int32_t code) {
  HandleRecord* record = find_handle(static_cast<DataSetHandle*>(handle));
  if (record == nullptr || out_count == nullptr || code != host::kStatementByVariableList) return kFailure;
  *out_count = static_cast<int32_t>(record->statement_by.size());
  if (out_variables) *out_variables = record->statement_by.empty() ? nullptr : record->statement_by.data();
  if (out_flags)
    *out_flags = record->statement_by_flags.empty() ? nullptr : record->statement_by_flags.data();
  return 0;
}

// Answers 1 for yes and 0 for no, not a status code, so an unknown handle and an injected failure
// both read as no.
int32_t view_enable_by(DataSetHandle* handle) {
  HandleRecord* record = find_handle(handle);
  if (record == nullptr || !record->filled) return 0;
  if (H().should_fail("enable BY groups", "enable BY groups", "data set")) return 0;
  return 1;
}

int32_t view_set_by_vars(DataSetHandle* handle, int32_t count, const int32_t* variables) {
  HandleRecord* record = find_handle(handle);
  if (record == nullptr || count < 1 || variables == nullptr) return kFailure;
  try {
    // The sign of each number carries its direction, with a negative one meaning descending.
    // Whether the order is NOTSORTED comes from the last set_by_list, since this call has no
    // argument for it.
    record->view->set_by(
        ByList::from_signed(std::span(variables, static_cast<size_t>(count)), record->notsorted));
    note_group(*record, false);
  } catch (const std::invalid_argument& e) {
    H().problem(std::string("data services: ") + e.what());
    return kFailure;
  }
  record->by_failed = false;
  reset_rows(*record);
  return 0;
}

// Steps to the next BY group, answering 1 when there is one and 0 at the end or on failure. After
// an order error it keeps answering 0 without touching the view, until the keys are set again or
// the handle is rewound to the first observation.
int32_t view_next_group(DataSetHandle* handle) {
  HandleRecord* record = find_handle(handle);
  if (record == nullptr || record->by_failed) return 0;
  try {
    const bool more = record->view->next_group();
    reset_rows(*record);
    // This must follow the step, because place_of takes its group values from the group the view
    // is now in.
    note_group(*record, more);
    return more ? 1 : 0;
  } catch (const ByOrderError& e) {
    record->by_failed = true;
    note_group(*record, false);
    // by_failed is cleared by a rewind but by_order_reported is not, so a second pass over the
    // same badly ordered data raises the return code again without repeating the message.
    if (!record->by_order_reported)
      issue_host_message(H(), own_message::by_group_out_of_order,
                         {record->data->name(), e.variable(), std::to_string(e.observation())});
    record->by_order_reported = true;
    H().raise_return_code(host::kReturnError);
    return 0;
  }
}

std::string missing_text_of(const HandleRecord& record) {
  return record.state->missing_text ? record.state->missing_text() : std::string(".");
}

int64_t by_line_text(DataSetHandle* handle, const char** out_text) {
  if (out_text) *out_text = nullptr;
  HandleRecord* record = find_handle(handle);
  if (record == nullptr || out_text == nullptr) return 0;
  // The text is kept in the record so that the pointer given out outlives this call; the next call
  // for the same handle replaces it. The returned length does not count the closing null
  // character.
  record->by_line = record->view->by_line(missing_text_of(*record));
  *out_text = record->by_line.c_str();
  return static_cast<int64_t>(record->by_line.size());
}

// Replaces the BY references in a title in place, taking the text's length in and giving the new
// one back. It answers 1 if something was replaced; otherwise it answers 0 and leaves
// *inout_length as it was.
int32_t by_substitute(DataSetHandle* handle, char* buffer, int64_t* inout_length) {
  HandleRecord* record = find_handle(handle);
  if (record == nullptr || buffer == nullptr || inout_length == nullptr) return 0;
  // A length below 0 counts as 0 and one above the buffer size as the buffer size, so -5 becomes 0
  // and 1000 becomes 256.
  size_t length = static_cast<size_t>(std::clamp<int64_t>(*inout_length, 0, kFormatBufferSize));
  // Copied before the substitution overwrites the buffer: the original text is what the message
  // quotes and what tells whether this title was already reported.
  const std::string given(buffer, length);
  std::vector<std::string> unknown;
  std::string whole;
  const bool replaced = record->view->substitute_by_references(buffer, kFormatBufferSize, length,
                                                               missing_text_of(*record), &unknown, &whole);
  // The buffer holds 256 bytes: a longer BY value or BY line is cut, and the log names the text
  // and how much of it is shown, the first time that text is cut.
  if (replaced && whole.size() > length) {
    auto& reported = record->cut_by_texts;
    if (std::find(reported.begin(), reported.end(), given) == reported.end()) {
      issue_host_message(H(), own_message::title_text_cut,
                         {given, std::to_string(utf8_length(whole)),
                          std::to_string(utf8_length(std::string_view(buffer, length)))});
      reported.push_back(given);
    }
  }
  // Every BY group's title passes here: a word is reported the first time only.
  for (std::string& word : unknown) {
    auto& reported = record->unknown_by_words;
    if (std::find(reported.begin(), reported.end(), word) != reported.end()) continue;
    issue_host_message(H(), own_message::unknown_title_word, {word});
    reported.push_back(std::move(word));
  }
  if (!replaced) return 0;
  *inout_length = static_cast<int64_t>(length);
  return 1;
}

}  // namespace data_services_detail

using namespace data_services_detail;

// Replaces the names place_of uses to describe a panel cell. A place already noted keeps its
// wording until the next group is entered.
void set_panel_cell_variables(Host& host, std::vector<std::string> names) {
  if (State* state = state_of(host)) state->panel_names = std::move(names);
}

// Shares ownership of the data with the host's state, so step_input can still return it after the
// handle is closed. An unknown handle leaves the earlier step input in place.
void set_step_input(DataSetHandle* handle) {
  if (HandleRecord* record = find_handle(handle)) record->state->step_input = record->data;
}

std::shared_ptr<const DataSet> step_input(Host& host) {
  State* state = state_of(host);
  return state ? state->step_input : nullptr;
}

// Sets the step's BY statement on a handle from variable names. The results are gathered in local
// lists first, so an unknown name returns false with the earlier BY keys untouched.
bool set_by_list(DataSetHandle* handle, const std::vector<ByVariableName>& variables, bool notsorted,
                 std::string* error) {
  HandleRecord* record = find_handle(handle);
  if (record == nullptr) {
    if (error) *error = "unknown data-set handle";
    return false;
  }
  std::vector<int32_t> keys;
  std::vector<std::string> names;
  std::vector<size_t> told;
  for (const ByVariableName& by : variables) {
    const size_t number = record->data->find_variable(by.name);
    if (number == 0) {
      if (error) *error = "BY variable " + by.name + " is not in data set " + record->name;
      return false;
    }
    // A variable named again splits no group further and would show twice wherever a group
    // is named: it is kept once, where it is first named, and said so once.
    if (std::any_of(keys.begin(), keys.end(),
                    [&](int32_t key) { return std::abs(key) == static_cast<int32_t>(number); })) {
      if (std::find(told.begin(), told.end(), number) == told.end()) {
        told.push_back(number);
        issue_host_message(*record->state->host, own_message::by_variable_repeated,
                           {record->data->variable(number).name});
      }
      continue;
    }
    keys.push_back(by.descending ? -static_cast<int32_t>(number) : static_cast<int32_t>(number));
    names.push_back(by.name);
  }
  record->notsorted = notsorted;
  record->statement_by = keys;
  // These names belong to the host's state, not to the handle: place_of matches them against the
  // leading keys of any handle's view to tell the BY group from the panel cell.
  record->state->statement_by_names = std::move(names);
  record->statement_by_flags.clear();
  for (int32_t key : keys) record->statement_by_flags.push_back(key < 0 ? 1 : 0);
  record->view->set_by(ByList::from_signed(keys, notsorted));
  note_group(*record, false);
  record->by_failed = false;
  return true;
}

// Gives the rows of the current group as a half-open range counted from 0, or all rows when no
// group is entered: 100 rows give first 0 and end 100. The result shares ownership of the data, so
// it stays usable after the handle is closed.
std::optional<HandleGroupRows> current_group_rows(DataSetHandle* handle) {
  HandleRecord* record = find_handle(handle);
  if (record == nullptr || !record->data) return std::nullopt;
  HandleGroupRows rows{record->data, 0, record->data->row_count()};
  if (record->view && record->view->in_group()) {
    rows.first = record->view->group_begin();
    rows.end = record->view->group_end();
  }
  return rows;
}

}  // namespace emu
