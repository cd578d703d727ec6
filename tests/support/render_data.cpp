/*
 * Makes renderer objects by keyed host calls and leaves them in handles the caller owns. For an
 * input data set the order is fixed: the data object first, then its columns, then the end of the
 * column list, then the binding of the rows, with both results kept in the GraphState.
 */
#include "tests/support/render_data.h"

#include "host/dataset.h"
#include "host/object_keys.h"
#include "template/data/render_binding.h"

namespace vutest {

host::Status make_render_manager(host::Object& manager) {
  host::Args create;
  create.int32(host::key::manager_create, 1);
  return host::create_object("rvx", "manager", create, manager);
}

host::Status make_render_data(host::Object& data, std::string_view name, HostObject* manager) {
  host::Args create;
  create.int32(host::key::data_option, -1)
      .atom(host::key::name, host::make_atom(name))
      .atom(host::key::label, host::make_atom(name));
  return host::create_object("rvx", "data", create, data, host::ReleaseStyle::plain, manager);
}

host::Status make_input_render_data(GraphState& state, std::string_view name, HostObject* manager,
                                    DataSetHandle* input) {
  VU_TRY(make_render_data(state.render_data, name, manager));
  int32_t variables = 0;
  VU_TRY(host::dataset_var_count(input, &variables));
  // Variables are numbered from 1, so three are read as k = 1, 2, 3. Adding the columns in that
  // order keeps column k matched to variable k, as the table binding below relies on.
  for (int32_t k = 1; k <= variables; ++k) {
    const VarInfo* info = nullptr;
    VU_TRY(host::get_variable(input, k, &info));
    // The variable gives the column's name, type and length; the label is its name.
    const HostAtom column_name =
        host::make_atom(std::string_view(info->name, static_cast<size_t>(info->name_length)));
    host::Args add;
    add.record(host::key::var_info, info).atom(host::key::label, column_name);
    VU_TRY(state.render_data.invoke(host::method::add_column, add));
  }
  host::Args none;
  VU_TRY(state.render_data.invoke(host::method::end_columns, none));
  // A table binding: the input's variables match the columns one to one.
  return data_bind_table_columns(input, state.render_data.get(), state, 1, state.input_binding);
}

}  // namespace vutest
