// "rvx"/"data", "rvx"/"manager", the output items and "Rvx"/"Table_helper": data objects
// collect rows, publications turn them (with the values the renderer computes for the
// template's plots) into produced tables, and the read-back passes walk those tables.
#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

#include "core/host.h"
#include "data/data_set.h"
#include "objects/classes.h"
#include "render/arguments.h"
#include "render/computed_plots.h"
#include "render/produced_table.h"
#include "render/reference_checks.h"
#include "render/render_internal.h"
#include "render/render_log.h"
#include "render/render_records.h"

namespace emu::render {
namespace {

namespace method {
inline constexpr uint32_t kGet = 175;
inline constexpr uint32_t kIterate = 178;
inline constexpr uint32_t kBindTable = 194;
inline constexpr uint32_t kNext = 195;
inline constexpr uint32_t kFirst = 196;
inline constexpr uint32_t kFinish = 242;
inline constexpr uint32_t kEndColumns = 298;
inline constexpr uint32_t kCommit = 299;
inline constexpr uint32_t kAttachData = 318;
inline constexpr uint32_t kRun = 323;
inline constexpr uint32_t kAddRow = 329;
inline constexpr uint32_t kDescribeColumn = 331;
inline constexpr uint32_t kAddColumn = 338;
inline constexpr uint32_t kSetColumn = 346;
inline constexpr uint32_t kPublish = 422;
inline constexpr uint32_t kTakeResult = 428;
inline constexpr uint32_t kSetState = 431;
inline constexpr uint32_t kClose = 494;
inline constexpr uint32_t kRender = 513;
inline constexpr uint32_t kOpen = 708;
inline constexpr uint32_t kBeginOutput = 943;
inline constexpr uint32_t kCloseItem = 2424;
inline constexpr uint32_t kOpenItem = 2805;
inline constexpr uint32_t kTakeDocument = 3673;
}  // namespace method

inline constexpr std::string_view kObservationCount = "___NOBS___";

size_t rounded8(size_t n) { return (n + 7) / 8 * 8; }

HostAtom atom_or_null(ObjectSystem& system, const std::string& text) {
  return text.empty() ? nullptr : system.intern(text);
}

int32_t refuse(const char* method_name, const std::string& problem, int32_t status = kStatusBadArgument) {
  issue(kMessageRenderError, {method_name, problem});
  return status;
}

// ---------------------------------------------------------------- column properties

class PropertiesObject : public EmuObject {
 public:
  std::map<std::string, ObjArg> values;
};

// The entries in name order, each name as an atom.
int32_t properties_iterate(PropertiesObject& self, Call& call) {
  std::vector<std::pair<ObjArg, ObjArg>> entries;
  for (const auto& [name, value] : self.values) {
    ObjArg key{};
    key.kind = kArgAtom;
    key.value = reinterpret_cast<uintptr_t>(call.system.intern(name));
    entries.emplace_back(key, value);
  }
  return deliver_entry_iterator(self, call, std::move(entries));
}

int32_t properties_get(PropertiesObject& self, Call& call) {
  std::optional<std::string> key = text_of(call.positional(0));
  ObjArg* out = call.positional(1);
  if (!key || out == nullptr) return kStatusBadArgument;
  auto it = self.values.find(*key);
  if (it == self.values.end()) return kStatusNotFound;  // also "^P_S_T^": no parent
  return call.system.deliver(*out, it->second);
}

ObjArg double_record(double number) {
  ObjArg value{};
  value.kind = kArgDouble;
  put_double(&value, number);
  return value;
}

PropertiesObject* make_properties(ObjectSystem& system, double observation_count,
                                  const ColumnDescription& column) {
  ClassInfo* info = system.find_class("rvx", "column_properties", false);
  auto* properties = info ? make_owned_as<PropertiesObject>(*info, system) : nullptr;
  if (properties != nullptr) {
    for (const auto& [name, number] : column.properties) properties->values[name] = double_record(number);
    properties->values[std::string(kObservationCount)] = double_record(observation_count);
  }
  return properties;
}

// ---------------------------------------------------------------- data objects

struct DataColumn {
  ColumnDescription description;
  void* bound = nullptr;  // value pointer given by the caller
  size_t offset = 0;      // place in the object's own row when not bound
  std::map<std::string, ObjArg> properties;
};

class OutputObject;

class DataObject : public EmuObject {
 public:
  std::string name;
  std::string label;
  std::vector<DataColumn> columns;
  size_t row_length = 0;
  std::vector<std::byte> own_row;
  std::vector<RenderedColumnInfo> chain;
  Table rows;  // the rows added since the publication began, column by column
  DataSetHandle* attached = nullptr;
  OutputObject* output = nullptr;  // the publication being fed

