// The block plot's options, and the fringe, polygon, text rotation, base-line, absolute
// scale, pad and offset options of panel plots.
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
namespace block = opt::block::slot;
namespace polygon = opt::polygon::slot;
namespace text = opt::text::slot;

// Checks the option text that the matrix plot writers append to a plot statement. Each case fills
// a TestStatement for a plot keyword, runs one writer or a list of them over it, and compares the
// text collected by take() letter for letter, including the space before each option. Messages and
// registered variables gather in the fixture while a test runs, so some tests compare those as
// well. The later tests cover what a context value changes, an option that is dropped with a
// message, and failures that end the group.
class BlockPolygonTest : public MatrixPlotWriterTest {};

// The three alignments written by default, as the block test cases expect them after each option.
#define BLOCK_DEFAULTS " valueFitPolicy=split valueHAlign=center valueVAlign=top"

// Expected text follows the writer's order, never the order in which a case fills its slots. The
// three value alignments come first for any BLOCK statement, even an empty one, while the SCATTER
// case at the end expects nothing at all, defaults included.
TEST_F(BlockPolygonTest, BlockOptions) {
  // BLOCK_DEFAULTS has to be a macro because the cases join it to further text as adjacent string
  // literals, which a constant could not do. Cases that change an alignment must spell out all
  // three, since the changed value replaces its default in place: fit policy 1 gives truncate
  // where an unset one gives split.
  const WrittenCase cases[] = {
      // clang-format off
      {"nothing", "BLOCK", [](TestStatement&) {}, BLOCK_DEFAULTS},
      {"fit policy", "BLOCK", [](TestStatement& s) { s.number(block::valuefitpolicy, 1); }, " valueFitPolicy=truncate valueHAlign=center valueVAlign=top"},
      {"no fit policy", "BLOCK", [](TestStatement& s) { s.number(block::valuefitpolicy, 5); }, " valueFitPolicy=none valueHAlign=center valueVAlign=top"},
      {"alignments", "BLOCK", [](TestStatement& s) { s.number(block::valuehalign, 4).number(block::valuevalign, 3); }, " valueFitPolicy=split valueHAlign=start valueVAlign=bottom"},
      {"centred values", "BLOCK", [](TestStatement& s) { s.number(block::valuevalign, 2); }, " valueFitPolicy=split valueHAlign=center valueVAlign=center"},
      {"label text", "BLOCK", [](TestStatement& s) { s.flag(opt::block::flag::label).text(block::label, "Phase"); }, BLOCK_DEFAULTS " Label=\"Phase\""},
      {"label text with markup characters", "BLOCK",
       [](TestStatement& s) { s.flag(opt::block::flag::label).text(block::label, "50% & \"more\""); },
       BLOCK_DEFAULTS " Label=\"50(*ESC*){unicode '0025'x} (*ESC*){unicode '0026'x} "
                      "(*ESC*){unicode '0022'x}more(*ESC*){unicode '0022'x}\""},
      {"label flag alone", "BLOCK", [](TestStatement& s) { s.flag(opt::block::flag::label); }, BLOCK_DEFAULTS},
      {"block label and class", "BLOCK", [](TestStatement& s) { s.variable(block::class_, kShop).variable(block::blocklabel, kRegion); }, BLOCK_DEFAULTS " BlockLabel=Region Class=Shop"},
      {"alternate fills", "BLOCK", [](TestStatement& s) { s.number(block::filltype, 2); }, BLOCK_DEFAULTS " fillType=alternate"},
      {"multicolour fills", "BLOCK", [](TestStatement& s) { s.number(block::filltype, 1); }, BLOCK_DEFAULTS " fillType=multicolor"},
      {"alternate fill by style", "BLOCK", [](TestStatement& s) { s.name(block::altfillattrs, "GraphData4"); }, BLOCK_DEFAULTS " AltFillAttrs=GraphData4"},
      {"alternate fill colour and transparency", "BLOCK",
       [](TestStatement& s) {
         // Without a style name the members stand alone in parentheses. Colour is written before
         // transparency though it is filled second, and the name red becomes CXFF0000.
         s.number(block::altfillattrs_transparency, 0.3).text(block::altfillattrs_color, "red");
       },
       BLOCK_DEFAULTS " AltFillAttrs=(Color=CXFF0000 Transparency=0.3)"},
      {"alternate fill transparency", "BLOCK", [](TestStatement& s) { s.number(block::altfillattrs_transparency, 0.5); }, BLOCK_DEFAULTS " AltFillAttrs=( Transparency=0.5)"},
      {"alternate fill style and colour", "BLOCK",
       [](TestStatement& s) {
         // A style name goes in front of the parentheses, which then hold only the overrides. A
         // style without overrides has no parentheses, as in the GraphData4 case above.
         s.name(block::altfillattrs, "GraphData2").text(block::altfillattrs_color, "blue");
       },
       BLOCK_DEFAULTS " AltFillAttrs=GraphData2(Color=CX0000FF)"},
      {"label position", "BLOCK", [](TestStatement& s) { s.number(block::labelpos, 4); }, BLOCK_DEFAULTS " labelPosition=bottom"},
      {"split characters", "BLOCK", [](TestStatement& s) { s.text(block::splitchar, "/").flag(opt::block::flag::splitcharnodrop); }, BLOCK_DEFAULTS " ValueSplitChar=\"/\" ValueSplitCharDrop=false"},
      // A quotation mark among the split characters cannot end the template's string.
      {"quote as split character", "BLOCK", [](TestStatement& s) { s.text(block::splitchar, "\""); }, BLOCK_DEFAULTS " ValueSplitChar=\"(*ESC*){unicode '0022'x}\""},
      {"missing values", "BLOCK", [](TestStatement& s) { s.flag(opt::block::flag::extendmissing); }, BLOCK_DEFAULTS " ExtendBlockOnMissing=true"},
      {"every option", "BLOCK",
       [](TestStatement& s) {
         // The slots are filled roughly from the last written option back to the first, so text
         // that followed the filling order would not match.
         s.flag(opt::block::flag::extendmissing).flag(opt::block::flag::splitcharnodrop);
         s.text(block::splitchar, ";").number(block::labelpos, 3).text(block::altfillattrs_color, "black");
         // Class is filled before the block label but written after it.
         s.number(block::filltype, 2).variable(block::class_, kShop).variable(block::blocklabel, kRegion);
         // The label needs both the flag and a text; the flag alone writes nothing, as an earlier
         // case shows. Vertical alignment 1 gives top, the same word as the default.
         s.flag(opt::block::flag::label).text(block::label, "Phases").number(block::valuevalign, 1);
         s.number(block::valuehalign, 3).number(block::valuefitpolicy, 2);
       },
       " valueFitPolicy=shrink valueHAlign=right valueVAlign=top Label=\"Phases\" BlockLabel=Region "
       "Class=Shop"
       " fillType=alternate AltFillAttrs=(Color=CX000000) labelPosition=top ValueSplitChar=\";\""
       " ValueSplitCharDrop=false ExtendBlockOnMissing=true"},
      {"split characters of another plot", "SCATTER", [](TestStatement& s) { s.text(block::splitchar, "/"); }, ""},
      // clang-format on
  };
  expect_group(write_block_options, cases);
  // Two cases name both variables, yet each is registered once. Region comes first because
  // BlockLabel is written before Class.
  EXPECT_EQ(entries(state_.registered_vars), (std::vector<int32_t>{kRegion, kShop}));

  // Blocks drawn without fills have no alternate fill.
  TestStatement lines("BLOCK");
  // In the table this same style gives AltFillAttrs=GraphData4, so the element kind set below is
  // what makes the difference.
  lines.name(block::altfillattrs, "GraphData4");
  // The function passed last changes the context for this run. Leaving the fill out is no failure,
  // so the group still returns 0.
  EXPECT_EQ(
      run_group(lines, write_block_options, [](MatrixPlotContext& c) { c.element = ElementKind::lines; }), 0);
  EXPECT_EQ(take(), BLOCK_DEFAULTS);
}

