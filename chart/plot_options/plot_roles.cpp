// The roles of a plot statement, between its word and " /": the category or X variable, the
// response, Y, block or count column (a summary column for the summarized charts, whose summary
// entry the roles begin), and the further data roles of particular plots: band limits, slopes,
// ellipse axes, bubble sizes, IDs, vector origins, high and low values, texts and the colour
// roles of HEATMAPPARM. Besides writing, the roles keep the category and primary-plot records
// of the run and the comparison of a SCATTER with the SERIES before it.
#include "chart/plot_options/option_groups.h"

#include "chart/chart_tables.h"
#include "chart/plot_options/option_tables.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "host/dataset.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "host/status.h"
#include "template/components/drop_lines.h"
#include "template/plot/color_response.h"
#include "template/plot/group_attribute_maps.h"
#include "template/plot/plot_roles.h"
#include "template/plot/summary_roles.h"
#include "template/text/template_numbers.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;

// The description of an input variable; a failed lookup is the host's status, passed up.
std::string label_or_name(const VarInfo& info) {
  // An empty label falls back to the variable's name. The result is an own copy, so it can be
  // stored in the context without depending on the host's text.
  const std::string_view label = host::variable_label(info);
  return std::string(label.empty() ? host::variable_name(info) : label);
}

// Finds the axis that carries the category: Y or Y2 for a horizontal chart, X or X2 otherwise, the
// second of each pair when its axis flag is set. It returns a reference because write_first_role
// both tests the recorded kind and assigns it.
uint32_t& category_axis_kind(ChartPlotContext& context) {
  GraphState& state = context.state;
  if (context.type.has(kMarkHorizontal))
    return state.flag(opt::plot::flag::y2axis) ? state.axis_kind_y2 : state.axis_kind_y;
  return state.flag(opt::plot::flag::x2axis) ? state.axis_kind_x2 : state.axis_kind_x;
}

// Records the category that later box plots and summarized charts are compared with in
// write_first_role. A category_var of 0 there means that none is recorded yet, so these fields
// must be set together and only after that comparison has passed.
void set_category(GraphState& state, int32_t variable, const VarInfo& info) {
  state.category_var = static_cast<uint32_t>(variable);
  state.class_var_name = host::make_atom(host::variable_name(info));
  state.category_var_type = static_cast<uint32_t>(info.type);
}

// A numeric category variable without a format is shown with BEST6.
void default_category_format(const VarInfo& info) {
  // A format name or a width alone is enough to keep the variable's own format. The guard also
  // stops a repeat: once BEST6 is stored the length is 4 and the width 6, so a second plot on the
  // same description returns here and the message is not issued again.
  if (!host::is_numeric(info) || info.format_name_length > 0 || info.format_width > 0) return;
  static constexpr char kBest[] = "BEST";
  // The host's description is the host's to keep; the format stays with it for the run.
  VarInfo& described = const_cast<VarInfo&>(info);
  // The text has static storage, so the description can go on referring to it after this function
  // returns. The length must match the text: BEST has four characters, and the width is kept apart
  // from the name.
  described.format_name = kBest;
  described.format_name_length = 4;
  described.format_width = 6;
  host::message<msg::chart::category_format_best6>(host::variable_name(info));
}

constexpr GroupAttrMessage kUnknownDiscreteId{msg::chart::unknown_attribute_map_id};
constexpr GroupAttrMessage kDiscreteMismatch{msg::chart::attribute_map_conflict};

constexpr GroupAttrTable kAttrMapTable{chart_write_role_variable, opt::mark::name_literals};

// A role that a discrete attribute map may govern, with the map named by ATTRID=.
GroupAttrRole discrete_map_role(const ChartPlotContext& context, std::string_view role_text,
                                int32_t variable) {
  // The two messages are passed by address; they are constants at namespace scope and so outlive
  // every role built here. The caller may still adjust the returned role before writing it, as
  // write_block_role does.
  return GroupAttrRole{.role = role_text,
                       .variable = variable,
                       .id = context.attr_id,
                       .unknown_id = &kUnknownDiscreteId,
                       .mismatch = &kDiscreteMismatch};
}

// A role that an attribute map may govern; a mismatch names the variable as written.
template <typename Plain>
host::Status write_mapped_role(ChartPlotContext& context, GroupAttrRole& role, std::string_view name,
                               Plain plain) {
  return tpl_write_mapped_role(context, kAttrMapTable, role, name, name, plain);
}

