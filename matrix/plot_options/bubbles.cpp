// Plot option groups of bubbles: whether their sizes keep an absolute scale (after the
// baseline line) and the order in which they are drawn (after the text pad).
#include "matrix/plot_options/option_groups.h"
#include "matrix_options.h"
#include "template/plot/group_layout.h"

host::Status write_bubble_scale(MatrixPlotContext& context) {
  write_flag_switch_row(context.out, context.state.stmt_flags,
                        tpl_bubble_scale_row<matrix_options::bubble::names>);
  return {};
}

host::Status write_bubble_draw_order(MatrixPlotContext& context) {
  write_enum_word_row(context.out, context.options, tpl_bubble_draw_order_row<matrix_options::bubble::names>);
  return {};
}
