// Display lists, transparency, confidence levels, fill and fill-pattern attributes and the
// ellipse type.
#include <cstring>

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

// Has the signature of a case's fill, so it can stand in the table by itself as well as be called
// from a lambda.
void block(TestStatement& s) { s.variable(slot::x, kDay).variable(slot::y, kRegion); }

// One row of a table: fill sets the options on a fresh statement of the given keyword, and what
// labels a failure.
struct Case {
  const char* what;
  const char* keyword;
  StatementFill fill;
  const char* options;  // what follows " /"
};

// Runs tables of cases against one plot state. Generated names therefore count through a table:
// the second VBARPARM is NAME="VBARPARM1", so inserting or moving a case changes the expected text
// of later cases with the same keyword.
class DisplayFillsTest : public PlotWriterTest {
 protected:
  // Writes each case and compares what follows the plot statement's " /".
  void expect_options(std::span<const Case> cases) {
    for (const Case& c : cases) {
      TestStatement statement(c.keyword);
      c.fill(statement);
      // A failed status does not stop the loop, so the remaining cases still run and keep their
      // expected numbering.
      EXPECT_EQ(write(statement), 0) << c.what;
      const std::string text = take();
      // The last slash is taken as the start of the options, so the keyword and roles before it
      // are not compared. An expected option text must not itself contain a blank followed by a
      // slash.
      const size_t slash = text.rfind(" /");
      // Without this check a missing slash would give npos, and npos + 2 wraps to 1. The assertion
      // leaves only this helper; the calling test goes on to its own checks.
      ASSERT_NE(slash, std::string::npos) << text;
      // Skipping two characters drops the blank and the slash but keeps the next blank, which is
      // why every expected text starts with one.
      EXPECT_EQ(text.substr(slash + 2), c.options) << c.what;
    }
  }
};

// The negative flags take a word away from the default outline and fill, whereas the positive ones
// build a list. The words are compared in their written order.
TEST_F(DisplayFillsTest, DisplayListsOfBars) {
  const Case cases[] = {
      // clang-format off
      {"fill pattern alone", "VBARPARM",
       [](TestStatement& s) {
         category_roles(s);
         // The pattern does not replace the defaults: Outline and Fill are still listed after it.
         s.flag(flag::fillpattern);
       },
       " Display=( FillPattern Outline Fill ) LegendLabel=\"Sales in k$\" NAME=\"VBARPARM\";"},
      {"no fill", "VBARPARM",
       [](TestStatement& s) {
         category_roles(s);
         s.flag(flag::nofill);
       },
       " Display=( Outline ) LegendLabel=\"Sales in k$\" NAME=\"VBARPARM1\";"},
      {"no outline", "VBARPARM",
       [](TestStatement& s) {
         category_roles(s);
         s.flag(flag::nooutline);
       },
       " Display=( Fill ) LegendLabel=\"Sales in k$\" NAME=\"VBARPARM2\";"},
      {"no fill with a fill pattern", "VBARPARM",
       [](TestStatement& s) {
         category_roles(s);
         // The nofill flag removes only the Fill that would follow the pattern; the outline stays.
         s.flag(flag::nofill).flag(flag::fillpattern);
       },
       " Display=( FillPattern Outline ) LegendLabel=\"Sales in k$\" NAME=\"VBARPARM3\";"},
      {"fill with a fill pattern names the fill twice", "HBARPARM",
       [](TestStatement& s) {
         category_roles(s);
         // The explicit flag writes the first Fill, and the pattern then brings its usual
         // FillPattern Outline Fill behind it.
         s.flag(flag::fill).flag(flag::fillpattern);
       },
       " orient=horizontal Display=( Fill FillPattern Outline Fill ) LegendLabel=\"Sales in k$\" "
       "NAME=\"HBARPARM\";"},
      {"outline and fill", "HISTOGRAM", [](TestStatement& s) { s.variable(slot::x, kSales).flag(flag::outline).flag(flag::fill); }, " binaxis=false Display=( Outline Fill ) LegendLabel=\"Sales in k$\";"},
      {"waterfall bars", "WATERFALL",
       [](TestStatement& s) {
         category_roles(s);
         // Once a display flag is set, Finalbar and Connect are added to the list. The next case
         // sets none and gets no Display= at all.
         s.flag(flag::fill);
       },
       " Display=( Fill Finalbar Connect ) LegendLabel=\"Sales in k$\" NAME=\"WATERFALL\";"},
      {"waterfall without display flags", "WATERFALL", category_roles, " LegendLabel=\"Sales in k$\" NAME=\"WATERFALL1\";"},
      {"high-low lines keep the word Outline", "HIGHLOW",
       [](TestStatement& s) {
         s.variable(slot::x, kRegion)
             .variable(slot::high, kSales)
             .variable(slot::low, kCost)
             .flag(flag::outline);
       },
       " Display=( Outline ) LegendLabel=\"HighLow\" NAME=\"HIGHLOW\";"},
      {"box plots have a list of their own", "VBOX",
       [](TestStatement& s) {
         category_roles(s);
         // For a box plot the flag adds a word to a lower-case list that also names caps, mean,
         // median and outliers and comes after NAME= instead of before LegendLabel=.
         s.flag(flag::fill);
       },
       " LegendLabel=\"Sales in k$\" NAME=\"VBOX\" display=( caps mean median fill outliers);"},
      // clang-format on
  };
  expect_options(cases);
  EXPECT_TRUE(message_ids().empty());
}

