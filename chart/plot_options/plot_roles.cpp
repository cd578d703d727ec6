#include "chart/plot_options/option_groups.h"

#include "chart/plot_options/option_tables.h"
#include "chart/plot_write_context.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "host/dataset.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "template/text/template_numbers.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;

// Catalogue words of labels.
constexpr int32_t kWordFrequency = 1;
constexpr int32_t kWordPercentLabel = 132;
constexpr int32_t kWordConfidenceLimits = 32;
constexpr int32_t kWordStandardErrors = 47;
constexpr int32_t kWordStandardDeviations = 48;
constexpr int32_t kWordStandardError = 49;
constexpr int32_t kWordStandardDeviation = 50;

const VarInfo* describe(const GraphState& state, int32_t variable) {
  const VarInfo* info = nullptr;
  if (host::get_variable(state.input_data, variable, &info).failed()) return nullptr;
  return info;
}

std::string label_or_name(const VarInfo& info) {
  const std::string_view label = host::variable_label(info);
  return std::string(label.empty() ? host::variable_name(info) : label);
}

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

uint32_t& category_axis_kind(PlotWriteContext& context) {
  GraphState& state = context.state;
  if (context.type.horizontal)
    return state.flag(opt::plot::flag::y2axis) ? state.axis_kind_y2 : state.axis_kind_y;
  return state.flag(opt::plot::flag::x2axis) ? state.axis_kind_x2 : state.axis_kind_x;
}

void set_category(GraphState& state, int32_t variable, const VarInfo& info) {
  state.category_var = static_cast<uint32_t>(variable);
  state.class_var_name = host::make_atom(host::variable_name(info));
  state.category_var_type = static_cast<uint32_t>(info.type);
}

// A numeric category variable without a format is shown with BEST6.
void default_category_format(const VarInfo& info) {
  if (!host::is_numeric(info) || info.format_name_length > 0 || info.format_width > 0) return;
  static constexpr char kBest[] = "BEST";
  // The host's description is the host's to keep; the format stays with it for the run.
  VarInfo& described = const_cast<VarInfo&>(info);
  described.format_name = kBest;
  described.format_name_length = 4;
  described.format_width = 6;
  host::message<854, 45>(host::variable_name(info));
}

// The attribute variable of a DATTRMAP or RATTRMAP identifier: "ID_NAME".
std::string attribute_variable_name(const PlotWriteContext& context, std::string_view id,
                                    std::string_view name) {
  std::string result(id);
  result.push_back('_');
  result.append(upper(name));
  if (context.state.flag(opt::mark::name_literals))
    for (char& c : result)
      if (c == ' ') c = '_';
  return result;
}

bool map_contains(host::Map& map, std::string_view key) {
  if (!map) return false;
  bool present = false;
  return map.contains(host::Value::atom(host::make_atom(key)), present).ok() && present;
}

// The text stored under `key`, empty when none.
std::string map_text(host::Map& map, std::string_view key) {
  if (!map) return {};
  host::Value value;
  bool found = false;
  if (map.get(host::Value::atom(host::make_atom(key)), value, found, kArgAtom).failed() || !found) return {};
  return std::string(host::atom_text(value.as_atom()));
}

host::Status map_put(host::Map& map, std::string_view key, std::string_view text) {
  if (!map) VU_TRY(host::Map::create(map));
  return map.put(host::Value::atom(host::make_atom(key)), host::Value::atom(host::make_atom(text)));
}

enum class AttrRoute { plain, mapped };

// Decides whether a role goes through an attribute map: the identifier must be known and
// the variable's attribute variable must agree with an earlier one.
template <int32_t UnknownId, int32_t Mismatch>
AttrRoute route_attribute_role(PlotWriteContext& context, std::string_view id, host::Map& ids,
                               host::Map& registry, std::string_view name, std::string& attr_name) {
  if (id.empty()) return AttrRoute::plain;
  if (!map_contains(ids, id)) {
    host::message<854, UnknownId>(id);
    return AttrRoute::plain;
  }
  attr_name = attribute_variable_name(context, id, name);
  const std::string registered = map_text(registry, upper(name));
  if (!registered.empty() && registered != attr_name) {
    host::message<854, Mismatch>(name);
    return AttrRoute::plain;
  }
  return AttrRoute::mapped;
}

