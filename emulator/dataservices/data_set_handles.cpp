#include "emulator/dataservices/data_services_internal.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "data/data_error.h"
#include "data/data_library.h"
#include "emulator/core/host.h"

namespace emu {
namespace data_services_detail {

constexpr const char* kHandleFamily = "data-set handle";

std::map<Host*, std::unique_ptr<State>>& states() {
  static std::map<Host*, std::unique_ptr<State>> all;
  return all;
}

// The host asked for last and its state: every data-set call asks, once per row while rows
// are read. install_data_services, which replaces a host's state, forgets it.
Host* g_last_host = nullptr;
State* g_last_state = nullptr;

void forget_last_state() {
  g_last_host = nullptr;
  g_last_state = nullptr;
}

State* state_of(Host& host) {
  if (&host == g_last_host) return g_last_state;
  auto it = states().find(&host);
  if (it == states().end()) return nullptr;
  g_last_host = &host;
  g_last_state = it->second.get();
  return g_last_state;
}

Host& H() { return Host::current(); }

HandleRecord* find_handle(const void* handle) {
  State* state = state_of(H());
  if (state == nullptr || handle == nullptr) return nullptr;
  if (handle == state->last_handle) return state->last_handle_record;
  auto it = state->handle_index.find(handle);
  if (it == state->handle_index.end()) {
    H().problem("data services: a call names an unknown data-set handle");
    return nullptr;
  }
  state->last_handle = handle;
  state->last_handle_record = it->second;
  return it->second;
}

BindingRecord* find_binding(const void* binding) {
  State* state = state_of(H());
  if (state == nullptr || binding == nullptr) return nullptr;
  if (binding == state->last_binding) return state->last_binding_record;
  auto it = state->binding_index.find(binding);
  if (it == state->binding_index.end()) {
    H().problem("data services: a call names an unknown binding");
    return nullptr;
  }
  state->last_binding = binding;
  state->last_binding_record = it->second;
  return it->second;
}

void issue_host_message(Host& host, host::MessageNumber message, std::vector<std::string> args) {
  std::optional<MessageRecord> record =
      host.catalogue().message(message.set, message.number, std::move(args));
  if (!record) {
    host.problem("message " + std::to_string(message.set) + "-" + std::to_string(message.number) +
                 " is not in the catalogue");
    return;
  }
  host.record_message(std::move(*record));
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

namespace {

// The panel cell of a group by the variables the graph draws its cells by, when the view holds
// them and they do not change within the group: a view the module grouped by columns of its
// own (the cells' positions in the order SORT= asks for) still names the cell as the user
// knows it. Empty when it cannot.
std::string panel_cell_by_its_variables(const HandleRecord& record, size_t first_cell_key,
                                        const std::string& missing) {
  const std::vector<std::string>& names = record.state->panel_names;
  const std::vector<ByVariable>& keys = record.view->by().variables;
  if (names.empty() || !record.view->in_group()) return {};
  // Grouped by those variables themselves: the view names the cell as it is.
  if (keys.size() - first_cell_key == names.size() &&
      std::all_of(keys.begin() + static_cast<long>(first_cell_key), keys.end(), [&](const ByVariable& key) {
        return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
          return equal_ignoring_case(record.data->variable(key.number).name, name);
        });
      }))
    return {};
  const DataSet& data = *record.data;
  const uint64_t begin = record.view->group_begin(), end = record.view->group_end();
  std::string cell;
  for (const std::string& name : names) {
    const size_t number = data.find_variable(name);
    if (number == 0) return {};
    // Cells hold the rows of one formatted value.
    for (uint64_t row = begin + 1; row < end; ++row)
      if (data.compare(number, begin, row) != 0 &&
          data.formatted(begin, number) != data.formatted(row, number))
        return {};
    const Variable& variable = data.variable(number);
    cell += (cell.empty() ? "" : ", ") + variable.name + "=" +
            (variable.is_numeric() && is_missing(data.number(begin, number)) ? missing
                                                                             : data.formatted(begin, number));
  }
  return cell;
}

}  // namespace

// The BY group and panel cell of a handle's current group: the leading BY variables that are
// the step's BY statement name the BY group, the others the panel cell.
ReadingPlace place_of(const HandleRecord& record) {
  const std::vector<ByVariable>& variables = record.view->by().variables;
  const std::vector<std::string>& by_names = record.state->statement_by_names;
  size_t leading = 0;
  while (leading < by_names.size() && leading < variables.size() &&
         equal_ignoring_case(record.data->variable(variables[leading].number).name, by_names[leading]))
    ++leading;
  if (leading < by_names.size()) leading = 0;
  const std::string missing = record.state->missing_text ? record.state->missing_text() : std::string(".");
  std::string cell = panel_cell_by_its_variables(record, leading, missing);
  if (cell.empty()) cell = record.view->group_values(leading, variables.size() - leading, missing);
  std::string by_group = record.view->group_values(0, leading, missing);
  if (by_group.empty()) by_group = record.rows_by_group;
  return {std::move(by_group), std::move(cell)};
}

// Tells the host where it reads after the handle entered a group or left it.
void note_group(HandleRecord& record, bool in_group) {
  State& state = *record.state;
  std::erase_if(state.grouped, [&](const auto& entry) { return entry.first == &record; });
  if (in_group) state.grouped.emplace_back(&record, place_of(record));
  state.host->set_reading_place(state.grouped.empty() ? ReadingPlace{} : state.grouped.back().second);
}

void forget_bindings(HandleRecord& record) {
  for (auto& binding : record.bindings) record.state->binding_index.erase(&binding->base);
  record.bindings.clear();
  record.state->forget_lookups();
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
  note_group(record, false);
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
  raw->place = host.object_created(kHandleFamily);
  return &raw->base;
}

void mark_finished(Host& host, HandleRecord& record) {
  if (!record.live) return;
  record.live = false;
  host.object_released(kHandleFamily, record.place);
  note_group(record, false);
}

void mark_live(Host& host, HandleRecord& record) {
  if (record.live) return;
  record.live = true;
  record.place = host.object_created(kHandleFamily);
}

void discard_handle(State& state, HandleRecord* record) {
  note_group(*record, false);
  forget_bindings(*record);
  state.handle_index.erase(&record->base);
  state.forget_lookups();
  if (state.last_described == &record->base) state.last_described = nullptr;
  std::erase_if(state.handles, [&](const auto& owned) { return owned.get() == record; });
}

}  // namespace data_services_detail

