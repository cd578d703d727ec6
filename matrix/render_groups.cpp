/*
 * Draws the panels of a run, group by group and page by page. The drawer first widens the axis
 * extents and builds one array of dynamic values, then takes one of two paths: rendering tables
 * that already exist, or publishing the input's rows. Both paths reuse that array, changing the BY
 * texts and the panel number in place through remembered indexes, so the values must be refreshed
 * before a page is sent. The first page of a group is drawn before the number of further pages is
 * asked for, because the renderer may report its own count while drawing it.
 */
#include "matrix/render_groups.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "host/dataset.h"
#include "host/messages.h"
#include "host/object_keys.h"
#include "host/render_objects.h"
#include "host/services.h"
#include "template/components/reference_lines.h"
#include "template/data/collection_values.h"
#include "template/data/dynamic_values.h"
#include "template/data/readback_common.h"
#include "template/data/summary_engine.h"
#include "template/data/tick_values.h"
#include "template/template_status.h"

namespace {

// A longer list is not shortened; its pair is left out altogether.
constexpr size_t kLongestTickList = 32767;
// Room for the pairs that prepare_values() adds by name, at most 14 of them. Map entries are
// reckoned at two records a pair; at that rate the 14 take 28 of these 30, so one more pair fits
// and a second needs a larger number.
constexpr int64_t kFixedRecords = 30;
// Put into the page counter before a group's first page. Being negative, it reads as "no count
// given" in further_pages(), and a count left by the previous group can't be mistaken for this
// one's.
constexpr int32_t kPagesUnknown = -99;
constexpr char kOutputName[] = "VUMatrix";

// A minimum still at kLargest has not been lowered by any value, so there is no range to pass on.
// NaN compares false as well and counts as unset.
bool is_set_min(double v) { return v < AxisExtents::kLargest; }

class GroupDrawer {
 public:
  // Holds references into the run, which must outlive the drawer.
  explicit GroupDrawer(MatrixRun& run)
      : run_(run), graph_(run.graph), extents_(run.extents), flags_(run.flags), by_(run.by_run()) {}

  host::Status draw() {
    // Both drawing paths use limits_ without testing it, so a missing one has to end the run here.
    limits_ = run_.output_limits();
    if (limits_ == nullptr) return host::Status(kStatusNotFound);
    const bool tables = flags_.drawn_from_tables();
    summary_tables_ = tables && !flags_.reads_back();
    // Must come before prepare_values(), which copies the extents into view ranges; widening them
    // later would not reach the template.
    VU_TRY(tpl_widen_by_line_positions(graph_, extents_, flags_.horizontal));
    VU_TRY(prepare_values());
    return tables ? draw_tables() : draw_rows();
  }

 private:
  void add_range_value(std::string_view name, double value, uint32_t log_code) {
    // When no value comes back for this axis, the pair is left out instead of being passed with a
    // substitute.
    if (const std::optional<double> passed = view_range_value(log_code, value))
      values_.add(host::make_atom(name), host::Value::real(*passed));
  }

