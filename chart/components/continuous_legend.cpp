// GRADLEGEND: "ContinuousLegend" statements for the plots coloured by a response, one for
// the named plot or one for every such plot.
#include <string_view>

#include "chart/component_writers.h"
#include "chart_options.h"
#include "template/components/pads.h"
#include "template/plot/attribute_bundles.h"
#include "template/plot/option_rows.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::gradlegend::slot;
namespace flag = opt::gradlegend::flag;
using enum BundleMember;

// By POSITION: TOP 1, RIGHT 3, BOTTOM 5, LEFT 7; without one, by the legend's ordinal.
struct Side {
  int32_t position;
  std::string_view text;
};
constexpr Side kSides[] = {{1, " valign=top orient=horizontal"},
                           {3, " halign=right"},
                           {5, " valign=bottom orient=horizontal"},
                           {7, " halign=left"}};
constexpr int32_t kSideByOrdinal[] = {3, 1, 5, 7};

constexpr EnumWord kExtractScaleWords[] = {{1, "default"}, {2, "scientific"}};

constexpr BundleMemberSlot kTitleMembers[] = {{color, slot::titleattrs_color},
                                              {size, slot::titleattrs_size, slot::titleattrs_size_unit},
                                              {family, slot::titleattrs_family},
                                              {weight, slot::titleattrs_weight},
                                              {style, slot::titleattrs_style}};
constexpr BundleSpec kTitleAttrs{" TitleAttrs=", slot::titleattrs, kTitleMembers};

constexpr PadSlots kOuterPad{
    slot::outerpad,        slot::outerpad_unit,       slot::outerpad_left, slot::outerpad_left_unit,
    slot::outerpad_right,  slot::outerpad_right_unit, slot::outerpad_top,  slot::outerpad_top_unit,
    slot::outerpad_bottom, slot::outerpad_bottom_unit};

std::string_view side_text(int32_t position) {
  for (const Side& side : kSides)
    if (side.position == position) return side.text;
  return {};
}

// One legend: the statement's options with this name and default title (null: none).
void write_legend(TemplateOut& out, const StatementOptions& options, const GraphState& state,
                  std::string_view name, HostAtom default_title, int32_t legend_count, int32_t ordinal) {
  out.text("ContinuousLegend").text(" ").quoted_name(name).text(" / Location=Outside");
  if (options.holds_number(slot::position))
    out.text(side_text(options.code(slot::position)));
  else if (legend_count > 1 && ordinal >= 0 && ordinal < 4)
    out.text(side_text(kSideByOrdinal[ordinal]));
  if (options.given(slot::title))
    out.option("Title").quoted_text(options.text(slot::title));
  else if (default_title != nullptr && !state.flag(flag::notitle))
    out.option("title").quoted_text(host::atom_text(default_title));
  (void)write_attribute_bundle(out, options, kTitleAttrs);
  if (state.flag(flag::extractscale)) {
    out.text(" extractscale=true");
    (void)write_enum_word_row(out, options, {slot::extractscale, "extractscaletype", kExtractScaleWords});
  }
  (void)tpl_write_pad(out, options, "outerpad", kOuterPad);
  if (state.flag(flag::integer)) out.text(" Integer=true");
  if (state.flag(flag::border))
    out.text(" Border=true");
  else if (state.flag(flag::noborder))
    out.text(" Border=false");
  out.text(";");
}

host::Status write_legends(const StatementNode& statement, GraphState& state, TemplateOut& out,
                           int32_t legend_count, int32_t ordinal) {
  const StatementOptions options(statement, opt::gradlegend::slot_count);
  host::Map& plots = state.color_response_plots;
  if (options.given(slot::plot)) {
    const std::string_view name = options.text(slot::plot);
    HostAtom title = nullptr;
    if (plots) {
      host::Value value;
      bool found = false;
      VU_TRY(plots.get(host::Value::atom(host::make_atom(name)), value, found, kArgAtom));
      if (found) title = value.as_atom();
    }
    write_legend(out, options, state, name, title, legend_count, ordinal);
    return out.status();
  }
  VU_TRY(for_each_entry(plots, [&](const host::Value& key, const host::Value& value) {
    write_legend(out, options, state, host::atom_text(key.as_atom()), value.as_atom(), legend_count, ordinal);
    return out.status();
  }));
  return out.status();
}

}  // namespace

int32_t chart_write_continuous_legends(const StatementNode& statement, GraphState& state,
                                       host::Stream& continuous_section, int32_t legend_count,
                                       int32_t ordinal) {
  TemplateOut out(continuous_section);
  return write_legends(statement, state, out, legend_count, ordinal).code();
}