  void lay_out() {
    size_t offset = 0;
    for (DataColumn& column : columns) {
      column.offset = offset;
      offset += rounded8(static_cast<size_t>(std::max(column.description.length, 1)));
    }
    row_length = offset;
    own_row.assign(row_length, std::byte{0});
    for (DataColumn& column : columns)
      write_cell(column.description, missing_cell(column.description), own_row.data() + column.offset);
  }
  void* location(size_t c) {
    return columns[c].bound ? columns[c].bound : own_row.data() + columns[c].offset;
  }

  RenderedColumnInfo* build_chain() {
    chain.assign(columns.size(), RenderedColumnInfo{});
    for (size_t c = 0; c < columns.size(); ++c) {
      const ColumnDescription& d = columns[c].description;
      RenderedColumnInfo& info = chain[c];
      info.next = c + 1 < columns.size() ? &chain[c + 1] : nullptr;
      info.name = system().intern(d.name);
      info.label = atom_or_null(system(), d.label);
      info.format = atom_or_null(system(), d.format);
      info.type = d.type;
      info.length = d.length;
      info.format_width = d.format_width;
      info.format_decimals = d.format_decimals;
      info.further = d.further;
      info.value = location(c);
    }
    return chain.empty() ? nullptr : chain.data();
  }

  std::optional<size_t> index_of(Call& call) {
    if (auto index = integer_of(call.find(347))) {
      if (*index >= 1 && static_cast<size_t>(*index) <= columns.size())
        return static_cast<size_t>(*index - 1);
      return std::nullopt;
    }
    if (auto name = text_of(call.find(348))) {
      for (size_t c = 0; c < columns.size(); ++c)
        if (columns[c].description.name == *name) return c;
    }
    return std::nullopt;
  }

  // With the numeric properties set on each column, which its produced column carries on.
  std::vector<ColumnDescription> descriptions() const {
    std::vector<ColumnDescription> out;
    for (const DataColumn& column : columns) {
      out.push_back(column.description);
      for (const auto& [name, value] : column.properties)
        if (name != kObservationCount && value.kind == kArgDouble)
          if (std::optional<double> number = double_of(&value))
            out.back().properties.emplace_back(name, *number);
    }
    return out;
  }

  // A row in the object's columns (described since the row before: missing there).
  uint64_t new_row() {
    while (rows.columns.size() < columns.size())
      rows.columns.push_back(columns[rows.columns.size()].description);
    rows.fill_columns();
    return rows.append_row();
  }

  void add_current_row(const std::byte* row_buffer) {
    while (rows.columns.size() < columns.size())
      rows.columns.push_back(columns[rows.columns.size()].description);
    places.resize(columns.size());
    for (size_t c = 0; c < columns.size(); ++c)
      places[c] = columns[c].bound ? columns[c].bound
                  : row_buffer     ? static_cast<const void*>(row_buffer + columns[c].offset)
                                   : static_cast<const void*>(own_row.data() + columns[c].offset);
    rows.append_from_bytes(places);
  }
  std::vector<const void*> places;  // of the current row's values, per column

  // The rows collected, described as the columns are now; the object starts afresh.
  Table take_rows() {
    while (rows.columns.size() < columns.size())
      rows.columns.push_back(columns[rows.columns.size()].description);
    rows.fill_columns();
    rows.columns = descriptions();
    return std::exchange(rows, Table{});
  }

