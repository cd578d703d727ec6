// DROPLINE of the panel procedure: the drop-line core with VUMATRIX's numbers. Its lines
// fall to the X and Y axes of each panel cell; there are no secondary axes.
#include "host/messages.h"
#include "matrix/components/component_writers.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "template/components/drop_lines.h"
#include "template/components/reference_lines.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::dropline::slot;
using enum BundleMember;

// The label's text attributes: colour, size, family, weight, style.
constexpr BundleMemberSlot kLabelMembers[] = {{color, slot::labelattrs_color},
                                              {size, slot::labelattrs_size, slot::labelattrs_size_unit},
                                              {family, slot::labelattrs_family},
                                              {weight, slot::labelattrs_weight},
                                              {style, slot::labelattrs_style}};
constexpr BundleMemberSlot kLineMembers[] = {
    {color, slot::lineattrs_color},
    {pattern, slot::lineattrs_pattern},
    {thickness, slot::lineattrs_thickness, slot::lineattrs_thickness_unit}};

constexpr DropLineTable kDropLine{
    .slot_count = opt::dropline::slot_count,
    .x = slot::x,
    .y = slot::y,
    .drop_to = slot::dropto,
    .name = slot::name,
    .legend_label = slot::legendlabel,
    .label = slot::label,
    .discrete_offset = slot::discreteoffset,
    .transparency = slot::transparency,
    .dataskin = {slot::dataskin, "DataSkin", kDataSkinWords},
    .x2axis_flag = -1,
    .y2axis_flag = -1,
    .noclip_flag = opt::dropline::flag::noclip,
    .label_attributes = {" LabelAttrs=", slot::labelattrs, kLabelMembers, kBundleCloseWithBlank},
    .line_attributes = {" Lineattrs=", slot::lineattrs, kLineMembers, kBundleCloseWithBlank},
    .offset_out_of_range = host::message_ref<854, 67>,
};

}  // namespace

int32_t matrix_write_drop_line(const StatementNode& statement, GraphState& state,
                               host::Stream& plot_section) {
  return tpl_write_drop_line(statement, state, plot_section, kDropLine, matrix_write_role_variable);
}
