/*
 * Names a plot in the output and then registers that name in one of two maps in the run state,
 * which are created on first use. A given name wins over a generated one, and a plot with neither
 * is left unnamed and unregistered.
 */
#include "template/plot/legend_entry_name.h"

#include <string>

#include "host/object_handles.h"
#include "template/text/template_out.h"
#include "template/text/unique_name.h"

namespace {

host::Status register_name(GraphState& state, std::string_view name, const LegendEntryPlot& plot) {
  const host::Value key = host::Value::atom(host::make_atom(name));
  if (plot.color_response) {
    if (!state.color_response_plots) VU_TRY(host::Map::create(state.color_response_plots));
    const HostAtom title =
        state.color_response_label != nullptr ? state.color_response_label : state.color_response_name;
    return state.color_response_plots.add(key, host::Value::atom(title));
  }
  if (!state.legend_names) VU_TRY(host::Map::create(state.legend_names));
  // The entry is a marker, not a group value: it records whether the name stands for several
  // entries.
  const std::string_view entry = plot.grouped ? "<Group>" : "<Empty>";
  return state.legend_names.add(key, host::Value::atom(host::make_atom(entry)));
}

}  // namespace

host::Status tpl_write_legend_entry_name(TemplateOut& out, GraphState& state, const LegendEntryPlot& plot) {
  std::string name;
  if (!plot.given_name.empty()) {
    name = std::string(plot.given_name);
  } else if (plot.generate && !plot.keyword.empty()) {
    name = std::string(plot.keyword);
    if (!state.name_use_counter) VU_TRY(host::Map::create(state.name_use_counter));
    // Changes `name` in place, using the run's counter; a given name bypasses this step.
    VU_TRY(tpl_make_unique_name(state.name_use_counter, name));
  } else {
    return {};
  }
  out.option("NAME").quoted_name(name);
  // Checked before registering, so that a name whose writing failed never reaches the maps.
  VU_TRY(out.status());
  return register_name(state, name, plot);
}
