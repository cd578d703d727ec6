/*
 * Turns a statement's label options into template option text, appended to the caller's output.
 * Curve and data labels share one split helper, which builds each option name from the prefix it
 * is given. Location is handled before position, because an inside label changes how the automatic
 * position is written. Nothing is kept between calls.
 */
#include "template/components/curve_labels.h"

#include <string>

#include "template/text/template_out.h"

namespace {

// The split options of the label kind `owner` ("CurveLabel", "DataLabel").
bool write_label_split(TemplateOut& out, const StatementOptions& options, std::span<const uint8_t, 32> flags,
                       const CurveLabelSplitSlots& slots, std::string_view owner) {
  // The split character gates the whole group: without it, the no-drop flag and the justification
  // write nothing.
  if (!options.given(slots.split_char)) return false;
  const std::string prefix(owner);
  out.text(" ").text(prefix).text("Split=true");
  // The character lands inside a quoted string like any other user text.
  out.option(prefix + "SplitChar").quoted_text(options.text(slots.split_char));
  if (flag_is_set(flags, slots.no_drop_flag)) out.text(" ").text(prefix).text("SplitCharDrop=false");
  const std::string justify = prefix + "SplitJustify";
  (void)write_enum_word_row(out, options, {slots.split_justify, justify, slots.justify_words});
  // Reports the split options as written even if no justification followed.
  return true;
}

}  // namespace

bool tpl_write_curve_label_split(TemplateOut& out, const StatementOptions& options,
                                 std::span<const uint8_t, 32> flags, const CurveLabelSplitSlots& slots) {
  return write_label_split(out, options, flags, slots, "CurveLabel");
}

bool tpl_write_data_label_split(TemplateOut& out, const StatementOptions& options,
                                std::span<const uint8_t, 32> flags, const CurveLabelSplitSlots& slots) {
  return write_label_split(out, options, flags, slots, "DataLabel");
}

bool tpl_write_band_curve_labels(TemplateOut& out, const StatementOptions& options,
                                 std::span<const QuotedTextRow> rows) {
  bool written = false;
  // The writer stands left of ||, so a later row is still written after an earlier one succeeded.
  for (const QuotedTextRow& row : rows) written = write_quoted_text_row(out, options, row) || written;
  return written;
}

void tpl_write_curve_label_place(TemplateOut& out, const StatementOptions& options,
                                 const CurveLabelTable& table) {
  // Stays false when no location is given, so an automatic position then takes the ordinary word
  // lookup below.
  bool inside = false;
  if (table.location > 0 && options.holds_number(table.location)) {
    inside = options.code(table.location) == table.location_inside;
    (void)write_enum_word_row(out, options, {table.location, "CurveLabelLocation", table.location_words});
  }
  if (!options.holds_number(table.position)) return;
  const int32_t code = options.code(table.position);
  // Only the automatic code is replaced; an explicit position keeps its own word even for an
  // inside label.
  if (code == table.auto_position && inside) {
    table.auto_inside(table.auto_inside_argument);
    out.option("CurveLabelPosition").text(table.auto_inside_word);
    return;
  }
  (void)write_enum_word_row(
      out, options, {table.position, "CurveLabelPosition", table.position_words, table.other_position_word});
}
