// "rvx"/"manager": publications turn a data object's rows (with the values the renderer
// computes for the template's plots) into produced tables, and renders draw them.
#include "compiler/template_compiler.h"
#include "render/renderer_objects.h"
#include "render/template_names.h"
#include "text/upper.h"

namespace emu::render {

// Binds a data object to a new output object and later turns the rows gathered there into a named
// table in the shared store, which the other calls find by name. A publish comes first and taking
// its result second: the output object carries name, label, dynamics and template between the two.
// Rendering draws a stored table again with a compiled template, while other calls open one for
// reading or join several into one. The manager holds the state between calls: its pending
// outputs, its last compiled template, the handles it opened and the tables already cut down to
// panel cells.
DynamicValues read_dynamics(const ObjArg* record) {
  DynamicValues values;
  if (record == nullptr || record->kind != kArgTyped || record->pointer == nullptr || record->length <= 0)
    return values;
  const auto* items = static_cast<const ObjArg*>(record->pointer);
  // Items come as name and value pairs, and a last item without a partner is ignored: with length
  // 5, items 0 to 3 are read as two pairs and item 4 is skipped.
  for (int64_t i = 0; i + 1 < record->length; i += 2) {
    std::optional<std::string> name = text_of(&items[i]);
    const ObjArg& value = items[i + 1];
    if (!name) continue;
    // Text is tried before number, so a value readable as both is kept as text. A value that is
    // neither drops its pair.
    if (auto text = text_of(&value))
      values.emplace_back(*name, *text);
    else if (auto number = double_of(&value))
      values.emplace_back(*name, *number);
  }
  return values;
}

// Gives the template's handle and name. A compiled template yields both, while plain text yields a
// null handle with the text as name, so callers test the handle to tell the two apart. An object
// that is no compiled template gives nothing.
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
  auto* data = call.system.find_as<DataObject>(object_of(call.find(key::data)));
  auto tmpl = template_argument(call.find(key::compiled));
  if (out == nullptr || data == nullptr)
    return refuse("publish", "publish needs an out object " + key_number(key::positional) +
                                 " and a data object " + key_number(key::data));
  if (!tmpl)
    return refuse("publish",
                  "publish needs a compiled template or a class atom " + key_number(key::compiled));
  ClassInfo* info = call.system.find_class("rvx", "output", false);
  auto* output = info ? make_owned_as<OutputObject>(*info, call.system) : nullptr;
  if (output == nullptr) return kStatusFailed;
  output->manager = &self;
  output->data_handle = data->handle();
  output->template_handle = tmpl->first;
  output->template_name = tmpl->second;
  output->name = text_of(call.find(key::name)).value_or(data->name);
  output->label = text_of(call.find(key::label)).value_or(data->label);
  output->dynamics = read_dynamics(call.find(key::dynamics));
  // The caller's cell is kept by address and written when the result is taken, so it must still be
  // valid then, unless that call names a location of its own.
  output->location = static_cast<HostAtom*>(pointer_of(call.find(key::location)));
  // An earlier output still tied to this data object is cut off before the new one takes its
  // place, so it can no longer take rows meant for the new one. Done after the assignment below,
  // this would cut off the new output instead.
  if (data->output != nullptr) data->output->data_handle = nullptr;
  data->output = output;
  // The data object starts empty, so rows it held before the publish do not reach this output's
  // table.
  data->rows = Table{};
  self.outputs.push_back(output);
  if (tmpl->first) {
    self.last_template = tmpl->first;
    note_template_used(tmpl->first);
  }
  put_pointer(out, output->handle());
  return 0;
}

// Takes the table by value and moves it into the store. Callers go on with the returned pointer,
// since their own table is moved from.
const Table* register_table(Table table) { return store_produced_table(std::move(table)); }