using namespace data_services_detail;

namespace {

// Which data set could not be opened, from which library folder, and why: no file of its
// name, several, one that is a folder, or the file, line and problem of one that cannot be read.
std::string cannot_open_text(const std::filesystem::path& library, std::string_view name,
                             const std::exception& failure) {
  std::error_code ignored;
  const std::filesystem::path folder = std::filesystem::absolute(library, ignored).lexically_normal();
  std::string why = failure.what();
  if (const FileLookup found = look_up_data_set_file(library, name); !found.file) {
    why = found.problem;
  } else if (const auto* bad = dynamic_cast<const DataError*>(&failure)) {
    const std::filesystem::path file =
        std::filesystem::absolute(bad->file(), ignored).lexically_normal().lexically_proximate(folder);
    why = file.string() + (bad->line() > 0 ? ":" + std::to_string(bad->line()) : std::string()) + ": " +
          bad->problem();
  }
  return "data set " + (name.empty() ? std::string("''") : std::string(name)) + " in the library folder " +
         folder.string() + " cannot be opened: " + why;
}

// A value longer than this many characters is shown cut, followed by "...".
constexpr std::size_t kShownValueCharacters = 40;

std::string shown_value(std::string_view value) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < value.size(); ++at) {
    const bool starts_character = (static_cast<unsigned char>(value[at]) & 0xC0) != 0x80;
    if (starts_character && characters++ == kShownValueCharacters)
      return std::string(value.substr(0, at)) + "...";
  }
  return std::string(value);
}

}  // namespace

