// The option groups of box statistics, bubbles and group layout, high-low caps, bar
// statistics and waterfall bars, block plots, fringe and polygon labels, baselines and
// pads, and text plots: each group run alone over a statement, and the run-record fields
// that the group layout and the baselines leave for the later steps of the run.
#include "chart/plot_options/option_groups.h"
#include "chart/plot_writer.h"
#include "chart_options.h"
#include "tests/chart/plot_writer/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;
namespace flag = opt::plot::flag;

// What the group writes for a statement.
using GroupCase = WrittenCase;

// Adds a way to test options in a whole statement, for results that depend on several groups or on
// what a finished statement leaves in the run state.
class LayoutOptionsTest : public PlotWriterTest {
 protected:
  // Whole statements: what follows the plot statement's " /".
  std::string options_of(const TestStatement& statement) {
    // A failed write is recorded but does not stop the test, so the caller still gets text to
    // compare. Statements meant to fail need write() directly.
    EXPECT_EQ(write(statement), 0);
    const std::string text = take();
    const size_t slash = text.find(" /");
    // Skipping two characters keeps the blank after the slash: "X=Sales Y=Cost /
    // BaselineIntercept=-4" yields " BaselineIntercept=-4". This is why the searched texts below
    // start with a blank. Without a slash the whole text comes back.
    return slash == std::string::npos ? text : text.substr(slash + 2);
  }
};

void highlow_roles(TestStatement& s) {
  s.variable(slot::x, kRegion).variable(slot::high, kSales).variable(slot::low, kCost);
}

// The rows give no plot roles, since the group runs alone and only its own options count. Codes
// without a word differ by option: connect 9 writes nothing, while cap shape 7 falls back to
// SERIF.
TEST_F(LayoutOptionsTest, BoxStatisticsAndElementAttributes) {
  const GroupCase cases[] = {
      // clang-format off
      {"displayed statistics alone take the standard set", "VBOX", [](TestStatement& s) { s.flag(flag::displaystats); }, " DisplayStats=Standard"},
      {"ALL is written bare with its blank", "VBOX", [](TestStatement& s) { s.flag(flag::displaystats).texts(slot::displaystats, {"ALL"}); }, " DisplayStats=ALL "},
      {"a list keeps its order in parentheses", "HBOX",
       [](TestStatement& s) {
         // The statistics keep the order given, and a blank follows the last one before the
         // parenthesis closes.
         s.flag(flag::displaystats).texts(slot::displaystats, {"MEAN", "N", "STD"});
       },
       " DisplayStats=(MEAN N STD )"},
      {"connect line", "VBOX", [](TestStatement& s) { s.number(slot::connect, 3); }, " connect=q1"},
      {"connect code without a word is left out", "VBOX", [](TestStatement& s) { s.number(slot::connect, 9); }, ""},
      {"style element alone", "VBOX", [](TestStatement& s) { s.name(slot::meanattrs, "GraphData3"); }, " Meanattrs=GraphData3"},
      {"a size without a unit", "VBOX", [](TestStatement& s) { s.number(slot::meanattrs_size, 6); }, " Meanattrs=( Size=6)"},
      {"box lines name the thickness before the pattern", "VBOX",
       [](TestStatement& s) {
         // Thickness comes before pattern here, although the pattern is set first. The baseline
         // line further down has the opposite order, so the two bundles cannot share one expected
         // layout.
         s.number(slot::medianattrs_pattern, 4)
             .number(slot::medianattrs_thickness, 2)
             .number(slot::medianattrs_thickness_unit, 1);
       },
       " Medianattrs=( Thickness=2px Pattern=4)"},
      {"every element in its order", "HBOX",
       [](TestStatement& s) {
         // The written order belongs to the group: the cap shape is set first and comes out last.
         // The size 1234567 is cut to six significant digits, 1.23457e+06.
         s.number(slot::capshape, 3)
             .number(slot::whiskerattrs_thickness, 1.5)
             .number(slot::whiskerpct, 5)
             .text(slot::connectattrs_color, "red")
             .text(slot::outlierattrs_symbol, "Circle")
             .number(slot::outlierattrs_size, 1234567);
       },
       " Outlierattrs=( Symbol=Circle Size=1.23457e+06) Connectattrs=( Color=CXFF0000) whiskerpercentile=5"
       " Whiskerattrs=( Thickness=1.5) Capshape=BRACKET"},
      {"cap shape without a word takes SERIF", "VBOX", [](TestStatement& s) { s.number(slot::capshape, 7); }, " Capshape=SERIF"},
      // clang-format on
  };
  expect_group(write_box_statistics, cases);
}

