// Plot option group: data tips. A statement names its tips as variables, box statistics,
// heat-map roles or bar roles; the group writes the tip list and the formats and labels
// that go with its entries by position. Tip variables are first given roles of their own
// (" _tipvar%d_"), which in a summarized chart name columns of the summary table.
#include "chart/plot_options/option_groups.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "chart/role_writer.h"
#include "chart_options.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "host/statement.h"
#include "host/text_util.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;

// Entry names of the tips that a list of values names, by value.
constexpr EnumWord kBoxStatisticTips[] = {{1, " X"},  {2, " N"},  {3, " STD"},  {4, " MIN"},   {5, " MAX"},
                                          {6, " Q1"}, {7, " Q3"}, {8, " MEAN"}, {9, " MEDIAN"}};
constexpr EnumWord kHeatMapRoleTips[] = {{1, " X"}, {2, " Y"}, {3, " COLORRESPONSE"}};
constexpr EnumWord kBarRoleTips[] = {{1, " X"}, {2, " Y"}, {3, " GROUP"}};

struct ValueTipForm {
  int32_t option;
  std::span<const EnumWord> names;
};
// Each belongs to other statements; a statement gives at most one of them.
constexpr ValueTipForm kValueTipForms[] = {
    {opt::vbox::slot::tip_statistics, kBoxStatisticTips},
    {opt::heatmap::slot::tip_roles, kHeatMapRoleTips},
    {opt::vbarbasic::slot::tip_roles, kBarRoleTips},
};

// Kinds of the TIPLABEL= items.
constexpr int32_t kLabelName = 2;

constexpr std::string_view kAuto = "AUTO";

std::string tip_variable_name(int32_t k) { return " _tipvar" + std::to_string(k) + "_"; }

// A four-character item that reads AUTO in any case stands for the default.
bool is_auto(std::string_view item) {
  if (item.size() != kAuto.size()) return false;
  std::string upper(item);
  util_upcase(upper.data(), static_cast<int64_t>(upper.size()));
  return upper == kAuto;
}

std::vector<std::string_view> text_list(const StatementOptions& options, int32_t option) {
  std::vector<std::string_view> items;
  const OptionSlot* slot = options.slot(option);
  if (slot == nullptr) return items;
  const int32_t count = host::slot_text_list_count(*slot);
  for (int32_t i = 0; i < count; ++i) items.push_back(host::slot_text_list_item(*slot, i).value_or(""));
  return items;
}

std::span<const double> number_list(const StatementOptions& options, int32_t option) {
  const OptionSlot* slot = options.slot(option);
  return slot == nullptr ? std::span<const double>() : host::slot_read_numbers(*slot);
}

// A list of " option=(", "name=value" pairs and ")", opened by its first pair; a list
// without pairs writes nothing.
class TipPairs {
 public:
  TipPairs(TemplateOut& out, std::string_view opening) : out_(out), opening_(opening) {}
  // Writes the pair's "name=" and gives the stream for its value.
  TemplateOut& pair(std::string_view name) {
    if (!opened_) out_.text(opening_);
    opened_ = true;
    return out_.text(name).text("=");
  }
  void close() {
    if (opened_) out_.text(")");
  }

 private:
  TemplateOut& out_;
  std::string_view opening_;
  bool opened_ = false;
};

// The formats that go with the entries: items with a "." are formats, AUTO is the default.
void write_tip_formats(PlotWriteContext& context, std::span<const std::string> names) {
  const std::vector<std::string_view> formats = text_list(context.options, opt::plot::slot::tipformat);
  TipPairs pairs(context.out, " tipformat=(");
  for (size_t k = 0; k < std::min(formats.size(), names.size()); ++k) {
    const std::string_view format = formats[k];
    if (format.find('.') != std::string_view::npos) {
      pairs.pair(names[k]).text(format);
    } else if (format.size() != kAuto.size()) {
      (void)host::message<854, 94>(format);
    } else if (!is_auto(format)) {
      // Named upper-cased, from a copy: the parser's record stays as it was given.
      std::string upper(format);
      util_upcase(upper.data(), static_cast<int64_t>(upper.size()));
      (void)host::message<854, 94>(std::string_view(upper));
    }
  }
  pairs.close();
}

