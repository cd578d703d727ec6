#include "template/plot/histogram_bins.h"

#include "template/text/template_out.h"

namespace {

// A bin count the run can compute the shared bins with, else -1.
int32_t bin_count(double value) {
  if (!(value >= 1 && value < 2147483648.0)) return -1;
  return static_cast<int32_t>(value);
}

// Each bin in the rows' order: " name=" and its number as given (a start or width reaches the
// renderer as given), or, with `dynamics`, the dynamic that stands in for a bin not given.
void write_bins(TemplateOut& out, const StatementOptions& options, std::span<const HistogramBin> bins,
                bool dynamics) {
  for (const HistogramBin& bin : bins) {
    if (!options.holds_number(bin.option)) {
      if (dynamics) out.option(bin.name).text(bin.dynamic);
      continue;
    }
    const double value = options.number(bin.option);
    out.option(bin.name);
    if (bin.kind == BinOption::count)
      out.number(value);
    else
      out.data_number(value);
  }
}

}  // namespace

void tpl_refuse_bad_bin_width(StatementOptions& options, int32_t width_option, host::MessageRef<> refused) {
  if (!options.holds_number(width_option) || options.number(width_option) > 0) return;
  (void)refused();
  options.consume(width_option);
}

void tpl_write_histogram_bins(TemplateOut& out, const StatementOptions& options,
                              std::span<const HistogramBin> bins, HistogramRoleOptions roles, bool upper,
                              std::vector<HistogramBinAsk>& asks) {
  HistogramBinAsk& ask = asks.emplace_back();
  ask.variable = options.variable(roles.variable);
  ask.weight = options.variable(roles.weight);
  ask.frequency = options.variable(roles.freq);
  ask.upper = upper;
  for (const HistogramBin& bin : bins) {
    if (!options.holds_number(bin.option)) continue;
    const double value = options.number(bin.option);
    if (bin.kind == BinOption::count) {
      const int32_t count = bin_count(value);
      if (count > 0) ask.count = count;
    }
    if (bin.kind == BinOption::start) ask.start = value;
    if (bin.kind == BinOption::width) ask.width = value;
  }
  write_bins(out, options, bins, true);
  out.text(" binaxis=false");
}

void tpl_write_given_histogram_bins(TemplateOut& out, const StatementOptions& options,
                                    std::span<const HistogramBin> bins) {
  write_bins(out, options, bins, false);
}

void tpl_write_shared_bin_dynamics(TemplateOut& out, const SharedBinNames& names) {
  out.text("dynamic ").text(names.count).text(" ").text(names.start).text(" ").text(names.width).text(";");
}
