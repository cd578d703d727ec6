// Statistic and distribution options of panel plots (ellipse type, weight and frequency,
// box statistics, histogram scale and boundary, density curves) and the link, model name,
// bar width and arrowhead options.
#include <string>
#include <vector>

#include "matrix/plot_options/option_groups.h"
#include "matrix_options.h"
#include "tests/matrix/plot_writer/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;
namespace density = opt::density::slot;

// One table row: a statement built by `fill` under `keyword`, the exact template text expected and
// the legend label expected, where an empty label means that the group must leave none.
struct GroupCase {
  const char* what;
  const char* keyword;
  // A plain function pointer, so the lambdas in the tables cannot capture anything; whatever a row
  // needs has to be a constant.
  void (*fill)(TestStatement&);
  const char* written;
  const char* label;  // the legend text the group leaves
};

// Runs lists of option writers on a built statement. state_ is shared by all runs of a test, which
// is what lets a later statement conflict with a variable kept from an earlier one.
class StatisticsLinksTest : public MatrixPlotWriterTest {
 protected:
  // Runs the group; `label` receives the legend text it leaves.
  std::string run(const TestStatement& statement, const MatrixGroups& group, int32_t expected = 0,
                  std::string* label = nullptr) {
    // The group's own status is caught here, because the part handed to run_group does nothing and
    // succeeds regardless of how the group ends.
    int32_t result = 0;
    // The group runs once, with the context at hand afterwards.
    run_group(
        statement, [](MatrixPlotContext&) -> host::Status { return {}; },
        [&](MatrixPlotContext& context) {
          result = group(context).code();
          // Copied while the context is at hand; the caller sees only the returned text.
          if (label != nullptr) *label = context.default_legend_label;
        });
    EXPECT_EQ(result, expected);
    // Taking the text also empties it, so consecutive runs in one test can each be compared in
    // full.
    return take();
  }
  // The legend text the case expects the group to leave.
  static void leaves_label(MatrixPlotContext& context, const GroupCase& c) {
    // Handed to expect_group as the check on the context, which the comparison of the written text
    // does not cover.
    EXPECT_EQ(context.default_legend_label, c.label);
  }
};

// Covers defaults as well as settings: an ELLIPSE without a type is a prediction ellipse, and a
// DENSITY without a type is a normal curve. ELLIPSEPARM gets neither text nor label.
TEST_F(StatisticsLinksTest, StatisticOptions) {
  const GroupCase cases[] = {
      // clang-format off
      {"ellipse without a type", "ELLIPSE", [](TestStatement&) {}, " Type=Predicted", "Prediction Ellipse"},
      {"ellipse of the mean", "ELLIPSE", [](TestStatement& s) { s.number(opt::ellipse::slot::type, 1); }, " Type=Mean", "Confidence Ellipse of the Mean"},
      {"ellipse parameters", "ELLIPSEPARM", [](TestStatement&) {}, "", ""},
      {"box statistics", "VBOX",
       [](TestStatement& s) {
         // The options come out in the writer's fixed order, not in the order set here: the
         // percentile is set fifth but written first. Unit 1 turns the interval width 10 into
         // "10px".
         s.flag(opt::plot::flag::labelfar)
             .flag(opt::plot::flag::spread)
             .flag(opt::plot::flag::extreme)
             .number(slot::boxwidth, 0.4)
             .number(slot::percentile, 2)
             .number(slot::intboxwidth, 10)
             .number(slot::intboxwidth_unit, 1);
       },
       " Percentile=2 extreme=true spread=true labelFar=true boxWidth=0.4 intervalBoxWidth=10px", ""},
      {"histogram scale and boundary", "HISTOGRAM", [](TestStatement& s) { s.number(slot::scale, 3).number(slot::boundary, 2); }, " scale=proportion boundary=lower", ""},
      {"kernel", "DENSITY",
       [](TestStatement& s) {
         // Both parameters reach the template, but the legend names only c: "Kernel, c=0.5".
         s.flag(opt::density::flag::type_kernel)
             .number(density::type_kernel_c, 0.5)
             .number(density::type_kernel_weight, 2);
       },
       " kernel( c=0.5 weightFunction=quadratic)", "Kernel, c=0.5"},
      {"kernel without parameters", "DENSITY", [](TestStatement& s) { s.flag(opt::density::flag::type_kernel); }, " kernel()", "Kernel"},
      {"normal", "DENSITY", [](TestStatement&) {}, " normal()", "Normal"},
      {"normal with parameters", "DENSITY", [](TestStatement& s) { s.number(density::type_normal_mu, 0).number(density::type_normal_sigma, 1); }, " normal( mu=0 sigma=1)", "Normal, (*ESC*){unicode mu}=0, (*ESC*){unicode sigma}=1"},
      // clang-format on
  };
  // The two groups run in this order for every row, as they do in the other tests of these
  // options.
  expect_group({write_statistic_options, write_distribution_options}, cases, {}, leaves_label);
  EXPECT_TRUE(message_ids().empty());
}

