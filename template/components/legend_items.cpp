/*
 * Writes one legend item statement and registers its name, so that a discrete legend built later
 * from the same map can list it. The name check comes before any output, and registration happens
 * midway, once the name is written.
 */
#include "template/components/legend_items.h"

#include "template/plot/option_rows.h"
#include "template/text/template_out.h"

namespace {

constexpr std::string_view kEmptyEntry = "<Empty>";

}  // namespace

host::Status legend_write_legend_item(const StatementNode& statement, GraphState& state,
                                      host::Stream& legend_item_section, const LegendItemTable& table) {
  StatementOptions options(statement, table.slot_count);
  // Only a name given as empty is refused. A statement without NAME passes, and its item is
  // written but not registered.
  if (options.given(table.name) && options.text(table.name).empty()) {
    (void)table.empty_name();
    return {};
  }
  TemplateOut out(legend_item_section);
  out.text("LegendItem");
  if (options.given(table.type)) out.option("TYPE").text(options.text(table.type));
  if (options.given(table.name)) {
    // Legends list the entry under this name: written escaped, as every writer of
    // legend-entry names writes them, and recorded as given.
    const std::string_view name = options.text(table.name);
    out.option("NAME").quoted_name(name);
    if (state.legend_names) {
      // The entry is the key and the marker its owner, so a legend of all registered entries
      // includes the item, whereas a legend with listed names shows it when its own name is
      // listed.
      const host::Status added = state.legend_names.add(host::Value::atom(host::make_atom(name)),
                                                        host::Value::atom(host::make_atom(kEmptyEntry)));
      VU_TRY(added);
    }
  }
  out.text(" /");
  for (const BundleSpec* bundle : {&table.fill, &table.line, &table.outline, &table.marker,
                                   &table.text_attributes, &table.label_attributes})
    (void)write_attribute_bundle(out, options, *bundle);
  if (options.given(table.label)) out.option("LABEL").quoted_text(options.text(table.label));
  if (options.given(table.text)) out.option("TEXT").quoted_text(options.text(table.text));
  const bool no_fill = flag_is_set(state.stmt_flags, table.nofill_flag);
  const bool no_outline = flag_is_set(state.stmt_flags, table.nooutline_flag);
  // Written only when exactly one part is turned off: NOFILL alone gives "FillDisplay=( Outline)".
  // With both flags or neither, the option is left out.
  if (no_fill != no_outline) {
    out.text(" FillDisplay=(");
    if (!no_fill) out.text(" Fill");
    if (!no_outline) out.text(" Outline");
    out.text(")");
  }
  if (flag_is_set(state.stmt_flags, table.filled_outlined_markers_flag))
    out.text(" filledOutlinedMarker=true");
  out.text(";");
  return out.status();
}
