/*
 * Writes the template text for text-plot options, driven by a table of option numbers so that one
 * body serves both procedures. The main writer runs the position and size helpers in the order the
 * table asks for, then adds the splitting, cluster axis and display parts that suit the plot.
 * Values come from the statement's options, while on/off choices come from flags in the graph
 * state. Only the variable roles can fail, and a failure ends the writing at that point, with the
 * earlier text already in the output.
 */
#include "template/plot/text_options.h"

#include "host/statement.h"
#include "template/text/template_out.h"

void tpl_write_text_pad(TemplateOut& out, const StatementOptions& options, const TextPlotTable& table) {
  tpl_write_pad(out, options, "pad", table.pad);
  // The single-word form wins: once it is written, the list of sides is not read, so
  // contributeOffsets appears at most once.
  if (write_enum_word_row(out, options, table.offsets)) return;
  const OptionSlot* listed = options.slot(table.offsets_sides);
  if (listed == nullptr) return;
  out.text(" contributeOffsets=(");
  for (double code : host::slot_read_numbers(*listed)) {
    // The list holds its codes as doubles, so each is cast back to an integer for the lookup. A
    // code that yields no word is left out, and the sides keep the order of the list.
    const std::string_view side = enum_word_of(table.offset_side_words, static_cast<int32_t>(code));
    if (!side.empty()) out.text(" ").text(side);
  }
  out.text(")");
}

namespace {

host::Status write_text_position(TemplateOut& out, const StatementOptions& options, GraphState& state,
                                 const TextPlotTable& table) {
  // One option takes either a variable or a word; the variable is tested first, and the word row
  // is tried only without one.
  if (options.holds_variable(table.position)) {
    VU_TRY(table.write_role(out, " position=", options.variable(table.position), state, {}));
  } else {
    write_enum_word_row(out, options, table.position_word);
  }
  write_number_unit_row(out, options, table.split_width);
  write_enum_word_row(out, options, table.vcenter);
  return host::Status();
}

host::Status write_size_response(TemplateOut& out, const StatementOptions& options, GraphState& state,
                                 const TextPlotTable& table, bool text_plot) {
  struct ScaleNames {
    std::string_view response, maximum, maximum_response;
  };
  static constexpr ScaleNames kTextSize{" SizeResponse=", "SizeMax", "SizeMaxResponse"};
  static constexpr ScaleNames kLineThickness{" LineThicknessResponse=", "LineThicknessMax",
                                             "LineThicknessMaxResponse"};
  // The same option numbers serve both plots and only the written names change: a line plot's
  // maximum goes out as LineThicknessMax, a text plot's as SizeMax.
  const ScaleNames& names = text_plot ? kTextSize : kLineThickness;
  if (options.holds_variable(table.size_response))
    VU_TRY(table.write_role(out, names.response, options.variable(table.size_response), state, {}));
  write_number_unit_row(out, options, table.size_min);
  // The bounds do not depend on the response variable; they are tried even when no role was
  // written above.
  write_number_unit_row(out, options, {table.size_max, table.size_max_unit, names.maximum});
  write_number_unit_row(out, options, {table.size_max_response, 0, names.maximum_response});
  return host::Status();
}

void write_text_splitting(TemplateOut& out, const StatementOptions& options, const GraphState& state,
                          const TextPlotTable& table) {
  // The split character, its drop setting and the justification are written only after a split
  // policy has been written.
  if (!write_enum_word_row(out, options, table.split_policy)) return;
  write_quoted_text_row(out, options, table.split_char);
  if (state.flag(table.split_char_no_drop_flag)) out.text(" SplitCharDrop=false");
  write_enum_word_row(out, options, table.split_justify);
}

void write_text_display(TemplateOut& out, const GraphState& state, const TextPlotTable& table) {
  const bool outline = state.flag(table.outline_flag);
  const bool fill = state.flag(table.backfill_flag);
  // With neither flag set nothing is written, which avoids an empty Display list.
  if (!outline && !fill) return;
  out.text(" Display=(");
  if (outline) out.text(" Outline");
  if (fill) out.text(" Fill");
  out.text(")");
}

}  // namespace

host::Status tpl_write_text_plot_options(TemplateOut& out, const StatementOptions& options, GraphState& state,
                                         const TextPlotTable& table, bool text_plot) {
  if (table.order == TextOptionOrder::position_first) {
    if (text_plot) VU_TRY(write_text_position(out, options, state, table));
    VU_TRY(write_size_response(out, options, state, table, text_plot));
    // In this order a line plot ends here, without a position or a cluster axis.
    if (!text_plot) return {};
  } else {
    VU_TRY(write_size_response(out, options, state, table, text_plot));
    // Here the position is written for line plots too, and they go on to the cluster axis below;
    // the splitting and display parts stay with text plots.
    VU_TRY(write_text_position(out, options, state, table));
  }
  if (text_plot) write_text_splitting(out, options, state, table);
  write_enum_word_row(out, options, table.cluster_axis);
  if (text_plot) write_text_display(out, state, table);
  return {};
}

void tpl_write_backlight(TemplateOut& out, const StatementOptions& options, const GraphState& state,
                         const TextPlotTable& table) {
  if (!state.flag(table.backlight_flag)) return;
  out.option("backlight");
  // The flag alone turns the backlight on; the number only replaces the word auto, and a number
  // without the flag writes nothing.
  if (options.holds_number(table.backlight))
    out.number(options.number(table.backlight));
  else
    out.text("auto");
}