// A refused parameter is dropped on its own: c=150 disappears while the quadratic weight function
// stays, and sigma=0 leaves an empty normal(). Each refusal leaves a message, but the run still
// returns 0.
TEST_F(StatisticsLinksTest, ParametersOutOfRangeAreLeftOut) {
  TestStatement kernel("DENSITY");
  kernel.flag(opt::density::flag::type_kernel)
      .number(density::type_kernel_c, 150)
      .number(density::type_kernel_weight, 2);
  std::string label;
  EXPECT_EQ(run(kernel, {write_statistic_options, write_distribution_options}, 0, &label),
            " kernel( weightFunction=quadratic)");
  // The refused c must not appear in the legend either, so the label falls back to the plain name.
  EXPECT_EQ(label, "Kernel");
  TestStatement normal("DENSITY");
  normal.number(density::type_normal_sigma, 0);
  EXPECT_EQ(run(normal, {write_statistic_options, write_distribution_options}), " normal()");
  // Messages pile up over both runs, so the list also fixes their order.
  EXPECT_EQ(message_ids(),
            (std::vector<std::string>{id(msg::matrix::kernel_c_refused), id(msg::matrix::sigma_refused)}));
}

TEST_F(StatisticsLinksTest, CountScaleAndDensityScale) {
  TestStatement histogram("HISTOGRAM");
  histogram.number(slot::scale, 2);
  EXPECT_EQ(run(histogram, {write_statistic_options, write_distribution_options}), " scale=count");
  // A count scale has a side effect on the shared state: it marks the response as integer.
  EXPECT_TRUE(state_.flag(opt::mark::integer_response));

  TestStatement hidden("DENSITY");
  // Both marks together make the density drop its scale silently; the next statement has only the
  // histogram_scale mark and gets a message for the same omission.
  hidden.number(slot::scale, 2).flag(opt::mark::histogram_scale).flag(opt::mark::hidden_histogram);
  EXPECT_EQ(run(hidden, {write_statistic_options, write_distribution_options}), " normal()")
      << "the hidden histogram carries the scale";
  // Checked at this point so that the message expected below can only come from the last
  // statement.
  EXPECT_TRUE(message_ids().empty());
  TestStatement over("DENSITY");
  over.number(slot::scale, 1).flag(opt::mark::histogram_scale);
  EXPECT_EQ(run(over, {write_statistic_options, write_distribution_options}), " normal()");
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::matrix::density_scale_ignored)});
}

