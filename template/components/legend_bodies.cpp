/*
 * Turns LEGEND and GRADLEGEND options into template text for both procedures. A discrete legend
 * draws its entries from the names listed in the statement and from the legend-name map, where the
 * key is the entry and the value its owner; a continuous legend takes its plots and default titles
 * from the colour-response map. Both maps are only read here, so whatever registers entries in
 * them must have run first. Option numbers come from the table and fixed pieces of text from the
 * frame, while on/off switches are read from the flags in the graph state. Most helpers' results
 * are dropped, and the status of the output is returned at the end.
 */
#include "template/components/legend_bodies.h"

#include <array>
#include <vector>

#include "host/object_handles.h"
#include "host/statement.h"
#include "template/plot/attribute_bundles.h"
#include "template/plot/option_rows.h"
#include "template/text/template_out.h"

namespace {

using enum BundleMember;

// Stored number that stands for the golden ratio keyword. Being negative, it can't clash with a
// usable aspect, which has to be above zero.
constexpr double kGoldenAspect = -999;
constexpr std::string_view kGroupEntry = "<Group>";

// A text style bundle: " name=", the style element, then "(" the members ")".
void write_text_bundle(TemplateOut& out, const StatementOptions& options, std::string_view name,
                       const LegendTextSlots& slots) {
  const std::array<BundleMemberSlot, 5> members =
      tpl_text_bundle_members(slots.color, slots.size, slots.size_unit, slots.family, slots.weight,
                              slots.font_style, slots.bold, slots.italic);
  (void)write_attribute_bundle(out, options, {name, slots.style, members});
}

// The texts of a text-list option, in order.
std::vector<std::string_view> text_list(const StatementOptions& options, int32_t option) {
  // Holds views, not copies, of the item texts. An option without a slot gives an empty list,
  // which callers treat as not given; an item that yields no text keeps its place as an empty
  // string.
  std::vector<std::string_view> texts;
  const OptionSlot* list = options.slot(option);
  if (list == nullptr) return texts;
  const int32_t count = host::slot_text_list_count(*list);
  for (int32_t i = 0; i < count; ++i) texts.push_back(host::slot_text_list_item(*list, i).value_or(""));
  return texts;
}

// Writes, quoted, the key of every entry of the legend-name map whose value is `owner`, or
// of every entry when `all` is set; `only_value` receives the value of a map's only entry.
host::Status write_entries(TemplateOut& out, host::Map& names, HostAtom owner, bool all,
                           HostAtom& only_value) {
  // Counts every entry visited, not just those written, so `only_value` ends up non-null only for
  // a map of exactly one entry: the first visit sets it and the second clears it for good. An
  // empty map leaves it untouched, so the caller has to initialise it.
  int32_t seen = 0;
  return for_each_entry(names, [&](const host::Value& key, const host::Value& value) {
    only_value = ++seen == 1 ? value.as_atom() : nullptr;
    if (all || value.as_atom() == owner) out.text(" ").quoted_name(host::atom_text(key.as_atom()));
    return out.status();
  });
}

// Writes the item size group only when at least one of its four options is given; a unit alone
// doesn't open it.
void write_item_size(TemplateOut& out, const StatementOptions& options, const DiscreteLegendTable& table) {
  if (!options.given(table.line_length) && !options.given(table.fill_height) && !options.given(table.scale) &&
      !options.given(table.fill_aspect))
    return;
  const NumberUnitRow sizes[] = {{table.line_length, table.line_length_unit, "linelength"},
                                 {table.fill_height, table.fill_height_unit, "fillHeight"},
                                 {table.scale, 0, "heightScale"}};
  out.text(" itemsize=(");
  for (const NumberUnitRow& row : sizes) (void)write_number_unit_row(out, options, row);
  if (options.holds_number(table.fill_aspect)) {
    const double aspect = options.number(table.fill_aspect);
    // The golden value has to be tested before the sign: -999 would otherwise fall through to the
    // warning for zero or negative aspects. An aspect of 1.5 is written as a number, while 0 gives
    // the warning and no aspect.
    if (aspect == kGoldenAspect)
      out.text(" fillAspectRatio=golden");
    else if (aspect > 0)
      out.option("fillAspectRatio").number(aspect);
    else
      (void)table.bad_fill_aspect();
  }
  out.text(")");
}

// BORDER wins when both flags are set; with neither, nothing is written and the template's own
// default stands.
void write_border(TemplateOut& out, const GraphState& state, int border, int no_border) {
  if (state.flag(border))
    out.text(" Border=true");
  else if (state.flag(no_border))
    out.text(" Border=false");
}

// One continuous legend of `name`, titled by `default_title` unless the statement says otherwise.
void write_continuous_legend(TemplateOut& out, const StatementOptions& options, const GraphState& state,
                             const ContinuousLegendTable& table, const ContinuousLegendFrame& frame,
                             std::string_view name, HostAtom default_title) {
  out.text(frame.head).text("ContinuousLegend").text(" ").quoted_name(name).text(" /").text(frame.placement);
  // A title in the statement is written even when the no-title flag is set; that flag suppresses
  // only the default title. A null default means there is no title to fall back on.
  if (options.given(table.title))
    out.option("Title").quoted_text(options.text(table.title));
  else if (default_title != nullptr && !state.flag(table.no_title))
    out.option("title").quoted_text(host::atom_text(default_title));
  write_text_bundle(out, options, " TitleAttrs=", table.title_attrs);
  if (state.flag(table.extract_scale_flag)) {
    out.text(" extractscale=true");
    (void)write_enum_word_row(out, options,
                              {table.extract_scale, "extractscaletype", table.extract_scale_words});
  }
  // The frame's pad is a fallback: it is written only when tpl_write_pad reports that it wrote
  // none, so the two never appear together.
  if (!tpl_write_pad(out, options, "outerpad", table.outer_pad)) out.text(frame.default_pad);
  if (state.flag(table.integer)) out.text(" Integer=true");
  write_border(out, state, table.border, table.no_border);
  out.text(";").text(frame.tail);
}

}  // namespace

