/*
 * Joins the text sections filled by the earlier steps into one template and hands it on for
 * compiling. Measuring comes first: it closes the sections, records their sizes, allocates one
 * copy buffer and counts the columns of the legend grid. The join then writes to the main section
 * strictly in the order of the finished text, mixing literal statements with copied sections.
 * Nested layouts have to balance, so each opening step has its closing counterpart further on. A
 * failed write stays in the output object and comes back as the status of the join.
 */
#include "matrix/template_assembly.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "host/messages.h"
#include "host/object_handles.h"
#include "host/services.h"
#include "matrix/components/component_writers.h"
#include "matrix/matrix_tables.h"
#include "matrix/panel_layout.h"
#include "matrix_options.h"
#include "template/plot/histogram_bins.h"
#include "template/plot/option_rows.h"
#include "template/plot/pads.h"
#include "template/plot/plot_list_checks.h"
#include "template/plot/statement_access.h"
#include "template/template_status.h"
#include "template/text/template_compile.h"
#include "template/text/template_numbers.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;

constexpr int64_t kDynamicValueRecords = 30;
constexpr size_t kAspectDigits = 20;
// Fills a cell of the legend grid that has no legend of its own, so that the entries after it
// still land in their proper columns.
constexpr std::string_view kPlaceholder = "discretelegend \"_placeholder_\" / border=false;";
constexpr std::string_view kSquareDesign = " designwidth=640 designheight=640";
constexpr std::string_view kTallDesign = " designwidth=480 designheight=640";

constexpr TemplateFinishTable kFinish{
    .module_name = "orvvumat",
    .template_name = "vumatrix",
    .proc_template_file = opt::proc::slot::__tmplout___,
    .proc_description = opt::proc::slot::description,
    .description = msg::matrix::word_description,
    .description_capacity = 25,
};

constexpr PadSlots kGraphPad{
    opt::proc::slot::pad,        opt::proc::slot::pad_unit,
    opt::proc::slot::pad_left,   opt::proc::slot::pad_left_unit,
    opt::proc::slot::pad_right,  opt::proc::slot::pad_right_unit,
    opt::proc::slot::pad_top,    opt::proc::slot::pad_top_unit,
    opt::proc::slot::pad_bottom, opt::proc::slot::pad_bottom_unit,
};

// The sections closed, measured and copied by the joining (all but the main one).
constexpr std::array kCopied{MatrixSection::panel_layout,
                             MatrixSection::plot,
                             MatrixSection::title,
                             MatrixSection::footnote,
                             MatrixSection::attribute_map,
                             MatrixSection::legend_item,
                             MatrixSection::continuous_legend,
                             MatrixSection::annotation,
                             MatrixSection::symbol,
                             MatrixSection::inset};

// ------------------------------------------------------------------ joining

struct LegendStream {
  HostObject* stream;  // the map owns it
  int32_t position;
};

// What measuring finds out and the join reads. The legend streams are borrowed from the run's map,
// so the plan must not outlive that map.
struct JoinPlan {
  std::vector<LegendStream> legends;
  // Indexed by section. A section outside kCopied keeps 0, which the copying treats as nothing to
  // copy.
  std::array<int64_t, kMatrixSectionCount> sizes{};
  int32_t legend_columns = 1;
};

// Writes the opening statement of the graph with its options. The wall colour turns up here among
// the procedure's style attributes, but it belongs to the prototype layout written later, so it is
// passed back to the caller.
void begingraph(MatrixRun& run, TemplateOut& out, std::string& wall_color) {
  const MatrixRunFlags& flags = run.flags;
  GraphState& graph = run.graph;
  const ProcStatement* procedure = run.procedure;
  out.text("begingraph / collation=binary");
  run_write_subpixel(run, out, opt::proc::flag::subpixel, opt::proc::flag::nosubpixel);
  if (tpl::has_flag(procedure, opt::proc::flag::noopaque)) out.text(" opaque=false");
  if (flags.heatmap_seen) out.text(" discreteAxisOffsetPad=false");
  // The design size follows the shape of the grid: lattice rows and columns for a single lattice
  // panel, the design shape for another single panel, otherwise the rows and columns of the panel.
  // A 3 by 3 grid gets 640 by 640 and 3 rows by 2 columns get 480 by 640, while 2 rows by 3
  // columns write no size at all.
  if (flags.one_panel && flags.layout_code == kLayoutLattice) {
    if (flags.lattice_rows == flags.lattice_columns)
      out.text(kSquareDesign);
    else if (flags.lattice_rows > flags.lattice_columns)
      out.text(kTallDesign);
  } else if (flags.one_panel) {
    if (flags.design_shape == kShapeSquare)
      out.text(kSquareDesign);
    else if (flags.design_shape == kShapeTall)
      out.text(kTallDesign);
  } else if (flags.rows == flags.columns) {
    out.text(kSquareDesign);
  } else if (flags.rows > flags.columns) {
    out.text(kTallDesign);
  }
  if (graph.include_missing != 0) out.text(" includeMissingDiscrete=true");
  (void)tpl_write_pad(out, StatementOptions(*procedure, opt::proc::slot_count), "pad", kGraphPad);
  StyleAttributeResult style;
  tpl_write_style_attributes(procedure, out, matrix_style_attribute_table(), graph.refused_symbols, style);
  wall_color = std::move(style.wall_color);
  out.text(";");
}

