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

// Defines `table`, the table under a procedure's generated option names (`opt`, the namespace
// of its grammar header) and with its warning for an empty name (`empty_name`, a
// host::message_ref), with its bundles' member lists in a namespace `table##_members`: both
// procedures' LEGENDITEM statements have these options alike, and a namespace cannot be a
// template argument.
#define VU_DEFINE_LEGEND_ITEM_TABLE(table, opt, empty)                                                   \
  namespace table##_members {                                                                            \
    namespace item = opt::legenditem::slot;                                                              \
    namespace codes = opt::legenditem::code;                                                             \
    using enum BundleMember;                                                                             \
    constexpr BundleMemberSlot fill[] = {{color, item::fillattrs_color},                                 \
                                         {transparency, item::fillattrs_transparency}};                  \
    constexpr BundleMemberSlot line[] = {                                                                \
        {color, item::lineattrs_color},                                                                  \
        {thickness, item::lineattrs_thickness, item::lineattrs_thickness_unit},                          \
        {pattern, item::lineattrs_pattern}};                                                             \
    constexpr BundleMemberSlot outline[] = {                                                             \
        {color, item::outlineattrs_color},                                                               \
        {thickness, item::outlineattrs_thickness, item::outlineattrs_thickness_unit},                    \
        {pattern, item::outlineattrs_pattern}};                                                          \
    constexpr BundleMemberSlot marker[] = {{color, item::markerattrs_color},                             \
                                           {symbol, item::markerattrs_symbol},                           \
                                           {size, item::markerattrs_size, item::markerattrs_size_unit}}; \
    constexpr BundleMemberSlot text[] = {                                                                \
        {color, item::textattrs_color},                                                                  \
        {size, item::textattrs_size, item::textattrs_size_unit},                                         \
        {family, item::textattrs_family},                                                                \
        tpl_weight_member(item::textattrs_weight, codes::textattrs_weight_bold),                         \
        tpl_style_member(item::textattrs_style, codes::textattrs_style_italic)};                         \
    constexpr BundleMemberSlot label[] = {                                                               \
        {color, item::labelattrs_color},                                                                 \
        {size, item::labelattrs_size, item::labelattrs_size_unit},                                       \
        {family, item::labelattrs_family},                                                               \
        tpl_weight_member(item::labelattrs_weight, codes::labelattrs_weight_bold),                       \
        tpl_style_member(item::labelattrs_style, codes::labelattrs_style_italic)};                       \
  }                                                                                                      \
  constexpr LegendItemTable table {                                                                      \
    .slot_count = opt::legenditem::slot_count, .type = opt::legenditem::slot::type,                      \
    .name = opt::legenditem::slot::name, .label = opt::legenditem::slot::label,                          \
    .text = opt::legenditem::slot::text, .nooutline_flag = opt::legenditem::flag::nooutline,             \
    .nofill_flag = opt::legenditem::flag::nofill,                                                        \
    .filled_outlined_markers_flag = opt::legenditem::flag::filledoutlinedmarkers,                        \
    .fill = {" FillAttrs=", opt::legenditem::slot::fillattrs, table##_members::fill,                     \
             kBundleFillColorNoBlank},                                                                   \
    .line = {" Lineattrs=", opt::legenditem::slot::lineattrs, table##_members::line},                    \
    .outline = {" outlineAttrs=", opt::legenditem::slot::outlineattrs, table##_members::outline},        \
    .marker = {" Markerattrs=", opt::legenditem::slot::markerattrs, table##_members::marker},            \
    .text_attributes = {" TextAttrs=", opt::legenditem::slot::textattrs, table##_members::text,          \
                        kBundleCloseWithBlank},                                                          \
    .label_attributes = {" LabelAttrs=", opt::legenditem::slot::labelattrs, table##_members::label,      \
                         kBundleCloseWithBlank},                                                         \
    .empty_name = empty,                                                                                 \
  }

// Appends one "LegendItem" statement to the legend-item section and records its name in
// `legend_names` (when the run has that map); an item whose name is empty is left out after
// the table's warning. Returns Status(), or a host failure (the text written so far stays in
// the section).
host::Status legend_write_legend_item(const StatementNode& statement, GraphState& state,
                                      host::Stream& legend_item_section, const LegendItemTable& table);
