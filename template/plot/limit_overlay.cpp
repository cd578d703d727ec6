/*
 * Writes one scatter statement with markers of size 0, so that only its error bars show, as the
 * limits of a summarized line chart. The exported function at the end writes the two axis roles,
 * then calls the helpers, which append their options to the same output in a fixed order until
 * write_end closes the statement with ";". All but write_end take the PlotWriteContext. Two of
 * them also change what it refers to: write_group_layout stores the group order in the graph
 * state, and write_error_roles normalizes the sides of the limits.
 */
#include "template/plot/limit_overlay.h"

#include <string>

#include "template/data/summary_entries.h"
#include "template/plot/group_attribute_maps.h"
#include "template/plot/group_layout.h"
#include "template/text/template_out.h"

namespace {

// The horizontal scatter's pseudo-keyword: its summary column goes to " X=".
constexpr std::string_view kHorizontalKeyword = "HLIMIT";

// Needs both a group variable in the statement's option and one recorded for the run; otherwise it
// writes nothing and succeeds. The table decides which of the two numbers goes to the role writer.
host::Status write_group(PlotWriteContext& context, const LimitOverlayTable& table) {
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  if (!options.holds_variable(table.group_option) || state.group_var == 0) return host::Status();
  if (table.group_of_run_record && state.group_var_name == nullptr) return host::Status();
  const int32_t variable = table.group_of_run_record ? static_cast<int32_t>(state.group_var)
                                                     : options.variable(table.group_option);
  // A non-empty attribute name takes " Group=" itself. The role writer is then still called for
  // the variable, but with a blank in place of the role's name.
  std::string attribute;
  VU_TRY(tpl_group_attribute_variable(state, attribute));
  if (attribute.empty()) return table.write_role(out, " Group=", variable, state, {});
  out.text(" Group=").text(attribute);
  return table.write_role(out, " ", variable, state, {});
}

void write_group_layout(PlotWriteContext& context, const LimitOverlayTable& table) {
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  const std::string_view display =
      enum_word_of(kGroupDisplayWords, static_cast<int32_t>(state.group_display));
  if (!display.empty()) out.text(" groupdisplay=").text(display);
  // Skipped when the categories are ordered by response, which also leaves state.group_order as it
  // was.
  if (options.holds_number(table.grouporder_option) && !orders_by_response(state.category_order)) {
    const int32_t order = options.code(table.grouporder_option);
    const std::string_view word = enum_word_of(kGroupOrderWords, order);
    if (!word.empty()) out.text(" grouporder=").text(word);
    // Outside the test of the word, so a code that has no template word is still recorded in the
    // state although nothing is written for it.
    state.group_order = static_cast<uint32_t>(order);
  }
  if (options.holds_number(table.clusterwidth_option))
    out.text(" clusterwidth=").number(options.number(table.clusterwidth_option));
}

// The first source that applies wins: the limit attributes, then the line's colour, then the
// line's style element, whose contrast colour is used, and last the cycling GraphData element.
// When none applies, no attribute is written.
void write_error_bar_attributes(PlotWriteContext& context, const LimitOverlayTable& table) {
  const GraphState& state = context.state;
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  if (options.any_given(table.limit_attr_options)) {
    write_attribute_bundle(out, options, *table.error_bar_attrs);
  } else if (options.given(table.line_color_option)) {
    out.text(" ErrorBarAttrs=(color=").color(options.text(table.line_color_option)).text(")");
  } else if (options.given(table.line_attrs_option)) {
    out.text(" ErrorBarAttrs=(color=").text(options.text(table.line_attrs_option)).text(":contrastcolor)");
  } else if ((context.line_style_default || !table.contrast_after_line_default) &&
             state.cycling_mode == CyclingMode::lines && state.group_var == 0) {
    out.text(" errorBarAttrs=(color=GraphData")
        .integer(state.style_index + table.contrast_style_offset)
        .text(":contrastcolor)");
  }
}

// Derives the column names from the same ordinal that the summary role was written with, so the
// error bars belong to the plotted summary column.
void write_error_roles(PlotWriteContext& context, LimitSpec& limits, int32_t number) {
  const bool horizontal = context.has(kMarkHorizontal);
  const std::string_view upper_role = horizontal ? " XErrorUpper=" : " YErrorUpper=";
  const std::string_view lower_role = horizontal ? " XErrorLower=" : " YErrorLower=";
  const std::string upper = limit_upper_column(number);
  const std::string lower = limit_lower_column(number);
  // A value other than upper only or lower only becomes both, and is stored through the reference
  // for later readers of the limits. Each test below then excludes just the opposite side, so that
  // both sides pass both tests.
  if (limits.sides != kLimitsUpper && limits.sides != kLimitsLower) limits.sides = kLimitsBoth;
  if (limits.sides != kLimitsLower) context.out.text(upper_role).text(upper);
  if (limits.sides != kLimitsUpper) context.out.text(lower_role).text(lower);
}

host::Status write_end(TemplateOut& out, const StatementOptions& options, const LimitOverlayEndTable& table) {
  if (options.holds_number(table.transparency))
    out.text(" DataTransparency=").number(options.number(table.transparency));
  if (options.holds_number(table.discrete_offset)) {
    const double offset = options.number(table.discrete_offset);
    // The negated range test also refuses a NaN, for which both comparisons are false. The bounds
    // themselves are allowed: 0.5 is written, 0.6 gives the message and a user error, and the
    // closing ";" is then not reached.
    if (!(offset >= -0.5 && offset <= 0.5)) {
      table.offset_out_of_range();
      return host::Status::user_error();
    }
    out.text(" discreteOffset=").number(offset);
  }
  if (options.holds_number(table.cap_scale))
    out.text(" errorBarCapScale=").number(options.number(table.cap_scale));
  out.text(";");
  return host::Status();
}

}  // namespace

host::Status tpl_write_limit_overlay(PlotWriteContext& context, const LimitOverlayTable& table) {
  if (!context.has(kMarkSummarizedLine) || context.limits == nullptr) return host::Status();
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  const bool horizontal = context.has(kMarkHorizontal);
  // The summary role takes the pseudo-keyword for every horizontal chart. The category role takes
  // it only when the table has group_of_run_record, and the statement's own keyword otherwise.
  const std::string_view keyword = horizontal ? kHorizontalKeyword : std::string_view(context.keyword);
  // Without a STAT= number the statistic is the sum.
  const int32_t stat = options.holds_number(table.stat_option) ? options.code(table.stat_option) : kStatSum;

  // A horizontal chart has its categories on Y, so the category option is written as " Y=" there
  // although the table calls it x_option.
  out.text(" Scatterplot");
  VU_TRY(table.write_role(out, horizontal ? " Y=" : " X=", options.variable(table.x_option), state,
                          table.group_of_run_record ? keyword : std::string_view(context.keyword)));
  VU_TRY(table.write_summary_role(out, options.variable(table.y_option), state, keyword, stat,
                                  context.summary_ordinal));
  out.text(" / markerattrs=(size=0)");
  VU_TRY(write_group(context, table));
  write_group_layout(context, table);
  if (state.flag(table.nolimitcaps_flag)) out.text(" ErrorBarCapShape=none");
  write_error_bar_attributes(context, table);
  write_error_roles(context, *context.limits, context.summary_ordinal);
  if (state.flag(table.x2axis_flag)) out.text(" xaxis=x2");
  if (state.flag(table.y2axis_flag)) out.text(" yaxis=y2");
  return write_end(out, options, table.end);
}
