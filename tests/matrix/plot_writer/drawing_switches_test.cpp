// The options right after the roles (connect order, heat-map axes, drawing switches, bins and
// clipping, missing groups, the step form of bands, the statistic of basic bars) and the
// orientation, line markers and discrete axes after the summary statistics.
#include <string>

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

// Two helpers each run a fixed list of option groups over one statement and return the written
// text, so a test compares a single string. Both expect status 0; tests of statements that must
// fail therefore call run_group themselves. The run record state_ lives as long as the test, so a
// statement sees what the ones before it left there.
class DrawingSwitchesTest : public MatrixPlotWriterTest {
 protected:
  // Runs the seven groups as one sequence on one context. The order of this list is the order of
  // the options in the expected strings: drawing switches such as clip come after the heat-map
  // axes, bins after both. The failure check is an EXPECT because an ASSERT cannot be used in a
  // function that returns a value; after a failure the caller still gets the text written so far.
  std::string options(const TestStatement& statement) {
    EXPECT_EQ(run_group(statement, {write_connect_order, write_heat_map_axes, write_drawing_switches,
                                    write_bins_and_clipping, write_missing_groups, write_band_type,
                                    write_bar_statistic}),
              0);
    return take();
  }
  // Works like options() for the three groups that the writer runs after the summary statistics.
  // Line markers also change state_.line_plot_present, which stays changed for the next call in
  // the same test.
  std::string orientation(const TestStatement& statement) {
    EXPECT_EQ(run_group(statement, {write_axes_and_orientation, write_line_markers, write_discrete_axes}), 0);
    return take();
  }
};

// One table covers many plot types because each case gets a new statement, while the run record is
// shared. A case may therefore not depend on a record field that an earlier case could have
// changed.
TEST_F(DrawingSwitchesTest, OptionsOfEachPlotType) {
  const WrittenCase cases[] = {
      // clang-format off
      {"scatter without forced sub-pixel", "SCATTER", [](TestStatement&) {}, " subpixel=off"},
      {"jitter alone", "SCATTER", [](TestStatement& s) { s.flag(flag::jitter); }, " subpixel=off jitter=auto"},
      {"uniform jitter with a width", "SCATTER", [](TestStatement& s) { s.flag(flag::jitter_uniform).number(slot::jitterwidth, 0.3); }, " subpixel=off jitter=auto jitteropts=(width=0.3 uniform=true)"},
      {"jitter width only", "SCATTER", [](TestStatement& s) { s.number(slot::jitterwidth, 2); }, " subpixel=off jitteropts=(width=2)"},
      {"spline", "SPLINE", [](TestStatement& s) { s.number(slot::segpoints, 12); }, " SplinePoints=12 splineType=quadraticbezier"},
      {"zero-length bars and smooth connection", "SERIES", [](TestStatement& s) { s.flag(flag::nozerobars).flag(flag::smoothconnect).flag(flag::break_); }, " displayZeroLengthBar=false smoothconnect=true break=true"},
      {"high-low bars", "HIGHLOW", [](TestStatement& s) { s.number(opt::highlow::slot::type, 2); }, " type=bar"},
      {"high-low lines", "HIGHLOW", [](TestStatement& s) { s.number(opt::highlow::slot::type, 1); }, ""},
      {"parametric line extends and clips by CLIP", "LINEPARM", [](TestStatement& s) { s.flag(flag::clip); }, " extend=true clip=true"},
      {"parametric line without extension", "LINEPARM", [](TestStatement& s) { s.flag(flag::noextend); }, " clip=false"},
      {"ellipses clip", "ELLIPSE", [](TestStatement&) {}, " clip=true"},
      {"ellipse parameters clip", "ELLIPSEPARM", [](TestStatement&) {}, " clip=true"},
      {"histogram bins from the dynamics", "HISTOGRAM", [](TestStatement&) {}, " nbins=_nbins_ binstart=_binstart_ binwidth=_binwidth_ binaxis=false"},
      {"heat-map parameters: no bins, axes", "HEATMAPPARM",
       [](TestStatement& s) {
         // End labels are asked for on both axes, but bins are shown on x alone, and the expected
         // text has xEndLabels and no y counterpart. The value positions do not depend on that:
         // code 2 gives leftpoints, and code 9 gives midpoints for y although yBinAxis is false.
         s.flag(flag::showxbins)
             .flag(flag::xendlabels)
             .flag(flag::yendlabels)
             .number(slot::xvalues, 2)
             .number(slot::yvalues, 9);
       },
       " xBinAxis=true xEndLabels=true yBinAxis=false xValues=leftpoints yValues=midpoints"},
      {"heat map bins", "HEATMAP",
       [](TestStatement& s) {
         // A start of 0 counts as given, so ybinstart=0 is written. The y bin size is the one
         // missing size, and the dynamic _ybinsize_ takes its place; no start is needed for that.
         s.number(slot::xbinstart, 1).number(slot::xbinsize, 2).number(slot::ybinstart, 0);
       },
       " xBinAxis=false yBinAxis=false xbinstart=1 xbinsize=2 ybinstart=0 ybinsize=_ybinsize_"},
      {"band step and missing groups", "BAND", [](TestStatement& s) { s.number(opt::band::slot::type, 2).flag(flag::nomissinggroup); }, " includemissinggroup=false type=step"},
      {"block missing classes", "BLOCK", [](TestStatement& s) { s.flag(flag::nomissingclass); }, " includemissingclass=false"},
      {"basic bar statistic", "HBARBASIC", [](TestStatement& s) { s.number(opt::vbarbasic::slot::stat, 6); }, " stat=proportion"},
      {"basic bar statistic without a word", "VBARBASIC", [](TestStatement& s) { s.number(opt::vbarbasic::slot::stat, 5); }, " stat="},
      {"discrete offset at the bound", "VBAR", [](TestStatement& s) { s.number(slot::discreteoffset, 0.5); }, " discreteOffset=0.5"},
      {"colour model by style", "VECTOR", [](TestStatement& s) { s.name(opt::scatter::slot::colormodel_223, "TwoColorRamp"); }, " ColorModel=TwoColorRamp"},
      {"colour model by colours", "SCATTER",
       [](TestStatement& s) {
         // A colour list has its own slot, separate from the style name in the case before. Each
         // colour is followed by a blank, which explains the blank before the closing parenthesis.
         s.texts(opt::scatter::slot::colormodel_224, {"CXFF0000", "CX00FF00"});
       },
       " subpixel=off ColorModel=(CXFF0000 CX00FF00 )"},
      // clang-format on
  };
  for (const WrittenCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestStatement statement(c.keyword);
    c.fill(statement);
    EXPECT_EQ(options(statement), c.written);
  }
  // Checked once after the loop, so it covers the whole table. In particular an offset of exactly
  // 0.5 and the statistic code 5, which has no word and leaves "stat=" empty, go through without a
  // message.
  EXPECT_TRUE(message_ids().empty());
}

