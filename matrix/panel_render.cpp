/*
 * Draws the panel graph in two phases, each run by its own PanelRenderer over the same
 * PanelRenderRun. The data phase has the tables to draw made and put in the results list, with the
 * number of cells kept in the graph state. The render phase widens the extents, fills one array of
 * dynamic values, and then sends either those tables or the input rows to the renderer, group by
 * group and page by page. The phases share the graph state, the extents, the results list and the
 * read position of the input view, so prepared tables can be drawn only after the data phase.
 */
#include "matrix/panel_render.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "host/dataset.h"
#include "host/messages.h"
#include "host/object_keys.h"
#include "host/services.h"
#include "matrix/computed_readback.h"
#include "matrix/matrix_run.h"
#include "matrix/panel_grid.h"
#include "matrix/read_variables.h"
#include "matrix/summary_step.h"
#include "template/components/reference_lines.h"
#include "template/data/collection_values.h"
#include "template/data/dynamic_values.h"
#include "template/data/readback_common.h"
#include "template/data/summary_engine.h"
#include "template/data/tick_values.h"
#include "template/template_status.h"

namespace {

constexpr size_t kLongestTickList = 32767;
// Room for the pairs that are not texts. prepare_values can add at most fourteen of them; at two
// records a pair, as the texts are counted, that is 28 of the 30. Check this number when adding a
// pair.
constexpr int64_t kFixedRecords = 30;
// Put in the page counter before a group's first page. further_pages takes a counter that is not
// above 0 as no answer and works out the pages from the grid.
constexpr int32_t kPagesUnknown = -99;
constexpr char kOutputName[] = "VUMatrix";
constexpr char kSplitClass[] = "base.datastep.table";

// Extents whose minimum still stands at kLargest have seen no value. A NaN compares false as well
// and so also counts as not set.
bool is_set_min(double v) { return v < AxisExtents::kLargest; }

host::Status set_read_keys(DataSetHandle* view, const std::vector<int32_t>& keys) {
  bool enabled = false;
  // Whether the view can read by groups comes back in the flag, apart from the status of the call,
  // so both have to be checked before the keys are set.
  VU_TRY(host::view_enable_by(view, &enabled));
  if (!enabled) {
    // Drawing the table's rows as one group would put every group's cells in one graph.
    (void)host::message<msg::matrix::by_groups_not_set_up>();
    return host::Status::user_error();
  }
  return host::view_set_by_vars(view, keys);
}

// Lives for one phase only: what data() sets in its members is gone when render() runs, which is
// why both fetch limits_. It keeps references into the run, so the run must outlive it.
class PanelRenderer {
 public:
  // state, extents and facts are dereferenced here and must be set. dynamic_values may be null,
  // and prepare_values checks for that.
  explicit PanelRenderer(PanelRenderRun& run)
      : run_(run), state_(*run.state), extents_(*run.extents), facts_(*run.facts), by_(facts_.by_run) {}

  // The data steps that the tables to draw come from: the summary or the read-back of what
  // the renderer computes, over the input read cell by cell.
  host::Status data() {
    limits_ = matrix_output_limits(facts_);
    if (limits_ == nullptr) return host::Status(kStatusNotFound);
    {
      host::Args setting;
      setting.int32(host::key::template_setting, 1);
      VU_TRY(host::set_attributes(run_.compiled, setting));
    }
    if (prepared()) {
      // The order matters. The split walks the input by the BY groups of the step,
      // read_cells_as_groups then puts finer keys in their place for the data step, and
      // read_by_groups brings the BY keys back and rewinds, so that draw_tables can move through
      // the input one BY group at a time.
      if (by_) VU_TRY(split_by_groups());
      VU_TRY(read_cells_as_groups());
      VU_TRY(data_step(computed()));
      if (by_) VU_TRY(read_by_groups());
    }
    return {};
  }

