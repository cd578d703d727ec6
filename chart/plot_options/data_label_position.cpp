// Plot option group: where data labels sit, the segment labels of stacked bars, the data
// and segment label attributes, the label formats and the label strip.
#include "chart/plot_options/option_groups.h"
#include "chart/plot_options/option_tables.h"
#include "chart_options.h"
#include "host/messages.h"
#include "template/plot/data_labels.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;

// DATALABELPOS codes.
constexpr int32_t kPositionTop = 2;
// Both positions that can be forced, 3 here and 5 below, must stay at or above kPositionTop,
// because every test for labels at the data is a comparison with 2.
constexpr int32_t kPositionBottom = 3;
constexpr int32_t kPositionRight = 5;

const EnumWordRow kDataLabelPosition{slot::datalabelpos, "dataLabelPosition",
                                     tpl_data_label_position_words()};

constexpr EnumWord kFitPolicyWords[] = {{1, "Thin"}, {2, "None"}, {3, "NoClip"}};
constexpr EnumWordRow kSegmentLabelFitPolicy{slot::seglabelfitpolicy, "segmentLabelFitPolicy",
                                             kFitPolicyWords};

bool chart_with_statistic_labels(const PlotKindView& type) {
  return type.has(kMarkBarChart) || type.has(kMarkSummarizedChart);
}

// Either option alone counts. These limits move the labels of bar charts of the mean only, while
// the limits tested by own_limits_given matter for kMarkOwnDataBar plots whatever the statistic.
bool limits_given(const StatementOptions& options) {
  return options.given(slot::limits) || options.given(slot::limitstat);
}
bool own_limits_given(const StatementOptions& options) {
  return options.given(slot::limitupper) || options.given(slot::limitlower);
}

// Split labels without a position of their own go to the top right of the point.
void split_labels_top_right(TemplateOut& out) {
  out.text(" dataLabelPosition=TopRight");
  host::message<msg::chart::split_labels_top_right>();
}

// Bar, line and dot charts: a label position of 2 or more shows the labels in a statistic
// table; the labels of a chart with limits cannot sit at the data.
void settle_statistic_label_position(ChartPlotContext& context) {
  GraphState& state = context.state;
  const PlotKindView& type = context.type;
  const StatementOptions& options = context.options;
  // Without the DATALABEL flag the context keeps its default of false, even if the option slot is
  // filled.
  if (state.flag(opt::plot::flag::datalabel))
    context.data_label_variable = options.given(opt::vbar::slot::datalabel);
  // A chart that names no statistic counts as a sum, so LIMITS or LIMITSTAT alone does not move
  // its labels.
  const int32_t stat =
      options.holds_number(opt::vbar::slot::stat) ? options.code(opt::vbar::slot::stat) : kStatSum;
  const bool mean_bar = type.has(kMarkBarChart) && stat == kStatMean;
  const int32_t forced = type.has(kMarkHorizontal) ? kPositionRight : kPositionBottom;
  if (options.holds_number(slot::datalabelpos)) {
    context.stat_label_position = options.code(slot::datalabelpos);
    // Codes below 2 keep the labels at the data. A vertical mean bar with LIMITS and code 1 is
    // moved to 3, a horizontal one to 5; a given code of 2 or more stays as it is.
    const bool at_data = context.stat_label_position < kPositionTop;
    const bool moved =
        mean_bar ? at_data && (limits_given(options) || (type.has(kMarkOwnDataBar) && own_limits_given(options)))
                 : type.has(kMarkOwnDataBar) && at_data && own_limits_given(options);
    if (moved) {
      // The message is given only here, where a position the user chose is replaced; the branch
      // below fills in a position nobody gave and stays silent.
      host::message<msg::chart::data_labels_at_bottom>();
      context.stat_label_position = forced;
    }
  } else if ((mean_bar && limits_given(options)) || (type.has(kMarkOwnDataBar) && own_limits_given(options))) {
    context.stat_label_position = forced;
  }
  // An empty optional compares less than any number, so a chart with no position given or forced
  // passes the test below like one with code 0 or 1. Once the labels belong to a statistic table,
  // nothing is written here.
  const bool line_or_dot = type.has(kMarkSummarizedLine) || type.is(PlotKind::dot);
  if (options.given(slot::splitchar) && line_or_dot && context.stat_label_position < kPositionTop)
    split_labels_top_right(context.out);
}

