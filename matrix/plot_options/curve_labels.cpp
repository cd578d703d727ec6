// Plot option group: the curve label of line plots and the labels of a band's two curves,
// with their attributes, position and splitting.
#include <string>

#include "host/dataset.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix/plot_options/option_tables.h"
#include "matrix_options.h"
#include "template/components/curve_labels.h"
#include "template/plot/role_writer.h"
#include "template/text/template_numbers.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;

// The label of a curve that has nothing better to show, and the room it is fetched into.
constexpr host::CatalogueWord kDefaultLabel = msg::matrix::word_frequency;
constexpr size_t kDefaultLabelRoom = 256;

// END and any other code place the label at the curve's end.
constexpr EnumWordRow kPosition =
    keyword_row<opt::series::names::keyword::curvelabelpos, WordCase::camel>("CurveLabelPosition", "End");

constexpr const CurveLabelSplitSlots& kSplit = tpl_curve_label_split_slots<opt::plot::names>;

// The value of " CurveLabel=": the user's text, the run's group variable, the slope of a
// parametric line, the response label or a catalogue word. A slope variable the host cannot
// describe is a host failure.
host::Status write_curve_label_value(MatrixPlotContext& context) {
  const GraphState& state = context.state;
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  if (options.given(slot::curvelabel)) {
    out.quoted_text(options.text(slot::curvelabel));
    // A grouped plot labels each group's curve: its text does not name the plot.
    if (context.group_given) context.curve_label = false;
    return {};
  }
  if (state.group_var_name != nullptr) {
    write_variable_name(out, state, host::atom_text(state.group_var_name), opt::mark::name_literals);
    return {};
  }
  if (context.is(PlotKind::line_parm)) {
    if (options.holds_variable(slot::slope)) {
      const VarInfo* info = nullptr;
      VU_TRY(describe_variable(context.state, options.variable(slot::slope), info));
      write_variable_name(out, state, host::variable_name(*info), opt::mark::name_literals);
    } else {
      // A missing slope is named as the user wrote it, not as the formatter spells a NaN.
      const double slope = options.number(slot::slope, module_missing_value());
      out.text("\"slope=").text(is_missing_value(slope) ? std::string(".") : tpl_format_g(slope)).text("\"");
    }
    return {};
  }
  if (!context.response_label.empty()) {
    out.quoted_text(context.response_label);
    return {};
  }
  out.text("\"").text(host::catalogue_word(kDefaultLabel, kDefaultLabelRoom)).text("\"");
  return {};
}

const BundleSpec& label_bundle(const MatrixPlotContext& context) {
  const bool own_labels =
      context.is(PlotKind::highlow) || context.is(PlotKind::block) || context.is(PlotKind::polygon);
  return own_labels ? matrix_bundle::kLabelAttrs : matrix_bundle::kCurveLabelAttrs;
}

void write_label_place(MatrixPlotContext& context) {
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  if (!write_enum_word_row(out, options, kPosition))
    out.text(context.is(PlotKind::line_parm) ? " CurveLabelPosition=Max" : " CurveLabelPosition=End");
  tpl_write_curve_label_split(out, options, context.state.stmt_flags, kSplit);
}

}  // namespace

host::Status write_curve_labels(MatrixPlotContext& context) {
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  // POLYGON's LABEL flag shares the bit; its labels are its own.
  const bool polygon = context.is(PlotKind::polygon);
  if (context.state.flag(opt::plot::flag::curvelabel) && !polygon) {
    out.text(" CurveLabel=");
    context.curve_label = true;
    VU_TRY(write_curve_label_value(context));
  }
  write_attribute_bundle(out, options, label_bundle(context));
  if (tpl_write_band_curve_labels(out, options, tpl_band_curve_label_rows<opt::band::names>))
    context.band_labels = true;
  if ((context.curve_label || context.band_labels) && !polygon) write_label_place(context);
  return {};
}