  host::Status render() {
    limits_ = matrix_output_limits(facts_);
    if (limits_ == nullptr) return host::Status(kStatusNotFound);
    // True only when summarised plots are the sole reason for a data step; any computed plot,
    // binned heat map or ellipse sends the run through the read-back instead.
    summary_tables_ = prepared() && !(computed() || facts_.flags.heatmap_binned || facts_.flags.ellipse_seen);
    // Has to come before prepare_values, which turns the extents into the axis limits that are
    // passed to the template.
    VU_TRY(tpl_widen_by_line_positions(state_, extents_, facts_.flags.horizontal));
    VU_TRY(prepare_values(computed()));
    return prepared() ? draw_tables() : draw_rows();
  }

 private:
  bool computed() const { return facts_.flags.histogram_present || facts_.flags.box_present || facts_.flags.fit_present; }
  // The tables to draw come from a data step; otherwise the input rows are drawn.
  bool prepared() const {
    return facts_.flags.summarised_present || computed() || facts_.flags.heatmap_binned || facts_.flags.ellipse_seen;
  }
  OutputLimits* limits_ = nullptr;  // the page counter of the renderer
  bool summary_tables_ = false;     // the tables to draw are the summary step's
  bool lattice_layout() const { return facts_.flags.layout_code == 2; }
  // PANEL (or none), COLUMNLATTICE, or a LATTICE of one row: a single row of cells.
  bool offset_layout() const {
    return facts_.flags.layout_code <= 1 || facts_.flags.layout_code == 4 || (lattice_layout() && facts_.rows == 1);
  }

  // BY runs: one split table of the input per BY group.
  host::Status split_by_groups() {
    // Filled in the order of the view's groups, so entry g is the table of BY group g.
    VU_TRY(host::List::create(state_.by_group_tables, run_.root));
    while (host::view_next_group(state_.input_data)) {
      host::Args publish;
      publish.out_object(host::key::positional)
          .object(host::key::data, state_.render_data.get())
          .atom(host::key::compiled, host::make_atom(kSplitClass))
          .atom(host::key::name, host::make_atom("ByData"))
          .atom(host::key::label, host::make_atom("By-group split"))
          .flag32(host::key::final, 1);
      VU_TRY(host::invoke(run_.manager, host::method::publish, publish));
      HostObject* output = publish.result(0).as_object();
      // The output opened by publish is committed and taken even when feeding the rows failed. The
      // three statuses are looked at only afterwards, the feed first, so the earliest failure is
      // the one returned.
      const host::Status fed = readback::feed_group_rows(state_);
      host::Args commit;
      commit.int32(host::key::commit_final, 1).int32(host::key::commit_option, 0);
      const host::Status committed = state_.render_data.invoke(host::method::commit, commit);
      HostAtom table = nullptr;
      host::Args take;
      take.object(host::key::positional, output).result_location(host::key::location, &table);
      const host::Status taken = host::invoke(run_.manager, host::method::take_result, take);
      for (const host::Status& status : {fed, committed, taken}) VU_TRY(status);
      VU_TRY(state_.by_group_tables.add(host::Value::atom(table)));
    }
    // The loop has read the input to its end; the data step that follows needs it from the first
    // observation.
    VU_TRY(host::view_rewind(state_.input_data, host::RewindMode::FirstObservation));
    return host::Status();
  }

  // The data steps walk the input cell by cell: its BY groups become the panel cells (after
  // the BY variables in a BY run).
  host::Status read_cells_as_groups() {
    std::vector<int32_t> keys;
    VU_TRY(matrix_read_variable_list(state_.input_data, state_, keys));
    // With BY variable 5 and read variables 2 and 3 the keys become 5, 2, 3, so a new BY value
    // starts a new cell even when the panel values stay the same.
    if (by_) keys.insert(keys.begin(), facts_.by_variables.begin(), facts_.by_variables.end());
    VU_TRY(set_read_keys(state_.input_data, keys));
    return host::Status();
  }

  // Back to the BY groups of the step for the BY lines of the drawing.
  host::Status read_by_groups() {
    VU_TRY(set_read_keys(state_.input_data, facts_.by_variables));
    VU_TRY(host::view_rewind(state_.input_data, host::RewindMode::FirstObservation));
    return host::Status();
  }

