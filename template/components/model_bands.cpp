/*
 * Builds the "ModelBand" statement of a fit's prediction limits, and the attribute, style and
 * legend pieces it is put together from. The band writer completes the label, makes the entry
 * name, then writes axes, outline and fill attributes, display list, a default outline and the
 * legend entry, in that order. Whether the attribute step wrote anything decides if a default
 * outline follows. The run's shared GraphState supplies the flags, cycling mode and style index,
 * the counter for unique names and the map of legend names.
 */
#include "template/components/model_bands.h"

#include <array>
#include <cmath>

#include "host/genv.h"
#include "host/object_handles.h"
#include "template/plot/plot_list_checks.h"
#include "template/text/template_out.h"
#include "template/text/unique_name.h"

namespace {

constexpr std::string_view kBandLegendBase = "MODELBAND";

// Offsets of the band's options from its base option.
enum BandMember : int32_t {
  // These are added to BandSlots::base, so a procedure's six options must be numbered
  // consecutively in this order: with base 40 the line colour is option 41 and the fill colour 45.
  kLineStyle = 0,
  kLineColor = 1,
  kLineThickness = 2,
  kLinePattern = 3,
  kFillStyle = 4,
  kFillColor = 5,
};

// Cuts the fraction off (2.9 gives 2). NaN, infinities and magnitudes above 9.2e18 give 0, because
// converting a double beyond the int64_t range, which ends near 9.22e18, is undefined behaviour.
int64_t pattern_code(double value) {
  if (!std::isfinite(value) || std::fabs(value) > 9.2e18) return 0;
  return static_cast<int64_t>(value);
}

bool write_outline(TemplateOut& out, const StatementOptions& options, const BandSlots& slots) {
  const int32_t b = slots.base;
  const std::array<int32_t, 3> members{b + kLineColor, b + kLineThickness, b + kLinePattern};
  const bool any_member = options.any_given(members);
  if (!any_member && !options.given(b + kLineStyle)) return false;
  out.text(" outlineattrs=").text(options.text(b + kLineStyle));
  // With the style element alone the option ends here, so no empty parentheses are written.
  if (!any_member) return true;
  out.text(" (");
  if (options.given(b + kLineColor)) out.text("color=").color(options.text(b + kLineColor));
  if (options.given(b + kLinePattern))
    out.text(" pattern=").integer(pattern_code(options.number(b + kLinePattern)));
  if (options.given(b + kLineThickness)) {
    out.text(" thickness=");
    write_number_with_unit(out, options.number(b + kLineThickness), options.code(slots.thickness_unit));
  }
  out.text(")");
  return true;
}

bool write_fill(TemplateOut& out, const StatementOptions& options, const BandSlots& slots) {
  const int32_t b = slots.base;
  const bool color = options.given(b + kFillColor);
  // The number is written only when the option really holds one, so this is asked separately from
  // whether the option was given.
  const bool transparency = options.holds_number(slots.fill_transparency);
  if (!color && !transparency && !options.given(b + kFillStyle) && !options.given(slots.fill_transparency))
    return false;
  out.text(" fillattrs=").text(options.text(b + kFillStyle));
  if (!color && !transparency) return true;
  out.text("(");
  if (color) out.text("color=").color(options.text(b + kFillColor));
  if (transparency) out.text(" Transparency=").number(options.number(slots.fill_transparency));
  out.text(")");
  return true;
}

}  // namespace

std::string label_word(host::CatalogueWord word) {
  return std::string(host::catalogue_word(word, host::kWordCapacity));
}

bool tpl_write_outline_fill_attrs(TemplateOut& out, const StatementOptions& options, const BandSlots& slots) {
  // The shared style element wins: when it is given, the separate outline and fill options are not
  // read.
  if (options.given(slots.style)) {
    const std::string_view style = options.text(slots.style);
    out.text(" fillattrs=").text(style).text(" outlineattrs=").text(style);
    return true;
  }
  // Both calls run before their results are joined; calling them inside the || would skip the fill
  // whenever an outline was written.
  const bool outline = write_outline(out, options, slots);
  const bool fill = write_fill(out, options, slots);
  return outline || fill;
}

