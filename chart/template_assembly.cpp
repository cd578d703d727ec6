/*
 * Builds the graph template as text and sees it through to the compiled template. Measuring closes
 * and sizes the section streams and allocates one copy buffer; joining writes the layout
 * statements into the main stream and copies the sections between them; then the text is finished
 * and compiled, and the observation counts are settled. JoinPlan carries the sizes, table streams
 * and buffer from measuring to joining, while ChartRun holds the rest. The order is binding:
 * measuring may clear the lattice column count that joining tests, begingraph may set a procedure
 * flag that overlay reads, and the count step may write to the compiled template.
 */
#include "chart/template_assembly.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_tables.h"
#include "chart_options.h"
#include "host/genv.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "host/object_keys.h"
#include "host/services.h"
#include "host/statement.h"
#include "template/components/uniform_axes.h"
#include "template/plot/histogram_bins.h"
#include "template/plot/plot_list_checks.h"
#include "template/plot/statement_access.h"
#include "template/template_status.h"
#include "template/text/template_compile.h"
#include "template/text/template_file.h"
#include "template/text/template_numbers.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;

constexpr int64_t kDescriptionCapacity = 40;

namespace table_position = opt::axis_table::code;  // POSITION= of an outside axis table

// The sides of the graph that have outside axis tables.
struct OutsideTableSides {
  bool top = false;
  bool bottom = false;
  bool left = false;
  bool right = false;

  // Only ever sets flags, so calling it once per table gathers the union of the sides; a position
  // that matches none of the four codes changes nothing.
  void take(int32_t position) {
    if (position == table_position::position_top) top = true;
    if (position == table_position::position_bottom) bottom = true;
    if (position == table_position::position_left) left = true;
    if (position == table_position::position_right) right = true;
  }
};

struct OutsideTable {
  host::Stream* stream;  // a view of the map's key; the map owns the stream
  int32_t position;
};

// The outside tables in map order.
host::Status outside_tables_of(ChartRun& run, std::vector<HostObject*>& streams,
                               std::vector<int32_t>& positions) {
  // Without a map both vectors stay empty, and the joining then writes no table rows or columns.
  if (!run.outside_tables) return host::Status();
  host::Iterator it;
  VU_TRY(run.outside_tables.iterate(it));
  int32_t count = 0;
  VU_TRY(it.count(count));
  VU_TRY(it.first());
  // The two vectors are filled in step: index i in one belongs to index i in the other, which the
  // measuring and the joining both rely on.
  for (int32_t i = 0; i < count; ++i) {
    host::Value key, value;
    VU_TRY(it.key(key));
    VU_TRY(it.value(value));
    streams.push_back(key.as_object());
    positions.push_back(value.as_int32());
    VU_TRY(it.next());
  }
  return it.reset();
}

// Writes PAD= either as one value for the whole graph or as a list of sides. With no pad option
// given it writes nothing, so the renderer's default stays in force.
void pad_option(const ProcStatement* procedure, TemplateOut& out) {
  namespace slot = opt::proc::slot;
  struct PadSide {
    int option, unit_option;
    std::string_view name;
  };
  // Pairs each side's option with its unit option and its keyword; the order here is the order in
  // the written list.
  static constexpr std::array<PadSide, 4> kSides{{{slot::pad_left, slot::pad_left_unit, " left="},
                                                  {slot::pad_right, slot::pad_right_unit, " right="},
                                                  {slot::pad_top, slot::pad_top_unit, " top="},
                                                  {slot::pad_bottom, slot::pad_bottom_unit, " bottom="}}};
  const bool whole = tpl::option_given(procedure, slot::pad);
  const bool any_side = std::any_of(kSides.begin(), kSides.end(), [&](const PadSide& side) {
    return tpl::option_given(procedure, side.option);
  });
  if (!whole && !any_side) return;
  auto unit = [&](int option) {
    // A size given without a unit is written as a bare number.
    return tpl::option_given(procedure, option) ? tpl_size_unit_text(tpl::option_code(procedure, option))
                                                : "";
  };
  out.text(" pad=");
  // The single value wins: when it is given, the side options are not looked at.
  if (whole) {
    out.text(tpl_format_g(tpl::option_number(procedure, slot::pad))).text(unit(slot::pad_unit));
    return;
  }
  out.text("(");
  // Sides that were not given are left out. With left 10 and top 5, both without units, the text
  // is " pad=( left=10 top=5)".
  for (const PadSide& side : kSides) {
    if (!tpl::option_given(procedure, side.option)) continue;
    out.text(side.name)
        .text(tpl_format_g(tpl::option_number(procedure, side.option)))
        .text(unit(side.unit_option));
  }
  out.text(")");
}

