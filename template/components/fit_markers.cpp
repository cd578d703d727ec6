// The data of a fit statement as a ScatterPlot under its curve: markers, data tips, data
// labels, the frequency or weight of each point, and its group.
#include <algorithm>
#include <string>
#include <vector>

#include "host/statement.h"
#include "host/text_util.h"
#include "template/components/fit_plots_internal.h"
#include "template/plot/plot_list_checks.h"

namespace {

// Compared with upper-cased text, so this must stay in capitals.
constexpr std::string_view kAuto = "AUTO";

// A four-character item that reads AUTO in any case stands for the default.
bool is_auto(std::string_view item) {
  // The length test spares a copy for most items and makes the match exact: "auto" passes, "auto "
  // with a blank does not. The copy is needed because the upper-casing works in place.
  if (item.size() != kAuto.size()) return false;
  std::string upper(item);
  util_upcase(upper.data(), static_cast<int64_t>(upper.size()));
  return upper == kAuto;
}

// Returns at most "most" items, so with two tip variables a third format is ignored. A missing
// slot gives an empty list and a negative count is taken as zero. An item that cannot be read
// becomes an empty string instead of being skipped, which keeps later items at the position of
// their column.
std::vector<std::string_view> text_items(const StatementOptions& options, int32_t option, size_t most) {
  std::vector<std::string_view> items;
  const OptionSlot* slot = options.slot(option);
  if (slot == nullptr) return items;
  const auto count = static_cast<size_t>(std::max(0, host::slot_text_list_count(*slot)));
  for (size_t i = 0; i < std::min(count, most); ++i)
    items.push_back(host::slot_text_list_item(*slot, static_cast<int32_t>(i)).value_or(""));
  return items;
}

// Columns are numbered from 1 while the loops count from 0, so callers pass k + 1. The leading
// blank separates the names when they are written one after another.
std::string tip_column(size_t k) { return " _tipvar" + std::to_string(k) + "_"; }

// " option=(" before the first pair, ")" after the last; nothing without pairs.
class PairList {
 public:
  // Keeps a reference and a view, so the output and the opening text must both outlive the list.
  PairList(TemplateOut& out, std::string_view opening) : out_(out), opening_(opening) {}
  TemplateOut& pair(std::string_view name) {
    if (!opened_) out_.text(opening_);
    opened_ = true;
    return out_.text(name).text("=");
  }
  // The closing parenthesis is written when the object goes out of scope, so the enclosing block
  // decides where it lands in the statement.
  ~PairList() {
    if (opened_) out_.text(")");
  }
  // A copy would write a second closing parenthesis from its own destructor.
  PairList(const PairList&) = delete;
  PairList& operator=(const PairList&) = delete;

