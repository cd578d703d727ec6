// Data labels as both procedures write them: the label type of a histogram, the label
// column of every other plot (a variable, the response, a summary column, or the
// frequency and percent columns of summarized charts), how labels that do not fit are
// treated, how long labels are split and where labels sit. Each procedure passes its own
// option numbers.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "host/messages.h"
#include "template/graph_state.h"
#include "template/plot/option_rows.h"
#include "template/plot/plot_kind.h"
#include "template/plot/plot_write_context.h"
#include "template/plot/role_writer.h"
#include "template/plot/statement_names.h"

class TemplateOut;

// SEGLABELFITPOLICY= of the bar statements, over a procedure's names of a bar statement.
template <class Bar>
inline constexpr EnumWordRow tpl_segment_label_fit_policy_row =
    keyword_row<typename Bar::keyword::seglabelfitpolicy, WordCase::camel>("segmentLabelFitPolicy");

// DATALABELPOS= DATA, where a bar's label sits by its data: no place word (a grammar whose plot
// statements lack it has none to give).
template <class Plot>
inline constexpr OtherWord kDataLabelPlaceOfData[] = {{VU_NAME_OR_NONE(Plot::code, datalabelpos_data), ""}};

struct DataLabelTable {
  RoleWriter write_role;
  int name_literals_mark;
  int label_flag;  // DATALABEL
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
  // VUCHART writes DATALABELPOS= whether or not the plot shows data labels; VUMATRIX writes
  // every data-label option only under DATALABEL.
  bool position_without_labels;
  host::MessageRef<> split_labels_top_right;  // split labels without a position go top right
};

// The table over a procedure's generated names of its plot statements, its bars (whose
// DATALABEL=, STAT= and COLORSTAT= the summarized charts share) and HISTOGRAM, with its role
// writer, name-literal mark, its rule for DATALABELPOS= and the message of labels split
// without a position. The template takes the keywords of the enumerated options in camel case.
template <class Plot, class Bar, class Histogram>
constexpr DataLabelTable tpl_data_label_table(RoleWriter write_role, int name_literals_mark,
                                              bool position_without_labels,
                                              host::MessageRef<> split_labels_top_right) {
  using slot = typename Plot::slot;
  using keyword = typename Plot::keyword;
  constexpr auto& kPlaceOfData = kDataLabelPlaceOfData<Plot>;
  return {.write_role = write_role,
          .name_literals_mark = name_literals_mark,
          .label_flag = Plot::flag::datalabel,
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
          .position =
              keyword_row<typename keyword::datalabelpos, WordCase::camel, kPlaceOfData>("dataLabelPosition"),
          .position_without_labels = position_without_labels,
          .split_labels_top_right = split_labels_top_right};
}

// Under DATALABEL: a histogram's " DataLabelType=" and its label type ("Auto" for the bare
// flag); on every other plot, unless its labels are shown in tables beside the plot
// (`in_tables`), " DataLabel=" with the label column, " DataLabelType=auto" or
// " barLabel=TRUE", then the fit policy and, when SPLITCHAR= is given, the split options.
// Status(), the role writer's failure, or a host failure (a variable the input cannot describe
// among them).
host::Status tpl_write_data_labels(PlotWriteContext& context, const DataLabelTable& table, bool in_tables);

// " dataLabelPosition=" and DATALABELPOS='s word; without a position, the labels that
// SPLITCHAR= splits under DATALABEL go to the top right of the point, except on blocks, boxes
// and bars.
void tpl_write_data_label_position(PlotWriteContext& context, const DataLabelTable& table);

// " dataLabelPosition=TopRight", and the message that says so.
void tpl_write_split_labels_top_right(TemplateOut& out, const DataLabelTable& table);