// The axis option lists of the panel layout: row, column, row2, column2.
host::Status axis_options(MatrixRun& run, host::Stream& main, bool offset_flag) {
  const MatrixRunFlags& flags = run.flags;
  GraphState& graph = run.graph;
  const bool vertical = !flags.horizontal;
  for (const MatrixAxis axis : {kMatrixAxisRow, kMatrixAxisColumn, kMatrixAxisRow2, kMatrixAxisColumn2}) {
    const bool row_axis = axis == kMatrixAxisRow || axis == kMatrixAxisRow2;
    const StatementNode* statement = nullptr;
    // Only the primary row and column axes can have a statement here; row2 and column2 get the
    // default lists.
    if (axis == kMatrixAxisRow) statement = flags.axis_statements[kRowAxis];
    if (axis == kMatrixAxisColumn) statement = flags.axis_statements[kColumnAxis];
    if (statement != nullptr) copy_statement_flags(graph, statement);
    host::Status written;
    if (row_axis) {
      // A dot plot's category axis (the row axis) shows its grid lines.
      if (statement != nullptr && flags.dot_present) graph.set_flag(opt::axis::flag::grid);
      // The response runs along the row axis in vertical charts and along the column axis in
      // horizontal ones, so the integer mark goes to the row lists here and to the column lists in
      // the other branch.
      if (flags.integer_response && vertical) graph.set_flag(opt::mark::integer_response);
      if (offset_flag && vertical && flags.offset_layout()) graph.set_flag(opt::mark::offset);
      written = statement != nullptr
                    ? matrix_write_axis_options(*statement, graph, main, flags.horizontal ? 1 : 0)
                    : matrix_write_default_axis_options(axis, graph, main,
                                                        flags.dot_present  ? kDefaultAxisDiscreteGrid
                                                        : flags.horizontal ? kDefaultAxisDiscrete
                                                                           : kDefaultAxisContinuous);
    } else {
      if (flags.integer_response && flags.horizontal) graph.set_flag(opt::mark::integer_response);
      // Column axes take the offset mark just for horizontal bars in a grid of one column;
      // histograms play no part here, unlike in the row branch.
      if (flags.bar_present && flags.horizontal && flags.columns == 1) graph.set_flag(opt::mark::offset);
      written = statement != nullptr
                    ? matrix_write_axis_options(*statement, graph, main, flags.horizontal ? 1 : 0)
                    : matrix_write_default_axis_options(axis, graph, main,
                                                        flags.horizontal           ? kDefaultAxisContinuous
                                                        : flags.line_chart_present ? kDefaultAxisDiscreteGrid
                                                                                   : kDefaultAxisContinuous);
    }
    // The marks live in the shared graph state and hold for one axis. Left set, the integer mark
    // of a vertical chart's row axis would still be there when the column list is written. They
    // are cleared before the status is looked at, so an early return leaves none behind.
    graph.set_flag(opt::mark::integer_response, false);
    graph.set_flag(opt::mark::offset, false);
    // A status that is not a host failure is passed over, and the next axis is still written.
    if (written.host_failure()) return written;
  }
  return host::Status();
}

