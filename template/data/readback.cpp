#include "template/data/readback.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "host/dataset.h"
#include "host/messages.h"
#include "host/render_objects.h"
#include "template/data/readback_common.h"
#include "template/template_status.h"

namespace {

using readback::OwnColumn;

enum class Pass { histogram, fit };

bool ends_with(std::string_view name, std::string_view tail, size_t shortest) {
  return name.size() >= shortest && name.ends_with(tail);
}

struct PassSettings {
  Pass pass;
  bool compute_bins;
};

class ReadBack {
 public:
  ReadBack(PassSettings settings, HostObject* manager, HostObject* compiled, GraphState& graph,
           AxisExtents& extents, host::List* results, const ReadBackTable& table)
      : table_(table),
        settings_(settings),
        manager_(manager),
        compiled_(compiled),
        graph_(graph),
        extents_(extents),
        results_(results) {}

  // Each BY group is rendered with the shared bins and its produced table copied into the
  // module's own; the first group's produced columns define the own table's columns.
  host::Status run() {
    context_ = host::output_context();
    limits_ = host::limits_context();
    nobs_atom_ = host::context_atom(context_, "___NOBS___");
    if (histogram() && settings_.compute_bins &&
        !readback::add_shared_bin_values(graph_, extents_, table_, dynamics_))
      return host::Status();
    VU_TRY(make_objects());
    readback::RenderState state(manager_);
    VU_TRY(state.status());
    while (host::view_next_group(graph_.input_data)) {
      bool go_on = true;
      VU_TRY(read_group(go_on));
      if (!go_on) return host::Status();
    }
    return state.end();
  }

 private:
  bool histogram() const { return settings_.pass == Pass::histogram; }

  bool widens(std::string_view name) const {
    return histogram() ? is_histogram_value_name(name) : is_fit_value_name(name);
  }

  // The own table, the list of the names that widen the extents (not for histograms with
  // bins of their own) and the walker of the produced tables.
  host::Status make_objects() {
    VU_TRY(host::create_data_object(own_table_, context_, table_.output_name, table_.procedure_label));
    if (!histogram() || settings_.compute_bins) VU_TRY(host::List::create(names_));
    return host::TableWalker::create(walker_);
  }

  // Renders the current BY group and copies what it produced; `go_on` false when the
  // read-back ends here (after a message, or quietly).
  host::Status read_group(bool& go_on) {
    HostAtom location = nullptr;
    VU_TRY(readback::publish_group(manager_, compiled_, graph_, context_, dynamics_, table_, location));
    if (limits_ == nullptr) {
      // The fit pass ends quietly; the histogram pass cannot go on without the record.
      if (histogram()) table_.no_rendered_rows();
      go_on = false;
      return host::Status();
    }
    if (limits_->member == nullptr) {
      table_.no_rendered_rows();
      go_on = false;
      return host::Status();
    }
    HostObject* opener = nullptr;
    VU_TRY(host::registry_opener(limits_->member, opener));
    readback::ProducedItem item;
    bool opened = false;
    VU_TRY(readback::open_produced(opener, location, context_, compiled_, scratch_, item, opened));
    if (!opened) return host::Status();
    int64_t rows = 0;
    VU_TRY(count_rows(item, rows));
    VU_TRY(walker_.bind(item.table(), context_, item.row_data()));
    RenderedColumnInfo* chain = nullptr;
    VU_TRY(host::column_chain(item.table(), chain));
    if (first_group_) {
      VU_TRY(readback::finish_columns(own_table_.get(), scratch_, own_, row_));
      VU_TRY(note_widening_columns());
      first_group_ = false;
    }
    if (rows == 0) {
      table_.no_rendered_rows();
      go_on = false;
      VU_TRY(walker_.rewind_and_finish());
      return item.close();
    }
    return copy_group(item, chain, rows);
  }

  // The rows the produced columns hold, the most of any column the template reads; in the
  // first group those columns become the own table's.
  host::Status count_rows(const readback::ProducedItem& item, int64_t& rows) {
    for (RenderedColumnInfo* column = item.chain(); column != nullptr; column = column->next) {
      bool wanted = true;
      VU_TRY(readback::column_wanted(item.document(), *column, wanted));
      if (!wanted) continue;
      if (first_group_) {
        VU_TRY(readback::add_column_like(own_table_.get(), *column));
        if (names_ && widens(host::atom_text(column->name)))
          VU_TRY(names_.add(host::Value::atom(column->name)));
      }
      int64_t column_rows = 0;
      VU_TRY(readback::column_row_count(*column, nobs_atom_, column_rows));
      rows = std::max(rows, column_rows);
    }
    return host::Status();
  }

