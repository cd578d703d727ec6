// REFLINE of the panel procedure: the reference-line core with VUMATRIX's numbers. The
// lines are drawn in every panel cell; only the X and Y axes take them.
#include "template/components/reference_lines.h"
#include "host/messages.h"
#include "matrix/components/component_writers.h"
#include "matrix/plot_options/option_tables.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "template/plot/statement_names.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::refline::slot;
namespace code = opt::refline::code;

constexpr auto kAxes = keyword_table<opt::refline::names::keyword::axis, ReferenceAxisRow>(
    "kAxes", {{code::axis_y, {false, false}, ""}, {code::axis_x, {true, false}, ""}});

// The label's text attributes: colour, family, size, weight, style.
constexpr auto kLabelMembers =
    VU_TEXT_BUNDLE_MEMBERS(opt::refline::names, labelattrs, FamilyPlace::before_size);

// A panel cell's reference line has no label location, so the automatic position is never
// replaced: the message below is never issued. This procedure writes the skin option as
// " dataskin=".
const ReferenceLineTable kReferenceLines = tpl_reference_line_table<opt::refline::names>({
    .axes = kAxes,
    .dataskin_name = "dataskin",
    .name_literals_mark = opt::mark::name_literals,
    .x2axis_mark = -1,
    .y2axis_mark = -1,
    .line_attributes = matrix_bundle::kLineAttrs,
    .label_members = kLabelMembers,
    // MAX and any other code put the label at the far end of the line.
    .other_position_word = "Max",
    .auto_position = code::labelpos_auto,
    .auto_inside_word = {},
    .auto_inside_argument = {},
    .auto_inside = host::message_ref<msg::chart::automatic_label_inside>,
    .offset_out_of_range = host::message_ref<msg::matrix::discrete_offset_range>,
    .label_variable_unused = host::message_ref<msg::matrix::label_variable_at_values>,
});

}  // namespace

host::Status matrix_write_reference_lines(const StatementNode& statement, GraphState& state,
                                          host::Stream& plot_section) {
  return tpl_write_reference_lines(statement, state, plot_section, kReferenceLines,
                                   matrix_write_role_variable);
}