host::Status measure_sections(MatrixRun& run, JoinPlan& plan) {
  MatrixRunFlags& flags = run.flags;
  VU_TRY(run.check(for_each_entry(run.legend_streams, [&](const host::Value& key, const host::Value& value) {
    plan.legends.push_back({key.as_object(), value.as_int32()});
    return host::Status();
  })));
  int64_t largest = 0;
  for (const LegendStream& legend : plan.legends) {
    // The view only borrows the map's stream. It has to be detached before the status is checked,
    // or a failed measurement would return with the view still holding a stream it doesn't own.
    host::Stream view(legend.stream, host::ReleaseStyle::plain);
    int64_t size = 0;
    const host::Status measured = tpl_stream_size(view, size);
    (void)view.detach();
    VU_TRY(run.check(measured));
    largest = std::max(largest, size);
  }
  // All sections are closed in a pass of their own before the first is measured, so the sizes are
  // those of finished text.
  for (MatrixSection section : kCopied) VU_TRY(run.check(run.section(section).close()));
  for (MatrixSection section : kCopied) {
    int64_t& size = plan.sizes[static_cast<size_t>(section)];
    VU_TRY(run.check(tpl_stream_size(run.section(section), size)));
    largest = std::max(largest, size);
  }
  // One buffer serves every copy, so it is as large as the largest stream: sizes 900, 4000 and 0
  // need 4000. When all are empty, nothing is allocated.
  MemPool* pool = run.root != nullptr ? run.root->pool : nullptr;
  if (largest > 0 && !run.section_buffer.allocate(pool, largest, kTemplateTextFlags))
    return run.stop(host::kReturnNoMemory);
  const bool left = (flags.legend_positions & kLegendBitLeft) != 0;
  const bool right = (flags.legend_positions & kLegendBitRight) != 0;
  // The panel takes one column and each occupied side one more, giving 1 to 3. Top and bottom
  // legends add rows, not columns.
  plan.legend_columns = 1 + (left ? 1 : 0) + (right ? 1 : 0);
  return host::Status();
}

// Joins the sections into the main one: the dynamic declarations, "begingraph", the
// legend grid around the panel layout and its prototype, then the closing sections.
class SectionJoin {
 public:
  SectionJoin(MatrixRun& run, JoinPlan& plan)
      : run_(run),
        plan_(plan),
        flags_(run.flags),
        graph_(run.graph),
        main_(run.section(MatrixSection::main)),
        out_(main_),
        top_((flags_.legend_positions & kLegendBitTop) != 0),
        right_((flags_.legend_positions & kLegendBitRight) != 0),
        bottom_((flags_.legend_positions & kLegendBitBottom) != 0),
        left_((flags_.legend_positions & kLegendBitLeft) != 0) {}

  host::Status join();

 private:
  void copy_object(HostObject* stream);
  void copy(MatrixSection section);
  void placeholders(int32_t count);
  int32_t legends_at(int32_t position) const;
  void legend_row(int32_t position);
  void legend_column(int32_t position, bool present);
  host::Status dynamic_declarations(bool offset_flag);
  void open_legend_grid();
  void panel_layout(bool offset_flag);
  void prototype_layout(const std::string& wall_color);
  void close_legend_grid();

  // Members are initialized in this order of declaration, not in that of the constructor's list:
  // main_ must stay ahead of out_, which is built on it, and flags_ ahead of the four position
  // bits.
  MatrixRun& run_;
  JoinPlan& plan_;
  const MatrixRunFlags& flags_;
  GraphState& graph_;
  host::Stream& main_;
  TemplateOut out_;
  const bool top_, right_, bottom_, left_;
};

// A failing copy is kept in `out_`, which then writes nothing more.
void SectionJoin::copy_object(HostObject* stream) {
  if (out_.status().failed()) return;
  host::Stream view(stream, host::ReleaseStyle::plain);
  int64_t size = 0;
  host::Status copied = tpl_stream_size(view, size);
  // An empty stream is skipped, since the copy buffer may never have been allocated.
  if (copied.ok() && size > 0) copied = tpl_copy_stream(view, main_, run_.section_buffer);
  (void)view.detach();
  if (copied.failed()) out_.fail(copied);
}

// The size taken while measuring decides, so an empty section costs no further stream calls.
void SectionJoin::copy(MatrixSection section) {
  if (plan_.sizes[static_cast<size_t>(section)] > 0) copy_object(run_.section(section).get());
}

void SectionJoin::placeholders(int32_t count) {
  for (int32_t i = 0; i < count; ++i) out_.text(kPlaceholder);
}

int32_t SectionJoin::legends_at(int32_t position) const {
  int32_t count = 0;
  for (const LegendStream& legend : plan_.legends) count += legend.position == position ? 1 : 0;
  return count;
}

