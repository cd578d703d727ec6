#include "template/plot/limit_overlay.h"

#include "template/text/template_out.h"

host::Status tpl_write_limit_overlay_end(TemplateOut& out, const StatementOptions& options,
                                    const LimitOverlayEndTable& table) {
  if (options.holds_number(table.transparency))
    out.text(" DataTransparency=").number(options.number(table.transparency));
  if (options.holds_number(table.discrete_offset)) {
    const double offset = options.number(table.discrete_offset);
    if (!(offset >= -0.5 && offset <= 0.5)) {
      table.offset_out_of_range();
      return 1;
    }
    out.text(" discreteOffset=").number(offset);
  }
  if (options.holds_number(table.cap_scale))
    out.text(" errorBarCapScale=").number(options.number(table.cap_scale));
  out.text(";");
  return 0;
}
