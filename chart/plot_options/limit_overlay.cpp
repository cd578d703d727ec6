// After the statement: the limits of a summarized line chart. The series itself takes no
// error roles, so an invisible scatter plot at the same category and statistic positions
// draws the error bars to the limit columns, with the chart's group, group layout, limit
// attributes, axes, transparency, offset and cap scale.
#include <string>

#include "chart/plot_options/option_groups.h"
#include "chart/plot_options/option_tables.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "template/plot/group_attribute_maps.h"
#include "template/plot/limit_overlay.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;
namespace flag = opt::plot::flag;

constexpr LimitOverlayEndTable kOverlayEnd{
    .transparency = slot::transparency,
    .discrete_offset = slot::discreteoffset,
    .cap_scale = slot::limitcapscale,
    .offset_out_of_range = host::message_ref<msg::chart::discrete_offset_range>};

// The horizontal overlay's keyword: its statistic goes to " X=".
constexpr std::string_view kHorizontalKeyword = "HLIMIT";

constexpr EnumWord kGroupDisplayWords[] = {{1, "stack"}, {2, "cluster"}, {3, "overlay"}};
constexpr EnumWord kGroupOrderWords[] = {
    {1, "data"}, {2, "ascending"}, {3, "descending"}, {4, "reversedata"}};

constexpr int32_t kLimitAttrOptions[] = {slot::limitattrs, slot::limitattrs_color, slot::limitattrs_thickness,
                                         slot::limitattrs_pattern};

struct ErrorRoleNames {
  std::string_view upper;
  std::string_view lower;
};

host::Status write_group(PlotWriteContext& context) {
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  if (options.holds_variable(slot::group) && state.group_var != 0 && state.group_var_name != nullptr) {
    const int32_t variable = static_cast<int32_t>(state.group_var);
    std::string attribute;
    VU_TRY(tpl_group_attribute_variable(state, attribute));
    if (attribute.empty()) {
      VU_TRY(chart_write_role_variable(out, " Group=", variable, state, {}));
    } else {
      out.text(" Group=").text(attribute);
      VU_TRY(chart_write_role_variable(out, " ", variable, state, {}));
    }
  }
  const std::string_view display =
      enum_word_of(kGroupDisplayWords, static_cast<int32_t>(state.group_display));
  if (!display.empty()) out.text(" groupdisplay=").text(display);
  if (options.holds_number(slot::grouporder) && state.category_order < kOrderResponseAscending) {
    const int32_t order = options.code(slot::grouporder);
    const std::string_view word = enum_word_of(kGroupOrderWords, order);
    if (!word.empty()) out.text(" grouporder=").text(word);
    state.group_order = static_cast<uint32_t>(order);
  }
  if (options.holds_number(slot::clusterwidth))
    out.text(" clusterwidth=").number(options.number(slot::clusterwidth));
  return 0;
}

void write_error_bar_attributes(PlotWriteContext& context) {
  const GraphState& state = context.state;
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  if (options.any_given(kLimitAttrOptions)) {
    write_attribute_bundle(out, options, plot_bundle::kErrorBarAttrs);
    return;
  }
  if (options.given(slot::lineattrs_color)) {
    out.text(" ErrorBarAttrs=(color=").color(options.text(slot::lineattrs_color)).text(")");
  } else if (options.given(slot::lineattrs)) {
    out.text(" ErrorBarAttrs=(color=").text(options.text(slot::lineattrs)).text(":contrastcolor)");
  } else if (context.line_style_default && state.cycling_mode == 6 && state.group_var == 0) {
    out.text(" errorBarAttrs=(color=GraphData").integer(state.style_index).text(":contrastcolor)");
  }
}

void write_error_roles(PlotWriteContext& context, LimitSpec& limit_spec) {
  const ErrorRoleNames names = context.type.has(kMarkHorizontal) ? ErrorRoleNames{" XErrorUpper=", " XErrorLower="}
                                                       : ErrorRoleNames{" YErrorUpper=", " YErrorLower="};
  const std::string upper = limit_upper_column(context.limit_index);
  const std::string lower = limit_lower_column(context.limit_index);
  switch (limit_spec.sides) {
    case opt::plot::code::limits_upper: context.out.text(names.upper).text(upper); break;
    case opt::plot::code::limits_lower: context.out.text(names.lower).text(lower); break;
    default:
      limit_spec.sides = opt::plot::code::limits_both;
      context.out.text(names.upper).text(upper).text(names.lower).text(lower);
      break;
  }
}

}  // namespace

host::Status write_limit_overlay(PlotWriteContext& context) {
  if (!context.type.has(kMarkSummarizedLine) || !context.has_limit_spec || context.summary.limits == nullptr) return 0;
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  const bool horizontal = context.type.has(kMarkHorizontal);
  const std::string_view keyword = horizontal ? kHorizontalKeyword : std::string_view(context.keyword);
  const int32_t stat =
      options.holds_number(opt::vbar::slot::stat) ? options.code(opt::vbar::slot::stat) : kStatSum;

  // The overlay only names the chart's summary column: the chart's own entry stands for it.
  out.text(" Scatterplot");
  VU_TRY(chart_write_role_variable(
          out, horizontal ? " Y=" : " X=", options.variable(slot::x), state, keyword));
  VU_TRY(chart_write_summary_role(out, options.variable(slot::y), state, keyword, stat,
                                                      context.summary_ordinal));
  out.text(" / markerattrs=(size=0)");
  VU_TRY(write_group(context));
  if (state.flag(flag::nolimitcaps)) out.text(" ErrorBarCapShape=none");
  write_error_bar_attributes(context);
  write_error_roles(context, *context.summary.limits);
  if (state.flag(flag::x2axis)) out.text(" xaxis=x2");
  if (state.flag(flag::y2axis)) out.text(" yaxis=y2");
  return tpl_write_limit_overlay_end(out, options, kOverlayEnd);
}
