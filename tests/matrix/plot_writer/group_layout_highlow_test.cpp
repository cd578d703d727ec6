// Bubble scale, group display, baseline, group order, cluster width and data skin of panel
// plots, and the high-low, fill type and interval-bar options.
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
namespace highlow = opt::highlow::slot;

// Runs the group-layout step by itself. Steps that come earlier in the writer do not run, so their
// marks have to be set by hand in the context or in the run record.
class GroupLayoutTest : public MatrixPlotWriterTest {
 protected:
  // A statement whose GROUP= role the group-role step has written.
  int32_t run_grouped(const TestStatement& statement) {
    // The mark decides whether a plot counts as grouped. A GROUP= variable in the statement is not
    // enough here, because the step that would read it has not run.
    return run_group(statement, write_group_layout, [](MatrixPlotContext& c) { c.group_given = true; });
  }
};

TEST_F(GroupLayoutTest, OptionsInTheirOrder) {
  const WrittenCase cases[] = {
      {"nothing", "SCATTER", [](TestStatement&) {}, ""},
      {"proportional bubbles", "BUBBLE", [](TestStatement& s) { s.flag(opt::plot::flag::proportional); },
       " relativeScaleType=Proportional"},
      {"bubble radii", "BUBBLE",
       [](TestStatement& s) {
         // The unit is a code in a slot of its own: 1 writes px and 2 writes in, giving 5px and
         // 0.5in. Without a unit the bare number is written, as in the next case.
         s.number(slot::bradiusmin, 5).number(slot::bradiusmin_unit, 1).number(slot::bradiusmax, 0.5);
         s.number(slot::bradiusmax_unit, 2);
       },
       " bubbleradiusmin=5px bubbleradiusmax=0.5in"},
      {"radius without unit", "BUBBLE", [](TestStatement& s) { s.number(slot::bradiusmax, 20); },
       " bubbleradiusmax=20"},
      {"clustered scatter", "SCATTER", [](TestStatement& s) { s.number(slot::groupdisplay, 2); },
       " groupdisplay=cluster"},
      {"overlaid step", "STEP", [](TestStatement& s) { s.number(slot::groupdisplay, 3); },
       " groupdisplay=overlay"},
      {"baseline", "NEEDLE", [](TestStatement& s) { s.number(slot::baseline, -2.5); },
       " BaselineIntercept=-2.5"},
      {"displayed baseline", "VBARPARM", [](TestStatement& s) { s.number(slot::displaybaseline, 3); },
       " displayBaseline=off"},
      {"automatic baseline", "NEEDLE", [](TestStatement& s) { s.number(slot::displaybaseline, 1); },
       " displayBaseline=auto"},
      {"group order", "SERIES", [](TestStatement& s) { s.number(slot::grouporder, 4); },
       " grouporder=reversedata"},
      {"cluster width", "TEXT", [](TestStatement& s) { s.number(slot::clusterwidth, 0.4); },
       " clusterwidth=0.4"},
      {"every option", "VBARPARM",
       [](TestStatement& s) {
         // The slots are filled in the reverse of the expected order, which shows that the writer
         // fixes the order of the options and the statement does not.
         s.number(slot::dataskin, 6).number(slot::clusterwidth, 0.5).number(slot::grouporder, 2);
         s.number(slot::displaybaseline, 2).number(slot::baseline, 1).number(slot::groupdisplay, 2);
       },
       " groupdisplay=cluster BaselineIntercept=1 displayBaseline=on grouporder=ascending clusterwidth=0.5"
       " dataskin=matte"},
  };
  expect_group(write_group_layout, cases);
}

TEST_F(GroupLayoutTest, DataSkins) {
  // Ordered by option code, starting at 1, so code 3 is found at index 2. A new skin has to be
  // added at the place of its code, and the loop bound raised with it.
  const char* const skins[] = {" dataskin=none",  " dataskin=pressed", " dataskin=sheen",
                               " dataskin=crisp", " dataskin=gloss",   " dataskin=matte"};
  for (int code = 1; code <= 6; ++code) {
    SCOPED_TRACE(code);
    TestStatement statement("HISTOGRAM");
    statement.number(slot::dataskin, code);
    EXPECT_EQ(run_group(statement, write_group_layout), 0);
    EXPECT_EQ(take(), skins[code - 1]);
  }
}