// ---------------------------------------------------------------- first role

host::Status write_first_role(ChartPlotContext& context) {
  // Writes the role held in the X slot and, for a variable, records what later roles and later
  // plots need: the category, the kind of its axis, the subpixel operand and the analysis label.
  // It runs before write_second_role, which may overwrite the category type and adds to the
  // stacked_bars list begun here.
  GraphState& state = context.state;
  const PlotKindView& type = context.type;
  const StatementOptions& options = context.options;
  // A constant X is finished here. It leaves no category, axis kind, label or subpixel record
  // behind, because all of those describe a variable.
  if (options.holds_number(opt::plot::slot::x)) {
    tpl_write_number_role(context.out, " X=", options.number(opt::plot::slot::x), ".");
    return {};
  }
  if (!options.holds_variable(opt::plot::slot::x)) return {};
  const int32_t variable = options.variable(opt::plot::slot::x);
  const VarInfo* info = nullptr;
  VU_TRY(describe_variable(state, variable, info));

  // On the primary plot the type is recorded for these category plots whatever it is, but for
  // other plots only when the variable is not numeric. A numeric X of a scatter plot therefore
  // leaves the recorded type alone.
  const bool category_plot = type.has(kMarkBoxPlot) || type.has(kMarkBarChart) ||
                             type.has(kMarkSummarizedChart) || type.is(PlotKind::waterfall);
  if (context.primary && (category_plot || !host::is_numeric(*info)))
    state.category_var_type = static_cast<uint32_t>(info->type);

  // A dot plot has its category on the vertical axis, so the variable from the X slot is written
  // as Y. write_count_role makes the matching swap for the count column.
  const std::string_view role = type.is(PlotKind::dot)         ? " Y="
                                : type.is(PlotKind::waterfall) ? " Category="
                                                               : " X=";
  VU_TRY(chart_write_role_variable(context.out, role, variable, state, context.keyword));

  // Kept for compare_subpixel, which needs both variables and so runs after the second role.
  if (type.is(PlotKind::scatter) || type.is(PlotKind::series)) context.subpixel_x = variable;
  if (type.has(kMarkBinPlot) || type.is(PlotKind::fringe)) context.analysis_label = label_or_name(*info);

  if (type.has(kMarkBoxPlot) || type.has(kMarkSummarizedChart)) {
    uint32_t& kind = category_axis_kind(context);
    // A summarized chart makes its category axis discrete in every case. A box plot does so only
    // while the kind is unknown, so a kind that an earlier plot has settled survives.
    if (type.has(kMarkSummarizedChart) || kind == kAxisUnknown) kind = kAxisDiscrete;
    // Box plots and summarized charts must share one category variable. If variable 3 is recorded,
    // a further chart on 3 passes, while one on 5 gets the message for its kind and ends as a user
    // error. Own-data bars are not compared, since they record their category in category_var2.
    if (state.category_var != 0 && state.category_var != static_cast<uint32_t>(variable)) {
      if (type.has(kMarkBoxPlot)) {
        host::message<msg::chart::box_category_differs>(host::variable_name(*info));
      } else {
        host::message<msg::chart::category_differs>(host::variable_name(*info));
      }
      return host::Status::user_error();
    }
    set_category(state, variable, *info);
    default_category_format(*info);
  } else if (type.has(kMarkOwnDataBar)) {
    // An own-data bar leaves category_var untouched, so it cannot cause a category conflict for a
    // later box plot or summarized chart.
    category_axis_kind(context) = kAxisDiscrete;
    state.category_var2 = static_cast<uint32_t>(variable);
    // The list is created on first use. X is added here and Y in write_second_role, so a bar with
    // two variables adds its category first and its response next.
    if (!state.stacked_bars) VU_TRY(host::List::create(state.stacked_bars));
    VU_TRY(state.stacked_bars.add(host::Value::int32(variable)));
    state.class_var_name = host::make_atom(host::variable_name(*info));
    state.category_var_type = static_cast<uint32_t>(info->type);
    default_category_format(*info);
  }
  return {};
}

// ---------------------------------------------------------------- second role

