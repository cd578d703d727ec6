// REFLINE: the reference-line core with VUCHART's numbers.
#include "template/components/reference_lines.h"
#include "chart/component_writers.h"
#include "chart/plot_options/option_tables.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "template/plot/statement_names.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::refline::slot;

// In the pair, the first value tells an x axis from a y axis and the second a secondary axis from
// a primary one: X2 is {true, true}. The text is empty for the primary axes and names the axis for
// the secondary ones, so a line on Y2 gets " yaxis=y2".
constexpr auto kAxes = keyword_table<opt::refline::names::keyword::axis, ReferenceAxisRow>(
    "kAxes", {{opt::refline::code::axis_y, {false, false}, ""},
              {opt::refline::code::axis_y2, {false, true}, " yaxis=y2"},
              {opt::refline::code::axis_x, {true, false}, ""},
              {opt::refline::code::axis_x2, {true, true}, " xaxis=x2"}});

// Label text attributes come from REFLINE's own LABELATTRS= names, whereas the line attributes in
// the table below are shared with the plot statements; a change to the shared bundle therefore
// reaches reference lines too, but not their labels.
constexpr auto kLabelMembers = VU_TEXT_BUNDLE_MEMBERS(opt::refline::names, labelattrs);

namespace label_position = opt::refline::code;  // LABELPOS=

// Its line bundle is the plot statements' own LINEATTRS= bundle. This procedure writes the
// skin option as " DataSkin=".
const ReferenceLineTable kReferenceLines = tpl_reference_line_table<opt::refline::names>({
    .axes = kAxes,
    .dataskin_name = "DataSkin",
    .name_literals_mark = opt::mark::name_literals,
    .x2axis_mark = opt::plot::flag::x2axis,
    .y2axis_mark = opt::plot::flag::y2axis,
    .line_attributes = plot_bundle::kLineAttrs,
    .label_members = kLabelMembers,
    .other_position_word = {},
    .auto_position = label_position::labelpos_auto,
    .auto_inside_word = "Max",
    .auto_inside_argument = "MAX",
    .auto_inside = host::message_ref<msg::chart::automatic_label_inside>,
    .offset_out_of_range = host::message_ref<msg::chart::discrete_offset_range>,
    .label_variable_unused = host::message_ref<msg::chart::label_variable_at_values>,
});

}  // namespace

// The core does the work from kReferenceLines and uses chart_write_role_variable to write
// variables, the same callback the drop line passes.
host::Status chart_write_reference_lines(const StatementNode& statement, GraphState& state,
                                         host::Stream& plot_section) {
  return tpl_write_reference_lines(statement, state, plot_section, kReferenceLines,
                                   chart_write_role_variable);
}