  host::Status data_step(bool computed) {
    int32_t count = 0;
    if (computed || facts_.flags.heatmap_binned || facts_.flags.ellipse_seen) {
      const bool distributions_only = facts_.flags.histogram_present && !facts_.flags.box_present &&
                                      !facts_.flags.fit_present && !facts_.flags.heatmap_binned && !facts_.flags.ellipse_seen;
      // Histograms alone pass on their uniscale choice, with 0 turned into kUniscaleAll. In any
      // other mix the mode only tells whether a fit is present: a histogram with a fit gives 1, a
      // box plot alone gives 0.
      const int32_t mode = distributions_only ? (facts_.flags.uniscale == 0 ? kUniscaleAll : facts_.flags.uniscale)
                                              : (facts_.flags.fit_present ? 1 : 0);
      VU_TRY(matrix_render_and_read_computed_data(run_.manager, run_.compiled, state_, extents_,
                                                      *run_.results, count, mode, facts_.flags.horizontal));
    } else {
      VU_TRY(matrix_summarize_plot_data(run_.manager, state_, extents_, *run_.results, count));
    }
    // A step that succeeds but leaves no table becomes a user error here, without a message from
    // this method.
    if (count == 0) return host::Status::user_error();
    // Without BY the whole input is one group, so the list holds a single entry: 6 tables give
    // {6}. draw_tables takes the number of entries as the number of groups, so an existing entry
    // is replaced; adding another would draw a second group.
    if (!by_) {
      if (!state_.cell_table_counts) VU_TRY(host::List::create(state_.cell_table_counts));
      int32_t entries = 0;
      VU_TRY(collection_count(state_.cell_table_counts, entries));
      if (entries == 0)
        VU_TRY(state_.cell_table_counts.add(host::Value::int32(count)));
      else
        VU_TRY(state_.cell_table_counts.put(1, host::Value::int32(count)));
    }
    return host::Status();
  }

  void add_range_value(std::string_view name, double value, uint32_t log_code) {
    // When view_range_value gives nothing for this log code and value, no pair is added and that
    // limit is not passed to the template.
    if (const std::optional<double> passed = view_range_value(log_code, value))
      values_.add(host::make_atom(name), host::Value::real(*passed));
  }

