// After a summarized line chart with limits: the limits scatter, drawn by the shared limit
// overlay (template/plot/limit_overlay.h) over this procedure's numbers.
#include "template/plot/limit_overlay.h"
#include "host/messages.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix/plot_options/option_tables.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "template/plot/plot_codes.h"

namespace {

namespace opt = matrix_options;
namespace code = opt::plot::code;

// The summary step and the overlay read the limit record by the shared names of these codes.
static_assert(code::limits_both == kLimitsBoth && code::limits_upper == kLimitsUpper &&
              code::limits_lower == kLimitsLower && code::limitstat_clm == kLimitStatClm &&
              code::limitstat_stderr == kLimitStatStdErr && code::limitstat_stddev == kLimitStatStdDev);

constexpr LimitOverlayTable kOverlay = tpl_limit_overlay_table<opt::plot::names, opt::vbar::names>(
    {.write_role = matrix_write_role_variable,
     .write_summary_role = matrix_write_summary_role,
     .error_bar_attrs = &matrix_bundle::kErrorBarAttrs,
     .x2axis_flag = -1,
     .y2axis_flag = -1,
     .group_of_run_record = false,
     .contrast_after_line_default = false,
     .contrast_style_offset = -1,
     .offset_out_of_range = host::message_ref<msg::matrix::discrete_offset_range>});

}  // namespace

host::Status write_limit_overlay(MatrixPlotContext& context) {
  return tpl_write_limit_overlay(context, kOverlay);
}
