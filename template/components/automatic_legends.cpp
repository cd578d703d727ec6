/*
 * Decides whether a run needs an automatic legend, and writes the discrete and the continuous one
 * from two maps of the graph state: the legend names and the plots coloured by a response. The
 * need comes first, because the writers rely on its counts and do not judge again whether a legend
 * is wanted. Names and titles are kept as atoms and looked up in the graph's string manager just
 * before they are written.
 */
#include "template/components/automatic_legends.h"

#include "host/object_handles.h"
#include "host/services.h"
#include "template/template_status.h"
#include "template/text/template_out.h"

host::Status tpl_automatic_legend_need(GraphState& graph, const AutomaticLegendCause& cause,
                                       AutomaticLegendNeed& need) {
  VU_TRY(collection_count(graph.legend_names, need.discrete_entries));
  VU_TRY(collection_count(graph.color_response_plots, need.continuous_entries));
  const int32_t n = need.discrete_entries, m = need.continuous_entries;
  // A single entry needs a further cause: n = 1 and m = 0 with no cause gives false, n = 2 gives
  // true. With both maps empty no cause helps, not even a group variable.
  need.wanted = (n > 0 || m > 0) && (cause.histogram_or_density || graph.group_var != 0 ||
                                     cause.fit_written || n > 1 || cause.summarized_with_limits || m > 0);
  return host::Status();
}

host::Status tpl_write_automatic_discrete_legend(GraphState& graph, int32_t entries, host::Stream& stream) {
  auto text_of = [&](HostAtom atom, std::string_view& text) {
    return graph.string_manager.text_of(atom, text);
  };
  TemplateOut out(stream);
  if (graph.group_var == 0 && entries > 0) out.text("DiscreteLegend");
  const HostAtom group_value = host_make_string("<Group>", 7);
  if (group_value == nullptr) return host::Status(kStatusOutOfMemory);
  bool found = false;
  VU_TRY(for_each_entry(graph.legend_names,
                        [&](const host::Value& key, const host::Value& value) -> host::Status {
                          if (found) return host::Status();
                          std::string_view name;
                          if (graph.group_var != 0) {
                            // Compared as atoms, not as text, so this relies on equal texts
                            // sharing one atom.
                            if (value.as_atom() != group_value) return host::Status();
                            VU_TRY(text_of(key.as_atom(), name));
                            out.text("DiscreteLegend").text(" ").quoted_name(name);
                            found = true;
                            return out.status();
                          }
                          VU_TRY(text_of(key.as_atom(), name));
                          out.text(" ").quoted_name(name);
                          return out.status();
                        }));
  // Without a matching entry no keyword was written, so the title is left out too.
  if (found && graph.group_var_label != nullptr) {
    std::string_view label;
    VU_TRY(text_of(graph.group_var_label, label));
    out.text("/ title=").quoted_text(label);
  }
  out.text(";");
  return out.status();
}

host::Status tpl_write_automatic_continuous_legend(GraphState& graph, host::Stream& stream,
                                                   const AutomaticLegendTable& table) {
  auto text_of = [&](HostAtom atom, std::string_view& text) {
    return graph.string_manager.text_of(atom, text);
  };
  host::Iterator it;
  VU_TRY(graph.color_response_plots.iterate(it));
  // The map must hold an entry here, which continuous_entries > 0 tells the caller.
  VU_TRY(it.first());
  host::Value key, value;
  VU_TRY(it.key(key));
  VU_TRY(it.value(value));
  VU_TRY(it.reset());
  std::string_view name;
  VU_TRY(text_of(key.as_atom(), name));
  TemplateOut out(stream);
  out.text(table.continuous_opening).text(" ").quoted_name(name);
  const HostAtom title = value.as_atom();
  const bool integer = table.integer_values(graph);
  // The slash introduces options, so it is written only when at least one of the two follows.
  if (title != nullptr || integer) {
    out.text(" /");
    if (title != nullptr) {
      std::string_view title_text;
      VU_TRY(text_of(title, title_text));
      out.text(" title=").quoted_text(title_text);
    }
    if (integer) out.text(" integer=true");
  }
  out.text(table.continuous_closing);
  return out.status();
}
