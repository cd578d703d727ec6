/*
 * Turns a RunObject value into the host call that makes that object and stores its handle in the
 * run. A constant table pairs each enumerator with a small maker function, and run_make_object
 * indexes it directly by the enumerator's number, with no search. That works only while the rows
 * follow the enum, which a compile-time check enforces. Section streams take a separate path,
 * run_open_sections, because their table row has no maker.
 */
#include "template/run_objects.h"

#include <array>
#include <cstddef>

namespace {

using MakeObject = host::Status (*)(ProcedureRun& run);

// The member pointer is a template argument, so each instantiation is an ordinary function with
// the MakeObject signature, and one body serves every list of GraphState.
template <host::List GraphState::*list>
host::Status graph_list(ProcedureRun& run) {
  return host::List::create(run.graph.*list, run.root);
}

template <host::Map GraphState::*map>
host::Status graph_map(ProcedureRun& run) {
  return host::Map::create(run.graph.*map, run.root);
}

host::Status string_manager(ProcedureRun& run) {
  return host::StringManager::create(run.graph.string_manager, run.root);
}
host::Status result_list(ProcedureRun& run) { return host::List::create(run.result_list, run.root); }
host::Status legend_streams(ProcedureRun& run) { return host::Map::create(run.legend_streams, run.root); }

struct ObjectRow {
  RunObject object;
  MakeObject make;  // null for the section streams, which each procedure holds itself
};

// One row per RunObject, in the enum's order.
constexpr ObjectRow kObjectRows[] = {
    {RunObject::sections, nullptr},
    {RunObject::registered_vars, graph_list<&GraphState::registered_vars>},
    {RunObject::stacked_bars, graph_list<&GraphState::stacked_bars>},
    {RunObject::plot_carried_vars, graph_list<&GraphState::plot_carried_vars>},
    {RunObject::carried_vars, graph_list<&GraphState::carried_vars>},
    {RunObject::key_vars, graph_list<&GraphState::key_vars>},
    {RunObject::response_roles, graph_map<&GraphState::response_roles>},
    {RunObject::legend_names, graph_map<&GraphState::legend_names>},
    {RunObject::color_response_plots, graph_map<&GraphState::color_response_plots>},
    {RunObject::name_use_counter, graph_map<&GraphState::name_use_counter>},
    {RunObject::discrete_attr_vars, graph_map<&GraphState::discrete_attr_vars>},
    {RunObject::range_attr_vars, graph_map<&GraphState::range_attr_vars>},
    {RunObject::group_attr_vars, graph_map<&GraphState::group_attr_vars>},
    {RunObject::group_map_vars, graph_list<&GraphState::group_map_vars>},
    {RunObject::dattrmap_ids, graph_map<&GraphState::dattrmap_ids>},
    {RunObject::rattrmap_ids, graph_map<&GraphState::rattrmap_ids>},
    {RunObject::group_column_map, graph_map<&GraphState::group_column_map>},
    {RunObject::panel_sort_codes, graph_list<&GraphState::panel_sort_codes>},
    {RunObject::summary_axes, graph_list<&GraphState::summary_axes>},
    {RunObject::cell_table_counts, graph_list<&GraphState::cell_table_counts>},
    {RunObject::string_manager, string_manager},
    {RunObject::result_list, result_list},
    {RunObject::legend_streams, legend_streams},
};

// Evaluated by the compiler: a row that is swapped, missing or doubled stops the build, where
// otherwise the wrong object would be made.
constexpr bool rows_in_enum_order() {
  for (size_t i = 0; i < std::size(kObjectRows); ++i)
    if (static_cast<size_t>(kObjectRows[i].object) != i) return false;
  // Ties the row count to legend_streams, so that must remain the last enumerator; one added after
  // it has to be named here instead.
  return static_cast<size_t>(RunObject::legend_streams) + 1 == std::size(kObjectRows);
}
static_assert(rows_in_enum_order(), "kObjectRows holds one row per RunObject, in the enum's order");

}  // namespace

// Must not be called with `sections`: its row holds a null pointer, which would be called here.
// run_make_objects sends that value to run_open_sections first.
host::Status run_make_object(ProcedureRun& run, RunObject object) {
  return kObjectRows[static_cast<size_t>(object)].make(run);
}

host::Status run_open_sections(std::span<host::MemoryStream> sections, HostObject* root) {
  for (host::MemoryStream& stream : sections) {
    VU_TRY(host::MemoryStream::create(stream, root));
    // Opening needs the stream just created, so both steps run for one stream before the next
    // begins. A failure returns at once, and this function does not undo the streams already
    // opened.
    VU_TRY(stream.open_write());
  }
  return {};
}
