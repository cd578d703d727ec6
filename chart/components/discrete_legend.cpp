// DISCRETELEGEND and KEYLEGEND: one "DiscreteLegend" statement listing legend entries by the
// names that plots, reference lines and legend items registered.
#include <string_view>
#include <vector>

#include "chart/component_writers.h"
#include "chart_options.h"
#include "host/messages.h"
#include "host/statement.h"
#include "template/components/pads.h"
#include "template/plot/attribute_bundles.h"
#include "template/plot/option_rows.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::legend::slot;
namespace flag = opt::legend::flag;
using enum BundleMember;

constexpr double kGoldenAspect = -999;
constexpr std::string_view kGroupEntry = "<Group>";
constexpr std::string_view kAutoAlign =
    " autoAlign=(TopLeft TopRight BottomRight BottomLeft Bottom Top Right Left)";

// The place of a legend: its text, and whether a column of entries goes with it.
struct Placement {
  std::string_view text;
  bool one_column = false;
};

// By POSITION: TOP 1, TOPRIGHT 2, RIGHT 3, BOTTOMRIGHT 4, BOTTOM 5, BOTTOMLEFT 6, LEFT 7, TOPLEFT 8.
constexpr Placement kPositions[] = {
    {},
    {" valign=top"},
    {" halign=right valign=top"},
    {" halign=right", true},
    {" halign=right valign=bottom"},
    {" valign=bottom"},
    {" halign=left valign=bottom"},
    {" halign=left", true},
    {" halign=left valign=top"},
};
// The default of an outside legend among several, by its ordinal among them.
constexpr Placement kOutsideDefaults[] = {
    {" valign=bottom"},
    {" halign=right", true},
    {" halign=left", true},
    {" valign=top"},
};

constexpr EnumWord kTypeWords[] = {{1, "fill"},        {2, "line"},        {3, "marker"},
                                   {4, "fillcolor"},   {5, "linecolor"},   {6, "linepattern"},
                                   {7, "markercolor"}, {8, "markersymbol"}};
constexpr EnumWord kSortWords[] = {{1, "ascendingFormatted"}, {2, "descendingFormatted"}, {3, "reverseauto"}};

constexpr BundleMemberSlot kTitleMembers[] = {{color, slot::titleattrs_color},
                                              {size, slot::titleattrs_size, slot::titleattrs_size_unit},
                                              {family, slot::titleattrs_family},
                                              {weight, slot::titleattrs_weight},
                                              {style, slot::titleattrs_style}};
constexpr BundleMemberSlot kValueMembers[] = {{color, slot::valueattrs_color},
                                              {size, slot::valueattrs_size, slot::valueattrs_size_unit},
                                              {family, slot::valueattrs_family},
                                              {weight, slot::valueattrs_weight},
                                              {style, slot::valueattrs_style}};
constexpr BundleSpec kTitleAttrs{" TitleAttrs=", slot::titleattrs, kTitleMembers};
constexpr BundleSpec kValueAttrs{" ValueAttrs=", slot::valueattrs, kValueMembers};

constexpr PadSlots kOuterPad{
    slot::outerpad,        slot::outerpad_unit,       slot::outerpad_left, slot::outerpad_left_unit,
    slot::outerpad_right,  slot::outerpad_right_unit, slot::outerpad_top,  slot::outerpad_top_unit,
    slot::outerpad_bottom, slot::outerpad_bottom_unit};

constexpr NumberUnitRow kItemSizes[] = {{slot::linelength, slot::linelength_unit, "linelength"},
                                        {slot::fillheight, slot::fillheight_unit, "fillHeight"},
                                        {slot::scale, 0, "heightScale"}};

constexpr FlagSwitchRow kSwitches[] = {{flag::autoitemsize, " AutoItemSize=true"},
                                       {flag::autooutline, " fillItemOutline=auto"}};

// The texts of a text-list option, in order.
std::vector<std::string_view> text_list(const StatementOptions& options, int32_t option) {
  std::vector<std::string_view> texts;
  const OptionSlot* list = options.slot(option);
  if (list == nullptr) return texts;
  const int32_t count = host::slot_text_list_count(*list);
  for (int32_t i = 0; i < count; ++i) texts.push_back(host::slot_text_list_item(*list, i).value_or(""));
  return texts;
}

// Writes, quoted, the key of every entry of the legend-name map whose value is `owner`, or
// of every entry when `all` is set; `only_value` receives the value of a map's only entry.
host::Status write_entries(TemplateOut& out, host::Map& names, HostAtom owner, bool all,
                           HostAtom& only_value) {
  int32_t seen = 0;
  return for_each_entry(names, [&](const host::Value& key, const host::Value& value) {
    only_value = ++seen == 1 ? value.as_atom() : nullptr;
    if (all || value.as_atom() == owner) out.text(" ").quoted_name(host::atom_text(key.as_atom()));
    return out.status();
  });
}

