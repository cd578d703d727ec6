// DISCRETELEGEND and KEYLEGEND: one "DiscreteLegend" statement listing legend entries by the
// names that plots, reference lines and legend items registered.
#include <iterator>
#include <string>
#include <string_view>

#include "chart/component_writers.h"
#include "chart_options.h"
#include "template/components/legend_bodies.h"
#include "template/plot/option_rows.h"
#include "template/plot/statement_names.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::legend::slot;
namespace flag = opt::legend::flag;
constexpr std::string_view kAutoAlign =
    " autoAlign=(TopLeft TopRight BottomRight BottomLeft Bottom Top Right Left)";

// The place of a legend: its text, and whether a column of entries goes with it.
struct Placement {
  std::string_view text;
  // Set for the plain left and right sides, where write_legend adds across=1; the corners, top and
  // bottom leave it false.
  bool one_column = false;
};

namespace legend_position = opt::legend::code;  // POSITION=

struct PositionPlacement {
  int32_t position;
  Placement placement;
};
// The flag is omitted in most rows and so takes its default of false. Each text brings its own
// leading blank, since the pieces of the statement are joined without separators.
constexpr auto kPositions =
    keyword_table<opt::legend::names::keyword::position, &PositionPlacement::position>(
        "kPositions", {{legend_position::position_top, {" valign=top"}},
                       {legend_position::position_topright, {" halign=right valign=top"}},
                       {legend_position::position_right, {" halign=right", true}},
                       {legend_position::position_bottomright, {" halign=right valign=bottom"}},
                       {legend_position::position_bottom, {" valign=bottom"}},
                       {legend_position::position_bottomleft, {" halign=left valign=bottom"}},
                       {legend_position::position_left, {" halign=left", true}},
                       {legend_position::position_topleft, {" halign=left valign=top"}}});
// The default of an outside legend among several, by its ordinal among them.
constexpr Placement kOutsideDefaults[] = {
    {" valign=bottom"},
    {" halign=right", true},
    {" halign=left", true},
    {" valign=top"},
};

constexpr DiscreteLegendTable kChartLegend =
    tpl_discrete_legend_table<opt::legend::names>(msg::chart::fill_aspect_not_positive);

// Settles location, alignment, column layout and opacity as separate texts, then leaves the
// entries and the statement itself to the shared legend core.
host::Status write_legend(const StatementNode& statement, GraphState& state, TemplateOut& out,
                          int32_t legend_count, int32_t ordinal) {
  const StatementOptions options(statement, opt::legend::slot_count);
  // A legend counts as inside only when LOCATION= holds a number equal to the inside code; an
  // absent option means outside.
  const bool inside = options.holds_number(slot::location) &&
                      options.code(slot::location) == opt::legend::code::location_inside;
  // Stays empty when no branch below fills it, as for a single outside legend without POSITION=,
  // which then gets no alignment text.
  Placement placement;
  // Meaningful only when the slot holds a number, which is tested before the value is compared.
  const int32_t position = options.code(slot::position);
  // The order of the branches is the precedence: an explicit POSITION= beats both defaults, so an
  // inside legend that names a position gets no autoAlign list.
  if (options.holds_number(slot::position)) {
    for (const PositionPlacement& row : kPositions)
      if (row.position == position) placement = row.placement;
  } else if (inside) {
    placement = {kAutoAlign};
  } else if (legend_count >= 2 && ordinal >= 0 &&
             ordinal < static_cast<int32_t>(std::size(kOutsideDefaults))) {
    // With two legends, ordinal 0 goes to the bottom and ordinal 1 to the right in one column.
    // Ordinals from 4 up fall outside the array and get no alignment.
    placement = kOutsideDefaults[ordinal];
  }
  std::string place(placement.text);
  // Either ACROSS= or DOWN= from the user is enough to suppress the single column, whether the
  // side came from POSITION= or from the ordinal default.
  if (placement.one_column && !options.given(slot::across) && !options.given(slot::down))
    place += " across=1";
  // The flags are read from the graph state, not from the statement, so they must already be this
  // legend's when the call is made. If both are set, opaque wins; if neither is, no option is
  // written.
  const std::string_view opaque = state.flag(flag::opaque)     ? " Opaque=true"
                                  : state.flag(flag::noopaque) ? " Opaque=false"
                                                               : "";
  return tpl_write_discrete_legend(statement, state, out, kChartLegend,
                                   {inside ? " Location=Inside" : " Location=Outside", place, opaque});
}

}  // namespace

host::Status chart_write_discrete_legend(const StatementNode& statement, GraphState& state,
                                         host::Stream& legend_section, int32_t legend_count,
                                         int32_t outside_ordinal) {
  TemplateOut out(legend_section);
  return write_legend(statement, state, out, legend_count, outside_ordinal);
}
