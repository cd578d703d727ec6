/*
 * Fills one array of dynamic values per group and passes it on with the group's data: to a render
 * call for each table of the result list, or, without a result list, to a publish call for each
 * group of the input view. Work that is the same for all groups comes first: shared extents are
 * widened, the array is sized, and in a BY run the tick list is built and the map iterator opened.
 * The drawing loops then clear and refill that one array, so its capacity has to cover a single
 * group's largest set of values. Extents and input view belong to the run, and the order of the
 * steps matters because later ones read what earlier ones changed.
 */
#include "chart/render_groups.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>

#include "chart/chart_tables.h"
#include "chart_options.h"
#include "host/dataset.h"
#include "host/messages.h"
#include "host/object_keys.h"
#include "host/pool.h"
#include "host/services.h"
#include "template/components/reference_lines.h"
#include "template/components/uniform_axes.h"
#include "template/data/dynamic_values.h"
#include "template/data/readback_common.h"
#include "template/data/tick_values.h"
#include "template/plot/statement_access.h"
#include "template/template_status.h"

namespace {

namespace opt = chart_options;

// In a BY run a longer list leaves tick_atom_ null, and the groups are drawn without a _ticklist_
// value.
constexpr size_t kLongestTickList = 32767;

namespace uniform = opt::proc::code;  // UNIFORM=

// A minimum equal to the largest value, or a maximum equal to its negative, counts as not set. The
// exact comparison works because the marker is stored, not computed.
bool is_reset_min(double v) { return v == AxisExtents::kLargest; }
bool is_reset_max(double v) { return v == -AxisExtents::kLargest; }

// Keeps references into the run, so it must not outlive it. by_ and categories_ are fixed at
// construction, because the array's capacity and its later filling must agree on them.
class GroupDrawer {
 public:
  explicit GroupDrawer(ChartRun& run)
      : run_(run),
        graph_(run.graph),
        state_(run.state),
        by_(tpl::has_flag(run.procedure, opt::proc::flag::by)),
        categories_(graph_.category_var != 0 || graph_.category_var2 != 0) {}

  host::Status draw() {
    // add_view_ranges reads run_.extents for each group, so the widening has to be finished before
    // the first one.
    if (state_.uniform.axis_scales_shared)
      VU_TRY(tpl_widen_by_line_positions(graph_, run_.extents, state_.kind.horizontalChart != 0));
    VU_TRY(prepare_dynamic_values());
    return run_.result_list ? draw_tables() : draw_published();
  }

 private:
  host::Status prepare_dynamic_values() {
    // Stays 0 without a BY statement or without a map; the iterator is then not opened and
    // add_map_pairs returns at once.
    int32_t map_entries = 0;
    if (by_ && run_.dynamic_values) VU_TRY(collection_count(run_.dynamic_values.values, map_entries));
    map_entries_ = map_entries;
    // Two records per pair: BY line, four view-range bounds, tick list, the map's pairs.
    int64_t capacity = 0;
    // With BY, a range mode other than fixed, a category variable and 3 map pairs this gives 2 + 8
    // + 2 + 6 = 18 records. Bounds that turn out unset merely leave room unused.
    if (by_)
      capacity = 2 + (state_.uniform.shared_range_mode != uniform_range::fixed ? 8 : 0) +
                 (categories_ ? 2 : 0) + 2 * int64_t{map_entries};
    else if (categories_)
      capacity = 2;
    if (values_.allocate(run_.root, capacity).failed()) return out_of_memory();
    // The list is built once here and its atom shared by all BY groups; a run without BY builds it
    // in add_group_ticks instead.
    if (by_ && categories_) {
      std::string ticks;
      const host::Status built = tpl_build_tick_list(run_.root, graph_, ticks);
      VU_TRY(tick_list_failure(built));
      if (built.ok() && !ticks.empty() && ticks.size() <= kLongestTickList)
        tick_atom_ = host::make_atom(ticks);
    }
    // Opened once; add_map_pairs goes back to the first entry for each group.
    if (by_ && map_entries_ > 0) VU_TRY(run_.dynamic_values.values.iterate(map_iterator_));
    return host::Status();
  }

  host::Status out_of_memory() { return run_.stop(host::kReturnNoMemory); }

