// A DENSITY that shows the bins of its variable first writes a fully transparent histogram of
// the same variable, whose bars the density stands on (the renderer bins it, the legend and the
// axes count it). Both procedures write it here over their tables.
#pragma once

#include <cstdint>

#include "host/status.h"
#include "template/data/readback_common.h"
#include "template/plot/option_rows.h"
#include "template/plot/plot_write_context.h"
#include "template/plot/role_writer.h"
#include "template/plot/statement_names.h"

// SCALE= of a histogram, as the hidden histogram and the histogram statements write it; the
// bars have no scale of DENSITY, which only a density curve takes.
template <class Plot>
inline constexpr OtherWord kNoDensityBars[] = {{Plot::code::scale_density, ""}};
template <class Plot>
inline constexpr EnumWordRow tpl_histogram_scale_row =
    keyword_row<typename Plot::keyword::scale, WordCase::lower, kNoDensityBars<Plot>>("scale");

struct HiddenHistogramTable {
  RoleWriter write_role;
  int hidden_histogram_mark;  // the run's mark that the density shows its bins
  int count_mark;             // the run's mark that the response counts (SCALE=COUNT)
  int32_t x_option, group_option, freq_option;
  EnumWordRow scale;
  int32_t scale_count;  // the code of COUNT
  // The panels bin the histogram by the run's bin dynamics, named here (null: the histogram
  // bins itself), and write SCALE= before the group and frequency roles; the single cell
  // writes it after them and names the secondary axes.
  const SharedBinNames* bin_dynamics;
  bool scale_before_roles;
  int x2axis_flag, y2axis_flag;  // -1 when the procedure has no secondary axes
};

// What a procedure's hidden histogram has of its own besides its option numbers.
struct HiddenHistogramRules {
  RoleWriter write_role;
  int hidden_histogram_mark;
  int count_mark;
  const SharedBinNames* bin_dynamics;
  bool scale_before_roles;
  int x2axis_flag, y2axis_flag;
};

// The table over a procedure's generated names of the plot statements (`Plot`) and its rules.
template <class Plot>
constexpr HiddenHistogramTable tpl_hidden_histogram_table(const HiddenHistogramRules& rules) {
  using slot = typename Plot::slot;
  return {.write_role = rules.write_role,
          .hidden_histogram_mark = rules.hidden_histogram_mark,
          .count_mark = rules.count_mark,
          .x_option = slot::x,
          .group_option = slot::group,
          .freq_option = slot::freq,
          .scale = tpl_histogram_scale_row<Plot>,
          .scale_count = Plot::code::scale_count,
          .bin_dynamics = rules.bin_dynamics,
          .scale_before_roles = rules.scale_before_roles,
          .x2axis_flag = rules.x2axis_flag,
          .y2axis_flag = rules.y2axis_flag};
}

// Notes the scale a HISTOGRAM statement draws its bars in (`scale`, the procedure's SCALE=
// row; percent when not given), for the densities after it.
void tpl_note_histogram_scale(GraphState& state, const StatementOptions& options, int32_t x_option,
                              const EnumWordRow& scale);

// Whether the SCALE= a DENSITY gives differs from the scale of the histogram before it whose
// bars it is drawn on: the first of its own variable, else the first of any. The curve takes
// the histogram's scale; saying SCALE= is ignored is news only when it differs.
bool tpl_density_scale_differs(const GraphState& state, const StatementOptions& options, int32_t x_option,
                               const EnumWordRow& scale);

// Writes the hidden histogram before a DENSITY that shows its bins; nothing for any other
// statement. A failed role leaves it unfinished (the role writer has said why).
host::Status tpl_write_hidden_histogram(PlotWriteContext& context, const HiddenHistogramTable& table);