// A row of the grid: each legend with the placeholders of the side columns.
void SectionJoin::legend_row(int32_t position) {
  // Each legend gets a grid row to itself. With both side columns the cells are placeholder,
  // legend, placeholder, which puts the legend in the panel's column; two top legends make two
  // such rows.
  for (const LegendStream& legend : plan_.legends) {
    if (legend.position != position) continue;
    if (left_) placeholders(1);
    copy_object(legend.stream);
    if (right_) placeholders(1);
  }
}

// A side column: its legends stacked in a grid of their own when there are several.
void SectionJoin::legend_column(int32_t position, bool present) {
  if (!present) {
    if (plan_.legend_columns == 3) placeholders(1);
    return;
  }
  // A side has one cell in the outer grid. Several legends written straight into it would spill
  // into the panel's cell, so they are wrapped in an inner grid that counts as one entry.
  const bool several = legends_at(position) > 1;
  if (several) out_.text("layout gridded / rowgutter=5;");
  for (const LegendStream& legend : plan_.legends)
    if (legend.position == position) copy_object(legend.stream);
  if (several) out_.text("endlayout;");
}

// The template's head: its name and the dynamic variables the renderer fills.
host::Status SectionJoin::dynamic_declarations(bool offset_flag) {
  out_.text("define statgraph vumatrix;");
  out_.text("dynamic _xviewmin_ _xviewmax_ _yviewmin_ _yviewmax_;");
  out_.text("dynamic _x2viewmin_ _x2viewmax_ _y2viewmin_ _y2viewmax_;");
  out_.text("dynamic _panelnumber_ __byline__;");
  if (offset_flag) out_.text("dynamic _offsetmin_ _offsetmax_;");
  if (flags_.histogram_present) tpl_write_shared_bin_dynamics(out_, kMatrixSharedBins);
  if (flags_.heatmap_binned) out_.text("dynamic _xbinsize_ _ybinsize_;");
  int32_t dynamic_count = 0;
  if (run_.dynamic_values) {
    VU_TRY(run_.check(collection_count(run_.dynamic_values.values, dynamic_count)));
    // The names are declared only in a BY run, and only if there are some, as the statement would
    // otherwise be empty. For the keys a and b it reads "dynamic a b;".
    if (run_.by_run() && dynamic_count > 0) {
      out_.text("dynamic");
      VU_TRY(run_.check(
          for_each_entry(run_.dynamic_values.values, [&](const host::Value& key, const host::Value&) {
            out_.text(" ").text(host::atom_text(key.as_atom()));
            return host::Status();
          })));
      out_.text(";");
    }
  }
  if (flags_.box_present || graph_.category_var != 0 || graph_.category_var2 != 0)
    out_.text("dynamic _ticklist_;");
  // Room for a fixed base of 30 records and two more per dynamic value, BY run or not: 5 values
  // give 40.
  run_.dynamic_value_capacity = kDynamicValueRecords + 2 * static_cast<int64_t>(dynamic_count);
  return host::Status();
}

// The legend grid around the panel layout: its columns, the top row and the left column.
void SectionJoin::open_legend_grid() {
  // A gap between rows is needed beside side columns only if a top or bottom row exists. Without
  // side columns the grid is a single column of stacked rows and has the gap regardless.
  const bool gutter = top_ || bottom_;
  if (left_ && right_)
    out_.text(gutter ? "layout gridded / columns=3 rowgutter=5 columngutter=5;"
                     : "layout gridded / columns=3 columngutter=5;");
  else if (left_ || right_)
    out_.text(gutter ? "layout gridded / columns=2 rowgutter=5 columngutter=5;"
                     : "layout gridded / columns=2 columngutter=5;");
  else
    out_.text("layout gridded / rowgutter=5;");
  // With legends on both sides but none on top, a row of three placeholders is written first,
  // which keeps the cells after it aligned to the three columns.
  if (top_)
    legend_row(kLegendTop);
  else if (plan_.legend_columns == 3)
    placeholders(3);
  legend_column(kLegendLeft, left_);
}