int32_t manager_take_result(ManagerObject& self, Call& call) {
  ObjArg* which = call.find(key::output);
  if (which == nullptr) which = call.positional(0);
  auto* output = call.system.find_as<OutputObject>(object_of(which));
  // An output object of another manager is refused just like an unknown one, because the output is
  // dropped from this manager's list at the end.
  if (output == nullptr || output->manager != &self)
    return refuse("take_result", "take_result needs the out object of a publish of this manager",
                  kStatusNotFound);
  // A committed output already has its rows. Otherwise they are taken from the data object now,
  // and if that tie was cut by a later publish the output keeps the rows it has.
  if (!output->committed) {
    if (DataObject* data = output->data()) output->rows = data->take_rows();
  }
  Table table = std::move(output->rows);
  table.name = unique_table_name(output->name);
  table.label = output->label;
  table.by_group = Host::current().reading_place().by_group;
  table.fill_value_counts();
  std::optional<CompiledTemplateView> view = compiled_template(output->template_handle);
  if (view) {
    // The table holds the rows in the panel layout's cells. A publication none of whose rows
    // is in a cell draws nothing and keeps its rows as given: a panel procedure reads back
    // every group of its rows, also one that is no cell.
    const PanelCells cells = panel_cells(*view->tmpl, table);
    const bool draws = !cells.draws_nothing(table);
    if (draws && cells.rows_left_out > 0) table = rows_in_cells(table, cells);
    // The binary search below needs these names sorted and in upper case, as each column name is
    // put in upper case before it is looked up.
    std::vector<std::string> names = referenced_names(*view->tmpl);
    for (size_t c = 0; c < table.columns.size(); ++c) {
      table.referenced[c] = std::binary_search(names.begin(), names.end(), upper(table.columns[c].name));
    }
    // Counted before computed columns are appended, so that the loop below can tell them apart.
    // With 5 data columns and 2 computed ones, indexes 5 and 6 are noted as used whatever their
    // flag, while 0 to 4 go by theirs.
    size_t data_columns = table.columns.size();
    // What the template names is checked against the rows before anything is drawn.
    if (draws) {
      view->tell_findings(table);
      // The plan records which statements are left out for unresolved names, and the computed
      // columns are then added according to it, so the check has to run first.
      const DrawPlan plan = check_references(*view->tmpl, table, output->dynamics);
      add_computed_columns(*view->tmpl, output->dynamics, table, plan);
    }
    for (size_t c = 0; c < table.columns.size(); ++c)
      view->note_column(table.columns[c].name, c >= data_columns || table.referenced[c]);
    if (cells.panel) note_pages_drawn(cells.pages);
  }
  const Table* stored = register_table(std::move(table));
  HostAtom atom = call.system.intern(stored->name);
  HostAtom* location = static_cast<HostAtom*>(pointer_of(call.find(key::location)));
  if (location == nullptr) location = output->location;
  if (location != nullptr) *location = atom;
  append_render_record(
      {"publish", output->template_name, output->name, output->label, &output->dynamics, stored});
  note_publish();
  // The render record is built from the output's names and the address of its dynamics, so the
  // output is dropped last.
  self.drop_output(output);
  return 0;
}

std::shared_ptr<const Table> table_named(const std::optional<std::string>& name) {
  if (!name) return nullptr;
  auto it = produced_tables().find(*name);
  return it == produced_tables().end() ? nullptr : it->second;
}

// Remembers per table name and template serial which rows are drawn, so repeated renders of the
// same pair reuse one cut-down table instead of storing a new one each time. The output name
// matters just when a cut-down table is first made.
ManagerObject::Drawn ManagerObject::drawn(const std::shared_ptr<const Table>& table, const Template& tmpl,
                                          const std::string& output_name) {
  const std::pair<std::string, uint64_t> key{table->name, tmpl.serial};
  if (const auto found = drawn_.find(key); found != drawn_.end()) {
    const DrawnByName& known = found->second;
    // An empty remembered name means that the whole table is drawn. If a remembered cut-down table
    // is no longer in the store, the lookup gives null and the cells are worked out again below.
    std::shared_ptr<const Table> kept = known.table.empty() ? table : table_named(known.table);
    if (kept) return {kept, known.panel, known.draws_nothing, known.pages};
  }
  const PanelCells cells = panel_cells(tmpl, *table);
  Drawn found{table, cells.panel, cells.draws_nothing(*table), cells.pages};
  std::string name;
  if (cells.rows_left_out > 0) {
    Table kept = rows_in_cells(*table, cells);
    kept.name = unique_table_name(output_name);
    name = kept.name;
    (void)register_table(std::move(kept));
    found.table = table_named(name);
  }
  drawn_[key] = {name, found.panel, found.draws_nothing, found.pages};
  return found;
}

int32_t manager_render(ManagerObject& self, Call& call) {
  auto tmpl = template_argument(call.find(key::compiled));
  // A null handle means the template was given as text, which is enough for a publish but not
  // here.
  if (!tmpl || tmpl->first == nullptr)
    return refuse("render", "render needs a compiled template " + key_number(key::compiled));
  std::optional<std::string> table_name = text_of(call.find(key::result_table));
  std::shared_ptr<const Table> table = table_named(table_name);
  if (table == nullptr)
    return refuse("render", "there is no produced table named " + table_name.value_or("(none)"),
                  kStatusNotFound);
  DynamicValues dynamics = read_dynamics(call.find(key::dynamics));
  const std::string output_name = text_of(call.find(key::name)).value_or("");
  std::shared_ptr<const Table> drawn = table;
  if (std::optional<CompiledTemplateView> view = compiled_template(tmpl->first)) {
    const ManagerObject::Drawn cells = self.drawn(table, *view->tmpl, output_name);
    drawn = cells.table;
    if (!cells.draws_nothing) {
      view->tell_findings(*drawn);
      (void)check_references(*view->tmpl, *drawn, dynamics);
    }
    if (cells.panel) note_pages_drawn(cells.pages);
  }
  self.last_template = tmpl->first;
  note_template_used(tmpl->first);
  append_render_record({"render", tmpl->second, output_name, text_of(call.find(key::label)).value_or(""),
                        &dynamics, drawn.get()});
  note_render();
  return 0;
}

