// Weights and frequencies, box, histogram and density options; arrowheads, cap scales and
// error-bar attributes; a plot without any label of its own takes the fixed word of its kind.
#include "chart/plot_options/option_groups.h"
#include "chart_options.h"
#include "tests/chart/plot_writer/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;
namespace flag = opt::plot::flag;

// One row of a table for expect_group, which builds a statement of `keyword`, lets `fill` set its
// options and compares the text with `written` exactly, leading blank included. The last two
// fields are read by label_and_messages alone. A row that leaves them out demands an empty default
// label and no message, so a group that starts to set either one fails that row.
struct GroupCase {
  const char* what;
  const char* keyword;
  StatementFill fill;
  const char* written;
  const char* legend_label = "";  // the default legend label afterwards
  std::string messages = "";      // module messages, blank-separated
};

// Keeps the two table steps as members that capture `this`, because they need the host's messages,
// while expect_group hands them just the context and the row.
class OptionGroupTest : public PlotWriterTest {
 protected:
  // Each case starts with no messages, and ends with the default legend label and the
  // messages it expects.
  const CaseStep<GroupCase> no_messages = [this](ChartPlotContext&, const GroupCase&) {
    // One test runs its whole table over the same host_, so messages of an earlier row would
    // otherwise be counted against the next one.
    host_.messages().clear();
  };
  const CaseStep<GroupCase> label_and_messages = [this](ChartPlotContext& context, const GroupCase& c) {
    EXPECT_EQ(context.default_legend_label, c.legend_label);
    std::string messages;
    // The blank goes in before each id but the first: two messages A and B give "A B", and none
    // gives "", which equals the default of GroupCase. The loop variable hides the helper id()
    // inside this loop.
    for (const std::string& id : message_ids()) messages += (messages.empty() ? "" : " ") + id;
    EXPECT_EQ(messages, c.messages);
  };
};