// Writes the BEGINGRAPH statement and hands the wall colour back through `wall_color`, since that
// belongs on the overlay and not here. It can also change the procedure's flags, so it has to run
// before overlay reads them.
host::Status begingraph(ChartRun& run, TemplateOut& out, std::string& wall_color) {
  GraphState& graph = run.graph;
  ProcStatement* procedure = run.procedure;
  // The slash is written along with an option that is always present, so everything after it can
  // simply append its own text.
  out.text("begingraph / collation=binary");
  if (graph.include_missing != 0) out.text(" includeMissingDiscrete=true");
  run_write_subpixel(run, out, opt::proc::flag::subpixel, opt::proc::flag::nosubpixel);
  if (tpl::has_flag(procedure, opt::proc::flag::noopaque)) out.text(" opaque=false");
  if (run.state.kind.heatMapPresent != 0) out.text(" discreteAxisOffsetPad=false");
  pad_option(procedure, out);
  StyleAttributeResult style;
  tpl_write_style_attributes(procedure, out, chart_style_attribute_table(), graph.refused_symbols, style);
  wall_color = std::move(style.wall_color);
  // The axis line drawn to the data's extent leaves the wall without its outline.
  if (style.axis_extent)
    procedure->flags.bytes[statement_flag_byte(opt::proc::flag::noborder)] |=
        statement_flag_mask(opt::proc::flag::noborder);
  out.text(";");
  return out.status();
}

// Opens the overlay layout, which join_sections closes after the plots, legends and annotations.
// It returns nothing: a failure stays in `out`, where the caller finds it at the end.
void overlay(ChartRun& run, TemplateOut& out, int64_t axis_size, const std::string& wall_color,
             host::Stream& main, PoolBlock& buffer) {
  const ProcStatement* procedure = run.procedure;
  const bool cycle_attrs = tpl::has_flag(procedure, opt::proc::flag::cycleattrs);
  const bool cycling_one = run.graph.cycling_mode == CyclingMode::same_keyword;
  const bool no_border = tpl::has_flag(procedure, opt::proc::flag::noborder);
  const bool no_wall = tpl::has_flag(procedure, opt::proc::flag::nowall);
  const bool aspect = tpl::option_given(procedure, opt::proc::slot::aspect);
  out.text("layout overlay");
  // The slash has to come before the first option, so everything that may write one is tested up
  // front, including the size of the collected axis options.
  if (axis_size > 0 || cycle_attrs || cycling_one || no_border || no_wall || aspect || !wall_color.empty())
    out.text(" /");
  // CYCLEATTRS always turns cycling on; the same_keyword mode turns it on only while NOCYCLEATTRS
  // is absent.
  if (cycle_attrs || (cycling_one && !tpl::has_flag(procedure, opt::proc::flag::nocycleattrs)))
    out.text(" cycleattrs=true");
  // The option names what is still drawn: without the border the fill remains, without the wall
  // the outline remains, and without both it is "none".
  if (no_border || no_wall)
    out.text(" walldisplay=").text(no_border && no_wall ? "none" : no_border ? "(fill)" : "(outline)");
  if (!wall_color.empty()) out.text(" WallColor=").color(wall_color);
  if (aspect) {
    // A ratio of zero or less gives a message and writes no option; the run goes on with the
    // remaining overlay options.
    const double ratio = tpl::option_number(procedure, opt::proc::slot::aspect);
    if (ratio > 0)
      out.text(" aspectRatio=").text(tpl_format_g(ratio));
    else
      host::message<msg::chart::aspect_not_positive>();
  }
  // The copy goes straight to the main stream and not through `out`, so the status of `out` has to
  // be tested first, or axis options could follow text that was cut short. A failed copy is handed
  // to `out` to silence the later writes.
  if (axis_size > 0 && out.status().ok()) {
    if (host::Status copied = tpl_copy_stream(run.section(Section::axis_options), main, buffer);
        copied.failed())
      out.fail(copied);
  }
  out.text(";");
}

