// DROPLINE: the drop-line core with VUCHART's numbers.
#include "chart/component_writers.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "template/components/drop_lines.h"
#include "template/components/reference_lines.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::dropline::slot;
using enum BundleMember;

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
    .x2axis_flag = opt::dropline::flag::x2axis,
    .y2axis_flag = opt::dropline::flag::y2axis,
    .noclip_flag = opt::dropline::flag::noclip,
    .label_attributes = {" LabelAttrs=", slot::labelattrs, kLabelMembers, kBundleCloseWithBlank},
    .line_attributes = {" Lineattrs=", slot::lineattrs, kLineMembers, kBundleCloseWithBlank},
    .offset_out_of_range = {854, 67},
};

}  // namespace

int32_t chart_write_drop_line(const StatementNode& statement, GraphState& state, host::Stream& plot_section) {
  return tpl_write_drop_line(statement, state, plot_section, kDropLine, chart_write_role_variable);
}
