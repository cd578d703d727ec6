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
namespace slot = opt::legend::slot;
namespace flag = opt::legend::flag;

constexpr DiscreteLegendTable kTable{
    .slot_count = opt::legend::slot_count,
    .names = slot::names,
    .across = slot::across,
    .down = slot::down,
    .type = slot::type,
    .title = slot::title,
    .title_attrs = {slot::titleattrs, slot::titleattrs_color, slot::titleattrs_size,
                    slot::titleattrs_size_unit, slot::titleattrs_family, slot::titleattrs_weight,
                    slot::titleattrs_style},
    .value_attrs = {slot::valueattrs, slot::valueattrs_color, slot::valueattrs_size,
                    slot::valueattrs_size_unit, slot::valueattrs_family, slot::valueattrs_weight,
                    slot::valueattrs_style},
    .exclude = slot::exclude,
    .sort_order = slot::sortorder,
    .line_length = slot::linelength,
    .line_length_unit = slot::linelength_unit,
    .fill_height = slot::fillheight,
    .fill_height_unit = slot::fillheight_unit,
    .scale = slot::scale,
    .fill_aspect = slot::fillaspect,
    .outer_pad = {slot::outerpad, slot::outerpad_unit, slot::outerpad_left, slot::outerpad_left_unit,
                  slot::outerpad_right, slot::outerpad_right_unit, slot::outerpad_top,
                  slot::outerpad_top_unit, slot::outerpad_bottom, slot::outerpad_bottom_unit},
    .border = flag::border,
    .no_border = flag::noborder,
    .auto_item_size = flag::autoitemsize,
    .auto_outline = flag::autooutline,
    .bad_fill_aspect = {860, 181},
};
}  // namespace legend

namespace gradient {
namespace slot = opt::gradlegend::slot;
namespace flag = opt::gradlegend::flag;
namespace code = opt::gradlegend::code;

constexpr ContinuousLegendTable kTable{
    .slot_count = opt::gradlegend::slot_count,
    .plot = slot::plot,
    .title = slot::title,
    .title_attrs = {slot::titleattrs, slot::titleattrs_color, slot::titleattrs_size,
                    slot::titleattrs_size_unit, slot::titleattrs_family, slot::titleattrs_weight,
                    slot::titleattrs_style},
    .extract_scale = slot::extractscale,
    .outer_pad = {slot::outerpad, slot::outerpad_unit, slot::outerpad_left, slot::outerpad_left_unit,
                  slot::outerpad_right, slot::outerpad_right_unit, slot::outerpad_top,
                  slot::outerpad_top_unit, slot::outerpad_bottom, slot::outerpad_bottom_unit},
    .no_title = flag::notitle,
    .extract_scale_flag = flag::extractscale,
    .integer = flag::integer,
    .border = flag::border,
    .no_border = flag::noborder,
};

// The sidebar of each side; a legend at the top or bottom lies horizontally and keeps a
// small pad toward the graph.
struct Side {
  int32_t position;
  std::string_view head;
  std::string_view placement;
  std::string_view default_pad;
};
constexpr std::array<Side, 4> kSides{{
    {code::position_top, " Sidebar / align=top;", " orient=horizontal", " outerpad=(bottom=5px)"},
    {code::position_right, " Sidebar / align=right;", "", ""},
    {code::position_bottom, " Sidebar / align=bottom;", " orient=horizontal", " outerpad=(top=5px)"},
    {code::position_left, " Sidebar / align=left;", "", ""},
}};
constexpr const Side& kDefaultSide = kSides[1];

const Side& side_of(const StatementOptions& options) {
  if (!options.holds_number(slot::position)) return kDefaultSide;
  for (const Side& side : kSides)
    if (side.position == options.code(slot::position)) return side;
  return kDefaultSide;
}
}  // namespace gradient

}  // namespace

int32_t matrix_write_discrete_legend(const StatementNode& statement, GraphState& state,
                                     host::Stream& legend_stream) {
  TemplateOut out(legend_stream);
  return tpl_write_discrete_legend(statement, state, out, legend::kTable, {}).code();
}

int32_t matrix_write_continuous_legends(const StatementNode& statement, GraphState& state,
                                        host::Stream& continuous_section) {
  const StatementOptions options(statement, gradient::kTable.slot_count);
  const gradient::Side& side = gradient::side_of(options);
  TemplateOut out(continuous_section);
  return tpl_write_continuous_legends(statement, state, out, gradient::kTable,
                                      {side.head, side.placement, side.default_pad, " EndSideBar;"})
      .code();
}