// True when the renderer is told each column's observation count.
bool column_counts_wanted(const ChartRun& run) {
  const ChartRunState& state = run.state;
  // A BY run gets past this test only with a histogram or density whose range mode is not fixed;
  // it must still pass the tests below, so a box plot or a written fit refuses the counts there
  // too.
  const bool by = tpl::has_flag(run.procedure, opt::proc::flag::by);
  if (by && !(state.kind.histogramOrDensity != 0 && state.uniform.shared_range_mode != uniform_range::fixed))
    return false;
  if (state.kind.boxPlot != 0 || state.plots.fitWritten != 0) return false;
  if (state.kind.histogramOrDensity != 0 && state.uniform.shared_range_mode == uniform_range::fixed)
    return false;
  return state.plots.labelledColumnRefline == 0 && state.kind.computedHeatMap == 0 &&
         state.kind.ellipseSeen == 0;
}

// Does one of two things: tells the compiled template that there are no column counts, or stores
// the run's observation count on each column of the render data. The first needs
// run.compiled_template, so this comes after the compile.
host::Status column_counts(ChartRun& run) {
  if (!column_counts_wanted(run)) {
    host::Args args;
    args.int32(host::key::no_column_counts, 1);
    return host::set_attributes(run.compiled_template, args);
  }
  host::Args count_args;
  count_args.out_int32(host::key::column_count);
  VU_TRY(run.graph.render_data.get_attributes(count_args));
  const int32_t columns = count_args.result(0).as_int32();
  // The length 10 counts the characters of the name and must change with it.
  const HostAtom property = host_make_string("___NOBS___", 10);
  // Columns are numbered from 1, so the last one is `columns` itself; every column gets the same
  // count, passed as a real number.
  for (int32_t k = 1; k <= columns; ++k) {
    host::Args args;
    args.int32(host::key::column, k)
        .atom(host::key::property, property)
        .real(host::key::value, static_cast<double>(run.observation_count));
    VU_TRY(run.graph.render_data.invoke(host::method::set_column, args));
  }
  return host::Status();
}

// "dynamic" and the title and footnote variables of a BY run, in the map's order.
host::Status declare_dynamic_values(host::Map& values, TemplateOut& out) {
  int32_t count = 0;
  VU_TRY(values.count(count));
  // An empty map returns before the keyword is written, because a DYNAMIC statement without names
  // would be left behind.
  if (count <= 0) return host::Status();
  host::Iterator it;
  VU_TRY(values.iterate(it));
  VU_TRY(it.first());
  out.text("dynamic");
  for (int32_t i = 0; i < count; ++i) {
    host::Value key;
    VU_TRY(it.key(key));
    out.text(" ").text(host::atom_text(key.as_atom()));
    VU_TRY(it.next());
  }
  out.text(";");
  return it.reset();
}

// What the joining needs from the measuring: the outside tables in map order with their
// positions, the sides they stand on, the size of every section and a buffer as
// large as the largest of them.
struct JoinPlan {
  std::vector<HostObject*> table_streams;
  std::vector<int32_t> table_positions;
  OutsideTableSides sides;
  // Indexed by the Section value. A section that is not in kCopied keeps 0, which the joining
  // reads as nothing to copy.
  std::array<int64_t, kSectionCount> sizes{};
  PoolBlock buffer;
};

// The sections that the joining copies.
constexpr std::array kCopied{Section::plot,           Section::axis_options,  Section::title,
                             Section::footnote,       Section::legend_item,   Section::continuous_legend,
                             Section::outside_legend, Section::inside_legend, Section::attribute_map,
                             Section::annotation,     Section::symbol};

