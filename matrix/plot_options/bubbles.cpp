// Plot option groups of bubbles: whether their sizes keep an absolute scale (after the
// baseline line) and the order in which they are drawn (after the text pad).
#include "matrix/plot_options/option_groups.h"
#include "matrix_options.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;

constexpr FlagSwitchRow kAbsoluteScale{opt::bubble::flag::absscale, " RelativeScale=false"};

constexpr EnumWord kDrawOrderWords[] = {{1, "Size"}, {2, "Data"}};
constexpr EnumWordRow kDrawOrder{opt::bubble::slot::draworder, "DrawOrder", kDrawOrderWords};

}  // namespace

host::Status write_bubble_scale(MatrixPlotContext& context) {
  write_flag_switch_row(context.out, context.state.stmt_flags, kAbsoluteScale);
  return {};
}

host::Status write_bubble_draw_order(MatrixPlotContext& context) {
  write_enum_word_row(context.out, context.options, kDrawOrder);
  return {};
}
