/*
 * Defines the constant descriptions that write_attribute_bundle follows, and the limit-role table
 * that write_plot_roles passes on. A description joins an option text, the slot of its style
 * element and a member list. Some are taken ready-made from PlotBundles, instantiated for this
 * procedure's plot and vbar names; the others are built here from the member arrays. Nothing is
 * written or changed here. The header has to stay included: its extern declarations give these
 * namespace-scope constants external linkage, without which the option groups would not link to
 * them.
 */
#include "matrix/plot_options/option_tables.h"

#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "template/plot/plot_bundles.h"
#include "template/plot/statement_names.h"

namespace {

namespace slot = matrix_options::plot::slot;

using enum BundleMember;

// The label texts of data labels, bar labels, texts and values share their options.
constexpr auto kLabelTextMembers = VU_TEXT_BUNDLE_MEMBERS(matrix_options::plot::names, datalabelattrs);
// Only the thickness names a second slot, the one that holds its unit.
constexpr BundleMemberSlot kErrorBarMembers[] = {
    {color, slot::errorbarattrs_color},
    {pattern, slot::errorbarattrs_pattern},
    {thickness, slot::errorbarattrs_thickness, slot::errorbarattrs_thickness_unit}};
// Curve labels name the family before the size.
constexpr auto kCurveLabelMembers =
    VU_TEXT_BUNDLE_MEMBERS(matrix_options::plot::names, curvelabelattrs, FamilyPlace::before_size);
// A fill pattern goes through the pattern_name member, not through pattern as the error bars' line
// pattern does.
constexpr BundleMemberSlot kFillPatternMembers[] = {{color, slot::fillpatternattrs_color},
                                                    {pattern_name, slot::fillpatternattrs_pattern}};
constexpr BundleMemberSlot kAltFillMembers[] = {{color, slot::altfillattrs_color},
                                                {transparency, slot::altfillattrs_transparency}};

}  // namespace

namespace matrix_bundle {
namespace slot = matrix_options::plot::slot;
using Bundles = PlotBundles<matrix_options::plot::names, matrix_options::vbar::names>;
const BundleSpec kMarkerAttrs = Bundles::marker;
const BundleSpec kMarkerFillAttrs = Bundles::marker_fill;
const BundleSpec kMarkerOutlineAttrs = Bundles::marker_outline;
const BundleSpec kMarkerCharAttrs = Bundles::marker_char;
const BundleSpec kLineAttrs = Bundles::line;
const BundleSpec kLineAsOutlineAttrs = Bundles::line_as_outline;
const BundleSpec kBarOutlineAttrs = Bundles::bar_outline;
// This bundle and the next three read the same datalabelattrs slots and differ only in the option
// text, so a change to kLabelTextMembers reaches all four.
const BundleSpec kDataLabelAttrs{" DataLabelAttrs=", slot::datalabelattrs, kLabelTextMembers,
                                 kBundleCloseWithBlank};
const BundleSpec kBarLabelAttrs{" BarLabelAttrs=", slot::datalabelattrs, kLabelTextMembers,
                                kBundleCloseWithBlank};
const BundleSpec kTextAttrs{" TextAttrs=", slot::datalabelattrs, kLabelTextMembers, kBundleCloseWithBlank};
const BundleSpec kValueAttrs{" ValueAttrs=", slot::datalabelattrs, kLabelTextMembers, kBundleCloseWithBlank};
const BundleSpec kSegmentLabelAttrs = Bundles::segment_label;
const BundleSpec kErrorBarAttrs{" ErrorBarAttrs=", slot::errorbarattrs, kErrorBarMembers};
const BundleSpec kCurveLabelAttrs{" CurveLabelAttrs=", slot::curvelabelattrs, kCurveLabelMembers,
                                  kBundleCloseWithBlank};
// Reads the same slots as kCurveLabelAttrs under another option text.
const BundleSpec kLabelAttrs{" LabelAttrs=", slot::curvelabelattrs, kCurveLabelMembers,
                             kBundleCloseWithBlank};
const BundleSpec kFillAttrs = Bundles::fill;
const BundleSpec kFillPatternAttrs{" FillPatternAttrs=", slot::fillpatternattrs, kFillPatternMembers,
                                   kBundleFillColorNoBlank};
const BundleSpec kAltFillAttrs{" AltFillAttrs=", slot::altfillattrs, kAltFillMembers,
                               kBundleFillColorNoBlank};
const BundleSpec kBaselineAttrs = Bundles::baseline;
}  // namespace matrix_bundle

// The table is given this procedure's own role writer, so that limit variables are written by the
// same function as the X and Y roles.
const LimitRoleTable kMatrixLimitRoles =
    tpl_limit_role_table<matrix_options::plot::names>(matrix_write_role_variable);
