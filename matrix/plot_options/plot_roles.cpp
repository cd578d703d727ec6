// The roles of a plot statement, between its word and " /": the category or X variable,
// the response, Y, block or analysis variable (a summary column for the summarized charts),
// and the further data roles of particular plots: band limits, slopes, ellipse axes, bubble
// sizes, polygon IDs, vector origins, high and low values, texts and the colour roles of
// HEATMAPPARM. Besides writing, the roles keep the category and primary-plot records of
// the run and the comparison of a SCATTER with the SERIES before it.
#include <string>

#include "host/dataset.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "host/status.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix/plot_options/option_tables.h"
#include "matrix/plot_options/summary_statistics.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "template/components/drop_lines.h"
#include "template/plot/color_response.h"
#include "template/plot/group_attribute_maps.h"
#include "template/plot/plot_roles.h"
#include "template/text/template_numbers.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;

// The description of an input variable; a failed lookup is the host's status, passed up.
std::string label_or_name(const VarInfo& info) {
  // The result is a copy, so the context can keep it independently of the host's description.
  const std::string_view label = host::variable_label(info);
  return std::string(label.empty() ? host::variable_name(info) : label);
}

// A numeric category without a format is shown with BEST6; the host keeps the changed
// description for the rest of the run.
bool give_default_format(const VarInfo& info) {
  // A format name or a width alone already counts as a format. After a change both are set, so a
  // second call for the same description returns false and the callers give their BEST6 message
  // only once.
  if (!host::is_numeric(info) || info.format_name_length > 0 || info.format_width > 0) return false;
  // The array is static so that its text outlives the call, since the description keeps the name
  // after it returns; the length 4 leaves out the terminating null.
  static constexpr char kBest[] = "BEST";
  VarInfo& described = const_cast<VarInfo&>(info);
  described.format_name = kBest;
  described.format_name_length = 4;
  described.format_width = 6;
  return true;
}

// Each call replaces the name and type recorded before, so the last category written stands.
void record_class_variable(GraphState& state, const VarInfo& info) {
  state.class_var_name = host::make_atom(host::variable_name(info));
  state.category_var_type = static_cast<uint32_t>(info.type);
}

// The category of box plots and summarized charts: one variable for all of them.
host::Status record_category(MatrixPlotContext& context, int32_t variable, const VarInfo& info) {
  GraphState& state = context.state;
  // Zero means that no category is recorded yet. With variable 3 recorded, a further statement on
  // 3 passes, while one on 5 gives the message that fits its plot and ends as a user error,
  // leaving the record unchanged.
  if (state.category_var != 0 && state.category_var != static_cast<uint32_t>(variable)) {
    if (context.has(kMarkBoxPlot)) {
      host::message<msg::matrix::box_category_differs>(host::variable_name(info));
    } else {
      host::message<msg::matrix::category_differs>(host::variable_name(info));
    }
    return host::Status::user_error();
  }
  state.category_var = static_cast<uint32_t>(variable);
  record_class_variable(state, info);
  if (give_default_format(info)) host::message<msg::matrix::category_format_best6>(host::variable_name(info));
  return {};
}

// A pre-summarized bar's category: its bars stack by their own values.
host::Status record_bar_category(MatrixPlotContext& context, int32_t variable, const VarInfo& info) {
  GraphState& state = context.state;
  // Unlike record_category this makes no comparison with an earlier bar: category_var2 simply
  // holds the latest one.
  state.category_var2 = static_cast<uint32_t>(variable);
  // The list is created on first use. The category is added here and the response later by
  // write_second_role, so a bar on variables 3 and 7 appends 3, then 7. Repeated variables are
  // added again.
  if (!state.stacked_bars) VU_TRY(host::List::create(state.stacked_bars));
  VU_TRY(state.stacked_bars.add(host::Value::int32(variable)));
  record_class_variable(state, info);
  if (give_default_format(info)) host::message<msg::chart::category_format_best6>(host::variable_name(info));
  return {};
}

bool compares_scatter(const MatrixPlotContext& context) {
  return context.is(PlotKind::scatter) || context.is(PlotKind::series);
}

// ---------------------------------------------------------------- slot 2

