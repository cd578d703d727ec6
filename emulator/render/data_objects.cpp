// "rvx"/"data": data objects collect the rows of a publication.
#include "render/renderer_objects.h"

namespace emu::render {

// Builds the description in layers: the VarInfo first, then the single arguments, which override
// it. The column joins the object only after the checks at the end, so a refused call leaves the
// column list as it was.
int32_t data_add_column(DataObject& self, Call& call) {
  DataColumn column;
  ColumnDescription& d = column.description;
  if (auto* info = static_cast<const VarInfo*>(pointer_of(call.find(key::var_info)))) {
    // The text is copied by its stated length; a null or empty one leaves the field as it is.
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
  if (auto type = integer_of(call.find(key::column_type))) d.type = static_cast<int32_t>(*type);
  if (auto name = text_of(call.find(key::name))) {
    // A renamed column remembers its VarInfo name: VarInfo x with the name argument y gives source
    // x and name y. The old name has to be moved out before the new one is assigned.
    if (*name != d.name) d.source = std::move(d.name);
    d.name = *name;
  }
  if (auto label = text_of(call.find(key::label))) d.label = *label;
  if (auto format = text_of(call.find(key::format))) d.format = *format;
  if (auto width = integer_of(call.find(key::format_width))) d.format_width = static_cast<int32_t>(*width);
  if (auto decimals = integer_of(call.find(key::format_decimals)))
    d.format_decimals = static_cast<int32_t>(*decimals);
  if (auto further = integer_of(call.find(key::further))) d.further = static_cast<int32_t>(*further);
  // Relies on the type settled above, so a length given for a number is ignored. The sign is
  // dropped and 0 becomes 1: -12 gives 12.
  if (auto length = integer_of(call.find(key::length)); length && is_text_type(d.type))
    d.length = static_cast<int32_t>(std::max<int64_t>(std::llabs(*length), 1));
  // The length of a number follows from its type alone, replacing the 8 a VarInfo may have set:
  // type 2 takes 2 bytes, types 3 and 4 take 4, the others 8.
  if (!is_text_type(d.type)) d.length = d.type == 2 ? 2 : (d.type == 3 || d.type == 4) ? 4 : 8;
  if (ObjArg* value = call.find(key::value_pointer)) column.bound = pointer_of(value);
  if (d.name.empty())
    return refuse("add_column", "a column needs a name " + key_number(key::name) + " or a VarInfo " +
                                    key_number(key::var_info));
  // Names are compared exactly. data_binding and data_run look columns up by name, so two columns
  // of one name would draw on the same variable.
  for (const DataColumn& other : self.columns)
    if (other.description.name == d.name)
      return refuse("add_column", "data object " + self.name + " already has a column " + d.name);
  self.columns.push_back(std::move(column));
  // The new column needs its place in the row; data_binding later adds each column's offset to the
  // start of own_row.
  self.lay_out();
  return 0;
}

int32_t data_describe_column(DataObject& self, Call& call) {
  std::optional<size_t> c = self.index_of(call);
  // An unknown column is answered with the status alone, without the message data_set_column
  // gives.
  if (!c) return kStatusNotFound;
  const ColumnDescription& d = self.columns[*c].description;
  ObjectSystem& system = call.system;
  put_integer(call.find(key::column_type), d.type);
  put_pointer(call.find(key::name), system.intern(d.name));
  // Label and format may be empty and so go through atom_or_null, while data_add_column has
  // already refused an empty name.
  put_pointer(call.find(key::label), atom_or_null(system, d.label));
  put_pointer(call.find(key::value_pointer), self.location(*c));
  put_integer(call.find(key::length), d.length);
  put_pointer(call.find(key::format), atom_or_null(system, d.format));
  put_integer(call.find(key::format_decimals), d.format_decimals);
  put_integer(call.find(key::format_width), d.format_width);
  return 0;
}

int32_t data_set_column(DataObject& self, Call& call) {
  std::optional<size_t> c = self.index_of(call);
  if (!c) return refuse("set_column", "data object " + self.name + " has no such column", kStatusNotFound);
  DataColumn& column = self.columns[*c];
  // What counts is that the argument is present: passing a null pointer unbinds the column, and
  // leaving the argument out keeps the old binding.
  if (ObjArg* value = call.find(key::value_pointer)) column.bound = pointer_of(value);
  if (auto label = text_of(call.find(key::label))) column.description.label = *label;
  if (auto format = text_of(call.find(key::format))) column.description.format = *format;
  if (auto width = integer_of(call.find(key::format_width)))
    column.description.format_width = static_cast<int32_t>(*width);
  if (auto decimals = integer_of(call.find(key::format_decimals)))
    column.description.format_decimals = static_cast<int32_t>(*decimals);
  if (auto property = text_of(call.find(key::property))) {
    ObjArg* value = call.find(key::value);
    if (value == nullptr)
      return refuse("set_column", "property " + *property + " without a value " + key_number(key::value));
    // Setting the same property again replaces its value. The system's keep makes the stored form,
    // as the argument itself belongs to the call.
    column.properties[*property] = call.system.keep(*value);
  }
  return 0;
}

int32_t data_add_row(DataObject& self, Call& call) {
  self.add_current_row(static_cast<const std::byte*>(pointer_of(call.find(key::value_pointer))));
  return 0;
}

std::optional<GroupColumns> attached_rows(DataObject& self, const char* method_name) {
  const DataAccess& access = data_access();
  // The group is asked for afresh on each call, so data_run reads the BY group current at that
  // moment, not the one seen by data_attach. A missing rows_of ends in the same refusal as an
  // unknown handle.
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
  self.attached = static_cast<DataSetHandle*>(pointer_of(call.find(key::dataset_handle)));
  if (self.attached == nullptr)
    return refuse("attach_data", "attach_data needs a data set handle " + key_number(key::dataset_handle));
  std::optional<GroupColumns> group = attached_rows(self, "attach_data");
  if (!group) return kStatusBadArgument;
  // Columns added beforehand win: the data set then supplies none of its own, and data_run fills
  // the existing ones by name.
  if (self.columns.empty()) {
    // Group columns are numbered from 1, so three of them are read as 1, 2, 3 and land at indexes
    // 0, 1, 2 of an empty list.
    for (size_t c = 1; c <= group->column_count(); ++c)
      self.columns.push_back(DataColumn{group->column(c), nullptr, 0, {}});
    self.lay_out();
  }
  return 0;
}

// A binding that loads the attached data set's current row into the object's own row,
// where add_row takes it from. Made afresh on every read: a new pass drops the old one.
int32_t data_binding(DataObject& self, ObjArg& out) {
  // Cleared first, so that every refusal below leaves the caller with null and not an old binding.
  put_pointer(&out, nullptr);
  if (self.attached == nullptr)
    return refuse("get attributes", key_number(key::binding) + ": no data set is attached to " + self.name,
                  kStatusNotFound);
  const DataAccess& access = data_access();
  std::optional<GroupRows> group = access.rows_of ? access.rows_of(self.attached) : std::nullopt;
  if (!group || !group->data)
    return refuse("get attributes",
                  key_number(key::binding) + ": the data set attached to " + self.name + " cannot be read",
                  kStatusFailed);
  std::vector<BoundVariable> variables;
  for (size_t c = 0; c < self.columns.size(); ++c) {
    size_t number = group->data->find_variable(self.columns[c].description.name);
    // Bound columns have their value at an address of the caller's, so they are not loaded into
    // own_row. Number 0 means the data set has no variable of that name.
    if (self.columns[c].bound != nullptr || number == 0) continue;
    int32_t length = is_text_type(self.columns[c].description.type) ? self.columns[c].description.length : 8;
    variables.push_back({static_cast<int32_t>(number), self.own_row.data() + self.columns[c].offset, length});
  }
  ::ObsBinding* binding = make_row_binding(self.attached, variables);
  if (binding == nullptr)
    return refuse("get attributes",
                  key_number(key::binding) + ": the data set attached to " + self.name + " cannot be bound",
                  kStatusFailed);
  put_pointer(&out, binding);
  return 0;
}

int32_t data_run(DataObject& self, Call&) {
  // Without an attached data set there is nothing to read, and that counts as success; rows can
  // still come through data_add_row.
  if (self.attached == nullptr) return 0;
  std::optional<GroupColumns> group = attached_rows(self, "run");
  if (!group) return kStatusBadArgument;
  // The group's column of each of the object's columns (0: none, the value is missing).
  std::vector<size_t> sources;
  // Names are resolved once, before the row loop, and the first match wins. Object columns name
  // and age over group columns age, height, name give sources 3 and 1.
  for (const DataColumn& column : self.columns) {
    size_t source = 0;
    for (size_t c = 1; c <= group->column_count() && source == 0; ++c)
      if (group->column(c).name == column.description.name) source = c;
    sources.push_back(source);
  }
  for (uint64_t r = 0; r < group->row_count(); ++r) {
    // The row filled is the one new_row returns, not r, since the object may already hold rows.
    const uint64_t row = self.new_row();
    for (size_t c = 0; c < self.columns.size(); ++c) {
      const size_t source = sources[c];
      if (source == 0) continue;  // stays missing
      // The group's column decides between number and text here, not the type in the object's own
      // description.
      if (group->numeric(source))
        self.rows.set_number(row, c, group->number(r, source));
      else
        self.rows.set_text(row, c, group->text(r, source));
    }
  }
  return 0;
}

void DataObject::on_release() {
  // Clears the output's link back to this object, which would otherwise dangle after the release.
  if (output != nullptr) output->data_handle = nullptr;
}

int32_t data_commit(DataObject& self, Call&) {
  // The rows are taken out whether or not there is an output; without one they are dropped on
  // return and the call still succeeds.
  Table rows = self.take_rows();
  if (self.output != nullptr) {
    self.output->rows = std::move(rows);
    self.output->committed = true;
  }
  return 0;
}

}  // namespace emu::render