  host::Status prepare_values(bool computed) {
    int32_t map_entries = 0;
    if (by_ && run_.dynamic_values != nullptr && *run_.dynamic_values)
      VU_TRY(collection_count(run_.dynamic_values->values, map_entries));
    // Two records for each text on top of the fixed ones: 3 texts give 30 + 6 = 36. The count is
    // widened to 64 bits before it is doubled, so the product cannot overflow.
    VU_TRY(values_.allocate(run_.root, kFixedRecords + 2 * int64_t{map_entries}));
    // Histograms in a single row of cells start at the axis.
    if (computed && facts_.flags.histogram_present && (facts_.flags.layout_code <= 1 || facts_.flags.layout_code == 4))
      values_.add(host::make_atom("_offsetmin_"), host::Value::int32(0));
    const bool vertical = !facts_.flags.horizontal;
    const double base = state_.bar_baseline;
    if (facts_.flags.bar_present && !facts_.flags.basic_bar_present &&
        ((vertical && offset_layout()) || (!vertical && facts_.columns == 1))) {
      // The side of the axis where the bars start gets no gap. With baseline 0, responses from 2
      // to 9 give a minimum offset of 0 and a maximum of auto, responses from -5 to -1 the
      // reverse, and responses from -3 to 4 give auto on both sides.
      values_.add(host::make_atom("_offsetmin_"), extents_.y_min >= base
                                                      ? host::Value::int32(0)
                                                      : host::Value::atom(host::make_atom("auto")));
      values_.add(host::make_atom("_offsetmax_"), base >= extents_.y_max
                                                      ? host::Value::int32(0)
                                                      : host::Value::atom(host::make_atom("auto")));
    }
    VU_TRY(add_tick_list());
    const int32_t u = facts_.flags.uniscale;
    // Extents that were never set, or that hold a single value, span no range and pass no limits.
    if (is_set_min(extents_.x_min) && extents_.x_min != extents_.x_max && u != kUniscaleRow &&
        !facts_.flags.basic_bar_present) {
      add_range_value("_xviewmin_", extents_.x_min, state_.log_base_x);
      add_range_value("_xviewmax_", extents_.x_max, state_.log_base_x);
    }
    if (is_set_min(extents_.x2_min) && extents_.x2_min != extents_.x2_max && u != kUniscaleRow &&
        !facts_.flags.basic_bar_present) {
      add_range_value("_x2viewmin_", extents_.x2_min, state_.log_base_x2);
      add_range_value("_x2viewmax_", extents_.x2_max, state_.log_base_x2);
    }
    // The y extents hold the response whatever the orientation. A horizontal plot shows it on the
    // x axis, so only the pair names and the log base change.
    response_range(extents_.y_min, extents_.y_max, facts_.flags.horizontal ? "_xviewmin_" : "_yviewmin_",
                   facts_.flags.horizontal ? "_xviewmax_" : "_yviewmax_",
                   facts_.flags.horizontal ? state_.log_base_x : state_.log_base_y);
    if (!facts_.flags.basic_bar_present)
      response_range(extents_.y2_min, extents_.y2_max, facts_.flags.horizontal ? "_x2viewmin_" : "_y2viewmin_",
                     facts_.flags.horizontal ? "_x2viewmax_" : "_y2viewmax_",
                     facts_.flags.horizontal ? state_.log_base_x2 : state_.log_base_y2);
    // The index is kept so that the page number can be changed in place between render calls while
    // the rest of the array stays as it is.
    panel_pair_ = values_.add(host::make_atom("_panelnum_"), host::Value::real(1.0));
    // The null atom only reserves the place: refresh_group_values writes the line for each BY
    // group before that group is drawn. Without the pair the index stays -1 and the refresh skips
    // it.
    if (by_ && has_by_line_item())
      by_line_pair_ = values_.add(host::make_atom("__byline__"), host::Value::atom(nullptr));
    if (map_entries > 0) VU_TRY(add_map_pairs());
    return host::Status();
  }

  void response_range(double low, double high, std::string_view min_name, std::string_view max_name,
                      uint32_t log_code) {
    if (!is_set_min(low) || low == high) return;
    const double offset = state_.bar_baseline;
    bool lowered = false, raised = false;
    // Bars and histograms grow from the baseline, so the range is stretched to take it in: values
    // from 3 to 8 with baseline 0 become 0 to 8. Only bars can hang below the baseline, so only
    // they raise the upper end.
    if ((facts_.flags.bar_present || facts_.flags.histogram_present) && low > offset) {
      low = offset;
      lowered = true;
    } else if (facts_.flags.bar_present && high < offset) {
      high = offset;
      raised = true;
    }
    const int32_t u = facts_.flags.uniscale;
    // A limit moved to the baseline is passed even when the response axis is not shared. For
    // vertical bars from 3 to 8 under kUniscaleColumn the minimum 0 is passed and the maximum is
    // left out.
    const bool shared = facts_.flags.horizontal ? u != kUniscaleRow : u != kUniscaleColumn;
    if (lowered || shared) add_range_value(min_name, low, log_code);
    if (raised || shared) add_range_value(max_name, high, log_code);
  }

  host::Status add_tick_list() {
    if (state_.category_var == 0 && state_.category_var2 == 0) return host::Status();
    const int32_t u = facts_.flags.uniscale;
    // The counterpart of the test in response_range: kUniscaleRow drops the shared response limits
    // of a horizontal plot but keeps its tick list, and kUniscaleColumn does the same for a
    // vertical one.
    if (!(u == 0 || u == kUniscaleAll || (u == kUniscaleRow && facts_.flags.horizontal) ||
          (u == kUniscaleColumn && !facts_.flags.horizontal)))
      return host::Status();
    std::string ticks;
    // A list left unbuilt would give every panel a category axis without its ticks, so the
    // run ends as a failure (1016 when memory ran out).
    VU_TRY(tpl_build_tick_list(run_.root, state_, ticks));
    // A list of more than 32767 characters is left out without a message, and the run goes on.
    if (!ticks.empty() && ticks.size() <= kLongestTickList)
      values_.add(host::make_atom("_ticklist_"), host::Value::atom(host::make_atom(ticks)));
    return host::Status();
  }

