#include "emulator/dataservices/data_services.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <unordered_map>

#include "data/data_error.h"
#include "data/data_library.h"
#include "data/data_view.h"
#include "data/format.h"
#include "data/sort.h"
#include "data/stored_number.h"
#include "emulator/core/program.h"
#include "host/dataset.h"

namespace emu {
namespace {

namespace svc = host::svc;

constexpr const char* kHandleFamily = "data-set handle";
constexpr int32_t kFailure = -1;
// The callers format into buffers of this many characters.
constexpr size_t kFormatBufferSize = 256;
constexpr int32_t kByMessageSet = 990;
constexpr int32_t kByOrderMessageNumber = 1;
constexpr int32_t kUnknownByWordMessageNumber = 2;

struct HandleRecord;

struct BindingRecord {
  ::ObsBinding base{};  // first: the modules see an ObsBinding
  HandleRecord* owner = nullptr;
  std::unique_ptr<emu::ObsBinding> data;
  bool committed = false;
};

struct State;

struct HandleRecord {
  DataSetHandle base{};  // first: the modules see a DataSetHandle
  State* state = nullptr;
  std::string name;
  std::shared_ptr<const DataSet> data;
  std::unique_ptr<DataView> view;
  // Declared after the view: bindings go first, as they point into it.
  std::vector<std::unique_ptr<BindingRecord>> bindings;
  std::vector<VarInfo> infos;
  std::vector<std::string> format_names;
  std::vector<int32_t> sort_keys;
  std::vector<int32_t> declared;
  // The step's BY list as given (negative = descending) and its flags (1 = descending),
  // kept here for host_get_variable_list.
  std::vector<int32_t> statement_by;
  std::vector<int32_t> statement_by_flags;
  std::string by_line;
  ReadSettings settings;
  bool notsorted = false;
  bool live = true;
  bool filled = true;  // false for a utility view that no sort has filled yet
  bool by_failed = false;
  // The data's BY order is reported once: a step that reads its groups again (a scan before
  // the rendering) meets the same fault and says nothing new.
  bool by_order_reported = false;
  // Title words of the #BY family that no form matches, each reported once.
  std::vector<std::string> unknown_by_words;
};

struct FormatEntry {
  host::FormatRecord base{};  // first: the modules read the defaults
  FormatSpec format_spec;
};

struct State {
  Host* host = nullptr;
  ReadSettings defaults;
  std::function<std::string()> missing_text;           // how a missing number shows in the BY line
  std::vector<std::unique_ptr<HandleRecord>> handles;  // in opening order
  std::unordered_map<const void*, HandleRecord*> handle_index;
  std::unordered_map<const void*, BindingRecord*> binding_index;
  std::unordered_map<const void*, std::unique_ptr<FormatEntry>> formats;
};

std::map<Host*, std::unique_ptr<State>>& states() {
  static std::map<Host*, std::unique_ptr<State>> all;
  return all;
}

State* state_of(Host& host) {
  auto it = states().find(&host);
  return it == states().end() ? nullptr : it->second.get();
}

Host& H() { return Host::current(); }

HandleRecord* find_handle(const void* handle) {
  State* state = state_of(H());
  if (state == nullptr || handle == nullptr) return nullptr;
  auto it = state->handle_index.find(handle);
  if (it == state->handle_index.end()) {
    H().problem("data services: a call names an unknown data-set handle");
    return nullptr;
  }
  return it->second;
}

BindingRecord* find_binding(const void* binding) {
  State* state = state_of(H());
  if (state == nullptr || binding == nullptr) return nullptr;
  auto it = state->binding_index.find(binding);
  if (it == state->binding_index.end()) {
    H().problem("data services: a call names an unknown binding");
    return nullptr;
  }
  return it->second;
}

void issue_host_message(Host& host, int32_t set, int32_t number, std::vector<std::string> args) {
  const MessageCatalogue::Entry* entry = host.catalogue().find(set, number);
  if (entry == nullptr) {
    host.problem("message " + std::to_string(set) + "-" + std::to_string(number) +
                 " is not in the catalogue");
    return;
  }
  std::string text;
  for (size_t i = 0; i < entry->text.size(); ++i) {
    const char c = entry->text[i];
    if (c == '%' && i + 1 < entry->text.size() && entry->text[i + 1] >= '1' && entry->text[i + 1] <= '9') {
      const size_t k = static_cast<size_t>(entry->text[i + 1] - '1');
      if (k < args.size()) text += args[k];
      ++i;
    } else {
      text += c;
    }
  }
  host.record_message(MessageRecord{set, number, std::move(text), std::move(args)});
}

// ---------------------------------------------------------------- handle records

int16_t short_length(size_t length) {
  return static_cast<int16_t>(std::min<size_t>(length, std::numeric_limits<int16_t>::max()));
}

void describe_variables(HandleRecord& record) {
  const DataSet& data = *record.data;
  record.infos.assign(data.variable_count(), VarInfo{});
  record.format_names.assign(data.variable_count(), std::string());
  for (size_t i = 0; i < data.variable_count(); ++i) {
    const Variable& v = data.variables()[i];
    VarInfo& info = record.infos[i];
    if (v.format) {
      record.format_names[i] = v.format->name;
      info.format_width = short_length(static_cast<size_t>(std::max(v.format->width, 0)));
      info.format_decimals = short_length(static_cast<size_t>(std::max(v.format->decimals, 0)));
    }
    info.length = static_cast<int32_t>(v.length);
    info.name_length = short_length(v.name.size());
    info.label_length = short_length(v.label.size());
    info.type = v.is_numeric() ? kVarNumeric : kVarCharacter;
    info.name = v.name.c_str();
    info.label = v.label.c_str();
    info.format_name = record.format_names[i].c_str();
    info.format_name_length = static_cast<int32_t>(record.format_names[i].size());
  }
  record.sort_keys = data.sort_description().value_or(std::vector<int32_t>{});
}

void forget_bindings(HandleRecord& record) {
  for (auto& binding : record.bindings) record.state->binding_index.erase(&binding->base);
  record.bindings.clear();
}

void reset_rows(HandleRecord& record) {
  record.base.current_row = nullptr;
  record.base.fast_row = nullptr;
  record.base.last_status = kReadOk;
}

void note_fetch(HandleRecord& record) {
  for (auto& binding : record.bindings) {
    binding->base.source_row = record.view->fetched_row();
    binding->base.position = static_cast<int64_t>(record.view->fetched_index());
  }
}

int32_t handle_read_row(RowCursor* cursor);

AccessMode access_of(ReadSettings settings) {
  switch (settings.path) {
    case ReadPath::FastPath: return {true, false};
    case ReadPath::Reader: return {false, false};
    case ReadPath::ForcedCompletion: return {false, true};
  }
  return {};
}

uint32_t flags_of(ReadSettings settings) {
  const AccessMode mode = access_of(settings);
  return (mode.fast_path ? kHandleFastPath : 0u) | (mode.force_completion ? kHandleForceStatus : 0u);
}

// A new view over the record's data: bindings are dropped, a BY list is kept.
void rebuild_view(HandleRecord& record) {
  forget_bindings(record);
  std::optional<ByList> by;
  if (record.view && !record.view->by().variables.empty()) by = record.view->by();
  record.view = std::make_unique<DataView>(*record.data, access_of(record.settings));
  if (by) record.view->set_by(*by);
  record.base.read_row = handle_read_row;
  record.base.flags = flags_of(record.settings);
  reset_rows(record);
  describe_variables(record);
}

// A data set's sidecar may choose its own row path.
struct ReadPathName {
  std::string_view name;
  ReadPath path;
};
constexpr ReadPathName kReadPathNames[] = {
    {"fast", ReadPath::FastPath}, {"reader", ReadPath::Reader}, {"forced", ReadPath::ForcedCompletion}};

ReadSettings settings_for(const DataSet& data, ReadSettings defaults) {
  for (const ReadPathName& entry : kReadPathNames)
    if (entry.name == data.attributes().read_path) defaults.path = entry.path;
  if (data.attributes().fast_copy) defaults.fast_copy = *data.attributes().fast_copy;
  return defaults;
}

DataSetHandle* add_handle(Host& host, std::string name, std::shared_ptr<const DataSet> data, bool filled) {
  State* state = state_of(host);
  if (state == nullptr) throw std::logic_error("data services are not installed on this host");
  auto record = std::make_unique<HandleRecord>();
  record->state = state;
  record->name = std::move(name);
  record->data = std::move(data);
  record->settings = settings_for(*record->data, state->defaults);
  record->filled = filled;
  rebuild_view(*record);
  HandleRecord* raw = record.get();
  state->handles.push_back(std::move(record));
  state->handle_index[&raw->base] = raw;
  host.object_created(kHandleFamily);
  return &raw->base;
}

void mark_finished(Host& host, HandleRecord& record) {
  if (!record.live) return;
  record.live = false;
  host.object_released(kHandleFamily);
}

void mark_live(Host& host, HandleRecord& record) {
  if (record.live) return;
  record.live = true;
  host.object_created(kHandleFamily);
}

void discard_handle(State& state, HandleRecord* record) {
  forget_bindings(*record);
  state.handle_index.erase(&record->base);
  std::erase_if(state.handles, [&](const auto& owned) { return owned.get() == record; });
}

// ---------------------------------------------------------------- variables and attributes

int32_t get_variable(DataSetHandle* handle, int32_t number, VarInfo** out_info) {
  if (out_info) *out_info = nullptr;
  HandleRecord* record = find_handle(handle);
  if (record == nullptr || out_info == nullptr) return kFailure;
  if (H().should_fail("get variable")) return kFailure;
  if (number < 1 || static_cast<size_t>(number) > record->infos.size()) return kStatusNotFound;
  *out_info = &record->infos[static_cast<size_t>(number - 1)];
  return 0;
}

int32_t dataset_var_count(DataSetHandle* handle, int32_t* out_count) {
  HandleRecord* record = find_handle(handle);
  if (record == nullptr || out_count == nullptr) return kFailure;
  if (H().should_fail("data-set variable count")) return kFailure;
  *out_count = static_cast<int32_t>(record->data->variable_count());
  return 0;
}

struct AttributeWidth {
  int32_t code;
  int32_t bytes;
};
constexpr AttributeWidth kAttributeWidths[] = {{3, 8},  {8, 4},  {24, 8}, {28, 4}, {35, 4},
                                               {41, 8}, {45, 4}, {95, 4}, {159, 4}};

int32_t dataset_attribute(DataSetHandle* handle, int32_t code, void* out_value) {
  HandleRecord* record = find_handle(handle);
  if (record == nullptr || out_value == nullptr) return kFailure;
  if (H().should_fail("data-set attribute")) return kFailure;
  if (code == static_cast<int32_t>(host::DataSetAttr::SortDescription)) {
    host::DataSetSortDescription description{};
    if (!record->sort_keys.empty()) {
      description.flags = host::kSortKeysValid;
      description.key_count = static_cast<int32_t>(record->sort_keys.size());
      description.keys = record->sort_keys.data();
    }
    std::memcpy(out_value, &description, sizeof description);
    return 0;
  }
  const auto* width = std::find_if(std::begin(kAttributeWidths), std::end(kAttributeWidths),
                                   [&](const AttributeWidth& w) { return w.code == code; });
  const std::optional<int64_t> value = record->data->attribute(code);
  if (width == std::end(kAttributeWidths) || !value) {
    H().problem("data services: data-set attribute " + std::to_string(code) + " is not known");
    return kFailure;
  }
  if (width->bytes == 8) {
    const int64_t wide = *value;
    std::memcpy(out_value, &wide, sizeof wide);
  } else {
    const auto narrow = static_cast<int32_t>(*value);
    std::memcpy(out_value, &narrow, sizeof narrow);
  }
  return 0;
}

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
  if (binding && binding->source_row && binding->destination_row) {
    BindingRecord* record = find_binding(binding);
    if (record) std::memcpy(binding->destination_row, binding->source_row, record->owner->data->row_length());
  }
}

int32_t create_obs_binding(DataSetHandle* handle, int32_t count, ::ObsBinding** out_binding) {
  if (out_binding) *out_binding = nullptr;
  HandleRecord* record = find_handle(handle);
  if (record == nullptr || out_binding == nullptr || count < 0) return kFailure;
  if (H().should_fail("create binding")) return kFailure;
  auto binding = std::make_unique<BindingRecord>();
  binding->owner = record;
  binding->data = std::make_unique<emu::ObsBinding>(*record->view, static_cast<size_t>(count));
  binding->base.fast_copy = binding_fast_copy;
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
  if (H().should_fail("bind variable")) return kFailure;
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

int32_t commit_obs_binding(::ObsBinding* binding) {
  BindingRecord* record = find_binding(binding);
  if (record == nullptr) return kFailure;
  if (H().should_fail("commit binding")) return kFailure;
  record->data->commit(record->owner->settings.fast_copy);
  record->committed = true;
  record->base.flags = record->data->fast_copy() ? kBindingFastCopy : 0u;
  record->base.destination_row = record->data->fast_destination();
  return 0;
}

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
  record->owner->state->binding_index.erase(&record->base);
  std::erase_if(record->owner->bindings, [&](const auto& owned) { return owned.get() == record; });
  return 0;
}

int32_t declare_read_variables(DataSetHandle* handle, int32_t, const int32_t* variables, int32_t count) {
  HandleRecord* record = find_handle(handle);
  if (record == nullptr || count < 0 || (count > 0 && variables == nullptr)) return kFailure;
  std::span<const int32_t> list(variables, static_cast<size_t>(count));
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
  note_fetch(*record);
  return status;
}

int32_t cursor_next(RowCursor* cursor) {
  HandleRecord* record = cursor ? find_handle(cursor->handle) : nullptr;
  if (record == nullptr) return kFailure;
  record->view->cursor_next();
  record->base.fast_row = const_cast<std::byte*>(record->view->fast_row());
  note_fetch(*record);
  return 0;
}

int32_t cursor_status(RowCursor* cursor, int32_t status, int32_t) {
  HandleRecord* record = cursor ? find_handle(cursor->handle) : nullptr;
  if (record == nullptr) return kFailure;
  record->view->complete(status);
  record->base.current_row = const_cast<std::byte*>(record->view->current_row());
  record->base.last_status = record->view->last_status();
  note_fetch(*record);
  return 0;
}

int32_t view_begin_read(DataSetHandle* handle) {
  HandleRecord* record = find_handle(handle);
  if (record == nullptr) return kFailure;
  if (H().should_fail("begin read")) return kFailure;
  // A new pass binds afresh; the buffers of an earlier pass may be gone.
  forget_bindings(*record);
  record->view->end_pass();
  reset_rows(*record);
  mark_live(H(), *record);
  return 0;
}

int32_t end_dataset_pass(DataSetHandle* handle) {
  HandleRecord* record = find_handle(handle);
  if (record == nullptr) return kFailure;
  forget_bindings(*record);
  record->view->end_pass();
  reset_rows(*record);
  return 0;
}

int32_t view_finish(DataSetHandle* handle, int32_t) {
  HandleRecord* record = find_handle(handle);
  if (record == nullptr) return kFailure;
  forget_bindings(*record);
  record->view->end_pass();
  reset_rows(*record);
  mark_finished(H(), *record);
  return 0;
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
  if (mode == static_cast<int32_t>(RewindMode::FirstObservation)) record->by_failed = false;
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

int32_t view_enable_by(DataSetHandle* handle) {
  HandleRecord* record = find_handle(handle);
  if (record == nullptr || !record->filled) return 0;
  if (H().should_fail("enable BY groups")) return 0;
  return 1;
}

int32_t view_set_by_vars(DataSetHandle* handle, int32_t count, const int32_t* variables) {
  HandleRecord* record = find_handle(handle);
  if (record == nullptr || count < 1 || variables == nullptr) return kFailure;
  try {
    record->view->set_by(
        ByList::from_signed(std::span(variables, static_cast<size_t>(count)), record->notsorted));
  } catch (const std::invalid_argument& e) {
    H().problem(std::string("data services: ") + e.what());
    return kFailure;
  }
  record->by_failed = false;
  reset_rows(*record);
  return 0;
}

int32_t view_next_group(DataSetHandle* handle) {
  HandleRecord* record = find_handle(handle);
  if (record == nullptr || record->by_failed) return 0;
  try {
    const bool more = record->view->next_group();
    reset_rows(*record);
    return more ? 1 : 0;
  } catch (const ByOrderError& e) {
    record->by_failed = true;
    if (!record->by_order_reported)
      issue_host_message(H(), kByMessageSet, kByOrderMessageNumber,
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
  record->by_line = record->view->by_line(missing_text_of(*record));
  *out_text = record->by_line.c_str();
  return static_cast<int64_t>(record->by_line.size());
}

int32_t by_substitute(DataSetHandle* handle, char* buffer, int64_t* inout_length) {
  HandleRecord* record = find_handle(handle);
  if (record == nullptr || buffer == nullptr || inout_length == nullptr) return 0;
  size_t length = static_cast<size_t>(std::clamp<int64_t>(*inout_length, 0, kFormatBufferSize));
  std::vector<std::string> unknown;
  const bool replaced =
      record->view->substitute_by_references(buffer, kFormatBufferSize, length, missing_text_of(*record), &unknown);
  // Every BY group's title passes here: a word is reported the first time only.
  for (std::string& word : unknown) {
    auto& reported = record->unknown_by_words;
    if (std::find(reported.begin(), reported.end(), word) != reported.end()) continue;
    issue_host_message(H(), kByMessageSet, kUnknownByWordMessageNumber, {word});
    reported.push_back(std::move(word));
  }
  if (!replaced) return 0;
  *inout_length = static_cast<int64_t>(length);
  return 1;
}

// ---------------------------------------------------------------- utility views and sorting

int32_t create_utility_view(DataSetHandle** out_view, void* view_request, int32_t, int32_t) {
  if (out_view) *out_view = nullptr;
  if (out_view == nullptr || view_request == nullptr) return kFailure;
  if (H().should_fail("create utility view")) return kFailure;
  ViewRequest request;
  try {
    request = decode_view_request(std::span<const std::byte, ViewRequestLayout::size>(
        static_cast<const std::byte*>(view_request), ViewRequestLayout::size));
  } catch (const std::invalid_argument& e) {
    H().problem(std::string("data services: view request: ") + e.what());
    return kFailure;
  }
  auto empty = std::make_shared<const DataSet>(request.name, std::vector<Variable>{});
  *out_view = add_handle(H(), request.name, std::move(empty), false);
  return 0;
}

int32_t sort(void* sort_request, DataSetHandle* input, void*, int32_t) {
  if (sort_request == nullptr) return kFailure;
  if (H().should_fail("sort")) return kFailure;
  SortRequest request;
  try {
    request = decode_sort_request(std::span<const std::byte, SortRequestLayout::size>(
        static_cast<const std::byte*>(sort_request), SortRequestLayout::size));
  } catch (const std::invalid_argument& e) {
    H().problem(std::string("data services: sort request: ") + e.what());
    return kFailure;
  }
  HandleRecord* source = find_handle(request.input ? request.input : input);
  HandleRecord* target = find_handle(request.output);
  if (source == nullptr || target == nullptr) return kFailure;
  std::shared_ptr<const DataSet> sorted;
  try {
    const std::vector<int32_t> keys = keys_from_request_list(request.key_list);
    sorted = std::make_shared<const DataSet>(sort_data_set(*source->data, keys, target->name));
  } catch (const std::invalid_argument& e) {
    H().problem(std::string("data services: sort: ") + e.what());
    return kFailure;
  }
  // The old view and its bindings go before the data they point into.
  forget_bindings(*target);
  target->view.reset();
  target->data = std::move(sorted);
  target->filled = true;
  target->by_failed = false;
  rebuild_view(*target);
  return 0;
}

int32_t open_view(DataSetHandle* handle, int32_t) {
  HandleRecord* record = find_handle(handle);
  if (record == nullptr) return kFailure;
  if (H().should_fail("open view")) return kFailure;
  if (!record->filled) {
    H().log("NOTE: host: view " + record->name + " is opened before a sort filled it.");
    return kFailure;
  }
  mark_live(H(), *record);
  return 0;
}

// ---------------------------------------------------------------- formats

FormatEntry* find_format(const void* word) {
  State* state = state_of(H());
  if (state == nullptr || word == nullptr) return nullptr;
  auto it = state->formats.find(word);
  if (it == state->formats.end()) {
    H().problem("data services: a format call names a format that was not loaded");
    return nullptr;
  }
  return it->second.get();
}

int32_t load_format(NamedSlotTable*, const char* name, int32_t name_length, int32_t, void** out_format,
                    void** out_format_word) {
  if (out_format) *out_format = nullptr;
  if (out_format_word) *out_format_word = nullptr;
  if (name == nullptr || name_length < 1 || out_format == nullptr || out_format_word == nullptr)
    return kFailure;
  if (H().should_fail("load format")) return kFailure;
  const std::string text(name, static_cast<size_t>(name_length));
  std::optional<FormatSpec> format_spec = parse_format(text);
  if (!format_spec) {
    H().log("NOTE: host: the format " + text + " cannot be read.");
    return kFailure;
  }
  const ResolvedFormat defaults = resolve_format(*format_spec);
  if (!defaults.note.empty()) H().log("NOTE: " + defaults.note);
  auto entry = std::make_unique<FormatEntry>();
  entry->format_spec = *format_spec;
  entry->base.default_width = defaults.width;
  entry->base.default_decimals = defaults.decimals;
  FormatEntry* raw = entry.get();
  state_of(H())->formats[raw] = std::move(entry);
  *out_format = &raw->base;
  *out_format_word = raw;
  return 0;
}

int32_t copy_formatted(const std::string& text, char* out_buffer) {
  const size_t length = std::min(text.size(), kFormatBufferSize);
  std::memcpy(out_buffer, text.data(), length);
  return static_cast<int32_t>(length);
}

int32_t format_number_service(double value, int32_t width, int32_t decimals, void* format_word,
                              char* out_buffer) {
  FormatEntry* entry = find_format(format_word);
  if (entry == nullptr || out_buffer == nullptr) return kFailure;
  if (entry->format_spec.is_character()) {
    H().problem("data services: a number is formatted with the character format " +
                entry->format_spec.text());
    return kFailure;
  }
  FormatSpec format_spec = entry->format_spec;
  if (width >= 1) format_spec.width = width;
  if (decimals >= 1) {
    format_spec.decimals = decimals;
    format_spec.has_decimals = true;
  }
  return copy_formatted(emu::format_number(value, resolve_format(format_spec)), out_buffer);
}

int32_t format_char_service(const char* value, int32_t value_length, int32_t width, void* format_word,
                            char* out_buffer) {
  FormatEntry* entry = find_format(format_word);
  if (entry == nullptr || out_buffer == nullptr || value_length < 0 || (value == nullptr && value_length > 0))
    return kFailure;
  FormatSpec format_spec =
      entry->format_spec.is_character() ? entry->format_spec : FormatSpec{"$", 0, 0, false};
  if (width >= 1) format_spec.width = width;
  const std::string_view text(value ? value : "", static_cast<size_t>(value_length));
  return copy_formatted(format_text(text, resolve_format(format_spec)), out_buffer);
}

// ---------------------------------------------------------------- step end

void end_of_step(State& state, StepReport& report) {
  for (auto& record : state.handles) {
    if (record->live) {
      report.problems.push_back("data set " + record->name + " left open at step end");
      mark_finished(*state.host, *record);
    }
  }
  for (auto& record : state.handles) record->bindings.clear();
  state.binding_index.clear();
  state.handle_index.clear();
  state.handles.clear();
  state.formats.clear();
}

}  // namespace

void install_data_services(Host& host) {
  auto state = std::make_unique<State>();
  state->host = &host;
  State* raw = state.get();
  states()[&host] = std::move(state);
  host.add_step_end_hook([raw](StepReport& report) { end_of_step(*raw, report); });

  host.install<svc::host_widen_stored_number>(widen_stored_number);
  host.install<svc::host_declare_read_variables>(declare_read_variables);
  host.install<svc::host_format_char>(format_char_service);
  host.install<svc::host_format_number>(format_number_service);
  host.install<svc::host_load_format>(load_format);
  host.install<svc::host_get_variable>(get_variable);
  host.install<svc::host_cursor_status>(cursor_status);
  host.install<svc::host_view_enable_by>(view_enable_by);
  host.install<svc::host_view_set_by_vars>(view_set_by_vars);
  host.install<svc::host_get_variable_list>(get_variable_list);
  host.install<svc::host_by_line_text>(by_line_text);
  host.install<svc::host_view_next_group>(view_next_group);
  host.install<svc::host_view_rewind>(view_rewind);
  host.install<svc::host_by_substitute>(by_substitute);
  host.install<svc::host_view_finish>(view_finish);
  host.install<svc::host_end_dataset_pass>(end_dataset_pass);
  host.install<svc::host_binding_release>(binding_release);
  host.install<svc::host_cursor_next>(cursor_next);
  host.install<svc::host_binding_load_row>(binding_load_row);
  host.install<svc::host_open_view>(open_view);
  host.install<svc::host_dataset_attribute>(dataset_attribute);
  host.install<svc::host_create_utility_view>(create_utility_view);
  host.install<svc::host_dataset_var_count>(dataset_var_count);
  host.install<svc::host_find_variable>(find_variable);
  host.install<svc::host_bind_variable>(bind_variable);
  host.install<svc::host_commit_obs_binding>(commit_obs_binding);
  host.install<svc::host_create_obs_binding>(create_obs_binding);
  host.install<svc::host_view_finish_table>(view_finish);
  host.install<svc::host_view_begin_read>(view_begin_read);
  host.install<svc::host_find_variable_in>(find_variable);
  host.install<svc::host_sort>(sort);
}

void set_missing_text_source(Host& host, std::function<std::string()> source) {
  if (State* state = state_of(host)) state->missing_text = std::move(source);
}

void set_default_read_settings(Host& host, ReadSettings settings) {
  if (State* state = state_of(host)) state->defaults = settings;
}

bool set_read_settings(DataSetHandle* handle, ReadSettings settings) {
  HandleRecord* record = find_handle(handle);
  if (record == nullptr) return false;
  record->settings = settings;
  rebuild_view(*record);
  return true;
}

namespace {

// Which data set could not be opened, from which library folder, and why: a file that is
// not there, or the file, line and problem of one that cannot be read.
std::string cannot_open_text(const std::filesystem::path& library, std::string_view name,
                             const std::exception& failure) {
  std::error_code ignored;
  const std::filesystem::path folder = std::filesystem::absolute(library, ignored).lexically_normal();
  std::string why = failure.what();
  if (!find_data_set_file(library, name)) {
    const size_t dot = name.rfind('.');
    why = "the folder has no file " +
          std::string(dot == std::string_view::npos ? name : name.substr(dot + 1)) + ".csv";
  } else if (const auto* bad = dynamic_cast<const DataError*>(&failure)) {
    const std::filesystem::path file =
        std::filesystem::absolute(bad->file(), ignored).lexically_normal().lexically_proximate(folder);
    why = file.string() + (bad->line() > 0 ? ":" + std::to_string(bad->line()) : std::string()) + ": " +
          bad->problem();
  }
  return "data set " + std::string(name) + " in the library folder " + folder.string() +
         " cannot be opened: " + why;
}

}  // namespace

DataSetHandle* open_data_set_in(Host& host, const std::filesystem::path& library, std::string_view name,
                                std::string* error) {
  try {
    auto data = std::make_shared<const DataSet>(load_data_set(library, name));
    return add_handle(host, std::string(name), std::move(data), true);
  } catch (const std::exception& e) {
    if (error) *error = cannot_open_text(library, name, e);
    return nullptr;
  }
}

DataSetHandle* open_data_set(Host& host, std::string_view name, std::string* error) {
  const RunSettings* settings = ProgramRunner::current_settings();
  return open_data_set_in(host, settings ? settings->library_dir : std::string("."), name, error);
}

DataSetHandle* open_data_set(Host& host, DataSet data) {
  std::string name = data.name();
  return add_handle(host, std::move(name), std::make_shared<const DataSet>(std::move(data)), true);
}

void close_data_set(Host& host, DataSetHandle* handle) {
  State* state = state_of(host);
  if (state == nullptr || handle == nullptr) return;
  auto it = state->handle_index.find(handle);
  if (it == state->handle_index.end()) {
    host.problem("data services: close of an unknown data-set handle");
    return;
  }
  mark_finished(host, *it->second);
  discard_handle(*state, it->second);
}

bool set_by_list(DataSetHandle* handle, const std::vector<ByVariableName>& variables, bool notsorted,
                 std::string* error) {
  HandleRecord* record = find_handle(handle);
  if (record == nullptr) {
    if (error) *error = "unknown data-set handle";
    return false;
  }
  std::vector<int32_t> keys;
  for (const ByVariableName& by : variables) {
    const size_t number = record->data->find_variable(by.name);
    if (number == 0) {
      if (error) *error = "BY variable " + by.name + " is not in data set " + record->name;
      return false;
    }
    keys.push_back(by.descending ? -static_cast<int32_t>(number) : static_cast<int32_t>(number));
  }
  record->notsorted = notsorted;
  record->statement_by = keys;
  record->statement_by_flags.clear();
  for (int32_t key : keys) record->statement_by_flags.push_back(key < 0 ? 1 : 0);
  record->view->set_by(ByList::from_signed(keys, notsorted));
  record->by_failed = false;
  return true;
}

const DataSet* data_set_of(DataSetHandle* handle) {
  HandleRecord* record = find_handle(handle);
  return record ? record->data.get() : nullptr;
}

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

int64_t live_data_set_handles(Host& host) {
  State* state = state_of(host);
  if (state == nullptr) return 0;
  return std::count_if(state->handles.begin(), state->handles.end(), [](const auto& r) { return r->live; });
}

}  // namespace emu
