// After a summarized line chart with limits: the series takes no error roles, so an
// invisible scatter plot on the chart's category and summary column draws the limits as
// error bars, with the chart's group, group layout, limit attributes, transparency, offset
// and cap scale. It names the chart's own summary column: it is no summary entry of its own.
#include <string>

#include "host/messages.h"
#include "host/object_handles.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix/plot_options/option_tables.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "template/plot/group_attribute_maps.h"
#include "template/plot/limit_overlay.h"
#include "template/plot/plot_codes.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;
namespace flag = opt::plot::flag;

// The limits take their cap scale from the limit options, not from the capscale slot that error
// bars use. The message reference goes along so that the shared code can report a bad offset as
// this procedure's own message.
constexpr LimitOverlayEndTable kOverlayEnd{
    .transparency = slot::transparency,
    .discrete_offset = slot::discreteoffset,
    .cap_scale = slot::limitcapscale,
    .offset_out_of_range = host::message_ref<msg::matrix::discrete_offset_range>};
namespace code = opt::plot::code;

// The summary step reads the limit record by the shared names of these codes.
static_assert(code::limits_both == kLimitsBoth && code::limits_upper == kLimitsUpper &&
              code::limits_lower == kLimitsLower && code::limitstat_clm == kLimitStatClm &&
              code::limitstat_stderr == kLimitStatStdErr && code::limitstat_stddev == kLimitStatStdDev);

// The horizontal scatter's pseudo-keyword: its summary column goes to " X=".
constexpr std::string_view kHorizontalKeyword = "HLIMIT";

// These codes are matched against group_display in the run record, not against an option of the
// statement. A code without a word leaves the option out.
constexpr EnumWord kGroupDisplayWords[] = {{1, "stack"}, {2, "cluster"}, {3, "overlay"}};
constexpr EnumWord kGroupOrderWords[] = {{code::grouporder_data, "data"},
                                         {code::grouporder_ascending, "ascending"},
                                         {code::grouporder_descending, "descending"},
                                         {code::grouporder_reversedata, "reversedata"}};

// Giving one of these is enough to stop the limits from borrowing the colour of the line.
constexpr int32_t kLimitAttrOptions[] = {slot::limitattrs, slot::limitattrs_color, slot::limitattrs_thickness,
                                         slot::limitattrs_pattern};

// Groups the scatter only if the statement has a group variable and the run record holds one too;
// otherwise nothing is written and the call succeeds.
host::Status write_group(PlotWriteContext& context) {
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  if (!options.holds_variable(slot::group) || state.group_var == 0) return 0;
  const int32_t variable = options.variable(slot::group);
  std::string attribute;
  VU_TRY(tpl_group_attribute_variable(state, attribute));
  if (attribute.empty()) return matrix_write_role_variable(out, " Group=", variable, state, {});
  // The attribute text comes straight after the role name, so the variable follows with a bare
  // blank as its prefix; passing " Group=" again would write the role twice.
  out.text(" Group=").text(attribute);
  return matrix_write_role_variable(out, " ", variable, state, {});
}

void write_group_layout(PlotWriteContext& context) {
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  const std::string_view display =
      enum_word_of(kGroupDisplayWords, static_cast<int32_t>(state.group_display));
  if (!display.empty()) out.text(" groupdisplay=").text(display);
  // Once category_order reaches kOrderResponseAscending, a given group order is neither written
  // nor recorded, and state.group_order keeps its earlier value.
  if (options.holds_number(slot::grouporder) && state.category_order < kOrderResponseAscending) {
    const int32_t order = options.code(slot::grouporder);
    const std::string_view word = enum_word_of(kGroupOrderWords, order);
    if (!word.empty()) out.text(" grouporder=").text(word);
    state.group_order = static_cast<uint32_t>(order);
  }
  if (options.holds_number(slot::clusterwidth))
    out.text(" clusterwidth=").number(options.number(slot::clusterwidth));
}

// The first source that applies wins: the limit attributes, the line's explicit colour, the line's
// style element, then the cycled style. If none applies, no attributes are written. With lineattrs
// given as GraphData3 the colour becomes GraphData3:contrastcolor; with cycling and a style index
// of 4 it is also GraphData3.
void write_scatter_error_bar_attributes(PlotWriteContext& context) {
  const GraphState& state = context.state;
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  if (options.any_given(kLimitAttrOptions)) {
    write_attribute_bundle(out, options, matrix_bundle::kErrorBarAttrs);
  } else if (options.given(slot::lineattrs_color)) {
    out.text(" ErrorBarAttrs=(color=").color(options.text(slot::lineattrs_color)).text(")");
  } else if (options.given(slot::lineattrs)) {
    out.text(" ErrorBarAttrs=(color=").text(options.text(slot::lineattrs)).text(":contrastcolor)");
  } else if (state.cycling_mode == 6 && state.group_var == 0) {
    // The line took the style's next data element; its limits take that element's contrast
    // colour (the line attributes have advanced the style index past it).
    out.text(" errorBarAttrs=(color=GraphData").integer(state.style_index - 1).text(":contrastcolor)");
  }
}

// Both column names derive from the chart's summary number, so the error bars belong to the same
// summary as the plotted points.
void write_error_roles(PlotWriteContext& context, LimitSpec& limits) {
  const bool horizontal = context.has(kMarkHorizontal);
  const std::string_view upper_role = horizontal ? " XErrorUpper=" : " YErrorUpper=";
  const std::string_view lower_role = horizontal ? " XErrorLower=" : " YErrorLower=";
  const std::string upper = limit_upper_column(context.summary_number);
  const std::string lower = limit_lower_column(context.summary_number);
  // Any other code counts as both sides. The result is stored through the reference, so the
  // caller's limit record changes as well.
  if (limits.sides != code::limits_upper && limits.sides != code::limits_lower)
    limits.sides = code::limits_both;
  // Each side is ruled out only by the opposite code, so limits_both passes both tests, while
  // limits_upper writes the upper role alone.
  if (limits.sides != code::limits_lower) context.out.text(upper_role).text(upper);
  if (limits.sides != code::limits_upper) context.out.text(lower_role).text(lower);
}

}  // namespace

host::Status write_limits_scatter(PlotWriteContext& context) {
  if (!context.has(kMarkSummarizedLine) || context.limits == nullptr) return 0;
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  const bool horizontal = context.has(kMarkHorizontal);
  // Without a STAT option the statistic is the sum.
  const int32_t stat =
      options.holds_number(opt::vbar::slot::stat) ? options.code(opt::vbar::slot::stat) : kStatSum;

  out.text(" Scatterplot");
  // A horizontal chart has its category on Y and its summary on X, so the two roles swap axes.
  VU_TRY(matrix_write_role_variable(
          out, horizontal ? " Y=" : " X=", options.variable(slot::x), state, context.keyword));
  VU_TRY(matrix_write_summary_role(
          out, options.variable(slot::y), state,
          horizontal ? kHorizontalKeyword : std::string_view(context.keyword), stat, context.summary_number));
  // The slash ends the required roles, so every option must come after it. Markers of size 0 leave
  // just the error bars visible.
  out.text(" / markerattrs=(size=0)");
  VU_TRY(write_group(context));
  write_group_layout(context);
  if (state.flag(flag::nolimitcaps)) out.text(" ErrorBarCapShape=none");
  // This must run after the chart's line attributes are written, because the cycled colour is
  // found by counting back one from the advanced style index.
  write_scatter_error_bar_attributes(context);
  write_error_roles(context, *context.limits);
  return tpl_write_limit_overlay_end(out, options, kOverlayEnd);
}
