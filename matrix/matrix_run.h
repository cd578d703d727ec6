// One VUMATRIX run: its records, the host objects it owns and the order in which they go.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/abi.h"
#include "host/abi_parse.h"
#include "host/object_handles.h"
#include "host/pool_block.h"
#include "host/status.h"
#include "matrix/panel_grid.h"
#include "matrix_options.h"
#include "template/components/legend_bodies.h"
#include "template/graph_state.h"
#include "template/plot/statement_names.h"
#include "template/procedure_run.h"

// Positions of a legend stream in the legend-stream map: the legend statements' POSITION= codes.
enum LegendPosition : int32_t {
  kLegendTop = matrix_options::legend::code::position_top,
  kLegendRight = matrix_options::legend::code::position_right,
  kLegendBottom = matrix_options::legend::code::position_bottom,
  kLegendLeft = matrix_options::legend::code::position_left,
};
// The bits of MatrixRunFlags::legend_positions and gradlegend_positions, one per position.
enum LegendPositionBit : int32_t {
  kLegendBitTop = 0x40,
  kLegendBitRight = 0x20,
  kLegendBitBottom = 0x10,
  kLegendBitLeft = 0x08,
};
struct LegendPositionRow {
  LegendPosition position;
  LegendPositionBit bit;
};
inline constexpr auto kLegendPositions =
    keyword_table<matrix_options::legend::names::keyword::position, &LegendPositionRow::position>(
        "kLegendPositions", {{kLegendTop, kLegendBitTop},
                             {kLegendRight, kLegendBitRight},
                             {kLegendBottom, kLegendBitBottom},
                             {kLegendLeft, kLegendBitLeft}});
// The row of a legend statement's POSITION= code; null for any other number.
constexpr const LegendPositionRow* legend_position_row(int32_t position) {
  for (const LegendPositionRow& row : kLegendPositions)
    if (row.position == position) return &row;
  return nullptr;
}

// What PANELBY's NOBORDER and NOWALL leave of the cells' wall.
enum class WallDisplay : int32_t { unset, fill_and_outline, fill, outline, none };

// UNISCALE as the run applies it.
enum Uniscale : int32_t {
  kUniscaleNone = 0,
  kUniscaleRow = matrix_options::panelby::code::uniscale_row,
  kUniscaleColumn = matrix_options::panelby::code::uniscale_column,
  kUniscaleAll = matrix_options::panelby::code::uniscale_all,
};

// The axis a category order belongs to (GraphState::ordered_axis): none, COLAXIS or ROWAXIS.
enum CategoryAxis : uint32_t { kCategoryAxisNone, kCategoryAxisColumn, kCategoryAxisRow };

// What the statement passes found out, and the grid that the data preparation chooses.
struct MatrixRunFlags {
  int32_t primary_index = 0;  // 0-based position of the primary plot among the body statements
  int32_t primary_class = 0;
  bool parm_bar_present = false;
  bool basic_bar_present = false;
  bool summarised_present = false;
  bool limits_requested = false;
  bool horizontal = false;
  bool dot_present = false;
  bool bar_present = false;
  bool line_chart_present = false;
  bool box_present = false;
  int32_t histogram_count = 0;
  bool histogram_present = false;
  bool heatmap_seen = false;
  bool heatmap_binned = false;
  int32_t gradlegend_positions = 0;  // LegendPositionBit of the positions GRADLEGEND statements took
  int32_t gradlegend_count = 0;      // counted in the first pass
  int32_t gradlegends_written = 0;   // counted in the second pass
  bool category_order_warned = false;
  int32_t uniscale = kUniscaleNone;
  bool uniscale_forced = false;
  bool fit_present = false;
  bool plot_written = false;
  bool ellipse_seen = false;
  bool ellipseparm_seen = false;
  bool histogram_written = false;
  bool integer_response = false;
  bool cli_with_weight = false;
  bool linear_reg_present = false;
  HostAtom band_model_name = nullptr;
  bool panelby_seen = false;
  int32_t layout_code = kLayoutNone;  // PanelLayout
  WallDisplay wall_state = WallDisplay::unset;
  bool sparse = false;
  bool one_panel = false;
  int32_t columns = 0;  // given by PANELBY, then the grid's result; 0 = not written
  int32_t rows = 0;
  int32_t lattice_columns = 0;  // distinct level counts of a LATTICE layout
  int32_t lattice_rows = 0;
  int32_t design_shape = kShapeNone;  // DesignShape
  bool category_confirmed = false;
  int32_t inset_count = 0;
  int32_t legend_positions = 0;  // LegendPositionBit
  bool axis_table_seen = false;
  bool axis_tables_deferred = false;
  std::array<StatementNode*, 2> axis_statements{};  // the last ROWAXIS and the last COLAXIS
  bool auto_legend_allowed = true;

  // The data step reads back what the renderer computes: histograms, boxes, fits, binned
  // heat maps, ellipses.
  bool reads_back() const {
    return histogram_present || box_present || fit_present || heatmap_binned || ellipse_seen;
  }
  // The graph is drawn from the data step's tables (the summary or the read-back), not from
  // the input rows.
  bool drawn_from_tables() const { return summarised_present || reads_back(); }
  // The layouts whose row axis takes the offsets of bars and histograms (the OFFSET mark and
  // the dynamic `_offsetmin_` and `_offsetmax_`): PANEL (or none), COLUMNLATTICE, and a
  // LATTICE of one row of cells.
  bool offset_layout() const {
    return histogram_offset_layout() || (layout_code == kLayoutLattice && rows == 1);
  }
  // Those of them in which histograms start at the axis (`_offsetmin_` 0): PANEL (or none)
  // and COLUMNLATTICE.
  bool histogram_offset_layout() const {
    return layout_code == kLayoutNone || layout_code == kLayoutPanel || layout_code == kLayoutColumnLattice;
  }
};

// The section streams, in the order they are made.
enum class MatrixSection : int {
  panel_layout,
  main,
  attribute_map,
  annotation,
  symbol,
  inset,
  legend_item,
  continuous_legend,
  plot,
  title,
  footnote,
};
inline constexpr int kMatrixSectionCount = static_cast<int>(MatrixSection::footnote) + 1;

enum AxisStatementSlot : int { kRowAxis = 0, kColumnAxis = 1 };

// Everything one call of matrix_main owns. Destroying it releases every object of the run
// exactly once, in the clean-up order, whichever step the run stopped at.
class MatrixRun final : public ProcedureRun {
 public:
  MatrixRun();
  ~MatrixRun();

  MatrixRunFlags flags;
  std::array<host::MemoryStream, kMatrixSectionCount> sections;
  PoolBlock section_buffer;
  int64_t dynamic_value_capacity = 0;  // records the renderer's dynamic values may take
  // The BY variables of the step as the panel data's sort found them (negative = descending):
  // the data step reads the input cell by cell after them, and by them alone for the drawing.
  std::vector<int32_t> panel_by_variables;

  host::MemoryStream& section(MatrixSection s) { return sections[static_cast<size_t>(s)]; }
  bool by_run() const;
  // The limits block (panel count, page counter) of the run's text context, else of the
  // host's; null when the host gives none.
  OutputLimits* output_limits() const;

 private:
  // Every object of the run, once (later calls find nothing left).
  void release_all() override;
  bool released_ = false;
};
