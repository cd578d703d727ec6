/*
 * Walks the plot statements of a step for two separate decisions. The mix check runs each known
 * statement through check_one, which tests it against the groups and orientations gathered so far
 * in a MixState and then adds it. At the first conflict it pairs the earlier statements one by one
 * with the refused one to find which to name, reports through the procedure's table and stops. The
 * cycling choice keeps counts and one reference keyword over its own walk, then ranks them into a
 * single mode without reporting anything.
 */
#include "template/plot/plot_list_checks.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "host/messages.h"
#include "host/status.h"
#include "template/plot/statement_access.h"

namespace {

using G = PlotMix;

// A default state is an empty cell. While check_one returns none, vertical and horizontal are not
// both true.
struct MixState {
  // One slot for each of the seven PlotMix values, fringe being index 6; a further value needs a
  // larger array.
  std::array<bool, 7> seen{};  // by PlotMix
  bool vertical = false;
  bool horizontal = false;
  bool any(std::initializer_list<PlotMix> groups) const {
    return std::any_of(groups.begin(), groups.end(), [&](PlotMix g) { return seen[static_cast<size_t>(g)]; });
  }
  void mark(PlotMix g) { seen[static_cast<size_t>(g)] = true; }
};

enum class MixConflict { none, orientation, kinds };

// Each pair of groups that clash is refused in the cases of both, so the order of the statements
// does not decide whether they clash: box refuses fit and fit refuses box. A rule changed in one
// case must change in the other.
MixConflict check_one(MixState& state, const PlotKindRow& entry) {
  const bool vertical = entry.orientation == PlotOrientation::vertical;
  switch (entry.mix) {
    case G::basic:
      // Recorded before the test, so that opposite directions show as both flags set: a vertical
      // basic plot after a horizontal box is refused here, although box is not in the list.
      if (vertical) state.vertical = true;
      if (entry.orientation == PlotOrientation::horizontal) state.horizontal = true;
      if (state.any({G::summarized, G::histogram}) || (state.vertical && state.horizontal))
        return MixConflict::kinds;
      state.mark(G::basic);
      return MixConflict::none;
    case G::fringe:
      if (state.any({G::summarized, G::box}) || state.horizontal) return MixConflict::kinds;
      // A fringe counts as vertical whatever its row says, which refuses a horizontal basic plot
      // or box after it.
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
      // Tested ahead of the groups: a horizontal chart after a vertical box fails both tests and
      // gets the orientation message.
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
    case G::none: return MixConflict::none;
  }
  return MixConflict::none;
}

constexpr size_t kFirstPlotKeywordSpan = 9;

// Cuts trailing blanks and NULs from the first nine bytes, so SCATTER gives 7; a longer keyword
// counts by those nine bytes alone.
size_t first_plot_length(const StatementNode* statement) {
  size_t length = kFirstPlotKeywordSpan;
  while (length > 0 && (statement->keyword[length - 1] == ' ' || statement->keyword[length - 1] == '\0'))
    --length;
  return length;
}

// The earlier plot statement that `statement` cannot be drawn with: the first one that, drawn
// with it alone, gives the same conflict. Every conflict comes from one earlier plot (its kind
// or its orientation), so there is one; the first plot stands in should that ever fail.
const StatementNode* conflicting_plot(const ProcStatement* procedure, const StatementNode* statement,
                                      const PlotKindRow& entry, MixConflict conflict,
                                      const PlotListTable& table) {
  const StatementNode* first = nullptr;
  for (const StatementNode* earlier = procedure->next; earlier != statement; earlier = earlier->next) {
    const PlotKindRow* row = find_plot_kind(table.kinds, tpl::keyword_of(earlier));
    if (row == nullptr) continue;
    if (first == nullptr) first = earlier;
    // A fresh state for each pair keeps the marks of the other plots out of the verdict.
    MixState pair;
    (void)check_one(pair, *row);
    // The same conflict is required, not just any: after a basic plot without orientation and a
    // vertical box, a horizontal summarized chart gives kinds with the first but orientation with
    // the box, so the box is named.
    if (check_one(pair, entry) == conflict) return earlier;
  }
  return first != nullptr ? first : statement;
}

}  // namespace

host::Status tpl_check_plot_mix(const ProcStatement* procedure, const PlotListTable& table) {
  MixState state;
  for (const StatementNode* statement = procedure->next; statement != nullptr; statement = statement->next) {
    const PlotKindRow* entry = find_plot_kind(table.kinds, tpl::keyword_of(statement));
    if (entry == nullptr) continue;
    const MixConflict conflict = check_one(state, *entry);
    if (conflict == MixConflict::none) continue;
    const std::string_view earlier =
        tpl::keyword_of(conflicting_plot(procedure, statement, *entry, conflict, table));
    const std::string_view later = tpl::keyword_of(statement);
    if (conflict == MixConflict::orientation) {
      table.mixed_orientations(earlier, later);
    } else {
      table.mixed_kinds(earlier, later);
    }
    return host::Status::user_error();
  }
  return {};
}

CyclingMode tpl_choose_cycling_mode(const ProcStatement* procedure, const PlotListTable& table) {
  int fits = 0, densities = 0, lines = 0, ellipses = 0;
  const StatementNode* first = nullptr;
  size_t first_length = 0;
  bool second_plot = false, differs = false, no_markers = false;
  // The reference is the first plot that cycles, fits or draws an ellipse; a density or line chart
  // that does not cycle is counted without becoming it.
  auto take_first = [&](const StatementNode* statement) {
    first = statement;
    first_length = first_plot_length(statement);
  };
  for (const StatementNode* statement = procedure->next; statement != nullptr; statement = statement->next) {
    const PlotKindRow* row = find_plot_kind(table.kinds, tpl::keyword_of(statement));
    const PlotKind kind = row != nullptr ? row->kind : PlotKind::none;
    if (row != nullptr && row->cycles) {
      if (first == nullptr) {
        take_first(statement);
      } else {
        second_plot = true;
        if (std::memcmp(statement->keyword, first->keyword, first_length) != 0) differs = true;
      }
    }
    if (row != nullptr && row->has(kMarkFit)) {
      ++fits;
      if (first == nullptr) take_first(statement);
      if (tpl::has_flag(statement, table.no_markers_flag)) no_markers = true;
    } else if (kind == PlotKind::density) {
      ++densities;
    } else if (kind == PlotKind::line_chart) {
      ++lines;
    } else if (kind == PlotKind::ellipse || kind == PlotKind::ellipse_parm) {
      if (first == nullptr) take_first(statement);
      ++ellipses;
    }
    // The statement that differs has already been counted; those after it no longer enter the
    // counts.
    if (differs) break;
  }
  // One repeated keyword outranks the counts, which then rank fits, densities, lines, ellipses. A
  // single plot of a group selects nothing.
  if (second_plot && !differs) return CyclingMode::same_keyword;
  if (fits == 2) return no_markers ? CyclingMode::two_fits_no_markers : CyclingMode::two_fits;
  if (fits > 2) return no_markers ? CyclingMode::many_fits_no_markers : CyclingMode::many_fits;
  if (densities == 2) return CyclingMode::two_densities;
  if (densities > 2) return CyclingMode::many_densities;
  if (lines > 1) return CyclingMode::lines;
  if (ellipses > 1) return CyclingMode::ellipses;
  return CyclingMode::none;
}