TEST_F(DrawingSwitchesTest, ConnectOrderWhenTheInputKeepsItsOwnOrder) {
  // With this field set, bands, series, steps and horizontal line charts name a connect order. The
  // table in the test above leaves it alone, and its SERIES and BAND cases expect no connectorder.
  // The axis follows the plot: HLINE connects along y, SERIES along x, and VLINE writes nothing.
  state_.input_unusable = 1;
  const WrittenCase cases[] = {
      {"band", "BAND", [](TestStatement&) {}, " connectorder=axis"},
      {"series", "SERIES", [](TestStatement&) {}, " connectorder=xaxis"},
      {"step", "STEP", [](TestStatement&) {}, " connectorder=xaxis"},
      {"horizontal line chart", "HLINE", [](TestStatement&) {}, " connectorder=yaxis"},
      {"vertical line chart", "VLINE", [](TestStatement&) {}, ""},
  };
  for (const WrittenCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The fills in this table are empty, so the loop does not call them. A case that sets options
    // would need c.fill(statement) here.
    TestStatement statement(c.keyword);
    EXPECT_EQ(options(statement), c.written);
  }
}

TEST_F(DrawingSwitchesTest, ForcedSubpixelAndPrimaryPlot) {
  // A scatter otherwise starts with " subpixel=off". Once the record says that sub-pixel drawing
  // is forced, that option must be left out, so the plain statement writes nothing.
  state_.line_plot_present = LinePlotState::subpixel_forced;
  TestStatement scatter("SCATTER");
  EXPECT_EQ(options(scatter), "");
  copy_flags(scatter);
  // options() has no way to mark a statement as primary, so the context is prepared here before
  // the groups run. The sub-pixel state is still forced, which leaves primary=true as the whole
  // text.
  EXPECT_EQ(run_group(scatter,
                      {write_connect_order, write_heat_map_axes, write_drawing_switches,
                       write_bins_and_clipping, write_missing_groups, write_band_type, write_bar_statistic},
                      [](MatrixPlotContext& c) { c.primary = true; }),
            0);
  EXPECT_EQ(take(), " primary=true");
}