host::Status write_first_role(MatrixPlotContext& context, int32_t& compare_x) {
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  // A number is written as it stands and ends the role: it has no description to record, and
  // compare_x stays 0. With neither a number nor a variable the role is left out, which is not an
  // error.
  if (options.holds_number(slot::x)) {
    tpl_write_number_role(context.out, " X=", options.number(slot::x), ".");
    return {};
  }
  if (!options.holds_variable(slot::x)) return {};
  const int32_t variable = options.variable(slot::x);
  const VarInfo* info = nullptr;
  VU_TRY(describe_variable(state, variable, info));

  if (context.primary) {
    // With kMarkHorizontal the category is on the other role, so write_second_role looks at its
    // type instead.
    if (!context.has(kMarkHorizontal)) {
      const bool category_plot =
          context.has(kMarkBoxPlot) || context.has(kMarkBarChart) || context.has(kMarkSummarizedChart);
      if (category_plot) {
        // A category plot records the type either way. Other plots record only a character X; a
        // numeric one leaves the type as it was.
        state.category_var_type = static_cast<uint32_t>(info->type);
      } else if (!host::is_numeric(*info)) {
        state.category_var_type = kVarCharacter;
      }
    }
    const bool analysis = context.is(PlotKind::histogram) || context.is(PlotKind::density);
    // These two plots have their analysis variable on X, so it takes the place that
    // write_second_role gives to a Y variable.
    if (analysis) state.matrix_y_var = static_cast<uint32_t>(variable);
  }

  // A DOT's categories run along the vertical axis.
  const std::string_view role = context.is(PlotKind::dot) ? " Y=" : " X=";
  VU_TRY(matrix_write_role_variable(context.out, role, variable, state, context.keyword));

  if (compares_scatter(context)) {
    // While scatter_present is 0 this plot is the first of a pair and its X is kept in the run's
    // state; otherwise X is handed back for compare_scatter. write_second_role and compare_scatter
    // repeat the test, so the value must not change between them, or the X of one plot would be
    // paired with the Y of another.
    if (state.scatter_present == 0) {
      // Despite its name, this field holds the X variable of the pair's first plot, and
      // plot_line_value holds its Y variable.
      state.plot_marker_value = variable;
    } else {
      compare_x = variable;
    }
  }

  if (context.is(PlotKind::histogram) || context.is(PlotKind::density) || context.is(PlotKind::fringe)) {
    // The analysis variable is described by its label, or by its name when it has none.
    context.analysis_label = label_or_name(*info);
  } else if (context.has(kMarkBoxPlot) || context.has(kMarkSummarizedChart)) {
    // The role text is already written when the category is checked; a differing category still
    // fails the statement through the returned status.
    return record_category(context, variable, *info);
  } else if (context.has(kMarkOwnDataBar)) {
    return record_bar_category(context, variable, *info);
  }
  return {};
}

// ---------------------------------------------------------------- slot 3

constexpr GroupAttrMessage kUnknownBlockId{msg::matrix::unknown_attribute_map_id};
constexpr GroupAttrMessage kUnknownDiscreteId{msg::chart::unknown_attribute_map_id};
constexpr GroupAttrMessage kDiscreteMismatch{msg::chart::attribute_map_conflict};

// Shared by the block, colour group and colour response roles, so that all of them write variables
// through matrix_write_role_variable.
constexpr GroupAttrTable kAttrMapTable{matrix_write_role_variable, opt::mark::name_literals};

// A role that an attribute map may govern; a mismatch of a discrete map names the variable
// upper-cased, as the panels' messages do.
template <typename Plain>
host::Status write_mapped_role(MatrixPlotContext& context, GroupAttrRole& role, std::string_view name,
                               std::string_view mismatch_name, Plain plain) {
  return tpl_write_mapped_role(context, kAttrMapTable, role, name, mismatch_name, plain);
}

host::Status write_block_role(MatrixPlotContext& context, int32_t variable, const VarInfo& info) {
  // Block turns collect_values off, whereas the colour group role keeps the default of
  // GroupAttrRole.
  GroupAttrRole role{.role = " Block=",
                     .variable = variable,
                     .id = context.attr_id,
                     .unknown_id = &kUnknownBlockId,
                     .mismatch = &kDiscreteMismatch,
                     .collect_values = false};
  const std::string upper = tpl_upper_name(host::variable_name(info));
  // The plain form is passed as a callable, so tpl_write_mapped_role can decide whether to use it;
  // writing it beforehand could put the role into the statement twice.
  return write_mapped_role(context, role, host::variable_name(info), upper, [&] {
    return matrix_write_role_variable(context.out, " Block=", variable, context.state, context.keyword);
  });
}

