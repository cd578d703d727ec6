#include "template/plot/plot_list_checks.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "host/messages.h"
#include "host/status.h"
#include "template/plot/statement_access.h"

namespace {

enum class PlotGroup : uint8_t { basic, fit, summarized, box, histogram, fringe, other };
enum class Orientation : uint8_t { none, vertical, horizontal };

struct MixEntry {
  std::string_view keyword;  // compared over its own length
  PlotGroup group;
  Orientation orientation;
};

// In test order: the first entry whose keyword begins the statement's keyword wins, so
// the parameterised bar charts are basic plots before VBAR and HBAR can take them.
constexpr std::array kMixTable{
    MixEntry{"SERIES", PlotGroup::basic, Orientation::none},
    MixEntry{"SCATTER", PlotGroup::basic, Orientation::none},
    MixEntry{"NEEDLE", PlotGroup::basic, Orientation::vertical},
    MixEntry{"VECTOR", PlotGroup::basic, Orientation::none},
    MixEntry{"BAND", PlotGroup::basic, Orientation::none},
    MixEntry{"BUBBLE", PlotGroup::basic, Orientation::none},
    MixEntry{"BLOCK", PlotGroup::basic, Orientation::none},
    MixEntry{"SPLINE", PlotGroup::basic, Orientation::none},
    MixEntry{"STEP", PlotGroup::basic, Orientation::vertical},
    MixEntry{"HIGHLOW", PlotGroup::basic, Orientation::none},
    MixEntry{"VBARPARM", PlotGroup::basic, Orientation::vertical},
    MixEntry{"HBARPARM", PlotGroup::basic, Orientation::horizontal},
    MixEntry{"VBARBASIC", PlotGroup::basic, Orientation::vertical},
    MixEntry{"HBARBASIC", PlotGroup::basic, Orientation::horizontal},
    MixEntry{"POLYGON", PlotGroup::basic, Orientation::none},
    MixEntry{"TEXT", PlotGroup::basic, Orientation::none},
    MixEntry{"HEATMAP", PlotGroup::basic, Orientation::none},
    MixEntry{"WATERFALL", PlotGroup::basic, Orientation::vertical},
    MixEntry{"LOESS", PlotGroup::fit, Orientation::none},
    MixEntry{"REG", PlotGroup::fit, Orientation::none},
    MixEntry{"PBSPLINE", PlotGroup::fit, Orientation::none},
    MixEntry{"ELLIPSE", PlotGroup::fit, Orientation::none},
    MixEntry{"VBAR", PlotGroup::summarized, Orientation::vertical},
    MixEntry{"HBAR", PlotGroup::summarized, Orientation::horizontal},
    MixEntry{"DOT", PlotGroup::summarized, Orientation::horizontal},
    MixEntry{"VLINE", PlotGroup::summarized, Orientation::vertical},
    MixEntry{"HLINE", PlotGroup::summarized, Orientation::horizontal},
    MixEntry{"VBOX", PlotGroup::box, Orientation::vertical},
    MixEntry{"HBOX", PlotGroup::box, Orientation::horizontal},
    MixEntry{"HISTOGRAM", PlotGroup::histogram, Orientation::none},
    MixEntry{"DENSITY", PlotGroup::histogram, Orientation::none},
    MixEntry{"FRINGE", PlotGroup::fringe, Orientation::vertical},
};

const MixEntry* mix_entry_of(const StatementNode* statement) {
  for (const MixEntry& entry : kMixTable) {
    if (tpl::keyword_is(statement, entry.keyword)) return &entry;
  }
  return nullptr;
}

struct MixState {
  std::array<bool, 6> seen{};  // by PlotGroup
  bool vertical = false;
  bool horizontal = false;
  bool any(std::initializer_list<PlotGroup> groups) const {
    return std::any_of(groups.begin(), groups.end(),
                       [&](PlotGroup g) { return seen[static_cast<size_t>(g)]; });
  }
  void mark(PlotGroup g) { seen[static_cast<size_t>(g)] = true; }
};

enum class MixConflict { none, orientation, kinds };

MixConflict check_one(MixState& state, const MixEntry& entry) {
  using G = PlotGroup;
  const bool vertical = entry.orientation == Orientation::vertical;
  switch (entry.group) {
    case G::basic:
      if (vertical) state.vertical = true;
      if (entry.orientation == Orientation::horizontal) state.horizontal = true;
      if (state.any({G::summarized, G::histogram}) || (state.vertical && state.horizontal))
        return MixConflict::kinds;
      state.mark(G::basic);
      return MixConflict::none;
    case G::fringe:
      if (state.any({G::summarized, G::box}) || state.horizontal) return MixConflict::kinds;
      state.vertical = true;
      state.mark(G::fringe);
      return MixConflict::none;
    case G::histogram:
      if (state.any({G::summarized, G::basic, G::box, G::fit})) return MixConflict::kinds;
      state.mark(G::histogram);
      return MixConflict::none;
    case G::box: {
      bool& same = vertical ? state.vertical : state.horizontal;
      bool other = vertical ? state.horizontal : state.vertical;
      if (state.any({G::summarized, G::histogram, G::fit, G::fringe}) || other) return MixConflict::kinds;
      same = true;
      state.mark(G::box);
      return MixConflict::none;
    }
    case G::summarized: {
      bool& same = vertical ? state.vertical : state.horizontal;
      bool other = vertical ? state.horizontal : state.vertical;
      if (other) return MixConflict::orientation;
      if (state.any({G::basic, G::fit, G::box, G::histogram, G::fringe})) return MixConflict::kinds;
      same = true;
      state.mark(G::summarized);
      return MixConflict::none;
    }
    case G::fit:
      if (state.any({G::summarized, G::box, G::histogram})) return MixConflict::kinds;
      state.mark(G::fit);
      return MixConflict::none;
    case G::other: return MixConflict::none;
  }
  return MixConflict::none;
}

// Plots that take the next style element of the cycle.
constexpr std::array<std::string_view, 15> kCyclingPlots{
    "SERIES", "VECTOR", "SCATTER", "NEEDLE", "BAND", "STEP",    "VBAR",      "HBAR",
    "DOT",    "VBOX",   "HBOX",    "BUBBLE", "TEXT", "HIGHLOW", "HISTOGRAM",
};
constexpr unsigned kFlagNoMarkers = 26;
constexpr size_t kFirstPlotKeywordSpan = 9;

bool is_cycling_plot(const StatementNode* statement) {
  return std::any_of(kCyclingPlots.begin(), kCyclingPlots.end(),
                     [&](std::string_view word) { return tpl::keyword_is(statement, word); });
}

bool is_fit(const StatementNode* statement) {
  return tpl::keyword_is(statement, "LOESS") || tpl::keyword_is(statement, "REG") ||
         tpl::keyword_is(statement, "PBSPLINE");
}

size_t first_plot_length(const StatementNode* statement) {
  size_t length = kFirstPlotKeywordSpan;
  while (length > 0 && (statement->keyword[length - 1] == ' ' || statement->keyword[length - 1] == '\0'))
    --length;
  return length;
}

}  // namespace