 private:
  TemplateOut& out_;
  std::string_view opening_;
  bool opened_ = false;
};

// TIP=(variables): a column per variable, the tip list, then the formats and labels that go
// with the columns by position. A tip role that fails leaves its entry empty; the lists are
// finished and its result is returned.
host::Status write_tips(FitWrite& fit) {
  const FitSlots& slots = fit.table.grammar.slots;
  const OptionSlot* slot = fit.options.slot(slots.tip);
  if (slot == nullptr) return {};
  const std::span<const int32_t> variables = host::slot_read_variables(*slot);
  if (variables.empty()) return {};
  TemplateOut& out = fit.out;
  host::Status failed;
  out.text(" rolename=(");
  for (size_t k = 0; k < variables.size(); ++k) {
    out.text(tip_column(k + 1)).text("=");
    const host::Status result = fit.table.write_role(out, "  ", variables[k], fit.state, {});
    // Keeps the first failure and lets the loop go on, so later columns are still written and the
    // numbering matches the tip list below.
    if (failed.ok()) failed = result;
  }
  out.text(") tip=(");
  for (size_t k = 0; k < variables.size(); ++k) out.text(tip_column(k + 1));
  out.text(")");

  {
    // The inner block closes the format list before the label list opens. Without it, both
    // parentheses would come at the end of the function, after the labels.
    PairList formats(out, " tipformat=(");
    const std::vector<std::string_view> items = text_items(fit.options, slots.tip_format, variables.size());
    for (size_t k = 0; k < items.size(); ++k) {
      // A format is recognised by its period: "8.2" is written for its column, AUTO leaves the
      // column out, and a word such as "BEST8" is reported and left out as well.
      if (items[k].find('.') != std::string_view::npos)
        formats.pair(tip_column(k + 1)).text(items[k]);
      else if (!is_auto(items[k]))
        (void)fit.table.messages.tip_item(items[k]);
    }
  }
  PairList labels(out, " tiplabel=(");
  const std::vector<std::string_view> items = text_items(fit.options, slots.tip_label, variables.size());
  const OptionSlot* kinds_slot = fit.options.slot(slots.tip_label_kinds);
  const std::span<const double> kinds =
      kinds_slot == nullptr ? std::span<const double>() : host::slot_read_numbers(*kinds_slot);
  for (size_t k = 0; k < items.size(); ++k) {
    // An item past the end of the kinds list counts as quoted, so without that slot each item is
    // label text. This lets a quoted "auto" be a real label, while the bare word means the
    // default.
    const bool quoted = k >= kinds.size() || static_cast<int32_t>(kinds[k]) == slots.tip_label_quoted;
    if (quoted)
      labels.pair(tip_column(k + 1)).quoted_text(items[k]);
    else if (!is_auto(items[k]))
      (void)fit.table.messages.tip_item(items[k]);
  }
  return failed;
}

void write_marker_attributes(FitWrite& fit) {
  const GraphState& state = fit.state;
  // Markers take the run's default style in the two cycling modes that draw fits with markers.
  std::string default_style;
  if (state.cycling_mode == CyclingMode::many_fits) default_style = graph_data_style(state);
  if (state.cycling_mode == CyclingMode::two_fits) default_style = numbered_style(state, "GraphFit");
  const BundleSpec& marker = fit.table.marker;
  // Attributes given by the statement are written with the default style as their base. The
  // default alone is written just for an ungrouped plot; a grouped one gets no style here.
  if (bundle_has_members(fit.options, marker) || fit.options.given(marker.style_option)) {
    (void)write_attribute_bundle(fit.out, fit.options, marker, default_style);
  } else if (!fit.grouped() && !default_style.empty()) {
    fit.out.text(" MarkerAttrs=").text(default_style);
  }
  // The fill and outline bundles apply to filled, outlined markers only, so without the flag they
  // are not looked at.
  if (!fit.flag(fit.table.grammar.flags.filled_outlined_markers)) return;
  fit.out.text(" filledOutlinedMarkers=true");
  (void)write_attribute_bundle(fit.out, fit.options, fit.table.marker_fill);
  (void)write_attribute_bundle(fit.out, fit.options, fit.table.marker_outline);
}

host::Status write_data_labels(FitWrite& fit) {
  const FitSlots& slots = fit.table.grammar.slots;
  TemplateOut& out = fit.out;
  if (fit.options.holds_variable(slots.data_label)) {
    // A label variable wins. Otherwise the points are labelled with the Y variable, whose name
    // must already have been fetched into fit.y_name.
    VU_TRY(fit.table.write_role(out, " DataLabel=", fit.options.variable(slots.data_label), fit.state, {}));
  } else if (!fit.y_name.empty()) {
    out.text(" DataLabel=");
    write_variable_name(out, fit.state, fit.y_name, fit.table.name_literals_mark);
  }
  // The table's rule picks the place of the attributes, before the split and position options or
  // after them; exactly one of the two calls runs.
  const bool attributes_first = fit.table.rules.data_label_attributes_first;
  if (attributes_first) (void)write_attribute_bundle(out, fit.options, fit.table.data_label_attributes);
  const CurveLabelSplitSlots& split = fit.table.curve_label.split;
  const bool split_given = tpl_write_data_label_split(out, fit.options, fit.state.stmt_flags, split);
  if (fit.options.holds_number(slots.data_label_position)) {
    (void)write_enum_word_row(
        out, fit.options,
        {slots.data_label_position, "dataLabelPosition", fit.table.grammar.data_label_positions});
  } else if (split_given) {
    // Split labels without a position of their own get TopRight, and a message tells of it. A
    // given position is kept.
    out.text(" dataLabelPosition=TopRight");
    (void)fit.table.messages.split_label_position();
  }
  if (!attributes_first) (void)write_attribute_bundle(out, fit.options, fit.table.data_label_attributes);
  return {};
}

// A weight counts a point only while it is positive: the frequency role tests it.
host::Status write_frequency(FitWrite& fit) {
  const FitSlots& slots = fit.table.grammar.slots;
  const bool freq = fit.options.holds_variable(slots.freq);
  const bool weight = fit.options.holds_variable(slots.weight);
  if (!freq && !weight) return {};
  // Set before the role is written, since the role writer reads it from the state. With both
  // options given, Freq= names the frequency variable, yet the weight is still recorded here.
  if (weight) fit.state.pending_weight_var = static_cast<uint32_t>(fit.options.variable(slots.weight));
  const int32_t variable = fit.options.variable(freq ? slots.freq : slots.weight);
  return fit.table.write_role(fit.out, " Freq=", variable, fit.state, {});
}

}  // namespace

host::Status fit_write_markers(FitWrite& fit) {
  const FitSlots& slots = fit.table.grammar.slots;
  const FitFlags& flags = fit.table.grammar.flags;
  TemplateOut& out = fit.out;
  out.text("ScatterPlot");
  VU_TRY(fit.table.write_role(out, " X=", fit.options.variable(slots.x), fit.state, {}));
  VU_TRY(fit.table.write_role(out, " Y=", fit.options.variable(slots.y), fit.state, {}));
  // Must come before the data labels, which fall back to the Y name. The curve relies on this call
  // too and fetches the variable itself only when markers are off.
  VU_TRY(fit_fetch_y_variable(fit));
  out.text(" /");
  if (fit.primary) out.text(" primary=true");
  if (fit.flag(flags.x2axis)) out.text(" xaxis=x2");
  if (fit.flag(flags.y2axis)) out.text(" yaxis=y2");
  if (fit.flag(flags.jitter)) out.text(" jitter=auto");
  if (fit.options.holds_number(slots.transparency))
    out.option("DataTransparency").number(fit.options.number(slots.transparency));
  VU_TRY(write_tips(fit));
  if (fit.grouped()) VU_TRY(fit_write_marker_group(fit));
  write_marker_attributes(fit);
  if (fit.flag(flags.data_label)) VU_TRY(write_data_labels(fit));
  // Called with or without a frequency: it writes nothing when neither a frequency nor a weight
  // variable is given.
  VU_TRY(write_frequency(fit));
  out.text(fit.table.rules.statement_end);
  return out.status();
}