// Fills the plan without writing any template text. Tables and sections are measured together
// because one buffer serves all the copies.
host::Status measure_sections(ChartRun& run, JoinPlan& plan) {
  ChartRunState& state = run.state;
  MemPool* pool = run.root != nullptr ? run.root->pool : nullptr;
  VU_TRY(run.check(outside_tables_of(run, plan.table_streams, plan.table_positions)));
  int64_t largest = 0;
  int64_t largest_table = 0;
  for (size_t i = 0; i < plan.table_streams.size(); ++i) {
    // The view only borrows the map's stream. It is detached before the result is checked, so that
    // an early return cannot release a stream the map still owns.
    host::Stream view(plan.table_streams[i], host::ReleaseStyle::plain);
    const int32_t position = plan.table_positions[i];
    plan.sides.take(position);
    int64_t size = 0;
    const host::Status measured = tpl_stream_size(view, size);
    (void)view.detach();
    VU_TRY(run.check(measured));
    largest_table = std::max(largest_table, size);
  }
  // All sections are closed in a loop of their own before any is measured or read back.
  for (Section section : kCopied) VU_TRY(run.check(run.section(section).close()));
  for (Section section : kCopied) {
    VU_TRY(run.check(tpl_stream_size(run.section(section), plan.sizes[static_cast<size_t>(section)])));
    largest = std::max(largest, plan.sizes[static_cast<size_t>(section)]);
  }
  largest = std::max(largest, largest_table);
  // With nothing to copy no buffer is allocated. Otherwise it takes the largest single size, not
  // the sum: sections of 300, 1200 and 500 need 1200, since the copies run one after another.
  if (largest > 0 && !plan.buffer.allocate(pool, largest, kTemplateTextFlags))
    return run.stop(host::kReturnNoMemory);
  // When there are no outside tables, or all of them are empty, the lattice is dropped and the
  // overlay stands without one.
  if (largest_table == 0) state.axes.latticeColumns = 0;
  return host::Status();
}