// What a statement's group display leaves in the run record for the summary step and the
// driver's stacked extents.
TEST_F(GroupLayoutTest, GroupDisplayOfGroupedPlots) {
  // Besides the text, a case states two results in the run record: the group display and whether
  // stacked extents are needed.
  struct Case {
    const char* what;
    const char* keyword;
    int display;  // GROUPDISPLAY= code, 0: not given
    const char* written;
    uint32_t group_display;
    int32_t stacked_extents;
  };
  // Stacking is the default of grouped bars and is recorded as 1 without writing an option.
  // Extents are asked for only by the pre-summarized bars that stack: VBARPARM gives 1 and 1, VBAR
  // gives 1 and 0. The box plot writes cluster but leaves the record alone, so the 9 set in the
  // loop is still there.
  const Case cases[] = {
      {"pre-summarized bar stacks by default", "VBARPARM", 0, "", 1, 1},
      {"pre-summarized bar stacked", "HBARPARM", 1, " groupdisplay=stack", 1, 1},
      {"pre-summarized bar clustered", "VBARPARM", 2, " groupdisplay=cluster", 2, 0},
      {"summarized bar stacks by default", "VBAR", 0, "", 1, 0},
      {"basic bar stacks by default", "VBARBASIC", 0, "", 1, 0},
      {"box plot clustered without a word", "VBOX", 0, " groupdisplay=cluster", 9, 0},
      {"line chart overlaid", "VLINE", 3, " groupdisplay=overlay", 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The record outlives each case, so the fields the step reads or sets are put back before
    // every run. The value 9 is not a result of any other case here, which makes an untouched
    // field visible.
    state_.group_var = kRegion;
    state_.group_display = 9;  // what an earlier statement left
    state_.has_stacked_bars = 0;
    TestStatement statement(c.keyword);
    statement.variable(slot::group, kRegion);
    if (c.display != 0) statement.number(slot::groupdisplay, c.display);
    EXPECT_EQ(run_grouped(statement), 0);
    EXPECT_EQ(take(), c.written);
    EXPECT_EQ(state_.group_display, c.group_display);
    EXPECT_EQ(state_.has_stacked_bars, c.stacked_extents);
  }

  // A bar whose group the run does not keep leaves the display alone.
  state_.group_var = 0;
  state_.group_display = 0;
  TestStatement ungrouped("VBARPARM");
  ungrouped.variable(slot::group, kRegion);
  // Called without the group mark and with no group variable in the record, so the bar counts as
  // ungrouped in spite of its GROUP= role.
  EXPECT_EQ(run_group(ungrouped, write_group_layout), 0);
  EXPECT_EQ(take(), "");
  EXPECT_EQ(state_.group_display, 0u);
}

TEST_F(GroupLayoutTest, SmallestUnstackedBaselineWidensTheResponseRange) {
  // The recorded value is what the run record must hold after the case, not what the case itself
  // gives.
  struct Case {
    const char* what;
    const char* keyword;
    double baseline;
    bool grouped;  // grouped and stacked by default
    double recorded;
  };
  // The cases build on each other and must keep their order. The record goes 5, then 2, stays 2
  // for the larger 7, stays 2 for the stacked bar's -4, and ends at 1.5. The first baseline is
  // taken as it is; later ones replace it only when they are smaller and their plot is not
  // stacked.
  const Case cases[] = {
      {"first bar", "VBARPARM", 5, false, 5},
      {"a smaller one", "HBARPARM", 2, false, 2},
      {"a larger one", "NEEDLE", 7, false, 2},
      {"a stacked bar's baseline", "VBAR", -4, true, 2},
      // The stacked bar before leaves its display in the record; this needle stacks nothing.
      {"an unstacked needle after it", "NEEDLE", 1.5, false, 1.5},
  };
  // Set once for the whole table, so that the grouped bar counts as stacked. The ungrouped cases
  // run with it too and must not be taken for stacked because of it.
  state_.group_var = kRegion;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestStatement statement(c.keyword);
    statement.number(slot::baseline, c.baseline);
    if (c.grouped) statement.variable(slot::group, kRegion);
    EXPECT_EQ(c.grouped ? run_grouped(statement) : run_group(statement, write_group_layout), 0);
    // The option is written in each case, including those that leave the recorded minimum
    // unchanged.
    EXPECT_NE(take().find(" BaselineIntercept="), std::string::npos);
    EXPECT_EQ(state_.bar_baseline, c.recorded);
    EXPECT_EQ(state_.bar_baseline_set, 1);
  }
}