// Each row goes through the same five groups, so its text also shows that the groups it is not
// about add nothing for that statement. expect_group requires code 0, which means that the
// messages named in these rows are notes: the statement is still written.
TEST_F(OptionGroupTest, WeightFreqBoxHistogramAndDensityOptions) {
  const GroupCase cases[] = {
      // clang-format off
      {"histogram weight", "HISTOGRAM", [](TestStatement& s) { s.variable(slot::weight, kWeight); }, " Weight=Weight"},
      {"scatter freq role", "SCATTER", [](TestStatement& s) { s.variable(slot::freq, kWeight); }, " Freq=Weight"},
      {"box options", "VBOX",
       [](TestStatement& s) {
         // The width and its unit sit in separate slots and are joined when written: 10 with unit
         // 1 becomes "10px". boxwidth has no unit and stays a bare 0.5.
         s.number(slot::percentile, 25)
             .flag(flag::extreme)
             .flag(flag::spread)
             .flag(flag::labelfar)
             .number(slot::boxwidth, 0.5)
             .number(slot::intboxwidth, 10)
             .number(slot::intboxwidth_unit, 1);
       },
       " Percentile=25 extreme=true spread=true labelFar=true boxWidth=0.5 intervalBoxWidth=10px"},
      {"band model", "BAND", [](TestStatement& s) { s.text(slot::modelname, "fit1"); }, " modelName=\"fit1\""},
      {"histogram scale, boundary and bins", "HISTOGRAM",
       [](TestStatement& s) {
         // Scale and boundary are given as codes and written as words: scale 2 becomes "count",
         // boundary 2 becomes "lower". A binstart of 0 is written as well, so zero counts as a
         // given value and not as an absent one.
         s.number(slot::scale, 2)
             .number(slot::boundary, 2)
             .number(slot::nbins, 10)
             .number(slot::binstart, 0)
             .number(slot::binwidth, 2.5);
       },
       " scale=count boundary=lower nbins=10 binstart=0 binwidth=2.5"},
      // A start or width of more digits than "%g" keeps reaches the renderer as given.
      {"histogram bins of nine digits", "HISTOGRAM", [](TestStatement& s) { s.number(slot::binstart, 0.123456789).number(slot::binwidth, 1.23456789); }, " binstart=0.123456789 binwidth=1.23456789"},
      {"shared scales: the bins come with the offsets", "HISTOGRAM",
       [](TestStatement& s) {
         // nbins=10 is set but must not show up in the text while the shared_ranges mark is on;
         // the row for scale, boundary and bins, without the mark, does write it. The scale is
         // written in both.
         s.number(slot::scale, 3).number(slot::nbins, 10).flag(opt::mark::shared_ranges);
       },
       " scale=proportion"},
      {"kernel without a usable C", "DENSITY",
       [](TestStatement& s) {
         // A C of 0 is refused with a message, and then treated as if it had not been given: the
         // option is an empty "kernel()" and the label a plain "Kernel".
         s.flag(opt::density::flag::type_kernel).number(opt::density::slot::type_c, 0);
       },
       " kernel()", "Kernel", id(msg::chart::kernel_c_refused)},
      {"kernel with C and weight function", "DENSITY",
       [](TestStatement& s) {
         // C goes into both the option and the default legend label, but the weight function goes
         // into the option only. Its code 2 is written as "quadratic".
         s.flag(opt::density::flag::type_kernel)
             .number(opt::density::slot::type_c, 0.5)
             .number(opt::density::slot::type_weight, 2);
       },
       " kernel( c=0.5 weightFunction=quadratic)", "Kernel, c=0.5"},
      {"normal with both parameters", "DENSITY",
       [](TestStatement& s) {
         // The same two numbers are written twice: as mu= and sigma= in the option, and after the
         // Unicode escapes of the Greek letters in the legend label.
         s.number(opt::density::slot::type_mu, 1).number(opt::density::slot::type_sigma, 2);
       },
       " normal( mu=1 sigma=2)", "Normal, (*ESC*){unicode mu}=1, (*ESC*){unicode sigma}=2"},
      {"normal with a sigma of 0", "DENSITY", [](TestStatement& s) { s.number(opt::density::slot::type_sigma, 0); }, " normal()", "Normal", id(msg::chart::sigma_refused)},
      // The histogram of the first case drew its bars in percent (no SCALE=): a density's own
      // SCALE= is news only when it differs.
      {"density scale after a histogram of another scale", "DENSITY",
       [](TestStatement& s) {
         // Count differs from the percent of the earlier histogram, so the message is expected. In
         // this row and the next two the scale itself stays out of the text, which is a bare
         // "normal()" each time.
         s.number(slot::scale, opt::plot::code::scale_count).flag(opt::mark::several_histograms);
       },
       " normal()", "Normal", id(msg::chart::density_scale_ignored)},
      {"density scale after a histogram of the same scale", "DENSITY",
       [](TestStatement& s) {
         // The row differs from the one above in the scale code alone, which pins the message to
         // the comparison of scales and not to the mere presence of SCALE= after several
         // histograms.
         s.number(slot::scale, opt::plot::code::scale_percent).flag(opt::mark::several_histograms);
       },
       " normal()", "Normal"},
      {"density that draws the hidden histogram", "DENSITY",
       [](TestStatement& s) {
         s.number(slot::scale, 1).flag(opt::mark::several_histograms).flag(opt::mark::hidden_histogram);
       },
       " normal()", "Normal"},
      {"url and bar width", "VBARPARM", [](TestStatement& s) { s.variable(slot::url, kShop).number(slot::barwidth, 0.5); }, " URL=Shop barwidth=0.5"},
      // clang-format on
  };
  expect_group({write_statistic_options, write_model_name, write_distribution_options, write_url_link,
                write_bar_width},
               cases, no_messages, label_and_messages);
}

// Besides its text, the count scale leaves a mark in the run record. Only the mark is checked
// here, since the table above already covers "scale=count"; the run must first end with 0, or the
// mark would say nothing about a finished statement.
TEST_F(OptionGroupTest, HistogramCountScaleMarksTheCountAxis) {
  TestStatement statement("HISTOGRAM");
  statement.number(slot::scale, 2);
  GroupRun run(statement, state_);
  ASSERT_EQ(run.run({write_statistic_options, write_model_name, write_distribution_options, write_url_link,
                     write_bar_width}),
            0);
  EXPECT_TRUE(state_.flag(opt::mark::count_response));
}

