/*
 * Writes the layout options of a grouped plot and records the choices in GraphState.
 * tpl_write_group_layout emits the options in a fixed order and reports stacking and the baseline
 * to its caller. The group order depends on state.category_order, which must be settled before the
 * call. tpl_record_smallest_baseline keeps a running minimum in storage that its caller owns.
 */
#include "template/plot/group_layout.h"

#include "template/text/template_out.h"

namespace {

// A display given in the statement wins over both defaults. Failing that, a grouped box plot gets
// the cluster text, and a bar chart with a group variable counts as stacked: the state records it,
// but no text is written.
bool write_group_display(TemplateOut& out, const StatementOptions& options, GraphState& state,
                         const GroupLayoutTable& table, const GroupLayoutPlot& plot) {
  bool stacked = false;
  if (options.holds_number(table.group_display)) {
    write_enum_word_row(out, options, {table.group_display, "groupdisplay", kGroupDisplayWords});
    const int32_t code = options.code(table.group_display);
    state.group_display = static_cast<uint32_t>(code);
    // Without a group of its own nothing is stacked on this statement's bars.
    stacked = code == kGroupDisplayStack && plot.group_given;
  } else if (plot.box_plot && plot.group_given) {
    out.text(" groupdisplay=cluster");
  } else if (plot.bar_chart && options.holds_variable(table.group) && state.group_var != 0) {
    state.group_display = kGroupDisplayStack;
    stacked = true;
  }
  // The run-wide mark needs more than the returned value: the plot must also have stacked data and
  // a group of its own. It is only ever set here, so a later unstacked plot does not clear it.
  if (stacked && plot.own_stacked_data && plot.group_given) state.has_stacked_bars = 1;
  return stacked;
}

void write_group_order(TemplateOut& out, const StatementOptions& options, GraphState& state,
                       const GroupLayoutTable& table, const GroupLayoutPlot& plot) {
  // An explicit group order is passed over when the categories are ordered by a response; control
  // then falls through to the test below.
  if (options.holds_number(table.group_order) && !orders_by_response(state.category_order)) {
    write_enum_word_row(out, options, {table.group_order, "grouporder", kGroupOrderWords});
    state.group_order = static_cast<uint32_t>(options.code(table.group_order));
    return;
  }
  // Categories ordered by a response keep the groups in the order the summary gives them.
  if (state.input_unusable != 0 && plot.summarized && plot.group_given &&
      orders_by_response(state.category_order)) {
    out.text(" grouporder=_InternalData");
    state.group_order = kGroupOrderData;
  }
}

}  // namespace

GroupLayoutResult tpl_write_group_layout(TemplateOut& out, const StatementOptions& options,
                                         std::span<const uint8_t, 32> flags, GraphState& state,
                                         const GroupLayoutTable& table, const GroupLayoutPlot& plot) {
  GroupLayoutResult result;
  write_flag_switch_row(out, flags, {table.proportional_flag, " relativeScaleType=Proportional"});
  write_number_unit_row(out, options, {table.radius_min, table.radius_min_unit, "bubbleradiusmin"});
  write_number_unit_row(out, options, {table.radius_max, table.radius_max_unit, "bubbleradiusmax"});
  result.stacked = write_group_display(out, options, state, table, plot);
  // The baseline is both written and returned, and the flag lets the caller tell a given baseline
  // of 0 from none at all.
  if (options.holds_number(table.baseline)) {
    result.baseline_given = true;
    result.baseline = options.number(table.baseline);
    out.text(" BaselineIntercept=").data_number(result.baseline);
  }
  write_enum_word_row(out, options,
                      {table.display_baseline, "displayBaseline", table.display_baseline_words});
  write_group_order(out, options, state, table, plot);
  // The 0 stands where the radius rows name their unit option, as the cluster width has none.
  write_number_unit_row(out, options, {table.cluster_width, 0, "clusterwidth"});
  write_enum_word_row(out, options, {table.data_skin, "dataskin", table.data_skin_words});
  return result;
}

// `set` marks whether `smallest` holds a real value yet. With `set` at 0 a first baseline of 5 is
// taken whatever `smallest` held; then -2 replaces it, and a later 3 leaves -2 in place.
void tpl_record_smallest_baseline(double& smallest, int32_t& set, double baseline) {
  if (set == 0 || baseline < smallest) smallest = baseline;
  set = 1;
}