TEST_F(BlockPolygonTest, FringePolygonTextAndBaseLine) {
  // Several cases expect empty text because an option lacks its partner: a label variable without
  // the label flag, or a justification without split characters. Numbers keep six significant
  // digits, so 1234567 is written as 1.23457e+06.
  const WrittenCase cases[] = {
      // clang-format off
      {"nothing", "POLYGON", [](TestStatement&) {}, ""},
      {"fringe height", "FRINGE",
       [](TestStatement& s) {
         // The unit is a code of its own that becomes a suffix: here 2 gives in, and other cases
         // show 1 as px, 3 as cm and 6 as pt. With no unit the number stands bare.
         s.number(opt::fringe::slot::height, 0.125).number(opt::fringe::slot::height_unit, 2);
       },
       " FringeHeight=0.125in"},
      {"long fringe height in full", "FRINGE", [](TestStatement& s) { s.number(opt::fringe::slot::height, 1234567); }, " FringeHeight=1.23457e+06"},
      {"negative fringe height in full", "FRINGE", [](TestStatement& s) { s.number(opt::fringe::slot::height, -0.000123456); }, " FringeHeight=-0.000123456"},
      {"clipped-cap shape is no height", "HIGHLOW", [](TestStatement& s) { s.number(opt::highlow::slot::clipcapshape, 2); }, ""},
      {"offsets", "POLYGON", [](TestStatement& s) { s.number(polygon::yoffset, -2).number(polygon::xoffset, 0.5); }, " xOffset=0.5 yOffset=-2"},
      {"offset variable", "POLYGON", [](TestStatement& s) { s.variable(polygon::xoffset, kCost); }, " xOffset=Cost"},
      {"label inside", "POLYGON", [](TestStatement& s) { s.number(polygon::labelloc, 1).number(polygon::labelpos, 1); }, " labelLocation=insideBBox labelPosition=Center"},
      {"label outside at a side", "POLYGON", [](TestStatement& s) { s.number(polygon::labelloc, 2).number(polygon::labelpos, 2); }, " labelLocation=outsideBBox labelPosition=xMin"},
      {"label positions", "POLYGON", [](TestStatement& s) { s.number(polygon::labelpos, 5); }, " labelPosition=yMax"},
      {"label position xMax", "POLYGON", [](TestStatement& s) { s.number(polygon::labelpos, 3); }, " labelPosition=xMax"},
      {"label position yMin", "POLYGON", [](TestStatement& s) { s.number(polygon::labelpos, 4); }, " labelPosition=yMin"},
      {"label variable", "POLYGON", [](TestStatement& s) { s.flag(opt::polygon::flag::label).variable(polygon::label, kShop); }, " Label=Shop"},
      {"label variable without the flag", "POLYGON", [](TestStatement& s) { s.variable(polygon::label, kShop); }, ""},
      {"rotation", "POLYGON", [](TestStatement& s) { s.number(polygon::rotate_212, 45); }, " Rotate=45"},
      {"rotation variable", "TEXT", [](TestStatement& s) { s.variable(text::rotate_213, kWeight); }, " Rotate=Weight"},
      {"text rotation", "TEXT", [](TestStatement& s) { s.number(text::rotate_212, -30); }, " Rotate=-30"},
      {"label rotation", "POLYGON", [](TestStatement& s) { s.number(polygon::rotatelabel, 3); }, " RotateLabel=Vertical"},
      {"label rotation none", "POLYGON", [](TestStatement& s) { s.number(polygon::rotatelabel, 2); }, " RotateLabel=None"},
      {"label splitting", "POLYGON",
       [](TestStatement& s) {
         // Split characters bring LabelSplit=true with them. LabelSplitCharDrop appears only when
         // the no-drop flag is set, and the justification follows it.
         s.number(polygon::splitjustify, 2).flag(opt::polygon::flag::splitcharnodrop);
         s.text(polygon::splitchar, ",");
       },
       " LabelSplit=true LabelSplitChar=\",\" LabelSplitCharDrop=false LabelSplitJustify=Right"},
      // A quotation mark among the split characters cannot end the template's string.
      {"quote as label split character", "POLYGON", [](TestStatement& s) { s.text(polygon::splitchar, "\""); }, " LabelSplit=true LabelSplitChar=\"(*ESC*){unicode '0022'x}\""},
      {"justification without split characters", "POLYGON", [](TestStatement& s) { s.number(polygon::splitjustify, 3); }, ""},
      {"every polygon option", "POLYGON",
       [](TestStatement& s) {
         s.text(polygon::splitchar, "|").number(polygon::splitjustify, 1).number(polygon::rotatelabel, 1);
         // The label flag is set here without a label variable or a polygon identifier, so no
         // Label is expected.
         s.number(polygon::rotate_212, 90).flag(opt::polygon::flag::label).number(polygon::labelpos, 4);
         s.number(polygon::labelloc, 1).variable(polygon::yoffset, kWeight).number(polygon::xoffset, 1);
       },
       " xOffset=1 yOffset=Weight labelLocation=insideBBox labelPosition=yMin Rotate=90 RotateLabel=Auto"
       " LabelSplit=true LabelSplitChar=\"|\" LabelSplitJustify=Left"},
      {"base line by style", "NEEDLE", [](TestStatement& s) { s.name(opt::plot::slot::baselineattrs, "GraphAxisLines"); }, " BaseLineAttrs=GraphAxisLines"},
      {"base line members in their order", "NEEDLE",
       [](TestStatement& s) {
         // Filled in reverse: the text gives colour, pattern, thickness. Unlike the block plot's
         // fill attributes, a space precedes the colour too.
         s.number(opt::plot::slot::baselineattrs_thickness, 2)
             .number(opt::plot::slot::baselineattrs_pattern, 20);
         s.text(opt::plot::slot::baselineattrs_color, "black");
       },
       " BaseLineAttrs=( Color=CX000000 Pattern=20 Thickness=2)"},
      {"base line style and thickness", "VBAR",
       [](TestStatement& s) {
         // As with the fill attributes, the style name comes before the parentheses; thickness 3
         // with unit 1 becomes 3px.
         s.name(opt::plot::slot::baselineattrs, "GraphAxisLines");
         s.number(opt::plot::slot::baselineattrs_thickness, 3)
             .number(opt::plot::slot::baselineattrs_thickness_unit, 1);
       },
       " BaseLineAttrs=GraphAxisLines( Thickness=3px)"},
      {"absolute scale", "BUBBLE", [](TestStatement& s) { s.flag(opt::bubble::flag::absscale); }, " RelativeScale=false"},
      {"pad", "TEXT", [](TestStatement& s) { s.number(text::pad, 5).number(text::pad_unit, 1); }, " pad=5px"},
      {"pad sides", "TEXT",
       [](TestStatement& s) {
         // Left is written before bottom although it is filled second. Each side carries its own
         // unit, so left is 4pt while bottom stays a bare 2. A single pad value, tested below,
         // replaces the sides altogether.
         s.number(text::pad_bottom, 2).number(text::pad_left, 4).number(text::pad_left_unit, 6);
       },
       " pad=( left=4pt bottom=2)"},
      {"pad right and top", "TEXT",
       [](TestStatement& s) {
         s.number(text::pad_top, 1).number(text::pad_top_unit, 3).number(text::pad_right, 0.5);
       },
       " pad=( right=0.5 top=1cm)"},
      {"one pad over its sides", "TEXT", [](TestStatement& s) { s.number(text::pad_left, 4).number(text::pad, 3); }, " pad=3"},
      {"offsets from no side", "TEXT", [](TestStatement& s) { s.number(text::contributeoffsets_235, 2); }, " contributeOffsets=None"},
      {"offsets from every side", "TEXT", [](TestStatement& s) { s.number(text::contributeoffsets_235, 1); }, " contributeOffsets=All"},
      {"offsets from listed sides", "TEXT",
       [](TestStatement& s) {
         // Listed sides keep the order of the list: 4 then 1 gives YMAX XMIN. These codes differ
         // from the polygon's label positions, where 1 is Center and 2 is xMin.
         s.numbers(text::contributeoffsets_236, {4, 1});
       },
       " contributeOffsets=( YMAX XMIN)"},
      {"offsets from all four sides", "TEXT",
       [](TestStatement& s) {
         // Listing all four sides is not shortened to All; that word comes from the other slot's
         // code 1.
         s.numbers(text::contributeoffsets_236, {1, 2, 3, 4});
       },
       " contributeOffsets=( XMIN XMAX YMIN YMAX)"},
      {"text rotation, pad and offsets in their order", "TEXT",
       [](TestStatement& s) {
         s.number(text::contributeoffsets_235, 2).number(text::pad, 1).number(text::rotate_212, 10);
       },
       " Rotate=10 pad=1 contributeOffsets=None"},
      // clang-format on
  };
  // All four writers run for every case, so each one also proves that the writers not concerned
  // add nothing for that keyword.
  expect_group({write_fringe_and_polygon, write_baseline_line, write_bubble_scale, write_text_pad}, cases);
  EXPECT_TRUE(message_ids().empty());
}