  // A tick list that cannot be built for lack of memory, or that a host service left unbuilt
  // without saying why, ends the run with kReturnNoMemory; one that another failing host call
  // left unbuilt ends it as a failure: either way every group would be drawn without the
  // category axis's ticks.
  host::Status tick_list_failure(host::Status built) {
    if (is_out_of_memory(built) || built.plain_failure()) return out_of_memory();
    if (built.host_failure()) return run_.fail(built);
    // Any other status passes as success, so the caller still tests built.ok() before it uses the
    // ticks.
    return host::Status();
  }

  // A bound that is unset, or for which view_range_value returns nothing under the axis's log
  // code, is left out rather than passed with a marker value.
  void add_view_ranges() {
    const AxisExtents& e = run_.extents;
    const std::array<std::tuple<std::string_view, double, bool, uint32_t>, 4> bounds{{
        {"__VIEWMIN__", e.y_min, !is_reset_min(e.y_min), graph_.log_base_y},
        {"__VIEWMAX__", e.y_max, !is_reset_max(e.y_max), graph_.log_base_y},
        {"__VIEWMIN2__", e.y2_min, !is_reset_min(e.y2_min), graph_.log_base_y2},
        {"__VIEWMAX2__", e.y2_max, !is_reset_max(e.y2_max), graph_.log_base_y2},
    }};
    for (const auto& [name, value, set, log_code] : bounds) {
      if (!set) continue;
      if (std::optional<double> passed = view_range_value(log_code, value))
        values_.add(host::make_atom(name), host::Value::real(*passed));
    }
  }

  // Tables get view ranges when the applied UNIFORM= covers the response axis: the x scale for a
  // horizontal chart, the y scale otherwise. A vertical chart with uniform_xscale therefore gets
  // none. Code 0 counts as covering it.
  bool view_ranges_for_tables() const {
    if (state_.uniform.shared_range_mode == uniform_range::fixed) return false;
    const int32_t u = state_.uniform.applied_uniform;
    if (u == 0 || u == uniform::uniform_scale || u == uniform::uniform_all) return true;
    if (state_.kind.horizontalChart != 0)
      return u == uniform::uniform_xscale || u == uniform::uniform_xscalegroup;
    return u == uniform::uniform_yscale || u == uniform::uniform_yscalegroup;
  }

  host::Status add_map_pairs() {
    if (!map_iterator_) return host::Status();
    VU_TRY(map_iterator_.first());
    for (int32_t i = 0; i < map_entries_; ++i) {
      host::Value name, value;
      VU_TRY(map_iterator_.key(name));
      VU_TRY(map_iterator_.value(value));
      // The stored value is passed unchanged unless it has text and by_substitute reports a
      // replacement. The substitution reads the input view, so it has to be repeated for each
      // group, on a copy of the text.
      HostAtom passed = value.as_atom();
      const char* text = nullptr;
      int64_t length = 0;
      if (host_string_text(graph_.string_manager.get(), passed, &text, &length) >= 0 && text != nullptr &&
          length > 0) {
        std::string substituted(text, static_cast<size_t>(length));
        if (host::by_substitute(graph_.input_data, substituted))
          passed = host_make_string(substituted.data(), static_cast<int64_t>(substituted.size()));
      }
      values_.add(name.as_atom(), host::Value::atom(passed));
      VU_TRY(map_iterator_.next());
    }
    return host::Status();
  }

  // Either a nonzero return or an item handed back counts as present; without both no BY line text
  // is built.
  static bool has_by_line_item() {
    void* item = nullptr;
    return host_get_text_item("BYLINE", &item) != 0 || item != nullptr;
  }

  void add_by_line() {
    if (!has_by_line_item()) return;
    const std::string line = host::by_line_text(graph_.input_data);
    values_.add(host::make_atom("__BYLINE__"), host::Value::atom(host::make_atom(line)));
  }

  // The tick list of a run without BY statement, built for the group. A failure to build it
  // ends the run as in a BY run, rather than drawing the axis without its ticks: a host
  // service's failure without a status of its own counts as the lack of memory.
  host::Status add_group_ticks() {
    std::string ticks;
    const host::Status built = tpl_build_tick_list(run_.root, graph_, ticks);
    if (built.plain_failure()) return host::Status(kStatusOutOfMemory);
    if (built.host_failure()) return built;
    if (built.ok() && !ticks.empty())
      values_.add(host::make_atom("_ticklist_"), host::Value::atom(host::make_atom(ticks)));
    return host::Status();
  }