host::Status tpl_write_discrete_legend(const StatementNode& statement, GraphState& state, TemplateOut& out,
                                       const DiscreteLegendTable& table, const DiscreteLegendFrame& frame) {
  const StatementOptions options(statement, table.slot_count);
  const std::vector<std::string_view> names = text_list(options, table.names);
  int32_t entries = 0;
  VU_TRY(collection_count(state.legend_names, entries));
  // Listed names are enough for a legend even when nothing is registered. Returning before the
  // first write keeps an empty statement out of the template.
  if (entries <= 0 && names.empty()) return {};

  out.text("DiscreteLegend");
  HostAtom only_value = nullptr;
  if (!names.empty()) {
    for (std::string_view name : names) {
      out.text(" ").quoted_name(name);
      // The name itself is always written, then the entries it owns. With k1 and k3 owned by a,
      // and k2 by b, the list "a b" gives a, k1, k3, b, k2, the entries of one owner following the
      // map's order.
      if (entries > 0)
        VU_TRY(write_entries(out, state.legend_names, host::make_atom(name), false, only_value));
    }
    // The loop may have left the value of a single-entry map here. Clearing it keeps the group
    // variable's label from titling a legend whose entries were listed by name.
    only_value = nullptr;
  } else {
    VU_TRY(write_entries(out, state.legend_names, nullptr, true, only_value));
  }
  // The entry of a grouped plot alone is titled by the group variable.
  const bool group_legend =
      only_value != nullptr && state.group_var != 0 && only_value == host::make_atom(kGroupEntry);

  out.text(" /").text(frame.after_slash);
  const bool across = options.given(table.across);
  const bool down = options.given(table.down);
  // ACROSS takes precedence: DOWN counts only when ACROSS is not given at all, so ACROSS=0 with
  // DOWN=3 writes neither. DOWN also needs column-major order so that entries fill each column
  // before starting the next.
  if (across && options.number(table.across) > 0)
    out.option("across").number(options.number(table.across));
  else if (!across && down && options.number(table.down) > 0)
    out.option("down").number(options.number(table.down)).text(" order=columnMajor");
  (void)write_enum_word_row(out, options, {table.type, "type", table.type_words});
  out.text(frame.placement);

  // The statement's title comes first. The group label is used only when no names were listed and
  // the map's one entry has the group marker as its value.
  if (options.given(table.title))
    out.option("Title").quoted_text(options.text(table.title));
  else if (group_legend && state.group_var_label != nullptr)
    out.option("Title").quoted_text(host::atom_text(state.group_var_label));
  write_text_bundle(out, options, " TitleAttrs=", table.title_attrs);
  write_text_bundle(out, options, " ValueAttrs=", table.value_attrs);
  const std::vector<std::string_view> excluded = text_list(options, table.exclude);
  if (!excluded.empty()) {
    out.text(" Exclude=(");
    // Excluded entries are matched by name: written as the entries themselves are.
    for (std::string_view name : excluded) out.text(" ").quoted_name(name);
    out.text(")");
  }
  if (options.holds_number(table.sort_order))
    (void)write_enum_word_row(out, options, {table.sort_order, "sortorder", table.sort_order_words, "auto"});
  write_item_size(out, options, table);
  (void)tpl_write_pad(out, options, "outerpad", table.outer_pad);
  write_border(out, state, table.border, table.no_border);
  out.text(frame.after_border);
  if (state.flag(table.auto_item_size)) out.text(" AutoItemSize=true");
  if (state.flag(table.auto_outline)) out.text(" fillItemOutline=auto");
  out.text(";");
  return out.status();
}

host::Status tpl_write_continuous_legends(const StatementNode& statement, GraphState& state, TemplateOut& out,
                                          const ContinuousLegendTable& table,
                                          const ContinuousLegendFrame& frame) {
  const StatementOptions options(statement, table.slot_count);
  host::Map& plots = state.color_response_plots;
  if (options.given(table.plot)) {
    const std::string_view name = options.text(table.plot);
    HostAtom title = nullptr;
    if (plots) {
      host::Value value;
      bool found = false;
      VU_TRY(plots.get(host::Value::atom(host::make_atom(name)), value, found, kArgAtom));
      // A plot missing from the map still gets its legend, just without a default title; the same
      // holds when there is no map.
      if (found) title = value.as_atom();
    }
    write_continuous_legend(out, options, state, table, frame, name, title);
    return out.status();
  }
  // Without a named plot, each map entry becomes a complete statement of its own, with the frame's
  // head and tail repeated around it. The key is the plot name and the value its default title.
  VU_TRY(for_each_entry(plots, [&](const host::Value& key, const host::Value& value) {
    write_continuous_legend(out, options, state, table, frame, host::atom_text(key.as_atom()),
                            value.as_atom());
    return out.status();
  }));
  return out.status();
}