host::Status write_second_role(MatrixPlotContext& context, int32_t& compare_y) {
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  // A number leaves response_name empty, so write_further_roles then treats the statement as one
  // without a response variable.
  if (options.holds_number(slot::y)) {
    tpl_write_number_role(context.out, " Y=", options.number(slot::y), ".");
    return {};
  }
  if (!options.holds_variable(slot::y)) {
    // A summarized chart without a response still needs its value role, so the count column takes
    // that place. Other plots simply have no Y.
    if (context.has(kMarkSummarizedChart)) return write_count_column(context);
    return {};
  }
  const int32_t variable = options.variable(slot::y);
  const VarInfo* info = nullptr;
  VU_TRY(describe_variable(state, variable, info));

  if (context.primary) {
    // This is the horizontal counterpart of the X case: only a character variable changes the
    // recorded type. The next line replaces the matrix_y_var that X may have set, so Y wins when a
    // statement has both.
    if (context.has(kMarkHorizontal) && !host::is_numeric(*info)) state.category_var_type = kVarCharacter;
    state.matrix_y_var = static_cast<uint32_t>(variable);
  }
  if (compares_scatter(context)) {
    if (state.scatter_present == 0) {
      state.plot_line_value = variable;
    } else {
      compare_y = variable;
    }
  }
  // Follows the category that record_bar_category added for the same bar; writing the roles in
  // another order would reverse the two in the list.
  if (context.has(kMarkOwnDataBar)) {
    if (!state.stacked_bars) VU_TRY(host::List::create(state.stacked_bars));
    VU_TRY(state.stacked_bars.add(host::Value::int32(variable)));
  }

  host::Status result;
  // The summarized test comes first, because such a chart must name its summary column rather than
  // the input variable.
  if (context.has(kMarkSummarizedChart)) {
    result = write_response_column(context, variable);
  } else if (context.is(PlotKind::block)) {
    result = write_block_role(context, variable, *info);
  } else {
    result = matrix_write_role_variable(context.out, " Y=", variable, state, context.keyword);
  }
  // The names below are recorded only once the role itself has been written successfully.
  VU_TRY(result);

  // write_further_roles reads this name to learn whether the statement has a response variable.
  context.response_name = std::string(host::variable_name(*info));
  context.response_label = label_or_name(*info);
  tpl_settle_stat_label<opt::plot::names>(state, *info);
  if (context.has(kMarkSummarizedChart)) name_statistic_in_label(context);
  return {};
}

// ---------------------------------------------------------------- further roles

// An option that holds a number or a variable, each with its own role text.
host::Status write_number_or_variable(MatrixPlotContext& context, int32_t option,
                                      std::string_view number_role, std::string_view variable_role) {
  const StatementOptions& options = context.options;
  // A variable takes precedence over a number, and each has its own spelling of the role. With
  // neither, nothing is written and the call succeeds.
  if (options.holds_variable(option))
    return matrix_write_role_variable(context.out, variable_role, options.variable(option), context.state,
                                      {});
  if (options.holds_number(option))
    tpl_write_number_role(context.out, number_role, options.number(option), ".");
  return {};
}

host::Status write_variable_role(MatrixPlotContext& context, int32_t option, std::string_view role) {
  // An absent option counts as success, so callers need not test for it first.
  if (!context.options.holds_variable(option)) return {};
  return matrix_write_role_variable(context.out, role, context.options.variable(option), context.state, {});
}

host::Status write_origins(MatrixPlotContext& context) {
  struct Origin {
    int32_t option;
    std::string_view role;
  };
  static constexpr Origin kOrigins[] = {{slot::xorigin, " XOrigin="}, {slot::yorigin, " YOrigin="}};
  const StatementOptions& options = context.options;
  // Each axis is settled by itself, X before Y. An XORIGIN= of 2 without a YORIGIN= writes the 2
  // for X and a literal 0 for Y, so both origins are present in the statement.
  for (const Origin& origin : kOrigins) {
    if (options.holds_variable(origin.option)) {
      VU_TRY(write_variable_role(context, origin.option, origin.role));
    } else if (options.holds_number(origin.option)) {
      tpl_write_number_role(context.out, origin.role, options.number(origin.option), ".");
    } else {
      context.out.text(origin.role).text("0");
    }
  }
  return {};
}