// With the label flag set and no label variable, the polygon's identifier serves as the label. It
// is given both in the statement and in the context, so this test does not tell which of the two
// the writer reads.
TEST_F(BlockPolygonTest, PolygonLabelledByItsIdentifier) {
  TestStatement statement("POLYGON");
  statement.flag(opt::polygon::flag::label).variable(polygon::id, kRegion);
  EXPECT_EQ(run_group(statement,
                      {write_fringe_and_polygon, write_baseline_line, write_bubble_scale, write_text_pad},
                      [](MatrixPlotContext& c) { c.polygon_id_var = kRegion; }),
            0);
  EXPECT_EQ(take(), " Label=Region");
}

TEST_F(BlockPolygonTest, CentredLabelOutsideTheBoxIsLeftOut) {
  TestStatement statement("POLYGON");
  // Position 1 is Center, which is accepted inside the box but not with location 2, outside it.
  // The label rotation is there to show that writing goes on after the position is dropped.
  statement.number(polygon::labelloc, 2).number(polygon::labelpos, 1).number(polygon::rotatelabel, 2);
  EXPECT_EQ(run_group(statement,
                      {write_fringe_and_polygon, write_baseline_line, write_bubble_scale, write_text_pad}),
            0);
  EXPECT_EQ(take(), " labelLocation=outsideBBox RotateLabel=None");
  // Dropping the position is reported by exactly one message, while the group itself still returns
  // 0.
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::matrix::center_label_outside)});
}

