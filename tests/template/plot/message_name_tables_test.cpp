// The shared tables made over a procedure's message names: each names the messages and words
// of the set it is made over (VUCHART's 854, VUMATRIX's 860), never the other's, and the
// options of the statement names it is made over.
#include <gtest/gtest.h>

#include "chart_options.h"
#include "host/messages.h"
#include "matrix_options.h"
#include "template/data/summary_step.h"
#include "template/plot/plot_display.h"
#include "template/plot/weight_freq.h"

namespace {

// A message reference names `message` when it issues its set and number.
template <typename Ref>
bool names(const Ref& ref, host::MessageNumber message) {
  // Both parts are compared, because the same number may occur in either set.
  return ref.set() == message.set && ref.number() == message.number;
}

// Pairs a procedure's message names with its set number. The number is typed by hand, so the tests
// compare the names against a value that does not come from them.
struct ChartSet {
  using Msg = msg::chart::names;
  static constexpr int32_t set = 854;
};
struct MatrixSet {
  using Msg = msg::matrix::names;
  static constexpr int32_t set = 860;
};

template <typename Set>
class MessageNameTablesTest : public ::testing::Test {};
using Sets = ::testing::Types<ChartSet, MatrixSet>;
// Runs every TYPED_TEST below twice, once with each set as TypeParam.
TYPED_TEST_SUITE(MessageNameTablesTest, Sets);

TYPED_TEST(MessageNameTablesTest, TheSummaryStepNamesItsOwnSet) {
  using Msg = typename TypeParam::Msg;
  // Being constexpr, the table must be computable at compile time; otherwise the test does not
  // build.
  constexpr SummaryStepTable table = tpl_summary_step_table<Msg>();
  // Every word and message of the table is of the procedure's set.
  for (const host::CatalogueWord word :
       {table.stat_labels.sum, table.stat_labels.mean, table.stat_labels.frequency, table.stat_labels.percent,
        table.stat_labels.median, table.percent_label, table.frequency_label, table.upper_label,
        table.lower_label, table.nothing_drawn.by_group})
    EXPECT_EQ(word.set, TypeParam::set);
  // The loop above checks only the set and would pass with two words of the same set swapped, so
  // these compare the words themselves.
  EXPECT_EQ(table.stat_labels.median, Msg::word_median);
  EXPECT_EQ(table.percent_label, Msg::word_percent_column);
  EXPECT_EQ(table.frequency_label, Msg::word_frequency);
  // The message members are references rather than plain numbers, so they are compared through
  // names().
  EXPECT_TRUE(names(table.alpha_differs, Msg::one_alpha));
  EXPECT_TRUE(names(table.weight_not_used_by_charts, Msg::weight_not_used_by_charts));
  EXPECT_TRUE(names(table.weight_used_by_chart, Msg::weight_used_by_chart));
  EXPECT_TRUE(names(table.missing_value_leaves_out, Msg::missing_value_leaves_out));
  EXPECT_TRUE(names(table.group_percent_without_group, Msg::group_percent_needs_group));
  EXPECT_TRUE(names(table.lower_limit_beyond_range, Msg::lower_limit_beyond_range));
  EXPECT_TRUE(names(table.nothing_drawn.left_by_freq_or_classes, Msg::nothing_left_by_freq_or_classes));
  EXPECT_TRUE(names(table.nothing_drawn.chart_weights_leave_no_mean, Msg::chart_weights_leave_no_mean));
  // What only the panels have is the panel procedure's to set.
  EXPECT_FALSE(table.panel_cells);
  EXPECT_FALSE(table.nothing_drawn.panel_cell.has_value());
  EXPECT_FALSE(table.by_percent_without_by.has_value());
  EXPECT_FALSE(table.percent_checks_first);
}

TYPED_TEST(MessageNameTablesTest, TheDensityCurveNamesItsOwnSet) {
  using Msg = typename TypeParam::Msg;
  // The density options are the chart's for both message sets, which shows that option names and
  // message names are chosen independently. The three numbers differ, so arguments stored in each
  // other's place would be noticed.
  constexpr DensityCurveTable table =
      tpl_density_curve_table<chart_options::density::names, Msg>(101, 102, 103);
  EXPECT_EQ(table.kernel_flag, chart_options::density::flag::type_kernel);
  EXPECT_EQ(table.kernel_c, 101);
  EXPECT_EQ(table.normal_mu, 102);
  EXPECT_EQ(table.normal_sigma, 103);
  EXPECT_EQ(table.kernel_word, Msg::word_kernel);
  EXPECT_EQ(table.normal_word, Msg::word_normal);
  // Ties the equalities above to the set number: the word must carry 854 or 860 itself, not merely
  // equal the name it was made from.
  EXPECT_EQ(table.kernel_word.set, TypeParam::set);
  EXPECT_TRUE(names(table.c_refused, Msg::kernel_c_refused));
  EXPECT_TRUE(names(table.sigma_refused, Msg::sigma_refused));
}

TYPED_TEST(MessageNameTablesTest, WeightAndFreqNameTheirOwnSetAndOptions) {
  using Msg = typename TypeParam::Msg;
  using Plot = matrix_options::plot::names;
  // The matrix's plot options serve both message sets here. 77 and true are passed only to be
  // found again in name_literals_mark and label_column.
  constexpr WeightFreqTable table = tpl_weight_freq_table<Plot, Msg>(nullptr, 77, true);
  EXPECT_EQ(table.weight_option, matrix_options::plot::slot::weight);
  EXPECT_EQ(table.freq_option, matrix_options::plot::slot::freq);
  // If both options had the same slot, the two checks above could not tell a swap of weight and
  // freq.
  EXPECT_NE(table.weight_option, table.freq_option);
  EXPECT_EQ(table.name_literals_mark, 77);
  EXPECT_TRUE(table.label_column);
  EXPECT_TRUE(names(table.role_needs_number, Msg::role_needs_number));
  // The fields are pointers to members of GraphState, so this checks which variable each entry
  // refers to without needing a state object.
  EXPECT_EQ(table.run_weight.field, &GraphState::weight_var);
  EXPECT_EQ(table.run_freq.field, &GraphState::freq_var);
  EXPECT_TRUE(names(table.run_weight.differs, Msg::weight_differs));
  EXPECT_TRUE(names(table.run_freq.differs, Msg::freq_differs));
  // The comparisons above only show that the table agrees with Msg; this one shows that Msg itself
  // belongs to the expected set.
  EXPECT_EQ(Msg::weight_differs.set, TypeParam::set);
}

}  // namespace