host::Status write_block_role(ChartPlotContext& context, int32_t variable, const VarInfo& info) {
  // The block variable may be governed by the map named in ATTRID=, but its values are not
  // collected for it. The colorGroup role of a heat map leaves that setting at its default.
  GroupAttrRole role = discrete_map_role(context, " Block=", variable);
  role.collect_values = false;
  return write_mapped_role(context, role, host::variable_name(info), [&] {
    return chart_write_role_variable(context.out, " Block=", variable, context.state, context.keyword);
  });
}

// Writes the role held in the Y slot. For a summarized chart it also begins the summary entry in
// the context and marks it pending; for every variable it then leaves the response name and label
// there for later option groups.
host::Status write_second_role(ChartPlotContext& context) {
  GraphState& state = context.state;
  const PlotKindView& type = context.type;
  const StatementOptions& options = context.options;
  if (options.holds_number(opt::plot::slot::y)) {
    tpl_write_number_role(context.out, " Y=", options.number(opt::plot::slot::y), ".");
    return {};
  }
  if (!options.holds_variable(opt::plot::slot::y)) return {};
  const int32_t variable = options.variable(opt::plot::slot::y);
  const VarInfo* info = nullptr;
  VU_TRY(describe_variable(state, variable, info));

  // Only a character Y changes the recorded type; a numeric one leaves what write_first_role
  // stored.
  if (context.primary && !host::is_numeric(*info)) state.category_var_type = kVarCharacter;
  if (type.has(kMarkOwnDataBar)) {
    // An own-data bar is drawn from its own values: it is no summary entry.
    if (!state.stacked_bars) VU_TRY(host::List::create(state.stacked_bars));
    VU_TRY(state.stacked_bars.add(host::Value::int32(variable)));
  }
  if (type.is(PlotKind::scatter) || type.is(PlotKind::series)) context.subpixel_y = variable;

  const int32_t stat =
      options.holds_number(opt::vbar::slot::stat) ? options.code(opt::vbar::slot::stat) : kStatSum;
  host::Status result;
  if (type.has(kMarkSummarizedChart)) {
    // The response lies across the category, so a horizontal chart looks at X2 and a vertical one
    // at Y2. A horizontal bar with the X2 flag gets response axis 2; without the flag it gets 1.
    const bool secondary =
        state.flag(type.has(kMarkHorizontal) ? opt::plot::flag::x2axis : opt::plot::flag::y2axis);
    context.summary_pending = true;
    context.summary_has_response = true;
    context.summary.response = variable;
    context.summary.response_axis = secondary ? 2 : 1;
    context.summary.plot_kind = context.type.summary_kind();
    int32_t entries = 0;
    VU_TRY(summary_entry_count(state, entries));
    // The entry being built is still pending and not in the count, so it takes the next number:
    // with two entries present, this one is the third.
    context.summary_ordinal = entries + 1;
    // A new CATEGORYORDER= drops the order source, column and statistic recorded before, so that
    // an earlier plot's choice does not carry over into this one.
    if (options.given(opt::plot::slot::categoryorder)) {
      state.order_source_var = nullptr;
      state.order_column = nullptr;
      state.order_stat = 0;
    }
    result = chart_write_summary_role(context.out, variable, state, context.keyword, stat,
                                      context.summary_ordinal);
  } else if (type.is(PlotKind::waterfall)) {
    result = chart_write_role_variable(context.out, " Response=", variable, state, context.keyword);
  } else if (type.is(PlotKind::block)) {
    result = write_block_role(context, variable, *info);
  } else {
    result = chart_write_role_variable(context.out, " Y=", variable, state, context.keyword);
  }
  // The response name and labels below are recorded only once the role has been written without
  // failure.
  VU_TRY(result);

  context.response_name = std::string(host::variable_name(*info));
  context.response_label = label_or_name(*info);
  tpl_settle_stat_label<opt::plot::names>(state, *info);
  if (type.has(kMarkSummarizedChart) && state.flag(opt::plot::flag::statlabel)) {
    // With STATLABEL the statistic's word is added in brackets. A label of five characters and a
    // word of three give 5 + 2 + 3 + 1 = 11, and for the primary plot that length is stored for
    // the axis the response lies on.
    const StatRow& named = stat_row(options.holds_number(opt::vbar::slot::stat) ? stat : kStatSum);
    context.response_label.append(" (")
        .append(host::catalogue_word(kChartStatisticWords.*named.label_word))
        .append(")");
    if (context.primary)
      (type.has(kMarkHorizontal) ? state.longest_x_label : state.longest_y_label) =
          static_cast<int32_t>(context.response_label.size());
  }
  return {};
}