  int32_t on_create(Call& call) override {
    name = text_of(call.find(138)).value_or("");
    label = text_of(call.find(296)).value_or("");
    return 0;
  }
  void on_release() override;
};

int32_t data_add_column(DataObject& self, Call& call) {
  DataColumn column;
  ColumnDescription& d = column.description;
  if (auto* info = static_cast<const VarInfo*>(pointer_of(call.find(2224)))) {
    if (info->name != nullptr && info->name_length > 0)
      d.name.assign(info->name, static_cast<size_t>(info->name_length));
    if (info->label != nullptr && info->label_length > 0)
      d.label.assign(info->label, static_cast<size_t>(info->label_length));
    if (info->format_name != nullptr && info->format_name_length > 0)
      d.format.assign(info->format_name, static_cast<size_t>(info->format_name_length));
    d.format_width = info->format_width;
    d.format_decimals = info->format_decimals;
    d.type = info->type == kVarCharacter ? kTypeText : kTypeDouble;
    d.length = info->type == kVarCharacter ? std::max(info->length, 1) : 8;
  }
  if (auto type = integer_of(call.find(103))) d.type = static_cast<int32_t>(*type);
  if (auto name = text_of(call.find(138))) d.name = *name;
  if (auto label = text_of(call.find(296))) d.label = *label;
  if (auto format = text_of(call.find(340))) d.format = *format;
  if (auto width = integer_of(call.find(272))) d.format_width = static_cast<int32_t>(*width);
  if (auto decimals = integer_of(call.find(270))) d.format_decimals = static_cast<int32_t>(*decimals);
  if (auto further = integer_of(call.find(337))) d.further = static_cast<int32_t>(*further);
  if (auto length = integer_of(call.find(289)); length && is_text_type(d.type))
    d.length = static_cast<int32_t>(std::max<int64_t>(std::llabs(*length), 1));
  if (!is_text_type(d.type)) d.length = d.type == 2 ? 2 : (d.type == 3 || d.type == 4) ? 4 : 8;
  if (ObjArg* value = call.find(285)) column.bound = pointer_of(value);
  if (d.name.empty()) return refuse("add_column", "a column needs a name (138 or the VarInfo of 2224)");
  for (const DataColumn& other : self.columns)
    if (other.description.name == d.name)
      return refuse("add_column", "data object " + self.name + " already has a column " + d.name);
  self.columns.push_back(std::move(column));
  self.lay_out();
  return 0;
}

int32_t data_describe_column(DataObject& self, Call& call) {
  std::optional<size_t> c = self.index_of(call);
  if (!c) return kStatusNotFound;
  const ColumnDescription& d = self.columns[*c].description;
  ObjectSystem& system = call.system;
  put_integer(call.find(103), d.type);
  put_pointer(call.find(138), system.intern(d.name));
  put_pointer(call.find(296), atom_or_null(system, d.label));
  put_pointer(call.find(285), self.location(*c));
  put_integer(call.find(289), d.length);
  put_pointer(call.find(340), atom_or_null(system, d.format));
  put_integer(call.find(270), d.format_decimals);
  put_integer(call.find(272), d.format_width);
  return 0;
}

int32_t data_set_column(DataObject& self, Call& call) {
  std::optional<size_t> c = self.index_of(call);
  if (!c) return refuse("set_column", "data object " + self.name + " has no such column", kStatusNotFound);
  DataColumn& column = self.columns[*c];
  if (ObjArg* value = call.find(285)) column.bound = pointer_of(value);
  if (auto label = text_of(call.find(296))) column.description.label = *label;
  if (auto format = text_of(call.find(340))) column.description.format = *format;
  if (auto width = integer_of(call.find(272))) column.description.format_width = static_cast<int32_t>(*width);
  if (auto decimals = integer_of(call.find(270)))
    column.description.format_decimals = static_cast<int32_t>(*decimals);
  if (auto property = text_of(call.find(311))) {
    ObjArg* value = call.find(287);
    if (value == nullptr) return refuse("set_column", "property " + *property + " without a value (287)");
    column.properties[*property] = call.system.keep(*value);
  }
  return 0;
}

int32_t data_add_row(DataObject& self, Call& call) {
  self.add_current_row(static_cast<const std::byte*>(pointer_of(call.find(285))));
  return 0;
}

std::optional<GroupColumns> attached_rows(DataObject& self, const char* method_name) {
  const DataAccess& access = data_access();
  std::optional<GroupRows> group = access.rows_of ? access.rows_of(self.attached) : std::nullopt;
  if (!group) {
    refuse(method_name, "the data set attached to " + self.name + " cannot be read");
    return std::nullopt;
  }
  return GroupColumns(*group);
}

// The object takes its columns from the data set at once, so that callers can walk and
// describe them before the rows come with run.
int32_t data_attach(DataObject& self, Call& call) {
  self.attached = static_cast<DataSetHandle*>(pointer_of(call.find(321)));
  if (self.attached == nullptr) return refuse("attach_data", "attach_data needs a data set handle (321)");
  std::optional<GroupColumns> group = attached_rows(self, "attach_data");
  if (!group) return kStatusBadArgument;
  if (self.columns.empty()) {
    for (size_t c = 1; c <= group->column_count(); ++c)
      self.columns.push_back(DataColumn{group->column(c), nullptr, 0, {}});
    self.lay_out();
  }
  return 0;
}

// A binding that loads the attached data set's current row into the object's own row,
// where add_row takes it from. Made afresh on every read: a new pass drops the old one.
int32_t data_binding(DataObject& self, ObjArg& out) {
  put_pointer(&out, nullptr);
  if (self.attached == nullptr)
    return refuse("get attributes", "4834: no data set is attached to " + self.name, kStatusNotFound);
  const DataAccess& access = data_access();
  std::optional<GroupRows> group = access.rows_of ? access.rows_of(self.attached) : std::nullopt;
  if (!group || !group->data)
    return refuse("get attributes", "4834: the data set attached to " + self.name + " cannot be read",
                  kStatusFailed);
  std::vector<BoundVariable> variables;
  for (size_t c = 0; c < self.columns.size(); ++c) {
    size_t number = group->data->find_variable(self.columns[c].description.name);
    if (self.columns[c].bound != nullptr || number == 0) continue;
    int32_t length = is_text_type(self.columns[c].description.type) ? self.columns[c].description.length : 8;
    variables.push_back({static_cast<int32_t>(number), self.own_row.data() + self.columns[c].offset, length});
  }
  ::ObsBinding* binding = make_row_binding(self.attached, variables);
  if (binding == nullptr)
    return refuse("get attributes", "4834: the data set attached to " + self.name + " cannot be bound",
                  kStatusFailed);
  put_pointer(&out, binding);
  return 0;
}

int32_t data_run(DataObject& self, Call&) {
  if (self.attached == nullptr) return 0;
  std::optional<GroupColumns> group = attached_rows(self, "run");
  if (!group) return kStatusBadArgument;
  // The group's column of each of the object's columns (0: none, the value is missing).
  std::vector<size_t> sources;
  for (const DataColumn& column : self.columns) {
    size_t source = 0;
    for (size_t c = 1; c <= group->column_count() && source == 0; ++c)
      if (group->column(c).name == column.description.name) source = c;
    sources.push_back(source);
  }
  for (uint64_t r = 0; r < group->row_count(); ++r) {
    const uint64_t row = self.new_row();
    for (size_t c = 0; c < self.columns.size(); ++c) {
      const size_t source = sources[c];
      if (source == 0) continue;  // stays missing
      if (group->numeric(source))
        self.rows.set_number(row, c, group->number(r, source));
      else
        self.rows.set_text(row, c, group->text(r, source));
    }
  }
  return 0;
}

// ---------------------------------------------------------------- publications

class ManagerObject;

class OutputObject : public EmuObject {
 public:
  ManagerObject* manager = nullptr;
  HostObject* data_handle = nullptr;
  HostObject* template_handle = nullptr;
  std::string template_name;
  std::string name;
  std::string label;
  DynamicValues dynamics;
  HostAtom* location = nullptr;
  Table rows;  // the committed rows with their columns
  bool committed = false;

