/*
 * Connects the data-set services to a host and cleans up after each step. Installation creates the
 * host's State, hooks it to the step end and to number refusals, and registers the service
 * functions. Those functions work on the handles, bindings and formats kept in that State until
 * the step-end hook reports handles still live and empties it. The missing-text source and default
 * read settings are not cleared there, so they carry over to later steps.
 */
#include "emulator/dataservices/data_services_internal.h"

namespace emu {

using namespace data_services_detail;
namespace svc = host::svc;

namespace {

// ---------------------------------------------------------------- step end

void end_of_step(State& state, StepReport& report) {
  for (auto& record : state.handles) {
    if (record->live) {
      report.problems.push_back("data set " + record->name + " left open at step end" +
                                place_suffix(state.host->place(record->place)));
      mark_finished(*state.host, *record);
    }
  }
  // The groups, indexes and remembered lookups hold plain pointers to handle and binding records,
  // so they are emptied before the handles that own those records are destroyed.
  state.grouped.clear();
  state.statement_by_names.clear();
  state.panel_names.clear();
  state.step_input.reset();
  for (auto& record : state.handles) record->bindings.clear();
  state.binding_index.clear();
  state.handle_index.clear();
  state.forget_lookups();
  // A later handle may be allocated at the same address, and a leftover pointer would then match
  // it by mistake.
  state.last_described = nullptr;
  state.last_described_number = 0;
  state.handles.clear();
  state.formats.clear();
}

}  // namespace

void install_data_services(Host& host) {
  auto state = std::make_unique<State>();
  state->host = &host;
  // The hooks capture this plain pointer because the unique_ptr is moved into the map next; the
  // State itself keeps its address.
  State* raw = state.get();
  states()[&host] = std::move(state);
  // state_of remembers the State it found last, which may be the one just replaced.
  forget_last_state();
  host.add_step_end_hook([raw](StepReport& report) { end_of_step(*raw, report); });
  host.add_number_refusal_hook([raw](std::string_view variable) { note_refused_variable(*raw, variable); });

  host.install<svc::host_widen_stored_number>(widen_stored_number);
  host.install<svc::host_declare_read_variables>(declare_read_variables);
  host.install<svc::host_format_char>(format_char_service);
  host.install<svc::host_format_number>(format_number_service);
  host.install<svc::host_load_format>(load_format);
  host.install<svc::host_get_variable>(get_variable);
  host.install<svc::host_cursor_status>(cursor_status);
  host.install<svc::host_view_enable_by>(view_enable_by);
  host.install<svc::host_view_set_by_vars>(view_set_by_vars);
  host.install<svc::host_get_variable_list>(get_variable_list);
  host.install<svc::host_by_line_text>(by_line_text);
  host.install<svc::host_view_next_group>(view_next_group);
  host.install<svc::host_view_rewind>(view_rewind);
  host.install<svc::host_by_substitute>(by_substitute);
  host.install<svc::host_view_finish>(view_finish);
  host.install<svc::host_end_dataset_pass>(end_dataset_pass);
  host.install<svc::host_binding_release>(binding_release);
  host.install<svc::host_cursor_next>(cursor_next);
  host.install<svc::host_binding_load_row>(binding_load_row);
  host.install<svc::host_open_view>(open_view);
  host.install<svc::host_dataset_attribute>(dataset_attribute);
  host.install<svc::host_create_utility_view>(create_utility_view);
  host.install<svc::host_dataset_var_count>(dataset_var_count);
  host.install<svc::host_find_variable>(find_variable);
  host.install<svc::host_bind_variable>(bind_variable);
  host.install<svc::host_commit_obs_binding>(commit_obs_binding);
  host.install<svc::host_create_obs_binding>(create_obs_binding);
  host.install<svc::host_view_finish_table>(view_finish_table);
  host.install<svc::host_view_begin_read>(view_begin_read);
  // Shares its implementation with host_find_variable, so a change to find_variable affects both
  // services.
  host.install<svc::host_find_variable_in>(find_variable);
  host.install<svc::host_sort>(sort);
}

// Does nothing for a host without a State, so it has to follow install_data_services, which also
// starts again from an empty source.
void set_missing_text_source(Host& host, std::function<std::string()> source) {
  if (State* state = state_of(host)) state->missing_text = std::move(source);
}

void set_default_read_settings(Host& host, ReadSettings settings) {
  if (State* state = state_of(host)) state->defaults = settings;
}

}  // namespace emu
