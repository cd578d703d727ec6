// DISCRETELEGEND, KEYLEGEND and GRADLEGEND of the panel procedure: the shared legend bodies
// with this procedure's numbers. A discrete legend goes into a stream of its own that the
// driver places in the sidebar of its side; each continuous legend brings its own sidebar.
#include <array>
#include <string_view>

#include "host/object_handles.h"
#include "matrix/components/component_writers.h"
#include "matrix_options.h"
#include "template/components/legend_bodies.h"
#include "template/plot/option_rows.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;

namespace legend {
constexpr DiscreteLegendTable kTable =
    tpl_discrete_legend_table<opt::legend::names>(msg::matrix::fill_aspect_not_positive);
}  // namespace legend

namespace gradient {
namespace slot = opt::gradlegend::slot;
namespace code = opt::gradlegend::code;

constexpr ContinuousLegendTable kTable = tpl_continuous_legend_table<opt::gradlegend::names>();

// The sidebar of each side; a legend at the top or bottom lies horizontally and keeps a
// small pad toward the graph.
struct Side {
  int32_t position;
  std::string_view head;
  std::string_view placement;
  std::string_view default_pad;
};
constexpr auto kSides = keyword_table<opt::gradlegend::names::keyword::position, &Side::position>(
    "kSides",
    {{code::position_top, " Sidebar / align=top;", " orient=horizontal", " outerpad=(bottom=5px)"},
     {code::position_right, " Sidebar / align=right;", "", ""},
     {code::position_bottom, " Sidebar / align=bottom;", " orient=horizontal", " outerpad=(top=5px)"},
     {code::position_left, " Sidebar / align=left;", "", ""}});
constexpr const Side& kDefaultSide = kSides[1];

const Side& side_of(const StatementOptions& options) {
  if (!options.holds_number(slot::position)) return kDefaultSide;
  for (const Side& side : kSides)
    if (side.position == options.code(slot::position)) return side;
  return kDefaultSide;
}
}  // namespace gradient

}  // namespace

host::Status matrix_write_discrete_legend(const StatementNode& statement, GraphState& state,
                                          host::Stream& legend_stream) {
  TemplateOut out(legend_stream);
  return tpl_write_discrete_legend(statement, state, out, legend::kTable, {});
}

host::Status matrix_write_continuous_legends(const StatementNode& statement, GraphState& state,
                                             host::Stream& continuous_section) {
  const StatementOptions options(statement, gradient::kTable.slot_count);
  const gradient::Side& side = gradient::side_of(options);
  TemplateOut out(continuous_section);
  return tpl_write_continuous_legends(statement, state, out, gradient::kTable,
                                      {side.head, side.placement, side.default_pad, " EndSideBar;"});
}