TEST_F(LayoutOptionsTest, BubblesGroupDisplayOrderAndSkins) {
  const GroupCase cases[] = {
      {"bubble scale and radii", "BUBBLE",
       [](TestStatement& s) {
         // Each radius carries its own unit: the minimum has code 4 and becomes 2mm, the maximum
         // has none and stays 0.25.
         s.flag(flag::proportional)
             .number(slot::bradiusmin, 2)
             .number(slot::bradiusmin_unit, 4)
             .number(slot::bradiusmax, 0.25);
       },
       " relativeScaleType=Proportional bubbleradiusmin=2mm bubbleradiusmax=0.25"},
      {"cluster on a scatter", "SCATTER", [](TestStatement& s) { s.number(slot::groupdisplay, 2); },
       " groupdisplay=cluster"},
      {"display code without a word is left out", "SCATTER",
       [](TestStatement& s) { s.number(slot::groupdisplay, 8); }, ""},
      {"display baseline, order, width and skin", "VBARPARM",
       [](TestStatement& s) {
         // The codes map to off, reversedata and gloss. The order code also lands in the run
         // state, which is checked after the table.
         s.number(slot::displaybaseline, 3)
             .number(slot::grouporder, 4)
             .number(slot::clusterwidth, 0.5)
             .number(slot::dataskin, 5);
       },
       " displayBaseline=off grouporder=reversedata clusterwidth=0.5 dataskin=gloss"},
      {"skin code without a word", "SCATTER", [](TestStatement& s) { s.number(slot::dataskin, 9); }, ""},
      {"a baseline keeps its exact value", "NEEDLE",
       [](TestStatement& s) { s.number(slot::baseline, 0.1234567891); }, " BaselineIntercept=0.1234567891"},
  };
  expect_group(write_group_layout, cases);
  // The rows share the state, so these are the last codes given. Display code 8 is recorded
  // although no word was written for it, and the later rows, which set no display, do not clear
  // it.
  EXPECT_EQ(state_.group_display, 8u);
  EXPECT_EQ(state_.group_order, 4u);
}

// The run state must reflect how the bars are really drawn, not only what was written: PARM bars
// stack by default without an option in the text.
TEST_F(LayoutOptionsTest, GroupDisplayRecordsStackedBars) {
  struct Case {
    const char* what;
    const char* keyword;
    bool group;
    int display;  // 0 none
    // An empty string stands for "no groupdisplay option at all" and is checked separately in the
    // loop.
    const char* written;
    uint32_t group_display;
    int32_t stacked_bars;
  };
  // What is written and what is recorded can differ. The second row writes nothing yet records
  // display 1, and the last row writes cluster yet leaves the record at 0. Stacked bars are
  // counted only for VBARPARM, not for VBAR.
  const Case cases[] = {
      {"own bars stacked", "VBARPARM", true, 1, " groupdisplay=stack", 1, 1},
      {"own bars stack by default", "VBARPARM", true, 0, "", 1, 1},
      {"summarized bars are not own bars", "VBAR", true, 1, " groupdisplay=stack", 1, 0},
      {"box plots cluster their groups", "HBOX", true, 0, " groupdisplay=cluster", 0, 0},
  };
  for (const Case& c : cases) {
    GraphState& state = state_;
    // These fields outlive a statement. Without the reset the box plot row would find the 1 left
    // by the bars before it, where it expects 0.
    state.group_display = 0;
    state.has_stacked_bars = 0;
    state.group_var = 0;
    TestStatement statement(c.keyword);
    category_roles(statement);
    if (c.group) statement.variable(slot::group, kShop);
    if (c.display != 0) statement.number(slot::groupdisplay, c.display);
    const std::string text = options_of(statement);
    // Searching for an empty string succeeds at once, so this check proves nothing for the row
    // with no written text. The next condition covers that row.
    EXPECT_NE(text.find(c.written), std::string::npos) << c.what << ": " << text;
    if (*c.written == '\0') {
      EXPECT_EQ(text.find("groupdisplay"), std::string::npos) << c.what << ": " << text;
    }
    EXPECT_EQ(state.group_display, c.group_display) << c.what;
    EXPECT_EQ(state.has_stacked_bars, c.stacked_bars) << c.what;
  }
}

