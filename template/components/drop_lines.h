// Drop lines: a line from a point to the X axis, the Y axis or both, one template
// "Dropline" per statement. Both procedures write them through this core with their own
// numbers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "host/abi_parse.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "host/status.h"
#include "template/components/reference_lines.h"
#include "template/graph_state.h"
#include "template/plot/attribute_bundles.h"
#include "template/plot/option_rows.h"
#include "template/plot/primary_axis.h"
#include "template/plot/statement_names.h"

struct DropLineTable {
  int32_t slot_count;
  int32_t x;  // X= and Y=: a variable, a number or a quoted text
  int32_t y;
  int32_t drop_to;
  std::span<const EnumWord> drop_to_words;
  int32_t name;
  int32_t legend_label;
  int32_t label;  // a quoted text or a variable
  int32_t discrete_offset;
  int32_t transparency;
  EnumWordRow dataskin;
  int x2axis_flag;  // -1 when the procedure's drop lines have no secondary axes
  int y2axis_flag;
  int noclip_flag;
  BundleSpec label_attributes;
  BundleSpec line_attributes;
  host::MessageRef<> offset_out_of_range;  // DISCRETEOFFSET= outside -0.5 to 0.5
};

// The table over a procedure's DROPLINE names (its generated `names`). The panel procedure's
// drop lines have no secondary axes: its grammar has no X2AXIS or Y2AXIS, so those are -1.
template <class Names>
inline constexpr auto kDropLineLabelMembers = VU_TEXT_BUNDLE_MEMBERS(Names, labelattrs);
template <class Names>
inline constexpr BundleMemberSlot kDropLineLineMembers[] = {
    {BundleMember::color, Names::slot::lineattrs_color},
    {BundleMember::pattern, Names::slot::lineattrs_pattern},
    {BundleMember::thickness, Names::slot::lineattrs_thickness, Names::slot::lineattrs_thickness_unit}};

template <class Names>
constexpr DropLineTable tpl_drop_line_table() {
  using slot = typename Names::slot;
  using flag = typename Names::flag;
  return {
      .slot_count = Names::slot_count,
      .x = slot::x,
      .y = slot::y,
      .drop_to = slot::dropto,
      .drop_to_words = keyword_words<typename Names::keyword::dropto, WordCase::lower>,
      .name = slot::name,
      .legend_label = slot::legendlabel,
      .label = slot::label,
      .discrete_offset = slot::discreteoffset,
      .transparency = slot::transparency,
      .dataskin = {slot::dataskin, "DataSkin",
                   keyword_words<typename Names::keyword::dataskin, WordCase::lower>},
      .x2axis_flag = VU_NAME_OR_NONE(flag, x2axis),
      .y2axis_flag = VU_NAME_OR_NONE(flag, y2axis),
      .noclip_flag = flag::noclip,
      .label_attributes = {" LabelAttrs=", slot::labelattrs, kDropLineLabelMembers<Names>,
                           kBundleCloseWithBlank},
      .line_attributes = {" Lineattrs=", slot::lineattrs, kDropLineLineMembers<Names>, kBundleCloseWithBlank},
      .offset_out_of_range = host::message_ref<msg::chart::discrete_offset_range>,
  };
}

// The variables that the options of a line drawn beside summarized charts hold (a drop
// line's point and label, a parametric line's point and slope), carried into the summary
// tables so that the line finds them there.
host::Status tpl_carry_line_variables(GraphState& state, const StatementOptions& options,
                                      std::initializer_list<int32_t> option_numbers);

// Writes one "Dropline" statement and records the numeric coordinates under the line's own
// axes and the coordinate variables in the run record. Returns Status(),
// Status::user_error() after the offset message, the role writer's failure, or a host
// failure.
host::Status tpl_write_drop_line(const StatementNode& statement, GraphState& state,
                                 host::Stream& plot_section, const DropLineTable& table,
                                 RoleWriter write_role);
