// COLAXISTABLE and ROWAXISTABLE: the axis-table core with VUMATRIX's numbers. A table is
// an inner margin of the panel cell's prototype, so it is repeated in every cell like the
// plots. Its text goes into the plot section only when it is complete: a role that fails
// leaves nothing of the table behind, and its result ends the run.
#include "template/components/axis_tables.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "matrix/components/component_writers.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "template/plot/statement_access.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::axis_table::slot;
namespace flag = opt::axis_table::flag;
using enum BundleMember;

// The text bundles: colour, size, family, weight, style, closed with " )".
constexpr BundleMemberSlot kTitleMembers[] = {{color, slot::titleattrs_color},
                                              {size, slot::titleattrs_size, slot::titleattrs_size_unit},
                                              {family, slot::titleattrs_family},
                                              {weight, slot::titleattrs_weight},
                                              {style, slot::titleattrs_style}};
constexpr BundleMemberSlot kLabelMembers[] = {{color, slot::labelattrs_color},
                                              {size, slot::labelattrs_size, slot::labelattrs_size_unit},
                                              {family, slot::labelattrs_family},
                                              {weight, slot::labelattrs_weight},
                                              {style, slot::labelattrs_style}};
constexpr BundleMemberSlot kValueMembers[] = {{color, slot::valueattrs_color},
                                              {size, slot::valueattrs_size, slot::valueattrs_size_unit},
                                              {family, slot::valueattrs_family},
                                              {weight, slot::valueattrs_weight},
                                              {style, slot::valueattrs_style}};

// A panel table has no indent and no secondary axis; without LABELPOS= the labels of both
// kinds of table stand at the near end of their axis.
const AxisTableTable kMatrixAxisTables{
    .slot_count = opt::axis_table::slot_count,
    .values = slot::values,
    .x = slot::x,
    .y = slot::y,
    .position = slot::position,
    .title = slot::title,
    .class_variable = slot::class_,
    .label_pos = slot::labelpos,
    .name = slot::name,
    .color_group = slot::colorgroup,
    .attr_id = slot::attrid,
    .stat = slot::stat,
    .text_group = slot::textgroup,
    .text_group_id = slot::textgroupid,
    .value_halign = slot::valuehalign,
    .value_justify = slot::valuejustify,
    .label_halign = slot::labelhalign,
    .label_justify = slot::labeljustify,
    .title_halign = slot::titlehalign,
    .title_justify = slot::titlejustify,
    .class_display = slot::classdisplay,
    .class_order = slot::classorder,
    .label_text = slot::label,
    .indent = -1,
    .indent_unit = -1,
    .indent_weight = -1,
    .pad = {slot::pad, slot::pad_unit, slot::pad_left, slot::pad_left_unit, slot::pad_right,
            slot::pad_right_unit, slot::pad_top, slot::pad_top_unit, slot::pad_bottom, slot::pad_bottom_unit},
    .title_attributes = {" HeaderLabelAttrs=", slot::titleattrs, kTitleMembers, kBundleCloseWithBlank},
    .label_attributes = {" LabelAttrs=", slot::labelattrs, kLabelMembers, kBundleCloseWithBlank},
    .value_attributes = {" ValueAttrs=", slot::valueattrs, kValueMembers, kBundleCloseWithBlank},
    .label_flag = flag::label,
    .no_label_flag = flag::nolabel,
    .separator_flag = flag::separator,
    .stat_label_flag = flag::statlabel,
    .no_stat_label_flag = flag::nostatlabel,
    .no_missing_char_flag = flag::nomissingchar,
    .no_missing_class_flag = flag::nomissingclass,
    .drop_on_missing_flag = flag::droponmissing,
    .name_literals_mark = opt::mark::name_literals,
    .side_names = {"COL", "ROW"},
    .keyword_shown = 12,
    .no_axis_variable = host::message_ref<854, 96>,
    .wrong_axis = host::message_ref<854, 98>,
    .class_ignored = host::message_ref<854, 97>,
    .axis_role_ignored = host::message_ref<854, 99>,
    .stat_replaced = host::message_ref<854, 101>,
    .indent_weight_ignored = host::message_ref<854, 128>,
    .category_stat_replaced = host::message_ref<860, 111>,
    .text_group_without_id = host::message_ref<854, 109>,
    .unknown_id = host::message_ref<854, 80>,
    .mapped_elsewhere = host::message_ref<854, 81>,
    .y_labels_at_far_end = false,
};

}  // namespace

int32_t matrix_write_axis_tables(const StatementNode& statement, GraphState& state,
                                 host::Stream& plot_section, int32_t summarized, int32_t horizontal) {
  AxisTableCall call;
  call.x_table = tpl::keyword_is(&statement, "COLAXISTABLE");
  call.summarized = summarized != 0;
  call.horizontal = horizontal != 0;
  call.keyword = tpl::keyword_of(&statement);
  const HostAtom axis_name = call.x_table ? state.primary_x_name : state.primary_y_name;
  if (axis_name != nullptr) call.axis_variable_name = host::atom_text(axis_name);
  if (!tpl_axis_table_allowed(statement, kMatrixAxisTables, call, axis_name != nullptr)) return 0;
  const int32_t position =
      tpl::option_given(&statement, slot::position) ? tpl::option_code(&statement, slot::position) : 0;
  return tpl_write_inner_axis_table(statement, state, plot_section, kMatrixAxisTables, call, position,
                                    matrix_write_role_variable, matrix_write_summary_role);
}
