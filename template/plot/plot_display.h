// Option forms that the plot writers of both procedures write alike: the display list of a
// plot that is no box or block plot, the distribution of a density curve with the words it
// adds to the plot's legend text, and the justification of a step plot. Each procedure passes
// its own option numbers and messages.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "host/messages.h"
#include "template/graph_state.h"
#include "template/plot/option_rows.h"
#include "template/plot/statement_names.h"

class TemplateOut;

// JUSTIFY= of a step plot over a procedure's STEP names; a code without a word is centred.
template <class Step>
inline constexpr EnumWordRow tpl_step_justify_row =
    keyword_row<typename Step::keyword::justify, WordCase::camel>("Justify", "Center");

// The display flags of a plot.
struct PlotDisplayFlags {
  bool outline = false;
  bool no_outline = false;
  bool fill = false;
  bool no_fill = false;
  bool fill_pattern = false;
};

// " Display=(" and the parts drawn, " )": the outline (" Outline", or " Line" when
// `outline_word` is false), the fill, the fill pattern with the outline and fill it keeps,
// then `extra` as given. A plot that turns off both its outline and its fill without a
// pattern draws nothing: `refused` is issued and nothing is written. True when written.
bool tpl_write_display_list(TemplateOut& out, const PlotDisplayFlags& flags, bool outline_word,
                            std::string_view extra, const host::MessageRef<>& refused);

// The parts a block plot draws.
struct BlockDisplayFlags {
  bool fill = false;
  bool outline = false;
  bool values = false;
  bool label = false;
};

// The display flags over a procedure's generated names of the plot statements (`Plot`) and of
// BLOCK (`Block`): whether the statement gives any (OUTLINE, NOOUTLINE, FILL, NOFILL,
// FILLPATTERN, and on a block VALUES, NOVALUES, LABEL or NOLABEL besides), those of a plot,
// and the parts a block draws (its fill and outline unless turned off).
template <class Plot, class Block>
bool tpl_display_given(const GraphState& state, bool block) {
  using plot = typename Plot::flag;
  using own = typename Block::flag;
  for (const int bit : {plot::outline, plot::nooutline, plot::fill, plot::nofill, plot::fillpattern})
    if (state.flag(bit)) return true;
  if (!block) return false;
  for (const int bit : {own::values, own::novalues, own::label, own::nolabel})
    if (state.flag(bit)) return true;
  return false;
}

template <class Plot>
PlotDisplayFlags tpl_plot_display_flags(const GraphState& state) {
  using flag = typename Plot::flag;
  return {.outline = state.flag(flag::outline),
          .no_outline = state.flag(flag::nooutline),
          .fill = state.flag(flag::fill),
          .no_fill = state.flag(flag::nofill),
          .fill_pattern = state.flag(flag::fillpattern)};
}

template <class Plot, class Block>
BlockDisplayFlags tpl_block_display_flags(const GraphState& state) {
  return {.fill = !state.flag(Plot::flag::nofill),
          .outline = !state.flag(Plot::flag::nooutline),
          .values = state.flag(Block::flag::values),
          .label = state.flag(Block::flag::label)};
}

// " Display=(" with " Fill", " Outline", " Values" and " Label" as drawn, " )". A block that
// would draw nothing at all is drawn whole: `refused` is issued and `whole` written instead.
void tpl_write_block_display(TemplateOut& out, const BlockDisplayFlags& flags, std::string_view whole,
                             const host::MessageRef<>& refused);

// WEIGHT= of TYPE=KERNEL( ... ), the kernel's weight function, over a procedure's generated
// names of the DENSITY statement.
template <class Density>
inline constexpr EnumWordRow tpl_kernel_weight_row =
    keyword_row<typename Density::keyword::type_kernel_weight, WordCase::lower>("weightFunction");

// The options of a density curve and the catalogue words of its legend text.
struct DensityCurveTable {
  int kernel_flag;  // TYPE=KERNEL; without it the curve is normal
  int32_t kernel_c;
  EnumWordRow kernel_weight;
  int32_t normal_mu;
  int32_t normal_sigma;
  host::CatalogueWord kernel_word;  // the legend's word of each kind
  host::CatalogueWord normal_word;
  host::MessageRef<> c_refused;      // C= outside (0, 100]
  host::MessageRef<> sigma_refused;  // SIGMA= not above 0
};

// The table over a procedure's DENSITY names (`Density`) and message names (`Msg`). The
// grammars name the parameters' slots differently (C= and MU= of the kernel and normal forms,
// or of TYPE= alone), so each procedure passes its three.
template <class Density, class Msg>
constexpr DensityCurveTable tpl_density_curve_table(int32_t kernel_c, int32_t normal_mu,
                                                    int32_t normal_sigma) {
  return {.kernel_flag = Density::flag::type_kernel,
          .kernel_c = kernel_c,
          .kernel_weight = tpl_kernel_weight_row<Density>,
          .normal_mu = normal_mu,
          .normal_sigma = normal_sigma,
          .kernel_word = Msg::word_kernel,
          .normal_word = Msg::word_normal,
          .c_refused = Msg::kernel_c_refused,
          .sigma_refused = Msg::sigma_refused};
}

// " kernel(" or " normal(" with the parameters in range, ")"; `legend` receives the kind's
// word and the parameters written.
void tpl_write_density_curve(TemplateOut& out, const StatementOptions& options,
                             std::span<const uint8_t, 32> flags, const DensityCurveTable& table,
                             std::string& legend);