// The bar and line charts write no weight or frequency themselves but leave the variables in the
// state, where the first statement wins. HISTOGRAM and VBOX write theirs straight into the
// template.
TEST_F(StatisticsLinksTest, WeightAndFrequency) {
  TestStatement bar("VBAR");
  bar.variable(slot::weight, kWeight).variable(slot::freq, kCost);
  EXPECT_EQ(run(bar, {write_statistic_options, write_distribution_options}), "")
      << "the summary step reads them";
  EXPECT_EQ(state_.weight_var, static_cast<uint32_t>(kWeight));
  EXPECT_EQ(state_.freq_var, static_cast<uint32_t>(kCost));
  // Both variables are registered although no text was written for them.
  EXPECT_EQ(entries(state_.registered_vars), (std::vector<int32_t>{kWeight, kCost}));

  // Both variables differ from those kept by the bar chart. The statement still succeeds; the kept
  // ones stay and one message is left for each option.
  TestStatement other("VLINE");
  other.variable(slot::weight, kSales).variable(slot::freq, kSales);
  EXPECT_EQ(run(other, {write_statistic_options, write_distribution_options}), "");
  EXPECT_EQ(state_.weight_var, static_cast<uint32_t>(kWeight));
  EXPECT_EQ(state_.freq_var, static_cast<uint32_t>(kCost));
  EXPECT_EQ(message_ids(),
            (std::vector<std::string>{id(msg::matrix::weight_differs), id(msg::matrix::freq_differs)}));

  TestStatement histogram("HISTOGRAM");
  histogram.variable(slot::weight, kWeight);
  EXPECT_EQ(run(histogram, {write_statistic_options, write_distribution_options}), " Weight=Weight");
  TestStatement box("VBOX");
  box.variable(slot::freq, kCost).flag(opt::plot::flag::missing);
  EXPECT_EQ(run(box, {write_statistic_options, write_distribution_options}), " Freq=Cost");
  // The box plot's missing flag ends up in the shared state, not in the written text.
  EXPECT_EQ(state_.include_missing, 1);

  TestStatement character("HISTOGRAM");
  character.variable(slot::weight, kRegion);
  EXPECT_EQ(run(character, {write_statistic_options, write_distribution_options}, 1), "");
  TestStatement character_freq("DOT");
  // kShop also differs from the frequency variable kept above, yet only the refusal of a character
  // variable is reported.
  character_freq.variable(slot::freq, kShop);
  EXPECT_EQ(run(character_freq, {write_statistic_options, write_distribution_options}, 1), "");
  // Two messages about differing variables come first, then two refusals, which puts the refusals
  // at indexes 2 and 3. The ASSERT guards those reads.
  ASSERT_EQ(message_ids().size(), 4u);
  EXPECT_EQ(message_args(2), (std::vector<std::string>{" WEIGHT=", "WEIGHT=", "Region"}));
  EXPECT_EQ(message_args(3), (std::vector<std::string>{" FREQ=", "FREQ=", "Shop"}));
}

// Three rows hold rules of their own: noarrowheads suppresses the shape even when one is set, the
// arrowhead shape is written before the direction, and a double quote in a model name is replaced
// by a unicode escape so that it cannot end the quoted option.
TEST_F(StatisticsLinksTest, LinkModelBarWidthAndArrowheads) {
  const GroupCase cases[] = {
      // clang-format off
      {"no arrowheads", "VECTOR", [](TestStatement& s) { s.flag(opt::vector::flag::noarrowheads).number(slot::arrowheadshape, 3); }, " Arrowheads=false", ""},
      {"vector direction", "VECTOR",
       [](TestStatement& s) {
         s.number(opt::vector::slot::arrowdirection, 3).number(slot::arrowheadshape, 2);
       },
       " ArrowheadShape=closed ArrowDirection=both", ""},
      {"series position", "SERIES", [](TestStatement& s) { s.number(opt::series::slot::arrowheadpos, 2); }, " ArrowHeadPosition=end", ""},
      {"series shape", "SERIES", [](TestStatement& s) { s.number(slot::arrowheadshape, 1); }, " ArrowheadShape=open", ""},
      {"bar width", "VBAR", [](TestStatement& s) { s.number(slot::barwidth, 0.85); }, " barwidth=0.85", ""},
      {"model name", "BAND", [](TestStatement& s) { s.text(opt::band::slot::modelname, "fit \"1\""); }, " modelName=\"fit (*ESC*){unicode '0022'x}1(*ESC*){unicode '0022'x}\"", ""},
      {"link", "SCATTER", [](TestStatement& s) { s.variable(slot::url, kShop); }, " URL=Shop", ""},
      // clang-format on
  };
  expect_group({write_url_link, write_model_name, write_bar_width, write_arrowheads}, cases, {},
               leaves_label);

  // The link row of the table has already carried kShop once, and expect_group leaves state_ as it
  // is. This second plot therefore brings the list to two entries, with no merging of equal
  // variables.
  TestStatement again("SCATTER");
  again.variable(slot::url, kShop);
  EXPECT_EQ(run(again, {write_url_link, write_model_name, write_bar_width, write_arrowheads}), " URL=Shop");
  EXPECT_EQ(entries(state_.carried_vars), (std::vector<int32_t>{kShop, kShop})) << "one entry per plot";

  TestStatement unknown("SCATTER");
  // Stands for a variable that cannot be found: the lookup's status has to come back unchanged,
  // and no part of the option may be written.
  unknown.variable(slot::url, 99);
  EXPECT_EQ(
      run(unknown, {write_url_link, write_model_name, write_bar_width, write_arrowheads}, kStatusNotFound),
      "");
}

}  // namespace
}  // namespace vutest