void write_number_role(TemplateOut& out, std::string_view role, double value, std::string_view missing_text) {
  out.text(role);
  if (is_missing_value(value)) {
    out.text(missing_text);
  } else {
    out.number(value);
  }
}

// ---------------------------------------------------------------- first role

int32_t write_first_role(PlotWriteContext& context) {
  GraphState& state = context.state;
  const PlotTypeFlags& type = context.type;
  const StatementOptions& options = context.options;
  if (options.holds_number(opt::plot::slot::x)) {
    write_number_role(context.out, " X=", options.number(opt::plot::slot::x), ".");
    return 0;
  }
  if (!options.holds_variable(opt::plot::slot::x)) return 0;
  const int32_t variable = options.variable(opt::plot::slot::x);
  const VarInfo* info = describe(state, variable);
  if (info == nullptr) return 1;

  const bool category_plot =
      type.box_plot || type.bar_chart || type.summarized_chart || type.is(PlotKind::waterfall);
  if (context.primary && (category_plot || !host::is_numeric(*info)))
    state.category_var_type = static_cast<uint32_t>(info->type);

  const std::string_view role = type.is(PlotKind::dot)         ? " Y="
                                : type.is(PlotKind::waterfall) ? " Category="
                                                               : " X=";
  if (const int32_t result = chart_write_role_variable(context.out, role, variable, state, context.keyword);
      result != 0)
    return result;

  if (type.is(PlotKind::scatter) || type.is(PlotKind::series)) context.subpixel_x = variable;
  if (type.bin_plot || type.is(PlotKind::fringe)) context.x_label = label_or_name(*info);

  if (type.box_plot || type.summarized_chart) {
    uint32_t& kind = category_axis_kind(context);
    if (type.summarized_chart || kind < 1) kind = kAxisDiscrete;
    if (state.category_var != 0 && state.category_var != static_cast<uint32_t>(variable)) {
      if (type.box_plot) {
        host::message<854, 83>(host::variable_name(*info));
      } else {
        host::message<854, 27>(host::variable_name(*info));
      }
      return 1;
    }
    set_category(state, variable, *info);
    default_category_format(*info);
  } else if (type.own_data_bar) {
    category_axis_kind(context) = kAxisDiscrete;
    state.category_var2 = static_cast<uint32_t>(variable);
    if (!state.stacked_bars) VU_TRY_RESULT(host::List::create(state.stacked_bars));
    (void)state.stacked_bars.add(host::Value::int32(variable));
    state.class_var_name = host::make_atom(host::variable_name(*info));
    state.category_var_type = static_cast<uint32_t>(info->type);
    default_category_format(*info);
  }
  return 0;
}

// ---------------------------------------------------------------- second role

int32_t write_block_role(PlotWriteContext& context, int32_t variable, const VarInfo& info) {
  GraphState& state = context.state;
  std::string attr_name;
  const std::string_view name = host::variable_name(info);
  if (route_attribute_role<80, 81>(context, context.attr_id, state.dattrmap_ids, state.discrete_attr_vars,
                                   name, attr_name) == AttrRoute::plain)
    return chart_write_role_variable(context.out, " Block=", variable, state, context.keyword);
  if (const int32_t result = chart_write_role_variable(context.out, " ", variable, state, context.keyword);
      result != 0)
    return result;
  context.out.text(" Block=").text(attr_name);
  return map_put(state.discrete_attr_vars, upper(name), attr_name).failed() ? 1 : 0;
}

// The statistic-label setting of the statement: STATLABEL, or a response without a label,
// names the statistic; otherwise NOSTATLABEL holds.
void settle_stat_label(GraphState& state, const VarInfo& info) {
  if (state.flag(opt::plot::flag::statlabel) ||
      (!state.flag(opt::plot::flag::nostatlabel) && info.label_length <= 0)) {
    state.set_flag(opt::plot::flag::statlabel, true);
    state.set_flag(opt::plot::flag::nostatlabel, false);
  } else {
    state.set_flag(opt::plot::flag::nostatlabel, true);
    state.set_flag(opt::plot::flag::statlabel, false);
  }
}

