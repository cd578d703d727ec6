// Plot option groups of bubbles: whether their sizes keep an absolute scale (after the
// baseline line) and the order in which they are drawn (after the text pad).
#include "chart/plot_options/option_groups.h"
#include "chart_options.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;
namespace flag = opt::plot::flag;

constexpr FlagSwitchRow kAbsoluteScale{flag::absscale, " RelativeScale=false"};

constexpr EnumWord kDrawOrderWords[] = {{1, "Size"}, {2, "Data"}};
constexpr EnumWordRow kDrawOrder{slot::draworder, "DrawOrder", kDrawOrderWords};

}  // namespace

host::Status write_bubble_scale(ChartPlotContext& context) {
  write_flag_switch_row(context.out, context.state.stmt_flags, kAbsoluteScale);
  return {};
}

host::Status write_bubble_draw_order(ChartPlotContext& context) {
  write_enum_word_row(context.out, context.options, kDrawOrder);
  return {};
}
