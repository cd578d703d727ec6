// Plot option group: the curve label of line plots and the labels of a band's two curves,
// with their attributes, location, position and splitting.
#include <string>

#include "chart/plot_options/option_groups.h"
#include "chart/plot_options/option_tables.h"
#include "chart_options.h"
#include "host/dataset.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "template/components/curve_labels.h"
#include "template/plot/role_writer.h"
#include "template/text/template_numbers.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;

namespace code = opt::plot::code;

constexpr EnumWordRow kSplitJustify =
    keyword_row<opt::plot::names::keyword::splitjustify, WordCase::camel>("CurveLabelSplitJustify");

// The CURVELABELPOS= words the template takes as they are; AUTO and END depend on the plot.
constexpr OtherWord kPositionsByPlot[] = {{code::curvelabelpos_auto, ""}, {code::curvelabelpos_end, ""}};
constexpr auto& kPositionWords =
    keyword_words<opt::plot::names::keyword::curvelabelpos, WordCase::camel, kPositionsByPlot>;

// What the line plots carry after " CurveLabel=".
// A variable's name stands plain when it is a plain name and the run writes no name literals,
// else as a name literal.
enum class LabelForm { quoted, plain, variable };
struct CurveLabel {
  std::string text;  // empty: no curve label is written
  LabelForm form = LabelForm::quoted;
};

bool takes_curve_label(const PlotKindView& type) {
  return type.has(kMarkSummarizedLine) || type.is(PlotKind::density) || type.is(PlotKind::line_parm) ||
         type.is(PlotKind::series) || type.is(PlotKind::spline) || type.is(PlotKind::step);
}

// The label: a text of the user's, the group variable, the slope of a parametric line, or
// the response label. A failed look-up of the slope variable is passed up.
host::Status choose_curve_label(ChartPlotContext& context, CurveLabel& label) {
  const GraphState& state = context.state;
  const StatementOptions& options = context.options;
  if (options.given(slot::curvelabel)) {
    label = {std::string(options.text(slot::curvelabel)), LabelForm::quoted};
    return {};
  }
  const std::string_view group = state.group_var_name != nullptr ? host::atom_text(state.group_var_name) : "";
  if (!group.empty()) {
    label = {std::string(group), LabelForm::variable};
    return {};
  }
  if (context.type.is(PlotKind::line_parm)) {
    if (options.holds_variable(slot::slope)) {
      const VarInfo* info = nullptr;
      VU_TRY(host::get_variable(state.input_data, options.variable(slot::slope), &info));
      if (info == nullptr) return host::Status::user_error();
      label = {std::string(host::variable_name(*info)), LabelForm::variable};
      return {};
    }
    const double slope = options.number(slot::slope, module_missing_value());
    label = {"\"slope=" + (is_missing_value(slope) ? std::string(".") : tpl_format_g(slope)) + "\"",
             LabelForm::plain};
    return {};
  }
  label = {context.response_label, LabelForm::quoted};
  return {};
}

host::Status write_curve_label(ChartPlotContext& context) {
  CurveLabel label;
  VU_TRY(choose_curve_label(context, label));
  // An empty label found by the writer would leave the option without a value, so the plot is
  // then written as one without a curve label. An empty text the user gave is written as such:
  // it asks for the label's place without a text.
  if (label.text.empty() && !context.options.given(slot::curvelabel)) return {};
  TemplateOut& out = context.out;
  out.text(" CurveLabel=");
  switch (label.form) {
    case LabelForm::quoted: out.quoted_text(label.text); break;
    case LabelForm::plain: out.text(label.text); break;
    case LabelForm::variable:
      write_variable_name(out, context.state, label.text, opt::mark::name_literals);
      break;
  }
  // A grouped plot with a text label of its own names no location or position.
  context.curve_label = !(context.options.given(slot::curvelabel) && context.group_given);
  return {};
}

BundleSpec curve_label_bundle(const PlotKindView& type) {
  BundleSpec bundle = plot_bundle::kCurveLabelAttrs;
  if (type.is(PlotKind::highlow) || type.is(PlotKind::block) || type.is(PlotKind::polygon))
    bundle.option_name = " LabelAttrs=";
  return bundle;
}

void write_label_placement(ChartPlotContext& context) {
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  const bool line_parm = context.type.is(PlotKind::line_parm);
  const bool outside = options.code(slot::curvelabelloc) == opt::plot::code::curvelabelloc_outside;
  out.text(" CurveLabelLocation=").text(outside ? "Outside" : "Inside");
  if (options.holds_number(slot::curvelabelpos)) {
    const int32_t position = options.code(slot::curvelabelpos);
    std::string_view word = enum_word_of(kPositionWords, position);
    if (position == code::curvelabelpos_auto && outside) {
      word = "Auto";
    } else if (word.empty()) {
      word = line_parm ? "Max" : "End";
      // AUTO places the label only outside the plot area.
      if (position == code::curvelabelpos_auto)
        host::message<msg::chart::automatic_label_inside>(std::string_view(line_parm ? "MAX" : "END"));
    }
    out.text(" CurveLabelPosition=").text(word);
  } else if (line_parm) {
    out.text(" CurveLabelPosition=Max");
  } else if (!outside) {
    out.text(" CurveLabelPosition=End");
  }
  if (!options.given(slot::splitchar)) return;
  out.text(" CurveLabelSplit=true");
  write_quoted_text_row(out, options, QuotedTextRow{slot::splitchar, "CurveLabelSplitChar"});
  if (context.state.flag(opt::plot::flag::splitcharnodrop)) out.text(" CurveLabelSplitCharDrop=false");
  write_enum_word_row(out, options, kSplitJustify);
}

}  // namespace

host::Status write_curve_labels(ChartPlotContext& context) {
  const PlotKindView& type = context.type;
  if (takes_curve_label(type) && context.state.flag(opt::plot::flag::curvelabel))
    VU_TRY(write_curve_label(context));
  write_attribute_bundle(context.out, context.options, curve_label_bundle(type));
  const bool band_labels =
      type.is(PlotKind::band) &&
      tpl_write_band_curve_labels(context.out, context.options, tpl_band_curve_label_rows<opt::band::names>);
  if (context.curve_label || band_labels) write_label_placement(context);
  return {};
}