int32_t write_second_role(PlotWriteContext& context) {
  GraphState& state = context.state;
  const PlotTypeFlags& type = context.type;
  const StatementOptions& options = context.options;
  if (options.holds_number(opt::plot::slot::y)) {
    write_number_role(context.out, " Y=", options.number(opt::plot::slot::y), ".");
    return 0;
  }
  if (!options.holds_variable(opt::plot::slot::y)) return 0;
  const int32_t variable = options.variable(opt::plot::slot::y);
  const VarInfo* info = describe(state, variable);
  if (info == nullptr) return 1;

  if (context.primary && !host::is_numeric(*info)) state.category_var_type = kVarCharacter;
  if (type.own_data_bar) {
    // An own-data bar is drawn from its own values: it is no summary entry.
    if (!state.stacked_bars) VU_TRY_RESULT(host::List::create(state.stacked_bars));
    (void)state.stacked_bars.add(host::Value::int32(variable));
  }
  if (type.is(PlotKind::scatter) || type.is(PlotKind::series)) context.subpixel_y = variable;

  const int32_t stat =
      options.holds_number(opt::vbar::slot::stat) ? options.code(opt::vbar::slot::stat) : kStatSum;
  int32_t result = 0;
  if (type.summarized_chart) {
    const bool secondary = state.flag(type.horizontal ? opt::plot::flag::x2axis : opt::plot::flag::y2axis);
    context.summary_pending = true;
    context.summary_has_response = true;
    context.summary.response = variable;
    context.summary.response_axis = secondary ? 2 : 1;
    context.summary.plot_kind = context.summary_kind;
    int32_t entries = 0;
    VU_TRY_RESULT(summary_entry_count(state, entries));
    context.summary_ordinal = entries + 1;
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
  if (result != 0) return result;

  context.response_name = std::string(host::variable_name(*info));
  context.response_label = label_or_name(*info);
  settle_stat_label(state, *info);
  if (type.summarized_chart && state.flag(opt::plot::flag::statlabel)) {
    const int32_t word =
        stat_row(options.holds_number(opt::vbar::slot::stat) ? stat : kStatSum).label_message;
    context.response_label += " (" + catalogue_text(854, word) + ")";
    if (context.primary)
      (type.horizontal ? state.longest_x_label : state.longest_y_label) =
          static_cast<int32_t>(context.response_label.size());
  }
  return 0;
}

// A summarized chart without a response shows a frequency or percent column.
void write_count_role(PlotWriteContext& context) {
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  const bool percent = options.code(opt::vbar::slot::stat) == kStatPercent;
  const std::string_view column = percent ? "_PERCENT_" : "_FREQUENCY_";
  if (!percent) state.set_flag(opt::mark::count_response);
  context.summary_pending = true;
  context.summary_has_response = false;
  context.summary.response = 0;
  context.summary.stat = percent ? kStatPercent : kStatFrequency;
  context.summary.plot_kind = context.summary_kind;
  context.summary.response_axis = state.flag(opt::plot::flag::y2axis) ? 2 : 1;
  context.out.text(context.type.is(PlotKind::dot) ? " X=" : " Y=").text(column);
  if (state.category_order >= kOrderResponseAscending && state.order_column == nullptr) {
    state.order_column = host::make_atom(column);
    state.order_stat = static_cast<uint32_t>(
        options.holds_number(opt::vbar::slot::stat) ? options.code(opt::vbar::slot::stat) : kStatFrequency);
  }
  context.response_label = catalogue_text(854, percent ? kWordPercentLabel : kWordFrequency);
}

// ---------------------------------------------------------------- other roles

// A role that takes a number or a variable; `variable_role` is the role writer's role text.
int32_t write_value_or_variable(PlotWriteContext& context, int32_t option, std::string_view number_role,
                                std::string_view variable_role, std::string_view missing_text) {
  const StatementOptions& options = context.options;
  if (options.holds_number(option)) {
    write_number_role(context.out, number_role, options.number(option), missing_text);
    return 0;
  }
  if (options.holds_variable(option))
    return chart_write_role_variable(context.out, variable_role, options.variable(option), context.state, {});
  return 0;
}

int32_t write_limit_roles(PlotWriteContext& context) {
  const PlotTypeFlags& type = context.type;
  const StatementOptions& options = context.options;
  const bool y_is_variable = options.holds_variable(opt::plot::slot::y);
  if (type.is(PlotKind::band)) {
    if (int32_t r = write_value_or_variable(context, opt::plot::slot::upper,
                                            " LimitUpper=", y_is_variable ? "XLU" : "YLU", ".");
        r != 0)
      return r;
  } else if (type.is(PlotKind::line_parm) || type.is(PlotKind::ellipse_parm)) {
    const bool ellipse = type.is(PlotKind::ellipse_parm);
    if (!options.given(opt::plot::slot::upper)) {
      if (ellipse) context.out.text(" slope=0");
    } else if (int32_t r = write_value_or_variable(context, opt::plot::slot::upper,
                                                   " slope=", " slope=", ellipse ? "0" : ".");
               r != 0) {
      return r;
    }
  }
  return write_value_or_variable(context, opt::plot::slot::lower,
                                 " LimitLower=", y_is_variable ? "XLL" : "YLL", ".");
}

int32_t write_named_roles(PlotWriteContext& context) {
  const PlotTypeFlags& type = context.type;
  const StatementOptions& options = context.options;
  GraphState& state = context.state;
  if (type.is(PlotKind::ellipse_parm)) {
    if (int32_t r =
            write_value_or_variable(context, opt::plot::slot::semimajor, " SemiMajor=", " SEMIMAJOR=", ".");
        r != 0)
      return r;
    if (int32_t r =
            write_value_or_variable(context, opt::plot::slot::semiminor, " SemiMinor=", " SEMIMINOR=", ".");
        r != 0)
      return r;
  }
  if (options.holds_variable(opt::plot::slot::size))
    if (int32_t r = chart_write_role_variable(context.out, " SIZE=", options.variable(opt::plot::slot::size),
                                              state, {});
        r != 0)
      return r;
  if (options.holds_variable(opt::plot::slot::id))
    if (int32_t r =
            chart_write_role_variable(context.out, " ID=", options.variable(opt::plot::slot::id), state, {});
        r != 0)
      return r;
  if (type.is(PlotKind::vector) || type.is(PlotKind::ellipse_parm)) {
    struct Origin {
      int32_t option;
      std::string_view role;
    };
    for (const Origin origin :
         {Origin{opt::plot::slot::xorigin, " XOrigin="}, Origin{opt::plot::slot::yorigin, " YOrigin="}}) {
      if (!options.given(origin.option)) {
        context.out.text(origin.role).text("0");
      } else if (int32_t r = write_value_or_variable(context, origin.option, origin.role, origin.role, ".");
                 r != 0) {
        return r;
      }
    }
  }
  if (type.is(PlotKind::highlow)) {
    const bool y_is_variable = options.holds_variable(opt::plot::slot::y);
    if (options.holds_variable(opt::plot::slot::high))
      if (int32_t r = chart_write_role_variable(context.out, y_is_variable ? "XHIGH" : "YHIGH",
                                                options.variable(opt::plot::slot::high), state, {});
          r != 0)
        return r;
    if (options.holds_variable(opt::plot::slot::low))
      if (int32_t r = chart_write_role_variable(context.out, y_is_variable ? "XLOW" : "YLOW",
                                                options.variable(opt::plot::slot::low), state, {});
          r != 0)
        return r;
  }
  return 0;
}

// A later SCATTER or SERIES on the same X and Y as the recorded one needs no subpixel rendering.
void compare_subpixel(PlotWriteContext& context) {
  GraphState& state = context.state;
  const PlotTypeFlags& type = context.type;
  if (!type.is(PlotKind::scatter) && !type.is(PlotKind::series)) return;
  if (state.scatter_present == 0) {
    state.plot_marker_value = context.subpixel_x;
    state.plot_line_value = context.subpixel_y;
    return;
  }
  if (context.subpixel_x != 0 && context.subpixel_x == state.plot_marker_value &&
      context.subpixel_y == state.plot_line_value && state.line_plot_present < 2)
    state.line_plot_present = -1;
  state.scatter_present = 0;
  state.plot_marker_value = 0;
  state.plot_line_value = 0;
}

int32_t write_heatmap_color_roles(PlotWriteContext& context) {
  GraphState& state = context.state;
  StatementOptions& options = context.options;
  int32_t result = 0;
  if (options.holds_variable(opt::plot::slot::colorresponse)) {
    const int32_t variable = options.variable(opt::plot::slot::colorresponse);
    const VarInfo* info = describe(state, variable);
    if (info == nullptr) return 1;
    const std::string_view name = host::variable_name(*info);
    if (!host::is_numeric(*info)) {
      host::message<854, 6>(name, std::string_view(" COLORRESPONSE"));
      return 1;
    }
    state.color_response_name = host::make_atom(name);
    const std::string_view label = host::variable_label(*info);
    state.color_response_label = label.empty() ? nullptr : host::make_atom(label);
    std::string attr_name;
    if (route_attribute_role<122, 123>(context, context.rattr_id, state.rattrmap_ids, state.range_attr_vars,
                                       name, attr_name) == AttrRoute::plain) {
      result = chart_write_role_variable(context.out, " ColorResponse=", variable, state, {});
    } else {
      result = chart_write_role_variable(context.out, " ", variable, state, {});
      if (result == 0) {
        context.out.text(" colorResponse=").text(attr_name);
        result = map_put(state.range_attr_vars, upper(name), attr_name).failed() ? 1 : 0;
      }
    }
  } else if (options.holds_variable(opt::plot::slot::group)) {
    const int32_t variable = options.variable(opt::plot::slot::group);
    const VarInfo* info = describe(state, variable);
    if (info == nullptr) return 1;
    const std::string_view name = host::variable_name(*info);
    state.group_var_name = host::make_atom(name);
    state.group_var_type = static_cast<uint32_t>(info->type);
    std::string attr_name;
    if (route_attribute_role<80, 81>(context, context.attr_id, state.dattrmap_ids, state.discrete_attr_vars,
                                     name, attr_name) == AttrRoute::plain) {
      result = chart_write_role_variable(context.out, " colorGroup=", variable, state, {});
    } else {
      result = chart_write_role_variable(context.out, " ", variable, state, {});
      if (result == 0) {
        context.out.text(" colorGroup=").text(attr_name);
        VU_TRY_RESULT(map_put(state.discrete_attr_vars, upper(name), attr_name));
        if (!state.group_map_vars) VU_TRY_RESULT(host::List::create(state.group_map_vars));
        (void)state.group_map_vars.add(host::Value::atom(host::make_atom(upper(name))));
      }
    }
  }
  // The option groups must not write the colour roles a second time.
  options.consume(opt::plot::slot::colorresponse);
  options.consume(opt::plot::slot::group);
  return result;
}

// The legend label of a chart with limits: "Label, 95% Confidence Limits" and the like.
std::string limit_description(PlotWriteContext& context, const LimitSpec& limit_spec) {
  GraphState& state = context.state;
  if (limit_spec.limit_stat == 2 || limit_spec.limit_stat == 3) {
    const bool several = limit_spec.multiplier > 1;
    const int32_t word = limit_spec.limit_stat == 2
                             ? (several ? kWordStandardErrors : kWordStandardError)
                             : (several ? kWordStandardDeviations : kWordStandardDeviation);
    return tpl_format_g(limit_spec.multiplier) + " " + catalogue_text(854, word);
  }
  std::string confidence;
  if (state.limit_alpha > 0) {
    confidence = tpl_format_g(100 - 100 * state.limit_alpha) + "% ";
  } else if (context.options.holds_number(opt::plot::slot::alpha)) {
    state.limit_alpha = context.options.number(opt::plot::slot::alpha);
    confidence = tpl_format_g(100 - 100 * state.limit_alpha) + "% ";
  } else {
    confidence = "95% ";
  }
  return confidence + catalogue_text(854, kWordConfidenceLimits);
}

struct ErrorRoleNames {
  std::string_view upper;
  std::string_view lower;
};

void write_error_roles(PlotWriteContext& context, const LimitSpec& limit_spec) {
  const PlotTypeFlags& type = context.type;
  if (type.summarized_line) return;  // the limit overlay draws them
  const ErrorRoleNames names = type.is(PlotKind::dot) ? ErrorRoleNames{" XErrorUpper=", " XErrorLower="}
                                                      : ErrorRoleNames{" ErrorUpper=", " ErrorLower="};
  if (limit_spec.sides == 1 || limit_spec.sides == 2)
    context.out.text(names.upper).text(limit_upper_column(context.limit_index));
  if (limit_spec.sides == 1 || limit_spec.sides == 3)
    context.out.text(names.lower).text(limit_lower_column(context.limit_index));
}

}  // namespace