// The panel layout statement with its grid size, axis orders and axis option lists.
void SectionJoin::panel_layout(bool offset_flag) {
  // The copied section leaves its statement open: the inset text, the grid size and the axis lists
  // follow as options, and the semicolon at the end closes it.
  copy(MatrixSection::panel_layout);
  copy(MatrixSection::inset);
  if (flags_.columns != 0) out_.text(" columns=").integer(flags_.columns);
  if (flags_.rows != 0) out_.text(" rows=").integer(flags_.rows);
  if (orders_by_response(graph_.category_order)) {
    if (graph_.ordered_axis == kCategoryAxisColumn)
      out_.text(" columnaxisopts=(discreteOpts=(sortOrder=_InternalData))");
    if (graph_.ordered_axis == kCategoryAxisRow)
      out_.text(" rowaxisopts=(discreteOpts=(sortOrder=_InternalData))");
  }
  // The axis lists go straight to the main stream and not through out_, so an earlier failure has
  // to be tested by hand here, and a new one handed to out_ to stop the later writes.
  if (out_.status().ok()) {
    if (const host::Status written = axis_options(run_, main_, offset_flag); written.failed())
      out_.fail(written);
  }
  out_.text(";");
}

// The prototype of every cell: attribute cycling, the wall and the aspect ratio.
void SectionJoin::prototype_layout(const std::string& wall_color) {
  const ProcStatement* procedure = run_.procedure;
  out_.text("layout prototype / __VUPROC");
  if (tpl::has_flag(procedure, opt::proc::flag::cycleattrs) ||
      graph_.cycling_mode == CyclingMode::same_keyword)
    out_.text(" cycleattrs=true");
  // An unset state writes no option, whereas none writes one that turns the wall off.
  switch (flags_.wall_state) {
    case WallDisplay::fill_and_outline: out_.text(" wallDisplay=(fill outline)"); break;
    case WallDisplay::fill: out_.text(" wallDisplay=(fill)"); break;
    case WallDisplay::outline: out_.text(" wallDisplay=(outline)"); break;
    case WallDisplay::none: out_.text(" wallDisplay=none"); break;
    case WallDisplay::unset: break;
  }
  if (!wall_color.empty()) out_.text(" WallColor=").color(wall_color);
  if (tpl::option_given(procedure, opt::proc::slot::aspect)) {
    const double ratio = tpl::option_number(procedure, opt::proc::slot::aspect);
    // Zero or a negative ratio only brings a message; the option is left out and the run goes on.
    // A positive one is written with at most 20 characters.
    if (ratio > 0) {
      std::string digits = tpl_format_g(ratio);
      if (digits.size() > kAspectDigits) digits.resize(kAspectDigits);
      out_.text(" aspectRatio=").text(digits);
    } else {
      host::message<msg::matrix::aspect_not_positive>();
    }
  }
  out_.text(";");
}

// The right column and the bottom row of the legend grid, which then ends.
void SectionJoin::close_legend_grid() {
  // Cells fill from left to right, so the right column can only follow the finished panel layout,
  // and the bottom rows come after that.
  legend_column(kLegendRight, right_);
  if (bottom_) legend_row(kLegendBottom);
  out_.text("endlayout;");
}

host::Status SectionJoin::join() {
  // One flag governs both the declaration of the offset variables and the offset mark on the row
  // axes, so the two agree.
  const bool offset_flag = flags_.bar_present || flags_.histogram_present;
  VU_TRY(dynamic_declarations(offset_flag));

  std::string wall_color;
  begingraph(run_, out_, wall_color);
  copy(MatrixSection::symbol);
  copy(MatrixSection::attribute_map);
  copy(MatrixSection::title);
  copy(MatrixSection::legend_item);

  // Opening and closing the grid hang on the same test, since closing writes the "endlayout" that
  // matches the opening.
  const bool legend_grid = !plan_.legends.empty();
  if (legend_grid) open_legend_grid();
  panel_layout(offset_flag);
  prototype_layout(wall_color);
  copy(MatrixSection::plot);
  // This ends the prototype and the next "endlayout" ends the panel layout. The continuous legend
  // goes between them, inside the panel layout but not repeated with the prototype's cells.
  out_.text("endlayout;");
  copy(MatrixSection::continuous_legend);
  out_.text("endlayout;");
  if (legend_grid) close_legend_grid();

  copy(MatrixSection::footnote);
  copy(MatrixSection::annotation);
  out_.text("endgraph;").text("end;");
  return run_.check(out_.status());
}

}  // namespace

host::Status matrix_assemble_template(MatrixRun& run) {
  {
    JoinPlan plan;
    // Must run before the join, which relies on the recorded sizes and the allocated buffer; with
    // sizes still 0 the sections would be left out.
    VU_TRY(measure_sections(run, plan));
    VU_TRY(SectionJoin(run, plan).join());
  }
  // The copy buffer goes back before the whole text is read.
  run.section_buffer.release();
  return run_finish_and_compile(run, run.section(MatrixSection::main), kFinish);
}