  host::Status prepare_values() {
    int32_t map_entries = 0;
    // Texts are counted just for BY runs, since their replacement needs a BY group's values.
    // Otherwise the count stays 0 and no text pairs are added.
    if (by_ && run_.dynamic_values) VU_TRY(collection_count(run_.dynamic_values.values, map_entries));
    VU_TRY(values_.allocate(run_.root, kFixedRecords + 2 * int64_t{map_entries}));
    // Histograms start at the axis.
    if (flags_.histogram_present && flags_.histogram_offset_layout())
      values_.add(host::make_atom("_offsetmin_"), host::Value::int32(0));
    const bool vertical = !flags_.horizontal;
    const double base = graph_.bar_baseline;
    // The side on which the bars rest on the baseline gets offset 0, the other is left to "auto".
    // With baseline 0 and responses from 3 to 12, _offsetmin_ is 0 and _offsetmax_ is auto; from
    // -5 to -1 it is the other way round.
    if (flags_.bar_present && !flags_.basic_bar_present &&
        ((vertical && flags_.offset_layout()) || (!vertical && flags_.columns == 1))) {
      values_.add(host::make_atom("_offsetmin_"), extents_.y_min >= base
                                                      ? host::Value::int32(0)
                                                      : host::Value::atom(host::make_atom("auto")));
      values_.add(host::make_atom("_offsetmax_"), base >= extents_.y_max
                                                      ? host::Value::int32(0)
                                                      : host::Value::atom(host::make_atom("auto")));
    }
    VU_TRY(add_tick_list());
    const int32_t u = flags_.uniscale;
    // Equal ends give no usable range, so the axis is then left without one.
    if (is_set_min(extents_.x_min) && extents_.x_min != extents_.x_max && u != kUniscaleRow &&
        !flags_.basic_bar_present) {
      add_range_value("_xviewmin_", extents_.x_min, graph_.log_base_x);
      add_range_value("_xviewmax_", extents_.x_max, graph_.log_base_x);
    }
    if (is_set_min(extents_.x2_min) && extents_.x2_min != extents_.x2_max && u != kUniscaleRow &&
        !flags_.basic_bar_present) {
      add_range_value("_x2viewmin_", extents_.x2_min, graph_.log_base_x2);
      add_range_value("_x2viewmax_", extents_.x2_max, graph_.log_base_x2);
    }
    // Responses are kept in the y extents whichever way the chart lies. A horizontal chart draws
    // them along x, so they go out under the x names and with the x axis's log code.
    response_range(extents_.y_min, extents_.y_max, flags_.horizontal ? "_xviewmin_" : "_yviewmin_",
                   flags_.horizontal ? "_xviewmax_" : "_yviewmax_",
                   flags_.horizontal ? graph_.log_base_x : graph_.log_base_y);
    if (!flags_.basic_bar_present)
      response_range(extents_.y2_min, extents_.y2_max, flags_.horizontal ? "_x2viewmin_" : "_y2viewmin_",
                     flags_.horizontal ? "_x2viewmax_" : "_y2viewmax_",
                     flags_.horizontal ? graph_.log_base_x2 : graph_.log_base_y2);
    // The index is kept because the page loops overwrite this value before each page.
    panel_pair_ = values_.add(host::make_atom("_panelnum_"), host::Value::real(1.0));
    // The null is a placeholder that refresh_group_values() replaces before a group is drawn.
    if (by_ && has_by_line_item())
      by_line_pair_ = values_.add(host::make_atom("__byline__"), host::Value::atom(nullptr));
    if (map_entries > 0) VU_TRY(add_map_pairs());
    return host::Status();
  }

  // Passes the response range, stretched so that bars reach their baseline. With baseline 0, bars
  // from 3 to 12 get the low end 0; bars from -8 to -2 get the high end 0. Histograms stretch
  // downwards only.
  void response_range(double low, double high, std::string_view min_name, std::string_view max_name,
                      uint32_t log_code) {
    if (!is_set_min(low) || low == high) return;
    const double offset = graph_.bar_baseline;
    bool lowered = false, raised = false;
    if ((flags_.bar_present || flags_.histogram_present) && low > offset) {
      low = offset;
      lowered = true;
    } else if (flags_.bar_present && high < offset) {
      high = offset;
      raised = true;
    }
    const int32_t u = flags_.uniscale;
    // An end moved to the baseline is passed even when the scale isn't shared. A vertical bar
    // chart from 3 to 12 under kUniscaleColumn thus sends _yviewmin_ as 0 and no _yviewmax_,
    // leaving the upper end open.
    const bool shared = flags_.horizontal ? u != kUniscaleRow : u != kUniscaleColumn;
    if (lowered || shared) add_range_value(min_name, low, log_code);
    if (raised || shared) add_range_value(max_name, high, log_code);
  }