TEST_F(LayoutOptionsTest, BaselinesPerResponseAxis) {
  // Writes a statement for its effect on the run state and throws the text away.
  auto bar = [this](double baseline, bool secondary, const char* keyword = "VBARPARM") {
    TestStatement statement(keyword);
    category_roles(statement);
    statement.number(slot::baseline, baseline);
    // Horizontal bars have their response on the X axis, so their secondary response axis is X2;
    // the vertical ones use Y2. The first letter of the keyword decides.
    if (secondary) statement.flag(std::string_view(keyword).front() == 'H' ? flag::x2axis : flag::y2axis);
    options_of(statement);
  };
  // The smallest baseline wins: 5 is taken, 2 replaces it, and 7 changes nothing.
  bar(5, false);
  bar(2, false);
  bar(7, false);
  EXPECT_EQ(state_.bar_baseline_set, 1);
  EXPECT_EQ(state_.bar_baseline, 2);
  bar(3, true);
  // The value 1 is what gives this check its force. It lies below 2 and would replace it if
  // secondary axes fed the same field, while the 3 before it would leave 2 in place either way.
  bar(1, true, "HBARPARM");
  EXPECT_EQ(state_.bar_baseline, 2);
}

TEST_F(LayoutOptionsTest, BaselineFollowsTheStatementsOwnStacking) {
  // A stacked statement writes its baseline but does not widen the axis by it.
  TestStatement stacked("VBARPARM");
  category_roles(stacked);
  // The group alone makes these bars stack, as no group display is given. The record therefore
  // shows display 1 while the baseline stays unset.
  stacked.variable(slot::group, kShop).number(slot::baseline, -3);
  EXPECT_NE(options_of(stacked).find(" BaselineIntercept=-3"), std::string::npos);
  EXPECT_EQ(state_.group_display, 1u);
  EXPECT_EQ(state_.bar_baseline_set, 0);
  // A later statement without a group stacks nothing: its baseline counts although the
  // earlier statement left the stacked display in the run record.
  TestStatement plain("NEEDLE");
  xy_roles(plain);
  plain.number(slot::baseline, -4);
  // The display recorded by the stacked statement is still in the state at this point; the
  // decision has to come from the statement being written.
  options_of(plain);
  EXPECT_EQ(state_.bar_baseline_set, 1);
  EXPECT_EQ(state_.bar_baseline, -4);
  // Stack asked for without a group: nothing stacks, the baseline counts.
  TestStatement alone("VBARPARM");
  category_roles(alone);
  // The baseline must be below -4 to be seen, because the field keeps the smallest value. With -2
  // the result would be the same whether it counted or not.
  alone.number(slot::groupdisplay, 1).number(slot::baseline, -6);
  options_of(alone);
  EXPECT_EQ(state_.bar_baseline, -6);
}

// With categories ordered by response, the user's group order code 2 is not written as given. The
// result depends on whether the input is usable, so the same statement is written twice with only
// that field changed.
TEST_F(LayoutOptionsTest, GroupOrderOfResponseOrderedCategories) {
  auto write_vbar = [this]() {
    TestStatement statement("VBAR");
    category_roles(statement);
    statement.variable(slot::group, kShop).number(slot::grouporder, 2);
    return options_of(statement);
  };
  state_.category_order = kOrderResponseDescending;
  // With unusable input the order is written as _InternalData and recorded as 1, not as the code 2
  // of the statement.
  state_.input_unusable = 1;
  EXPECT_NE(write_vbar().find(" grouporder=_InternalData"), std::string::npos);
  EXPECT_EQ(state_.group_order, 1u);
  state_.input_unusable = 0;
  // The first write left 1 here. Clearing it lets the last check show that the second write
  // recorded nothing.
  state_.group_order = 0;
  EXPECT_EQ(write_vbar().find("grouporder"), std::string::npos);
  EXPECT_EQ(state_.group_order, 0u);
}

