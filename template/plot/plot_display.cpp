/*
 * Turns display flags and density options into template text, and issues the caller's message for
 * a combination or value it refuses. The two display writers differ in what they do then: one
 * writes nothing and returns false, the other writes the caller's replacement text. The density
 * writer picks one of two helpers by a flag, and each helper extends the output and the legend
 * text together.
 */
#include "template/plot/plot_display.h"

#include "template/text/template_numbers.h"
#include "template/text/template_out.h"

namespace {

void write_kernel(TemplateOut& out, const StatementOptions& options, const DensityCurveTable& table,
                  std::string& legend) {
  legend += host::catalogue_word(table.kernel_word, host::kWordCapacity);
  out.text(" kernel(");
  if (options.holds_number(table.kernel_c)) {
    const double c = options.number(table.kernel_c);
    // The opening word is already out here, so a refused value such as 0 or 150 loses only its
    // parameter: the curve stays a kernel, and neither the output nor the legend shows c.
    if (c > 0 && c <= 100) {
      out.text(" c=").number(c);
      legend += ", c=" + tpl_format_g(c);
    } else {
      (void)table.c_refused();
    }
  }
  (void)write_enum_word_row(out, options, table.kernel_weight);
  out.text(")");
}

void write_normal(TemplateOut& out, const StatementOptions& options, const DensityCurveTable& table,
                  std::string& legend) {
  legend += host::catalogue_word(table.normal_word, host::kWordCapacity);
  out.text(" normal(");
  if (options.holds_number(table.normal_mu)) {
    const double mu = options.number(table.normal_mu);
    out.text(" mu=").number(mu);
    legend += ", (*ESC*){unicode mu}=" + tpl_format_g(mu);
  }
  if (options.holds_number(table.normal_sigma)) {
    const double sigma = options.number(table.normal_sigma);
    // Tested before either text is touched, so the legend cannot name a sigma that the statement
    // lacks.
    if (sigma > 0) {
      out.text(" sigma=").number(sigma);
      legend += ", (*ESC*){unicode sigma}=" + tpl_format_g(sigma);
    } else {
      (void)table.sigma_refused();
    }
  }
  out.text(")");
}

}  // namespace

bool tpl_write_display_list(TemplateOut& out, const PlotDisplayFlags& flags, bool outline_word,
                            std::string_view extra, const host::MessageRef<>& refused) {
  if (flags.no_outline && flags.no_fill && !flags.fill_pattern) {
    (void)refused();
    return false;
  }
  out.text(" Display=(");
  // Turning one part off asks for the other: with only no_outline set this line writes nothing and
  // the next one writes the fill, giving " Display=( Fill )".
  if (flags.outline || (flags.no_fill && !flags.fill_pattern)) out.text(outline_word ? " Outline" : " Line");
  if (flags.fill || (flags.no_outline && !flags.fill_pattern)) out.text(" Fill");
  // With a pattern the negative flags only take parts away, so no_fill alone gives " FillPattern
  // Outline".
  if (flags.fill_pattern) {
    out.text(" FillPattern");
    if (!flags.no_outline) out.text(" Outline");
    if (!flags.no_fill) out.text(" Fill");
  }
  out.text(extra).text(" )");
  return true;
}

void tpl_write_block_display(TemplateOut& out, const BlockDisplayFlags& flags, std::string_view whole,
                             const host::MessageRef<>& refused) {
  if (!flags.fill && !flags.outline && !flags.values && !flags.label) {
    (void)refused();
    out.text(whole);
    return;
  }
  out.text(" Display=(");
  if (flags.fill) out.text(" Fill");
  if (flags.outline) out.text(" Outline");
  if (flags.values) out.text(" Values");
  if (flags.label) out.text(" Label");
  out.text(" )");
}

void tpl_write_density_curve(TemplateOut& out, const StatementOptions& options,
                             std::span<const uint8_t, 32> flags, const DensityCurveTable& table,
                             std::string& legend) {
  if (flag_is_set(flags, table.kernel_flag)) {
    write_kernel(out, options, table, legend);
  } else {
    write_normal(out, options, table, legend);
  }
}
