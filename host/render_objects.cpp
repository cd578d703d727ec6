/*
 * Wraps the method calls on the host's rendering objects in typed functions. Each wrapper builds a
 * keyed argument list, sends it to an object by method number or attribute call, and copies
 * results out once the call has succeeded. Results are read either by key or by position, and a
 * position counts the input arguments too, so the order in which arguments are added matters
 * there. The wrappers cover publishing through the render manager, building and reading data
 * objects, walking tables, and opening items and documents.
 */
#include "render_objects.h"

#include <bit>
#include <cstring>

#include "dataset.h"
#include "object_keys.h"
#include "objects.h"
#include "pool.h"
#include "services.h"

namespace host {

// ---------------------------------------------------------------- contexts

HostObject* output_context() { return host_get_output_context(); }

TextContext* limits_context() { return host_get_limits_context(0); }

HostAtom context_atom(HostObject* context, std::string_view text) {
  return host_make_context_atom(context, text.data(), static_cast<int64_t>(text.size()));
}

// A null atom, a failing lookup and an empty text all give an empty view. Otherwise the view
// refers to the characters the host returned; they are not copied here.
std::string_view context_text(HostObject* context, HostAtom atom) {
  if (atom == nullptr) return {};
  const char* text = nullptr;
  int64_t length = 0;
  if (host_string_text(context, atom, &text, &length) < 0 || text == nullptr || length <= 0) return {};
  return {text, static_cast<size_t>(length)};
}

// The property's 64-bit value field is reinterpreted, not converted: the bits 0x4024000000000000
// give 10.0. Parents are searched too, and out is 0 whenever found is false.
Status inherited_number(HostObject* properties, HostAtom key, double& out, bool& found) {
  ObjArg property{};
  int32_t status = 0;
  host_get_pst_property(&property, properties, key, 1, &status);
  found = status == 0;
  out = found ? std::bit_cast<double>(property.value) : 0;
  // An absent property is no failure; a failing lookup is.
  if (!found && !is_not_found(status)) return Status(status);
  return {};
}

Status iterate_properties(HostObject* properties, Iterator& out) {
  Args args;
  args.out_object(key::positional);
  VU_TRY(invoke(properties, method::iterate, args));
  // When the call succeeds without making an object, the result is still success and out is not
  // touched, so the caller has to check whether it holds an iterator.
  if (HostObject* made = args.result(0).as_object()) return out.adopt(made, ReleaseStyle::plain);
  return {};
}

Status release_object(HostObject* object) { return Status(host_release_object(object)); }

// ---------------------------------------------------------------- the render manager

void DynamicValues::add(std::string_view name, double value) {
  ObjArg property = Value::atom(make_atom(name)).record();
  property.key = key::property;
  ObjArg number = Value::real(value).record();
  number.key = key::value;
  // Each value takes two records, the name first and the number right after it, so three values
  // make six records.
  records_.push_back(property);
  records_.push_back(number);
}

Status set_manager_state(HostObject* manager, ManagerState state) {
  Args args;
  args.int32(key::state, static_cast<int32_t>(state));
  return invoke(manager, method::set_state, args);
}

Status publish_through_template(HostObject* manager, const TemplatePublication& publication,
                                HostObject*& output) {
  // A shared empty list stands in for absent dynamics, so the dynamics argument is sent in both
  // cases, with a count of 0 here. It is static because the reference below must stay valid until
  // the call is made.
  static const DynamicValues kNone;
  Args args;
  args.out_object(key::positional)
      .object(key::data, publication.data)
      .object(key::compiled, publication.compiled)
      .atom(key::name, make_atom(publication.name))
      .atom(key::label, make_atom(publication.label))
      .object(key::context, publication.context)
      .int32(key::final, 1);
  const std::vector<ObjArg>& dynamics =
      (publication.dynamics != nullptr ? *publication.dynamics : kNone).records();
  args.typed_values(key::dynamics, dynamics.data(), static_cast<int64_t>(dynamics.size()));
  VU_TRY(invoke(manager, method::publish, args));
  // Position 0 is the output object, which is why it is added before the other arguments.
  output = args.result(0).as_object();
  return {};
}

Status publish_table(HostObject* manager, HostObject* data, HostObject* context, HostAtom* location,
                     HostObject*& output) {
  // This is the same publish method as for a template, but the compiled key carries a name atom
  // instead of an object, and the host gets a place to write the location to.
  Args args;
  args.out_object(key::positional)
      .object(key::data, data)
      .atom(key::compiled, make_atom("Base.Document.Table"))
      .flag32(key::final, 1)
      .object(key::context, context)
      .result_location(key::location, location);
  VU_TRY(invoke(manager, method::publish, args));
  output = args.result(0).as_object();
  return {};
}

Status take_publication(HostObject* manager, HostObject* output, HostAtom* location) {
  // The output goes in as a positional argument and the location is asked for;
  // take_table_publication calls the same method with the output under its own key and no
  // location.
  Args args;
  args.object(key::positional, output).result_location(key::location, location);
  return invoke(manager, method::take_result, args);
}

Status take_table_publication(HostObject* manager, HostObject* output) {
  Args args;
  args.object(key::output, output);
  return invoke(manager, method::take_result, args);
}

Status open_produced_table(HostObject* manager, HostAtom location, bool for_one_pass, DataSetHandle*& rows) {
  Args args;
  args.atom(key::location, location).out_kind(key::dataset_handle, kArgRawPointer);
  // The open mode is sent only for a single pass and left out otherwise, not sent as 0. The handle
  // is fetched by key, so the optional argument does not affect finding it.
  if (for_one_pass) args.int32(key::open_mode, 1);
  VU_TRY(invoke(manager, method::open, args));
  rows = static_cast<DataSetHandle*>(args.result_of(key::dataset_handle).as_pointer());
  return {};
}

// Counterpart of open_produced_table: it takes the handle that call returned and must go to a
// manager object, not to the table.
Status close_produced_table(HostObject* manager, DataSetHandle* rows) {
  Args args;
  args.pointer(key::dataset_handle, rows);
  return invoke(manager, method::close, args);
}

// ---------------------------------------------------------------- data objects

namespace {

// A table without the attribute reading, or without the count, does not tell.
bool does_not_tell(const Status& status) {
  return status.code() == kStatusNoMethod || status.code() == kStatusNotFound;
}

}  // namespace

Status create_data_object(Object& out, HostObject* context, std::string_view name, std::string_view label) {
  Args args;
  args.object(key::context, context)
      .int32(key::data_option, -1)
      .atom(key::name, make_atom(name))
      .atom(key::label, make_atom(label));
  return create_object("rvx", "data", args, out);
}

Status create_data_object(Object& out, std::string_view name, std::string_view label) {
  // The context key is left out altogether here, which is not the same call as the other overload
  // with a null context.
  Args args;
  args.int32(key::data_option, -1).atom(key::name, make_atom(name)).atom(key::label, make_atom(label));
  return create_object("rvx", "data", args, out);
}

Status add_column(HostObject* data, const ColumnShape& shape) {
  Args args;
  args.atom(key::name, shape.name)
      .atom(key::label, shape.label)
      .int32(key::column_type, shape.type)
      .atom(key::format, shape.format)
      .int32(key::length, shape.length)
      .int32(key::format_width, shape.format_width)
      .int32(key::format_decimals, shape.format_decimals)
      .int32(key::further, shape.further);
  return invoke(data, method::add_column, args);
}

Status add_column(HostObject* data, const VarInfo* variable) {
  // The variable's description goes over as one record, where the other overload spells out each
  // property of the column.
  Args args;
  args.record(key::var_info, variable);
  return invoke(data, method::add_column, args);
}

Status end_columns(HostObject* data) {
  Args none;
  return invoke(data, method::end_columns, none);
}

namespace {

// One whole-number attribute of a data object.
Status int32_attribute(HostObject* data, int16_t key, int32_t& value) {
  // Asks for a single attribute, so its result is at position 0; value keeps its old content when
  // the call fails.
  Args args;
  args.out_int32(key);
  VU_TRY(get_attributes(data, args));
  value = args.result(0).as_int32();
  return {};
}

}  // namespace

Status column_count(HostObject* data, int32_t& count) {
  return int32_attribute(data, key::column_count, count);
}

Status describe_column(HostObject* data, int32_t number, ColumnDescription& out) {
  Args args;
  // One call carries the column number in and three results out. They are fetched by key because
  // position 0 is the input number.
  args.int32(key::column, number).out_int32(key::column_type).out_atom(key::name).out_int32(key::length);
  VU_TRY(invoke(data, method::describe_column, args));
  out.type = args.result_of(key::column_type).as_int32();
  out.name = atom_text(args.result_of(key::name).as_atom());
  out.length = args.result_of(key::length).as_int32();
  return {};
}

Status row_length(HostObject* data, int32_t& length) {
  return int32_attribute(data, key::row_length, length);
}

void* object_block(HostObject* data, int64_t size) {
  // The block comes from the data object's own pool and is cleared before it is returned. A failed
  // allocation is reported but sets no return code, so the caller must handle the null and end the
  // work itself.
  void* block = util_pool_alloc_flags(data->pool, size, pool_flags::kGeneral);
  if (block == nullptr) {
    host_report_no_memory(size);
    return nullptr;
  }
  std::memset(block, 0, static_cast<size_t>(size));
  return block;
}

Status point_column(HostObject* data, int32_t number, void* cell) {
  Args args;
  // The three set_column wrappers differ only in their keys: this one names the column by number
  // and gives a cell address, label_column gives a label atom, and set_column_property names the
  // column by atom.
  args.int32(key::column, number).pointer(key::value_pointer, cell);
  return invoke(data, method::set_column, args);
}

Status label_column(HostObject* data, int32_t number, HostAtom label) {
  Args args;
  args.int32(key::column, number).atom(key::label, label);
  return invoke(data, method::set_column, args);
}

Status set_column_property(HostObject* data, HostAtom column, HostAtom property, const Value& value) {
  Args args;
  args.atom(key::column_name, column).atom(key::property, property).value(key::value, value);
  return invoke(data, method::set_column, args);
}

Status add_row(HostObject* data) {
  Args none;
  return invoke(data, method::add_row, none);
}

Status load_bound_row(ObsBinding* binding) {
  // The direct copy needs both the flag and the routine; a binding with only one of them is loaded
  // through load_row.
  if ((binding->flags & kBindingFastCopy) == 0 || binding->fast_copy == nullptr) return load_row(binding);
  binding->fast_copy(binding);
  return {};
}

Status add_row(HostObject* data, const void* row) {
  Args args;
  // Hands over the address of a whole row image under the key that point_column uses for a single
  // cell.
  args.pointer(key::value_pointer, row);
  return invoke(data, method::add_row, args);
}

Status commit_rows(HostObject* data) {
  Args args;
  args.int32(key::commit_final, 1).int32(key::commit_option, 0);
  return invoke(data, method::commit, args);
}

Status attach_rows(HostObject* data, DataSetHandle* rows) {
  Args args;
  args.pointer(key::dataset_handle, rows);
  return invoke(data, method::attach_data, args);
}

Status column_chain(HostObject* table, RenderedColumnInfo*& chain) {
  // The chain's first element comes back as a pointer and is not copied, so this function gives
  // the caller no ownership of it.
  Args args;
  args.out_kind(key::chain, kArgRecord);
  VU_TRY(get_attributes(table, args));
  chain = static_cast<RenderedColumnInfo*>(args.result_of(key::chain).as_pointer());
  return {};
}

Status column_layout(HostObject* data, int64_t& row_length, RenderedColumnInfo*& chain) {
  Args args;
  // Row length and column chain are asked for together, so one call answers both.
  args.out_int32(key::row_length).out_kind(key::chain, kArgRecord);
  VU_TRY(get_attributes(data, args));
  row_length = args.result_of(key::row_length).as_int64();
  chain = static_cast<RenderedColumnInfo*>(args.result_of(key::chain).as_pointer());
  return {};
}

Status held_rows(HostObject* table, int32_t& rows, bool& told) {
  // There are three outcomes: told with a count, success without a count, and a failure. Only the
  // first writes rows, so told must be tested before rows is used.
  told = false;
  Args args;
  args.out_int32(key::count);
  const Status status = get_attributes(table, args);
  // This test has to come before the general one, which would turn a table that merely cannot
  // count into a failure.
  if (does_not_tell(status)) return {};
  VU_TRY(status);
  rows = args.result(0).as_int32();
  told = true;
  return {};
}

Status row_binding(HostObject* data, ObsBinding*& binding) {
  Args args;
  args.out_kind(key::binding, kArgRawPointer);
  VU_TRY(get_attributes(data, args));
  binding = static_cast<ObsBinding*>(args.result_of(key::binding).as_pointer());
  return {};
}

// ---------------------------------------------------------------- table walker

Status TableWalker::create(TableWalker& out) {
  Args none;
  // The release style is fixed at creation, so that the walker is not released like a plain
  // object.
  return create_object("Rvx", "Table_helper", none, out, ReleaseStyle::table_helper);
}

Status TableWalker::bind(HostObject* table, HostObject* context, void* row_data) {
  Args args;
  // All three arguments share the positional key, so only their order tells the table, the context
  // and the row data apart.
  args.object(key::positional, table).object(key::positional, context).pointer(key::positional, row_data);
  return invoke(method::bind_table, args);
}

Status TableWalker::next() {
  Args none;
  return invoke(method::next, none);
}

Status TableWalker::rewind_and_finish() {
  Args none;
  // The walker goes back to the first row before it is finished; if that step fails, its status is
  // returned and finish is not called.
  VU_TRY(invoke(method::first, none));
  return invoke(method::finish, none);
}

// ---------------------------------------------------------------- produced items and documents

Status registry_opener(HostObject* member, HostObject*& opener) {
  Args args;
  args.out_object(key::opener);
  VU_TRY(get_attributes(member, args));
  opener = args.result_of(key::opener).as_object();
  return {};
}

Status open_item(HostObject* opener, const char* path, int64_t path_length, HostObject* context,
                 uint64_t& record, HostObject*& item) {
  Args args;
  // The first argument goes in as a null record and is filled by the call. Its raw value is read
  // back from position 0 and the item from position 1, so these two must stay in front.
  args.record(key::positional, nullptr)
      .out_object(key::positional)
      .text_ref(key::path, path, path_length)
      .object(key::context, context);
  VU_TRY(invoke(opener, method::open_item, args));
  record = args.at(0).value;
  item = args.result(1).as_object();
  return {};
}

Status item_contents(HostObject* item, void*& row_data, HostObject*& table) {
  Args args;
  args.out_kind(key::item_table, kArgRawPointer).out_object(key::data);
  VU_TRY(get_attributes(item, args));
  row_data = args.result_of(key::item_table).as_pointer();
  table = args.result_of(key::data).as_object();
  return {};
}

Status close_item(HostObject* opener, uint64_t record) {
  Args args;
  // The record built by hand puts the word into the value field, the same field open_item read it
  // from, so the opener gets back exactly what it gave.
  args.raw(ObjArg{key::positional, kArgRecord, {}, record, 0, nullptr});
  return invoke(opener, method::close_item, args);
}

Status take_document(HostObject* compiled, HostObject*& document) {
  Args args;
  args.out_object(key::document);
  VU_TRY(invoke(compiled, method::take_document, args));
  document = args.result_of(key::document).as_object();
  return {};
}

Status document_entry(HostObject* document, HostAtom name, uint16_t*& entry) {
  // Cleared first, so a name the document lacks gives success with a null entry, and callers must
  // test the pointer as well as the status.
  entry = nullptr;
  Args args;
  args.atom(key::positional, name).out_kind(key::positional, kArgRecord);
  const Status status = invoke(document, method::get, args);
  if (is_not_found(status.code())) return {};
  VU_TRY(status);
  // Position 0 is the name that went in; the entry is the second argument.
  entry = static_cast<uint16_t*>(args.result(1).as_pointer());
  return {};
}

}  // namespace host