TEST_F(LayoutOptionsTest, HighLowRolesAndCaps) {
  const GroupCase cases[] = {
      {"value roles in order", "HIGHLOW",
       [](TestStatement& s) {
         highlow_roles(s);
         // The roles are set as close, open, low label but written with Open first, so the order
         // is the group's own.
         s.variable(slot::close, kWeight).variable(slot::open, kCost).variable(slot::lowlabel, kShop);
       },
       " Open=Cost Close=Weight LowLabel=Shop"},
      {"cap keywords", "HIGHLOW",
       [](TestStatement& s) {
         highlow_roles(s);
         // A number is a cap code and becomes a keyword, 4 giving filledArrow and 1 giving none.
         // In the next row a variable in the same slot is written by its name.
         s.number(slot::highcap, 4).number(slot::lowcap, 1);
       },
       " highCap=filledArrow lowCap=none"},
      {"a cap variable", "HIGHLOW",
       [](TestStatement& s) {
         highlow_roles(s);
         s.variable(slot::highcap, kShop);
       },
       " highCap=Shop"},
      {"clipped caps", "HIGHLOW",
       [](TestStatement& s) {
         highlow_roles(s);
         s.flag(flag::clipcap).number(slot::clipcapshape, 5);
       },
       " ClipCap=true ClipCapShape=OPENARROW"},
      {"a clipped-cap shape without CLIPCAP", "HIGHLOW",
       [](TestStatement& s) {
         highlow_roles(s);
         // The shape depends on CLIPCAP and is left out without it. This happens silently, as the
         // empty message list after the table confirms.
         s.number(slot::clipcapshape, 2);
       },
       ""},
      {"not a high-low plot", "FRINGE", [](TestStatement& s) { s.number(slot::clipcapshape, 2); }, ""},
  };
  expect_group(write_highlow_options, cases);
  EXPECT_TRUE(message_ids().empty());
}

TEST_F(LayoutOptionsTest, ClippedCapShapeOfHighLowBarsIsDropped) {
  TestStatement statement("HIGHLOW");
  highlow_roles(statement);
  // Type 2 makes these bars, which keep ClipCap but lose its shape. Here the loss is reported,
  // unlike a shape given without CLIPCAP.
  statement.number(opt::highlow::slot::type, 2).flag(flag::clipcap).number(slot::clipcapshape, 2);
  const std::string text = options_of(statement);
  EXPECT_NE(text.find(" ClipCap=true"), std::string::npos) << text;
  EXPECT_EQ(text.find("ClipCapShape"), std::string::npos) << text;
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::clip_cap_on_bars)});
}

TEST_F(LayoutOptionsTest, FillGradientsIntervalBarsAndWaterfallBars) {
  const GroupCase cases[] = {
      // clang-format off
      {"gradient fill", "VBARPARM", [](TestStatement& s) { s.number(opt::vbarparm::slot::filltype, 2).text(slot::fillendcolor, "red"); }, " filltype=gradient fillEndColor=CXFF0000"},
      {"interval bar width", "HIGHLOW", [](TestStatement& s) { s.number(slot::intervalbarwidth, 0.5); }, " Intervalbarwidth=0.5"},
      {"interval bar width with a unit", "HIGHLOW", [](TestStatement& s) { s.number(slot::intervalbarwidth, 8).number(slot::intervalbarwidth_unit, 1); }, " Intervalbarwidth=8px"},
      {"proportion of basic bars", "VBARBASIC", [](TestStatement& s) { s.number(opt::vbarbasic::slot::stat, 6); }, " stat=proportion"},
      {"a statistic without a word is left out", "VBARBASIC", [](TestStatement& s) { s.number(opt::vbarbasic::slot::stat, 5); }, ""},
      {"waterfall bars", "WATERFALL",
       [](TestStatement& s) {
         // The output pairs initial before final, although the final tick text is set first. The
         // value 100.000001 keeps its nine digits rather than being cut to six, and statistic code
         // 2 becomes mean.
         s.number(opt::waterfall::slot::stat, 2)
             .text(slot::initialbarattrs_color, "blue")
             .name(slot::finalbarattrs, "GraphData2")
             .number(slot::initialbarvalue, 100.000001)
             .text(slot::finalbartickvalue, "End")
             .text(slot::initialbartickvalue, "Start");
       },
       " stat=mean InitialBarAttrs=(Color=CX0000FF) FinalBarAttrs=GraphData2 InitialBarValue=100.000001"
       " InitialBarTickValue=\"Start\" FinalBarTickValue=\"End\""},
      {"a tick text cannot end its string", "WATERFALL", [](TestStatement& s) { s.text(slot::initialbartickvalue, "a\"b"); }, " InitialBarTickValue=\"a(*ESC*){unicode '0022'x}b\""},
      // clang-format on
  };
  // The three groups run one after the other on every row, so a row also shows that the other two
  // add nothing to its text.
  expect_group({write_fill_gradient, write_bar_statistic, write_waterfall_bars}, cases);
}