// The labels that go with the entries: quoted texts; an unquoted AUTO is the default.
void write_tip_labels(PlotWriteContext& context, std::span<const std::string> names) {
  const std::vector<std::string_view> labels = text_list(context.options, opt::plot::slot::tiplabel);
  const std::span<const double> kinds = number_list(context.options, opt::plot::slot::tiplabel_kinds);
  TipPairs pairs(context.out, " tiplabel=(");
  for (size_t k = 0; k < std::min(labels.size(), names.size()); ++k) {
    const std::string_view label = labels[k];
    const bool quoted = k >= kinds.size() || static_cast<int32_t>(kinds[k]) != kLabelName;
    if (quoted) {
      pairs.pair(names[k]).quoted_text(label);
    } else if (!is_auto(label)) {
      (void)host::message<854, 94>(label);
    }
  }
  pairs.close();
}

void write_tip_list(TemplateOut& out, std::span<const std::string> names) {
  out.text(" tip=(");
  for (const std::string& name : names) out.text(name);
  out.text(")");
}

// TIP=(variables): one role per variable, then the list.
int32_t write_variable_tips(PlotWriteContext& context, std::span<const int32_t> variables) {
  GraphState& state = context.state;
  TemplateOut& out = context.out;
  const StatementOptions& options = context.options;
  const bool summarized = context.type.summarized_chart;
  const bool has_response = options.holds_variable(opt::plot::slot::y);
  if (summarized && !state.plot_carried_vars2) VU_TRY_RESULT(host::List::create(state.plot_carried_vars2));

  std::vector<std::string> names;
  for (size_t k = 1; k <= variables.size(); ++k) names.push_back(tip_variable_name(static_cast<int32_t>(k)));
  // A tip role that fails leaves its entry empty; the list is finished and the statement fails.
  bool failed = false;
  out.text(" rolename=(");
  for (size_t k = 0; k < variables.size(); ++k) {
    const int32_t variable = variables[k];
    out.text(names[k]).text("=");
    if (summarized && has_response && variable == options.variable(opt::plot::slot::y)) {
      if (state.summary_column_name != nullptr) out.text(host::atom_text(state.summary_column_name));
      continue;
    }
    if (chart_write_role_variable(out, "  ", variable, state, {}) != 0) failed = true;
    if (summarized && state.plot_carried_vars2.add(host::Value::int32(variable)).failed()) failed = true;
  }
  std::vector<std::string> listed = names;
  if (summarized && !has_response) {
    // The count or percent of a summarized chart without response is a tip of its own.
    listed.push_back(tip_variable_name(static_cast<int32_t>(variables.size() + 1)));
    const bool percent = options.code(opt::vbar::slot::stat) == kStatPercent;
    out.text(listed.back()).text(percent ? "= _PERCENT_" : "= _FREQUENCY_");
  }
  out.text(")");
  write_tip_list(out, listed);
  write_tip_formats(context, names);
  write_tip_labels(context, names);
  return failed ? 1 : 0;
}

// TIP=(values) of box plots, heat maps and basic bars: the list of the named entries.
void write_value_tips(PlotWriteContext& context, const ValueTipForm& form) {
  std::vector<std::string> names;
  for (const double value : number_list(context.options, form.option))
    names.emplace_back(enum_word_of(form.names, static_cast<int32_t>(value)));
  write_tip_list(context.out, names);
  write_tip_formats(context, names);
  write_tip_labels(context, names);
}

}  // namespace

int32_t write_data_tips(PlotWriteContext& context) {
  if (const OptionSlot* slot = context.options.slot(opt::plot::slot::tip)) {
    const std::span<const int32_t> variables = host::slot_read_variables(*slot);
    if (!variables.empty()) return write_variable_tips(context, variables);
    return 0;
  }
  for (const ValueTipForm& form : kValueTipForms) {
    if (!context.options.given(form.option)) continue;
    write_value_tips(context, form);
    break;
  }
  return 0;
}