TEST_F(DrawingSwitchesTest, BandExtendsBetweenNumberLimits) {
  TestStatement numbers("BAND");
  // Both limits are plain numbers, 5 and 1, so the band has the same height everywhere and extends
  // over the axis.
  numbers.number(slot::upper, 5).number(slot::lower, 1);
  EXPECT_EQ(options(numbers), " extend=true");
  TestStatement variable("BAND");
  // One limit that comes from a variable is enough to drop the extension, even though the other is
  // still the number 5.
  variable.number(slot::upper, 5).variable(slot::lower, kCost);
  EXPECT_EQ(options(variable), "");
  TestStatement kept("BAND");
  // Same limits as the first band; the NOEXTEND flag wins over the default that number limits
  // bring.
  kept.number(slot::upper, 5).number(slot::lower, 1).flag(flag::noextend);
  EXPECT_EQ(options(kept), "");
}

TEST_F(DrawingSwitchesTest, HistogramBinOptions) {
  // Like WrittenCase without the keyword, because each case here is a histogram.
  struct Case {
    const char* what;
    StatementFill fill;
    const char* written;
  };
  // Count, start and width are decided one by one: a given value is written, a missing one becomes
  // its dynamic. A width of 5 alone gives nbins=_nbins_ binstart=_binstart_ binwidth=5. A start of
  // 0 is a given value and does not turn into _binstart_.
  const Case cases[] = {
      // clang-format off
      {"width only", [](TestStatement& s) { s.number(slot::binwidth, 5); }, " nbins=_nbins_ binstart=_binstart_ binwidth=5 binaxis=false"},
      {"count and start", [](TestStatement& s) { s.number(slot::nbins, 12).number(slot::binstart, 0); }, " nbins=12 binstart=0 binwidth=_binwidth_ binaxis=false"},
      {"nothing given", [](TestStatement&) {}, " nbins=_nbins_ binstart=_binstart_ binwidth=_binwidth_ binaxis=false"},
      {"a start alone", [](TestStatement& s) { s.number(slot::binstart, 3); }, " nbins=_nbins_ binstart=3 binwidth=_binwidth_ binaxis=false"},
      // More digits than "%g" keeps: as given.
      {"a start and width of nine digits", [](TestStatement& s) { s.number(slot::binstart, 0.123456789).number(slot::binwidth, 1.23456789); }, " nbins=_nbins_ binstart=0.123456789 binwidth=1.23456789 binaxis=false"},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestStatement histogram("HISTOGRAM");
    c.fill(histogram);
    EXPECT_EQ(options(histogram), c.written);
  }
}

TEST_F(DrawingSwitchesTest, HeatMapBinSizesFromTheRun) {
  TestStatement given("HEATMAP");
  // With both sizes given, the run has no bin size to supply, so the record must stay at none.
  // This statement has to come first, because the next one changes heatmap_state and nothing
  // resets it.
  given.number(slot::xbinsize, 2).number(slot::ybinsize, 3);
  // The returned text is not compared; the call matters for what it leaves in the run record.
  options(given);
  EXPECT_EQ(state_.heatmap_state, HeatMapState::none);
  TestStatement missing("HEATMAP");
  // Leaving out the y size is enough to write _ybinsize_ and to mark the record, although the x
  // size is still taken from the statement.
  missing.number(slot::xbinsize, 2);
  EXPECT_EQ(options(missing), " xBinAxis=false yBinAxis=false xbinsize=2 ybinsize=_ybinsize_");
  EXPECT_EQ(state_.heatmap_state, HeatMapState::shared_bin_sizes);
}

TEST_F(DrawingSwitchesTest, MissingColourIsWrittenOnce) {
  TestStatement heat("HEATMAPPARM");
  heat.flag(flag::nomissingcolor);
  // run_group copies the statement's flags into the run record before the group runs. The group
  // writes the option and then clears the flag there, so a later step that looks at the same flag
  // does not write it a second time.
  EXPECT_EQ(options(heat), " xBinAxis=false yBinAxis=false includemissingcolor=false");
  EXPECT_FALSE(state_.flag(flag::nomissingcolor));
}

TEST_F(DrawingSwitchesTest, DiscreteOffsetOutsideItsRangeStops) {
  TestStatement scatter("SCATTER");
  // Just above the bound: 0.5 is accepted in the table of plot types, 0.51 is not.
  scatter.number(slot::discreteoffset, 0.51);
  // The list from options() is repeated because that helper expects 0, and here the group has to
  // end with 1 and leave one message.
  EXPECT_EQ(run_group(scatter,
                      {write_connect_order, write_heat_map_axes, write_drawing_switches,
                       write_bins_and_clipping, write_missing_groups, write_band_type, write_bar_statistic}),
            1);
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::matrix::discrete_offset_range)});
}