// Switching off both outline and fill does not fail the statement: it is written with status 0,
// without a Display= list, and a message is issued.
TEST_F(DisplayFillsTest, NothingLeftToDrawIsReported) {
  const Case cases[] = {
      {"no outline and no fill: no list", "VBARPARM",
       [](TestStatement& s) {
         category_roles(s);
         s.flag(flag::nofill).flag(flag::nooutline);
       },
       " LegendLabel=\"Sales in k$\" NAME=\"VBARPARM\";"},
      {"a fill pattern still draws", "VBARPARM",
       [](TestStatement& s) {
         category_roles(s);
         // The pattern alone is enough to draw, so the list holds just that word and no message is
         // due.
         s.flag(flag::nofill).flag(flag::nooutline).flag(flag::fillpattern);
       },
       " Display=( FillPattern ) LegendLabel=\"Sales in k$\" NAME=\"VBARPARM1\";"},
  };
  expect_options(cases);
  // Exactly one message for the two cases: the first reports, the second stays silent.
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::nothing_to_draw_display)});
}

// A block lists Values besides fill and outline. Setting a position places it in an inner margin,
// which adds Label to the list, centres the values vertically instead of at the top and closes the
// statement with EndInnerMargin.
TEST_F(DisplayFillsTest, BlockDisplayLists) {
  const Case cases[] = {
      {"defaults without an inner margin", "BLOCK", block,
       " Display=( Fill Outline Values ) valueFitPolicy=split valueHAlign=center valueVAlign=top;"},
      {"defaults with an inner margin", "BLOCK",
       [](TestStatement& s) {
         block(s);
         s.number(opt::block::slot::position, 1);
       },
       " Display=( Fill Outline Values Label ) valueFitPolicy=split valueHAlign=center valueVAlign=center; "
       "EndInnerMargin;"},
      {"no values", "BLOCK",
       [](TestStatement& s) {
         block(s);
         s.flag(opt::block::flag::novalues);
       },
       " Display=( Fill Outline ) valueFitPolicy=split valueHAlign=center valueVAlign=top;"},
      {"values alone", "BLOCK",
       [](TestStatement& s) {
         block(s);
         // Values survive these two flags, so the block still has something to draw and no message
         // is issued.
         s.flag(flag::nofill).flag(flag::nooutline);
       },
       " Display=( Values ) valueFitPolicy=split valueHAlign=center valueVAlign=top;"},
  };
  expect_options(cases);
  EXPECT_TRUE(message_ids().empty());
}

// When every part is switched off, the flags are overridden and the full list is written, along
// with a message. This list has no blanks inside its parentheses, unlike the ones built from
// flags, and the comparison is exact.
TEST_F(DisplayFillsTest, InvisibleBlocksAreDrawnWhole) {
  const Case cases[] = {
      {"without an inner margin", "BLOCK",
       [](TestStatement& s) {
         block(s);
         s.flag(flag::nofill).flag(flag::nooutline).flag(opt::block::flag::novalues);
       },
       " Display=(Fill Outline Values) valueFitPolicy=split valueHAlign=center valueVAlign=top;"},
      {"with an inner margin", "BLOCK",
       [](TestStatement& s) {
         block(s);
         // In an inner margin the label is a fourth part, so nolabel is needed as well before
         // nothing is left to draw.
         s.number(opt::block::slot::position, 2)
             .flag(flag::nofill)
             .flag(flag::nooutline)
             .flag(opt::block::flag::novalues)
             .flag(opt::block::flag::nolabel);
       },
       " Display=(Fill Outline Values Label) valueFitPolicy=split valueHAlign=center valueVAlign=center; "
       "EndInnerMargin;"},
  };
  expect_options(cases);
  // Each of the two cases reports once.
  EXPECT_EQ(message_ids(), (std::vector<std::string>{id(msg::chart::block_draws_nothing),
                                                     id(msg::chart::block_draws_nothing)}));
}

