/*
 * Writes the ColorModel option of a plot from two alternative options: a style name wins over a
 * colour list, and nothing is written when both are empty.
 */
#include "template/plot/color_model.h"

#include <string_view>

#include "host/statement.h"
#include "template/text/template_out.h"

void tpl_write_color_model(TemplateOut& out, const StatementOptions& options, int32_t style_option,
                           int32_t list_option) {
  const std::string_view style = options.text(style_option);
  if (!style.empty()) {
    out.text(" ColorModel=").text(style);
    return;
  }
  const OptionSlot* list = options.slot(list_option);
  if (list == nullptr) return;
  const int32_t count = host::slot_text_list_count(*list);
  if (count <= 0) return;
  out.text(" ColorModel=(");
  // A blank follows each colour, even the last.
  for (int32_t i = 0; i < count; ++i)
    out.color(host::slot_text_list_item(*list, i).value_or(std::string_view())).text(" ");
  out.text(")");
}
