// Data labels as both procedures write them: the label type of a histogram, the label
// column of every other plot (a variable, the response, a summary column, or the
// frequency and percent columns of summarized charts), how labels that do not fit are
// treated and how long labels are split. Each procedure passes its own option numbers.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "template/graph_state.h"
#include "template/plot/option_rows.h"
#include "template/plot/plot_kind.h"
#include "template/plot/role_writer.h"
#include "template/plot/statement_names.h"

class TemplateOut;

// DATALABELPOS= of the plot statements.
template <class Plot>
inline constexpr auto tpl_data_label_position_words = VU_LABEL_PLACE_WORDS(Plot::code, datalabelpos);
// DATALABEL= of a histogram: the label type.
template <class Histogram>
inline constexpr EnumWord tpl_histogram_label_words[] = {
    {Histogram::code::datalabel_none, "None"},
    {Histogram::code::datalabel_auto, "Auto"},
    {Histogram::code::datalabel_count, "Count"},
    {Histogram::code::datalabel_percent, "Percent"},
    {Histogram::code::datalabel_proportion, "Proportion"},
    {Histogram::code::datalabel_density, "Density"}};
template <class Plot>
inline constexpr EnumWord tpl_data_label_fit_policy_words[] = {
    {Plot::code::datalabelfitpolicy_none, "None"},
    {Plot::code::datalabelfitpolicy_split, "Split"},
    {Plot::code::datalabelfitpolicy_splitalways, "SplitAlways"},
    {Plot::code::datalabelfitpolicy_rotate, "Rotate"},
    {Plot::code::datalabelfitpolicy_insidepreferred, "InsidePreferred"}};

// SEGLABELFITPOLICY= of the bar statements, over a procedure's names of a bar statement.
template <class Bar>
inline constexpr EnumWord tpl_segment_label_fit_policy_words[] = {
    {Bar::code::seglabelfitpolicy_thin, "Thin"},
    {Bar::code::seglabelfitpolicy_none, "None"},
    {Bar::code::seglabelfitpolicy_noclip, "NoClip"}};
template <class Bar>
inline constexpr EnumWordRow tpl_segment_label_fit_policy_row{
    Bar::slot::seglabelfitpolicy, "segmentLabelFitPolicy", tpl_segment_label_fit_policy_words<Bar>};

struct DataLabelTable {
  RoleWriter write_role;
  int name_literals_mark;
  int splitcharnodrop_flag;
  int32_t label_option;            // DATALABEL= variable
  int32_t histogram_label_option;  // DATALABEL= of HISTOGRAM: the label type
  int32_t response_option;         // the Y role
  int32_t colorresponse_option;
  int32_t stat_option;       // STAT= of the summarized charts
  int32_t colorstat_option;  // COLORSTAT= of the summarized charts
  int32_t fit_policy_option;
  int32_t split_char_option;
  int32_t split_justify_option;
  std::span<const EnumWord> histogram_label_words, fit_policy_words, split_justify_words;
};

// The table over a procedure's generated names of its plot statements, its bars (whose
// DATALABEL=, STAT= and COLORSTAT= the summarized charts share) and HISTOGRAM, with its role
// writer and name-literal mark.
template <class Plot, class Bar, class Histogram>
constexpr DataLabelTable tpl_data_label_table(RoleWriter write_role, int name_literals_mark) {
  using slot = typename Plot::slot;
  return {.write_role = write_role,
          .name_literals_mark = name_literals_mark,
          .splitcharnodrop_flag = Plot::flag::splitcharnodrop,
          .label_option = Bar::slot::datalabel,
          .histogram_label_option = Histogram::slot::datalabel,
          .response_option = slot::y,
          .colorresponse_option = slot::colorresponse,
          .stat_option = Bar::slot::stat,
          .colorstat_option = Bar::slot::colorstat,
          .fit_policy_option = slot::datalabelfitpolicy,
          .split_char_option = slot::splitchar,
          .split_justify_option = slot::splitjustify,
          .histogram_label_words = tpl_histogram_label_words<Histogram>,
          .fit_policy_words = tpl_data_label_fit_policy_words<Plot>,
          .split_justify_words = tpl_split_justify_words<Plot>};
}

// The statement as the data labels see it.
struct DataLabelPlot {
  const PlotKindRow* row = nullptr;
  std::string_view response_name;  // the Y role's variable; empty when none
  int32_t summary_ordinal = 0;     // the chart's position in the summary lists
  bool color_response = false;     // the colour options wrote a colour response
};

// " DataLabelType=" and the histogram's label type ("Auto" for the bare flag).
void tpl_write_histogram_label_type(TemplateOut& out, const StatementOptions& options,
                                    const DataLabelTable& table);

// " DataLabel=" with the label column, " DataLabelType=auto" or " barLabel=TRUE". Status(),
// the role writer's failure, or a host failure (a variable the input cannot describe among
// them).
host::Status tpl_write_data_label_column(TemplateOut& out, GraphState& state, const StatementOptions& options,
                                         const DataLabelTable& table, const DataLabelPlot& plot);

// The fit policy, then the split options when SPLITCHAR= is given.
void tpl_write_data_label_fit_and_split(TemplateOut& out, const GraphState& state,
                                        const StatementOptions& options, const DataLabelTable& table,
                                        const PlotKindRow* row);
