// GRADLEGEND: "ContinuousLegend" statements for the plots coloured by a response, one for
// the named plot or one for every such plot.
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
namespace slot = opt::gradlegend::slot;

namespace side_code = opt::gradlegend::code;  // POSITION=

// By POSITION; without one, by the legend's ordinal.
struct Side {
  int32_t position;
  std::string_view text;
};
// Each text starts with a blank because it is appended straight after " Location=Outside". The top
// and bottom rows also ask for a horizontal legend, while left and right name no orientation.
constexpr auto kSides = keyword_table<opt::gradlegend::names::keyword::position, &Side::position>(
    "kSides", {{side_code::position_top, " valign=top orient=horizontal"},
               {side_code::position_right, " halign=right"},
               {side_code::position_bottom, " valign=bottom orient=horizontal"},
               {side_code::position_left, " halign=left"}});
// Indexed from 0: among several legends the first goes right, the second to the top, the third to
// the bottom and the fourth left. The bound in write_legends comes from this array's size, so the
// two cannot drift apart.
constexpr int32_t kSideByOrdinal[] = {side_code::position_right, side_code::position_top,
                                      side_code::position_bottom, side_code::position_left};

constexpr ContinuousLegendTable kChartLegend = tpl_continuous_legend_table<opt::gradlegend::names>();

std::string_view side_text(int32_t position) {
  for (const Side& side : kSides)
    if (side.position == position) return side.text;
  // A code without a row yields an empty text, so the legend then carries its location and no
  // side.
  return {};
}

host::Status write_legends(const StatementNode& statement, GraphState& state, TemplateOut& out,
                           int32_t legend_count, int32_t ordinal) {
  const StatementOptions options(statement, opt::gradlegend::slot_count);
  std::string placement = " Location=Outside";
  // A numeric POSITION= wins and the ordinal is ignored. Otherwise the ordinal matters only among
  // two or more legends: a count of 3 with ordinal 1 gives " Location=Outside valign=top
  // orient=horizontal", while a lone legend, a negative ordinal or one of 4 and above adds no
  // side.
  if (options.holds_number(slot::position))
    placement += side_text(options.code(slot::position));
  else if (legend_count > 1 && ordinal >= 0 && ordinal < static_cast<int32_t>(std::size(kSideByOrdinal)))
    placement += side_text(kSideByOrdinal[ordinal]);
  return tpl_write_continuous_legends(statement, state, out, kChartLegend, {"", placement, "", ""});
}

}  // namespace

host::Status chart_write_continuous_legends(const StatementNode& statement, GraphState& state,
                                            host::Stream& continuous_section, int32_t legend_count,
                                            int32_t ordinal) {
  TemplateOut out(continuous_section);
  return write_legends(statement, state, out, legend_count, ordinal);
}