  DataObject* data() { return system().find_as<DataObject>(data_handle); }
};

void DataObject::on_release() {
  if (output != nullptr) output->data_handle = nullptr;
}

int32_t data_commit(DataObject& self, Call&) {
  Table rows = self.take_rows();
  if (self.output != nullptr) {
    self.output->rows = std::move(rows);
    self.output->committed = true;
  }
  return 0;
}

DynamicValues read_dynamics(const ObjArg* record) {
  DynamicValues values;
  if (record == nullptr || record->kind != kArgTyped || record->pointer == nullptr || record->length <= 0)
    return values;
  const auto* items = static_cast<const ObjArg*>(record->pointer);
  for (int64_t i = 0; i + 1 < record->length; i += 2) {
    std::optional<std::string> name = text_of(&items[i]);
    const ObjArg& value = items[i + 1];
    if (!name) continue;
    if (auto text = text_of(&value))
      values.emplace_back(*name, *text);
    else if (auto number = double_of(&value))
      values.emplace_back(*name, *number);
  }
  return values;
}

class ManagerObject : public EmuObject {
 public:
  int64_t state = 0;
  int64_t setting_1334 = 0;
  HostObject* last_template = nullptr;
  std::vector<OutputObject*> outputs;
  std::set<DataSetHandle*> opened;

  void drop_output(OutputObject* output) {
    outputs.erase(std::remove(outputs.begin(), outputs.end(), output), outputs.end());
    if (DataObject* data = output->data(); data && data->output == output) data->output = nullptr;
    drop_owned(output);
  }

