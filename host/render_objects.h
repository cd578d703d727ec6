// Typed calls of the renderer's objects: the render manager that publishes a data object's
// rows through a compiled template, the data objects ("rvx"/"data") whose columns and rows a
// module fills, the table walker that steps through a produced table, the opener of produced
// items, and the rendered document that says which columns a template reads. Each call is one
// host call (or one attribute read), in the arguments and order the host expects.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "abi.h"
#include "object_handles.h"
#include "status.h"

namespace host {

// ---------------------------------------------------------------- contexts

HostObject* output_context();
// The limits context of the step (the output registry hangs from its member).
TextContext* limits_context();
// An atom made in `context`.
HostAtom context_atom(HostObject* context, std::string_view text);
// The text of an atom made in `context`; empty for a null atom or when the host gives none.
std::string_view context_text(HostObject* context, HostAtom atom);
// The number under `key` in a property table, asking its parents while it is absent; `found`
// false (and `out` 0) when no table has it. A failing lookup is a failure.
Status inherited_number(HostObject* properties, HostAtom key, double& out, bool& found);
// An iterator over a property table's entries; `out` stays empty when the table makes none.
Status iterate_properties(HostObject* properties, Iterator& out);
// Releases an object the module was handed (not one it holds in an Object).
Status release_object(HostObject* object);

// ---------------------------------------------------------------- the render manager

// The values a read-back's publication hands the template besides the rows: pairs of a
// property name and its value, passed together by reference, held in the module's own memory
// until the publications that use them are made. (The render of each BY group refills a
// block of the root's pool instead: template/data/dynamic_values.h.)
class DynamicValues {
 public:
  // Makes the name's atom, then records name and value.
  void add(std::string_view name, double value);
  // Name and value records in turn, as they are passed.
  const std::vector<ObjArg>& records() const { return records_; }

 private:
  std::vector<ObjArg> records_;
};

// A data object's rows published through a compiled template under the procedure's name.
struct TemplatePublication {
  HostObject* data = nullptr;
  HostObject* compiled = nullptr;
  std::string_view name;   // "VUChart"
  std::string_view label;  // "The VUChart Procedure"
  HostObject* context = nullptr;
  const DynamicValues* dynamics = nullptr;  // none: an empty set
};

// The renderer manager's state: running while a step renders groups for read-back or runs a
// summary, idle before and after.
enum class ManagerState : int32_t { idle = 0, running = 1 };
// set_state on the manager.
Status set_manager_state(HostObject* manager, ManagerState state);
// Publishes the rows through the template; `output` receives the publication to take.
Status publish_through_template(HostObject* manager, const TemplatePublication& publication,
                                HostObject*& output);
// Publishes a data object as a plain document table; the host writes the produced table's atom to
// `location` when the publication is taken.
Status publish_table(HostObject* manager, HostObject* data, HostObject* context, HostAtom* location,
                     HostObject*& output);
// Takes a template publication; the host writes the produced table's atom to `location`.
Status take_publication(HostObject* manager, HostObject* output, HostAtom* location);
// Takes a plain table publication (its location was given when it was published).
Status take_table_publication(HostObject* manager, HostObject* output);
// Opens a produced table as a data set; `for_one_pass` asks for one reading pass, ended with
// view_finish_table.
Status open_produced_table(HostObject* manager, HostAtom location, bool for_one_pass, DataSetHandle*& rows);
Status close_produced_table(HostObject* manager, DataSetHandle* rows);

// ---------------------------------------------------------------- data objects

// How a new column is described: as a produced column is (its eight attributes), or by a
// variable of a data set.
struct ColumnShape {
  HostAtom name = nullptr;
  HostAtom label = nullptr;
  int32_t type = 0;
  HostAtom format = nullptr;
  int32_t length = 0;
  int32_t format_width = 0;
  int32_t format_decimals = 0;
  int32_t further = 0;
};

// What a data object says of one of its columns.
struct ColumnDescription {
  int32_t type = 0;
  std::string_view name;  // an atom's text, held by the host
  int32_t length = 0;     // the stored length of a character column
};

// "rvx"/"data" with the procedure's name and label, made in `context`.
Status create_data_object(Object& out, HostObject* context, std::string_view name, std::string_view label);
// The same outside any context.
Status create_data_object(Object& out, std::string_view name, std::string_view label);
Status add_column(HostObject* data, const ColumnShape& shape);
Status add_column(HostObject* data, const VarInfo* variable);
Status end_columns(HostObject* data);
// The number of columns the data object holds.
Status column_count(HostObject* data, int32_t& count);
// Column `number` (1-based): its type, name and length.
Status describe_column(HostObject* data, int32_t number, ColumnDescription& out);
// The row length the data object asks of a row buffer.
Status row_length(HostObject* data, int32_t& length);
// A zeroed block of `size` bytes from the data object's own pool, given back with the object
// (a row buffer its columns point into); null when the pool has none, the lack then reported
// to the host.
void* object_block(HostObject* data, int64_t size);
// Points column `number` (1-based) at the module's cell.
Status point_column(HostObject* data, int32_t number, void* cell);
Status label_column(HostObject* data, int32_t number, HostAtom label);
Status set_column_property(HostObject* data, HostAtom column, HostAtom property, const Value& value);
// Adds a row from the cells the columns point at.
Status add_row(HostObject* data);
// Loads a data set's current row into the cells through the binding (its fast copy routine
// when it has one).
Status load_bound_row(ObsBinding* binding);
// Adds a row from the module's row buffer.
Status add_row(HostObject* data, const void* row);
// The final commit of the rows added.
Status commit_rows(HostObject* data);
// Makes a data set's rows the data object's rows.
Status attach_rows(HostObject* data, DataSetHandle* rows);
// The chain of the table's column descriptions.
Status column_chain(HostObject* table, RenderedColumnInfo*& chain);
// The row length and the column chain after end_columns.
Status column_layout(HostObject* data, int64_t& row_length, RenderedColumnInfo*& chain);
// The rows a table holds; `told` false when the table does not say.
Status held_rows(HostObject* table, int32_t& rows, bool& told);
// The binding that loads a data set's rows into the data object's cells.
Status row_binding(HostObject* data, ObsBinding*& binding);

// ---------------------------------------------------------------- table walker

// "Rvx"/"Table_helper": steps through a produced table's rows, which it writes into the cells
// of the table's own column chain.
class TableWalker : public Object {
 public:
  using Object::Object;
  static Status create(TableWalker& out);
  Status bind(HostObject* table, HostObject* context, void* row_data);
  Status next();
  // Back to the first row, then the walk ends.
  Status rewind_and_finish();
};

// ---------------------------------------------------------------- produced items and documents

// The opener of produced items that the output registry gives (null when it has none).
Status registry_opener(HostObject* member, HostObject*& opener);
// Opens the item at `path`; `record` identifies it to close_item.
Status open_item(HostObject* opener, const char* path, int64_t path_length, HostObject* context,
                 uint64_t& record, HostObject*& item);
// The item's row data and its table.
Status item_contents(HostObject* item, void*& row_data, HostObject*& table);
Status close_item(HostObject* opener, uint64_t record);
// The compiled template's rendered document.
Status take_document(HostObject* compiled, HostObject*& document);
// The document's entry for `name` (its first word says whether the template reads the column);
// null when the document has none.
Status document_entry(HostObject* document, HostAtom name, uint16_t*& entry);

}  // namespace host