// A summarized chart without a response shows a frequency or percent column.
void write_count_role(ChartPlotContext& context) {
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  // Any statistic other than percent ends up as a frequency here, since without a response
  // variable there is nothing to sum or average.
  const bool percent = options.code(opt::vbar::slot::stat) == kStatPercent;
  const std::string_view column = percent ? "_PERCENT_" : "_FREQUENCY_";
  if (!percent) state.set_flag(opt::mark::count_response);
  context.summary_pending = true;
  // There is no input variable behind this entry, which is why the response is 0 and the flag is
  // false. Both must agree with each other.
  context.summary_has_response = false;
  context.summary.response = 0;
  context.summary.stat = percent ? kStatPercent : kStatFrequency;
  context.summary.plot_kind = context.type.summary_kind();
  context.summary.response_axis = state.flag(opt::plot::flag::y2axis) ? 2 : 1;
  context.out.text(context.type.is(PlotKind::dot) ? " X=" : " Y=").text(column);
  // Ordering by response needs a column to sort on, and here that is the computed one. A column
  // already recorded is kept, so a later chart does not change the order.
  if (orders_by_response(state.category_order) && state.order_column == nullptr) {
    state.order_column = host::make_atom(column);
    state.order_stat = static_cast<uint32_t>(
        options.holds_number(opt::vbar::slot::stat) ? options.code(opt::vbar::slot::stat) : kStatFrequency);
  }
  context.response_label =
      host::catalogue_word(percent ? msg::chart::word_percent_response : msg::chart::word_frequency);
}

// ---------------------------------------------------------------- other roles

// A role that takes a number or a variable; `variable_role` is the role writer's role text.
host::Status write_value_or_variable(ChartPlotContext& context, int32_t option, std::string_view number_role,
                                     std::string_view variable_role, std::string_view missing_text) {
  // A number is tried before a variable. An option that holds neither writes nothing and still
  // succeeds, so a caller that needs a default must supply it, as the origin loop in
  // write_named_roles does.
  const StatementOptions& options = context.options;
  if (options.holds_number(option)) {
    tpl_write_number_role(context.out, number_role, options.number(option), missing_text);
    return {};
  }
  if (options.holds_variable(option))
    return chart_write_role_variable(context.out, variable_role, options.variable(option), context.state, {});
  return {};
}

host::Status write_named_roles(ChartPlotContext& context) {
  const PlotKindView& type = context.type;
  const StatementOptions& options = context.options;
  GraphState& state = context.state;
  if (type.is(PlotKind::ellipse_parm)) {
    if (const host::Status r =
            write_value_or_variable(context, opt::plot::slot::semimajor, " SemiMajor=", " SEMIMAJOR=", ".");
        r.failed())
      return r;
    if (const host::Status r =
            write_value_or_variable(context, opt::plot::slot::semiminor, " SemiMinor=", " SEMIMINOR=", ".");
        r.failed())
      return r;
  }
  // SIZE and ID depend on the option alone and not on the plot kind, so any plot that holds such a
  // variable gets the role.
  if (options.holds_variable(opt::plot::slot::size))
    if (const host::Status r = chart_write_role_variable(
            context.out, " SIZE=", options.variable(opt::plot::slot::size), state, {});
        r.failed())
      return r;
  if (options.holds_variable(opt::plot::slot::id))
    if (const host::Status r =
            chart_write_role_variable(context.out, " ID=", options.variable(opt::plot::slot::id), state, {});
        r.failed())
      return r;
  if (type.is(PlotKind::vector) || type.is(PlotKind::ellipse_parm)) {
    struct Origin {
      int32_t option;
      std::string_view role;
    };
    for (const Origin origin :
         {Origin{opt::plot::slot::xorigin, " XOrigin="}, Origin{opt::plot::slot::yorigin, " YOrigin="}}) {
      // Both origins get a role here: one that is not given is written as 0. A vector with only
      // XORIGIN= still gets YOrigin=0.
      if (!options.given(origin.option)) {
        context.out.text(origin.role).text("0");
      } else if (const host::Status r =
                     write_value_or_variable(context, origin.option, origin.role, origin.role, ".");
                 r.failed()) {
        return r;
      }
    }
  }
  if (type.is(PlotKind::highlow)) {
    // The high and low values run across the other role: with a variable in Y the bars extend
    // along X, otherwise along Y.
    const bool y_is_variable = options.holds_variable(opt::plot::slot::y);
    if (options.holds_variable(opt::plot::slot::high))
      if (const host::Status r =
              chart_write_role_variable(context.out, y_is_variable ? "XHIGH" : "YHIGH",
                                        options.variable(opt::plot::slot::high), state, {});
          r.failed())
        return r;
    if (options.holds_variable(opt::plot::slot::low))
      if (const host::Status r = chart_write_role_variable(context.out, y_is_variable ? "XLOW" : "YLOW",
                                                           options.variable(opt::plot::slot::low), state, {});
          r.failed())
        return r;
  }
  return {};
}