int32_t tpl_check_plot_mix(const ProcStatement* procedure) {
  MixState state;
  for (const StatementNode* statement = procedure->next; statement != nullptr; statement = statement->next) {
    const MixEntry* entry = mix_entry_of(statement);
    if (entry == nullptr) continue;
    switch (check_one(state, *entry)) {
      case MixConflict::none: break;
      case MixConflict::orientation: host::message<854, 22>(); return host::kUserError;
      case MixConflict::kinds: host::message<854, 24>(); return host::kUserError;
    }
  }
  return 0;
}

CyclingMode tpl_choose_cycling_mode(const ProcStatement* procedure) {
  int fits = 0, densities = 0, lines = 0, ellipses = 0;
  const StatementNode* first = nullptr;
  size_t first_length = 0;
  bool second_plot = false, differs = false, no_markers = false;
  auto take_first = [&](const StatementNode* statement) {
    first = statement;
    first_length = first_plot_length(statement);
  };
  for (const StatementNode* statement = procedure->next; statement != nullptr; statement = statement->next) {
    if (is_cycling_plot(statement)) {
      if (first == nullptr) {
        take_first(statement);
      } else {
        second_plot = true;
        if (std::memcmp(statement->keyword, first->keyword, first_length) != 0) differs = true;
      }
    }
    if (is_fit(statement)) {
      ++fits;
      if (first == nullptr) take_first(statement);
      if (tpl::has_flag(statement, kFlagNoMarkers)) no_markers = true;
    } else if (tpl::keyword_is(statement, "DENSITY")) {
      ++densities;
    } else if (tpl::keyword_is(statement, "VLINE") || tpl::keyword_is(statement, "HLINE")) {
      ++lines;
    } else if (tpl::keyword_is(statement, "ELLIPSE")) {
      if (first == nullptr) take_first(statement);
      ++ellipses;
    }
    if (differs) break;
  }
  if (second_plot && !differs) return kCyclingSameKeyword;
  if (fits == 2) return no_markers ? kCyclingTwoFitsNoMarkers : kCyclingTwoFits;
  if (fits > 2) return no_markers ? kCyclingManyFitsNoMarkers : kCyclingManyFits;
  if (densities == 2) return kCyclingTwoDensities;
  if (densities > 2) return kCyclingManyDensities;
  if (lines > 1) return kCyclingLines;
  if (ellipses > 1) return kCyclingEllipses;
  return kCyclingNone;
}