// Attribute lists are written as an optional style element followed by parentheses. Colour names
// come out as CX and six hexadecimal digits, two each for red, green and blue, so red is CXFF0000
// and blue CX0000FF.
TEST_F(DisplayFillsTest, TransparencyFillsAndPatterns) {
  const Case cases[] = {
      {"transparency", "SCATTER",
       [](TestStatement& s) {
         s.variable(slot::x, kSales).variable(slot::y, kCost).number(slot::transparency, 0.25);
       },
       " subpixel=off DataTransparency=0.25 LegendLabel=\"Cost\" NAME=\"SCATTER\";"},
      {"band fill takes the confidence style", "BAND",
       [](TestStatement& s) {
         // No style element is named here, so the band falls back to GraphConfidence and the
         // colour is added to it.
         s.variable(slot::x, kSales)
             .variable(slot::upper, kCost)
             .number(slot::lower, 0)
             .text(slot::fillattrs_color, "red");
       },
       " FillAttrs=GraphConfidence(Color=CXFF0000) LegendLabel=\"Band\" NAME=\"BAND\";"},
      {"band fill with a style element of its own", "BAND",
       [](TestStatement& s) {
         // A named element takes the place of GraphConfidence, and with no further attribute the
         // parentheses are left out.
         s.variable(slot::x, kSales)
             .variable(slot::upper, kCost)
             .number(slot::lower, 0)
             .name(slot::fillattrs, "GraphData2");
       },
       " FillAttrs=GraphData2 LegendLabel=\"Band\" NAME=\"BAND1\";"},
      {"fill transparency alone", "VBARPARM",
       [](TestStatement& s) {
         category_roles(s);
         // Transparency keeps its leading blank even as the first entry, whereas Color has none;
         // the Pattern=X5 case below shows the same.
         s.number(slot::fillattrs_transparency, 0.5);
       },
       " FillAttrs=( Transparency=0.5) LegendLabel=\"Sales in k$\" NAME=\"VBARPARM\";"},
      {"fill pattern attributes", "VBARPARM",
       [](TestStatement& s) {
         category_roles(s);
         s.text(slot::fillpatternattrs_pattern, "R1").text(slot::fillpatternattrs_color, "blue");
       },
       " FillPatternAttrs=(Color=CX0000FF Pattern=R1) LegendLabel=\"Sales in k$\" NAME=\"VBARPARM1\";"},
      {"fill pattern style and pattern", "BUBBLE",
       [](TestStatement& s) {
         s.variable(slot::x, kSales).variable(slot::y, kCost).variable(slot::size, kWeight);
         s.name(slot::fillpatternattrs, "GraphData3").text(slot::fillpatternattrs_pattern, "X5");
       },
       " FillPatternAttrs=GraphData3( Pattern=X5) LegendLabel=\"Cost\" NAME=\"BUBBLE\";"},
      {"high-low lines have no fills", "HIGHLOW",
       [](TestStatement& s) {
         // No type is set, so this draws lines: the colour is dropped without a message. The next
         // case sets type 2, which writes type=bar, and there the same colour is kept.
         s.variable(slot::x, kRegion)
             .variable(slot::high, kSales)
             .variable(slot::low, kCost)
             .text(slot::fillattrs_color, "red");
       },
       " LegendLabel=\"HighLow\" NAME=\"HIGHLOW\";"},
      {"high-low bars do", "HIGHLOW",
       [](TestStatement& s) {
         s.variable(slot::x, kRegion).variable(slot::high, kSales).variable(slot::low, kCost);
         s.number(opt::highlow::slot::type, 2).text(slot::fillattrs_color, "red");
       },
       " type=bar FillAttrs=(Color=CXFF0000) LegendLabel=\"HighLow\" NAME=\"HIGHLOW1\";"},
  };
  expect_options(cases);
  EXPECT_TRUE(message_ids().empty());
}