int32_t write_plot_roles(PlotWriteContext& context) {
  const PlotTypeFlags& type = context.type;
  if (const int32_t result = write_first_role(context); result != 0) return result;
  if (type.summarized_chart && !context.options.given(opt::plot::slot::y)) {
    write_count_role(context);
  } else if (const int32_t result = write_second_role(context); result != 0) {
    return result;
  }
  if (const int32_t result = write_limit_roles(context); result != 0) return result;
  if (const int32_t result = write_named_roles(context); result != 0) return result;
  compare_subpixel(context);
  if (context.options.holds_variable(opt::plot::slot::text))
    if (int32_t r = chart_write_role_variable(
            context.out, " text=", context.options.variable(opt::plot::slot::text), context.state, {});
        r != 0)
      return r;
  if (type.is(PlotKind::heatmap_parm)) return write_heatmap_color_roles(context);
  return 0;
}

int32_t write_summary_setup(PlotWriteContext& context) {
  if (!context.type.summarized_chart || !context.summary_pending) return 0;
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  SummaryEntry& entry = context.summary;
  const bool limits_asked =
      options.given(opt::plot::slot::limits) || options.given(opt::plot::slot::limitstat);

  if (context.summary_has_response) {
    entry.stat = options.holds_number(opt::vbar::slot::stat) ? options.code(opt::vbar::slot::stat) : kStatSum;
    entry.label_flag = state.flag(opt::plot::flag::nostatlabel) ? 0 : 1;
    if (limits_asked && entry.stat == kStatMean) {
      LimitSpec* limit_spec = nullptr;
      VU_TRY_RESULT(summary_new_limit_spec(state, limit_spec));
      entry.limits = limit_spec;
      context.has_limit_spec = true;
      context.limit_index = context.summary_ordinal;
      if (context.type.is(PlotKind::dot) && state.flag(opt::plot::flag::nolimitcaps))
        context.out.text(" ErrorBarCapShape=none");
      limit_spec->sides =
          options.holds_number(opt::plot::slot::limits) ? options.code(opt::plot::slot::limits) : 1;
      limit_spec->limit_stat =
          options.holds_number(opt::plot::slot::limitstat) ? options.code(opt::plot::slot::limitstat) : 1;
      limit_spec->multiplier =
          options.holds_number(opt::plot::slot::numstd) ? options.number(opt::plot::slot::numstd) : 1.0;
      write_error_roles(context, *limit_spec);
      context.default_legend_label = context.response_label + ", " + limit_description(context, *limit_spec);
      // The limits' alpha: the chart's own, or the run's default for the first chart.
      if (options.holds_number(opt::plot::slot::alpha)) {
        limit_spec->alpha = options.number(opt::plot::slot::alpha);
      } else if (state.limit_alpha <= 0) {
        limit_spec->alpha = 0.05;
        state.limit_alpha = 0.05;
      }
    } else if (limits_asked) {
      host::message<854, 8>();
    }
  } else {
    entry.limits = nullptr;
    entry.label_flag = 0;
  }

  int32_t ordinal = 0;
  VU_TRY_RESULT(summary_append_entry(state, entry, ordinal));
  context.summary_pending = false;
  return 0;
}
