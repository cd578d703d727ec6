// Options of particular plot types that both procedures write alike, each from the
// procedure's own option numbers: the bin axes and value positions of heat maps, jitter, the
// colour model and the bins of a histogram that are not given (taken from the run's bin
// dynamics).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "host/messages.h"
#include "template/data/shared_bins.h"
#include "template/graph_state.h"
#include "template/plot/option_rows.h"

class TemplateOut;

// The bin axes of a heat map (shown or not, with their end labels), its missing colour and
// where its values sit in their bins.
struct HeatMapAxesTable {
  int32_t show_x_bins, x_end_labels;  // flags
  int32_t show_y_bins, y_end_labels;
  int32_t no_missing_color;  // a flag bit that NOMISSINGGROUP shares
  EnumWordRow x_values, y_values;
};
template <class Plot>
inline constexpr EnumWord tpl_value_position_words[] = {{Plot::code::xvalues_midpoints, "midpoints"},
                                                        {Plot::code::xvalues_leftpoints, "leftpoints"},
                                                        {Plot::code::xvalues_rightpoints, "rightpoints"}};
// The table over a procedure's generated names of its plot statements.
template <class Plot>
inline constexpr HeatMapAxesTable tpl_heat_map_axes_table{
    .show_x_bins = Plot::flag::showxbins,
    .x_end_labels = Plot::flag::xendlabels,
    .show_y_bins = Plot::flag::showybins,
    .y_end_labels = Plot::flag::yendlabels,
    .no_missing_color = Plot::flag::nomissingcolor,
    .x_values = {Plot::slot::xvalues, "xValues", tpl_value_position_words<Plot>, "midpoints"},
    .y_values = {Plot::slot::yvalues, "yValues", tpl_value_position_words<Plot>, "midpoints"},
};
// " xBinAxis=true|false" (" xEndLabels=true" with shown bins that ask for them), the same for
// Y, " includemissingcolor=false", then XVALUES= and YVALUES=. The missing colour's flag bit
// also asks for no missing group, which a heat map does not take: it is used up here.
void tpl_write_heat_map_axes(TemplateOut& out, const StatementOptions& options, GraphState& state,
                             const HeatMapAxesTable& table);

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