  host::Status add_tick_list() {
    if (graph_.category_var == 0 && graph_.category_var2 == 0) return host::Status();
    const int32_t u = flags_.uniscale;
    // Row scaling lets the list through for horizontal charts and column scaling for vertical
    // ones; in the crossed cases one list would not be passed for all panels.
    if (!(u == kUniscaleNone || u == kUniscaleAll || (u == kUniscaleRow && flags_.horizontal) ||
          (u == kUniscaleColumn && !flags_.horizontal)))
      return host::Status();
    std::string ticks;
    // A list left unbuilt would give every panel a category axis without its ticks, so the
    // run ends as a failure (1016 when memory ran out).
    VU_TRY(tpl_build_tick_list(run_.root, graph_, ticks));
    if (!ticks.empty() && ticks.size() <= kLongestTickList)
      values_.add(host::make_atom("_ticklist_"), host::Value::atom(host::make_atom(ticks)));
    return host::Status();
  }

  // Each title or footnote text holding "#" keeps its own pair, refreshed per group.
  host::Status add_map_pairs() {
    return for_each_entry(
        run_.dynamic_values.values, [this](const host::Value& name, const host::Value& text) {
          const int64_t index = values_.add(name.as_atom(), host::Value::atom(text.as_atom()));
          // The text is remembered as it was stored, before any replacement. A negative index
          // means that no pair was added, so there is nothing to refresh later.
          if (index >= 0) texts_.push_back({index, text.as_atom()});
          return host::Status();
        });
  }

  static bool has_by_line_item() {
    void* item = nullptr;
    return host_get_text_item("BYLINE", &item) != 0 || item != nullptr;
  }

  // The BY line and the texts with the current group's BY values.
  void refresh_group_values() {
    if (by_line_pair_ >= 0)
      values_.set_value(by_line_pair_,
                        host::Value::atom(host::make_atom(host::by_line_text(graph_.input_data))));
    // Work starts from the stored text for each group, not from the previous group's result, whose
    // placeholders would already be filled in. If nothing is replaced, the stored atom is used
    // again.
    for (const MapText& entry : texts_) {
      std::string_view stored = host::atom_text(entry.text);
      std::string text(stored);
      const bool substituted = host::by_substitute(graph_.input_data, text);
      values_.set_value(entry.index, host::Value::atom(substituted ? host::make_atom(text) : entry.text));
    }
  }

  void set_panel_number(int64_t page) {
    values_.set_value(panel_pair_, host::Value::real(static_cast<double>(page)));
  }
  // The pair keeps its index under the new name, so set_panel_number() still reaches it.
  void rename_panel_pair() { values_.rename(panel_pair_, host::make_atom("_panelnumber_")); }

  // Pages after the first: one with ONEPANEL, whatever the grid would hold; else the
  // renderer's own count, or the pages the grid needs. A level count the host cannot give
  // ends the run rather than drawing the first page alone.
  host::Status further_pages(int32_t group, int64_t cells, int64_t& pages) {
    // Read after the first page was drawn. A counter of 3 gives three pages and a counter of 1
    // gives one; zero or less, such as kPagesUnknown, means the pages must be worked out from the
    // levels or cells.
    const int32_t counted = limits_->page_counter;
    if (flags_.one_panel) {
      pages = 1;
    } else if (counted > 1) {
      pages = counted;
    } else if (counted > 0) {
      pages = 1;
    } else if (graph_.panel_row_levels && graph_.panel_col_levels) {
      int32_t columns = 0, rows = 0;
      // The level lists are numbered from 1 by BY group, as `group` is.
      VU_TRY(list_int(graph_.panel_col_levels, group, columns));
      VU_TRY(list_int(graph_.panel_row_levels, group, rows));
      pages = panel_pages_for_levels(columns, rows, flags_.columns, flags_.rows);
    } else {
      pages = panel_pages_for_cells(cells, flags_.columns, flags_.rows);
    }
    return host::Status();
  }

  // Sends the dynamic values as they stand at this moment, so the panel number and the group's
  // texts have to be set before the call.
  host::Status render_table(HostAtom table) {
    host::Args render;
    render.object(host::key::compiled, run_.compiled_template)
        .atom(host::key::name, host::make_atom(kOutputName))
        .atom(host::key::label, run_.description)
        .atom(host::key::result_table, table)
        .int32(host::key::input_unusable, static_cast<int32_t>(graph_.input_unusable))
        .int32(host::key::final, flags_.summarised_present ? 0 : -1)
        .typed_values(host::key::dynamics, values_.data(), values_.count());
    VU_TRY(run_.manager.invoke(host::method::render, render));
    return host::Status();
  }

