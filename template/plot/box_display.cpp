/*
 * Writes the box plot options in two independent parts: the list of box parts to draw, and the
 * statistics with the attributes of markers and lines. The display list is built from flags that
 * mostly switch parts off, and it may change one flag in the GraphState. The second part only
 * reads the state and takes its option numbers, words and bundles from the BoxDisplayTable.
 */
#include "template/plot/box_display.h"

#include "host/statement.h"
#include "template/plot/attribute_bundles.h"
#include "template/text/template_out.h"

namespace {

// The statistics as the parser keeps them: ALL first is written bare, any other list in
// parentheses; every item is followed by a blank. The flag without a list asks for the
// standard set.
void write_displayed_statistics(TemplateOut& out, const GraphState& state, const StatementOptions& options,
                                const BoxDisplayTable& table) {
  // A missing slot and an empty list are treated alike; only then does the plain flag count.
  const OptionSlot* list = options.slot(table.displaystats_list);
  const int32_t count = list == nullptr ? 0 : host::slot_text_list_count(*list);
  if (count == 0) {
    if (state.flag(table.displaystats)) out.text(" DisplayStats=Standard");
    return;
  }
  out.text(" DisplayStats=");
  // Only the first three characters of the first item decide, in upper case. Items MEAN and STD
  // give " DisplayStats=(MEAN STD )", while ALL gives " DisplayStats=ALL ".
  const bool all = host::slot_text_list_item(*list, 0).value_or("").substr(0, 3) == "ALL";
  if (!all) out.text("(");
  for (int32_t i = 0; i < count; ++i) out.text(host::slot_text_list_item(*list, i).value_or("")).text(" ");
  if (!all) out.text(")");
}

}  // namespace

void tpl_write_box_display_list(TemplateOut& out, GraphState& state, const StatementOptions& options,
                                const BoxDisplayTable& table) {
  const bool connect = options.given(table.connect);
  const bool fill = state.flag(table.fill);
  const bool pattern = state.flag(table.fillpattern);
  const bool any = state.flag(table.notches) || state.flag(table.nocaps) || state.flag(table.nomean) ||
                   state.flag(table.nomedian) || fill || state.flag(table.nofill) || pattern ||
                   state.flag(table.nooutliers) || connect;
  // With no display option at all, no list is written. Once one is given, the list must name each
  // part still drawn: NOMEAN alone gives " display=( caps median fill outliers)".
  if (!any) return;
  // A box with nothing else left to draw keeps its caps.
  if (!state.flag(table.notches) && state.flag(table.nocaps) && state.flag(table.nomean) &&
      state.flag(table.nomedian) && state.flag(table.nofill) && state.flag(table.nooutliers) && !fill &&
      !pattern)
    state.set_flag(table.nocaps, false);
  out.text(" display=(");
  if (state.flag(table.notches)) out.text(" notches");
  if (!state.flag(table.nocaps)) out.text(" caps");
  if (!state.flag(table.nomean)) out.text(" mean");
  if (!state.flag(table.nomedian)) out.text(" median");
  // FILL wins over NOFILL when both are set.
  if (fill || !state.flag(table.nofill)) out.text(" fill");
  if (pattern) out.text(" fillpattern");
  if (!state.flag(table.nooutliers)) out.text(" outliers");
  if (connect) out.text(" connect");
  out.text(")");
}

void tpl_write_box_statistics(TemplateOut& out, const GraphState& state, const StatementOptions& options,
                              const BoxDisplayTable& table) {
  write_enum_word_row(out, options, {table.connect, "connect", table.connect_words});
  write_displayed_statistics(out, state, options, table);
  // The bundle pointers are dereferenced unchecked, so a table must set all five. No default style
  // is passed, so a bundle with neither style element nor member writes nothing.
  write_attribute_bundle(out, options, *table.mean);
  write_attribute_bundle(out, options, *table.outlier);
  write_attribute_bundle(out, options, *table.connect_line);
  write_attribute_bundle(out, options, *table.median);
  write_number_unit_row(out, options, {table.whiskerpct, 0, "whiskerpercentile"});
  write_attribute_bundle(out, options, *table.whisker);
  // The fallback is in upper case like the table's cap shape words, unlike the lower-case words of
  // CONNECT=.
  write_enum_word_row(out, options, {table.capshape, "Capshape", table.capshape_words, "SERIF"});
}
