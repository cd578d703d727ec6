// The bins of a histogram, which both procedures write alike from their own option numbers:
// what the histogram gives of its own bins as numbers, the rest as the run's bin dynamics, and
// the side of a bin its edge values fall to.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "host/messages.h"
#include "template/data/readback_common.h"
#include "template/graph_state.h"
#include "template/plot/option_rows.h"
#include "template/plot/statement_names.h"

class TemplateOut;

// BOUNDARY=: which side of a bin a value on its edge falls to, over a procedure's HISTOGRAM
// names.
template <class Histogram>
inline constexpr EnumWordRow tpl_histogram_boundary_row =
    keyword_row<typename Histogram::keyword::boundary, WordCase::lower>("boundary");
// Whether the histogram gives BOUNDARY=UPPER: a value on an edge falls to the bin below it.
template <class Histogram>
bool tpl_histogram_boundary_upper(const StatementOptions& options) {
  return options.holds_number(Histogram::slot::boundary) &&
         options.code(Histogram::slot::boundary) == Histogram::code::boundary_upper;
}

// One bin option of a histogram and the dynamic variable that stands in for it.
enum class BinOption : uint8_t { count, start, width };
struct HistogramBin {
  int32_t option;
  std::string_view name;
  std::string_view dynamic;
  BinOption kind;
};
// NBINS=, BINSTART= and BINWIDTH= over a procedure's HISTOGRAM names, each standing in for the
// shared bin it names in `dynamics` when not given.
template <class Histogram>
constexpr std::array<HistogramBin, 3> tpl_histogram_bin_options(const SharedBinNames& dynamics) {
  using slot = typename Histogram::slot;
  return {{{slot::nbins, "nbins", dynamics.count, BinOption::count},
           {slot::binstart, "binstart", dynamics.start, BinOption::start},
           {slot::binwidth, "binwidth", dynamics.width, BinOption::width}}};
}
// "dynamic" and the three names, ";": the declaration of the shared bins in the template.
void tpl_write_shared_bin_dynamics(TemplateOut& out, const SharedBinNames& names);
// " name=" and each bin's number or dynamic, in the rows' order (the count first), then
// " binaxis=false". What the histogram gives of its own bins (a count only when it is a whole
// number of bins), the side its edge values fall to (`upper`: BOUNDARY=UPPER), and the options
// (`roles`) of the variable whose values it bins and of its WEIGHT= and FREQ= variables are
// added to `asks`, from which the shared bins are laid out.
struct HistogramRoleOptions {
  int32_t variable, weight, freq;
};
void tpl_write_histogram_bins(TemplateOut& out, const StatementOptions& options,
                              std::span<const HistogramBin> bins, HistogramRoleOptions roles, bool upper,
                              std::vector<HistogramBinAsk>& asks);
// " name=" and the number of each bin the histogram gives, in the rows' order: its bins when
// they are not shared.
void tpl_write_given_histogram_bins(TemplateOut& out, const StatementOptions& options,
                                    std::span<const HistogramBin> bins);
// A bin width of 0 or less would leave the histogram without bars: it is reported by
// `refused` and used up, so that the statement is written as if it had not been given.
void tpl_refuse_bad_bin_width(StatementOptions& options, int32_t width_option, host::MessageRef<> refused);