  // Each title or footnote text holding "#" keeps its own pair, refreshed per group.
  host::Status add_map_pairs() {
    return for_each_entry(
        run_.dynamic_values->values, [this](const host::Value& name, const host::Value& text) {
          // The text with its "#" is remembered next to the index, because the value in the array
          // is overwritten for each group. A pair with a negative index has no place to refresh.
          const int64_t index = values_.add(name.as_atom(), host::Value::atom(text.as_atom()));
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
    // Reads the BY values at the view's current position, so the view must already have moved to
    // the group that is about to be drawn.
    if (by_line_pair_ >= 0)
      values_.set_value(by_line_pair_,
                        host::Value::atom(host::make_atom(host::by_line_text(state_.input_data))));
    for (const MapText& entry : texts_) {
      std::string_view stored = host::atom_text(entry.text);
      // The substitution works on a copy of the stored text, so each group starts again from the
      // "#" form. When nothing was substituted the stored text is put back, which also clears what
      // the group before left there.
      std::string text(stored);
      const bool substituted = host::by_substitute(state_.input_data, text);
      values_.set_value(entry.index, host::Value::atom(substituted ? host::make_atom(text) : entry.text));
    }
  }

  void set_panel_number(int64_t page) {
    values_.set_value(panel_pair_, host::Value::real(static_cast<double>(page)));
  }
  void rename_panel_pair() { values_.rename(panel_pair_, host::make_atom("_panelnumber_")); }

  // Pages after the first: the renderer's own count, or the pages the grid needs. A level
  // count the host cannot give ends the run rather than drawing the first page alone.
  host::Status further_pages(int32_t group, int64_t cells, int64_t& pages) {
    // A counter above 1 wins over everything else, even one_panel: 3 means that pages 2 and 3
    // follow. A counter of 1 means a single page. At 0 or below the level lists are used when both
    // exist, otherwise the number of cells.
    const int32_t counted = limits_->page_counter;
    if (counted > 1) {
      pages = counted;
    } else if (facts_.flags.one_panel || counted > 0) {
      pages = 1;
    } else if (state_.panel_row_levels && state_.panel_col_levels) {
      int32_t columns = 0, rows = 0;
      VU_TRY(list_int(state_.panel_col_levels, group, columns));
      VU_TRY(list_int(state_.panel_row_levels, group, rows));
      pages = panel_pages_for_levels(columns, rows, facts_.columns, facts_.rows);
    } else {
      pages = panel_pages_for_cells(cells, facts_.columns, facts_.rows);
    }
    return host::Status();
  }

  host::Status render_table(HostAtom table) {
    host::Args render;
    // The array goes out as it stands at this moment, so the page number and the group texts have
    // to be set before the call.
    render.object(host::key::compiled, run_.compiled)
        .atom(host::key::name, host::make_atom(kOutputName))
        .atom(host::key::label, run_.description)
        .atom(host::key::result_table, table)
        .int32(host::key::input_unusable, static_cast<int32_t>(state_.input_unusable))
        .int32(host::key::final, facts_.flags.summarised_present ? 0 : -1)
        .typed_values(host::key::dynamics, values_.data(), values_.count());
    VU_TRY(host::invoke(run_.manager, host::method::render, render));
    return host::Status();
  }

  // The table of group g: its cells' tables joined, or the one table itself.
  host::Status group_table(int64_t cells, int32_t& next, int32_t available, HostAtom& table) {
    // next runs on through the results list from group to group: with 3 and then 2 entries, the
    // first group reads positions 1 to 3 and the second 4 and 5. It also moves past an entry
    // without a table, which keeps later groups in line. A null table on return means there is
    // nothing to draw.
    table = nullptr;
    if (cells <= 0) return host::Status();
    std::vector<HostAtom> tables;
    for (int64_t i = 0; i < cells && next <= available; ++i, ++next) {
      host::Value value;
      bool found = false;
      VU_TRY(run_.results->get(next, value, found, kArgAtom));
      if (found && value.as_atom() != nullptr) tables.push_back(value.as_atom());
    }
    if (tables.empty()) return host::Status();
    // Tests the entries asked for, not the tables found: a group of three entries with one table
    // left still goes through begin_output.
    if (cells == 1) {
      table = tables.front();
      return host::Status();
    }
    ObjArg joined{};
    joined.key = host::key::result_table;
    joined.kind = kArgTemplate;
    joined.length = static_cast<int64_t>(tables.size());
    // Points into the local vector, so the call has to be made before this method returns.
    joined.pointer = tables.data();
    host::Args begin;
    begin.atom(host::key::name, host::make_atom(kOutputName))
        .atom(host::key::label, run_.description)
        .raw(joined)
        .result_location(host::key::location, &table)
        .int32(host::key::weighted_limits, facts_.flags.cli_with_weight ? 1 : 0);
    VU_TRY(host::invoke(run_.manager, host::method::begin_output, begin));
    return host::Status();
  }

  host::Status draw_tables() {
    int32_t groups = 0, available = 0;
    VU_TRY(collection_count(state_.cell_table_counts, groups));
    VU_TRY(collection_count(*run_.results, available));
    int32_t next = 1;
    for (int32_t g = 1; g <= groups; ++g) {
      int32_t cells = 0;
      VU_TRY(list_int(state_.cell_table_counts, g, cells));
      // The summary step leaves a table for each group of the input read cell by cell, also
      // for a combination of missing panel values, which is no cell.
      int32_t entries = cells;
      // For example, a group of 4 cells and one combination of missing values takes 5 tables from
      // the list, while its pages are still worked out from 4 cells.
      if (by_ && summary_tables_ && static_cast<size_t>(g) <= state_.panel_view_groups.size())
        entries = state_.panel_view_groups[static_cast<size_t>(g - 1)];
      HostAtom table = nullptr;
      VU_TRY(group_table(entries, next, available, table));
      // Without the reset, the count left by the group before would be read as this group's.
      limits_->page_counter = kPagesUnknown;
      set_panel_number(1);
      // The view moves on once per pass, also for a group without a table, so it stays on the same
      // BY group as g. The refresh must come after that move.
      if (by_) {
        VU_TRY(summary::set_manager_state(run_.manager, 0));
        (void)host::view_next_group(state_.input_data);
        refresh_group_values();
      }
      if (table != nullptr) {
        VU_TRY(render_table(table));
        int64_t pages = 1;
        VU_TRY(further_pages(g, cells, pages));
        if (pages > 1) {
          rename_panel_pair();
          // When the pages came from the grid and not from the renderer, the total is written to
          // the counter before the later pages are drawn. It is capped because the counter holds
          // 32 bits.
          if (limits_->page_counter <= 1)
            limits_->page_counter = static_cast<int32_t>(std::min<int64_t>(pages, kLargestCount));
          for (int64_t page = 2; page <= pages; ++page) {
            set_panel_number(page);
            VU_TRY(render_table(table));
          }
        }
      } else if (by_) {
        const std::string line = has_by_line_item() ? host::by_line_text(state_.input_data) : std::string();
        (void)host::message<msg::matrix::by_group_has_no_data>(std::string_view(line));
      } else {
        (void)host::message<msg::matrix::no_data_to_draw>();
      }
      if (by_) VU_TRY(summary::set_manager_state(run_.manager, 1));
    }
    return host::Status();
  }

  host::Status publish_page() {
    host::Args publish;
    publish.out_object(host::key::positional)
        .object(host::key::data, state_.render_data.get())
        .object(host::key::compiled, run_.compiled)
        .atom(host::key::name, host::make_atom(kOutputName))
        .atom(host::key::label, run_.description)
        .int32(host::key::input_unusable, static_cast<int32_t>(state_.input_unusable))
        .typed_values(host::key::dynamics, values_.data(), values_.count());
    VU_TRY(host::invoke(run_.manager, host::method::publish, publish));
    HostObject* output = publish.result(0).as_object();
    // publish opens the output, the rows of the current group are fed into it, and commit and
    // take_result close it; both run even when the feed failed.
    const host::Status fed = readback::feed_group_rows(state_);
    host::Args commit;
    commit.int32(host::key::commit_final, 1).int32(host::key::commit_option, 0);
    const host::Status committed = state_.render_data.invoke(host::method::commit, commit);
    host::Args take;
    take.object(host::key::positional, output);
    const host::Status taken = host::invoke(run_.manager, host::method::take_result, take);
    // When several of them fail, the status of the take is returned before that of the commit and
    // the feed, the reverse of split_by_groups.
    for (const host::Status& status : {taken, committed, fed}) VU_TRY(status);
    return host::Status();
  }

  // Every column learns how many rows the input has.
  host::Status count_rows_per_column() {
    int32_t columns = 0;
    {
      host::Args read;
      read.out_int32(host::key::column_count);
      VU_TRY(state_.render_data.get_attributes(read));
      columns = read.result(0).as_int32();
    }
    const HostAtom property = host::make_atom("___NOBS___");
    // Columns are numbered from 1, so the last one is included.
    for (int32_t k = 1; k <= columns; ++k) {
      host::Args set;
      set.int32(host::key::column, k)
          .atom(host::key::property, property)
          .real(host::key::value, static_cast<double>(run_.observation_count));
      VU_TRY(state_.render_data.invoke(host::method::set_column, set));
    }
    return {};
  }

  host::Status draw_rows() {
    {
      host::Args setting;
      setting.int32(host::key::no_column_counts, 1);
      VU_TRY(host::set_attributes(run_.compiled, setting));
    }
    // observation_count is the number of rows in the whole input, not in one BY group, so it is
    // set on the columns only in a run without BY.
    if (by_)
      VU_TRY(summary::set_manager_state(run_.manager, 0));
    else
      VU_TRY(count_rows_per_column());
    for (int32_t g = 1; host::view_next_group(state_.input_data); ++g) {
      if (by_) refresh_group_values();
      limits_->page_counter = kPagesUnknown;
      set_panel_number(1);
      VU_TRY(publish_page());
      // Stays 0 when no counts were recorded; further_pages uses it only if neither the page
      // counter, one_panel nor the level lists settle the matter.
      int32_t cells = 0;
      if (state_.cell_table_counts) VU_TRY(list_int(state_.cell_table_counts, g, cells));
      int64_t pages = 1;
      VU_TRY(further_pages(g, cells, pages));
      if (pages <= 1) continue;
      rename_panel_pair();
      for (int64_t page = 2; page <= pages; ++page) {
        // Publishing a page reads the group's rows to their end, so each further page goes back to
        // the start of the group. draw_tables needs no such step because it renders the same table
        // again.
        VU_TRY(host::view_rewind(state_.input_data, host::RewindMode::GroupStart));
        set_panel_number(page);
        VU_TRY(publish_page());
      }
    }
    if (by_) VU_TRY(summary::set_manager_state(run_.manager, 1));
    return host::Status();
  }

  // A text pair in values_ and the form of its text before any BY values were put in.
  struct MapText {
    int64_t index;
    HostAtom text;
  };

  PanelRenderRun& run_;
  GraphState& state_;
  AxisExtents& extents_;
  const PanelRunFacts& facts_;
  // Initialised from facts_, so it must stay declared after it: members are initialised in the
  // order of their declaration.
  const bool by_;
  DynamicValueArray values_;
  // -1 until prepare_values has added the pair.
  int64_t panel_pair_ = -1;
  int64_t by_line_pair_ = -1;
  std::vector<MapText> texts_;
};

}  // namespace

host::Status matrix_panel_data_step(PanelRenderRun& run) {
  PanelRenderer renderer(run);
  return renderer.data();
}

host::Status matrix_render_panels(PanelRenderRun& run) {
  PanelRenderer renderer(run);
  return renderer.render();
}