// A later SCATTER or SERIES on the same X and Y as the recorded one needs no subpixel rendering.
void compare_subpixel(ChartPlotContext& context) {
  GraphState& state = context.state;
  const PlotKindView& type = context.type;
  if (!type.is(PlotKind::scatter) && !type.is(PlotKind::series)) return;
  // While scatter_present is 0 there is nothing to compare with, so the pair is only recorded,
  // replacing any earlier one. Despite the field names, plot_marker_value holds the X variable and
  // plot_line_value the Y variable.
  if (state.scatter_present == 0) {
    state.plot_marker_value = context.subpixel_x;
    state.plot_line_value = context.subpixel_y;
    return;
  }
  tpl_close_scatter_comparison(state, context.subpixel_x, context.subpixel_y);
}

host::Status write_heatmap_color_roles(ChartPlotContext& context) {
  GraphState& state = context.state;
  StatementOptions& options = context.options;
  // The outcome of writing the role is held until the end instead of being returned at once, so
  // that both options are consumed even when the write fails.
  host::Status result;
  // A colour response takes precedence over a group. If both are given, only the response is
  // written, yet the group is consumed as well and does not reappear among the options.
  if (options.holds_variable(opt::plot::slot::colorresponse)) {
    result = tpl_write_color_response_role(context, kAttrMapTable,
                                           options.variable(opt::plot::slot::colorresponse),
                                           host::message_ref<msg::chart::role_needs_number>);
  } else if (options.holds_variable(opt::plot::slot::group)) {
    const int32_t variable = options.variable(opt::plot::slot::group);
    const VarInfo* info = nullptr;
    VU_TRY(describe_variable(state, variable, info));
    const std::string_view name = host::variable_name(*info);
    state.group_var_name = host::make_atom(name);
    GroupAttrRole role = discrete_map_role(context, " colorGroup=", variable);
    result = write_mapped_role(context, role, name, [&] {
      return chart_write_role_variable(context.out, " colorGroup=", variable, state, {});
    });
  }
  // The option groups must not write the colour roles a second time.
  options.consume(opt::plot::slot::colorresponse);
  options.consume(opt::plot::slot::group);
  return result;
}

}  // namespace

// Runs the roles in the order in which they stand in the statement and stops at the first failure,
// which leaves the roles already written in the output.
host::Status write_plot_roles(ChartPlotContext& context) {
  const PlotKindView& type = context.type;
  VU_TRY(write_first_role(context));
  // The count column stands in only when Y is not given at all. A summarized chart with Y given
  // goes through write_second_role.
  if (type.has(kMarkSummarizedChart) && !context.options.given(opt::plot::slot::y)) {
    write_count_role(context);
  } else if (const host::Status result = write_second_role(context); result.failed()) {
    return result;
  }
  VU_TRY(tpl_write_band_limits_and_slope(context, kChartLimitRoles));
  if (type.is(PlotKind::line_parm))
    VU_TRY(tpl_carry_line_variables(context.state, context.options,
                                    {opt::plot::slot::x, opt::plot::slot::y, opt::plot::slot::upper}));
  VU_TRY(write_named_roles(context));
  // Must follow the first two roles, which fill subpixel_x and subpixel_y.
  compare_subpixel(context);
  if (context.options.holds_variable(opt::plot::slot::text))
    if (const host::Status r = chart_write_role_variable(
            context.out, " text=", context.options.variable(opt::plot::slot::text), context.state, {});
        r.failed())
      return r;
  // The colour roles come last and consume their options, so this has to happen before the groups
  // after the slash look at them.
  if (type.is(PlotKind::heatmap_parm)) return write_heatmap_color_roles(context);
  return {};
}