TEST_F(GroupLayoutTest, GroupOrderAndResponseOrderedCategories) {
  struct Case {
    const char* what;
    const char* keyword;
    int order;  // GROUPORDER= code, 0: not given
    int32_t category_order;
    uint32_t input_order;  // the input's own-order attribute
    bool grouped;
    const char* written;
    uint32_t group_order;
  };
  // Category orders 4 and 5 follow the response and, for summarized charts, overrule GROUPORDER=.
  // With input that has its own order, a grouped chart writes _InternalData and records 1, even
  // where 2 was given; without that order it writes nothing and records 0. Orders 1 and 2 let the
  // given code through, so code 3 writes descending. The scatter is not summarized and is left
  // alone.
  const Case cases[] = {
      {"given", "VBAR", 3, 1, 0, true, " grouporder=descending", 3},
      {"given on a formatted order", "DOT", 1, 2, 1, true, " grouporder=data", 1},
      {"categories ordered by the response", "VBAR", 2, 4, 0, true, "", 0},
      {"response order on ordered input", "VBAR", 0, 5, 1, true, " grouporder=_InternalData", 1},
      {"given with response order on ordered input", "HBAR", 2, 4, 1, true, " grouporder=_InternalData", 1},
      {"response order on input without its order", "VBAR", 0, 5, 0, true, "", 0},
      {"ungrouped", "VLINE", 0, 4, 1, false, "", 0},
      {"not summarized", "SCATTER", 0, 4, 1, true, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, because an order recorded earlier, such as the 3 of the first case,
    // would otherwise show up where 0 is expected.
    state_.group_order = 0;
    state_.category_order = c.category_order;
    state_.input_unusable = c.input_order;
    TestStatement statement(c.keyword);
    if (c.order != 0) statement.number(slot::grouporder, c.order);
    EXPECT_EQ(c.grouped ? run_grouped(statement) : run_group(statement, write_group_layout), 0);
    EXPECT_EQ(take(), c.written);
    EXPECT_EQ(state_.group_order, c.group_order);
  }
}

// Adds nothing to its base; it gives the high-low and fill tests a suite name of their own.
class HighLowFillTest : public GroupLayoutTest {};

TEST_F(HighLowFillTest, HighLowRolesCapsAndFills) {
  const WrittenCase cases[] = {
      // clang-format off
      {"nothing", "HIGHLOW", [](TestStatement&) {}, ""},
      {"value roles", "HIGHLOW",
       [](TestStatement& s) {
         // Filled from last to first, while the text has Open, Close, HighLabel and LowLabel. That
         // order also decides how the variables are registered, which the end of the test checks.
         s.variable(highlow::lowlabel, kShop).variable(highlow::highlabel, kRegion);
         s.variable(highlow::close, kCost).variable(highlow::open, kSales);
       },
       " Open=Sales Close=Cost HighLabel=Region LowLabel=Shop"},
      {"cap keywords", "HIGHLOW", [](TestStatement& s) { s.number(highlow::highcap, 4).number(highlow::lowcap, 1); }, " highCap=filledArrow lowCap=none"},
      {"more cap keywords", "HIGHLOW", [](TestStatement& s) { s.number(highlow::highcap, 3).number(highlow::lowcap, 6); }, " highCap=barbedArrow lowCap=closedArrow"},
      {"caps by variables", "HIGHLOW", [](TestStatement& s) { s.variable(highlow::highcap, kShop).variable(highlow::lowcap, kRegion); }, " highCap=Shop lowCap=Region"},
      {"clipped caps", "HIGHLOW", [](TestStatement& s) { s.flag(opt::highlow::flag::clipcap); }, " ClipCap=true"},
      {"clipped-cap shape", "HIGHLOW", [](TestStatement& s) { s.flag(opt::highlow::flag::clipcap).number(highlow::clipcapshape, 5); }, " ClipCap=true ClipCapShape=OPENARROW"},
      {"clipped arrow", "HIGHLOW", [](TestStatement& s) { s.flag(opt::highlow::flag::clipcap).number(highlow::clipcapshape, 7); }, " ClipCap=true ClipCapShape=CLIPPEDARROW"},
      {"shape without clipped caps", "HIGHLOW", [](TestStatement& s) { s.number(highlow::clipcapshape, 2); }, ""},
      {"interval bar width", "HIGHLOW", [](TestStatement& s) { s.number(highlow::intervalbarwidth, 0.5); }, " Intervalbarwidth=0.5"},
      {"interval bar width with unit", "HIGHLOW",
       [](TestStatement& s) {
         // Unit code 5 is the percent sign, so a width of 3 is written as 3%.
         s.number(highlow::intervalbarwidth, 3).number(highlow::intervalbarwidth_unit, 5);
       },
       " Intervalbarwidth=3%"},
      {"gradient", "VBAR", [](TestStatement& s) { s.number(opt::vbar::slot::filltype, 2); }, " filltype=gradient"},
      {"end colour without a fill type", "VBAR", [](TestStatement& s) { s.text(slot::fillendcolor, "red"); }, " fillEndColor=CXFF0000"},
      {"histogram fills", "HISTOGRAM", [](TestStatement& s) { s.text(slot::fillendcolor, "blue").number(opt::vbar::slot::filltype, 3); }, " filltype=alphagradient fillEndColor=CX0000FF"},
      {"solid basic bars", "HBARBASIC", [](TestStatement& s) { s.number(opt::vbar::slot::filltype, 1); }, " filltype=solid"},
      {"a block's fill scheme is its own", "BLOCK", [](TestStatement& s) { s.number(opt::block::slot::filltype, 2); }, ""},
      {"high-low options of another plot", "SCATTER", [](TestStatement& s) { s.variable(highlow::open, kSales).number(highlow::highcap, 2); }, ""},
      // clang-format on
  };
  // The two groups run one after the other on the same context, so high-low options would stand
  // before fill options. Each of them has to write nothing for a plot type it does not serve.
  expect_group({write_highlow_options, write_fill_gradient}, cases);
  EXPECT_TRUE(message_ids().empty());
  // The list has built up over the whole table. The case with the four value roles registers
  // Sales, Cost, Region and Shop in written order; the caps by variables use Shop and Region again
  // and add no second entry.
  EXPECT_EQ(entries(state_.registered_vars), (std::vector<int32_t>{kSales, kCost, kRegion, kShop}));
}

TEST_F(HighLowFillTest, ClippedCapShapeOfHighLowBars) {
  TestStatement statement("HIGHLOW");
  statement.flag(opt::highlow::flag::clipcap).number(highlow::clipcapshape, 2);
  // The bar form is normally noted by an earlier step, so it is set by hand. On bars the caps are
  // still clipped, but the shape is dropped with a message and the status stays 0. The same
  // options without this mark would write a shape.
  EXPECT_EQ(run_group(statement, {write_highlow_options, write_fill_gradient},
                      [](MatrixPlotContext& c) { c.highlow_bars = true; }),
            0);
  EXPECT_EQ(take(), " ClipCap=true");
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::matrix::clip_cap_on_bars)});
}

TEST_F(HighLowFillTest, RoleFailureEndsTheGroup) {
  TestStatement statement("HIGHLOW");
  // Number 99 is no variable of the input, so the first role fails. Close and the cap that follow
  // are valid, which means that their absence from the text can only come from the early end.
  statement.variable(highlow::open, 99).variable(highlow::close, kCost).number(highlow::highcap, 2);
  EXPECT_NE(run_group(statement, {write_highlow_options, write_fill_gradient}), 0);
  EXPECT_EQ(take().find("Close"), std::string::npos) << "nothing after the failed role";
}

}  // namespace
}  // namespace vutest