  // Copies the produced rows into the own table (published for histograms, whose location
  // goes to the results) and widens the Y extents by them.
  host::Status copy_group(readback::ProducedItem& item, RenderedColumnInfo* chain, int64_t rows) {
    HostAtom own_location = nullptr;
    HostObject* output = nullptr;
    if (histogram()) VU_TRY(host::publish_table(manager_, own_table_.get(), context_, &own_location, output));
    // A table with fewer rows than its columns claim ends the copy at its last row.
    int64_t held = rows;
    VU_TRY(readback::table_row_count(item.table(), held));
    VU_TRY(walker_.next());
    for (int64_t r = 0; r < std::min(rows, held); ++r) {
      copy_row(chain);
      if (histogram()) VU_TRY(host::add_row(own_table_.get(), row_));
      VU_TRY(walker_.next());
    }
    VU_TRY(walker_.rewind_and_finish());
    VU_TRY(item.close());
    if (!histogram()) return host::Status();
    VU_TRY(host::commit_rows(own_table_.get()));
    VU_TRY(host::take_table_publication(manager_, output));
    if (results_ != nullptr && own_location != nullptr)
      VU_TRY(results_->add(host::Value::atom(own_location)));
    return host::Status();
  }

  host::Status note_widening_columns() {
    widening_.assign(own_.size(), false);
    if (!names_) return host::Status();
    for (size_t k = 0; k < own_.size(); ++k) {
      bool found = false;
      VU_TRY(readback::listed(names_, own_[k].name, found));
      widening_[k] = found;
    }
    return host::Status();
  }

  // The produced and own columns side by side; the own side advances only on a match.
  void copy_row(RenderedColumnInfo* produced) {
    size_t k = 0;
    for (; produced != nullptr && k < own_.size(); produced = produced->next) {
      if (produced->name != own_[k].name) continue;
      std::byte* cell = row_ + own_[k].offset;
      if (readback::copyable(*produced, own_[k])) {
        readback::copy_value(*produced, own_[k], cell);
        double value = 0;
        if (widening_[k] && readback::present_double(*produced, value)) {
          if (value < extents_.y_min) extents_.y_min = value;
          if (value > extents_.y_max) extents_.y_max = value;
        }
      } else {
        readback::write_missing(own_[k], cell);
      }
      ++k;
    }
    for (; k < own_.size(); ++k) readback::write_missing(own_[k], row_ + own_[k].offset);
  }

  const ReadBackTable& table_;
  PassSettings settings_;
  HostObject* manager_;
  HostObject* compiled_;
  GraphState& graph_;
  AxisExtents& extents_;
  host::List* results_;
  HostObject* context_ = nullptr;
  TextContext* limits_ = nullptr;
  HostAtom nobs_atom_ = nullptr;
  host::DynamicValues dynamics_;
  bool first_group_ = true;
  // Declared first: the objects below go before the pool is set back.
  host::ScratchMark scratch_;
  host::Object own_table_;
  host::List names_;
  host::TableWalker walker_;
  std::vector<OwnColumn> own_;
  std::vector<bool> widening_;
  std::byte* row_ = nullptr;
};

}  // namespace

bool is_histogram_value_name(std::string_view name) { return ends_with(name, "__Y", 3); }

bool is_fit_value_name(std::string_view name) {
  return ends_with(name, "__Y", 3) || ends_with(name, "LL", 4) || ends_with(name, "LU", 4);
}

host::Status data_read_back_histograms(HostObject* manager, HostObject* compiled, GraphState& graph,
                                       AxisExtents& extents, host::List& results, int32_t compute_bins,
                                       const ReadBackTable& table) {
  ReadBack pass({Pass::histogram, compute_bins != 0}, manager, compiled, graph, extents, &results, table);
  return pass.run();
}

host::Status data_read_back_fits(HostObject* manager, HostObject* compiled, GraphState& graph,
                                 AxisExtents& extents, const ReadBackTable& table) {
  ReadBack pass({Pass::fit, false}, manager, compiled, graph, extents, nullptr, table);
  return pass.run();
}