// A variable of numbers that other values made character is named with the first of them, once,
// when a statement refuses it where it needs numbers: the refusal cannot say why it is
// character. A column read as text (a label, a group, an identifier, the words of a range
// map's ends) is not told, whatever its values.
void data_services_detail::note_text_column(Host& host, HandleRecord& record, std::string_view variable) {
  auto& notes = record.text_column_notes;
  const auto it = std::find_if(notes.begin(), notes.end(),
                               [&](const TextColumnNote& note) { return note.variable == variable; });
  if (it == notes.end()) return;
  const TextColumnNote note = std::move(*it);
  notes.erase(it);
  issue_host_message(host, own_message::variable_made_character,
                     {note.variable, record.name, shown_value(note.value), std::to_string(note.row),
                      std::to_string(note.line), std::to_string(note.numbers), std::to_string(note.values)});
}

// The variable a procedure's refusal is about: the one it names, in the data set of the
// variable described last (a whole row's columns are described before any is judged), else
// that variable itself.
void data_services_detail::note_refused_variable(State& state, std::string_view variable) {
  HandleRecord* record = state.last_described != nullptr ? find_handle(state.last_described) : nullptr;
  if (record == nullptr || record->text_column_notes.empty()) return;
  const std::vector<Variable>& variables = record->data->variables();
  if (variable.empty()) {
    const auto number = static_cast<size_t>(state.last_described_number);
    if (number >= 1 && number <= variables.size())
      note_text_column(*state.host, *record, variables[number - 1].name);
    return;
  }
  for (const Variable& candidate : variables)
    if (equal_ignoring_case(candidate.name, variable)) {
      note_text_column(*state.host, *record, candidate.name);
      return;
    }
}

void note_number_refused(Host& host, DataSetHandle* handle, int32_t number) {
  HandleRecord* record = find_handle(handle);
  if (record == nullptr || number < 1 || static_cast<size_t>(number) > record->data->variable_count()) return;
  note_text_column(host, *record, record->data->variables()[static_cast<size_t>(number - 1)].name);
}

DataSetHandle* open_data_set_in(Host& host, const std::filesystem::path& library, std::string_view name,
                                std::string* error) {
  try {
    std::vector<TextColumnNote> notes;
    auto data = std::make_shared<const DataSet>(load_data_set(library, name, &notes));
    DataSetHandle* handle = add_handle(host, std::string(name), std::move(data), true);
    if (HandleRecord* record = find_handle(handle)) record->text_column_notes = std::move(notes);
    return handle;
  } catch (const std::exception& e) {
    if (error) *error = cannot_open_text(library, name, e);
    return nullptr;
  }
}

DataSetHandle* open_data_set(Host& host, std::string_view name, std::string* error) {
  return open_data_set_in(host, host.run_folders().library_dir, name, error);
}

DataSetHandle* open_data_set(Host& host, DataSet data) {
  std::string name = data.name();
  return add_handle(host, std::move(name), std::make_shared<const DataSet>(std::move(data)), true);
}

DataSetHandle* open_result_table(Host& host, DataSet data, std::string by_group) {
  DataSetHandle* handle = open_data_set(host, std::move(data));
  if (HandleRecord* record = find_handle(handle)) {
    record->result_table = true;
    record->rows_by_group = std::move(by_group);
  }
  return handle;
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

const DataSet* data_set_of(DataSetHandle* handle) {
  HandleRecord* record = find_handle(handle);
  return record ? record->data.get() : nullptr;
}

int64_t live_data_set_handles(Host& host) {
  State* state = state_of(host);
  if (state == nullptr) return 0;
  return std::count_if(state->handles.begin(), state->handles.end(), [](const auto& r) { return r->live; });
}

}  // namespace emu
