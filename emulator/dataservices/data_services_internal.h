// What the data-set service files share: the records behind the handles, bindings and formats
// the modules see, the per-host state, and the helpers that keep them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/data_library.h"
#include "data/data_view.h"
#include "data/format.h"
#include "emulator/core/own_messages.h"
#include "emulator/dataservices/data_services.h"
#include "host/dataset.h"

namespace emu::data_services_detail {

constexpr int32_t kFailure = -1;
// The callers format into buffers of this many characters.
constexpr size_t kFormatBufferSize = 256;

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
  int32_t place = 0;  // where the host was reading when the handle was opened
  ReadSettings settings;
  bool notsorted = false;
  bool live = true;
  bool filled = true;         // false for a utility view that no sort has filled yet
  bool result_table = false;  // a renderer's result table opened for reading back
  // The BY group a result table's rows come from (a BY group's split table grouped by its
  // panel cells names no BY variable of its own); empty when none is known.
  std::string rows_by_group;
  bool by_failed = false;
  // The data's BY order is reported once: a step that reads its groups again (a scan before
  // the rendering) meets the same fault and says nothing new.
  bool by_order_reported = false;
  // Title words of the #BY family that no form matches, each reported once.
  std::vector<std::string> unknown_by_words;
  // Variables of numbers that other values made character, told the first time a statement
  // refuses one where it needs numbers.
  std::vector<TextColumnNote> text_column_notes;
  // Title texts cut to the host's substitution buffer, each reported once.
  std::vector<std::string> cut_by_texts;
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
  // The handle and the binding found last: a module reading rows names the same ones once
  // per row, and a table look-up per call was a good part of the row's cost. Whatever
  // takes an entry out of an index forgets them (forget_lookups).
  const void* last_handle = nullptr;
  HandleRecord* last_handle_record = nullptr;
  const void* last_binding = nullptr;
  BindingRecord* last_binding_record = nullptr;
  void forget_lookups() {
    last_handle = last_binding = nullptr;
    last_handle_record = nullptr;
    last_binding_record = nullptr;
  }
  std::unordered_map<const void*, std::unique_ptr<FormatEntry>> formats;
  // The variables of the step's BY statement, and the handles inside a group, the one that
  // entered its group last at the end: its group is where the host reads.
  std::vector<std::string> statement_by_names;
  std::vector<std::pair<HandleRecord*, ReadingPlace>> grouped;
  // The variables the step's graph draws its panel cells by (set_panel_cell_variables).
  std::vector<std::string> panel_names;
  // The data set the step's procedure reads (set_step_input), until the step ends.
  std::shared_ptr<const DataSet> step_input;
  // The variable the step described last (host_get_variable), and its handle: a procedure
  // describes a variable and then refuses it, with a message that may not name it.
  const void* last_described = nullptr;
  int32_t last_described_number = 0;
};

std::map<Host*, std::unique_ptr<State>>& states();
State* state_of(Host& host);
// Forgets the state state_of found last (its host's state is being replaced).
void forget_last_state();
Host& H();
HandleRecord* find_handle(const void* handle);
BindingRecord* find_binding(const void* binding);
void issue_host_message(Host& host, host::MessageNumber message, std::vector<std::string> args);

// Handle records.
void note_group(HandleRecord& record, bool in_group);
void forget_bindings(HandleRecord& record);
void reset_rows(HandleRecord& record);
void note_fetch(HandleRecord& record);
int32_t handle_read_row(RowCursor* cursor);
void rebuild_view(HandleRecord& record);
DataSetHandle* add_handle(Host& host, std::string name, std::shared_ptr<const DataSet> data, bool filled);
void mark_finished(Host& host, HandleRecord& record);
void mark_live(Host& host, HandleRecord& record);

// The services install_data_services puts in the host's tables.
HandleRecord* find_handle(const void* handle);
HandleRecord* find_handle(const void* handle);
BindingRecord* find_binding(const void* binding);
void issue_host_message(Host& host, host::MessageNumber message, std::vector<std::string> args);
int16_t short_length(size_t length);
void describe_variables(HandleRecord& record);
void note_text_column(Host& host, HandleRecord& record, std::string_view variable);
void note_refused_variable(State& state, std::string_view variable);
ReadingPlace place_of(const HandleRecord& record);
void note_group(HandleRecord& record, bool in_group);
void forget_bindings(HandleRecord& record);
void reset_rows(HandleRecord& record);
void note_fetch(HandleRecord& record);
AccessMode access_of(ReadSettings settings);
uint32_t flags_of(ReadSettings settings);
void rebuild_view(HandleRecord& record);
ReadSettings settings_for(const DataSet& data, ReadSettings defaults);
DataSetHandle* add_handle(Host& host, std::string name, std::shared_ptr<const DataSet> data, bool filled);
void mark_finished(Host& host, HandleRecord& record);
void mark_live(Host& host, HandleRecord& record);
void discard_handle(State& state, HandleRecord* record);

int32_t widen_stored_number(const void* stored, int32_t stored_length, double* out_value);
int32_t declare_read_variables(DataSetHandle* handle, int32_t, const int32_t* variables, int32_t count);
int32_t format_char_service(const char* value, int32_t value_length, int32_t width, void* format_word,
                            char* out_buffer);
int32_t format_number_service(double value, int32_t width, int32_t decimals, void* format_word,
                              char* out_buffer);
int32_t load_format(NamedSlotTable*, const char* name, int32_t name_length, int32_t, void** out_format,
                    void** out_format_word);
int32_t get_variable(DataSetHandle* handle, int32_t number, VarInfo** out_info);
int32_t cursor_status(RowCursor* cursor, int32_t status, int32_t);
int32_t view_enable_by(DataSetHandle* handle);
int32_t view_set_by_vars(DataSetHandle* handle, int32_t count, const int32_t* variables);
int32_t get_variable_list(void* handle, int32_t* out_count, int32_t** out_variables, int32_t** out_flags,
                          int32_t, int32_t, int32_t, int32_t code);
int64_t by_line_text(DataSetHandle* handle, const char** out_text);
int32_t view_next_group(DataSetHandle* handle);
int32_t view_rewind(DataSetHandle* handle, int32_t mode);
int32_t view_finish_table(DataSetHandle* handle, int32_t);
int32_t by_substitute(DataSetHandle* handle, char* buffer, int64_t* inout_length);
int32_t view_finish(DataSetHandle* handle, int32_t);
int32_t end_dataset_pass(DataSetHandle* handle);
int32_t binding_release(::ObsBinding* binding);
int32_t cursor_next(RowCursor* cursor);
int32_t binding_load_row(::ObsBinding* binding, int32_t);
int32_t open_view(DataSetHandle* handle, int32_t);
int32_t dataset_attribute(DataSetHandle* handle, int32_t code, void* out_value);
int32_t create_utility_view(DataSetHandle** out_view, void* view_request, int32_t, int32_t);
int32_t dataset_var_count(DataSetHandle* handle, int32_t* out_count);
int32_t find_variable(DataSetHandle* handle, const char* name, int32_t name_length, int32_t* out_number,
                      int32_t);
int32_t bind_variable(::ObsBinding* binding, int32_t number, int32_t, void* buffer, int32_t length, int32_t,
                      int32_t, int32_t);
int32_t commit_obs_binding(::ObsBinding* binding);
int32_t create_obs_binding(DataSetHandle* handle, int32_t count, ::ObsBinding** out_binding);
int32_t view_begin_read(DataSetHandle* handle);
int32_t sort(void* sort_request, DataSetHandle* input, void*, int32_t);

}  // namespace emu::data_services_detail
