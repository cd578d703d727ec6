/*
 * Sorts the options of computed plots into those that shape the values, those that only dress the
 * drawing and those that are ignored. A statement name leads through computed_plot_kind to a
 * constant entry, whose own option list option_use searches before the list shared by the plots.
 * table_options spells out the names to check from the language's rules, and warn_ignored_options
 * tests them against what a plot was given.
 */
#include <array>

#include "compiler/template_language.h"
#include "render/computed_plot.h"

namespace emu::render {
namespace {

// How every computed plot takes the options that only dress what it draws.
constexpr PlotOption kDrawnByEveryPlot[] = {
    {"primary xaxis yaxis NAME LegendLabel DataTransparency URL tip rolename tipformat tiplabel Display "
     "Lineattrs OutLineAttrs FillAttrs FillPatternAttrs DataLabelAttrs dataskin CurveLabel CurveLabelAttrs "
     "CurveLabelLocation CurveLabelPosition CurveLabelSplit CurveLabelSplitChar CurveLabelSplitCharDrop "
     "CurveLabelSplitJustify",
     OptionUse::Drawn},
};

// A band draws the limits its fit computes (the fit's CLM= and CLI= name it): it computes
// nothing itself.
constexpr PlotOption kModelBandOptions[] = {
    {"", OptionUse::Drawn},
    {"display", OptionUse::Drawn},
};

void compute_nothing(PlotContext&) {}

// The first entry that lists the name decides, so the order of entries matters when a name stands
// in two of them.
std::optional<OptionUse> listed_use(std::span<const PlotOption> options, std::string_view name) {
  for (const PlotOption& option : options) {
    // "" (the values standing alone) is listed alone.
    if (name.empty() ? option.names.empty() : listed(option.names, name)) return option.use;
  }
  return std::nullopt;
}

}  // namespace

constexpr ComputedPlotKind kModelBandPlot{"ModelBand", kModelBandOptions, &compute_nothing};

const ComputedPlotKind* computed_plot_kind(std::string_view statement) {
  static constexpr std::array kKinds = {&kHistogramPlot, &kDensityPlot,  &kRegressionPlot,
                                        &kLoessPlot,     &kPbsplinePlot, &kBoxPlot,
                                        &kEllipsePlot,   &kHeatMapPlot,  &kModelBandPlot};
  for (const ComputedPlotKind* kind : kKinds)
    if (equals_ignoring_case(kind->statement, statement)) return kind;
  return nullptr;
}

// The plot's own list is asked first, so it can give a shared option such as tip another use.
// Nullopt means that neither list names the option; warn_ignored_options then stays silent.
std::optional<OptionUse> option_use(const ComputedPlotKind& kind, std::string_view name) {
  if (std::optional<OptionUse> use = listed_use(kind.options, name)) return use;
  return listed_use(kDrawnByEveryPlot, name);
}

std::vector<std::string> table_options(const ComputedPlotKind& kind) {
  std::vector<std::string> names;
  for (std::string_view name : context_options(kind.statement)) {
    names.emplace_back(name);
    // The members of a list the plot computes with (kernel(c=)) are options of their own.
    const OptionRule* rule = find_option_rule(kind.statement, name);
    // Members are added only under a list the plot computes with: a computed kernel with a member
    // c gives "kernel" and "kernel.c".
    if (rule == nullptr || rule->members.empty() || option_use(kind, name) != OptionUse::Computed) continue;
    for (std::string_view member : context_options(rule->members))
      names.push_back(std::string(name) + "." + std::string(member));
  }
  return names;
}

void warn_ignored_options(const PlotContext& plot, const ComputedPlotKind& kind) {
  const PlotReader& reader = plot.reader();
  for (const std::string& name : table_options(kind)) {
    if (option_use(kind, name) != OptionUse::Ignored) continue;
    // A dot marks a member name built by table_options: "kernel.c" splits into the list kernel and
    // its member c.
    const size_t dot = name.find('.');
    if (dot == std::string::npos) {
      if (!name.empty() && reader.has(name))
        plot.warn("its option " + name + "= is not applied; its values are computed as without it");
      continue;
    }
    const Value* list = reader.call(name.substr(0, dot));
    if (list == nullptr) continue;
    const std::string member = name.substr(dot + 1);
    for (const Entry& entry : list->entries)
      if (same_word(entry.name, member)) {
        plot.warn("its option " + member + "= of " + name.substr(0, dot) +
                  "() is not applied; its values are computed as without it");
        // One warning is enough, however often the list repeats the member.
        break;
      }
  }
}

}  // namespace emu::render