void write_other_label_position(ChartPlotContext& context) {
  const PlotKindView& type = context.type;
  const StatementOptions& options = context.options;
  // A given position takes precedence over the split default and is written whether or not the
  // DATALABEL flag is set; the default needs that flag.
  if (options.holds_number(slot::datalabelpos)) {
    write_enum_word_row(context.out, options, kDataLabelPosition);
  } else if (options.given(slot::splitchar) && context.state.flag(opt::plot::flag::datalabel) &&
             !type.has(kMarkBoxPlot) && !type.is(PlotKind::block)) {
    split_labels_top_right(context.out);
  }
}

// The data-label bundle under the name each statement gives it.
BundleSpec data_label_bundle(const PlotKindView& type) {
  // Only the option name changes, on a local copy; the shared bundle's members serve every kind,
  // and kinds not named below keep its own name.
  BundleSpec bundle = plot_bundle::kDataLabelAttrs;
  if (type.is(PlotKind::waterfall) || type.has(kMarkBasicBar)) {
    bundle.option_name = " BarLabelAttrs=";
  } else if (type.is(PlotKind::block)) {
    bundle.option_name = " ValueAttrs=";
  } else if (type.is(PlotKind::text)) {
    bundle.option_name = " TextAttrs=";
  }
  return bundle;
}

// Basic bars switch segment labels on with a true value, other bar charts with a type. The fit
// policy row is processed even when the SEGLABEL flag is off.
void write_bar_segment_labels(ChartPlotContext& context) {
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  if (context.state.flag(opt::plot::flag::seglabel))
    out.text(context.type.has(kMarkBasicBar) ? " SegmentLabel=true" : " SegmentLabelType=auto");
  write_enum_word_row(out, options, kSegmentLabelFitPolicy);
}

void write_label_formats(ChartPlotContext& context) {
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  // An empty format text writes no option. The caller admits only bar charts, and of these only
  // basic bars also take a bar label format.
  const std::string_view segment = options.text(slot::seglabelformat);
  if (!segment.empty()) out.text(" SegmentLabelFormat=").text(segment);
  const std::string_view bar = options.text(slot::datalabelformat);
  if (context.type.has(kMarkBasicBar) && !bar.empty()) out.text(" BarLabelFormat=").text(bar);
}

void write_label_strip(ChartPlotContext& context) {
  const GraphState& state = context.state;
  // A scatter needs something to strip, either marker characters or data labels, besides its flag;
  // a text plot needs its flag alone.
  if (context.type.is(PlotKind::scatter) && state.flag(opt::scatter::flag::labelstrip) &&
      (context.marker_char || state.flag(opt::plot::flag::datalabel)))
    context.out.text(" LabelStrip=true");
  else if (context.type.is(PlotKind::text) && state.flag(opt::text::flag::strip))
    context.out.text(" strip=true");
}

}  // namespace

// This must run before write_data_label_values, which reads the position settled here and leaves
// out the label column when it is 2 or more. Messages given on the way do not change the returned
// status.
host::Status write_data_label_position(ChartPlotContext& context) {
  const PlotKindView& type = context.type;
  if (chart_with_statistic_labels(type)) {
    settle_statistic_label_position(context);
  } else {
    write_other_label_position(context);
  }
  if (type.has(kMarkBarChart)) write_bar_segment_labels(context);
  write_attribute_bundle(context.out, context.options, data_label_bundle(type));
  if (type.has(kMarkBarChart)) {
    write_attribute_bundle(context.out, context.options, plot_bundle::kSegmentLabelAttrs);
    write_label_formats(context);
  }
  write_label_strip(context);
  return {};
}
