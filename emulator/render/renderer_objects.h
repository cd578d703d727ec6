// What the renderer's object files share: the classes of "rvx"/"data",
// "rvx"/"manager", the output items and "Rvx"/"Table_helper", and the methods
// define_renderer_classes puts on them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "core/host.h"
#include "data/data_set.h"
#include "host/abi.h"
#include "objects/classes.h"
#include "render/arguments.h"
#include "render/panel_cells.h"
#include "render/plot_driver.h"
#include "render/produced_table.h"
#include "render/reference_checks.h"
#include "render/render_internal.h"
#include "render/render_log.h"

namespace emu::render {

inline constexpr std::string_view kObservationCount = "___NOBS___";

size_t rounded8(size_t n);
HostAtom atom_or_null(ObjectSystem& system, const std::string& text);
// Fills a column's chain record from its description: name, label, format, type and sizes.
// The caller links the record and sets its value and properties.
void describe_column(ObjectSystem& system, const ColumnDescription& d, RenderedColumnInfo& info);
int32_t refuse(const char* method_name, const std::string& problem, int32_t status = kStatusBadArgument);

class PropertiesObject : public EmuObject {
 public:
  std::map<std::string, ObjArg> values;
};

PropertiesObject* make_properties(ObjectSystem& system, double observation_count,
                                  const ColumnDescription& column);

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
      describe_column(system(), d, info);
      info.next = c + 1 < columns.size() ? &chain[c + 1] : nullptr;
      info.value = location(c);
    }
    return chain.empty() ? nullptr : chain.data();
  }

  std::optional<size_t> index_of(Call& call) {
    if (auto index = integer_of(call.find(key::column))) {
      if (*index >= 1 && static_cast<size_t>(*index) <= columns.size())
        return static_cast<size_t>(*index - 1);
      return std::nullopt;
    }
    if (auto name = text_of(call.find(key::column_name))) {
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
    name = text_of(call.find(key::name)).value_or("");
    label = text_of(call.find(key::label)).value_or("");
    return 0;
  }
  void on_release() override;
};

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

class ManagerObject : public EmuObject {
 public:
  int64_t state = 0;
  int64_t manager_setting = 0;
  HostObject* last_template = nullptr;
  std::vector<OutputObject*> outputs;
  std::set<DataSetHandle*> opened;

  // What a render of `table` with `tmpl` draws: the rows in the cells of its panel layout (the
  // table itself when no row is left out, else a produced table of its own named after the
  // output) and the pages they fill; found once for the pages that draw the table again.
  struct Drawn {
    std::shared_ptr<const Table> table;
    bool panel = false;          // the template has a panel layout that draws from the table
    bool draws_nothing = false;  // no row given is in a cell
    int64_t pages = 0;
  };
  Drawn drawn(const std::shared_ptr<const Table>& table, const Template& tmpl,
              const std::string& output_name);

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

 private:
  // By the table rendered and the template's serial: what it draws, the table drawn by name
  // (empty: the table itself).
  struct DrawnByName {
    std::string table;
    bool panel;
    bool draws_nothing;
    int64_t pages;
  };
  std::map<std::pair<std::string, uint64_t>, DrawnByName> drawn_;
};

std::shared_ptr<const Table> table_named(const std::optional<std::string>& name);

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
      describe_column(system(), d, info);
      info.next = c + 1 < chain.size() ? &chain[c + 1] : nullptr;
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

int32_t properties_get(PropertiesObject& self, Call& call);
int32_t properties_iterate(PropertiesObject& self, Call& call);
int32_t data_add_column(DataObject& self, Call& call);
int32_t data_describe_column(DataObject& self, Call& call);
int32_t data_set_column(DataObject& self, Call& call);
int32_t data_add_row(DataObject& self, Call& call);
int32_t data_commit(DataObject& self, Call&);
int32_t data_attach(DataObject& self, Call& call);
int32_t data_run(DataObject& self, Call&);
int32_t data_binding(DataObject& self, ObjArg& out);
int32_t manager_publish(ManagerObject& self, Call& call);
int32_t manager_take_result(ManagerObject& self, Call& call);
int32_t manager_render(ManagerObject& self, Call& call);
int32_t manager_set_state(ManagerObject& self, Call& call);
int32_t manager_open(ManagerObject& self, Call& call);
int32_t manager_close(ManagerObject& self, Call& call);
int32_t manager_begin_output(ManagerObject&, Call& call);
int32_t manager_take_document(ManagerObject& self, Call& call);
int32_t opener_open_item(OpenerObject& self, Call& call);
int32_t opener_close_item(OpenerObject& self, Call& call);
int32_t walker_bind(WalkerObject& self, Call& call);
int32_t walker_move(WalkerObject& self, bool first);

}  // namespace emu::render
