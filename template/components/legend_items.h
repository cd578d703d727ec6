// LEGENDITEM statements: a named legend entry that belongs to no plot (a fill, a marker, a
// line, a marker with a line, or a text). Shared by both procedures through a table of
// each procedure's numbers; any status but Status() stops the run.
#pragma once

#include <cstdint>

#include "host/abi_parse.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "host/status.h"
#include "template/graph_state.h"
#include "template/plot/attribute_bundles.h"
#include "template/plot/statement_names.h"

struct LegendItemTable {
  int32_t slot_count;
  int32_t type;  // the TYPE keyword as stored
  int32_t name;
  int32_t label;
  int32_t text;
  int nooutline_flag;
  int nofill_flag;
  int filled_outlined_markers_flag;
  // In the order written: fill, line, outline, marker, text and label attributes.
  BundleSpec fill;
  BundleSpec line;
  BundleSpec outline;
  BundleSpec marker;
  BundleSpec text_attributes;
  BundleSpec label_attributes;
  // NAME='': no legend could list the item, so it is left out with this warning.
  host::MessageRef<> empty_name;
};

// The member lists of the bundles of a procedure's LEGENDITEM statement, over its generated
// `names`.
template <class Names>
struct LegendItemMembers {
  using slot = typename Names::slot;
  using enum BundleMember;
  static constexpr BundleMemberSlot fill[] = {{color, slot::fillattrs_color},
                                              {transparency, slot::fillattrs_transparency}};
  static constexpr BundleMemberSlot line[] = {
      {color, slot::lineattrs_color},
      {thickness, slot::lineattrs_thickness, slot::lineattrs_thickness_unit},
      {pattern, slot::lineattrs_pattern}};
  static constexpr BundleMemberSlot outline[] = {
      {color, slot::outlineattrs_color},
      {thickness, slot::outlineattrs_thickness, slot::outlineattrs_thickness_unit},
      {pattern, slot::outlineattrs_pattern}};
  static constexpr BundleMemberSlot marker[] = {{color, slot::markerattrs_color},
                                                {symbol, slot::markerattrs_symbol},
                                                {size, slot::markerattrs_size, slot::markerattrs_size_unit}};
  static constexpr auto text = VU_TEXT_BUNDLE_MEMBERS(Names, textattrs);
  static constexpr auto label = VU_TEXT_BUNDLE_MEMBERS(Names, labelattrs);
};

// The table over a procedure's LEGENDITEM names (its generated `names`) and its warning for an
// empty name: both procedures' LEGENDITEM statements have these options alike.
template <class Names>
constexpr LegendItemTable tpl_legend_item_table(host::MessageRef<> empty_name) {
  using slot = typename Names::slot;
  using flag = typename Names::flag;
  using members = LegendItemMembers<Names>;
  return {.slot_count = Names::slot_count,
          .type = slot::type,
          .name = slot::name,
          .label = slot::label,
          .text = slot::text,
          .nooutline_flag = flag::nooutline,
          .nofill_flag = flag::nofill,
          .filled_outlined_markers_flag = flag::filledoutlinedmarkers,
          .fill = {" FillAttrs=", slot::fillattrs, members::fill, kBundleFillColorNoBlank},
          .line = {" Lineattrs=", slot::lineattrs, members::line},
          .outline = {" outlineAttrs=", slot::outlineattrs, members::outline},
          .marker = {" Markerattrs=", slot::markerattrs, members::marker},
          .text_attributes = {" TextAttrs=", slot::textattrs, members::text, kBundleCloseWithBlank},
          .label_attributes = {" LabelAttrs=", slot::labelattrs, members::label, kBundleCloseWithBlank},
          .empty_name = empty_name};
}

// Appends one "LegendItem" statement to the legend-item section and records its name in
// `legend_names` (when the run has that map); an item whose name is empty is left out after
// the table's warning. Returns Status(), or a host failure (the text written so far stays in
// the section).
host::Status legend_write_legend_item(const StatementNode& statement, GraphState& state,
                                      host::Stream& legend_item_section, const LegendItemTable& table);