// A variable that cannot fill its role ends the group with a nonzero result. Each case also sets
// an option that is written later, whose absence shows that the writers stopped.
TEST_F(BlockPolygonTest, RoleFailuresEndTheGroup) {
  struct Case {
    const char* what;
    const char* keyword;
    MatrixGroups group;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*fill)(TestStatement&);
    // The exact messages expected. An empty list means that the failure must add none, as for the
    // unknown variable 99.
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      // clang-format off
      {"character rotation", "TEXT", {write_fringe_and_polygon, write_baseline_line, write_bubble_scale, write_text_pad}, [](TestStatement& s) { s.variable(text::rotate_213, kRegion).number(text::pad, 2); }, {id(msg::matrix::role_needs_number)}},
      {"unknown offset variable", "POLYGON", {write_fringe_and_polygon, write_baseline_line, write_bubble_scale, write_text_pad}, [](TestStatement& s) { s.variable(polygon::xoffset, 99).number(polygon::yoffset, 1); }, {}},
      {"unknown block label", "BLOCK", write_block_options, [](TestStatement& s) { s.variable(block::blocklabel, 99).number(block::filltype, 2); }, {}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestStatement statement(c.keyword);
    c.fill(statement);
    EXPECT_NE(run_group(statement, c.group), 0);
    // Taken once because three searches follow. Text written before the failure may remain, so the
    // checks look for the later option instead of expecting an empty string.
    const std::string written = take();
    // Each of the three searches matters for one case: pad for the rotation, yOffset for the
    // offset variable, fillType for the block label.
    EXPECT_EQ(written.find("pad"), std::string::npos);
    EXPECT_EQ(written.find("yOffset"), std::string::npos);
    EXPECT_EQ(written.find("fillType"), std::string::npos);
    EXPECT_EQ(message_ids(), c.messages);
    // The cases share one host. Without this, the message of the first case would still be there
    // when the second expects none.
    host_.messages().clear();
  }
}

#undef BLOCK_DEFAULTS

}  // namespace
}  // namespace vutest
