/*
 * Finds the smallest positive bin increments along X and Y over the rendered panel cells. The
 * input is one group, or one group per split table; each group is rendered to a list of cell
 * locations, which are then opened in turn and searched for bin columns. The two running minimums
 * carry over from group to group, and their starting value, AxisExtents::kLargest, also marks that
 * nothing was found.
 */
#include "matrix/heatmap_bin_sizes.h"

#include <algorithm>
#include <vector>

#include "host/render_objects.h"
#include "matrix/readback_cells_internal.h"
#include "template/data/readback.h"
#include "template/template_status.h"

namespace matrix_readback {

// Prefix and suffix take 9 characters together, so the length test rejects BIN2D_CR, where both
// would share one underscore.
bool is_heatmap_bin_column(std::string_view name) {
  return name.starts_with("BIN2D_") && name.ends_with("_CR") && name.size() >= 9;
}

}  // namespace matrix_readback

namespace {

// The cells of the read-back (readback_cells_internal.h).
using namespace matrix_readback;

// The smallest bin increments of the heat-map columns of the cells.
host::Status scan_increments(HostObject* opener, const std::vector<HostAtom>& cells, HostObject* context,
                             HostObject* compiled, host::ScratchMark& scratch, double& x_min, double& y_min) {
  const HostAtom x_key = host::context_atom(context, "XBIN_INCREMENT");
  const HostAtom y_key = host::context_atom(context, "YBIN_INCREMENT");
  for (HostAtom location : cells) {
    readback::ProducedItem item;
    bool opened = false;
    VU_TRY(readback::open_produced(opener, location, context, compiled, scratch, item, opened));
    if (!opened) continue;
    for (RenderedColumnInfo* column = item.chain(); column != nullptr; column = column->next) {
      if (column->properties == nullptr ||
          !matrix_readback::is_heatmap_bin_column(host::atom_text(column->name)))
        continue;
      // Both increments are read before a failed lookup is passed up (the later one first).
      double x = 0, y = 0;
      bool x_found = false, y_found = false;
      const host::Status x_read = host::inherited_number(column->properties, x_key, x, x_found);
      // Zero and negative increments are passed over, as they would win every comparison: 0, 2.5
      // and 0.5 give 0.5.
      if (x_found && x > 0) x_min = std::min(x_min, x);
      const host::Status y_read = host::inherited_number(column->properties, y_key, y, y_found);
      if (y_found && y > 0) y_min = std::min(y_min, y);
      VU_TRY(y_read);
      VU_TRY(x_read);
    }
    VU_TRY(item.close());
  }
  return {};
}

}  // namespace

host::Status matrix_read_heatmap_bin_sizes(HostObject* manager, HostObject* compiled, GraphState& graph,
                                           double& x_size, double& y_size) {
  HostObject* context = host::output_context();
  host::ScratchMark scratch;
  VU_TRY(bind_input(graph));
  std::vector<HostAtom> tables;
  VU_TRY(split_tables(graph, tables));
  HostObject* opener = nullptr;
  VU_TRY(registry_opener(host::limits_context(), opener));
  double x_min = AxisExtents::kLargest, y_min = AxisExtents::kLargest;
  std::vector<HostAtom> cells;
  // Each group's cells are rendered with the renderer's own bins and scanned.
  auto group = [&](const readback::RowSource& source) -> host::Status {
    {
      // The inner block ends the render state before any cell is opened, and the explicit end()
      // lets its failure stop the scan.
      readback::RenderState state(manager);
      VU_TRY(state.status());
      VU_TRY(render_cells(manager, compiled, source, context, host::DynamicValues(), cells));
      VU_TRY(state.end());
    }
    if (opener == nullptr) return {};
    return scan_increments(opener, cells, context, compiled, scratch, x_min, y_min);
  };
  if (tables.empty()) {
    VU_TRY(group(input_source(graph)));
  } else {
    for (HostAtom table : tables) {
      if (table == nullptr) continue;
      SplitTable split(manager);
      VU_TRY(split.open(table, graph));
      VU_TRY(group(split.source()));
      VU_TRY(split.close());
      // Without an opener no later table could be scanned either, so rendering stops after the
      // first one.
      if (opener == nullptr) break;
    }
  }
  // A missing opener is reported but is not a failure: the status stays good and both sizes keep
  // the caller's values.
  if (opener == nullptr) {
    (void)host::message<msg::matrix::readback_failed>();
    return {};
  }
  // The axes are independent: if only X increments turned up, y_size is left as it was.
  if (x_min < AxisExtents::kLargest) x_size = x_min;
  if (y_min < AxisExtents::kLargest) y_size = y_min;
  return {};
}