TEST_F(LayoutOptionsTest, BlockValuesLabelsClassesAndFills) {
  namespace bs = opt::block::slot;
  namespace bf = opt::block::flag;
  // Every row starts with the fit policy and both alignments, even the one with an empty
  // statement: these three are written whether or not they were given.
  const GroupCase cases[] = {
      {"defaults", "BLOCK", [](TestStatement&) {},
       " valueFitPolicy=split valueHAlign=center valueVAlign=top"},
      {"given alignments and codes without a word", "BLOCK",
       [](TestStatement& s) {
         // Fit policy 9 has no word and falls back to split, while the alignment codes 4 and 3 are
         // known and become start and bottom.
         s.number(bs::valuefitpolicy, 9).number(bs::valuehalign, 4).number(bs::valuevalign, 3);
       },
       " valueFitPolicy=split valueHAlign=start valueVAlign=bottom"},
      {"an escaped label, roles and fills", "BLOCK",
       [](TestStatement& s) {
         // The label needs both the flag and a text; the following row has the flag alone and
         // writes no Label. The class is set before the block label but written after it.
         s.flag(bf::label)
             .text(bs::label, "R&D")
             .variable(bs::class_, kShop)
             .variable(bs::blocklabel, kRegion)
             .number(bs::filltype, 2)
             .number(bs::altfillattrs_transparency, 0.3)
             .number(bs::labelpos, 4);
       },
       " valueFitPolicy=split valueHAlign=center valueVAlign=top Label=\"R(*ESC*){unicode '0026'x}D\""
       " BlockLabel=Region Class=Shop fillType=alternate AltFillAttrs=( Transparency=0.3) "
       "labelPosition=bottom"},
      {"a label flag without text", "BLOCK", [](TestStatement& s) { s.flag(bf::label); },
       " valueFitPolicy=split valueHAlign=center valueVAlign=top"},
      {"alternate fill style and colour, split characters", "BLOCK",
       [](TestStatement& s) {
         // A style element with an override is written as the element followed directly by
         // parentheses. The element alone would carry none.
         s.name(bs::altfillattrs, "GraphData4")
             .text(bs::altfillattrs_color, "red")
             .text(bs::splitchar, "/")
             .flag(bf::splitcharnodrop)
             .flag(bf::extendmissing);
       },
       " valueFitPolicy=split valueHAlign=center valueVAlign=top AltFillAttrs=GraphData4(Color=CXFF0000)"
       " ValueSplitChar=\"/\" ValueSplitCharDrop=false ExtendBlockOnMissing=true"},
  };
  expect_group(write_block_options, cases);
}

TEST_F(LayoutOptionsTest, BlockInAnInnerMarginCentresItsValues) {
  namespace bs = opt::block::slot;
  TestStatement statement("BLOCK");
  // No vertical alignment is given. Position code 2 changes the default from top to center, which
  // the other block tests, having no position, do not show.
  statement.variable(bs::x, kDay).variable(bs::block, kRegion).number(bs::position, 2);
  const std::string text = options_of(statement);
  EXPECT_NE(text.find(" valueVAlign=center"), std::string::npos) << text;
}