 protected:
  void on_release() override {
    while (!outputs.empty()) drop_output(outputs.back());
    for (DataSetHandle* handle : opened)
      if (data_access().close_table) data_access().close_table(handle);
    opened.clear();
  }
};

std::optional<std::pair<HostObject*, std::string>> template_argument(const ObjArg* record) {
  if (record == nullptr) return std::nullopt;
  if (record->kind == kArgObject || record->kind == kArgTemplate) {
    auto view = compiled_template(object_of(record));
    if (!view) return std::nullopt;
    return std::make_pair(object_of(record), view->name);
  }
  if (auto text = text_of(record)) return std::make_pair(static_cast<HostObject*>(nullptr), *text);
  return std::nullopt;
}

int32_t manager_publish(ManagerObject& self, Call& call) {
  ObjArg* out = call.positional(0);
  auto* data = call.system.find_as<DataObject>(object_of(call.find(504)));
  auto tmpl = template_argument(call.find(339));
  if (out == nullptr || data == nullptr)
    return refuse("publish", "publish needs an out object (0) and a data object (504)");
  if (!tmpl) return refuse("publish", "publish needs a compiled template or a class atom (339)");
  ClassInfo* info = call.system.find_class("rvx", "output", false);
  auto* output = info ? make_owned_as<OutputObject>(*info, call.system) : nullptr;
  if (output == nullptr) return kStatusFailed;
  output->manager = &self;
  output->data_handle = data->handle();
  output->template_handle = tmpl->first;
  output->template_name = tmpl->second;
  output->name = text_of(call.find(138)).value_or(data->name);
  output->label = text_of(call.find(296)).value_or(data->label);
  output->dynamics = read_dynamics(call.find(174));
  output->location = static_cast<HostAtom*>(pointer_of(call.find(784)));
  if (data->output != nullptr) data->output->data_handle = nullptr;
  data->output = output;
  data->rows = Table{};
  self.outputs.push_back(output);
  if (tmpl->first) {
    self.last_template = tmpl->first;
    note_template_used(tmpl->first);
  }
  put_pointer(out, output->handle());
  return 0;
}

const Table* register_table(Table table) { return store_produced_table(std::move(table)); }

int32_t manager_take_result(ManagerObject& self, Call& call) {
  ObjArg* which = call.find(1863);
  if (which == nullptr) which = call.positional(0);
  auto* output = call.system.find_as<OutputObject>(object_of(which));
  if (output == nullptr || output->manager != &self)
    return refuse("take_result", "take_result needs the out object of a publish of this manager",
                  kStatusNotFound);
  if (!output->committed) {
    if (DataObject* data = output->data()) output->rows = data->take_rows();
  }
  Table table = std::move(output->rows);
  table.name = unique_table_name(output->name);
  table.label = output->label;
  table.fill_value_counts();
  std::optional<CompiledTemplateView> view = compiled_template(output->template_handle);
  if (view) {
    std::vector<std::string> names = referenced_names(*view->tmpl);
    for (size_t c = 0; c < table.columns.size(); ++c) {
      std::string upper_name = table.columns[c].name;
      for (char& ch : upper_name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      table.referenced[c] = std::binary_search(names.begin(), names.end(), upper_name);
    }
    size_t data_columns = table.columns.size();
    // What the template names is checked against the rows before anything is drawn.
    const DrawPlan plan = check_references(*view->tmpl, table);
    add_computed_columns(*view->tmpl, output->dynamics, table, plan);
    for (size_t c = 0; c < table.columns.size(); ++c)
      view->note_column(table.columns[c].name, c >= data_columns || table.referenced[c]);
  }
  const Table* stored = register_table(std::move(table));
  HostAtom atom = call.system.intern(stored->name);
  HostAtom* location = static_cast<HostAtom*>(pointer_of(call.find(784)));
  if (location == nullptr) location = output->location;
  if (location != nullptr) *location = atom;
  append_render_record(
      {"publish", output->template_name, output->name, output->label, &output->dynamics, stored});
  note_publish();
  self.drop_output(output);
  return 0;
}

std::shared_ptr<const Table> table_named(const std::optional<std::string>& name) {
  if (!name) return nullptr;
  auto it = produced_tables().find(*name);
  return it == produced_tables().end() ? nullptr : it->second;
}

int32_t manager_render(ManagerObject& self, Call& call) {
  auto tmpl = template_argument(call.find(339));
  if (!tmpl || tmpl->first == nullptr) return refuse("render", "render needs a compiled template (339)");
  std::optional<std::string> table_name = text_of(call.find(2829));
  std::shared_ptr<const Table> table = table_named(table_name);
  if (table == nullptr)
    return refuse("render", "there is no produced table named " + table_name.value_or("(none)"),
                  kStatusNotFound);
  DynamicValues dynamics = read_dynamics(call.find(174));
  if (std::optional<CompiledTemplateView> view = compiled_template(tmpl->first)) (void)check_references(*view->tmpl, *table);
  self.last_template = tmpl->first;
  note_template_used(tmpl->first);
  append_render_record({"render", tmpl->second, text_of(call.find(138)).value_or(""),
                        text_of(call.find(296)).value_or(""), &dynamics, table.get()});
  note_render();
  return 0;
}

int32_t manager_set_state(ManagerObject& self, Call& call) {
  self.state = integer_of(call.find(433)).value_or(0);
  return 0;
}

int32_t manager_open(ManagerObject& self, Call& call) {
  std::optional<std::string> name = text_of(call.find(784));
  if (!name) {
    if (auto* cell = static_cast<HostAtom*>(pointer_of(call.find(784))); cell && call.system.is_atom(*cell))
      name = (*cell)->text;
  }
  ObjArg* out = call.find(321);
  std::shared_ptr<const Table> table = table_named(name);
  if (out == nullptr) return refuse("open", "open needs an out handle (321)");
  put_pointer(out, nullptr);
  if (table == nullptr)
    return refuse("open", "there is no produced table named " + name.value_or("(none)"), kStatusNotFound);
  const DataAccess& access = data_access();
  DataSetHandle* handle = access.open_table ? access.open_table(data_set_from_table(*table)) : nullptr;
  if (handle == nullptr)
    return refuse("open", "table " + *name + " cannot be opened for reading", kStatusFailed);
  self.opened.insert(handle);
  put_pointer(out, handle);
  return 0;
}

int32_t manager_close(ManagerObject& self, Call& call) {
  auto* handle = static_cast<DataSetHandle*>(pointer_of(call.find(321)));
  if (self.opened.erase(handle) == 0)
    return refuse("close", "the handle was not opened by this manager", kStatusNotFound);
  if (data_access().close_table) data_access().close_table(handle);
  return 0;
}

// The cell tables of a panel group joined into one: columns by name, rows one after another.
int32_t manager_begin_output(ManagerObject&, Call& call) {
  ObjArg* tables = call.find(2829);
  if (tables == nullptr) return refuse("begin_output", "begin_output needs the cell tables (2829)");
  const auto* atoms = static_cast<const HostAtom*>(tables->pointer ? tables->pointer : pointer_of(tables));
  Table joined;
  joined.name = unique_table_name(text_of(call.find(138)).value_or("Output"));
  joined.label = text_of(call.find(296)).value_or("");
  for (int64_t i = 0; atoms != nullptr && i < tables->length; ++i) {
    if (atoms[i] == nullptr || !call.system.is_atom(atoms[i])) continue;
    std::shared_ptr<const Table> cell = table_named(atoms[i]->text);
    if (cell == nullptr)
      return refuse("begin_output", "there is no produced table named " + atoms[i]->text, kStatusNotFound);
    std::vector<size_t> place;
    for (const ColumnDescription& column : cell->columns) {
      std::optional<size_t> at = joined.find(column.name);
      place.push_back(at ? *at : joined.add_column(column, 0));
    }
    for (uint64_t r = 0; r < cell->row_count(); ++r) {
      const uint64_t row = joined.append_row();
      for (size_t c = 0; c < place.size(); ++c) {
        if (is_text_type(cell->columns[c].type))
          joined.set_text(row, place[c], cell->text(r, c));
        else
          joined.set_number(row, place[c], cell->number(r, c));
      }
    }
  }
  joined.fill_value_counts();
  const Table* stored = register_table(std::move(joined));
  if (auto* location = static_cast<HostAtom*>(pointer_of(call.find(784))))
    *location = call.system.intern(stored->name);
  return 0;
}

int32_t manager_take_document(ManagerObject& self, Call& call) {
  ObjArg* out = call.find(3674);
  auto view = compiled_template(self.last_template);
  if (out == nullptr) return refuse("take_document", "take_document needs an out object (3674)");
  if (!view)
    return refuse("take_document", "nothing was published or rendered with a compiled template yet",
                  kStatusNotFound);
  put_pointer(out, view->document());
  return 0;
}

// ---------------------------------------------------------------- produced tables and items

class ProducedTableObject : public EmuObject {
 public:
  std::shared_ptr<const Table> table;
  std::vector<std::byte> row;
  std::vector<size_t> offsets;
  std::vector<RenderedColumnInfo> chain;
  std::vector<PropertiesObject*> properties;
  int64_t position = -1;

  void attach(std::shared_ptr<const Table> produced) {
    table = std::move(produced);
    size_t offset = 0;
    for (const ColumnDescription& column : table->columns) {
      offsets.push_back(offset);
      offset += rounded8(static_cast<size_t>(std::max(column.length, 1)));
    }
    row.assign(std::max<size_t>(offset, 8), std::byte{0});
    chain.assign(table->columns.size(), RenderedColumnInfo{});
    for (size_t c = 0; c < table->columns.size(); ++c) {
      const ColumnDescription& d = table->columns[c];
      properties.push_back(make_properties(system(), static_cast<double>(table->value_counts[c]), d));
      RenderedColumnInfo& info = chain[c];
      info.next = c + 1 < chain.size() ? &chain[c + 1] : nullptr;
      info.name = system().intern(d.name);
      info.label = atom_or_null(system(), d.label);
      info.format = atom_or_null(system(), d.format);
      info.type = d.type;
      info.length = d.length;
      info.format_width = d.format_width;
      info.format_decimals = d.format_decimals;
      info.further = d.further;
      info.properties = properties.back() ? properties.back()->handle() : nullptr;
      info.value = row.data() + offsets[c];
    }
    load(-1);
  }

  // Puts row `r` into the current values; outside the rows every value is missing.
  void load(int64_t r) {
    position = r;
    const bool inside = r >= 0 && static_cast<uint64_t>(r) < table->row_count();
    for (size_t c = 0; c < table->columns.size(); ++c) {
      if (inside)
        table->write(static_cast<uint64_t>(r), c, row.data() + offsets[c]);
      else
        write_cell(table->columns[c], missing_cell(table->columns[c]), row.data() + offsets[c]);
    }
  }

 protected:
  void on_release() override {
    for (PropertiesObject* p : properties) drop_owned(p);
  }
};

class ItemObject : public EmuObject {
 public:
  HostObject* table_handle = nullptr;
  ProducedTableObject* table() { return system().find_as<ProducedTableObject>(table_handle); }

 protected:
  // The item's table goes with it unless its user released it first.
  void on_release() override {
    if (table() != nullptr) (void)system().release(table_handle);
  }
};

class OpenerObject : public EmuObject {
 public:
  std::map<uint64_t, HostObject*> items;
  uint64_t next_token = 1;
};

int32_t opener_open_item(OpenerObject& self, Call& call) {
  ObjArg* record = call.positional(0);
  ObjArg* out = call.positional(1);
  std::optional<std::string> path = text_of(call.find(2423));
  if (record == nullptr || out == nullptr || !path)
    return refuse("open_item", "open_item needs the item record (0), an out item (0) and the path (2423)");
  std::shared_ptr<const Table> table = table_named(path);
  if (table == nullptr)
    return refuse("open_item", "there is no produced output item " + *path, kStatusNotFound);
  ClassInfo* item_class = call.system.find_class("rvx", "output_item", false);
  ClassInfo* table_class = call.system.find_class("rvx", "produced_table", false);
  Call none{call.system, 0, nullptr};
  EmuObject* item_object = nullptr;
  EmuObject* table_object = nullptr;
  if (int32_t status = call.system.create(*item_class, none, item_object); status < 0) return status;
  if (int32_t status = call.system.create(*table_class, none, table_object); status < 0) {
    (void)call.system.release(item_object->handle());
    return status;
  }
  auto* item = static_cast<ItemObject*>(item_object);
  static_cast<ProducedTableObject*>(table_object)->attach(table);
  item->table_handle = table_object->handle();
  uint64_t token = self.next_token++;
  self.items[token] = item->handle();
  record->value = token;
  put_pointer(out, item->handle());
  return 0;
}

int32_t opener_close_item(OpenerObject& self, Call& call) {
  ObjArg* record = call.positional(0);
  auto it = record ? self.items.find(record->value) : self.items.end();
  if (it == self.items.end())
    return refuse("close_item", "the item record names no open item", kStatusNotFound);
  if (call.system.find_as<ItemObject>(it->second) != nullptr) (void)call.system.release(it->second);
  self.items.erase(it);
  return 0;
}

class RegistryObject : public EmuObject {
 public:
  HostObject* opener = nullptr;
};

class OutputContextObject : public EmuObject {};

// ---------------------------------------------------------------- table walker

class WalkerObject : public EmuObject {
 public:
  HostObject* table_handle = nullptr;
  ProducedTableObject* table() { return system().find_as<ProducedTableObject>(table_handle); }
};

int32_t walker_bind(WalkerObject& self, Call& call) {
  auto* table = call.system.find_as<ProducedTableObject>(object_of(call.positional(0)));
  if (table == nullptr) return refuse("bind_table", "bind_table needs a produced table (positional 0)");
  self.table_handle = table->handle();
  table->load(-1);
  return 0;
}

int32_t walker_move(WalkerObject& self, bool first) {
  ProducedTableObject* table = self.table();
  if (table == nullptr)
    return refuse(first ? "first" : "next", "the table walker is not bound to a live table", kStatusBadState);
  table->load(first ? 0 : table->position + 1);
  return 0;
}

}  // namespace

void define_renderer_classes(ObjectSystem& system) {
  system.define<PropertiesObject>("rvx", "column_properties", {.creatable = false})
      .method(method::kGet, properties_get)
      .method(method::kIterate, properties_iterate);

  system.define<DataObject>("rvx", "data")
      .method(method::kAddColumn, data_add_column)
      .method(method::kDescribeColumn, data_describe_column)
      .method(method::kSetColumn, data_set_column)
      .method(method::kEndColumns,
              [](DataObject& self, Call&) {
                self.lay_out();
                return 0;
              })
      .method(method::kAddRow, data_add_row)
      .method(method::kCommit, data_commit)
      .method(method::kAttachData, data_attach)
      .method(method::kRun, data_run)
      .getter(335,
              [](DataObject& self, ObjArg& out) {
                put_integer(&out, static_cast<int64_t>(self.row_length));
                return 0;
              })
      .getter(4834, data_binding)
      .getter(331,
              [](DataObject& self, ObjArg& out) {
                put_pointer(&out, self.build_chain());
                return 0;
              })
      .getter(158,
              [](DataObject& self, ObjArg& out) {
                put_integer(&out, static_cast<int64_t>(self.columns.size()));
                return 0;
              })
      // The column count, as the renderer binding reads it.
      .getter(330, [](DataObject& self, ObjArg& out) {
        put_integer(&out, static_cast<int64_t>(self.columns.size()));
        return 0;
      });

  system.define<OutputObject>("rvx", "output", {.creatable = false});

  system.define<ManagerObject>("rvx", "manager")
      .method(method::kPublish, manager_publish)
      .method(method::kTakeResult, manager_take_result)
      .method(method::kRender, manager_render)
      .method(method::kSetState, manager_set_state)
      .method(method::kOpen, manager_open)
      .method(method::kClose, manager_close)
      .method(method::kBeginOutput, manager_begin_output)
      .method(method::kTakeDocument, manager_take_document)
      .method(147, [](ManagerObject& self, Call& call) { return self.system().create_method(self, call); })
      .getter(1334,
              [](ManagerObject& self, ObjArg& out) {
                put_integer(&out, self.setting_1334);
                return 0;
              })
      .setter(1334, [](ManagerObject& self, const ObjArg& in) {
        self.setting_1334 = integer_of(&in).value_or(0);
        return 0;
      });

  system.define<ProducedTableObject>("rvx", "produced_table", {.creatable = false})
      .getter(331,
              [](ProducedTableObject& self, ObjArg& out) {
                put_pointer(&out, self.chain.empty() ? nullptr : self.chain.data());
                return 0;
              })
      .getter(2414,
              [](ProducedTableObject& self, ObjArg& out) {
                put_pointer(&out, self.row.data());
                return 0;
              })
      .getter(158, [](ProducedTableObject& self, ObjArg& out) {
        put_integer(&out, static_cast<int64_t>(self.table->row_count()));
        return 0;
      });

  system.define<ItemObject>("rvx", "output_item", {.creatable = false})
      .getter(504,
              [](ItemObject& self, ObjArg& out) {
                put_pointer(&out, self.table_handle);
                return 0;
              })
      .getter(2414, [](ItemObject& self, ObjArg& out) {
        ProducedTableObject* table = self.table();
        put_pointer(&out, table ? table->row.data() : nullptr);
        return 0;
      });

  system.define<OpenerObject>("rvx", "item_opener", {.creatable = false})
      .method(method::kOpenItem, opener_open_item)
      .method(method::kCloseItem, opener_close_item);
  system.define<RegistryObject>("rvx", "output_registry", {.creatable = false})
      .getter(2620, [](RegistryObject& self, ObjArg& out) {
        put_pointer(&out, self.opener);
        return 0;
      });
  system.define<OutputContextObject>("rvx", "output_context", {.creatable = false});

  system.define<WalkerObject>("Rvx", "Table_helper")
      .method(method::kBindTable, walker_bind)
      .method(method::kFirst, [](WalkerObject& self, Call&) { return walker_move(self, true); })
      .method(method::kNext, [](WalkerObject& self, Call&) { return walker_move(self, false); })
      .method(method::kFinish, [](WalkerObject& self, Call&) {
        self.table_handle = nullptr;
        return 0;
      });
}

// The host-lifetime objects behind the services of interface 329.
HostObject* make_output_context(ObjectSystem& system) {
  ClassInfo* info = system.find_class("rvx", "output_context", false);
  EmuObject* object = info ? make_owned_as<OutputContextObject>(*info, system) : nullptr;
  return object ? object->handle() : nullptr;
}

HostObject* make_output_registry(ObjectSystem& system) {
  ClassInfo* registry_class = system.find_class("rvx", "output_registry", false);
  ClassInfo* opener_class = system.find_class("rvx", "item_opener", false);
  auto* registry = registry_class ? make_owned_as<RegistryObject>(*registry_class, system) : nullptr;
  auto* opener = opener_class ? make_owned_as<OpenerObject>(*opener_class, system) : nullptr;
  if (registry == nullptr || opener == nullptr) return nullptr;
  registry->opener = opener->handle();
  return registry->handle();
}

}  // namespace emu::render
