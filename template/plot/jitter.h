// The jitter of markers that share a position, which both procedures write alike from their
// own option numbers.
#pragma once

#include <cstdint>
#include <span>

#include "template/plot/option_rows.h"

class TemplateOut;

// JITTER, JITTER=UNIFORM and JITTERWIDTH=: " jitter=auto" and " jitteropts=(width= uniform=true)".
struct JitterOptions {
  int32_t jitter_flag;
  int32_t uniform_flag;
  int32_t width_option;
};
void tpl_write_jitter(TemplateOut& out, const StatementOptions& options, std::span<const uint8_t, 32> flags,
                      const JitterOptions& jitter);