FitStyle fit_style_of(CyclingMode cycling_mode) {
  switch (cycling_mode) {
    case CyclingMode::two_fits_no_markers:
    case CyclingMode::two_fits: return FitStyle::fit;
    case CyclingMode::many_fits_no_markers:
    case CyclingMode::many_fits: return FitStyle::data;
    default: return FitStyle::none;
  }
}

std::string graph_data_style(const GraphState& state) {
  return "GraphData" + std::to_string(state.style_index);
}

std::string numbered_style(const GraphState& state, std::string_view base) {
  std::string style(base);
  // The suffix never goes past 2: indexes 2 and 5 both turn "GraphConfidence" into
  // "GraphConfidence2", while index 1 leaves it bare.
  if (state.style_index >= 2) style += "2";
  return style;
}

host::Status tpl_write_band_legend(TemplateOut& out, GraphState& state, std::string_view owner,
                                   std::string_view label) {
  std::string name(kBandLegendBase);
  // The name must be unique before it is registered and written, since the map key and the Name=
  // option have to agree.
  VU_TRY(tpl_make_unique_name(state.name_use_counter, name));
  if (state.legend_names) {
    const std::string_view value = owner.empty() ? kEmptyLegendEntry : owner;
    VU_TRY(state.legend_names.add(host::Value::atom(host::make_atom(name)),
                                  host::Value::atom(host::make_atom(value))));
  }
  // The legends list the entry by its name, escaped as they write it.
  out.option("Name").quoted_name(name);
  out.option("LegendLabel").quoted_text(label);
  return out.status();
}

host::Status tpl_make_band_entry_name(std::string& entry_name) {
  // The host call fills the string's own buffer, so the string must already have its eight
  // characters.
  entry_name.assign(8, ' ');
  return genv_make_graph_entry_name(entry_name.data());
}

host::Status tpl_write_prediction_band(GraphState& state, const StatementOptions& options, TemplateOut& out,
                                       std::string& label, std::string& entry_name, std::string_view owner,
                                       const PredictionBandTable& table) {
  label += label_word(table.word);
  VU_TRY(tpl_make_band_entry_name(entry_name));
  out.text("ModelBand \"").text(entry_name).text("\" / ");
  if (state.flag(table.x2axis_flag)) out.text(" xaxis=x2");
  if (state.flag(table.y2axis_flag)) out.text(" yaxis=y2");
  const bool attributes = tpl_write_outline_fill_attrs(out, options, table.slots);

  const BandDisplayFlags& display = table.display;
  const bool outline = state.flag(display.outline), no_outline = state.flag(display.no_outline);
  const bool fill = state.flag(display.fill), no_fill = state.flag(display.no_fill);
  // Tested first because the next branch would turn this pair into "Outline Fill", each NO flag
  // there asking for the other part.
  if (no_outline && no_fill) {
    (void)table.nothing_drawn();
    out.text(" display=(outline)");
  } else if (outline || no_outline || fill || no_fill) {
    out.text(" display=(");
    // NOFILL alone gives "( Outline)", FILL alone "( Fill)". At least one flag is set in this
    // branch, so the list is never empty.
    if (outline || no_fill) out.text(" Outline");
    if (no_outline || fill) out.text(" Fill");
    out.text(")");
  } else {
    out.text(" display=(outline)");
  }

  // Fill options alone also count as attributes and suppress the default outline. In data mode
  // with style index 3 the default is GraphData3 with the line thickness of GraphConfidence.
  if (!options.given(table.group) && !attributes) {
    switch (fit_style_of(state.cycling_mode)) {
      case FitStyle::data:
        out.text(" OutLineAttrs=")
            .text(graph_data_style(state))
            .text("(thickness=GraphConfidence:lineThickness)");
        break;
      case FitStyle::fit: out.text(" OutLineAttrs=").text(numbered_style(state, "GraphConfidence")); break;
      case FitStyle::none: out.text(" OutLineAttrs=GraphPredictionLimits"); break;
    }
  }

  const bool labelled = options.given(table.label_text) || !label.empty();
  if (!state.flag(table.no_legend_flag) && labelled) {
    // The user's text replaces the built label. The view may point into `label`, which must stay
    // unchanged until the legend is written.
    const std::string_view text = options.given(table.label_text) ? options.text(table.label_text) : label;
    VU_TRY(tpl_write_band_legend(out, state, owner, text));
  }
  out.text(table.statement_end);
  return out.status();
}