host::Status write_further_roles(MatrixPlotContext& context) {
  // True once write_second_role has recorded a response variable, so this function has to run
  // after it.
  const bool along_x = !context.response_name.empty();
  VU_TRY(tpl_write_band_limits_and_slope(context, kMatrixLimitRoles));
  if (context.is(PlotKind::line_parm))
    VU_TRY(tpl_carry_line_variables(context.state, context.options, {slot::x, slot::y, slot::upper}));
  if (context.is(PlotKind::ellipse_parm)) {
    if (const host::Status r =
            write_number_or_variable(context, slot::semimajor, " SemiMajor=", " SEMIMAJOR=");
        r.failed())
      return r;
    if (const host::Status r =
            write_number_or_variable(context, slot::semiminor, " SemiMinor=", " SEMIMINOR=");
        r.failed())
      return r;
  }
  if (context.is(PlotKind::bubble))
    if (const host::Status r = write_variable_role(context, slot::size, " SIZE="); r.failed()) return r;
  if (context.is(PlotKind::polygon)) {
    if (const host::Status r = write_variable_role(context, slot::id, " ID="); r.failed()) return r;
    context.polygon_id_var = context.options.variable(slot::id);
  }
  if (context.is(PlotKind::vector) || context.is(PlotKind::ellipse_parm))
    if (const host::Status r = write_origins(context); r.failed()) return r;
  if (context.is(PlotKind::highlow)) {
    if (const host::Status r = write_variable_role(context, slot::high, along_x ? "XHIGH" : "YHIGH");
        r.failed())
      return r;
    if (const host::Status r = write_variable_role(context, slot::low, along_x ? "XLOW" : "YLOW"); r.failed())
      return r;
  }
  return {};
}

// A SCATTER on the X and Y of the SERIES before it (or the reverse) draws the same points:
// the default sub-pixel rendering is switched off. Each pair opens a new comparison.
void compare_scatter(MatrixPlotContext& context, int32_t compare_x, int32_t compare_y) {
  GraphState& state = context.state;
  // Returns without effect for the first plot of a pair, whose variables are only stored. If
  // SERIES stored variables 2 and 5, a following SCATTER on the same two arrives here with 2 and
  // 5. A role that is absent or a number arrives as 0.
  if (!compares_scatter(context) || state.scatter_present == 0) return;
  tpl_close_scatter_comparison(state, compare_x, compare_y);
}

// ---------------------------------------------------------------- HEATMAPPARM colours

host::Status write_color_group_role(MatrixPlotContext& context) {
  GraphState& state = context.state;
  const int32_t variable = context.options.variable(slot::colorgroup);
  const VarInfo* info = nullptr;
  VU_TRY(describe_variable(state, variable, info));
  const std::string_view name = host::variable_name(*info);
  // The group name is kept in the context for the later groups and as an atom in the run's state,
  // before the role is written.
  context.group_name = std::string(name);
  state.group_var_name = host::make_atom(name);
  GroupAttrRole role{.role = " colorGroup=",
                     .variable = variable,
                     .id = context.attr_id,
                     .unknown_id = &kUnknownDiscreteId,
                     .mismatch = &kDiscreteMismatch};
  const std::string upper = tpl_upper_name(name);
  return write_mapped_role(context, role, name, upper, [&] {
    return matrix_write_role_variable(context.out, " colorGroup=", variable, state, {});
  });
}

// The colour roles are written here; the colour and group option groups must not write them
// a second time.
host::Status write_heatmap_color_roles(MatrixPlotContext& context) {
  // The reference is not const because consume changes the options.
  StatementOptions& options = context.options;
  host::Status result;
  // The colour response wins over the colour group. If both are given, only the response is
  // written and consumed, and the group option is left in place.
  if (options.holds_variable(slot::colorresponse)) {
    result = tpl_write_color_response_role(context, kAttrMapTable, options.variable(slot::colorresponse),
                                           host::message_ref<msg::matrix::role_needs_number>);
    // The option is consumed even when writing the role failed; the failure is still passed up
    // through result.
    options.consume(slot::colorresponse);
  } else if (options.holds_variable(slot::colorgroup)) {
    result = write_color_group_role(context);
    options.consume(slot::colorgroup);
  }
  return result;
}

}  // namespace

host::Status write_plot_roles(MatrixPlotContext& context) {
  // Zero marks a role without a variable to compare. The role writers fill these in only for the
  // second plot of a SCATTER and SERIES pair.
  int32_t compare_x = 0;
  int32_t compare_y = 0;
  // The order is fixed: the roles appear in the statement as they are called, the further roles
  // depend on the response recorded by the second, and the comparison needs both X and Y. A
  // failure returns at once, so the comparison is not closed for a statement that was not written.
  VU_TRY(write_first_role(context, compare_x));
  VU_TRY(write_second_role(context, compare_y));
  VU_TRY(write_further_roles(context));
  compare_scatter(context, compare_x, compare_y);
  if (context.is(PlotKind::text)) VU_TRY(write_variable_role(context, slot::text, " text="));
  if (context.is(PlotKind::heatmap_parm)) return write_heatmap_color_roles(context);
  return {};
}
