// Pieces the histogram and fit read-backs share: scratch memory with a mark, feeding a BY
// group's rows to the renderer, opening what the renderer produced, and copying a produced
// column into a row of the module's own table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/abi.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "host/render_objects.h"
#include "host/scratch_mark.h"
#include "host/status.h"
#include "template/data/shared_bins.h"
#include "template/graph_state.h"

namespace readback {

// Column type codes of the renderer's chains.
enum ColumnType : int32_t {
  kTypeChar1 = 1,
  kTypeInt16 = 2,
  kTypeInt32 = 3,
  kTypeInt32b = 4,
  kTypeDouble = kColumnNumeric,
  kTypeChar = 6,
  kTypeCharProduced = 20,
  kTypePointer = 66,
};

bool is_character_type(int32_t type);

}  // namespace readback

// The names under which a procedure's templates take the bins its histograms share (see
// template/data/shared_bins.h): the dynamics of NBINS=, BINSTART= and BINWIDTH=, "_nbins_",
// "_binstart_" and "_binwidth_" in the case the procedure writes them where they are used.
struct SharedBinNames {
  std::string_view count;
  std::string_view start;
  std::string_view width;
};

// What the read-backs need of a procedure: the name and label of its publications, the two
// messages that end a histogram read-back quietly, the names of the shared bin values, the
// least count of bins its NBINS= accepts and the procedure's own refusal of a shared layout
// (none: every layout is published).
struct ReadBackTable {
  std::string_view output_name;      // "VUChart"
  std::string_view procedure_label;  // "The VUChart Procedure"
  host::MessageRef<> no_histogram_data;
  host::MessageRef<> no_rendered_rows;
  SharedBinNames shared_bins;
  int32_t least_bin_count;  // no shared layout has fewer bins
  // True after the procedure's message: the layout is not published and the read-back ends.
  bool (*refuses_shared_bins)(const SharedHistogramBins& shared) = nullptr;
};

namespace readback {

// The manager's render state is 1 while groups are rendered for read-back; back to 0
// however the pass ends.
class RenderState {
 public:
  explicit RenderState(HostObject* manager);
  ~RenderState();
  RenderState(const RenderState&) = delete;
  RenderState& operator=(const RenderState&) = delete;
  host::Status status() const { return status_; }
  host::Status end();

 private:
  HostObject* manager_;
  host::Status status_;
  bool ended_ = false;
};

// Where a rendering's rows come from: a data set's current BY group, loaded through a
// binding (none: the data object's cells are filled otherwise) into a data object.
struct RowSource {
  DataSetHandle* rows = nullptr;
  ObsBinding* binding = nullptr;
  HostObject* data = nullptr;
};

// Reads the current BY group's rows into the data object (a row added per row).
host::Status feed_rows(const RowSource& source);
// The same for the input rows and the renderer data object of the run.
host::Status feed_group_rows(GraphState& graph);

// Publishes the source's data object through the compiled template with the dynamic values,
// feeds it the group's rows, commits them and takes the publication; `location` receives the
// produced table's atom.
host::Status publish_rows(HostObject* manager, HostObject* compiled, const RowSource& source,
                          HostObject* context, const host::DynamicValues& dynamics,
                          const ReadBackTable& table, HostAtom& location);
// The same for the input rows and the renderer data object of the run.
host::Status publish_group(HostObject* manager, HostObject* compiled, GraphState& graph, HostObject* context,
                           const host::DynamicValues& dynamics, const ReadBackTable& table,
                           HostAtom& location);

// Publishes the bins the step's histograms share as dynamic values under the procedure's names
// (nothing when they share none) and resets the extents for the read-back to widen. False when
// the read-back ends quietly after a message: no histogram has a value, or the procedure refuses
// the layout.
bool add_shared_bin_values(const GraphState& graph, AxisExtents& extents, const ReadBackTable& table,
                           host::DynamicValues& dynamics);

// A produced item opened for read-back; closed (item released, close_item) when this goes.
class ProducedItem {
 public:
  ProducedItem() = default;
  ~ProducedItem() { (void)close(); }
  ProducedItem(const ProducedItem&) = delete;
  ProducedItem& operator=(const ProducedItem&) = delete;
  host::Status open(HostObject* opener, const char* path, int64_t path_length, HostObject* context,
                    HostObject* compiled);
  host::Status close();
  HostObject* table() const { return table_; }
  void* row_data() const { return row_data_; }
  RenderedColumnInfo* chain() const { return chain_; }
  HostObject* document() const { return document_; }

 private:
  HostObject* opener_ = nullptr;
  uint64_t item_record_ = 0;
  HostObject* item_ = nullptr;
  HostObject* table_ = nullptr;
  void* row_data_ = nullptr;
  RenderedColumnInfo* chain_ = nullptr;
  HostObject* document_ = nullptr;
};

// Opens the item produced at `location` (an atom of `context`); `opened` false when the
// location names none.
host::Status open_produced(HostObject* opener, HostAtom location, HostObject* context, HostObject* compiled,
                           host::ScratchMark& scratch, ProducedItem& item, bool& opened);

// The rows a produced table holds (attribute 158); `out` is left alone when the table does
// not tell.
host::Status table_row_count(HostObject* table, int64_t& out);
// False when the document passes the column over (an entry whose reference word is 0).
host::Status column_wanted(HostObject* document, const RenderedColumnInfo& column, bool& wanted);
host::Status column_wanted(HostObject* document, HostAtom name, bool& wanted);
// Sets the reference word of the document's entry for `name`, when it has one.
host::Status mark_wanted(HostObject* document, HostAtom name);

// One entry of a column's property table.
struct PropertyEntry {
  HostAtom name = nullptr;
  host::Value value;
};
// The entries of a property table in its own order (none without a table).
host::Status property_entries(HostObject* properties, std::vector<PropertyEntry>& out);
// The column's "___NOBS___" property (inherited), truncated; 0 without a property table.
host::Status column_row_count(const RenderedColumnInfo& column, HostAtom nobs_atom, int64_t& rows);

// A column of the module's own table, laid out in the module's row buffer.
struct OwnColumn {
  HostAtom name = nullptr;
  int32_t type = 0;
  int32_t length = 0;
  size_t offset = 0;
};

// Defines the produced column on `table` (add_column with its eight attributes), under
// `name` when one is given.
host::Status add_column_like(HostObject* table, const RenderedColumnInfo& column, HostAtom name = nullptr);
// end_columns, then the row buffer from scratch memory with every column pointed into it.
host::Status finish_columns(HostObject* table, host::ScratchMark& scratch, std::vector<OwnColumn>& columns,
                            std::byte*& row);

// The missing value of a column written into its cell.
void write_missing(const OwnColumn& column, std::byte* cell);
// Produced and own column can be copied: same type, or a produced 20 against an own 6 of
// equal length.
bool copyable(const RenderedColumnInfo& produced, const OwnColumn& own);
// Copies the produced value into the own cell; never more than the own column's length: a
// longer text is cut, a shorter one blank-padded.
void copy_value(const RenderedColumnInfo& produced, const OwnColumn& own, std::byte* cell);
// The produced double of a numeric column, when present and not missing.
bool present_double(const RenderedColumnInfo& produced, double& out);

// 1-based position of the atom in the list; 0 when absent.
host::Status listed(host::List& names, HostAtom name, bool& found);

}  // namespace readback