// The template text in the main stream: the sections joined in their fixed order with the
// driver's own statements between them.
host::Status join_sections(ChartRun& run, JoinPlan& plan) {
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  std::vector<HostObject*>& table_streams = plan.table_streams;
  std::vector<int32_t>& table_positions = plan.table_positions;
  const OutsideTableSides& sides = plan.sides;
  PoolBlock& buffer = plan.buffer;
  auto size_of = [&](Section section) { return plan.sizes[static_cast<size_t>(section)]; };

  host::Stream& main = run.section(Section::main);
  TemplateOut out(main);
  // A failing copy is kept in `out`, which then writes nothing more.
  auto copy_object = [&](HostObject* stream) {
    if (out.status().failed()) return;
    host::Stream view(stream, host::ReleaseStyle::plain);
    const host::Status copied = tpl_copy_stream(view, main, buffer);
    (void)view.detach();
    if (copied.failed()) out.fail(copied);
  };
  // Skips empty sections, so a chart without footnotes, for example, adds nothing at that place.
  auto copy = [&](Section section) {
    if (size_of(section) > 0) copy_object(run.section(section).get());
  };
  auto copy_tables = [&](int32_t position) {
    for (size_t i = 0; i < table_streams.size(); ++i)
      if (table_positions[i] == position) copy_object(table_streams[i]);
  };
  auto placeholders = [&](int32_t count) {
    for (int32_t i = 0; i < count; ++i) out.text("discretelegend \"_placeholder_\" / border=false;");
  };
  // Writes one lattice row for each table at this position. Lattice cells fill from left to right,
  // so borderless placeholder legends take up the cells above or below the side tables; with one
  // left and one right column a row is placeholder, table, placeholder, which keeps the table in
  // line with the overlay.
  auto table_row = [&](int32_t position) {
    for (size_t i = 0; i < table_streams.size(); ++i) {
      if (table_positions[i] != position) continue;
      if (sides.left) placeholders(state.axes.leftTableColumns);
      copy_object(table_streams[i]);
      if (sides.right) placeholders(state.axes.rightTableColumns);
    }
  };

  // The name must match template_name in kFinish, and the ENDGRAPH and END statements at the
  // bottom close what is opened here.
  out.text("define statgraph vuchart;");
  if (state.kind.barChart != 0) out.text("dynamic _NEGATIVE_;");
  if (state.kind.boxPlot != 0 || graph.category_var != 0 || graph.category_var2 != 0)
    out.text("dynamic _ticklist_;");
  // Values that change from one BY group to the next are declared as dynamics, so that one
  // template can serve all the groups. The view limits are declared only for a range mode other
  // than fixed, and then only for dot charts or shared axis scales.
  if (tpl::has_flag(run.procedure, opt::proc::flag::by)) {
    out.text("dynamic __BYLINE__;");
    if (state.uniform.shared_range_mode != uniform_range::fixed &&
        (state.uniform.shared_range_mode == uniform_range::dot || state.uniform.axis_scales_shared))
      out.text("dynamic __VIEWMIN__ __VIEWMAX__;").text("dynamic __VIEWMIN2__ __VIEWMAX2__;");
    if (state.uniform.shared_range_mode == uniform_range::binned)
      tpl_write_shared_bin_dynamics(out, kChartSharedBins);
    if (run.dynamic_values) {
      if (host::Status declared = declare_dynamic_values(run.dynamic_values.values, out); declared.failed())
        return run.fail(declared);
    }
  }
  std::string wall_color;
  if (host::Status written = begingraph(run, out, wall_color); written.failed()) return run.fail(written);
  copy(Section::attribute_map);
  copy(Section::symbol);
  copy(Section::title);
  copy(Section::legend_item);
  // Legends above or below the graph stand in a column with it, legends at its right or left
  // in a row; those at the top or left come before the graph, the others after it.
  const LegendSide side = state.legends.OutsideLegendSide;
  const bool in_column = side == LegendSide::top || side == LegendSide::bottom;
  const bool in_row = side == LegendSide::right || side == LegendSide::left;
  // Both layouts are closed by the single ENDLAYOUT written near the end for any side other than
  // none.
  if (in_column) out.text("layout gridded / rowgutter=5;");
  if (in_row) out.text("layout gridded / columns=2 columngutter=5;");
  const bool outside_legends = size_of(Section::outside_legend) > 0;
  if (outside_legends && (side == LegendSide::top || side == LegendSide::left)) {
    // A row has two cells, one for the legends and one for the graph. The inner layout gathers
    // several left legends into one cell; at the top they can stack directly in the column.
    if (side == LegendSide::left) out.text("layout gridded / rowgutter=5;");
    copy(Section::outside_legend);
    if (side == LegendSide::left) out.text("endlayout;");
  }
  if (state.axes.latticeColumns > 0)
    out.text(
           "layout lattice / columnweights=preferred rowweights=preferred columndatarange=union "
           "rowdatarange=union columns=")
        .integer(state.axes.latticeColumns)
        .text(";");
  // Cells must be written row by row: top tables, then left tables, overlay and right tables as
  // the middle row, then bottom tables.
  if (sides.top) table_row(table_position::position_top);
  if (sides.left) copy_tables(table_position::position_left);
  overlay(run, out, size_of(Section::axis_options), wall_color, main, buffer);
  copy(Section::plot);
  copy(Section::continuous_legend);
  // With no side chosen, these legends are written inside the overlay, before its ENDLAYOUT.
  if (side == LegendSide::none) copy(Section::outside_legend);
  copy(Section::inside_legend);
  copy(Section::annotation);
  out.text("endlayout;");
  if (sides.right) copy_tables(table_position::position_right);
  if (sides.bottom) table_row(table_position::position_bottom);
  // Tests the same count that opened the lattice, so the two statements stay paired.
  if (state.axes.latticeColumns > 0) out.text("endlayout;");
  if (outside_legends && (side == LegendSide::right || side == LegendSide::bottom)) {
    if (side == LegendSide::right) out.text("layout gridded / rowgutter=5;");
    copy(Section::outside_legend);
    if (side == LegendSide::right) out.text("endlayout;");
  }
  if (side != LegendSide::none) out.text("endlayout;");
  copy(Section::footnote);
  out.text("endgraph;end;");
  if (out.status().failed()) return run.fail(out.status());
  return host::Status();
}

constexpr TemplateFinishTable kFinish{
    .module_name = "orvvucha",
    .template_name = "vuchart",
    .proc_template_file = opt::proc::slot::tmplout,
    .proc_description = opt::proc::slot::description,
    .description = msg::chart::word_description,
    .description_capacity = kDescriptionCapacity,
};

}  // namespace

host::Status chart_assemble_template(ChartRun& run) {
  {
    // The plan lives only in this block, so it is gone before the finishing and compiling begin.
    JoinPlan plan;
    VU_TRY(measure_sections(run, plan));
    VU_TRY(join_sections(run, plan));
  }
  VU_TRY(run_finish_and_compile(run, run.section(Section::main), kFinish));
  return run.check(column_counts(run));
}
