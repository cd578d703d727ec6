// How bubbles are scaled, how the groups of a grouped plot are laid out (stacked, clustered
// or overlaid) and ordered, the baseline of bars and needles, the cluster width and the data
// skin. Both procedures write these options alike; each passes its own option numbers and
// keeps the baseline where its extents look for it.
#pragma once

#include <cstdint>
#include <span>

#include "template/graph_state.h"
#include "template/plot/option_rows.h"
#include "template/plot/statement_names.h"

class TemplateOut;

// The template's words of the group display and group order codes, wherever they are written.
inline constexpr EnumWord kGroupDisplayWords[] = {
    {kGroupDisplayStack, "stack"}, {kGroupDisplayCluster, "cluster"}, {kGroupDisplayOverlay, "overlay"}};
inline constexpr EnumWord kGroupOrderWords[] = {{kGroupOrderData, "data"},
                                                {kGroupOrderAscending, "ascending"},
                                                {kGroupOrderDescending, "descending"},
                                                {kGroupOrderReverseData, "reversedata"}};

// The procedure's option numbers and flag.
struct GroupLayoutTable {
  int proportional_flag;
  int32_t radius_min, radius_min_unit;
  int32_t radius_max, radius_max_unit;
  int32_t group_display;
  int32_t group;  // GROUP=
  int32_t baseline;
  int32_t display_baseline;
  int32_t group_order;
  int32_t cluster_width;
  int32_t data_skin;
  std::span<const EnumWord> display_baseline_words, data_skin_words;
};

// The table over a procedure's generated names of its plot statements. The run record keeps
// GROUPDISPLAY= and GROUPORDER= codes as given: the grammar must number them as the run record
// does, and have no keyword that the run record's words lack.
template <class Plot>
inline constexpr GroupLayoutTable tpl_group_layout_table = [] {
  using code = typename Plot::code;
  using keyword = typename Plot::keyword;
  static_assert(
      covers_every_keyword<typename keyword::groupdisplay>("kGroupDisplayWords", kGroupDisplayWords));
  static_assert(covers_every_keyword<typename keyword::grouporder>("kGroupOrderWords", kGroupOrderWords));
  static_assert(code::groupdisplay_stack == kGroupDisplayStack &&
                code::groupdisplay_cluster == kGroupDisplayCluster &&
                code::groupdisplay_overlay == kGroupDisplayOverlay);
  static_assert(code::grouporder_data == kGroupOrderData &&
                code::grouporder_ascending == kGroupOrderAscending &&
                code::grouporder_descending == kGroupOrderDescending &&
                code::grouporder_reversedata == kGroupOrderReverseData);
  return GroupLayoutTable{
      .proportional_flag = Plot::flag::proportional,
      .radius_min = Plot::slot::bradiusmin,
      .radius_min_unit = Plot::slot::bradiusmin_unit,
      .radius_max = Plot::slot::bradiusmax,
      .radius_max_unit = Plot::slot::bradiusmax_unit,
      .group_display = Plot::slot::groupdisplay,
      .group = Plot::slot::group,
      .baseline = Plot::slot::baseline,
      .display_baseline = Plot::slot::displaybaseline,
      .group_order = Plot::slot::grouporder,
      .cluster_width = Plot::slot::clusterwidth,
      .data_skin = Plot::slot::dataskin,
      .display_baseline_words = keyword_words<typename keyword::displaybaseline, WordCase::lower>,
      .data_skin_words = keyword_words<typename keyword::dataskin, WordCase::lower>,
  };
}();

// What the statement is, as far as these options care.
struct GroupLayoutPlot {
  bool bar_chart = false;         // one of the six bar statements
  bool box_plot = false;          // VBOX, HBOX
  bool summarized = false;        // its categories are summarized by the procedure
  bool own_stacked_data = false;  // its stacked bars bring their own sums (the driver computes the extents)
  bool group_given = false;       // the statement's GROUP= role was written
};

// The baseline given on the statement, and whether this statement stacks its groups. A
// stacked statement's bars start on one another, so its baseline widens no axis; whether a
// statement is stacked is its own matter, never that of an earlier statement.
struct GroupLayoutResult {
  bool stacked = false;
  bool baseline_given = false;
  double baseline = 0;
  // The baseline the caller records for the extents.
  bool records_baseline() const { return baseline_given && !stacked; }
};

// Writes the options in their order and records group_display, group_order and
// has_stacked_bars in the run record.
GroupLayoutResult tpl_write_group_layout(TemplateOut& out, const StatementOptions& options,
                                         std::span<const uint8_t, 32> flags, GraphState& state,
                                         const GroupLayoutTable& table, const GroupLayoutPlot& plot);

// The absolute scale of bubbles (ABSSCALE) and the order in which they are drawn
// (DRAWORDER=), over a procedure's generated names of the BUBBLE statement.
template <class Bubble>
inline constexpr FlagSwitchRow tpl_bubble_scale_row{Bubble::flag::absscale, " RelativeScale=false"};
template <class Bubble>
inline constexpr EnumWordRow tpl_bubble_draw_order_row =
    keyword_row<typename Bubble::keyword::draworder, WordCase::camel>("DrawOrder");

// Keeps the smaller of a recorded baseline and a new one.
void tpl_record_smallest_baseline(double& smallest, int32_t& set, double baseline);