  // Values for the group the input view stands on. The caller must have advanced the view first,
  // because the BY line and the map substitutions are taken from it.
  host::Status fill_group_values(bool for_tables) {
    // The capacity covers one group, so the previous group's values have to go before new ones are
    // added.
    values_.clear();
    if (by_) {
      add_by_line();
      if (for_tables ? view_ranges_for_tables() : state_.uniform.shared_range_mode != uniform_range::fixed) {
        // Has to come before add_view_ranges, which reads the y bounds alone.
        if (!for_tables && state_.kind.boxPlot != 0 && state_.kind.horizontalChart != 0) copy_x_onto_y();
        add_view_ranges();
      }
      if (categories_ && tick_atom_ != nullptr)
        values_.add(host::make_atom("_ticklist_"), host::Value::atom(tick_atom_));
      return add_map_pairs();
    }
    if (categories_) return add_group_ticks();
    return host::Status();
  }

  // Changes the run's own extents, not a copy. Each bound moves separately: with x_min 0 and x_max
  // unset, y_min becomes 0 and y_max keeps its value.
  void copy_x_onto_y() {
    AxisExtents& e = run_.extents;
    if (!is_reset_min(e.x_min)) e.y_min = e.x_min;
    if (!is_reset_max(e.x_max)) e.y_max = e.x_max;
    if (!is_reset_min(e.x2_min)) e.y2_min = e.x2_min;
    if (!is_reset_max(e.x2_max)) e.y2_max = e.x2_max;
  }

  host::Status draw_tables() {
    // Table 1 must meet the first BY group, so the view goes back to the start before the loop.
    VU_TRY(host::view_rewind(graph_.input_data, host::RewindMode::FirstObservation));
    int32_t tables = 0;
    VU_TRY(run_.result_list.count(tables));
    // The view advances once per table, also for a missing one, so that the BY line and
    // substitutions of step k belong to table k.
    for (int32_t k = 1; k <= tables; ++k) {
      (void)host::view_next_group(graph_.input_data);
      host::Value table;
      bool found = false;
      VU_TRY(run_.result_list.get(k, table, found, kArgAtom));
      VU_TRY(fill_group_values(true));
      if (!found || table.as_atom() == nullptr) {
        // A missing table is no failure: its message is written, with the BY line if there is one,
        // and the loop goes on to the next group.
        if (by_) {
          const std::string line = has_by_line_item() ? host::by_line_text(graph_.input_data) : std::string();
          host::message<msg::chart::by_group_has_no_data>(std::string_view(line));
        } else
          host::message<msg::chart::no_data_to_draw>();
        continue;
      }
      host::Args render;
      render.object(host::key::compiled, run_.compiled_template)
          .atom(host::key::name, host::make_atom(chart_readback_table().output_name))
          .atom(host::key::label, run_.description)
          .atom(host::key::result_table, table.as_atom())
          .int32(host::key::final, 0)
          .typed_values(host::key::dynamics, values_.data(), values_.count());
      if (host::Status drawn = run_.manager.invoke(host::method::render, render); drawn.failed())
        return run_.fail(drawn);
    }
    return host::Status();
  }

  host::Status draw_published() {
    // The view itself ends this loop. It is advanced before the values are filled, so they
    // describe the group about to be published.
    while (host::view_next_group(graph_.input_data)) {
      VU_TRY(fill_group_values(false));
      if (const host::Status published = run_publish_group(run_, chart_readback_table().output_name, values_);
          published.failed())
        return run_.fail(published);
    }
    return host::Status();
  }

  ChartRun& run_;
  GraphState& graph_;
  ChartRunState& state_;
  const bool by_;
  const bool categories_;
  int32_t map_entries_ = 0;
  host::Iterator map_iterator_;
  // Null without BY or a category variable, and when the list was empty or too long.
  HostAtom tick_atom_ = nullptr;
  DynamicValueArray values_;
};

}  // namespace

host::Status chart_render_groups(ChartRun& run) {
  GroupDrawer drawer(run);
  return drawer.draw();
}