TEST_F(DrawingSwitchesTest, LimitRolesOfPreSummarizedBars) {
  TestStatement bar("VBARPARM");
  // These bars arrive already summarized, so their limits are variables of the input and are
  // written as error roles by name. Either one may stand alone, as the basic bar below shows.
  bar.variable(slot::limitupper, kSales).variable(slot::limitlower, kCost);
  EXPECT_EQ(options(bar), " ErrorUpper=Sales ErrorLower=Cost");
  TestStatement basic("HBARBASIC");
  basic.variable(slot::limitupper, kWeight);
  EXPECT_EQ(options(basic), " ErrorUpper=Weight");
  TestStatement character("VBARPARM");
  // Shop is a character variable and cannot serve as a limit, so the group fails. The message list
  // is compared as a whole, which also shows that the two statements before it left no message.
  character.variable(slot::limitupper, kShop);
  EXPECT_EQ(run_group(character,
                      {write_connect_order, write_heat_map_axes, write_drawing_switches,
                       write_bins_and_clipping, write_missing_groups, write_band_type, write_bar_statistic}),
            1);
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::matrix::role_needs_number)});
}

TEST_F(DrawingSwitchesTest, HighLowBarsFillTheirElement) {
  TestStatement highlow("HIGHLOW");
  highlow.number(opt::highlow::slot::type, 2);
  // The context exists only inside run_group, so a lambda stands in for the group: it runs the
  // real list and looks at the context before it goes away.
  EXPECT_EQ(run_group(highlow,
                      [](MatrixPlotContext& c) -> host::Status {
                        const host::Status result = MatrixGroups{
                            write_connect_order,     write_heat_map_axes,  write_drawing_switches,
                            write_bins_and_clipping, write_missing_groups, write_band_type,
                            write_bar_statistic}(c);
                        // The mark goes into the output itself, so the text comparison below
                        // checks the options and the context together. It appears only when the
                        // element is fills and the bar form is noted as well.
                        if (c.element == ElementKind::fills && c.highlow_bars) c.out.text("|fills");
                        return result;
                      }),
            0);
  EXPECT_EQ(take(), " type=bar|fills");
}

TEST_F(DrawingSwitchesTest, OrientationMarkersAndDiscreteAxes) {
  const WrittenCase cases[] = {
      // clang-format off
      {"horizontal box", "HBOX", [](TestStatement&) {}, " orient=horizontal"},
      {"horizontal bar", "HBAR", [](TestStatement&) {}, " orient=horizontal"},
      {"horizontal basic bar", "HBARBASIC", [](TestStatement&) {}, " orient=horizontal"},
      {"horizontal line chart", "HLINE", [](TestStatement&) {}, " orient=horizontal"},
      {"dot: horizontal but no orientation", "DOT", [](TestStatement&) {}, ""},
      {"vertical bar", "VBAR", [](TestStatement&) {}, ""},
      {"scatter markers are no option", "SCATTER", [](TestStatement& s) { s.flag(flag::markers); }, ""},
      {"heat map discrete axes", "HEATMAP", [](TestStatement& s) { s.flag(flag::discretex).flag(flag::discretey); }, " discretex=true discretey=true"},
      // clang-format on
  };
  for (const WrittenCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestStatement statement(c.keyword);
    c.fill(statement);
    EXPECT_EQ(orientation(statement), c.written);
  }
  // Nothing in the table may touch this field, not even the scatter with its markers flag, since
  // markers are no option there. It is also the starting point for the series below.
  EXPECT_EQ(state_.line_plot_present, LinePlotState::none);
  TestStatement series("SERIES");
  series.flag(flag::markers);
  EXPECT_EQ(orientation(series), " display=(markers)");
  // Series markers move the state from none to subpixel_off.
  EXPECT_EQ(state_.line_plot_present, LinePlotState::subpixel_off);
  // A forced state is stronger: the same statement written again produces the same text but must
  // not lower the state to subpixel_off.
  state_.line_plot_present = LinePlotState::subpixel_forced;
  EXPECT_EQ(orientation(series), " display=(markers)");
  EXPECT_EQ(state_.line_plot_present, LinePlotState::subpixel_forced);
}

}  // namespace
}  // namespace vutest