// The first summarized chart with a weight or frequency variable records it for the whole run.
// Later charts naming the same variable pass silently; a chart naming another one gets a message
// but still ends with 0, and the record is not changed. Here three charts name Weight and a fourth
// names Cost, so Weight remains.
TEST_F(OptionGroupTest, SummarizedChartsFixTheRunsWeightAndFreq) {
  const struct {
    int option;
    // A pointer to member lets one loop body check weight_var and freq_var alike.
    uint32_t GraphState::*field;
    std::string differs;
  } kinds[] = {{slot::weight, &GraphState::weight_var, id(msg::chart::weight_differs)},
               {slot::freq, &GraphState::freq_var, id(msg::chart::freq_differs)}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.differs);
    host_.messages().clear();
    // 0 stands for no variable recorded yet, so the first VBAR below is the chart that sets the
    // field.
    state_.*kind.field = 0;
    for (const char* keyword : {"VBAR", "HLINE", "DOT"}) {
      TestStatement chart(keyword);
      chart.variable(kind.option, kWeight);
      // Each chart gets a new GroupRun and with it an empty text, while state_ carries over; that
      // is how a later chart can be compared with an earlier one.
      GroupRun run(chart, state_);
      ASSERT_EQ(run.run({write_statistic_options, write_model_name, write_distribution_options,
                         write_url_link, write_bar_width}),
                0);
      EXPECT_EQ(run.text(), "") << "the summary step applies it";
    }
    EXPECT_EQ(state_.*kind.field, static_cast<uint32_t>(kWeight));
    EXPECT_TRUE(message_ids().empty());
    TestStatement other("VBAR");
    other.variable(kind.option, kCost);
    GroupRun run(other, state_);
    ASSERT_EQ(run.run({write_statistic_options, write_model_name, write_distribution_options, write_url_link,
                       write_bar_width}),
              0);
    EXPECT_EQ(message_ids(), std::vector<std::string>{kind.differs});
    EXPECT_EQ(state_.*kind.field, static_cast<uint32_t>(kWeight)) << "the first variable stays";
  }
}

// Region is a character variable. Unlike a differing variable, which is only noted, it ends the
// statement with code 1, and neither field of the run record may be touched.
TEST_F(OptionGroupTest, CharacterWeightOrFreqStopsTheStatement) {
  for (const int option : {slot::weight, slot::freq}) {
    host_.messages().clear();
    TestStatement chart("VBAR");
    chart.variable(option, kRegion);
    GroupRun run(chart, state_);
    // GroupRun::run returns the code of the first group that fails, so the groups after it do not
    // run.
    EXPECT_EQ(run.run({write_statistic_options, write_model_name, write_distribution_options, write_url_link,
                       write_bar_width}),
              1);
    ASSERT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::role_needs_number)});
    const bool weight = option == slot::weight;
    // The option name is passed twice, first with a leading blank and then without. For the weight
    // the arguments are " WEIGHT=", "WEIGHT=" and "Region".
    EXPECT_EQ(message_args(0), (std::vector<std::string>{
                                   weight ? " WEIGHT=" : " FREQ=", weight ? "WEIGHT=" : "FREQ=", "Region"}));
    EXPECT_EQ(state_.weight_var + state_.freq_var, 0u);
  }
}

// No row gives a label or a response, so write_legend_label falls back to the word "Band" for each
// of these keywords. The rows leave legend_label empty because the fallback goes into the text and
// not into the context's default label.
TEST_F(OptionGroupTest, ArrowheadsCapScalesAndErrorBarAttributes) {
  const GroupCase cases[] = {
      // clang-format off
      {"no arrowheads wins over a shape", "VECTOR", [](TestStatement& s) { s.flag(flag::noarrowheads).number(slot::arrowheadshape, 1); }, " Arrowheads=false LegendLabel=\"Band\""},
      {"vector direction", "VECTOR", [](TestStatement& s) { s.number(slot::arrowheadshape, 4).number(slot::arrowdirection, 3); }, " ArrowheadShape=barbed ArrowDirection=both LegendLabel=\"Band\""},
      {"series position", "SERIES", [](TestStatement& s) { s.number(slot::arrowheadpos, 2); }, " ArrowHeadPosition=end LegendLabel=\"Band\""},
      {"box caps", "VBOX", [](TestStatement& s) { s.number(slot::capscale, 0.5); }, " capScale=0.5 LegendLabel=\"Band\""},
      {"limit caps", "VBAR", [](TestStatement& s) { s.number(slot::limitcapscale, 0.5); }, " errorBarCapScale=0.5 LegendLabel=\"Band\""},
      {"error bar pattern", "SCATTER", [](TestStatement& s) { s.number(slot::errorbarattrs_pattern, 2); }, " ErrorBarAttrs=( Pattern=2) LegendLabel=\"Band\""},
      {"error bar style element alone", "SCATTER", [](TestStatement& s) { s.name(slot::errorbarattrs, "GraphError"); }, " ErrorBarAttrs=GraphError LegendLabel=\"Band\""},
      {"limit attributes of a line chart go to its overlay", "VLINE", [](TestStatement& s) { s.text(slot::limitattrs_color, "red"); }, " LegendLabel=\"Band\""},
      // clang-format on
  };
  // write_legend_label comes last in the list, which is why LegendLabel= closes each expected
  // text.
  expect_group({write_arrowheads, write_error_bar_attributes, write_legend_label}, cases, no_messages,
               label_and_messages);
}

}  // namespace
}  // namespace vutest