int32_t manager_set_state(ManagerObject& self, Call& call) {
  self.state = integer_of(call.find(key::state)).value_or(0);
  return 0;
}

int32_t manager_open(ManagerObject& self, Call& call) {
  std::optional<std::string> name = text_of(call.find(key::location));
  // The location may hold the name itself or point to a cell with an atom, such as the one filled
  // when a result is taken. The atom is checked before its text is read.
  if (!name) {
    if (auto* cell = static_cast<HostAtom*>(pointer_of(call.find(key::location)));
        cell && call.system.is_atom(*cell))
      name = (*cell)->text;
  }
  ObjArg* out = call.find(key::dataset_handle);
  std::shared_ptr<const Table> table = table_named(name);
  if (out == nullptr) return refuse("open", "open needs an out handle " + key_number(key::dataset_handle));
  // Cleared before the lookup can fail, so the caller does not keep a stale handle after a
  // refusal.
  put_pointer(out, nullptr);
  if (table == nullptr)
    return refuse("open", "there is no produced table named " + name.value_or("(none)"), kStatusNotFound);
  const DataAccess& access = data_access();
  DataSetHandle* handle =
      access.open_table ? access.open_table(data_set_from_table(*table), table->by_group) : nullptr;
  if (handle == nullptr)
    return refuse("open", "table " + *name + " cannot be opened for reading", kStatusFailed);
  self.opened.insert(handle);
  put_pointer(out, handle);
  return 0;
}

int32_t manager_close(ManagerObject& self, Call& call) {
  auto* handle = static_cast<DataSetHandle*>(pointer_of(call.find(key::dataset_handle)));
  // Erasing doubles as the ownership test: a handle from elsewhere, or one already closed, is not
  // in the set and never reaches the close function.
  if (self.opened.erase(handle) == 0)
    return refuse("close", "the handle was not opened by this manager", kStatusNotFound);
  if (data_access().close_table) data_access().close_table(handle);
  return 0;
}

// The cell tables of a panel group joined into one: columns by name, rows one after another.
int32_t manager_begin_output(ManagerObject&, Call& call) {
  ObjArg* tables = call.find(key::result_table);
  if (tables == nullptr)
    return refuse("begin_output", "begin_output needs the cell tables " + key_number(key::result_table));
  const auto* atoms = static_cast<const HostAtom*>(tables->pointer ? tables->pointer : pointer_of(tables));
  Table joined;
  joined.name = unique_table_name(text_of(call.find(key::name)).value_or("Output"));
  joined.label = text_of(call.find(key::label)).value_or("");
  // The joined rows are of one BY group when every cell's are.
  bool first_cell = true;
  for (int64_t i = 0; atoms != nullptr && i < tables->length; ++i) {
    // Null entries and values that are no atoms are skipped, but an atom naming no stored table
    // refuses the whole call before anything is stored.
    if (atoms[i] == nullptr || !call.system.is_atom(atoms[i])) continue;
    std::shared_ptr<const Table> cell = table_named(atoms[i]->text);
    if (cell == nullptr)
      return refuse("begin_output", "there is no produced table named " + atoms[i]->text, kStatusNotFound);
    if (first_cell) joined.by_group = cell->by_group;
    // Once two cells differ the group is cleared. The first cell alone sets it, so a later cell
    // cannot put its own group back.
    if (cell->by_group != joined.by_group) joined.by_group.clear();
    first_cell = false;
    // Maps the cell's column positions to those of the joined table. If the joined table has A and
    // B and the cell has B and C, B is found at 1 and C is added at 2, giving 1, 2.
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
  if (auto* location = static_cast<HostAtom*>(pointer_of(call.find(key::location))))
    *location = call.system.intern(stored->name);
  return 0;
}

int32_t manager_take_document(ManagerObject& self, Call& call) {
  ObjArg* out = call.find(key::document);
  // The last template is set by each render that succeeds and by a publish with a compiled
  // template. A publish by name leaves the earlier one in place.
  auto view = compiled_template(self.last_template);
  if (out == nullptr)
    return refuse("take_document", "take_document needs an out object " + key_number(key::document));
  if (!view)
    return refuse("take_document", "nothing was published or rendered with a compiled template yet",
                  kStatusNotFound);
  put_pointer(out, view->document());
  return 0;
}

}  // namespace emu::render
