// Display lists, transparency, confidence levels and fills of panel plots.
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
namespace flag = opt::plot::flag;

class DisplayFillsTest : public MatrixPlotWriterTest {
 protected:
  // Runs the group without the roles, so the text holds nothing but what this group writes.
  std::string display(const TestStatement& statement) {
    EXPECT_EQ(run_group(statement, write_display_and_fills), 0);
    return take();
  }
};

// Turning one part off is the same as asking for the other: NOFILL gives Outline and NOOUTLINE
// gives Fill. Parts asked for by flag are written first; a fill pattern then adds its own word and
// the parts not turned off, so FILLPATTERN with NOFILL gives FillPattern Outline. No flag at all
// writes no list.
TEST_F(DisplayFillsTest, DisplayListOfAFillPlot) {
  struct Case {
    std::vector<int> flags;
    const char* written;
  };
  const Case cases[] = {
      {{flag::outline}, " Display=( Outline )"},
      {{flag::nofill}, " Display=( Outline )"},
      {{flag::fill}, " Display=( Fill )"},
      {{flag::nooutline}, " Display=( Fill )"},
      {{flag::outline, flag::fill}, " Display=( Outline Fill )"},
      {{flag::fillpattern}, " Display=( FillPattern Outline Fill )"},
      {{flag::fillpattern, flag::nofill}, " Display=( FillPattern Outline )"},
      {{flag::fillpattern, flag::nooutline}, " Display=( FillPattern Fill )"},
      {{flag::fill, flag::fillpattern}, " Display=( Fill FillPattern Outline Fill )"},
      {{flag::outline, flag::fillpattern}, " Display=( Outline FillPattern Outline Fill )"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    // Flags add up on a statement, so each row needs a new one.
    TestStatement histogram("HISTOGRAM");
    for (const int bit : c.flags) histogram.flag(bit);
    EXPECT_EQ(display(histogram), c.written) << c.written;
  }
  // Has to come before the case below, which reports a message on purpose.
  EXPECT_TRUE(message_ids().empty());

  // With both parts turned off there is nothing left to list: no display option is written and the
  // user gets a message.
  TestStatement nothing("HISTOGRAM");
  nothing.flag(flag::nooutline).flag(flag::nofill);
  EXPECT_EQ(display(nothing), "");
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::matrix::nothing_to_draw_display)});
}

// The same OUTLINE flag means Line for a series and Outline for a high-low plot.
TEST_F(DisplayFillsTest, LinesAndOutlinesOfOtherPlots) {
  TestStatement series("SERIES"), highlow("HIGHLOW"), box("VBOX");
  series.flag(flag::outline);
  highlow.flag(flag::outline);
  box.flag(flag::outline).flag(flag::fill);
  EXPECT_EQ(display(series), " Display=( Line )");
  EXPECT_EQ(display(highlow), " Display=( Outline )");
  EXPECT_EQ(display(box), "") << "box plots write their own display list";
}

TEST_F(DisplayFillsTest, BlockDisplay) {
  struct Case {
    std::vector<int> flags;
    const char* written;
  };
  // The frame has already turned on FILL, OUTLINE and VALUES unless turned off.
  const Case cases[] = {
      {{flag::fill, flag::outline, opt::block::flag::values}, " Display=( Fill Outline Values )"},
      {{flag::fill, flag::outline, opt::block::flag::novalues}, " Display=( Fill Outline )"},
      {{flag::nofill, flag::outline, opt::block::flag::values, opt::block::flag::label},
       " Display=( Outline Values Label )"},
      {{flag::nofill, flag::nooutline, opt::block::flag::novalues}, " Display=(Fill Outline Values)"},
  };
  // The messages of the four rows collect over the loop. The check after it expects a single one,
  // from the last row, where everything is turned off and the full list is written instead of an
  // empty one.
  for (const Case& c : cases) {
    TestStatement block("BLOCK");
    for (const int bit : c.flags) block.flag(bit);
    EXPECT_EQ(display(block), c.written) << c.written;
  }
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::matrix::block_draws_nothing)});
}

