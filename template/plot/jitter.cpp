/*
 * Writes the marker jitter options from two flags and a width, any of which may be absent.
 */
#include "template/plot/jitter.h"

#include "template/text/template_out.h"

void tpl_write_jitter(TemplateOut& out, const StatementOptions& options, std::span<const uint8_t, 32> flags,
                      const JitterOptions& jitter) {
  const bool uniform = flag_is_set(flags, jitter.uniform_flag);
  if (uniform || flag_is_set(flags, jitter.jitter_flag)) out.text(" jitter=auto");
  const bool width = options.holds_number(jitter.width_option);
  // A width alone still writes its list, without jitter=auto; width 2 with uniform gives
  // "jitteropts=(width=2 uniform=true)".
  if (!width && !uniform) return;
  out.text(" jitteropts=(");
  if (width) out.text("width=").number(options.number(jitter.width_option));
  if (width && uniform) out.text(" ");
  if (uniform) out.text("uniform=true");
  out.text(")");
}
