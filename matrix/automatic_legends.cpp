#include "matrix/automatic_legends.h"

#include <string_view>

#include "host/object_handles.h"
#include "matrix_options.h"
#include "template/plot/statement_access.h"
#include "template/template_status.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;

}  // namespace

host::Status matrix_write_automatic_legends(MatrixRun& run) {
  MatrixRunFlags& flags = run.flags;
  GraphState& graph = run.graph;
  if (tpl::has_flag(run.procedure, opt::proc::flag::noautolegend) || !flags.auto_legend_allowed)
    return host::Status();
  int32_t n = 0, c = 0;
  VU_TRY(collection_count(graph.legend_names, n));
  VU_TRY(collection_count(graph.color_response_plots, c));
  const bool wanted = flags.histogram_present || graph.group_var != 0 || flags.fit_present || n > 1 ||
                      (flags.summarised_present && flags.limits_requested) || c > 0;
  if ((n <= 0 && c <= 0) || !wanted) return host::Status();

  auto text_of = [&](HostAtom atom, std::string_view& text) {
    return graph.string_manager.text_of(atom, text);
  };

  // The discrete part, always made: its own stream at the bottom.
  host::MemoryStream stream;
  VU_TRY(host::MemoryStream::create(stream, run.root));
  VU_TRY(stream.open_write());
  {
    TemplateOut out(stream);
    if (graph.group_var == 0 && n > 0) out.text("DiscreteLegend");
    const HostAtom group_value = host_make_string("<Group>", 7);
    if (group_value == nullptr) return host::Status(kStatusOutOfMemory);
    bool found = false;
    VU_TRY(for_each_entry(graph.legend_names,
                          [&](const host::Value& key, const host::Value& value) -> host::Status {
                            if (found) return host::Status();
                            std::string_view name;
                            if (graph.group_var != 0) {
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
    if (found && graph.group_var_label != nullptr) {
      std::string_view label;
      VU_TRY(text_of(graph.group_var_label, label));
      out.text("/ title=").quoted_text(label);
    }
    out.text(";");
    VU_TRY(out.status());
  }
  VU_TRY(stream.close());
  VU_TRY(run.legend_streams.add(host::Value::object(stream.get()), host::Value::int32(kLegendBottom)));
  (void)stream.detach();
  flags.legend_positions |= kLegendBitBottom;

  if (c > 0) {
    TemplateOut out(run.section(MatrixSection::continuous_legend));
    host::Iterator it;
    VU_TRY(graph.color_response_plots.iterate(it));
    VU_TRY(it.first());
    host::Value key, value;
    VU_TRY(it.key(key));
    VU_TRY(it.value(value));
    VU_TRY(it.reset());
    std::string_view name;
    VU_TRY(text_of(key.as_atom(), name));
    out.text(" Sidebar / align=right;").text(" ContinuousLegend").text(" ").quoted_name(name);
    const HostAtom title = value.as_atom();
    if (title != nullptr || graph.heat_map_present != 0) {
      out.text(" /");
      if (title != nullptr) {
        std::string_view title_text;
        VU_TRY(text_of(title, title_text));
        out.text(" title=").quoted_text(title_text);
      }
      if (graph.heat_map_present != 0) out.text(" integer=true");
    }
    out.text(";").text(" EndSideBar;");
    VU_TRY(out.status());
  }
  return host::Status();
}
