// After a summarized line chart with limits: the series takes no error roles, so an invisible
// scatter plot on the chart's category and summary column draws the limits as error bars,
// with the chart's group, group layout, limit attributes, axes, transparency, offset and cap
// scale. It names the chart's own summary column: it is no summary entry of its own. Both
// procedures write it here over their tables.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "host/messages.h"
#include "host/status.h"
#include "template/plot/attribute_bundles.h"
#include "template/plot/option_rows.h"
#include "template/plot/plot_write_context.h"
#include "template/plot/role_writer.h"

class TemplateOut;

struct LimitOverlayEndTable {
  int32_t transparency;
  int32_t discrete_offset;
  int32_t cap_scale;  // LIMITCAPSCALE=
  host::MessageRef<> offset_out_of_range;
};

struct LimitOverlayTable {
  RoleWriter write_role;
  host::Status (*write_summary_role)(TemplateOut& out, int32_t response, GraphState& state,
                                     std::string_view keyword, int32_t stat, int32_t ordinal);
  int32_t x_option, y_option, stat_option, group_option, grouporder_option, clusterwidth_option;
  std::array<int32_t, 4> limit_attr_options;  // LIMITATTRS= and its parts
  int32_t line_color_option, line_attrs_option;
  const BundleSpec* error_bar_attrs;
  int nolimitcaps_flag, x2axis_flag, y2axis_flag;  // -1 when the procedure has no second axes
  // The single cell names its group by the run record's group variable and passes the
  // pseudo-keyword to the category role as well; the panels name the statement's GROUP=
  // variable and pass their own keyword there.
  bool group_of_run_record;
  // The single cell colours the error bars after the line's GraphData element only when the
  // line took it, and at the current style index; the panels' line always takes it and has
  // moved the index past it.
  bool contrast_after_line_default;
  int32_t contrast_style_offset;
  LimitOverlayEndTable end;
};

// What a procedure's overlay has of its own besides its option numbers.
struct LimitOverlayRules {
  RoleWriter write_role;
  decltype(LimitOverlayTable::write_summary_role) write_summary_role;
  const BundleSpec* error_bar_attrs;
  int x2axis_flag, y2axis_flag;
  bool group_of_run_record;
  bool contrast_after_line_default;
  int32_t contrast_style_offset;
  host::MessageRef<> offset_out_of_range;
};

// The table over a procedure's generated names of the plot statements (`Plot`) and of the
// summarized bars (`Bar`, whose STAT= the line charts share), and its rules.
template <class Plot, class Bar>
constexpr LimitOverlayTable tpl_limit_overlay_table(const LimitOverlayRules& rules) {
  using slot = typename Plot::slot;
  return {.write_role = rules.write_role,
          .write_summary_role = rules.write_summary_role,
          .x_option = slot::x,
          .y_option = slot::y,
          .stat_option = Bar::slot::stat,
          .group_option = slot::group,
          .grouporder_option = slot::grouporder,
          .clusterwidth_option = slot::clusterwidth,
          .limit_attr_options = {slot::limitattrs, slot::limitattrs_color, slot::limitattrs_thickness,
                                 slot::limitattrs_pattern},
          .line_color_option = slot::lineattrs_color,
          .line_attrs_option = slot::lineattrs,
          .error_bar_attrs = rules.error_bar_attrs,
          .nolimitcaps_flag = Plot::flag::nolimitcaps,
          .x2axis_flag = rules.x2axis_flag,
          .y2axis_flag = rules.y2axis_flag,
          .group_of_run_record = rules.group_of_run_record,
          .contrast_after_line_default = rules.contrast_after_line_default,
          .contrast_style_offset = rules.contrast_style_offset,
          .end = {.transparency = slot::transparency,
                  .discrete_offset = slot::discreteoffset,
                  .cap_scale = slot::limitcapscale,
                  .offset_out_of_range = rules.offset_out_of_range}};
}

// Writes the scatter when the statement is a summarized line chart with limits; a user error
// (after its message) or a failed host call leaves it unfinished.
host::Status tpl_write_limit_overlay(PlotWriteContext& context, const LimitOverlayTable& table);
