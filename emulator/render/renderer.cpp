// "rvx"/"data", "rvx"/"manager", the output items and "Rvx"/"Table_helper": data objects
// collect rows, publications turn them (with the values the renderer computes for the
// template's plots) into produced tables, and the read-back passes walk those tables.
#include "render/renderer_objects.h"

namespace emu::render {

size_t rounded8(size_t n) { return (n + 7) / 8 * 8; }

HostAtom atom_or_null(ObjectSystem& system, const std::string& text) {
  return text.empty() ? nullptr : system.intern(text);
}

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

int32_t refuse(const char* method_name, const std::string& problem, int32_t status) {
  issue(kMessageRenderError, {method_name, problem});
  return status;
}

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
