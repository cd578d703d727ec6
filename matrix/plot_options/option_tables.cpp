#include "matrix/plot_options/option_tables.h"

#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "template/plot/plot_bundles.h"

namespace {

namespace slot = matrix_options::plot::slot;

using enum BundleMember;

// The label texts of data labels, bar labels, texts and values share their options.
constexpr BundleMemberSlot kLabelTextMembers[] = {
    {color, slot::datalabelattrs_color},
    {size, slot::datalabelattrs_size, slot::datalabelattrs_size_unit},
    {family, slot::datalabelattrs_family},
    tpl_weight_member(slot::datalabelattrs_weight, matrix_options::plot::code::datalabelattrs_weight_bold),
    tpl_style_member(slot::datalabelattrs_style, matrix_options::plot::code::datalabelattrs_style_italic)};
constexpr BundleMemberSlot kErrorBarMembers[] = {
    {color, slot::errorbarattrs_color},
    {pattern, slot::errorbarattrs_pattern},
    {thickness, slot::errorbarattrs_thickness, slot::errorbarattrs_thickness_unit}};
// Curve labels name the family before the size.
constexpr BundleMemberSlot kCurveLabelMembers[] = {
    {color, slot::curvelabelattrs_color},
    {family, slot::curvelabelattrs_family},
    {size, slot::curvelabelattrs_size, slot::curvelabelattrs_size_unit},
    tpl_weight_member(slot::curvelabelattrs_weight, matrix_options::plot::code::curvelabelattrs_weight_bold),
    tpl_style_member(slot::curvelabelattrs_style, matrix_options::plot::code::curvelabelattrs_style_italic)};
constexpr BundleMemberSlot kFillPatternMembers[] = {{color, slot::fillpatternattrs_color},
                                                    {pattern_name, slot::fillpatternattrs_pattern}};
constexpr BundleMemberSlot kAltFillMembers[] = {{color, slot::altfillattrs_color},
                                                {transparency, slot::altfillattrs_transparency}};

}  // namespace

namespace matrix_bundle {
namespace slot = matrix_options::plot::slot;
using Plot = matrix_options::plot::names;
const BundleSpec kMarkerAttrs = tpl_marker_attrs<Plot>;
const BundleSpec kMarkerFillAttrs = tpl_marker_fill_attrs<Plot>;
const BundleSpec kMarkerOutlineAttrs = tpl_marker_outline_attrs<Plot>;
const BundleSpec kMarkerCharAttrs = tpl_marker_char_attrs<Plot>;
const BundleSpec kLineAttrs = tpl_line_attrs<Plot>;
const BundleSpec kLineAsOutlineAttrs = tpl_line_as_outline_attrs<Plot>;
const BundleSpec kBarOutlineAttrs = tpl_bar_outline_attrs<matrix_options::vbar::names>;
const BundleSpec kDataLabelAttrs{" DataLabelAttrs=", slot::datalabelattrs, kLabelTextMembers,
                                 kBundleCloseWithBlank};
const BundleSpec kBarLabelAttrs{" BarLabelAttrs=", slot::datalabelattrs, kLabelTextMembers,
                                kBundleCloseWithBlank};
const BundleSpec kTextAttrs{" TextAttrs=", slot::datalabelattrs, kLabelTextMembers, kBundleCloseWithBlank};
const BundleSpec kValueAttrs{" ValueAttrs=", slot::datalabelattrs, kLabelTextMembers, kBundleCloseWithBlank};
const BundleSpec kSegmentLabelAttrs = tpl_segment_label_attrs<Plot>;
const BundleSpec kErrorBarAttrs{" ErrorBarAttrs=", slot::errorbarattrs, kErrorBarMembers};
const BundleSpec kCurveLabelAttrs{" CurveLabelAttrs=", slot::curvelabelattrs, kCurveLabelMembers,
                                  kBundleCloseWithBlank};
const BundleSpec kLabelAttrs{" LabelAttrs=", slot::curvelabelattrs, kCurveLabelMembers,
                             kBundleCloseWithBlank};
const BundleSpec kFillAttrs = tpl_fill_attrs<Plot>;
const BundleSpec kFillPatternAttrs{" FillPatternAttrs=", slot::fillpatternattrs, kFillPatternMembers,
                                   kBundleFillColorNoBlank};
const BundleSpec kAltFillAttrs{" AltFillAttrs=", slot::altfillattrs, kAltFillMembers,
                               kBundleFillColorNoBlank};
const BundleSpec kBaselineAttrs = tpl_baseline_attrs<Plot>;
}  // namespace matrix_bundle

const LimitRoleTable kMatrixLimitRoles =
    tpl_limit_role_table<matrix_options::plot::names>(matrix_write_role_variable);