  // The table of group g: its cells' tables joined, or the one table itself.
  host::Status group_table(int64_t cells, int32_t& next, int32_t available, HostAtom& table) {
    // Stays null when the group has no entries or all of them are missing; the caller then reports
    // that nothing was drawn.
    table = nullptr;
    if (cells <= 0) return host::Status();
    std::vector<HostAtom> tables;
    // `next` is the caller's position in the result list and moves past missing entries too. With
    // groups of 2 and 3 entries, the first takes 1 and 2, the second 3 to 5.
    for (int64_t i = 0; i < cells && next <= available; ++i, ++next) {
      host::Value value;
      bool found = false;
      VU_TRY(run_.result_list.get(next, value, found, kArgAtom));
      if (found && value.as_atom() != nullptr) tables.push_back(value.as_atom());
    }
    if (tables.empty()) return host::Status();
    // The test is on the entries, not on the tables found: a group of three entries with one table
    // left still goes through the joining call.
    if (cells == 1) {
      table = tables.front();
      return host::Status();
    }
    ObjArg joined{};
    joined.key = host::key::result_table;
    joined.kind = kArgTemplate;
    joined.length = static_cast<int64_t>(tables.size());
    // Points into the local vector, which must stay unchanged until the invoke below returns.
    joined.pointer = tables.data();
    host::Args begin;
    begin.atom(host::key::name, host::make_atom(kOutputName))
        .atom(host::key::label, run_.description)
        .raw(joined)
        .result_location(host::key::location, &table)
        .int32(host::key::weighted_limits, flags_.cli_with_weight ? 1 : 0);
    VU_TRY(run_.manager.invoke(host::method::begin_output, begin));
    return host::Status();
  }

  host::Status draw_tables() {
    int32_t groups = 0, available = 0;
    VU_TRY(collection_count(graph_.cell_table_counts, groups));
    VU_TRY(collection_count(run_.result_list, available));
    int32_t next = 1;
    for (int32_t g = 1; g <= groups; ++g) {
      int32_t cells = 0;
      VU_TRY(list_int(graph_.cell_table_counts, g, cells));
      // The summary step leaves a table for each group of the input read cell by cell, also
      // for a combination of missing panel values, which is no cell.
      int32_t entries = cells;
      // `entries` moves the position in the result list, while `cells` still decides the pages. A
      // group with 3 cells and 4 view groups uses up 4 results; taking 3 would give the following
      // groups their predecessors' tables.
      if (by_ && summary_tables_ && static_cast<size_t>(g) <= graph_.panel_view_groups.size())
        entries = graph_.panel_view_groups[static_cast<size_t>(g - 1)];
      HostAtom table = nullptr;
      VU_TRY(group_table(entries, next, available, table));
      limits_->page_counter = kPagesUnknown;
      set_panel_number(1);
      if (by_) {
        // The input is stepped along although its rows aren't drawn here, because the BY line and
        // texts are read from it. This is done for groups without a table too, which keeps it
        // level with g.
        VU_TRY(host::set_manager_state(run_.manager.get(), host::ManagerState::idle));
        (void)host::view_next_group(graph_.input_data);
        refresh_group_values();
      }
      if (table != nullptr && has_cells(g)) {
        VU_TRY(render_table(table));
        int64_t pages = 1;
        VU_TRY(further_pages(g, cells, pages));
        if (pages > 1) {
          rename_panel_pair();
          // A count from the renderer above 1 is kept. Otherwise the computed one is stored,
          // capped because the counter is narrower than `pages`.
          if (limits_->page_counter <= 1)
            limits_->page_counter = static_cast<int32_t>(std::min<int64_t>(pages, kLargestCount));
          for (int64_t page = 2; page <= pages; ++page) {
            set_panel_number(page);
            VU_TRY(render_table(table));
          }
        }
      } else {
        say_nothing_drawn();
      }
      if (by_) VU_TRY(host::set_manager_state(run_.manager.get(), host::ManagerState::running));
    }
    return host::Status();
  }

