// INSET: the inset core with VUCHART's numbers, written among the plot statements of the
// graph's overlay.
#include "template/components/inset.h"
#include "chart/component_writers.h"
#include "chart_options.h"
#include "template/plot/statement_names.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::inset::slot;

namespace code = opt::inset::code;

// A corner needs both a horizontal and a vertical option, a side just one: topright gives "
// halign=right valign=top", right gives " halign=right". The leading blank lets a text follow
// other options directly. Unlike the discrete legend's table, the rows carry no column flag.
constexpr auto kPositions = keyword_table<opt::inset::names::keyword::position, EnumWord>(
    "kPositions", {{code::position_top, " valign=top"},
                   {code::position_topright, " halign=right valign=top"},
                   {code::position_right, " halign=right"},
                   {code::position_bottomright, " halign=right valign=bottom"},
                   {code::position_bottom, " valign=bottom"},
                   {code::position_bottomleft, " halign=left valign=bottom"},
                   {code::position_left, " halign=left"},
                   {code::position_topleft, " halign=left valign=top"}});

// Maps the core's fields to this procedure's slots, codes and flags, so the core needs no
// knowledge of the INSET grammar. Title and text attributes have separate slots and separate bold
// and italic codes; a code from one group must not be used for the other. The initializers are
// designated, so they have to follow the field order of InsetTable, and a field left out silently
// takes its default.
constexpr InsetTable kChartInset{
    .slot_count = opt::inset::slot_count,
    .texts = slot::texts,
    .pairs = slot::pairs,
    .position = slot::position,
    .title = slot::title,
    .title_attrs = slot::titleattrs,
    .title_color = slot::titleattrs_color,
    .title_size = slot::titleattrs_size,
    .title_size_unit = slot::titleattrs_size_unit,
    .title_family = slot::titleattrs_family,
    .title_weight = slot::titleattrs_weight,
    .title_style = slot::titleattrs_style,
    .title_bold = code::titleattrs_weight_bold,
    .title_italic = code::titleattrs_style_italic,
    .text_attrs = slot::textattrs,
    .text_color = slot::textattrs_color,
    .text_size = slot::textattrs_size,
    .text_size_unit = slot::textattrs_size_unit,
    .text_family = slot::textattrs_family,
    .text_weight = slot::textattrs_weight,
    .text_style = slot::textattrs_style,
    .text_bold = code::textattrs_weight_bold,
    .text_italic = code::textattrs_style_italic,
    .label_align = slot::labelalign,
    .value_align = slot::valuealign,
    .align = tpl_inset_align_codes<opt::inset::names>(),
    .back_color = slot::backcolor,
    .border_flag = opt::inset::flag::border,
    .opaque_flag = opt::inset::flag::opaque,
    .positions = kPositions,
    .needs_unicode_font = msg::chart::inset_needs_unicode,
};

}  // namespace

// The inset goes into the same plot section as the plot statements, so its place among them
// follows from when the caller makes this call. The core's status is passed back as it is.
host::Status chart_write_inset(const StatementNode& statement, GraphState& state,
                               host::Stream& plot_section) {
  return tpl_write_inset(statement, state, plot_section, kChartInset);
}