TEST_F(LayoutOptionsTest, FringeAndPolygonLabels) {
  namespace ps = opt::polygon::slot;
  namespace pf = opt::polygon::flag;
  const GroupCase cases[] = {
      // clang-format off
      {"fringe height with a unit", "FRINGE", [](TestStatement& s) { s.number(slot::height, 0.125).number(slot::height_unit, 2); }, " FringeHeight=0.125in"},
      {"a large fringe height", "FRINGE", [](TestStatement& s) { s.number(slot::height, 1234567); }, " FringeHeight=1.23457e+06"},
      {"offsets: a number and a variable", "POLYGON", [](TestStatement& s) { s.number(ps::xoffset, 0.5).variable(ps::yoffset, kWeight); }, " xOffset=0.5 yOffset=Weight"},
      {"label outside at its top", "POLYGON", [](TestStatement& s) { s.number(ps::labelloc, 3).number(ps::labelpos, 5); }, " labelLocation=outside labelPosition=yMax"},
      {"a label flag takes the ID", "POLYGON", [](TestStatement& s) { s.variable(ps::id, kShop).flag(pf::label); }, " Label=Shop"},
      {"a label variable", "POLYGON", [](TestStatement& s) { s.variable(ps::id, kShop).variable(ps::label, kRegion).flag(pf::label); }, " Label=Region"},
      {"rotation and label splitting", "POLYGON",
       [](TestStatement& s) {
         // The justification and the no-drop flag are written only because a split character is
         // present. The next row gives the justification alone and gets nothing.
         s.number(ps::rotate_232, 45)
             .number(ps::rotatelabel, 3)
             .text(ps::splitchar, ",")
             .flag(pf::splitcharnodrop)
             .number(ps::splitjustify, 2);
       },
       " Rotate=45 RotateLabel=Vertical LabelSplit=true LabelSplitChar=\",\" LabelSplitCharDrop=false"
       " LabelSplitJustify=Right"},
      {"a split justification alone", "POLYGON", [](TestStatement& s) { s.number(ps::splitjustify, 2); }, ""},
      {"text rotation by a variable", "TEXT", [](TestStatement& s) { s.variable(ps::rotate_233, kWeight); }, " Rotate=Weight"},
      // clang-format on
  };
  expect_group(write_fringe_and_polygon, cases);
  // An outside label at yMax is a valid pair, so it must pass without the message that the centred
  // one gets in the next test.
  EXPECT_TRUE(message_ids().empty());
}

TEST_F(LayoutOptionsTest, CentredPolygonLabelCannotLieOutside) {
  namespace ps = opt::polygon::slot;
  TestStatement statement("POLYGON");
  // Location 2 and position 1 contradict each other. The location wins and is written, the
  // position is dropped with a message, and the group still returns 0.
  statement.number(ps::labelloc, 2).number(ps::labelpos, 1);
  GroupRun run(statement, state_);
  EXPECT_EQ(run.run(write_fringe_and_polygon), 0);
  EXPECT_EQ(run.text(), " labelLocation=outsideBBox");
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::center_label_outside)});
}

TEST_F(LayoutOptionsTest, CharacterRotationEndsTheStatement) {
  TestStatement statement("TEXT");
  xy_roles(statement);
  // The rotation role wants a number and gets a character variable. A numeric one, Weight, is
  // accepted in the table of fringe and polygon labels.
  statement.variable(opt::text::slot::text, kShop).variable(opt::text::slot::rotate_233, kRegion);
  EXPECT_EQ(write(statement), 1);
  // The statement must stay open: text up to the failure may be there, but no closing semicolon.
  EXPECT_EQ(take().find(';'), std::string::npos);
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::role_needs_number)});
}