  // A BY group (or a run) whose panel values are all missing, without PANELBY MISSING, has no
  // cell to draw: it is not drawn, as a group without data is not.
  bool has_cells(int32_t group) const {
    // A group past the end of the list counts as having cells, so an empty panel_cells holds
    // nothing back.
    const std::vector<int32_t>& cells = graph_.panel_cells;
    return static_cast<size_t>(group) > cells.size() || cells[static_cast<size_t>(group - 1)] > 0;
  }

  void say_nothing_drawn() const {
    // The BY line is read from the input's current group, so the input must already stand on the
    // group being reported.
    if (by_) {
      const std::string line = has_by_line_item() ? host::by_line_text(graph_.input_data) : std::string();
      (void)host::message<msg::matrix::by_group_has_no_data>(std::string_view(line));
    } else {
      (void)host::message<msg::matrix::no_data_to_draw>();
    }
  }

  host::Status publish_page() { return run_publish_group(run_, kOutputName, values_); }

  // Every column learns how many rows the input has.
  host::Status count_rows_per_column() {
    int32_t columns = 0;
    {
      host::Args read;
      read.out_int32(host::key::column_count);
      VU_TRY(graph_.render_data.get_attributes(read));
      columns = read.result(0).as_int32();
    }
    const HostAtom property = host::make_atom("___NOBS___");
    // Columns are numbered from 1. The row count is one figure for the run, which is why
    // draw_rows() calls this just when there is no BY.
    for (int32_t k = 1; k <= columns; ++k) {
      host::Args set;
      set.int32(host::key::column, k)
          .atom(host::key::property, property)
          .real(host::key::value, static_cast<double>(run_.observation_count));
      VU_TRY(graph_.render_data.invoke(host::method::set_column, set));
    }
    return {};
  }

  host::Status draw_rows() {
    {
      host::Args setting;
      setting.int32(host::key::no_column_counts, 1);
      VU_TRY(host::set_attributes(run_.compiled_template, setting));
    }
    if (by_)
      VU_TRY(host::set_manager_state(run_.manager.get(), host::ManagerState::idle));
    else
      VU_TRY(count_rows_per_column());
    // g advances along with the input, also when a group is skipped, so it remains the right index
    // into panel_cells and cell_table_counts.
    for (int32_t g = 1; host::view_next_group(graph_.input_data); ++g) {
      if (!has_cells(g)) {
        say_nothing_drawn();
        continue;
      }
      if (by_) refresh_group_values();
      limits_->page_counter = kPagesUnknown;
      set_panel_number(1);
      VU_TRY(publish_page());
      int32_t cells = 0;
      if (graph_.cell_table_counts) VU_TRY(list_int(graph_.cell_table_counts, g, cells));
      int64_t pages = 1;
      VU_TRY(further_pages(g, cells, pages));
      if (pages <= 1) continue;
      rename_panel_pair();
      for (int64_t page = 2; page <= pages; ++page) {
        // Publishing a page reads through the group's rows; without going back to its start, the
        // next page would find none left.
        VU_TRY(host::view_rewind(graph_.input_data, host::RewindMode::GroupStart));
        set_panel_number(page);
        VU_TRY(publish_page());
      }
    }
    if (by_) VU_TRY(host::set_manager_state(run_.manager.get(), host::ManagerState::running));
    return host::Status();
  }

  struct MapText {
    // Position of the pair in values_, where the replaced text is written.
    int64_t index;
    HostAtom text;
  };

  MatrixRun& run_;
  GraphState& graph_;
  AxisExtents& extents_;
  const MatrixRunFlags& flags_;
  const bool by_;
  OutputLimits* limits_ = nullptr;  // the page counter of the renderer
  bool summary_tables_ = false;     // the tables to draw are the summary step's
  DynamicValueArray values_;
  // -1 marks a pair that was not added; refresh_group_values() tests the BY line's index for this.
  int64_t panel_pair_ = -1;
  int64_t by_line_pair_ = -1;
  std::vector<MapText> texts_;
};

}  // namespace

host::Status matrix_render_groups(MatrixRun& run) {
  GroupDrawer drawer(run);
  // The drawing status goes through the run's own check before it reaches the caller, for both
  // drawing paths.
  return run.check(drawer.draw());
}
