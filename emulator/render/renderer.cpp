// "rvx"/"data", "rvx"/"manager", the output items and "Rvx"/"Table_helper": data objects
// collect rows, publications turn them (with the values the renderer computes for the
// template's plots) into produced tables, and the read-back passes walk those tables.
#include "render/renderer_objects.h"

namespace emu::render {

// Registers the render classes with the object system, tying each method and attribute key to a
// handler, and supplies helpers and factories that the other render code shares. Small handlers
// stand here as lambdas that read or set one field of their object; the larger ones are functions
// named in renderer_objects.h. Pointers given out by the chain and row attributes lead into
// vectors that the object itself owns, so they last no longer than that object.
// define_renderer_classes has to run before the two make_ functions, which look their classes up
// by name and return null when a class isn't found.
size_t rounded8(size_t n) { return (n + 7) / 8 * 8; }

// Gives a column without a label or format a null atom, so a reader of the chain can tell "none"
// from a text by the pointer alone.
HostAtom atom_or_null(ObjectSystem& system, const std::string& text) {
  return text.empty() ? nullptr : system.intern(text);
}

// The name is interned even when empty, unlike label and format, so only those two can come out
// null by the empty-text rule.
void describe_column(ObjectSystem& system, const ColumnDescription& d, RenderedColumnInfo& info) {
  info.name = system.intern(d.name);
  info.label = atom_or_null(system, d.label);
  info.format = atom_or_null(system, d.format);
  info.type = d.type;
  info.length = d.length;
  info.format_width = d.format_width;
  info.format_decimals = d.format_decimals;
  info.further = d.further;
}

// Hands the status back so that a handler can report and leave in one statement, `return
// refuse(...)`.
int32_t refuse(const char* method_name, const std::string& problem, int32_t status) {
  issue(kMessageRenderError, {method_name, problem});
  return status;
}

void define_renderer_classes(ObjectSystem& system) {
  system.define<PropertiesObject>("rvx", "column_properties", {.creatable = false})
      .method(method::get, properties_get, "get property")
      .method(method::iterate, properties_iterate);

  system.define<DataObject>("rvx", "data", {.words = "render data"})
      .method(method::add_column, data_add_column)
      .method(method::describe_column, data_describe_column)
      .method(method::set_column, data_set_column)
      .method(method::end_columns,
              [](DataObject& self, Call&) {
                // Lays the columns out one after another on 8-byte steps and fills the row with
                // missing values. Columns of lengths 8 and 5 get offsets 0 and 8 and a row length
                // of 16. The row is assigned anew, so values written to it before this call are
                // lost.
                self.lay_out();
                return 0;
              })
      .method(method::add_row, data_add_row)
      .method(method::commit, data_commit)
      .method(method::attach_data, data_attach)
      .method(method::run, data_run, "read rows")
      .getter(key::row_length,
              [](DataObject& self, ObjArg& out) {
                put_integer(&out, static_cast<int64_t>(self.row_length));
                return 0;
              })
      .getter(key::binding, data_binding)
      .getter(key::chain,
              [](DataObject& self, ObjArg& out) {
                // Each read builds the chain again from the current columns, in the object's own
                // vector. Records obtained by an earlier read are overwritten or moved, so callers
                // should use the latest pointer.
                put_pointer(&out, self.build_chain());
                return 0;
              })
      .getter(key::count,
              [](DataObject& self, ObjArg& out) {
                put_integer(&out, static_cast<int64_t>(self.columns.size()));
                return 0;
              })
      // The column count, as the renderer binding reads it.
      .getter(key::column_count, [](DataObject& self, ObjArg& out) {
        put_integer(&out, static_cast<int64_t>(self.columns.size()));
        return 0;
      });

  system.define<OutputObject>("rvx", "output", {.creatable = false});

  system.define<ManagerObject>("rvx", "manager", {.words = "render manager"})
      .method(method::publish, manager_publish)
      .method(method::take_result, manager_take_result)
      .method(method::render, manager_render)
      .method(method::set_state, manager_set_state)
      .method(method::open, manager_open, "open produced table")
      .method(method::close, manager_close, "close produced table")
      .method(method::begin_output, manager_begin_output)
      .method(method::take_document, manager_take_document)
      .method(method::create,
              [](ManagerObject& self, Call& call) { return self.system().create_method(self, call); })
      .getter(key::manager_setting,
              [](ManagerObject& self, ObjArg& out) {
                put_integer(&out, self.manager_setting);
                return 0;
              })
      .setter(key::manager_setting, [](ManagerObject& self, const ObjArg& in) {
        // A value that can't be read as an integer sets 0 rather than leaving the earlier setting.
        self.manager_setting = integer_of(&in).value_or(0);
        return 0;
      });

  system.define<ProducedTableObject>("rvx", "produced_table", {.creatable = false})
      .getter(key::chain,
              [](ProducedTableObject& self, ObjArg& out) {
                // A table without columns has no first record, so the chain is reported as null
                // explicitly.
                put_pointer(&out, self.chain.empty() ? nullptr : self.chain.data());
                return 0;
              })
      .getter(key::item_table,
              [](ProducedTableObject& self, ObjArg& out) {
                // Loading another row rewrites this same buffer in place, so a caller can keep the
                // pointer while a walk moves through the table.
                put_pointer(&out, self.row.data());
                return 0;
              })
      .getter(key::count, [](ProducedTableObject& self, ObjArg& out) {
        // Reads through the attached table, so attach() must have run before this attribute is
        // used.
        put_integer(&out, static_cast<int64_t>(self.table->row_count()));
        return 0;
      });

  system.define<ItemObject>("rvx", "output_item", {.creatable = false})
      .getter(key::data,
              [](ItemObject& self, ObjArg& out) {
                put_pointer(&out, self.table_handle);
                return 0;
              })
      .getter(key::item_table, [](ItemObject& self, ObjArg& out) {
        // The table is looked up by handle at each read because its user may release it before the
        // item; the row pointer is then null.
        ProducedTableObject* table = self.table();
        put_pointer(&out, table ? table->row.data() : nullptr);
        return 0;
      });

  system.define<OpenerObject>("rvx", "item_opener", {.creatable = false})
      .method(method::open_item, opener_open_item)
      .method(method::close_item, opener_close_item);
  system.define<RegistryObject>("rvx", "output_registry", {.creatable = false})
      .getter(key::opener, [](RegistryObject& self, ObjArg& out) {
        put_pointer(&out, self.opener);
        return 0;
      });
  system.define<OutputContextObject>("rvx", "output_context", {.creatable = false});

  system.define<WalkerObject>("Rvx", "Table_helper", {.words = "table walker"})
      .method(method::bind_table, walker_bind)
      .method(
          method::first, [](WalkerObject& self, Call&) { return walker_move(self, true); }, "get first row")
      .method(
          method::next, [](WalkerObject& self, Call&) { return walker_move(self, false); }, "get next row")
      .method(
          method::finish,
          [](WalkerObject& self, Call&) {
            // Only the walker's link is cleared. The table isn't released here, since the walker
            // doesn't own it.
            self.table_handle = nullptr;
            return 0;
          },
          "finish walk");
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
  // The opener must be linked before the registry is handed out, because the opener attribute
  // returns this field as it stands.
  registry->opener = opener->handle();
  return registry->handle();
}

}  // namespace emu::render