// The legend label gives the level as 100 times one minus alpha: 0.1 becomes 90% and 0.25 becomes
// 75%. Without an alpha the label says 95% and no Alpha= is written. Only type 1 selects the mean;
// an unset type or an unknown one such as 7 gives Predicted.
TEST_F(DisplayFillsTest, EllipseConfidenceLevelAndType) {
  struct EllipseCase {
    const char* what;
    StatementFill fill;
    const char* options;
    // Expected default label, which is read from the run's context because it is not part of the
    // options text.
    const char* legend_label;
  };
  const EllipseCase cases[] = {
      {"alpha of its own", [](TestStatement& s) { s.number(slot::alpha, 0.1); }, " Alpha=0.1 Type=Predicted",
       "90% Prediction Ellipse"},
      {"default level", [](TestStatement&) {}, " Type=Predicted", "95% Prediction Ellipse"},
      {"mean", [](TestStatement& s) { s.number(opt::ellipse::slot::type, 1).number(slot::alpha, 0.25); },
       " Alpha=0.25 Type=Mean", "75% Confidence Ellipse of the Mean"},
      {"any other type is predicted", [](TestStatement& s) { s.number(opt::ellipse::slot::type, 7); },
       " Type=Predicted", "95% Prediction Ellipse"},
  };
  for (const EllipseCase& c : cases) {
    TestStatement ellipse("ELLIPSE");
    ellipse.variable(slot::x, kSales).variable(slot::y, kCost);
    c.fill(ellipse);
    // Runs just the two option writers named below, so the text holds their options alone, with no
    // plot keyword, roles or slash to cut off.
    GroupRun run(ellipse, state_);
    ASSERT_EQ(run.run({write_display_and_fills, write_statistic_options}), 0) << c.what;
    EXPECT_EQ(run.text(), c.options) << c.what;
    EXPECT_EQ(run.context().default_legend_label, c.legend_label) << c.what;
  }
}

// Alpha has to reach the summary step instead of the plot statement, which only names the computed
// limit columns. It shows in the text solely through the legend, where 0.01 becomes 99.
TEST_F(DisplayFillsTest, SummarizedChartsWriteNoAlpha) {
  TestStatement bar("VBAR");
  category_roles(bar);
  bar.number(opt::vbar::slot::stat, 2).number(slot::limits, 1).number(slot::alpha, 0.01);
  ASSERT_EQ(write(bar), 0);
  EXPECT_EQ(take(),
            "BarChartParm X=Region Y=_Mean1_Sales_ / ErrorUpper=_ERRORUPPER1_ ErrorLower=_ERRORLOWER1_ "
            "LegendLabel=\"Sales in k$, 99(*ESC*){unicode '0025'x} Confidence Limits\" NAME=\"VBAR\";");
  host::Value value;
  bool found = false;
  // The key 1 matches the number in _ERRORUPPER1_ and _ERRORLOWER1_. A lookup can succeed without
  // finding an entry, so both the status and found are checked before the pointer is followed.
  ASSERT_TRUE(state_.summary_limits.get(1, value, found).ok());
  ASSERT_TRUE(found);
  // The value holds an untyped pointer, so this cast must name the type that was stored under the
  // key.
  EXPECT_EQ(static_cast<const LimitSpec*>(value.as_pointer())->alpha, 0.01);
}

// A text plot's boxes are listed once, in its own words (outline and fill of the box), not
// also in the line-and-fill words of other plots.
TEST_F(DisplayFillsTest, TextPlotListsItsBoxesOnce) {
  // The outline uses the flag shared by all plots, but the fill uses the text plot's own backfill
  // flag. Zero means that the flag is left unset, so a flag numbered 0 could not be tested through
  // this table.
  const struct {
    int32_t outline_flag;
    int32_t fill_flag;
    const char* list;
  } cases[] = {{flag::outline, opt::text::flag::backfill, " Display=( Outline Fill)"},
               {0, opt::text::flag::backfill, " Display=( Fill)"},
               {flag::outline, 0, " Display=( Outline)"}};
  for (const auto& c : cases) {
    TestStatement text("TEXT");
    text.variable(slot::x, kSales).variable(slot::y, kCost).variable(opt::text::slot::text, kShop);
    if (c.outline_flag != 0) text.flag(c.outline_flag);
    if (c.fill_flag != 0) text.flag(c.fill_flag);
    ASSERT_EQ(write(text), 0);
    const std::string written = take();
    SCOPED_TRACE(written);
    const size_t first = written.find(" Display=(");
    ASSERT_NE(first, std::string::npos);
    // The search resumes one character past the first match, so it finds only a second list.
    EXPECT_EQ(written.find(" Display=(", first + 1), std::string::npos);
    // Compares just the length of the expected list. Its closing parenthesis is included, so a
    // list with an extra word does not pass.
    EXPECT_EQ(written.compare(first, std::strlen(c.list), c.list), 0);
  }
}

}  // namespace
}  // namespace vutest