TEST_F(LayoutOptionsTest, BaselineLinesPadsOffsetsAndBacklight) {
  namespace ts = opt::text::slot;
  namespace tf = opt::text::flag;
  const GroupCase cases[] = {
      // clang-format off
      {"baseline line: pattern before thickness", "NEEDLE",
       [](TestStatement& s) {
         // Pattern is written before Thickness, the reverse of the box plot lines. The thickness
         // has no unit code and stays a bare 2.
         s.number(slot::baselineattrs_thickness, 2)
             .number(slot::baselineattrs_pattern, 20)
             .text(slot::baselineattrs_color, "black");
       },
       " BaseLineAttrs=( Color=CX000000 Pattern=20 Thickness=2)"},
      {"baseline style element", "WATERFALL", [](TestStatement& s) { s.name(slot::baselineattrs, "GraphAxisLines"); }, " BaseLineAttrs=GraphAxisLines"},
      {"bubble scale and draw order", "BUBBLE", [](TestStatement& s) { s.flag(flag::absscale).number(slot::draworder, 2); }, " RelativeScale=false DrawOrder=Data"},
      {"one pad", "TEXT", [](TestStatement& s) { s.number(ts::pad, 5).number(ts::pad_unit, 1); }, " pad=5px"},
      {"pad sides in their order", "TEXT",
       [](TestStatement& s) {
         // Left is written before top although top is set first. Units are kept per side: left has
         // code 6 and becomes 4pt, top has none. A single pad, in the next row, overrides the
         // sides.
         s.number(ts::pad_top, 2).number(ts::pad_left, 4).number(ts::pad_left_unit, 6);
       },
       " pad=( left=4pt top=2)"},
      {"one pad wins over sides", "TEXT", [](TestStatement& s) { s.number(ts::pad, 3).number(ts::pad_bottom, 4); }, " pad=3"},
      {"offset sides in the user's order", "TEXT",
       [](TestStatement& s) {
         // Unlike the pad sides, the offsets keep the user's order: code 4 gives YMAX first, then
         // 1 gives XMIN.
         s.numbers(ts::contributeoffsets_256, {4, 1});
       },
       " contributeOffsets=( YMAX XMIN)"},
      {"no offsets", "TEXT", [](TestStatement& s) { s.number(ts::contributeoffsets_255, 2); }, " contributeOffsets=None"},
      {"backlight alone", "TEXT", [](TestStatement& s) { s.flag(tf::backlight); }, " backlight=auto"},
      {"backlight amount", "POLYGON", [](TestStatement& s) { s.flag(tf::backlight).number(ts::backlight, 0.75); }, " backlight=0.75"},
      // clang-format on
  };
  // All five groups run for each row. The bubble row relies on their order, since RelativeScale
  // and DrawOrder come from two different groups.
  expect_group({write_baseline_line, write_bubble_scale, write_text_pad, write_bubble_draw_order,
                write_label_backlight},
               cases);
}

TEST_F(LayoutOptionsTest, TextPlotPositionsResponsesSplittingAndDisplay) {
  namespace ts = opt::text::slot;
  namespace tf = opt::text::flag;
  const GroupCase cases[] = {
      // clang-format off
      {"a position keyword", "TEXT", [](TestStatement& s) { s.number(ts::position, 2); }, " position=TopRight"},
      {"a position variable", "TEXT", [](TestStatement& s) { s.variable(ts::position, kShop); }, " position=Shop"},
      {"split width and centring", "TEXT", [](TestStatement& s) { s.number(ts::splitwidth, 12).number(ts::vcenter, 2); }, " splitwidth=12 vcenter=baseline"},
      {"size response and bounds", "TEXT",
       [](TestStatement& s) {
         // Each bound has its own unit, code 6 giving pt. Only the maximum response is set, so no
         // minimum response appears in the text.
         s.variable(ts::sizeresponse, kWeight)
             .number(ts::sizemin, 6)
             .number(ts::sizemin_unit, 6)
             .number(ts::sizemax, 14)
             .number(ts::sizemax_unit, 6)
             .number(ts::sizemaxresponse, 100);
       },
       " SizeResponse=Weight SizeMin=6pt SizeMax=14pt SizeMaxResponse=100"},
      {"thickness response of a series", "SERIES", [](TestStatement& s) { s.variable(slot::thickresp, kWeight).number(slot::thickmax, 5); }, " LineThicknessResponse=Weight LineThicknessMax=5"},
      {"split characters without a policy", "TEXT", [](TestStatement& s) { s.text(ts::splitchar, "|"); }, ""},
      {"splitting", "TEXT",
       [](TestStatement& s) {
         // The split policy is what lets the other split options through. With the character
         // alone, as in the row before, nothing is written.
         s.number(ts::splitpolicy, 3)
             .text(ts::splitchar, "|")
             .flag(tf::splitcharnodrop)
             .number(ts::splitjustify, 3);
       },
       " splitpolicy=splitalways SplitChar=\"|\" SplitCharDrop=false SplitJustify=Center"},
      {"cluster axis and text boxes", "TEXT", [](TestStatement& s) { s.number(ts::clusteraxis, 2).flag(tf::outline).flag(tf::backfill); }, " clusteraxis=Y Display=( Outline Fill)"},
      {"a filled box alone", "TEXT", [](TestStatement& s) { s.flag(tf::backfill); }, " Display=( Fill)"},
      {"a series has no text boxes", "SERIES", [](TestStatement& s) { s.flag(tf::backfill); }, ""},
      // clang-format on
  };
  expect_group(write_text_plot_options, cases);
}

}  // namespace
}  // namespace vutest
