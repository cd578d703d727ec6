// Plot option group: how bubbles are scaled, how the groups of a grouped plot are laid out
// (stacked, clustered or overlaid) and ordered, the baseline of bars and needles, the width
// of a cluster and the data skin. The group layout and the baselines are also kept in the
// run record for the summary step, the extents and the axis tables.
#include "chart/plot_options/option_groups.h"
#include "chart_options.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;
namespace flag = opt::plot::flag;

constexpr FlagSwitchRow kProportional{flag::proportional, " relativeScaleType=Proportional"};
constexpr NumberUnitRow kRadiusMin{slot::bradiusmin, slot::bradiusmin_unit, "bubbleradiusmin"};
constexpr NumberUnitRow kRadiusMax{slot::bradiusmax, slot::bradiusmax_unit, "bubbleradiusmax"};
constexpr NumberUnitRow kClusterWidth{slot::clusterwidth, 0, "clusterwidth"};

constexpr int32_t kDisplayStack = 1;
constexpr EnumWord kGroupDisplayWords[] = {{kDisplayStack, "stack"}, {2, "cluster"}, {3, "overlay"}};
constexpr EnumWordRow kGroupDisplay{slot::groupdisplay, "groupdisplay", kGroupDisplayWords};

constexpr EnumWord kDisplayBaselineWords[] = {{1, "auto"}, {2, "on"}, {3, "off"}};
constexpr EnumWordRow kDisplayBaseline{slot::displaybaseline, "displayBaseline", kDisplayBaselineWords};

constexpr EnumWord kGroupOrderWords[] = {
    {1, "data"}, {2, "ascending"}, {3, "descending"}, {4, "reversedata"}};
constexpr EnumWordRow kGroupOrder{slot::grouporder, "grouporder", kGroupOrderWords};

constexpr EnumWord kDataSkinWords[] = {{1, "none"},  {2, "pressed"}, {3, "sheen"},
                                       {4, "crisp"}, {5, "gloss"},   {6, "matte"}};
constexpr EnumWordRow kDataSkin{slot::dataskin, "dataskin", kDataSkinWords};

// Returns true when this statement draws its groups stacked.
bool write_group_display(PlotWriteContext& context) {
  GraphState& state = context.state;
  const PlotTypeFlags& type = context.type;
  const StatementOptions& options = context.options;
  bool stacked = false;
  if (options.holds_number(slot::groupdisplay)) {
    write_enum_word_row(context.out, options, kGroupDisplay);
    const int32_t code = options.code(slot::groupdisplay);
    state.group_display = static_cast<uint32_t>(code);
    // Without a group of its own nothing is stacked on this statement's bars.
    stacked = code == kDisplayStack && context.group_written;
  } else if (type.box_plot && context.group_written) {
    context.out.text(" groupdisplay=cluster");
  } else if (type.bar_chart && options.holds_variable(slot::group) && state.group_var != 0) {
    state.group_display = kDisplayStack;
    stacked = true;
  }
  if (stacked && type.own_data_bar && context.group_written) state.has_stacked_bars = 1;
  return stacked;
}

// The smallest baseline of each response axis widens that axis. A stacked statement's
// bars start on one another, so its baseline is not recorded; whether a statement is
// stacked is its own matter, never that of an earlier statement.
void record_baseline(PlotWriteContext& context, double baseline) {
  GraphState& state = context.state;
  const bool secondary = context.type.horizontal ? state.flag(flag::x2axis) : state.flag(flag::y2axis);
  double& smallest = secondary ? state.bar_baseline2 : state.bar_baseline;
  int32_t& set = secondary ? state.bar_baseline2_set : state.bar_baseline_set;
  if (set == 0 || baseline < smallest) smallest = baseline;
  set = 1;
}

void write_group_order(PlotWriteContext& context) {
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  if (options.holds_number(slot::grouporder) && state.category_order < kOrderResponseAscending) {
    write_enum_word_row(context.out, options, kGroupOrder);
    state.group_order = static_cast<uint32_t>(options.code(slot::grouporder));
    return;
  }
  // Categories ordered by a response keep the groups in the order the summary gives them.
  if (state.input_unusable != 0 && context.type.summarized_chart && context.group_written &&
      state.category_order >= kOrderResponseAscending) {
    context.out.text(" grouporder=_InternalData");
    state.group_order = 1;
  }
}

}  // namespace

int32_t write_bubbles_and_group_display(PlotWriteContext& context) {
  TemplateOut& out = context.out;
  const StatementOptions& options = context.options;
  write_flag_switch_row(out, context.state.stmt_flags, kProportional);
  write_number_unit_row(out, options, kRadiusMin);
  write_number_unit_row(out, options, kRadiusMax);
  const bool stacked = write_group_display(context);
  if (options.holds_number(slot::baseline)) {
    const double baseline = options.number(slot::baseline);
    out.text(" BaselineIntercept=").data_number(baseline);
    if (!stacked) record_baseline(context, baseline);
  }
  write_enum_word_row(out, options, kDisplayBaseline);
  write_group_order(context);
  write_number_unit_row(out, options, kClusterWidth);
  write_enum_word_row(out, options, kDataSkin);
  return 0;
}
