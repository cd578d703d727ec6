/*
 * Holds the steps the read-backs share: rows are fed through a template and published, and what
 * the renderer produced is opened, measured and copied into a table of the module's own. The
 * publish functions yield a location, open_produced turns it into an open ProducedItem with a
 * column chain, and finish_columns lays out one reusable row that the copy functions fill. Callers
 * add their columns before finish_columns, ask copyable before copy_value, and close the item when
 * done with it. RenderState keeps the manager in its running state around such a pass.
 */
#include "template/data/readback_common.h"

#include <algorithm>
#include <cstring>

#include "host/dataset.h"
#include "host/render_objects.h"
#include "template/template_status.h"

namespace readback {
namespace {

// Kept as an integer and copied with memcpy, so that exactly these bits reach the cell.
constexpr uint64_t kMissingBits = 0xFFFFD10000000000ull;

size_t cell_width(const OwnColumn& column) {
  switch (column.type) {
    case kTypeInt16: return sizeof(int16_t);
    case kTypeInt32:
    case kTypeInt32b: return sizeof(int32_t);
    case kTypeDouble: return sizeof(double);
    case kTypePointer: return sizeof(void*);
    // At least one byte, so that a column of length 0 still gets a place of its own in the row.
    default: return static_cast<size_t>(std::max(column.length, 1));
  }
}

}  // namespace

bool is_character_type(int32_t type) {
  return type == kTypeChar1 || type == kTypeChar || type == kTypeCharProduced;
}

RenderState::RenderState(HostObject* manager) : manager_(manager) {
  status_ = host::set_manager_state(manager_, host::ManagerState::running);
}

RenderState::~RenderState() {
  if (!ended_)
    (void)host::set_manager_state(
        manager_, host::ManagerState::idle);  // a pass that stopped early already has its failure
}

// The flag is set before the call, so the destructor does not try again when this call fails; the
// caller gets that failure instead.
host::Status RenderState::end() {
  ended_ = true;
  return host::set_manager_state(manager_, host::ManagerState::idle);
}

host::Status feed_group_rows(GraphState& graph) {
  return feed_rows({graph.input_data, graph.input_binding, graph.render_data.get()});
}

// Adds the current group's rows to the data object. A null binding means there is nothing to load
// before a row is added. The loop also stops on a failed fetch, which is why the fetch status is
// the result.
host::Status feed_rows(const RowSource& source) {
  host::RowFetch rows(source.rows);
  while (rows.next() != nullptr) {
    if (source.binding != nullptr) VU_TRY(host::load_bound_row(source.binding));
    VU_TRY(host::add_row(source.data));
  }
  return rows.status();
}

host::Status publish_group(HostObject* manager, HostObject* compiled, GraphState& graph, HostObject* context,
                           const host::DynamicValues& dynamics, const ReadBackTable& table,
                           HostAtom& location) {
  return publish_rows(manager, compiled, {graph.input_data, graph.input_binding, graph.render_data.get()},
                      context, dynamics, table, location);
}

// Publishes, feeds, commits and takes the publication, in that order. A failed feed is held back
// rather than returned at once, so the last two steps still run; `location` starts as null, so an
// early return leaves none.
host::Status publish_rows(HostObject* manager, HostObject* compiled, const RowSource& source,
                          HostObject* context, const host::DynamicValues& dynamics,
                          const ReadBackTable& table, HostAtom& location) {
  location = nullptr;
  HostObject* output = nullptr;
  VU_TRY(host::publish_through_template(
      manager, {source.data, compiled, table.output_name, table.procedure_label, context, &dynamics},
      output));
  host::Status fed = feed_rows(source);
  const host::Status committed = host::commit_rows(source.data);
  // The publication is taken even after a failed feed, so the manager keeps nothing open.
  const host::Status taken = host::take_publication(manager, output, &location);
  // Checked in the order the steps ran, so the earliest failure is reported and not one that
  // followed from it.
  VU_TRY(fed);
  VU_TRY(committed);
  return taken;
}

// False tells the caller to end the read-back: either no X value was found, which is reported, or
// the table refuses the shared bins. The extents are left as they were in both cases. They are
// reset only on success, so that the produced columns widen them afresh.
bool add_shared_bin_values(const GraphState& graph, AxisExtents& extents, const ReadBackTable& table,
                           host::DynamicValues& dynamics) {
  if (extents.x_min == AxisExtents::kLargest) {
    table.no_histogram_data();
    return false;
  }
  // A histogram takes what it leaves out of its bin options from these: one layout for all, or
  // none, and then each histogram derives its own from its own values in each BY group or cell.
  const SharedHistogramBins shared = tpl_shared_histogram_bins(graph.histogram_asks, table.least_bin_count);
  if (table.refuses_shared_bins != nullptr && table.refuses_shared_bins(shared)) return false;
  if (shared.layout) {
    dynamics.add(table.shared_bins.count, static_cast<double>(shared.layout->count));
    dynamics.add(table.shared_bins.start, shared.layout->start);
    dynamics.add(table.shared_bins.width, shared.layout->width);
  }
  extents.reset();
  return true;
}

host::Status ProducedItem::open(HostObject* opener, const char* path, int64_t path_length,
                                HostObject* context, HostObject* compiled) {
  VU_TRY(host::open_item(opener, path, path_length, context, item_record_, item_));
  // Noted as soon as the open has succeeded, before the checks that may still fail, because
  // close() does nothing without an opener.
  opener_ = opener;
  if (item_ == nullptr) return host::Status(kStatusNotFound);
  VU_TRY(host::item_contents(item_, row_data_, table_));
  if (table_ == nullptr) return host::Status(kStatusNotFound);
  VU_TRY(host::column_chain(table_, chain_));
  return host::take_document(compiled, document_);
}

// Releases the item before closing its record, and closes the record even when the release failed;
// the first failure is returned. Clearing the opener makes a second call a harmless success.
host::Status ProducedItem::close() {
  if (opener_ == nullptr) return host::Status();
  host::Status status;
  if (item_ != nullptr) status = host::release_object(item_);
  const host::Status closed = host::close_item(opener_, item_record_);
  opener_ = nullptr;
  item_ = nullptr;
  table_ = nullptr;
  chain_ = nullptr;
  return status.failed() ? status : closed;
}

// An empty location text is no error: the result is success with `opened` false, and the caller
// must test that before using the item.
host::Status open_produced(HostObject* opener, HostAtom location, HostObject* context, HostObject* compiled,
                           host::ScratchMark& scratch, ProducedItem& item, bool& opened) {
  opened = false;
  const std::string_view text = host::context_text(context, location);
  if (text.empty()) return {};
  // The item is opened by a copy of the path the host keeps in its context.
  auto* path = static_cast<char*>(scratch.allocate(static_cast<int64_t>(text.size()) + 1));
  if (path == nullptr) return host::Status(kStatusOutOfMemory);
  std::memcpy(path, text.data(), text.size());
  VU_TRY(item.open(opener, path, static_cast<int64_t>(text.size()), context, compiled));
  opened = true;
  return {};
}

// `out` keeps its value when the host does not tell a row count, so the caller sets a fallback
// first, as copy_group does with the count its columns claim. A negative count becomes 0.
host::Status table_row_count(HostObject* table, int64_t& out) {
  int32_t rows = 0;
  bool told = false;
  VU_TRY(host::held_rows(table, rows, told));
  if (told) out = std::max<int64_t>(rows, 0);
  return host::Status();
}

host::Status column_wanted(HostObject* document, const RenderedColumnInfo& column, bool& wanted) {
  return column_wanted(document, column.name, wanted);
}

host::Status column_wanted(HostObject* document, HostAtom name, bool& wanted) {
  wanted = true;
  if (document == nullptr) return host::Status();
  uint16_t* entry = nullptr;
  VU_TRY(host::document_entry(document, name, entry));
  // A column is left out only when the document has an entry for it that is zero; no document or
  // no entry counts as wanted.
  wanted = entry == nullptr || *entry != 0;
  return host::Status();
}

host::Status mark_wanted(HostObject* document, HostAtom name) {
  if (document == nullptr) return {};
  uint16_t* entry = nullptr;
  VU_TRY(host::document_entry(document, name, entry));
  // A name without an entry already counts as wanted in column_wanted, so there is nothing to set.
  if (entry != nullptr) *entry = 1;
  return {};
}

// The count is read once and bounds the loop. On a failure midway `out` holds the entries read so
// far, so it should be used only after success.
host::Status property_entries(HostObject* properties, std::vector<PropertyEntry>& out) {
  out.clear();
  if (properties == nullptr) return {};
  host::Iterator it;
  VU_TRY(host::iterate_properties(properties, it));
  if (!it) return {};
  int32_t count = 0;
  VU_TRY(it.count(count));
  VU_TRY(it.first());
  for (int32_t i = 0; i < count; ++i) {
    host::Value key, value;
    VU_TRY(it.key(key));
    VU_TRY(it.value(value));
    out.push_back({key.as_atom(), value});
    VU_TRY(it.next());
  }
  return it.reset();
}

host::Status column_row_count(const RenderedColumnInfo& column, HostAtom nobs_atom, int64_t& rows) {
  rows = 0;
  if (column.properties == nullptr) return {};
  double count = 0;
  bool found = false;
  VU_TRY(host::inherited_number(column.properties, nobs_atom, count, found));
  // Written as a negated test so that a NaN also gives no rows. A count of 0.5 gives 0 and 12.7
  // gives 12.
  if (!(count >= 1)) return {};
  // Capped before the cast, because converting a double beyond the int64_t range is undefined.
  rows = count > 9.0e15 ? static_cast<int64_t>(9.0e15) : static_cast<int64_t>(count);
  return {};
}

// A null `name` keeps the produced column's name. The produced character type is turned into the
// plain one here, and copyable accepts that same pair.
host::Status add_column_like(HostObject* table, const RenderedColumnInfo& column, HostAtom name) {
  return host::add_column(table, {.name = name != nullptr ? name : column.name,
                                  .label = column.label,
                                  .type = column.type == kTypeCharProduced ? kTypeChar : column.type,
                                  .format = column.format,
                                  .length = column.length,
                                  .format_width = column.format_width,
                                  .format_decimals = column.format_decimals,
                                  .further = column.further});
}

// Ends the table's column list and builds the one row that its columns point at. The row is
// scratch memory, so the scratch mark has to outlive the use of the table's rows. `columns`
// follows the table's chain order, on which a side-by-side walk with the produced chain depends.
host::Status finish_columns(HostObject* table, host::ScratchMark& scratch, std::vector<OwnColumn>& columns,
                            std::byte*& row) {
  VU_TRY(host::end_columns(table));
  int64_t row_length = 0;
  RenderedColumnInfo* chain = nullptr;
  VU_TRY(host::column_layout(table, row_length, chain));
  columns.clear();
  size_t place = 0;
  for (RenderedColumnInfo* column = chain; column != nullptr; column = column->next) {
    OwnColumn own{column->name, column->type, column->length, place};
    columns.push_back(own);
    // Widths are rounded up to 8 so that each cell starts on a multiple of it: an int32, a 10-byte
    // text and a double get offsets 0, 8 and 24, and the row takes 32 bytes.
    place += (cell_width(own) + 7) / 8 * 8;
  }
  // Cells of the module's own layout; the table is pointed at each of them.
  const int64_t size = std::max<int64_t>({static_cast<int64_t>(place), row_length, 8});
  row = static_cast<std::byte*>(scratch.allocate(size));
  if (row == nullptr) return host::Status(kStatusOutOfMemory);
  for (size_t k = 0; k < columns.size(); ++k) {
    write_missing(columns[k], row + columns[k].offset);
    // Host column numbers start at 1, hence k + 1.
    VU_TRY(host::point_column(table, static_cast<int32_t>(k + 1), row + columns[k].offset));
  }
  return host::Status();
}

// Integer cells have no missing value of their own here and become 0, pointers become null and
// text becomes blanks. memcpy is used because a cell is raw bytes.
void write_missing(const OwnColumn& column, std::byte* cell) {
  switch (column.type) {
    case kTypeInt16: {
      const int16_t zero = 0;
      std::memcpy(cell, &zero, sizeof zero);
      break;
    }
    case kTypeInt32:
    case kTypeInt32b: {
      const int32_t zero = 0;
      std::memcpy(cell, &zero, sizeof zero);
      break;
    }
    case kTypeDouble: std::memcpy(cell, &kMissingBits, sizeof kMissingBits); break;
    case kTypePointer: {
      const void* none = nullptr;
      std::memcpy(cell, &none, sizeof none);
      break;
    }
    default: std::memset(cell, ' ', static_cast<size_t>(std::max(column.length, 0))); break;
  }
}

// Equal types pass whatever their lengths, since copy_value cuts or pads text. A produced
// character column going into a plain one must also match in length.
bool copyable(const RenderedColumnInfo& produced, const OwnColumn& own) {
  if (produced.type == own.type) return true;
  return produced.type == kTypeCharProduced && own.type == kTypeChar && produced.length == own.length;
}

void copy_value(const RenderedColumnInfo& produced, const OwnColumn& own, std::byte* cell) {
  if (produced.value == nullptr) {
    write_missing(own, cell);
    return;
  }
  if (is_character_type(own.type)) {
    const size_t room = static_cast<size_t>(std::max(own.length, 0));
    // Text is cut to the own column or padded with blanks: 4 bytes into a column of 10 leave 6
    // blanks, and 12 bytes lose the last 2.
    const size_t have = std::min(room, static_cast<size_t>(std::max(produced.length, 0)));
    std::memcpy(cell, produced.value, have);
    std::memset(cell + have, ' ', room - have);
    return;
  }
  // Copies as many bytes as the own type holds, which relies on copyable having found the types
  // equal.
  std::memcpy(cell, produced.value, cell_width(own));
}

// `out` is written even when the value turns out to be missing, so it counts only when the result
// is true.
bool present_double(const RenderedColumnInfo& produced, double& out) {
  if (produced.type != kTypeDouble || produced.value == nullptr) return false;
  std::memcpy(&out, produced.value, sizeof out);
  return !is_missing_value(out);
}

host::Status listed(host::List& names, HostAtom name, bool& found) {
  int32_t position = 0;
  VU_TRY(names.find(host::Value::atom(name), position));
  // Positions in the list start at 1; 0 means the name is not there.
  found = position > 0;
  return host::Status();
}

}  // namespace readback
