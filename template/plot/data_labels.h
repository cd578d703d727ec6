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

// SEGLABELFITPOLICY= of the bar statements, over a procedure's names of a bar statement.
template <class Bar>
inline constexpr EnumWordRow tpl_segment_label_fit_policy_row =
    keyword_row<typename Bar::keyword::seglabelfitpolicy, WordCase::camel>("segmentLabelFitPolicy");

// DATALABELPOS= DATA, where a bar's label sits by its data: no place word.
inline constexpr OtherWord kDataLabelPlaceOfData[] = {{"DATA", ""}};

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
  EnumWordRow position;  // DATALABELPOS=
};

// The table over a procedure's generated names of its plot statements, its bars (whose
// DATALABEL=, STAT= and COLORSTAT= the summarized charts share) and HISTOGRAM, with its role
// writer and name-literal mark. The template takes the keywords of the enumerated options in
// camel case.
template <class Plot, class Bar, class Histogram>
constexpr DataLabelTable tpl_data_label_table(RoleWriter write_role, int name_literals_mark) {
  using slot = typename Plot::slot;
  using keyword = typename Plot::keyword;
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
          .histogram_label_words = keyword_words<typename Histogram::keyword::datalabel, WordCase::camel>,
          .fit_policy_words = keyword_words<typename keyword::datalabelfitpolicy, WordCase::camel>,
          .split_justify_words = keyword_words<typename keyword::splitjustify, WordCase::camel>,
          .position = keyword_row<typename keyword::datalabelpos, WordCase::camel, kDataLabelPlaceOfData>(
              "dataLabelPosition")};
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
