// Options of particular plot types that both procedures write alike, each from the
// procedure's own option numbers: jitter, the colour model and the bins of a histogram
// that are not given (taken from the run's bin dynamics).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "host/messages.h"
#include "template/data/shared_bins.h"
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

// COLORMODEL= as a style element (" ColorModel=name") or a list of colours
// (" ColorModel=(CX... CX... )").
void tpl_write_color_model(TemplateOut& out, const StatementOptions& options, int32_t style_option,
                           int32_t list_option);

// One bin option of a histogram and the dynamic variable that stands in for it.
enum class BinOption : uint8_t { count, start, width };
struct HistogramBin {
  int32_t option;
  std::string_view name;
  std::string_view dynamic;
  BinOption kind;
};
// " name=" and each bin's number or dynamic, in the rows' order (the count first), then
// " binaxis=false". What the histogram gives of its own bins (a count only when it is a whole
// number of bins) and the variable (`variable_option`) whose values it bins are added to
// `asks`, from which the shared bins are laid out.
void tpl_write_histogram_bins(TemplateOut& out, const StatementOptions& options,
                              std::span<const HistogramBin> bins, int32_t variable_option,
                              std::vector<HistogramBinAsk>& asks);
// A bin width of 0 or less would leave the histogram without bars: it is reported by
// `refused` and used up, so that the statement is written as if it had not been given.
void tpl_refuse_bad_bin_width(StatementOptions& options, int32_t width_option, host::MessageRef<> refused);