host::Status write_legend(const StatementNode& statement, GraphState& state, TemplateOut& out,
                          int32_t legend_count, int32_t ordinal) {
  const StatementOptions options(statement, opt::legend::slot_count);
  const std::vector<std::string_view> names = text_list(options, slot::names);
  int32_t entries = 0;
  VU_TRY(collection_count(state.legend_names, entries));
  if (entries <= 0 && names.empty()) return {};

  out.text("DiscreteLegend");
  HostAtom only_value = nullptr;
  if (!names.empty()) {
    for (std::string_view name : names) {
      out.text(" ").quoted_name(name);
      if (entries > 0)
        VU_TRY(write_entries(out, state.legend_names, host::make_atom(name), false, only_value));
    }
    only_value = nullptr;
  } else {
    VU_TRY(write_entries(out, state.legend_names, nullptr, true, only_value));
  }
  const bool group_legend =
      only_value != nullptr && state.group_var != 0 && only_value == host::make_atom(kGroupEntry);

  const bool inside = options.holds_number(slot::location) &&
                      options.code(slot::location) == opt::legend::code::location_inside;
  out.text(" / Location=").text(inside ? "Inside" : "Outside");
  const bool across = options.given(slot::across);
  const bool down = options.given(slot::down);
  if (across && options.number(slot::across) > 0)
    out.option("across").number(options.number(slot::across));
  else if (!across && down && options.number(slot::down) > 0)
    out.option("down").number(options.number(slot::down)).text(" order=columnMajor");
  (void)write_enum_word_row(out, options, {slot::type, "type", kTypeWords});

  Placement placement;
  const int32_t position = options.code(slot::position);
  if (options.holds_number(slot::position)) {
    if (position >= 1 && position <= 8) placement = kPositions[position];
  } else if (inside) {
    placement = {kAutoAlign};
  } else if (legend_count >= 2 && ordinal >= 0 && ordinal < 4) {
    placement = kOutsideDefaults[ordinal];
  }
  out.text(placement.text);
  if (placement.one_column && !across && !down) out.text(" across=1");

  if (options.given(slot::title)) {
    out.option("Title").quoted_text(options.text(slot::title));
  } else if (group_legend && state.group_var_label != nullptr) {
    out.option("Title").quoted_text(host::atom_text(state.group_var_label));
  }
  (void)write_attribute_bundle(out, options, kTitleAttrs);
  (void)write_attribute_bundle(out, options, kValueAttrs);
  const std::vector<std::string_view> excluded = text_list(options, slot::exclude);
  if (!excluded.empty()) {
    out.text(" Exclude=(");
    // Excluded entries are matched by name: written as the entries themselves are.
    for (std::string_view name : excluded) out.text(" ").quoted_name(name);
    out.text(")");
  }
  if (options.holds_number(slot::sortorder))
    (void)write_enum_word_row(out, options, {slot::sortorder, "sortorder", kSortWords, "auto"});

  if (options.given(slot::linelength) || options.given(slot::fillheight) || options.given(slot::scale) ||
      options.given(slot::fillaspect)) {
    out.text(" itemsize=(");
    for (const NumberUnitRow& row : kItemSizes) (void)write_number_unit_row(out, options, row);
    if (options.holds_number(slot::fillaspect)) {
      const double aspect = options.number(slot::fillaspect);
      if (aspect == kGoldenAspect)
        out.text(" fillAspectRatio=golden");
      else if (aspect > 0)
        out.option("fillAspectRatio").number(aspect);
      else
        host::message<854, 126>();
    }
    out.text(")");
  }
  (void)tpl_write_pad(out, options, "outerpad", kOuterPad);
  if (state.flag(flag::border))
    out.text(" Border=true");
  else if (state.flag(flag::noborder))
    out.text(" Border=false");
  if (state.flag(flag::opaque))
    out.text(" Opaque=true");
  else if (state.flag(flag::noopaque))
    out.text(" Opaque=false");
  (void)write_flag_switch_rows(out, state.stmt_flags, kSwitches);
  out.text(";");
  return out.status();
}

}  // namespace

int32_t chart_write_discrete_legend(const StatementNode& statement, GraphState& state,
                                    host::Stream& legend_section, int32_t legend_count,
                                    int32_t outside_ordinal) {
  TemplateOut out(legend_section);
  return write_legend(statement, state, out, legend_count, outside_ordinal).code();
}