// The level in the legend text is 100 * (1 - alpha): 0.1 gives "90% ", and 0.05, used when no
// ALPHA is given, gives "95% ". The space at the end leaves room for the words that follow, as in
// "95% Prediction Ellipse".
TEST_F(DisplayFillsTest, TransparencyAndConfidenceLevelOfEllipses) {
  TestStatement ellipse("ELLIPSE");
  ellipse.number(slot::transparency, 0.5).number(slot::alpha, 0.1);
  // The label lives in the context, so it is compared inside the group function; a mismatch
  // becomes an error status, which the comparison with 0 then catches.
  EXPECT_EQ(run_group(ellipse,
                      [](MatrixPlotContext& context) -> host::Status {
                        (void)write_display_and_fills(context);
                        return context.default_legend_label == "90% " ? host::Status()
                                                                      : host::Status::user_error();
                      }),
            0)
      << "the legend names the level";
  EXPECT_EQ(take(), " DataTransparency=0.5 Alpha=0.1");

  // Without ALPHA the legend still names the default level, but no Alpha= is written to the
  // statement.
  TestStatement plain("ELLIPSE");
  EXPECT_EQ(run_group(plain,
                      [](MatrixPlotContext& context) -> host::Status {
                        (void)write_display_and_fills(context);
                        return context.default_legend_label == "95% " ? host::Status()
                                                                      : host::Status::user_error();
                      }),
            0);
  EXPECT_EQ(take(), "");
}

TEST_F(DisplayFillsTest, ConfidenceLevelOfLimitsGoesToTheSummaryStep) {
  // Zeroed at the start, so an alpha still at 0 afterwards shows that the group left it alone.
  LimitSpec first{}, second{}, given{};
  TestStatement bar("VBAR");
  // The first chart with limits and no ALPHA sets the default 0.05 both in its own limits and in
  // the state of the graph.
  EXPECT_EQ(run_group(bar, write_display_and_fills, [&first](MatrixPlotContext& c) { c.limits = &first; }),
            0);
  EXPECT_EQ(first.alpha, 0.05);
  EXPECT_EQ(state_.limit_alpha, 0.05);
  // state_.limit_alpha is already set by the first run, so this chart's limits are left untouched.
  EXPECT_EQ(run_group(bar, write_display_and_fills, [&second](MatrixPlotContext& c) { c.limits = &second; }),
            0);
  EXPECT_EQ(second.alpha, 0) << "the graph's level is set";

  TestStatement alpha("VLINE");
  alpha.number(slot::alpha, 0.1);
  // A level given on the statement reaches the limits even though the graph already has one.
  EXPECT_EQ(run_group(alpha, write_display_and_fills, [&given](MatrixPlotContext& c) { c.limits = &given; }),
            0);
  EXPECT_EQ(given.alpha, 0.1);
  EXPECT_EQ(run_group(alpha, write_display_and_fills), 0) << "no limits: nothing";
  // Unlike an ellipse, the line chart writes no Alpha= although 0.1 was given.
  EXPECT_EQ(take(), "");
}

// A confidence fill puts its options on top of the style GraphConfidence, while other fills write
// a plain list. A style named by the user takes the place of GraphConfidence, and a band without
// fill options writes nothing, not even the style.
TEST_F(DisplayFillsTest, FillAttributes) {
  struct Case {
    const char* what;
    const char* keyword;
    void (*fill)(TestStatement&);
    bool confidence;  // as the dispatch sets it for BAND, ELLIPSE and ELLIPSEPARM
    const char* written;
  };
  const Case cases[] = {
      {"band colour", "BAND", [](TestStatement& s) { s.text(slot::fillattrs_color, "red"); }, true,
       " FillAttrs=GraphConfidence(Color=CXFF0000)"},
      {"band transparency", "BAND", [](TestStatement& s) { s.number(slot::fillattrs_transparency, 0.3); },
       true, " FillAttrs=GraphConfidence( Transparency=0.3)"},
      {"band without fill options", "BAND", [](TestStatement&) {}, true, ""},
      {"band style of the user's", "BAND", [](TestStatement& s) { s.name(slot::fillattrs, "GraphData3"); },
       true, " FillAttrs=GraphData3"},
      {"bar transparency", "VBAR", [](TestStatement& s) { s.number(slot::fillattrs_transparency, 0.3); },
       false, " FillAttrs=( Transparency=0.3)"},
      {"fill pattern", "HISTOGRAM",
       [](TestStatement& s) {
         // The pattern is set first but Color= is written first; the colour name blue becomes
         // CX0000FF.
         s.text(slot::fillpatternattrs_pattern, "R1").text(slot::fillpatternattrs_color, "blue");
       },
       false, " FillPatternAttrs=(Color=CX0000FF Pattern=R1)"},
      {"markers have no fills", "SCATTER", [](TestStatement& s) { s.text(slot::fillattrs_color, "red"); },
       false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestStatement statement(c.keyword);
    c.fill(statement);
    const bool confidence = c.confidence;
    // The flag has to be in the context before the group runs, since the keyword alone does not
    // set it here: the dispatch that normally does so is bypassed.
    EXPECT_EQ(run_group(statement, write_display_and_fills,
                        [confidence](MatrixPlotContext& context) { context.confidence_fill = confidence; }),
              0);
    EXPECT_EQ(take(), c.written);
  }
}

}  // namespace
}  // namespace vutest
