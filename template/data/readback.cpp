#include "template/data/readback.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "host/dataset.h"
#include "host/messages.h"
#include "host/object_keys.h"
#include "host/services.h"
#include "template/data/readback_common.h"
#include "template/data/shared_bins.h"
#include "template/template_status.h"

namespace {

using readback::OwnColumn;

enum class Pass { histogram, fit };

bool ends_with(std::string_view name, std::string_view tail, size_t shortest) {
  return name.size() >= shortest && name.ends_with(tail);
}

ObjArg dynamic_record(int16_t key, const host::Value& value) {
  ObjArg record = value.record();
  record.key = key;
  return record;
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

  host::Status run() {
    context_ = host_get_output_context();
    TextContext* limits = host_get_limits_context(0);
    nobs_atom_ = host_make_context_atom(context_, "___NOBS___", 10);

    std::array<ObjArg, 6> bins{};
    int64_t bin_records = 0;
    if (histogram() && settings_.compute_bins) {
      if (extents_.x_min == AxisExtents::kLargest) {
        table_.no_histogram_data();
        return host::Status();
      }
      // A histogram takes what it leaves out of its bin options from these: one layout for
      // all, or none, and then each histogram derives its own from its own values.
      const SharedHistogramBins shared = tpl_shared_histogram_bins(graph_.histogram_asks);
      auto add = [&](std::string_view name, double value) {
        bins[static_cast<size_t>(bin_records++)] =
            dynamic_record(host::key::property, host::Value::atom(host::make_atom(name)));
        bins[static_cast<size_t>(bin_records++)] = dynamic_record(host::key::value, host::Value::real(value));
      };
      if (shared.layout) {
        add("_NBINS_", static_cast<double>(shared.layout->count));
        add("_BINSTART_", shared.layout->start);
        add("_BINWIDTH_", shared.layout->width);
      }
      extents_.reset();
    }

    host::Args table_args;
    table_args.object(host::key::context, context_)
        .int32(host::key::data_option, -1)
        .atom(host::key::name, host::make_atom(table_.output_name))
        .atom(host::key::label, host::make_atom(table_.procedure_label));
    VU_TRY(host::create_object("rvx", "data", table_args, own_table_));
    if (!histogram() || settings_.compute_bins) VU_TRY(host::List::create(names_));
    host::Args none;
    VU_TRY(host::create_object("Rvx", "Table_helper", none, walker_, host::ReleaseStyle::table_helper));
    readback::RenderState state(manager_);
    VU_TRY(state.status());

    bool first_group = true;
    while (host::view_next_group(graph_.input_data)) {
      HostAtom location = nullptr;
      VU_TRY(readback::publish_group(manager_, compiled_, graph_, context_, bins.data(), bin_records, table_,
                                     location));
      if (limits == nullptr) {
        // The fit pass ends quietly; the histogram pass cannot go on without the record.
        if (histogram()) table_.no_rendered_rows();
        return host::Status();
      }
      if (limits->member == nullptr) {
        table_.no_rendered_rows();
        return host::Status();
      }
      host::Args registry;
      registry.out_object(host::key::opener);
      VU_TRY(host::get_attributes(limits->member, registry));
      HostObject* opener = registry.result_of(host::key::opener).as_object();
      const char* text = nullptr;
      int64_t length = 0;
      if (location != nullptr && host_string_text(context_, location, &text, &length) < 0) length = 0;
      if (text == nullptr || length <= 0) continue;
      auto* path = static_cast<char*>(scratch_.allocate(length + 1));
      if (path == nullptr) return host::Status(kStatusOutOfMemory);
      std::memcpy(path, text, static_cast<size_t>(length));

      readback::ProducedItem item;
      VU_TRY(item.open(opener, path, length, context_, compiled_));
      int64_t rows = 0;
      for (RenderedColumnInfo* column = item.chain(); column != nullptr; column = column->next) {
        bool wanted = true;
        VU_TRY(readback::column_wanted(item.document(), *column, wanted));
        if (!wanted) continue;
        if (first_group) {
          VU_TRY(readback::add_column_like(own_table_.get(), *column));
          if (names_ && widens(host::atom_text(column->name)))
            VU_TRY(names_.add(host::Value::atom(column->name)));
        }
        int64_t column_rows = 0;
        VU_TRY(readback::column_row_count(*column, nobs_atom_, column_rows));
        rows = std::max(rows, column_rows);
      }
      host::Args bind;
      bind.object(host::key::positional, item.table())
          .object(host::key::positional, context_)
          .pointer(host::key::positional, item.row_data());
      VU_TRY(walker_.invoke(host::method::bind_table, bind));
      RenderedColumnInfo* chain = nullptr;
      VU_TRY(readback::column_chain(item.table(), chain));
      if (first_group) {
        VU_TRY(readback::finish_columns(own_table_.get(), scratch_, own_, row_));
        VU_TRY(note_widening_columns());
        first_group = false;
      }
      if (rows == 0) {
        table_.no_rendered_rows();
        VU_TRY(end_walk());
        return item.close();
      }
      host::Object publication;
      HostAtom own_location = nullptr;
      HostObject* output = nullptr;
      if (histogram()) {
        host::Args publish;
        publish.out_object(host::key::positional)
            .object(host::key::data, own_table_.get())
            .atom(host::key::compiled, host::make_atom("Base.Document.Table"))
            .flag32(host::key::final, 1)
            .object(host::key::context, context_)
            .result_location(host::key::location, &own_location);
        VU_TRY(host::invoke(manager_, host::method::publish, publish));
        output = publish.result(0).as_object();
      }
      // A table with fewer rows than its columns claim ends the copy at its last row.
      int64_t held = rows;
      VU_TRY(readback::table_row_count(item.table(), held));
      VU_TRY(walker_.invoke(host::method::next, none));
      for (int64_t r = 0; r < std::min(rows, held); ++r) {
        copy_row(chain);
        if (histogram()) {
          host::Args add;
          add.pointer(host::key::value_pointer, row_);
          VU_TRY(own_table_.invoke(host::method::add_row, add));
        }
        VU_TRY(walker_.invoke(host::method::next, none));
      }
      VU_TRY(end_walk());
      VU_TRY(item.close());
      if (histogram()) {
        host::Args commit;
        commit.int32(host::key::commit_final, 1).int32(host::key::commit_option, 0);
        VU_TRY(own_table_.invoke(host::method::commit, commit));
        host::Args take;
        take.object(host::key::output, output);
        VU_TRY(host::invoke(manager_, host::method::take_result, take));
        if (results_ != nullptr && own_location != nullptr)
          VU_TRY(results_->add(host::Value::atom(own_location)));
      }
    }
    return state.end();
  }

 private:
  bool histogram() const { return settings_.pass == Pass::histogram; }

  bool widens(std::string_view name) const {
    return histogram() ? is_histogram_value_name(name) : is_fit_value_name(name);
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

  host::Status end_walk() {
    host::Args none;
    VU_TRY(walker_.invoke(host::method::first, none));
    return walker_.invoke(host::method::finish, none);
  }

  const ReadBackTable& table_;
  PassSettings settings_;
  HostObject* manager_;
  HostObject* compiled_;
  GraphState& graph_;
  AxisExtents& extents_;
  host::List* results_;
  HostObject* context_ = nullptr;
  HostAtom nobs_atom_ = nullptr;
  // Declared first: the objects below go before the pool is set back.
  readback::ScratchMark scratch_;
  host::Object own_table_;
  host::List names_;
  host::Object walker_;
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
